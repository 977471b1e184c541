// The main frame: the four toolbars, the status bar, the placement and object-list bars, the bar
// toggles of the Window menu, the stored window placement, the palette messages and the
// statistics of the last render.
#pragma once
#include "app/render_messages.h"
#include "platform/ui/bars.h"
#include "platform/ui/controls.h"
#include "platform/ui/frame.h"
#include "render/render_stats.h"
#include "scene/workspace.h"

// The placement bar: X, Y and Z only show values; "Relative" picks which vector they show.
class CPlacementBar : public CDialogBar, public KPlacementBar {
  DECLARE_DYNAMIC(CPlacementBar)
 public:
  BOOL Create(CMDIFrameWnd* frame);
  void SetXYZ(const CVector& absolute, const CVector& relative) override;
  BOOL IsRelative() const override;

  CEdit m_editX;
  CEdit m_editY;
  CEdit m_editZ;
  CButton m_relative;
};

// The object list bar: one list box, sorted, extended selection, each entry a root as item data.
class CObjectListBar : public CDialogBar, public KObjectListBox {
  DECLARE_DYNAMIC(CObjectListBar)
 public:
  BOOL Create(CMDIFrameWnd* frame);
  void ResetContent() override;
  int AddEntry(const CString& text, KRoot* root) override;
  void DeleteEntry(int index) override;
  int GetCount() const override;
  KRoot* GetItemData(int index) const override;
  BOOL GetSel(int index) const override;
  void SetSel(int index, BOOL selected) override;
  void EnableWindow(BOOL enable) override;

  CListBox m_list;
};

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNAMIC(CMainFrame)
  DECLARE_MESSAGE_MAP()
 public:
  CMainFrame();
  ~CMainFrame() override;

  // Applies the stored placement with the show command the program was started with, or shows
  // the window maximized (started normally) or as started when there is none.
  void RestoreWindowPlacement(int showCommand);
  // The "WindowPos" value of the section: TRUE only when it exists and all ten numbers parse.
  // A stored show command of SW_HIDE or an unknown value reads as normal; a normal rectangle
  // that lies on no screen reads as no placement.
  static BOOL ReadWindowPlacement(WINDOWPLACEMENT* placement, const char* section);
  static void WriteWindowPlacement(const WINDOWPLACEMENT& placement, const char* section);

  // Moves and scales every normal-state frame of every workspace as the document area changed
  // from the old client rectangle to the new one (nothing when the old one is empty).
  static void ScaleWorkspaceFrames(const RECT& oldClient, const RECT& newClient);

  // The workspace whose objects the object list shows (null: none).
  void SetObjectListDocument(CPrismalDoc* doc);
  CPrismalDoc* GetObjectListDocument() const { return m_pObjectListDoc; }

  CPlacementBar& GetPlacementBar() { return m_wndPlacementBar; }
  CObjectListBar& GetObjectListBar() { return m_wndObjectListBar; }
  CStatusBar& GetStatusBarControl() { return m_wndStatusBar; }
  CToolBar& GetToolBar(UINT barId);

  // The render messages, the progress window they feed and the statistics of the last render.
  CRenderMessages m_render{this};
  // The statistics of the last render (RENSTAT.PSL): read when the frame is made, written when it
  // closes while they hold statistics. A file that cannot be read or written is reported once.
  KRenderStats& m_lastStats = m_render.GetLastStatistics();

  KESTRANE_RENDER_MESSAGE_HANDLERS(m_render)

 protected:
  int OnCreate();
  void OnClose();
  void OnDestroy();
  void OnRenderingStatistics() { m_render.OnRenderingStatistics(); }
  void OnUpdateRenderingStatistics(CCmdUI* cmdUI) { m_render.OnUpdateRenderingStatistics(cmdUI); }
  void OnToggleBar(UINT id);
  void OnUpdateToggleBar(CCmdUI* cmdUI);
  CControlBar* BarOfCommand(UINT id);
  void OnPaletteChanged();
  BOOL OnQueryNewPalette();
  void OnSelChangeObjectList();
  void OnPlacementRelative();
  void LoadLastStatistics();
  void SaveLastStatistics();

  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;
  CToolBar m_wndModeBar;
  CToolBar m_wndObjectBar;
  CToolBar m_wndViewBar;
  CPlacementBar m_wndPlacementBar;
  CObjectListBar m_wndObjectListBar;
  CPrismalDoc* m_pObjectListDoc = nullptr;
};

// The message the main frame sends the views when the system palette changed (wParam: the window
// of the active frame's active view, lParam 0) or may be taken (wParam: the active view itself).
constexpr UINT WM_KESTRANE_PALETTE = 0x0400;  // WM_USER
