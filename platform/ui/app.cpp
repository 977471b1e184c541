// CWinApp: the layer's start (the core's seams connected to Qt), the key filter, idle processing and the
// standard commands.
#include "platform/ui/app.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <future>
#include <map>

#include "platform/core/display.h"
#include "platform/core/edit_hook.h"
#include "platform/core/keyboard.h"
#include "platform/core/message_box.h"
#include "platform/core/messages.h"
#include "platform/core/profile.h"
#include "platform/core/status_text.h"
#include "platform/core/wait_cursor.h"
#include "platform/ui/bars.h"
#include "platform/ui/controls.h"
#include "platform/ui/doccommands.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/frame.h"
#include "platform/ui/frame_p.h"
#include "platform/ui/modal.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wnd_p.h"

// Connects the core's hooks to Qt and runs the application object from start to exit.
// AttachPlatform installs KAppImpl as an event filter on the Qt application and swaps in handlers
// for posted messages, message boxes, status text and the wait cursor; the destructor puts the
// previous ones back. A posted message becomes a pump event, which the filter answers by pumping
// the core's queue and asking for an idle pass. Key events pass through the same filter, which
// records them and offers them to the main frame as accelerators. AfxWinMain fixes the order: Qt
// application, attach, InitInstance, Run, then teardown while Qt still exists.
IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)
BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, OnOpenRecentFile)
  ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, OnUpdateRecentFileMenu)
  ON_COMMAND(ID_APP_EXIT, OnAppExit)
  ON_COMMAND(ID_HELP_INDEX, OnHelp)
  ON_COMMAND(ID_HELP_USING, OnHelp)
  ON_COMMAND(ID_CONTEXT_HELP, OnHelp)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_COMMAND(ID_DEFAULT_HELP, OnHelp)
END_MESSAGE_MAP()

const char* const kHelpUnavailableText = "Help is not available on this system.";

namespace {
// The application object most recently constructed. The destructor clears it only if it still
// points to the object being destroyed.
CWinApp* gApp = nullptr;
constexpr QEvent::Type kPumpEvent = QEvent::Type(QEvent::User + 1);
// True while a pump event is queued, so a burst of posted messages costs one event. Atomic because
// messages may be posted from any thread.
std::atomic<bool> gPumpPending{false};
// Holds of the pump (user-interface thread only) and whether a pump waits for their end.
int gPumpHolds = 0;
// Set when a pump event arrives during a hold; the end of the last hold then posts a new one.
bool gPumpDeferred = false;

void PostPumpEvent() {
  // The exchange lets just the first caller post. Without a Qt application the flag is set but
  // nothing is queued, which is why AttachPlatform posts its first event directly.
  if (!gPumpPending.exchange(true))
    if (QCoreApplication* app = QCoreApplication::instance()) QCoreApplication::postEvent(app, new QEvent(kPumpEvent));
}

// The message box of the user-interface thread, through the modal path.
class KMessageBoxRun : public KModalRun {
 public:
  KMessageBoxRun(const CString& text, UINT type) : m_text(text), m_type(type) {}
  Kind GetKind() const override { return kMessageBox; }
  CString GetCaption() const override { return "Kestrane"; }
  // The text is item 0xFFFF, as the class library's message box shows it.
  CString GetItemText(UINT id) const override { return id == 0xFFFF ? m_text : CString(); }
  UINT Type() const { return m_type; }

 private:
  CString m_text;
  UINT m_type;
};

// The File commands every document has (a document class's own table comes first).
void FileClose(CDocument& doc, UINT) {
  // SaveModified returning FALSE keeps the document open.
  if (doc.SaveModified()) doc.OnCloseDocument();
}
void FileSave(CDocument& doc, UINT) {
  if (CWinApp* app = AfxGetApp()) app->GetDocManager()->DoSave(&doc, TRUE);
}
void FileSaveAs(CDocument& doc, UINT) {
  if (CWinApp* app = AfxGetApp()) app->GetDocManager()->DoSave(&doc, FALSE);
}
const KDocCommand kDocumentFileCommands[] = {
    {ID_FILE_CLOSE, ID_FILE_CLOSE, FileClose, nullptr},
    {ID_FILE_SAVE, ID_FILE_SAVE, FileSave, nullptr},
    {ID_FILE_SAVE_AS, ID_FILE_SAVE_AS, FileSaveAs, nullptr},
};

// Builds the Qt box from the MB_ bits and translates the pressed button back to an ID value. The
// box runs inside RunModal, so FilterKey sees a modal run and leaves the keys to it.
// User-interface thread only; other threads come through QtMessageBox.
int ShowMessageBoxHere(const CString& text, UINT type) {
  KMessageBoxRun run(text, type);
  return RunModal(run, [&]() -> int {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QStringLiteral("Kestrane"));
    box.setText(ToQString(text));
    switch (type & MB_ICONMASK) {
      case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
      case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
      case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
      case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    // Qt buttons paired with the results they stand for, in the order that the default button is
    // counted by.
    std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
    switch (type & MB_TYPEMASK) {
      case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
      case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
      case MB_YESNOCANCEL: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}}; break;
      case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
      case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
      default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (auto& b : buttons) all |= b.first;
    box.setStandardButtons(all);
    // With MB_YESNO and MB_DEFBUTTON2, index 1 makes No the default; a box with one button stays
    // at index 0.
    const std::size_t def = (type & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[def].first);
    if (buttons.size() == 1) box.setEscapeButton(buttons[0].first);
    const int pressed = box.exec();
    for (auto& b : buttons)
      if (b.first == pressed) return b.second;
    // Closed without a button: Cancel where the box has one, otherwise its first button.
    for (auto& b : buttons)
      if (b.second == IDCANCEL) return IDCANCEL;
    return buttons[0].second;
  });
}

// A box asked for on another thread is shown by the user-interface thread while the asker waits.
int QtMessageBox(const CString& text, UINT type) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) return ShowMessageBoxHere(text, type);
  std::promise<int> answer;
  std::future<int> result = answer.get_future();
  // The lambda captures this function's locals by reference, which holds because result.get()
  // blocks until the answer is set. The user-interface thread has to be processing events
  // meanwhile: if it were itself waiting for the asking thread, neither would go on.
  QMetaObject::invokeMethod(app, [&] { answer.set_value(ShowMessageBoxHere(text, type)); }, Qt::QueuedConnection);
  return result.get();
}
}  // namespace

// The Qt side of CWinApp: the application-wide event filter, the idle timer, and the handlers that
// AttachPlatform replaced, kept for the destructor.
struct KAppImpl : QObject {
  explicit KAppImpl(CWinApp* app) : m_app(app) {
    // A single-shot timer of zero length fires once the events already queued are handled. While
    // OnIdle returns TRUE the timer is started again with the next count, so input is still served
    // between two idle steps; FALSE ends the series and the next one begins at 0.
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    QObject::connect(&m_idle, &QTimer::timeout, [this] {
      if (m_app->OnIdle(m_idleCount)) {
        ++m_idleCount;
        m_idle.start();
      } else {
        m_idleCount = 0;
      }
    });
  }

  // Sees the events of the application's objects before they do. Returning true consumes the
  // event: this happens for pump events and for keys taken as accelerators.
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() == kPumpEvent) {
      // Cleared before pumping, so that a message posted by a handler during PumpMessages queues a
      // further pump event instead of being left waiting.
      gPumpPending = false;
      if (gPumpHolds > 0) {
        gPumpDeferred = true;
        return true;
      }
      PumpMessages();
      m_app->RequestIdle();
      return true;
    }
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        // Qt delivers a key to the native window object as well as to the widget; counting widgets
        // alone avoids noting it twice.
        if (obj->isWidgetType()) return FilterKey(static_cast<QWidget*>(obj), static_cast<QKeyEvent*>(e));
        break;
      case QEvent::MouseButtonRelease:
      case QEvent::FocusIn:
      case QEvent::WindowActivate:
        // Clicks, focus changes and activation can change which commands are available, so the
        // bars are brought up to date afterwards.
        m_app->RequestIdle();
        break;
      default:
        break;
    }
    return false;
  }

  // Widgets of the main window, its floating bars included; a dialog (modeless too) keeps its keys.
  static bool InMainFrame(QWidget* w, QWidget* main) {
    // Walks up from the widget and stops at whichever comes first. A dialog whose parent is the
    // main window is met before that window, so its widgets give false.
    for (; w; w = w->parentWidget()) {
      if (w == main) return true;
      if (qobject_cast<QDialog*>(w)) return false;
    }
    return false;
  }

  // Records the key for the core, then tries it as an accelerator. True means the frame used it
  // and the widget never gets it.
  bool FilterKey(QWidget* w, QKeyEvent* k) {
    // A key the first widget ignores travels on to its parents as the same event: it counts once.
    if (k == m_lastKey && m_lastKeyTarget && w->isAncestorOf(m_lastKeyTarget))
      return false;
    m_lastKey = k;
    m_lastKeyTarget = w;
    const bool down = k->type() == QEvent::KeyPress;
    const WORD vk = VirtualKeyFromQt(k->key());
    // Noted before the modal checks below, so the key state stays right while a dialog or menu is
    // open. Releases are noted too, then go on to the widget.
    if (vk) NoteKeyEvent(vk, down);
    if (!down) return false;
    m_app->RequestIdle();
    // Holding a lock key down sends repeats, which must not toggle the state again.
    if (!k->isAutoRepeat()) {
      if (vk == VK_CAPITAL) NoteLockKey(0);
      if (vk == VK_NUMLOCK) NoteLockKey(1);
      if (vk == VK_SCROLL) NoteLockKey(2);
    }
    // Modal runs and open menus keep their keys; windows other than the main window (modeless
    // dialogs) use their own.
    if (IsInModalRun() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
    auto* main = dynamic_cast<CMDIFrameWnd*>(m_app->m_pMainWnd);
    if (!main || !main->IsCreated() || !InMainFrame(w, WidgetOf(main))) return false;
    const Qt::KeyboardModifiers m = k->modifiers();
    return main->TranslateAccelerator(vk, (m & Qt::ControlModifier) != 0, (m & Qt::ShiftModifier) != 0,
                                      (m & Qt::AltModifier) != 0);
  }

  CWinApp* m_app;
  // Compared by address only and never dereferenced, as the event is gone once its delivery ends.
  const QKeyEvent* m_lastKey = nullptr;
  QPointer<QWidget> m_lastKeyTarget;
  QTimer m_idle;
  long m_idleCount = 0;
  // Tells the destructor that the saved handlers below are real; without it, an object never
  // attached would install empty ones.
  bool m_attached = false;
  // Set only when AttachPlatform found no Qt application; under AfxWinMain it stays null.
  std::unique_ptr<QApplication> m_ownQt;
  std::function<void()> m_oldNotifier;
  MessageBoxHandler m_oldBox;
  EditHook<CSaveAsPrompt> m_oldSaveAs;
  StatusTextHandler m_oldStatus;
  WaitCursorHandler m_oldWaitCursor;
  int m_oldDepth = 24;
};

// Holds nest: with two alive, ending the inner one leaves the count at 1 and the pump still waits.
KMessagePumpHold::KMessagePumpHold() { ++gPumpHolds; }

KMessagePumpHold::~KMessagePumpHold() {
  // Posts an event rather than pumping here, so no message handler runs inside the code that is
  // just leaving the hold.
  if (--gPumpHolds > 0 || !gPumpDeferred) return;
  gPumpDeferred = false;
  PostPumpEvent();
}

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName ? appName : "") { gApp = this; }

CWinApp::~CWinApp() {
  if (m_impl && m_impl->m_attached) {
    // AfxWinMain's Qt application is a local and may already be gone when a static application
    // object is destroyed.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(m_impl.get());
    SetPostedMessageNotifier(std::move(m_impl->m_oldNotifier));
    SetMessageBoxHandler(std::move(m_impl->m_oldBox));
    SetEditHook<CSaveAsPrompt>(std::move(m_impl->m_oldSaveAs));
    SetStatusTextHandler(std::move(m_impl->m_oldStatus));
    SetWaitCursorHandler(std::move(m_impl->m_oldWaitCursor));
    SetDisplayBitsPerPixel(m_impl->m_oldDepth);
  }
  if (gApp == this) gApp = nullptr;
}

CWinApp* AfxGetApp() { return gApp; }
CWnd* AfxGetMainWnd() { return gApp ? gApp->m_pMainWnd : nullptr; }

// Repeated calls do nothing. The handlers returned by the setters are kept so that the destructor
// can restore them.
void CWinApp::AttachPlatform(int* argc, char** argv) {
  if (!m_impl) m_impl = std::make_unique<KAppImpl>(this);
  if (m_impl->m_attached) return;
  if (!QCoreApplication::instance()) {
    static int fallbackArgc = 1;
    static char name[] = "kestra";
    static char* fallbackArgv[] = {name, nullptr};
    m_impl->m_ownQt = std::make_unique<QApplication>(argc ? *argc : fallbackArgc, argc ? argv : fallbackArgv);
  }
  // Closing the last window does not end the event loop by itself; it takes an explicit quit.
  QApplication::setQuitOnLastWindowClosed(false);
  QCoreApplication::instance()->installEventFilter(m_impl.get());
  m_impl->m_oldNotifier = SetPostedMessageNotifier([] { PostPumpEvent(); });
  m_impl->m_oldBox = SetMessageBoxHandler(QtMessageBox);
  m_impl->m_oldSaveAs = SetEditHook<CSaveAsPrompt>(EditHook<CSaveAsPrompt>(&CDocManager::PromptSaveAs));
  RegisterDocumentCommands(RUNTIME_CLASS(CDocument), kDocumentFileCommands);
  // Dialog bars build their controls as dialogs do.
  SetTemplateBuilder(&CreateDialogControls);
  m_impl->m_oldStatus = SetStatusTextHandler([](const CString& text) {
    // The main window is looked up at the time of the call, so text set before it exists is
    // dropped.
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) frame->SetMessageText(text);
  });
  // The document operations' wait cursor (platform/core/wait_cursor.h) is the override cursor.
  m_impl->m_oldWaitCursor = SetWaitCursorHandler([](bool show) {
    // Qt stacks override cursors: each show pushes one and each hide pops one, so the calls must
    // come in pairs.
    if (show) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
  });
  if (QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->depth() > 0)
    m_impl->m_oldDepth = SetDisplayBitsPerPixel(screen->depth());
  else
    m_impl->m_oldDepth = GetDisplayBitsPerPixel();
  m_impl->m_attached = true;
  // Messages posted before the layer started are waiting for their first pump.
  QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(kPumpEvent));
  // Matches the event just queued, which bypassed PostPumpEvent because the flag may already have
  // been set before Qt existed.
  gPumpPending = true;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  return 0;
}

// Without a main window the event loop is skipped, but ExitInstance still runs and saves the
// profile settings.
int CWinApp::Run() {
  // The first idle pass sets the bars' states before any input arrives.
  RequestIdle();
  if (m_pMainWnd) QApplication::exec();
  return ExitInstance();
}

// Returns FALSE for every count, so one pass is enough here. An override that returns TRUE gets
// further passes with rising counts.
BOOL CWinApp::OnIdle(long count) {
  if (count == 0) {
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd); frame && frame->IsCreated()) frame->OnIdleUpdateCmdUI();
    return FALSE;
  }
  return FALSE;
}

void CWinApp::RequestIdle() {
  // Requests made while the timer is running merge into one pass; before AttachPlatform they do
  // nothing.
  if (m_impl && !m_impl->m_idle.isActive()) m_impl->m_idle.start();
}

void CWinApp::RunIdleNow() {
  for (long count = 0; OnIdle(count); ++count) {
  }
}

void CWinApp::AddDocTemplate(CDocTemplate* tmpl) { m_docManager.AddDocTemplate(tmpl); }

CDocument* CWinApp::OpenDocumentFile(const char* path) { return m_docManager.OpenDocumentFile(path); }

// Does nothing until LoadStdProfileSettings has created the list.
void CWinApp::AddToRecentFileList(const CString& path) {
  if (!m_recent) return;
  m_recent->Add(path);
  if (auto* frame = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd); frame && frame->IsCreated()) frame->RebuildRecentFileMenu();
}

void CWinApp::LoadStdProfileSettings(int maxRecent) {
  m_recent = std::make_unique<CRecentFileList>("Recent File List", "File%d", maxRecent);
  m_recent->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
  if (m_recent) m_recent->WriteList();
}

CString CWinApp::GetProfileString(const char* section, const char* entry, const char* def) {
  // The :: is essential in these four wrappers: without it the member would call itself without
  // end.
  return ::GetProfileString(section, entry, def);
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
  return ::WriteProfileString(section, entry, value);
}

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int def) {
  return ::GetProfileInt(section, entry, def);
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
  return ::WriteProfileInt(section, entry, value);
}

void CWinApp::OnFileNew() { m_docManager.OnFileNew(); }

void CWinApp::OnFileOpen() {
  // Each template adds a "description|pattern|" pair, and the closing "||" ends the list. A
  // description "Text" with extension ".txt" gives "Text|*.txt|All Files (*.*)|*.*||". Templates
  // lacking either string are left out.
  CString filter;
  for (CDocTemplate* t : m_docManager.GetTemplates()) {
    const CString desc = t->GetDocString(CDocTemplate::filterName);
    const CString ext = t->GetDocString(CDocTemplate::filterExt);
    if (!desc.IsEmpty() && !ext.IsEmpty()) filter += desc + "|*" + ext + "|";
  }
  filter += "All Files (*.*)|*.*||";
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, filter);
  dlg.m_strTitle = "Open";
  if (dlg.DoModal() == IDOK) OpenDocumentFile(dlg.GetPathName());
}

BOOL CWinApp::OnOpenRecentFile(UINT id) {
  if (!m_recent) return FALSE;
  // The command ids are consecutive, so the distance from the first is the list index.
  const int index = int(id - ID_FILE_MRU_FILE1);
  if (index < 0 || index >= m_recent->GetCount()) return FALSE;
  const CString path = (*m_recent)[index];
  if (!OpenDocumentFile(path)) {
    // A file that cannot be opened leaves the list. The command still counts as handled, hence
    // TRUE.
    m_recent->Remove(index);
    if (auto* frame = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd)) frame->RebuildRecentFileMenu();
  }
  return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* cmdUI) {
  // With two files in the list, the first two items are enabled and the other two disabled; with
  // no list, none is.
  cmdUI->Enable(m_recent && int(cmdUI->m_nID - ID_FILE_MRU_FILE1) < m_recent->GetCount());
}

void CWinApp::OnAppExit() {
  // Sent as a close message, so leaving by the menu takes the same route as closing the window.
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnHelp() { AfxMessageBox(kHelpUnavailableText, MB_OK | MB_ICONINFORMATION); }

// The application object must already be constructed, usually as a global; without one the exit
// code is 1.
int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  // Made before AttachPlatform, which then finds an instance and creates none of its own. As a
  // local it outlives the teardown below.
  QApplication qt(argc, argv);
  app->AttachPlatform(&argc, argv);
  int code;
  if (!app->InitInstance()) {
    code = app->ExitInstance();
  } else {
    code = app->Run();
  }
  // Destroyed here, while Qt is still alive. This also covers a window made by an InitInstance
  // that then failed.
  if (CWnd* main = app->m_pMainWnd) main->DestroyWindow();
  // The event loop has ended, so widgets waiting in deleteLater are deleted by hand before the Qt
  // application goes.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return code;
}
