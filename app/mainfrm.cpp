// The main frame's bars and their toggles.
#include "app/mainfrm.h"

#include "resources/ids.h"
#include "resources/program_resources.h"

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_COMMAND_RANGE(ID_WINDOW_STANDARD, ID_WINDOW_STANDARD, OnToggleBar)
  ON_COMMAND_RANGE(ID_WINDOW_STATUS, ID_WINDOW_STATUS, OnToggleBar)
  ON_COMMAND_RANGE(ID_WINDOW_MODE, ID_WINDOW_MODE, OnToggleBar)
  ON_COMMAND_RANGE(ID_WINDOW_OBJECT, ID_WINDOW_OBJECT, OnToggleBar)
  ON_COMMAND_RANGE(ID_WINDOW_VIEW, ID_WINDOW_VIEW, OnToggleBar)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_STANDARD, OnUpdateToggleBar)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_STATUS, OnUpdateToggleBar)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_MODE, OnUpdateToggleBar)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_OBJECT, OnUpdateToggleBar)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_VIEW, OnUpdateToggleBar)
END_MESSAGE_MAP()

namespace {
constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
}

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

int CMainFrame::OnCreate() {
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
  for (const auto& t : toolbars) {
    const KToolbarResource* res = FindProgramToolbar(t.id);
    if (!res || !t.bar->Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, t.id) ||
        !t.bar->LoadToolBar(*res))
      return -1;
    t.bar->SetBarTitle(t.title);
    t.bar->EnableDocking(CBRS_ALIGN_ANY);
  }
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators))))
    return -1;
  LoadBarState("Tools");
  return 0;
}

void CMainFrame::OnClose() {
  SaveBarState("Tools");
  CMDIFrameWnd::OnClose();
}

CControlBar* CMainFrame::BarOfCommand(UINT id) {
  switch (id) {
    case ID_WINDOW_STANDARD: return &m_wndToolBar;
    case ID_WINDOW_STATUS: return &m_wndStatusBar;
    case ID_WINDOW_MODE: return &m_wndModeBar;
    case ID_WINDOW_OBJECT: return &m_wndObjectBar;
    case ID_WINDOW_VIEW: return &m_wndViewBar;
    default: return nullptr;
  }
}

void CMainFrame::OnToggleBar(UINT id) {
  if (CControlBar* bar = BarOfCommand(id)) ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
}

void CMainFrame::OnUpdateToggleBar(CCmdUI* cmdUI) {
  if (CControlBar* bar = BarOfCommand(cmdUI->m_nID)) cmdUI->SetCheck(bar->IsWindowVisible() ? 1 : 0);
}
