// The main frame: toolbars, the status bar and the bar toggles of the Window menu.
#pragma once
#include "platform/ui/bars.h"
#include "platform/ui/frame.h"

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNAMIC(CMainFrame)
  DECLARE_MESSAGE_MAP()
 public:
  CMainFrame();
  ~CMainFrame() override;

 protected:
  int OnCreate();
  void OnClose();
  void OnToggleBar(UINT id);
  void OnUpdateToggleBar(CCmdUI* cmdUI);
  CControlBar* BarOfCommand(UINT id);

  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;
  CToolBar m_wndModeBar;
  CToolBar m_wndObjectBar;
  CToolBar m_wndViewBar;
};
