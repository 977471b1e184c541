// Frames: routing and command execution, placement, the main window with its document area, document frames.
#include "platform/ui/frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLayout>
#include <QToolBar>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <algorithm>
#include <new>

#include "platform/core/exceptions.h"
#include "platform/core/message_box.h"
#include "platform/core/path.h"
#include "platform/ui/app.h"
#include "platform/ui/bars.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/frame_p.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/view.h"
#include "platform/ui/wnd_p.h"

// Carries message-map frame windows on Qt widgets: the main frame drives a QMainWindow around a
// QMdiArea, and each document frame drives a QMdiSubWindow inside it. Menu items and accelerators
// end in ExecuteCommand, which checks the command's state and then routes it through OnCmdMsg,
// from the active document frame's view outwards to the application. Qt events travel the other
// way: the widget classes turn a close into WM_CLOSE and record moves and state changes in the
// frame's placement record. Menus come from resources and follow the active document frame.
// LoadFrame creates the widget, so it comes before showing, placing or filling a frame.
IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)
BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
  ON_WM_CLOSE()
  ON_COMMAND(ID_WINDOW_ARRANGE, OnWindowArrange)
  ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
  ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTile)
  ON_COMMAND(ID_WINDOW_TILE_VERT, OnWindowTile)
  ON_COMMAND_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnBarToggle)
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)
BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

const char* const kCommandFailedText = "Command failed.";
// Shared by two handlers in ExecuteCommand, one for the class library's memory exception and one
// for std::bad_alloc.
const char* const kOutOfMemoryText = "Insufficient memory to perform operation.";

namespace {
// Tells whether a frame under this show command sits at its normal rectangle.
// NotePlacementFromWidget relies on it to keep minimized and maximized sizes out of the record.
bool IsNormalShow(UINT cmd) { return cmd != SW_SHOWMINIMIZED && cmd != SW_SHOWMAXIMIZED && cmd != SW_MINIMIZE && cmd != SW_SHOWMINNOACTIVE && cmd != SW_HIDE; }
// The right and bottom edges are exclusive, so they are computed from the size: a QRect at x 10
// with width 100 gives right 110, while QRect::right() would give 109.
RECT RectOf(const QRect& g) { return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}; }
QRect QRectOf(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
}  // namespace

// ---- CFrameWnd ----

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

// The member changes before anyone is told, so a handler that asks for the active view already
// gets the new one. The old view hears first, then the new one; setting the same view again
// notifies nobody.
void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
  CView* old = m_activeView;
  if (old == view) return;
  m_activeView = view;
  if (notify) {
    if (old) old->OnActivateView(FALSE, view, old);
    if (view) view->OnActivateView(TRUE, view, old);
  }
}

// The document is reached through the active view, so a frame without one reports no document and
// its title falls back to m_strTitle.
CDocument* CFrameWnd::GetActiveDocument() { return m_activeView ? m_activeView->GetDocument() : nullptr; }

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra) {
  // The first target that handles the message ends the route, so a view can take a command before
  // its frame or the application sees it.
  if (m_activeView && m_activeView->OnCmdMsg(id, code, extra)) return TRUE;
  if (CWnd::OnCmdMsg(id, code, extra)) return TRUE;
  // A document frame leaves the application to its main frame, which routes after itself.
  if (!GetParentFrame())
    if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(id, code, extra)) return TRUE;
  return FALSE;
}

// Asks the same update route that UpdateAction uses for menus, so a command has one enabled state
// however it is started.
BOOL CFrameWnd::IsCommandEnabled(UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  ui.DoUpdate(this, TRUE);
  return ui.IsEnabled();
}

// Returns FALSE when the command is disabled. A command that throws one of the exceptions caught
// below still counts as executed and returns TRUE; other exception types pass on to the caller.
BOOL CFrameWnd::ExecuteCommand(UINT id) {
  if (!IsCommandEnabled(id)) return FALSE;
  try {
    // Handlers are tried in order, so the specific types must stay ahead of CException, or the
    // general text would replace theirs. A user exception ends the command without a message.
    OnCmdMsg(id, CN_COMMAND, nullptr);
  } catch (const CUserException&) {
  } catch (const CMemoryException&) {
    AfxMessageBox(kOutOfMemoryText, MB_OK | MB_ICONEXCLAMATION);
  } catch (const std::bad_alloc&) {
    AfxMessageBox(kOutOfMemoryText, MB_OK | MB_ICONEXCLAMATION);
  } catch (const CException&) {
    AfxMessageBox(kCommandFailedText, MB_OK | MB_ICONEXCLAMATION);
  }
  // Also reached after a caught exception, so a command that failed halfway still gets an idle
  // pass.
  if (CWinApp* app = AfxGetApp()) app->RequestIdle();
  return TRUE;
}

std::vector<RECT> GetScreenRects() {
  std::vector<RECT> rects;
  // This is the full screen geometry in desktop coordinates, so a screen beside or above the
  // primary one can start at a nonzero or negative position.
  for (QScreen* screen : QGuiApplication::screens()) rects.push_back(RectOf(screen->geometry()));
  return rects;
}

BOOL CFrameWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const {
  *placement = m_placement;
  return TRUE;
}

// The show command is not copied with the other fields: ShowWindow has to compare it with the
// previous one to maintain the restore-to-maximized flag.
BOOL CFrameWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement) {
  m_placement.flags = placement->flags;
  m_placement.ptMinPosition = placement->ptMinPosition;
  m_placement.ptMaxPosition = placement->ptMaxPosition;
  m_placement.rcNormalPosition = placement->rcNormalPosition;
  if (QWidget* w = WidgetOf(this)) {
    // A minimized or maximized widget keeps its geometry here; the new rectangle takes effect when
    // ShowWindow next brings it back to normal.
    if (!(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) w->setGeometry(QRectOf(placement->rcNormalPosition));
  }
  ShowWindow(int(placement->showCmd));
  return TRUE;
}

// Returns whether the window was visible before the call, not whether the call worked. The command
// is first reduced to the state it means for this frame, then recorded, then applied to the
// widget.
BOOL CFrameWnd::ShowWindow(int showCommand) {
  QWidget* w = WidgetOf(this);
  if (!w) return FALSE;
  const BOOL wasVisible = w->isVisible();
  UINT cmd = UINT(showCommand);
  // Hiding leaves the placement record alone, so a later SW_SHOW brings the window back in the
  // state it had.
  if (cmd == SW_HIDE) {
    w->hide();
    return wasVisible;
  }
  // SW_SHOW on a maximized frame that has been shown before becomes SW_SHOWMAXIMIZED, but before
  // the first show it becomes SW_SHOWNORMAL. SW_SHOWNORMAL and SW_SHOWNOACTIVATE end as normal
  // whatever was recorded.
  if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL || cmd == SW_SHOW || cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE) {
    // Restore returns a minimized window that was maximized before to maximized.
    if (cmd == SW_RESTORE && IsIconic() && (m_placement.flags & WPF_RESTORETOMAXIMIZED)) cmd = SW_SHOWMAXIMIZED;
    else if ((cmd == SW_SHOW || cmd == SW_SHOWNA) && m_shown) cmd = m_placement.showCmd;
    else cmd = SW_SHOWNORMAL;
  }
  if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINNOACTIVE) cmd = SW_SHOWMINIMIZED;
  // Read before the next line overwrites it, because the flag below depends on the state being
  // left.
  const UINT previous = m_placement.showCmd;
  m_placement.showCmd = cmd;
  if (cmd == SW_SHOWMINIMIZED) {
    // Minimizing from maximized sets the flag and minimizing from normal clears it. Minimizing a
    // window that is already minimized keeps it, so a repeated request does not lose the way back
    // to maximized.
    if (previous == SW_SHOWMAXIMIZED) m_placement.flags |= WPF_RESTORETOMAXIMIZED;
    else if (previous != SW_SHOWMINIMIZED) m_placement.flags &= ~WPF_RESTORETOMAXIMIZED;
  } else {
    m_placement.flags &= ~WPF_RESTORETOMAXIMIZED;
  }
  if (!m_shown && !w->isVisible()) {
    // The first show puts the window at its normal rectangle before any state is applied.
    if (!CRect(m_placement.rcNormalPosition).IsRectEmpty()) w->setGeometry(QRectOf(m_placement.rcNormalPosition));
  }
  // Set after the initial geometry and before the show calls: from here on the two Note functions
  // accept what Qt reports. The record already holds the new command, so state events raised by
  // the show agree with it.
  m_shown = true;
  switch (cmd) {
    case SW_SHOWMINIMIZED: w->showMinimized(); break;
    case SW_SHOWMAXIMIZED:
      // A top-level window fills the screen's work area itself: without a window manager (a
      // bare X server) the maximized state alone changes no geometry.
      if (w->isWindow())
        if (QScreen* screen = w->screen()) w->setGeometry(screen->availableGeometry());
      w->showMaximized();
      break;
    default:
      // The rectangle is applied after the widget has left the minimized or maximized state, so
      // that it becomes the normal geometry. An empty rectangle means none was recorded, and Qt's
      // own choice stands.
      w->showNormal();
      if (!CRect(m_placement.rcNormalPosition).IsRectEmpty()) w->setGeometry(QRectOf(m_placement.rcNormalPosition));
      break;
  }
  return wasVisible;
}

// Answered from the record rather than the widget, so the result holds right after ShowWindow and
// also while the frame is hidden.
BOOL CFrameWnd::IsIconic() const { return m_placement.showCmd == SW_SHOWMINIMIZED; }
BOOL CFrameWnd::IsZoomed() const { return m_placement.showCmd == SW_SHOWMAXIMIZED; }

void NotePlacementFromWidget(CFrameWnd* frame, QWidget* w) {
  // Sizing before the first show (layouts settling) and in the minimized or maximized state does
  // not change the normal rectangle.
  if (!frame->m_shown || !w->isVisible()) return;
  if (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) return;
  // The widget's state and the recorded command can disagree while a change is under way. Either
  // one being other than normal blocks the update, so a maximized size cannot end up as the
  // rectangle to restore to.
  if (!IsNormalShow(frame->PlacementRecord().showCmd)) return;
  frame->PlacementRecord().rcNormalPosition = RectOf(w->geometry());
}

// A frame's show command follows the window's state once the frame has been shown; a frame
// minimized from maximized restores to maximized.
void NoteShowStateFromWidget(CFrameWnd* frame, QWidget* w) {
  // Until the first show the record holds what was asked for, and widget events must not overwrite
  // it.
  if (!frame->m_shown) return;
  WINDOWPLACEMENT& p = frame->PlacementRecord();
  const UINT before = p.showCmd;
  // Minimized is tested first because Qt can hold both flags at once for a window minimized from
  // maximized. A hidden window in neither state keeps its recorded command.
  if (w->windowState() & Qt::WindowMinimized) p.showCmd = SW_SHOWMINIMIZED;
  else if (w->windowState() & Qt::WindowMaximized) p.showCmd = SW_SHOWMAXIMIZED;
  else if (w->isVisible()) p.showCmd = SW_SHOWNORMAL;
  // The flag is only ever set here; ShowWindow clears it when the frame leaves the minimized
  // state.
  if (p.showCmd == SW_SHOWMINIMIZED && before == SW_SHOWMAXIMIZED) p.flags |= WPF_RESTORETOMAXIMIZED;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL) {
  CDocument* doc = GetActiveDocument();
  // A document's title comes from a path of this machine; captions are Windows-1252 text.
  UpdateFrameTitleForDocument(doc ? PathForMessage(doc->GetTitle()).c_str() : nullptr);
}

// A positive m_nWindow is appended to tell apart frames on one document: "report" with number 2
// becomes "report:2". A null or empty name gives the frame's own title.
void CFrameWnd::UpdateFrameTitleForDocument(const char* docName) {
  CString title;
  if (docName && *docName) {
    title = docName;
    if (m_nWindow > 0) title += ":" + CString(std::to_string(m_nWindow));
  } else {
    title = m_strTitle;
  }
  // Titles are refreshed on idle passes, so an unchanged caption is left alone to avoid needless
  // window updates.
  if (GetWindowText() != title) SetWindowText(title);
}

void CFrameWnd::OnIdleUpdateCmdUI() {}

// A document frame hands the text to its parent frame's status bar. Without a status bar the text
// is dropped.
void CFrameWnd::SetMessageText(const char* text) {
  CFrameWnd* top = this;
  if (CFrameWnd* parent = GetParentFrame()) top = parent;
  if (CStatusBar* bar = top->m_statusBar) bar->SetPaneText(0, text);
}

void CFrameWnd::OnClose() { DestroyWindow(); }

// A frame owns itself: it must have been allocated with new, and nothing may use it once this
// returns. The application's pointer is cleared first so it does not dangle. exit(0) merely asks
// the event loop to end, so the delete still runs.
void CFrameWnd::PostNcDestroy() {
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    QCoreApplication::exit(0);
  }
  delete this;
}

// Ignores the window it is called on and gives the application's main window, or null if that is
// not a frame.
CFrameWnd* CWnd::GetTopLevelFrame() { return dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); }

// ---- the main window ----

KMainWindow::KMainWindow(CMDIFrameWnd* owner) : m_owner(owner), m_area(new QMdiArea) {
  m_area->setBackground(QBrush(QColor(128, 128, 128)));
  // The main window takes ownership of the area here and deletes it along with itself.
  setCentralWidget(m_area);
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
}

// Qt must not close the window by itself, because CMDIFrameWnd::OnClose may keep it open when the
// user cancels. The event is ignored before the message is sent, as handling WM_CLOSE can tear the
// window down.
void KMainWindow::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (KWndImpl::FromWidget(this)) m_owner->SendMessage(WM_CLOSE);
}

// The FromWidget test here and in the handlers below keeps m_owner untouched when the widget is
// not linked to a frame, as can happen while either is being set up or destroyed.
void KMainWindow::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange && KWndImpl::FromWidget(this)) NoteShowStateFromWidget(m_owner, this);
}

void KMainWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  if (KWndImpl::FromWidget(this)) NotePlacementFromWidget(m_owner, this);
}

void KMainWindow::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  if (KWndImpl::FromWidget(this)) NotePlacementFromWidget(m_owner, this);
}

// The cast gives null for a widget of another class, so callers test the result.
KMainWindow* MainWindowOf(const CMDIFrameWnd* frame) { return dynamic_cast<KMainWindow*>(WidgetOf(frame)); }

namespace {
// The state of one menu action from the route.
void UpdateAction(CFrameWnd* frame, QAction* a) {
  const UINT id = a->data().toUInt();
  // Separators and submenu titles carry no id in their data and have no command state to ask for.
  if (id == 0) return;
  CCmdUI ui;
  ui.m_nID = id;
  ui.DoUpdate(frame, TRUE);
  a->setEnabled(ui.IsEnabled() != FALSE);
  // Once an action has been checked it stays checkable, so a later update can clear the mark. One
  // that was never checked gets no check column.
  if (ui.GetCheck() != 0 || a->isCheckable()) {
    a->setCheckable(true);
    a->setChecked(ui.GetCheck() != 0);
  }
  if (ui.TextChanged()) a->setText(ToQString(ui.Text()));
}

// States are refreshed as the menu opens, so closed menus need no upkeep. The menu is the context
// object of all three connections, which therefore end with it; IsCreated covers a menu that
// outlives the frame's window.
void ConnectMenu(CMDIFrameWnd* frame, QMenu* menu) {
  QObject::connect(menu, &QMenu::aboutToShow, menu, [frame, menu] {
    if (!frame->IsCreated()) return;
    for (QAction* a : menu->actions()) UpdateAction(frame, a);
  });
  QObject::connect(menu, &QMenu::hovered, menu, [frame](QAction* a) {
    if (!frame->IsCreated()) return;
    const UINT id = a->data().toUInt();
    // An entry without an id, such as a submenu title, shows the idle text instead of the previous
    // command's prompt.
    frame->SetMessageText(id ? CommandPrompt(id) : LoadResourceString(AFX_IDS_IDLEMESSAGE));
  });
  QObject::connect(menu, &QMenu::aboutToHide, menu, [frame] {
    if (frame->IsCreated()) frame->SetMessageText(LoadResourceString(AFX_IDS_IDLEMESSAGE));
  });
}

QAction* AddCommand(CMDIFrameWnd* frame, QMenu* menu, const KMenuItem& item) {
  QString text = ToQString(item.label);
  // Qt displays the part after a tab in the shortcut column. No Qt shortcut is registered: the key
  // itself is handled by TranslateAccelerator.
  if (item.keyText && *item.keyText) text += QChar(u'\t') + ToQString(item.keyText);
  QAction* a = menu->addAction(text);
  a->setData(item.id);
  const UINT id = item.id;
  QObject::connect(a, &QAction::triggered, a, [frame, id] {
    if (frame->IsCreated()) frame->ExecuteCommand(id);
  });
  return a;
}
}  // namespace

// The resource is a flat list in which Popup opens a level and End closes it, and the stack holds
// the open menus. Popup, Item, Popup, Item, End, End takes the depth through 1, 1, 2, 2, 1, 0.
// Entries outside a popup are skipped.
void BuildMenuBar(CMDIFrameWnd* frame, KMainWindow* window, UINT menuId) {
  QMenuBar* bar = window->menuBar();
  bar->clear();
  // These refer to the menus just discarded, so they are reset before the early return for an
  // unknown resource.
  window->m_recentMenu = nullptr;
  window->m_recentAnchor = nullptr;
  window->m_recentActions.clear();
  const KMenuResource* res = GetResources().FindMenu(menuId);
  if (!res) return;
  std::vector<QMenu*> stack;
  for (const KMenuItem& item : res->items) {
    switch (item.kind) {
      case KMenuKind::Popup: {
        QMenu* m = stack.empty() ? bar->addMenu(ToQString(item.label)) : stack.back()->addMenu(ToQString(item.label));
        ConnectMenu(frame, m);
        stack.push_back(m);
        break;
      }
      case KMenuKind::End:
        if (!stack.empty()) stack.pop_back();
        break;
      case KMenuKind::Separator:
        if (!stack.empty()) stack.back()->addSeparator();
        break;
      case KMenuKind::Item:
        if (!stack.empty()) AddCommand(frame, stack.back(), item);
        break;
      case KMenuKind::RecentFiles:
        if (!stack.empty()) {
          // Just a marker is placed here: a hidden separator behind which RebuildRecentFileMenu
          // later inserts the files.
          window->m_recentMenu = stack.back();
          window->m_recentAnchor = stack.back()->addSeparator();
          window->m_recentAnchor->setVisible(false);
        }
        break;
    }
  }
  // Runs after the whole list, when the entries following the marker exist and can serve as the
  // insertion point.
  frame->RebuildRecentFileMenu();
}

// Builds a menu from the first popup in the resource, titled with the given text instead of the
// resource's label, and swaps it in at the position. Any failure returns FALSE with the bar
// unchanged.
BOOL CMDIFrameWnd::ReplaceMenuBarPopup(int position, UINT menuId, const CString& text) {
  KMainWindow* window = MainWindowOf(this);
  const KMenuResource* res = GetResources().FindMenu(menuId);
  if (!window || !res || position < 0) return FALSE;
  QMenuBar* bar = window->menuBar();
  const QList<QAction*> actions = bar->actions();
  if (position >= actions.size()) return FALSE;
  QMenu* popup = nullptr;
  std::vector<QMenu*> stack;
  for (const KMenuItem& item : res->items) {
    // Entries ahead of the first popup are skipped. From that popup on the stack is never empty
    // until its own End stops the loop, so stack.back() needs no test below.
    if (!popup && item.kind != KMenuKind::Popup) continue;
    if (item.kind == KMenuKind::Popup) {
      QMenu* m = popup ? stack.back()->addMenu(ToQString(item.label)) : new QMenu(ToQString(text), bar);
      if (!popup) popup = m;
      ConnectMenu(this, m);
      stack.push_back(m);
      continue;
    }
    if (item.kind == KMenuKind::End) {
      stack.pop_back();
      if (stack.empty()) break;
    } else if (item.kind == KMenuKind::Separator) {
      stack.back()->addSeparator();
    } else if (item.kind == KMenuKind::Item) {
      AddCommand(this, stack.back(), item);
    }
  }
  if (!popup) return FALSE;
  QAction* old = actions[position];
  // Inserting ahead of the old entry and then removing it keeps the position: for position 2 the
  // new popup lands at 2, the old one moves to 3 and goes.
  bar->insertMenu(old, popup);
  popup->menuAction()->setProperty("kestraneMenuResource", menuId);
  bar->removeAction(old);
  // Deletion waits for the event loop, since the replaced menu may still be handling a signal. A
  // menu with another parent is left to its owner.
  if (QMenu* replaced = old->menu(); replaced && replaced->parent() == bar) replaced->deleteLater();
  return TRUE;
}

// Gives 0 for popups made by BuildMenuBar, which carry no such property, as well as for a position
// outside the bar.
UINT CMDIFrameWnd::GetMenuBarPopupResource(int position) const {
  KMainWindow* window = MainWindowOf(this);
  if (!window || position < 0) return 0;
  const QList<QAction*> actions = window->menuBar()->actions();
  if (position >= actions.size()) return 0;
  return actions[position]->property("kestraneMenuResource").toUInt();
}

// Counts any popup of the application, so an open context menu or combo box list also gives TRUE.
BOOL CMDIFrameWnd::IsMenuOpen() { return QApplication::activePopupWidget() != nullptr; }

// ---- CMDIFrameWnd ----

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::LoadFrame(UINT resourceId) {
  m_nIDResource = resourceId;
  auto* window = new KMainWindow(this);
  m_impl->Attach(window, window->Area());
  m_impl->placeChild = [](CWnd* parent, QWidget* child) {
    // Document frames go into the area; other children (bars) are placed by their own code.
    if (auto* sub = dynamic_cast<QMdiSubWindow*>(child)) MainWindowOf(static_cast<CMDIFrameWnd*>(parent))->Area()->addSubWindow(sub);
  };
  CString title = LoadResourceString(resourceId);
  // Only the first line of the resource string is the title: "Editor\nMore" gives "Editor". An
  // empty result falls back to the application's name.
  if (int nl = title.Find('\n'); nl >= 0) title = title.Left(nl);
  if (title.IsEmpty() && AfxGetApp()) title = AfxGetApp()->m_pszAppName;
  m_strTitle = title;
  window->setWindowTitle(ToQString(title));
  window->resize(800, 600);
  // Recorded by hand, because NotePlacementFromWidget ignores sizes set before the first show.
  m_placement.rcNormalPosition = RECT{0, 0, 800, 600};
  QObject::connect(window->Area(), &QMdiArea::subWindowActivated, window, [this](QMdiSubWindow* sub) {
    if (!IsCreated()) return;
    auto* child = dynamic_cast<CMDIChildWnd*>(KWndImpl::FromWidget(sub));
    KMainWindow* main = MainWindowOf(this);
    auto* previous = dynamic_cast<CView*>(KWndImpl::FromWidget(main->m_lastActiveView));
    CView* next = child ? child->GetActiveView() : nullptr;
    // Activation can be reported without a change of view, for instance when the main window
    // regains focus; the views are then not notified. Otherwise the old view is told before the
    // new one, as in SetActiveView.
    if (previous != next) {
      if (previous) previous->OnActivateView(FALSE, next, previous);
      if (next) next->OnActivateView(TRUE, next, previous);
      main->m_lastActiveView = ClientOf(next);
    }
    OnUpdateFrameMenu();
    OnUpdateFrameTitle(TRUE);
    if (CWinApp* app = AfxGetApp()) app->RequestIdle();
  });
  BuildMenuBar(this, window, resourceId);
  if (!FinishCreate(0)) return FALSE;
  return TRUE;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
  KMainWindow* w = MainWindowOf(this);
  if (!w) return nullptr;
  QMdiSubWindow* sub = w->Area()->activeSubWindow();
  // Qt reports no active sub window while the main window itself is inactive. The current one is
  // then used, so commands and titles keep their target.
  if (!sub) sub = w->Area()->currentSubWindow();
  return dynamic_cast<CMDIChildWnd*>(KWndImpl::FromWidget(sub));
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
  KMainWindow* w = MainWindowOf(this);
  auto* sub = dynamic_cast<QMdiSubWindow*>(WidgetOf(child));
  if (w && sub) w->Area()->setActiveSubWindow(sub);
}

// Creation order does not change when frames are activated, so MDIIconArrange gives the icons a
// steady order.
std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const {
  std::vector<CMDIChildWnd*> out;
  if (KMainWindow* w = MainWindowOf(this))
    for (QMdiSubWindow* sub : w->Area()->subWindowList(QMdiArea::CreationOrder))
      if (auto* c = dynamic_cast<CMDIChildWnd*>(KWndImpl::FromWidget(sub))) out.push_back(c);
  return out;
}

// Never null: with no document frame the main frame stands for itself.
CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? static_cast<CFrameWnd*>(child) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? child->GetActiveDocument() : nullptr;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, int code, void* extra) {
  // The active document frame routes its view, the view's document and itself.
  if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(id, code, extra)) return TRUE;
  return CFrameWnd::OnCmdMsg(id, code, extra);
}

// The origin is 0,0, so right and bottom are the area's size; without a main window the rectangle
// is empty.
void CMDIFrameWnd::GetMDIClientRect(RECT* rect) const {
  *rect = RECT{};
  if (KMainWindow* w = MainWindowOf(this)) {
    QWidget* vp = w->Area()->viewport();
    rect->right = vp->width();
    rect->bottom = vp->height();
  }
}

void CMDIFrameWnd::MDICascade() {
  if (KMainWindow* w = MainWindowOf(this)) w->Area()->cascadeSubWindows();
}

void CMDIFrameWnd::MDITile() {
  if (KMainWindow* w = MainWindowOf(this)) w->Area()->tileSubWindows();
}

// Lays icons in rows from the bottom left upwards. In an area of 500 by 300 with icons of 160 by
// 30, three fit at x 0, 160 and 320 with y 270; the fourth would reach 640, so it starts a new row
// at y 240.
void CMDIFrameWnd::MDIIconArrange() {
  KMainWindow* w = MainWindowOf(this);
  if (!w) return;
  const int areaWidth = w->Area()->viewport()->width();
  const int areaHeight = w->Area()->viewport()->height();
  int x = 0;
  int y = areaHeight;
  int rowHeight = 0;
  for (CMDIChildWnd* child : GetChildFrames()) {
    if (!child->IsIconic()) continue;
    QWidget* sub = WidgetOf(child);
    const QSize s = sub->size();
    // The x > 0 test lets an icon wider than the area keep the start of its row instead of leaving
    // an empty row below it.
    if (x > 0 && x + s.width() > areaWidth) {
      x = 0;
      y -= rowHeight;
      rowHeight = 0;
    }
    rowHeight = std::max(rowHeight, s.height());
    sub->move(x, y - s.height());
    child->PlacementRecord().ptMinPosition = POINT{x, y - s.height()};
    x += s.width();
  }
}

// Selects both the accelerator table and the menu bar, so the two change together. A document
// frame with id 0 uses the main frame's.
UINT CMDIFrameWnd::GetActiveAcceleratorId() const {
  CMDIChildWnd* child = MDIGetActive();
  return child && child->m_nIDResource ? child->m_nIDResource : m_nIDResource;
}

void CMDIFrameWnd::OnUpdateFrameMenu() {
  KMainWindow* w = MainWindowOf(this);
  if (!w) return;
  const UINT id = GetActiveAcceleratorId();
  // Rebuilding throws away the current menus, including popups put in by ReplaceMenuBarPopup, so
  // it happens only for a new id or an empty bar.
  if (w->property("kestraneMenuId").toUInt() == id && w->menuBar()->actions().size() > 0) return;
  w->setProperty("kestraneMenuId", id);
  BuildMenuBar(this, w, id);
}

// The first matching entry wins. TRUE means the key is used up, even when ExecuteCommand then
// finds the command disabled.
BOOL CMDIFrameWnd::TranslateAccelerator(WORD vk, BOOL ctrl, BOOL shift, BOOL alt) {
  const KAccelResource* table = GetResources().FindAccelerators(GetActiveAcceleratorId());
  if (!table || vk == 0) return FALSE;
  for (const KAccel& a : table->entries) {
    bool match;
    if (a.flags & FVIRTKEY) {
      match = a.key == vk && bool(a.flags & FCONTROL) == bool(ctrl) && bool(a.flags & FSHIFT) == bool(shift) &&
              bool(a.flags & FALT) == bool(alt);
    } else if (a.key < 0x20) {
      // A control character: Ctrl with the key 0x40 above it, matched by the key pressed.
      const int ch = a.key + 0x40;
      // Key 3 gives 0x43, the letter C, whose virtual-key code equals its character. Brackets and
      // backslash have codes of their own, so key 0x1B becomes '[' and then 0xDB. Shift is not
      // considered.
      const WORD key = ch == '[' ? WORD(0xDB) : ch == ']' ? WORD(0xDD) : ch == '\\' ? WORD(0xDC) : WORD(ch);
      match = ctrl && !alt && key == vk;
    } else {
      // Virtual-key codes of letters are the capitals, so 'a' (97) becomes 65. Shift is ignored
      // here too, so entries for 'a' and 'A' match the same key.
      const int ch = (a.key >= 'a' && a.key <= 'z') ? a.key - 32 : a.key;
      match = !ctrl && !alt && WORD(ch) == vk;
    }
    if (match) {
      ExecuteCommand(a.cmd);
      return TRUE;
    }
  }
  return FALSE;
}

void CMDIFrameWnd::OnIdleUpdateCmdUI() {
  for (CControlBar* bar : m_bars)
    if (bar->IsWindowVisible()) bar->OnUpdateCmdUI(this);
  // The document frame's override also refreshes the main frame's title, so one call covers both.
  if (CMDIChildWnd* child = MDIGetActive()) child->OnUpdateFrameTitle(TRUE);
}

CControlBar* CMDIFrameWnd::GetControlBar(UINT id) const {
  // The status bar's id may also be a toolbar's: its own toggle means the status bar.
  if (id == ID_VIEW_STATUS_BAR && m_statusBar) return m_statusBar;
  for (CControlBar* bar : m_bars)
    if (bar->GetDlgCtrlID() == id) return bar;
  return nullptr;
}

void CMDIFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay) {
  if (QWidget* w = WidgetOf(bar)) w->setVisible(show != FALSE);
  // Without delay the frame's layout follows at once, so the document area's new size is known.
  if (!delay)
    if (KMainWindow* m = MainWindowOf(this); m && m->layout()) {
      // Showing or hiding a bar merely posts a layout request. The main window's is delivered and
      // applied first, because the area gets its size from that layout; the area's own request
      // follows.
      QCoreApplication::sendPostedEvents(m, QEvent::LayoutRequest);
      m->layout()->activate();
      QCoreApplication::sendPostedEvents(m->Area(), QEvent::LayoutRequest);
    }
}

void CMDIFrameWnd::OnUpdateControlBarMenu(CCmdUI* cmdUI) {
  CControlBar* bar = GetControlBar(cmdUI->m_nID);
  if (!bar) {
    cmdUI->Enable(FALSE);
    return;
  }
  cmdUI->SetCheck(bar->IsWindowVisible() ? 1 : 0);
}

BOOL CMDIFrameWnd::OnBarCheck(UINT id) {
  CControlBar* bar = GetControlBar(id);
  if (!bar) return FALSE;
  ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
  return TRUE;
}

void CMDIFrameWnd::OnClose() {
  // The documents are asked about first; a cancel keeps the program running.
  if (CWinApp* app = AfxGetApp()) {
    // The questions come before the first document is closed, so a cancel at any of them leaves
    // all documents open.
    if (!app->GetDocManager()->SaveAllModified()) return;
    app->GetDocManager()->CloseAllDocuments();
  }
  DestroyWindow();
}

void CMDIFrameWnd::RebuildRecentFileMenu() {
  KMainWindow* w = MainWindowOf(this);
  if (!w || !w->m_recentMenu) return;
  for (QAction* a : w->m_recentActions) {
    // Taken out of the menu at once but deleted later, because this can run while one of these
    // very actions is still in its triggered signal.
    w->m_recentMenu->removeAction(a);
    a->deleteLater();
  }
  w->m_recentActions.clear();
  CWinApp* app = AfxGetApp();
  CRecentFileList* list = app ? app->GetRecentFileList() : nullptr;
  const int count = list ? list->GetCount() : 0;
  w->m_recentAnchor->setVisible(true);
  QList<QAction*> actions = w->m_recentMenu->actions();
  const qsizetype at = actions.indexOf(w->m_recentAnchor);
  // Null when the marker is the last entry, and insertAction then appends.
  QAction* before = at + 1 < actions.size() ? actions[at + 1] : nullptr;
  // Each entry goes in ahead of the same following action, which keeps list order: marker, Exit
  // becomes marker, A, B, Exit. The id carries the index, so the third file runs ID_FILE_MRU_FILE1
  // + 2.
  auto add = [&](const QString& text, UINT id, bool enabled) {
    auto* a = new QAction(text, w->m_recentMenu);
    a->setData(id);
    a->setEnabled(enabled);
    QObject::connect(a, &QAction::triggered, a, [this, id] {
      if (IsCreated()) ExecuteCommand(id);
    });
    w->m_recentMenu->insertAction(before, a);
    w->m_recentActions.push_back(a);
  };
  if (count == 0) {
    // As the class library shows an empty list: one disabled placeholder.
    add(QStringLiteral("Recent File"), ID_FILE_MRU_FILE1, false);
    return;
  }
  // Recent entries are native paths (whatever characters they hold).
  for (int i = 0; i < count; ++i) add(NativePathToQString(list->GetDisplayName(i)), ID_FILE_MRU_FILE1 + UINT(i), true);
}

// ---- document frames ----

KMdiSubWindow::KMdiSubWindow(CMDIChildWnd* owner) : m_owner(owner) { setAttribute(Qt::WA_DeleteOnClose, false); }

// CMDIChildWnd::OnClose decides whether the frame goes. Qt does not delete the widget on close
// either, since the constructor switches that off.
void KMdiSubWindow::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (KWndImpl::FromWidget(this)) m_owner->SendMessage(WM_CLOSE);
}

void KMdiSubWindow::changeEvent(QEvent* e) {
  QMdiSubWindow::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange && KWndImpl::FromWidget(this)) NoteShowStateFromWidget(m_owner, this);
}

// Geometry is relative to the document area, so a document frame's normal rectangle is in area
// coordinates, while the main frame's is in desktop coordinates.
void KMdiSubWindow::resizeEvent(QResizeEvent* e) {
  QMdiSubWindow::resizeEvent(e);
  if (KWndImpl::FromWidget(this)) NotePlacementFromWidget(m_owner, this);
}

void KMdiSubWindow::moveEvent(QMoveEvent* e) {
  QMdiSubWindow::moveEvent(e);
  if (KWndImpl::FromWidget(this)) NotePlacementFromWidget(m_owner, this);
}

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, CMDIFrameWnd* mainFrame) {
  m_nIDResource = resourceId;
  m_mainFrame = mainFrame;
  auto* sub = new KMdiSubWindow(this);
  m_impl->Attach(sub, sub);
  m_impl->placeChild = [](CWnd* parent, QWidget* child) { static_cast<QMdiSubWindow*>(WidgetOf(parent))->setWidget(child); };
  KMainWindow* w = MainWindowOf(mainFrame);
  if (w) w->Area()->addSubWindow(sub);
  // Stays hidden until ShowWindow, whose first call applies the rectangle recorded at the end of
  // this method.
  sub->hide();
  // Each new frame opens a caption's height down and right of the one before, so none hides
  // the earlier ones, and starts again at the top left once it would run out of the area.
  // Documents that size or place their frames themselves start from here too.
  constexpr int kWidth = 400;
  constexpr int kHeight = 300;
  int x = 0;
  int y = 0;
  if (w) {
    const int step = std::clamp(sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub), 16, 32);
    const QSize area = w->Area()->viewport()->size();
    int n = w->m_nextCascade;
    // With a step of 24 in an area of 800 by 600, frame 12 ends at 288 + 300 = 588 and fits; frame
    // 13 would end at 612, so counting restarts at 0. An area with no size yet cannot be judged
    // and does not restart it.
    if (n > 0 && !area.isEmpty() && (n * step + kWidth > area.width() || n * step + kHeight > area.height())) n = 0;
    x = y = n * step;
    w->m_nextCascade = n + 1;
  }
  sub->setGeometry(x, y, kWidth, kHeight);
  m_placement.rcNormalPosition = RECT{x, y, x + kWidth, y + kHeight};
  return FinishCreate(0);
}

void CMDIChildWnd::MDIActivate() {
  if (m_mainFrame) m_mainFrame->MDIActivate(this);
}

BOOL CMDIChildWnd::DestroyWindow() {
  // The base call below deletes this object, so whatever is needed afterwards is copied to locals
  // first. The document has to be read while the view still exists.
  CMDIFrameWnd* main = m_mainFrame;
  CDocument* doc = GetActiveDocument();
  auto* sub = dynamic_cast<QMdiSubWindow*>(WidgetOf(this));
  if (main && sub)
    if (KMainWindow* w = MainWindowOf(main)) w->Area()->removeSubWindow(sub);
  // After success no member may be touched.
  if (!CFrameWnd::DestroyWindow()) return FALSE;
  // This frame is gone (it deleted itself): the document's other frames are numbered anew and
  // the main frame shows the next one's menu.
  if (doc) CDocManager::UpdateFrameCounts(doc);
  if (main && main->IsCreated()) {
    main->OnUpdateFrameMenu();
    main->OnUpdateFrameTitle(TRUE);
  }
  return TRUE;
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  CFrameWnd::OnUpdateFrameTitle(addToTitle);
  // Comes second because the main title quotes this frame's caption when the frame is maximized.
  if (m_mainFrame) m_mainFrame->OnUpdateFrameTitle(addToTitle);
}

void CMDIChildWnd::OnClose() {
  // Closing the last frame of a document closes the document (asking to save it first).
  CDocument* doc = GetActiveDocument();
  if (doc && !doc->CanCloseFrame(this)) return;
  // With other frames left on the document only this one is destroyed. For the last one the
  // document does the closing, and the method returns without touching the frame again.
  if (doc && CDocManager::GetDocumentFrames(doc).size() == 1) {
    doc->OnCloseDocument();
    return;
  }
  DestroyWindow();
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL) {
  CString title = m_strTitle;
  // A maximized frame has its caption shown in the main title, as in "Editor - report:2".
  if (CMDIChildWnd* child = MDIGetActive(); child && child->IsZoomed()) title += " - " + child->GetWindowText();
  if (GetWindowText() != title) SetWindowText(title);
}

// ---- bar state ----

namespace {
// These numbers are written to the profile as "Docking", so changing them would misplace bars from
// stored settings.
enum BarSide { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3, kFloating = 4 };

int SideOfToolBarArea(Qt::ToolBarArea a) {
  switch (a) {
    case Qt::LeftToolBarArea: return kLeft;
    case Qt::RightToolBarArea: return kRight;
    case Qt::BottomToolBarArea: return kBottom;
    // Any area without its own case counts as top, which is also the default LoadBarState uses for
    // a missing value.
    default: return kTop;
  }
}

int SideOfDockArea(Qt::DockWidgetArea a) {
  switch (a) {
    case Qt::RightDockWidgetArea: return kRight;
    case Qt::TopDockWidgetArea: return kTop;
    case Qt::BottomDockWidgetArea: return kBottom;
    default: return kLeft;
  }
}

// Stored beside the id, because a status bar and a toolbar can share one and the id alone would
// not tell them apart.
const char* KindOf(const CControlBar* bar) {
  if (dynamic_cast<const CStatusBar*>(bar)) return "status";
  if (dynamic_cast<const CDialogBar*>(bar)) return "dialog";
  return "tool";
}
}  // namespace

// Writes one numbered section per bar, such as "Name-Bar0" and "Name-Bar1", and a "Name-Summary"
// section with their count and Qt's own layout.
void CMDIFrameWnd::SaveBarState(const char* profileName) const {
  KMainWindow* main = MainWindowOf(this);
  if (!main) return;
  const CString prefix(profileName);
  CWinApp* app = AfxGetApp();
  if (!app) return;
  int index = 0;
  for (CControlBar* bar : m_bars) {
    QWidget* w = WidgetOf(bar);
    if (!w) continue;
    // The index advances only for bars that have a widget, so section numbers have no gaps and
    // LoadBarState can count through them.
    const CString section = prefix + "-Bar" + CString(std::to_string(index++));
    int side = kTop;
    if (auto* tb = dynamic_cast<QToolBar*>(w)) side = SideOfToolBarArea(main->toolBarArea(tb));
    else if (auto* dock = dynamic_cast<QDockWidget*>(w)) side = dock->isFloating() ? kFloating : SideOfDockArea(main->dockWidgetArea(dock));
    else side = kBottom;
    app->WriteProfileInt(section, "BarID", int(bar->GetDlgCtrlID()));
    app->WriteProfileString(section, "Kind", KindOf(bar));
    // A bar hidden only because its frame is not shown yet counts as shown.
    app->WriteProfileInt(section, "Visible", w->isVisibleTo(main) ? 1 : 0);
    app->WriteProfileInt(section, "Docking", side);
  }
  const CString summary = prefix + "-Summary";
  app->WriteProfileInt(summary, "Bars", index);
  // The exact rows and order of the docked bars, as Qt records them.
  const QByteArray layout = main->saveState().toBase64();
  // Qt's state is binary and can hold zero bytes; base64 makes it text that a profile string can
  // carry.
  app->WriteProfileString(summary, "Layout", std::string(layout.constData(), std::size_t(layout.size())).c_str());
}

// The bars must already exist, since this only arranges them. A stored layout decides rows and
// docking, and the per-bar "Docking" value serves only when there is none. Visibility is applied
// in both cases.
void CMDIFrameWnd::LoadBarState(const char* profileName) {
  KMainWindow* main = MainWindowOf(this);
  CWinApp* app = AfxGetApp();
  if (!main || !app) return;
  const CString prefix(profileName);
  const CString summary = prefix + "-Summary";
  const CString layout = app->GetProfileString(summary, "Layout", "");
  if (!layout.IsEmpty()) main->restoreState(QByteArray::fromBase64(QByteArray(layout.c_str(), qsizetype(layout.GetLength()))));
  const int count = int(app->GetProfileInt(summary, "Bars", 0));
  // The count comes from the profile, so the loop is capped at 64 whatever number is stored there.
  for (int i = 0; i < count && i < 64; ++i) {
    const CString section = prefix + "-Bar" + CString(std::to_string(i));
    const UINT id = app->GetProfileInt(section, "BarID", 0);
    const CString kind = app->GetProfileString(section, "Kind", "");
    CControlBar* bar = nullptr;
    for (CControlBar* b : m_bars)
      if (b->GetDlgCtrlID() == id && kind == KindOf(b)) bar = b;
    QWidget* w = WidgetOf(bar);
    // A stored bar that this frame no longer has is passed over, and the rest are still restored.
    if (!w) continue;
    const int side = int(app->GetProfileInt(section, "Docking", kTop));
    if (auto* tb = dynamic_cast<QToolBar*>(w); tb && layout.IsEmpty()) {
      const Qt::ToolBarArea area = side == kLeft ? Qt::LeftToolBarArea : side == kRight ? Qt::RightToolBarArea
                                   : side == kBottom ? Qt::BottomToolBarArea : Qt::TopToolBarArea;
      // A bar that may not dock on the stored side stays where it is.
      if (tb->allowedAreas() & area) main->addToolBar(area, tb);
    } else if (auto* dock = dynamic_cast<QDockWidget*>(w); dock && layout.IsEmpty()) {
      const Qt::DockWidgetArea area = side == kRight ? Qt::RightDockWidgetArea : side == kTop ? Qt::TopDockWidgetArea
                                      : side == kBottom ? Qt::BottomDockWidgetArea : Qt::LeftDockWidgetArea;
      if (side == kFloating) dock->setFloating(true);
      else if (dock->isAreaAllowed(area)) main->addDockWidget(area, dock);
    }
    // Set after restoreState, which changes visibility too, so the bar's own value has the last
    // word. A missing value means shown.
    w->setVisible(app->GetProfileInt(section, "Visible", 1) != 0);
  }
}
