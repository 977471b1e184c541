// The test program of the window-layer tests.
#include "tests/ui/ui_fixture.h"

#include <QWidget>
#include <cstdlib>

#include "platform/core/exceptions.h"
#include "platform/ui/wnd_p.h"

// Builds a small MDI program for each test and takes it down again. SetUp installs the resource
// tables and document commands, creates the application with its document templates and loads the
// main frame, whose OnCreate adds the bars. Handlers at the view, document, frame and application
// levels append to the one log returned here, so a test can read where the routing of a command
// ended. PumpUntil drives the Qt loop for whatever arrives later, and TearDown closes documents
// and windows before it withdraws the resources.
std::vector<std::string>& RouteLog() {
  static std::vector<std::string> log;
  return log;
}

// ---- resources ----

namespace {
using K = KMenuKind;
// The menu tree is written flat: Popup opens a level and End closes the innermost open one. The
// two End rows after "App" therefore close "&More" and then "&Test".
constexpr KMenuItem kMainMenuItems[] = {
    {"&File", 0, nullptr, K::Popup},
    {"&New...", ID_FILE_NEW, "Ctrl+N", K::Item},
    {"&Open...", ID_FILE_OPEN, "Ctrl+O", K::Item},
    {nullptr, 0, nullptr, K::Separator},
    {"E&xit", ID_APP_EXIT, nullptr, K::Item},
    {nullptr, 0, nullptr, K::RecentFiles},
    {nullptr, 0, nullptr, K::End},
    {"&Test", 0, nullptr, K::Popup},
    {"All", kCmdAll, nullptr, K::Item},
    {"Main", kCmdMain, nullptr, K::Item},
    {"None", kCmdNone, nullptr, K::Item},
    {"Disabled", kCmdDisabled, "Ctrl+D", K::Item},
    {"Checked", kCmdChecked, nullptr, K::Item},
    {"&More", 0, nullptr, K::Popup},
    {"App", kCmdApp, nullptr, K::Item},
    {nullptr, 0, nullptr, K::End},
    {nullptr, 0, nullptr, K::End},
    {"&Help", 0, nullptr, K::Popup},
    {"Contents", ID_HELP_INDEX, nullptr, K::Item},
    {nullptr, 0, nullptr, K::End},
};
constexpr KMenuItem kAlphaMenuItems[] = {
    {"&File", 0, nullptr, K::Popup},
    {"&New...", ID_FILE_NEW, "Ctrl+N", K::Item},
    {"&Close", ID_FILE_CLOSE, nullptr, K::Item},
    {nullptr, 0, nullptr, K::End},
    {"&Alpha", 0, nullptr, K::Popup},
    {"Doc key", kCmdDocKey, "Ctrl+R", K::Item},
    {"Disabled", kCmdDisabled, "Ctrl+D", K::Item},
    {nullptr, 0, nullptr, K::End},
};
constexpr KMenuResource kMenus[] = {{kMenuMain, kMainMenuItems}, {kAlpha, kAlphaMenuItems}};

// FVIRTKEY rows match a key code, rows without it a character. That is why 0x1B stands here twice:
// as a key it is Escape, as a character it gives kCmdAdd.
constexpr KAccel kMainKeys[] = {
    {FVIRTKEY | FCONTROL, 'C', kCmdCopy},     {FVIRTKEY, VK_DELETE, kCmdDelete},
    {FVIRTKEY, VK_UP, kCmdUp},                {FVIRTKEY, 0x1B, kCmdEscape},
    {0, 0x1B, kCmdAdd},                       {0, 0x1D, kCmdSelect},
    {FVIRTKEY | FCONTROL, 'D', kCmdDisabled}, {FVIRTKEY | FCONTROL, 'M', kCmdMain},
};
constexpr KAccel kAlphaKeys[] = {
    {FVIRTKEY | FCONTROL, 'C', kCmdCopy},
    {FVIRTKEY | FCONTROL, 'R', kCmdDocKey},
    {FVIRTKEY | FCONTROL, 'D', kCmdDisabled},
};
constexpr KAccelResource kAccels[] = {{kMenuMain, kMainKeys}, {kAlpha, kAlphaKeys}};

// Command strings hold the status bar text, a newline and the tooltip. Document strings hold seven
// fields split by newlines in MFC's order; Gamma leaves the third one empty.
constexpr KStringResource kStrings[] = {
    {AFX_IDS_IDLEMESSAGE, "Ready"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {kMenuMain, "Tester"},
    {kCmdMain, "Run the main command\nMain Tip"},
    {kCmdDisabled, "Never runs\nDisabled Tip"},
    {kAlpha, "\nAstem\nAlpha\nAlpha Files (*.tsa)\n.tsa\nAlphaType\nAlpha Type"},
    {kBeta, "\nBstem\nBeta\nBeta Files (*.tsb)\n.tsb\nBetaType\nBeta Type"},
    {kGamma, "\nCstem\n\nGamma Files (*.tsc)\n.tsc\nGammaType\nGamma Type"},
};

constexpr const char* kToolbarRows[] = {"KKKKKKKKKKKKKKKKRRRRRRRRRRRRRRRR"};
// The id 7 must match the one in the KToolbarResource that OnCreate loads.
constexpr KBitmapResource kBitmaps[] = {{7, 32, 1, kToolbarRows}};
constexpr UINT kToolbarButtons[] = {kCmdMain, ID_SEPARATOR, kCmdDisabled};
constexpr KDialogResource kDialogs[] = {{kDialogBarTemplate, "List Bar", 0, 0, 80, 60, {}}};

// A 32x32 cursor: two black rows (15 from x 16, 16 from x 0), its hot spot at (16, 16), the rest transparent.
constexpr const char* kCrossRows[32] = {
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "                XXXXXXXXXXXXXXX ",
    "XXXXXXXXXXXXXXXXX",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""};
constexpr KCursorResource kCursors[] = {{kCursorCross, 16, 16, kCrossRows}};

const KResourceSet kResources{kMenus, kAccels, kStrings, kBitmaps, kDialogs, kCursors};

void DocAll(CDocument&, UINT) { RouteLog().push_back("doc"); }
constexpr KDocCommand kDocCommands[] = {
    {kCmdAll, kCmdAll, DocAll, nullptr},
    {kCmdDoc, kCmdDoc, DocAll, nullptr},
};
}  // namespace

// ---- classes ----

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
IMPLEMENT_DYNCREATE(CBetaDoc, CTestDoc)

void CTestDoc::Serialize(CArchive& ar) {
  // Both branches must handle the same fields with the same types in the same order, or a saved
  // document cannot be read back.
  if (ar.IsStoring()) ar << m_value;
  else ar >> m_value;
}

IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
  ON_COMMAND(kCmdAll, OnAll)
  ON_UPDATE_COMMAND_UI(kCmdDisabled, OnUpdateDisabled)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_WM_SIZE()
  ON_WM_SETCURSOR()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

std::function<void(CTestView*, CDC*)>& CTestView::Drawing() {
  // One function serves every view, and neither SetUp nor TearDown resets it, so a drawing stays
  // in force until a test replaces it.
  static std::function<void(CTestView*, CDC*)> drawing;
  return drawing;
}

void CTestView::OnDraw(CDC* dc) {
  // Counted before the check, so a paint with no drawing set counts too.
  ++m_draws;
  if (Drawing()) Drawing()(this, dc);
}

// The point is packed into two 16-bit halves of lParam. OnSize passes the size as the point: 300
// by 200 is stored as low word 300, high word 200.
void CTestView::Note(UINT message, UINT w, CPoint p) {
  MSG m;
  m.message = message;
  m.wParam = w;
  m.lParam = MAKELPARAM(p.x, p.y);
  m_messages.push_back(m);
}

IMPLEMENT_DYNCREATE(CTestChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CTestChild, CMDIChildWnd)
  ON_COMMAND(kCmdAll, OnChild)
  ON_COMMAND(kCmdDoc, OnChild)
  ON_COMMAND(kCmdChild, OnChild)
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CTestMain, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CTestMain, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(kCmdAll, OnMain)
  ON_COMMAND(kCmdDoc, OnMain)
  ON_COMMAND(kCmdChild, OnMain)
  ON_COMMAND(kCmdMain, OnMain)
  ON_COMMAND(kCmdChecked, OnMain)
  ON_UPDATE_COMMAND_UI(kCmdChecked, OnUpdateChecked)
  ON_COMMAND(kCmdDisabled, OnDisabled)
  ON_COMMAND(kCmdThrowFile, OnThrowFile)
  ON_COMMAND(kCmdThrowMemory, OnThrowMemory)
  ON_COMMAND(kCmdThrowUser, OnThrowUser)
  ON_COMMAND_RANGE(kCmdCopy, kCmdDocKey, OnKey)
END_MESSAGE_MAP()

int CTestMain::OnCreate() {
  static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  // Returning -1 makes the creation of the window fail, which SetUp notices through LoadFrame.
  if (!m_toolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, kToolbarId)) return -1;
  if (!m_toolBar.LoadToolBar(KToolbarResource{7, kToolbarButtons})) return -1;
  if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, ID_VIEW_STATUS_BAR)) return -1;
  // The count must equal the length of the array; the leading ID_SEPARATOR is the pane for
  // messages.
  m_statusBar.SetIndicators(indicators, 4);
  if (!m_dialogBar.Create(this, kDialogBarTemplate, WS_VISIBLE | CBRS_LEFT, kDialogBarId)) return -1;
  m_dialogBar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
  return 0;
}

void CTestMain::OnThrowFile() { AfxThrowFileException(CFileException::diskFull); }
void CTestMain::OnThrowMemory() { AfxThrowMemoryException(); }
void CTestMain::OnThrowUser() { AfxThrowUserException(); }
// Serves the whole range from kCmdCopy to kCmdDocKey, so the log needs the id: kCmdDelete gives
// "key 40012".
void CTestMain::OnKey(UINT id) { RouteLog().push_back("key " + std::to_string(id)); }

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
  ON_COMMAND(kCmdAll, OnApp)
  ON_COMMAND(kCmdDoc, OnApp)
  ON_COMMAND(kCmdChild, OnApp)
  ON_COMMAND(kCmdMain, OnApp)
  ON_COMMAND(kCmdApp, OnApp)
END_MESSAGE_MAP()

// ---- fixture ----

bool PumpUntil(const std::function<bool()>& condition, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the clock, so one that already holds returns true without
  // pumping, and one met in the last round still counts.
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    // Qt's processEvents leaves deferred deletions pending when called outside a running loop, so
    // they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

void UiTest::SetUp() {
  // The value is copied because setenv may invalidate the pointer, and the flag tells an unset
  // variable from an empty one.
  if (const char* c = std::getenv("XDG_CONFIG_HOME")) {
    m_hadConfig = true;
    m_oldConfig = c;
  }
  ::setenv("XDG_CONFIG_HOME", m_dir.path().c_str(), 1);
  RouteLog().clear();
  // Installed before the program starts, so a modal run during set-up is caught as well.
  m_guard = std::make_unique<ScopedModalAnswerer>();
  SetResources(&kResources);
  RegisterDocumentCommands(RUNTIME_CLASS(CTestDoc), kDocCommands);
  m_app = new CTestApp;
  m_app->AttachPlatform();
  m_app->LoadStdProfileSettings(4);
  m_app->AddDocTemplate(new CMultiDocTemplate(kAlpha, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild), RUNTIME_CLASS(CTestView)));
  m_app->AddDocTemplate(new CMultiDocTemplate(kBeta, RUNTIME_CLASS(CBetaDoc), RUNTIME_CLASS(CTestChild), RUNTIME_CLASS(CTestView)));
  m_app->AddDocTemplate(new CMultiDocTemplate(kGamma, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild), RUNTIME_CLASS(CTestView)));
  m_main = new CTestMain;
  ASSERT_TRUE(m_main->LoadFrame(kMenuMain));
  m_app->m_pMainWnd = m_main;
  WINDOWPLACEMENT placement;
  placement.rcNormalPosition = RECT{0, 0, 900, 700};
  m_main->SetWindowPlacement(&placement);
  QWidget* w = WidgetOf(m_main);
  w->activateWindow();
  ASSERT_TRUE(PumpUntil([w] { return w->isVisible(); }));
}

void UiTest::TearDown() {
  // GoogleTest calls TearDown even after a failed assertion in SetUp, so the main window may not
  // have been assigned yet.
  if (m_app) {
    m_app->GetDocManager()->CloseAllDocuments();
    if (m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
    delete m_app;
  }
  ClearDocumentCommands();
  SetResources(nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Checked after everything is closed, so a modal run raised by the closing also fails the test.
  EXPECT_EQ(m_guard->Unexpected(), 0) << "a modal run the test did not answer";
  m_guard.reset();
  if (m_hadConfig) ::setenv("XDG_CONFIG_HOME", m_oldConfig.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
}

CDocTemplate* UiTest::Template(UINT id) {
  for (CDocTemplate* t : m_app->GetDocManager()->GetTemplates())
    if (t->GetResourceId() == id) return t;
  return nullptr;
}

// A null path asks for a new document instead of a file; the id must belong to a template added in
// SetUp.
CDocument* UiTest::NewDocument(UINT id) { return Template(id)->OpenDocumentFile(nullptr); }

// Observers need not be views, so the cast picks the first CTestView and skips the rest.
CTestView* UiTest::ViewOf(CDocument* doc) {
  for (CDocumentObserver* o : doc->Observers())
    if (auto* v = dynamic_cast<CTestView*>(o)) return v;
  return nullptr;
}

// Gives the first frame only, and null if the document has none or that frame is of another class.
CMDIChildWnd* UiTest::FrameOf(CDocument* doc) {
  auto frames = CDocManager::GetDocumentFrames(doc);
  return frames.empty() ? nullptr : dynamic_cast<CMDIChildWnd*>(frames.front());
}
