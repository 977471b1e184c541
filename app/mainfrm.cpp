// The main frame's bars, placement, palette messages and last render statistics.
#include "app/mainfrm.h"

#include <cstdio>
#include <string>

#include "platform/core/exceptions.h"
#include "platform/core/message_box.h"
#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/view.h"
#include "resources/ids.h"
#include "resources/program_resources.h"

// ---- placement bar ----

IMPLEMENT_DYNAMIC(CPlacementBar, CDialogBar)

BOOL CPlacementBar::Create(CMDIFrameWnd* frame) {
  // The bar itself must exist before its controls can be bound, so a failure here returns at once.
  // OnCreate of the main frame turns a FALSE from this method into -1.
  if (!CDialogBar::Create(frame, IDD_PLACEMENT_BAR, WS_CHILD | WS_VISIBLE | CBRS_LEFT, IDD_PLACEMENT_BAR)) return FALSE;
  CWnd* content = GetContent();
  // The controls are looked up in the bar's content window, not in the bar. The chain stops at the
  // first control that cannot be bound and the method then returns FALSE.
  return SubclassDlgItem(m_editX, IDC_PLACEMENT_X, content) && SubclassDlgItem(m_editY, IDC_PLACEMENT_Y, content) &&
         SubclassDlgItem(m_editZ, IDC_PLACEMENT_Z, content) &&
         SubclassDlgItem(m_relative, IDC_PLACEMENT_RELATIVE, content);
}

// The check box is read on each call and neither vector is kept. After the box changes, the fields
// therefore show the old choice until SetXYZ is called again, which is why a click on it goes to
// OnPlacementRelative.
void CPlacementBar::SetXYZ(const CVector& absolute, const CVector& relative) {
  const CVector& v = IsRelative() ? relative : absolute;
  CEdit* edits[] = {&m_editX, &m_editY, &m_editZ};
  const double values[] = {v.x, v.y, v.z};
  for (int i = 0; i < 3; ++i) {
    // "%f" writes every digit before the point: the largest double has 309 of them, and with sign,
    // point, six decimals and terminator that makes 318 characters, so 400 hold any value.
    char text[400];
    std::snprintf(text, sizeof text, "%f", values[i]);
    edits[i]->SetWindowText(text);
    edits[i]->RedrawWindow();
  }
}

BOOL CPlacementBar::IsRelative() const { return m_relative.GetCheck() == int(BST_CHECKED) ? TRUE : FALSE; }

// ---- object list bar ----

IMPLEMENT_DYNAMIC(CObjectListBar, CDialogBar)

BOOL CObjectListBar::Create(CMDIFrameWnd* frame) {
  if (!CDialogBar::Create(frame, IDD_OBJECT_LIST_BAR, WS_CHILD | WS_VISIBLE | CBRS_LEFT, IDD_OBJECT_LIST_BAR))
    return FALSE;
  return SubclassDlgItem(m_list, IDC_OBJECT_LIST, GetContent());
}

void CObjectListBar::ResetContent() { m_list.ResetContent(); }

// Returns the position the entry landed on, or the list's negative error value, in which case no
// root is attached. The list is sorted, so a new entry can shift the entries behind it and an
// index kept from an earlier call may no longer fit.
int CObjectListBar::AddEntry(const CString& text, KRoot* root) {
  const int index = m_list.AddString(text);
  if (index >= 0) m_list.SetItemDataPtr(index, root);
  return index;
}

// Removes the line only; the root is merely pointed to. The entries behind it move up by one, so a
// loop that deletes several has to run from the last index to the first.
void CObjectListBar::DeleteEntry(int index) { m_list.DeleteString(index); }
int CObjectListBar::GetCount() const { return m_list.GetCount(); }
KRoot* CObjectListBar::GetItemData(int index) const { return static_cast<KRoot*>(m_list.GetItemDataPtr(index)); }
// Only a positive answer counts as selected. A negative error result, as for an index out of
// range, would otherwise read as true.
BOOL CObjectListBar::GetSel(int index) const { return m_list.GetSel(index) > 0 ? TRUE : FALSE; }
void CObjectListBar::SetSel(int index, BOOL selected) { m_list.SetSel(index, selected); }
void CObjectListBar::EnableWindow(BOOL enable) { m_list.EnableWindow(enable); }

// ---- main frame ----

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  KESTRANE_ON_RENDER_MESSAGES()
  ON_COMMAND(ID_FILE_RENDERING_STATISTICS, OnRenderingStatistics)
  ON_UPDATE_COMMAND_UI(ID_FILE_RENDERING_STATISTICS, OnUpdateRenderingStatistics)
  ON_WM_PALETTECHANGED()
  ON_WM_QUERYNEWPALETTE()
  ON_COMMAND_RANGE(ID_WINDOW_STANDARD, ID_WINDOW_STANDARD, OnToggleBar)
  ON_COMMAND_RANGE(ID_WINDOW_STATUS, ID_WINDOW_STATUS, OnToggleBar)
  ON_COMMAND_RANGE(ID_WINDOW_PLACEMENT, ID_WINDOW_PLACEMENT, OnToggleBar)
  ON_COMMAND_RANGE(ID_WINDOW_MODE, ID_WINDOW_MODE, OnToggleBar)
  ON_COMMAND_RANGE(ID_WINDOW_VIEW, ID_WINDOW_VIEW, OnToggleBar)
  ON_COMMAND_RANGE(ID_WINDOW_OBJECT, ID_WINDOW_OBJECT, OnToggleBar)
  ON_COMMAND_RANGE(ID_WINDOW_OBJECT_LIST, ID_WINDOW_OBJECT_LIST, OnToggleBar)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_STANDARD, OnUpdateToggleBar)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_STATUS, OnUpdateToggleBar)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_PLACEMENT, OnUpdateToggleBar)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_MODE, OnUpdateToggleBar)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_VIEW, OnUpdateToggleBar)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_OBJECT, OnUpdateToggleBar)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_OBJECT_LIST, OnUpdateToggleBar)
  ON_LBN_SELCHANGE(IDC_OBJECT_LIST, OnSelChangeObjectList)
  ON_BN_CLICKED(IDC_PLACEMENT_RELATIVE, OnPlacementRelative)
END_MESSAGE_MAP()

namespace {
constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
// OnClose saves the bar layout under this name and OnCreate loads it under the same one; the two
// have to agree or the layout is not found again.
constexpr const char* kBarStateName = "Tools";
constexpr const char* kPlacementSection = "MainWindow";
constexpr const char* kPlacementKey = "WindowPos";

// SW_HIDE is 0 and falls below the range. The value is unsigned, so a negative number in the
// stored text turns into a huge one and fails the upper bound.
bool IsKnownShowCommand(UINT cmd) { return cmd >= SW_SHOWNORMAL && cmd <= SW_RESTORE; }

// The comparisons are strict, so rectangles that only share an edge do not intersect: a window
// from 1920 to 2500 next to a screen from 0 to 1920 fails on 1920 < 1920.
bool Intersects(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
}  // namespace

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

// Builds the frame's bars; any that cannot be made ends the creation with -1. The order matters:
// all bars are created first, then titled and made dockable, and only then is the stored layout
// applied to them.
int CMainFrame::OnCreate() {
  // Created in the order of the top row: Standard, Object, Mode, View.
  const struct {
    CToolBar* bar;
    UINT id;
    const char* title;
  } toolbars[] = {
      {&m_wndToolBar, IDW_TOOLBAR_STANDARD, "Standard"},
      {&m_wndObjectBar, IDW_TOOLBAR_OBJECT, "Object"},
      {&m_wndModeBar, IDW_TOOLBAR_MODE, "Mode"},
      {&m_wndViewBar, IDW_TOOLBAR_VIEW, "View"},
  };
  // A toolbar without a resource fails the same way as one that cannot be created or loaded.
  for (const auto& t : toolbars) {
    const KToolbarResource* res = FindProgramToolbar(t.id);
    if (!res || !t.bar->Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, t.id) ||
        !t.bar->LoadToolBar(*res))
      return -1;
  }
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators))))
    return -1;
  // The object list on the left, the placement bar below it in the same column.
  if (!m_wndObjectListBar.Create(this) || !m_wndPlacementBar.Create(this)) return -1;

  for (const auto& t : toolbars) {
    t.bar->SetBarTitle(t.title);
    t.bar->EnableDocking(CBRS_ALIGN_ANY);
  }
  m_wndPlacementBar.SetBarTitle("Placement");
  m_wndObjectListBar.SetBarTitle("Object List");
  // These two bars are upright dialogs and dock only at the left or right side, while the toolbars
  // above may dock at any side.
  m_wndPlacementBar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
  m_wndObjectListBar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
  EnableDocking(CBRS_ALIGN_ANY);

  // The stored layout is applied to bars that already exist, so this has to follow the creation
  // and docking calls for all of them.
  LoadBarState(kBarStateName);
  LoadLastStatistics();
  return 0;
}

// A file that cannot be read never stops the start: the exception ends here, the user gets one
// message, and OnCreate still returns 0. m_lastStats is a reference into m_render, so resetting it
// clears the very object the render messages use.
void CMainFrame::LoadLastStatistics() {
  const CString path = GetRenderStatsFileName();
  try {
    m_render.LoadStatistics();
  } catch (const CException&) {
    // Whatever the damaged file left behind is dropped: the program starts without statistics.
    m_lastStats = KRenderStats();
    AfxMessageBox(CString("The rendering statistics in ") + path +
                      " could not be read; the statistics of the last rendering start empty.",
                  MB_OK | MB_ICONEXCLAMATION);
  }
}

void CMainFrame::SaveLastStatistics() {
  // With nothing to store no write is attempted, so this method leaves a file from an earlier run
  // alone.
  if (!m_lastStats.HasStatistics()) return;
  const CString path = GetRenderStatsFileName();
  try {
    // A failed write is reported but not passed on, so OnClose carries on and the program can
    // still be closed.
    m_render.SaveStatistics();
  } catch (const CException&) {
    AfxMessageBox(CString("The rendering statistics could not be written to ") + path + ".",
                  MB_OK | MB_ICONEXCLAMATION);
  }
}

// m_render may refuse the close, and it is asked before anything is written. Bars, placement and
// statistics are saved ahead of the base class call, because that call can end the window they are
// read from.
void CMainFrame::OnClose() {
  if (!m_render.CanCloseProgram()) return;
  SaveBarState(kBarStateName);
  WINDOWPLACEMENT placement;
  GetWindowPlacement(&placement);
  // ReadWindowPlacement accepts just these two values. Any other flag bit left in here would make
  // the whole stored placement unreadable at the next start.
  placement.flags = IsZoomed() ? WPF_RESTORETOMAXIMIZED : 0;
  WriteWindowPlacement(placement, kPlacementSection);
  SaveLastStatistics();
  CMDIFrameWnd::OnClose();
}

void CMainFrame::OnDestroy() {
  // Jobs a progress window still lists are let go, so their workers can end.
  m_render.OnFrameDestroy();
  CMDIFrameWnd::OnDestroy();
}

// The text is parsed into a local structure and checked there. The caller's placement is written
// only at the very end, so it stays untouched whenever FALSE is returned.
BOOL CMainFrame::ReadWindowPlacement(WINDOWPLACEMENT* placement, const char* section) {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  const CString text = app->GetProfileString(section, kPlacementKey, nullptr);
  if (text.IsEmpty()) return FALSE;
  WINDOWPLACEMENT wp;
  int n = 0;
  // %n is not counted in the result of sscanf, so a full parse gives 10, not 11. The field order
  // has to match the one WriteWindowPlacement prints.
  if (std::sscanf(text.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d%n", &wp.flags, &wp.showCmd, &wp.ptMinPosition.x,
                  &wp.ptMinPosition.y, &wp.ptMaxPosition.x, &wp.ptMaxPosition.y, &wp.rcNormalPosition.left,
                  &wp.rcNormalPosition.top, &wp.rcNormalPosition.right, &wp.rcNormalPosition.bottom, &n) != 10)
    return FALSE;
  if (wp.flags != 0 && wp.flags != WPF_RESTORETOMAXIMIZED) return FALSE;
  // A hidden or unknown show command would leave the program without a window: it reads as normal.
  if (!IsKnownShowCommand(wp.showCmd)) wp.showCmd = SW_SHOWNORMAL;
  // A normal rectangle that no screen shows (a screen since removed) counts as no placement.
  const RECT& r = wp.rcNormalPosition;
  if (r.right <= r.left || r.bottom <= r.top) return FALSE;
  bool onScreen = false;
  // One screen that overlaps the rectangle at all is enough, so a window partly off the edge keeps
  // its place. If no screens are listed, the placement is refused.
  for (const RECT& screen : GetScreenRects()) onScreen = onScreen || Intersects(r, screen);
  if (!onScreen) return FALSE;
  *placement = wp;
  return TRUE;
}

void CMainFrame::WriteWindowPlacement(const WINDOWPLACEMENT& wp, const char* section) {
  // Ten 32-bit numbers take at most 11 characters each; with nine commas and the terminator that
  // is 120, well inside the buffer.
  char text[200];
  std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", wp.flags, wp.showCmd, wp.ptMinPosition.x,
                wp.ptMinPosition.y, wp.ptMaxPosition.x, wp.ptMaxPosition.y, wp.rcNormalPosition.left,
                wp.rcNormalPosition.top, wp.rcNormalPosition.right, wp.rcNormalPosition.bottom);
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString(section, kPlacementKey, text);
}

void CMainFrame::RestoreWindowPlacement(int showCommand) {
  // A hidden start still shows the window: the program never runs without one.
  if (showCommand == int(SW_HIDE)) showCommand = int(SW_SHOWNORMAL);
  WINDOWPLACEMENT wp;
  if (ReadWindowPlacement(&wp, kPlacementSection)) {
    // A start command other than normal overrides the stored show command but keeps the stored
    // rectangle. A window stored as maximized and started minimized comes up minimized; started
    // normally, it comes up maximized.
    if (showCommand != int(SW_SHOWNORMAL)) wp.showCmd = UINT(showCommand);
    SetWindowPlacement(&wp);
    ShowWindow(int(wp.showCmd));
  } else {
    ShowWindow(showCommand == int(SW_SHOWNORMAL) ? int(SW_SHOWMAXIMIZED) : showCommand);
  }
}

// Each edge is scaled from the origin of the document area. If the width goes from 1000 to 800, sx
// is 0.8 and a frame from 100 to 500 moves to 80 to 400.
void CMainFrame::ScaleWorkspaceFrames(const RECT& oldClient, const RECT& newClient) {
  // An area that had no size gives no scale (and no division by zero).
  if (oldClient.right <= 0 || oldClient.bottom <= 0) return;
  CWinApp* app = AfxGetApp();
  if (!app) return;
  const double sx = double(newClient.right) / double(oldClient.right);
  const double sy = double(newClient.bottom) / double(oldClient.bottom);
  for (CDocTemplate* tmpl : app->GetDocManager()->GetTemplates()) {
    // Only workspace windows follow the change; windows of other document kinds keep their
    // rectangles.
    if (tmpl->GetResourceId() != IDR_WORKSPACE) continue;
    for (CDocument* doc : tmpl->GetDocuments()) {
      for (CFrameWnd* frame : CDocManager::GetDocumentFrames(doc)) {
        // A minimized or maximized frame is passed over, and its normal rectangle is not scaled
        // either.
        if (frame->IsIconic() || frame->IsZoomed()) continue;
        WINDOWPLACEMENT wp;
        frame->GetWindowPlacement(&wp);
        const RECT& r = wp.rcNormalPosition;
        // Edges are scaled and truncated, not widths. Two frames that share an edge get the same
        // number for it, so no gap or overlap opens between them.
        const int left = int(r.left * sx);
        const int right = int(r.right * sx);
        const int top = int(r.top * sy);
        const int bottom = int(r.bottom * sy);
        frame->MoveWindow(left, top, right - left, bottom - top);
      }
    }
  }
}

CToolBar& CMainFrame::GetToolBar(UINT barId) {
  switch (barId) {
    case IDW_TOOLBAR_MODE: return m_wndModeBar;
    case IDW_TOOLBAR_OBJECT: return m_wndObjectBar;
    case IDW_TOOLBAR_VIEW: return m_wndViewBar;
    // The method returns a reference and so cannot report an unknown id; it answers with the
    // standard toolbar instead.
    default: return m_wndToolBar;
  }
}

// The one table from Window menu command to bar, used both for the toggle and for its check mark.
// A new bar needs a case here as well as its two message map entries; an id without a case gives
// null, and both users then do nothing.
CControlBar* CMainFrame::BarOfCommand(UINT id) {
  switch (id) {
    case ID_WINDOW_STANDARD: return &m_wndToolBar;
    case ID_WINDOW_STATUS: return &m_wndStatusBar;
    case ID_WINDOW_PLACEMENT: return &m_wndPlacementBar;
    case ID_WINDOW_MODE: return &m_wndModeBar;
    case ID_WINDOW_VIEW: return &m_wndViewBar;
    case ID_WINDOW_OBJECT: return &m_wndObjectBar;
    case ID_WINDOW_OBJECT_LIST: return &m_wndObjectListBar;
    default: return nullptr;
  }
}

void CMainFrame::OnToggleBar(UINT id) {
  CControlBar* bar = BarOfCommand(id);
  if (!bar) return;
  RECT before;
  GetMDIClientRect(&before);
  // The FALSE asks for the change at once, not delayed, so that the second GetMDIClientRect
  // already measures the new layout. The workspace frames are then scaled by the difference.
  ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
  RECT after;
  GetMDIClientRect(&after);
  ScaleWorkspaceFrames(before, after);
}

void CMainFrame::OnUpdateToggleBar(CCmdUI* cmdUI) {
  if (CControlBar* bar = BarOfCommand(cmdUI->m_nID)) cmdUI->SetCheck(bar->IsWindowVisible() ? 1 : 0);
}

void CMainFrame::OnPaletteChanged() {
  CMDIChildWnd* child = MDIGetActive();
  if (!child) return;
  CView* view = child->GetActiveView();
  // Every descendant window gets the message with the active view's handle in wParam, so a view
  // can tell whether it is the active one. The handle is null when the active frame has no view.
  SendMessageToDescendants(WM_KESTRANE_PALETTE, reinterpret_cast<WPARAM>(view ? view->GetSafeHwnd() : nullptr), 0);
}

// Only the active view is told, with its own handle in wParam. FALSE means that there was no view
// to take the palette.
BOOL CMainFrame::OnQueryNewPalette() {
  CMDIChildWnd* child = MDIGetActive();
  CView* view = child ? child->GetActiveView() : nullptr;
  if (!view) return FALSE;
  view->SendMessage(WM_KESTRANE_PALETTE, reinterpret_cast<WPARAM>(view->GetSafeHwnd()), 0);
  return TRUE;
}

// Setting the same document again leaves the list and its selection as they are. On a real change
// the list is emptied before it is filled, since its entries point to the old document's roots.
// The document is not owned: before it goes away, another one or null has to be set here.
void CMainFrame::SetObjectListDocument(CPrismalDoc* doc) {
  if (doc == m_pObjectListDoc) return;
  m_pObjectListDoc = doc;
  m_wndObjectListBar.ResetContent();
  if (doc) doc->FillObjectList();
}

void CMainFrame::OnSelChangeObjectList() {
  if (m_pObjectListDoc) m_pObjectListDoc->SyncObjectListSelection(FALSE);
}

void CMainFrame::OnPlacementRelative() {
  // The bar holds no vectors of its own to switch between, so the document is asked for an update.
  if (m_pObjectListDoc) m_pObjectListDoc->UpdatePlacementBar();
}
