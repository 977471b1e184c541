// Frames: CFrameWnd (command routing to the active view), the main frame CMDIFrameWnd with its menu bar,
// accelerators, bars and document area, and the document frame CMDIChildWnd. The layer keeps each frame's
// placement (show command, normal rectangle) itself.
#pragma once
#include <vector>

#include "platform/ui/wnd.h"

class CView;
class CDocTemplate;
class CControlBar;
class CStatusBar;
class CMDIChildWnd;

struct WINDOWPLACEMENT {
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = SW_SHOWNORMAL;
  POINT ptMinPosition{-1, -1};
  POINT ptMaxPosition{-1, -1};
  RECT rcNormalPosition{};
};

// The areas of the screens in screen coordinates (a stored window rectangle is tested against them).
std::vector<RECT> GetScreenRects();

class CFrameWnd : public CWnd {
  DECLARE_DYNAMIC(CFrameWnd)
  DECLARE_MESSAGE_MAP()
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  CView* GetActiveView() const { return m_activeView; }
  void SetActiveView(CView* view, BOOL notify = TRUE);
  virtual CDocument* GetActiveDocument();
  // The document frame that is active (the main frame answers its active child; a document
  // frame answers itself).
  virtual CFrameWnd* GetActiveFrame() { return this; }

  // Routes a command or update query: the active view (and its document), then this frame,
  // then (for a frame without a parent frame) the application.
  BOOL OnCmdMsg(UINT id, int code, void* extra) override;
  // Runs a command from a menu, key or button: only when the route enables it (an update handler
  // says so, or a command handler exists). Exceptions escaping it are reported ("Command
  // failed.", "Insufficient memory to perform operation."; a CUserException says nothing).
  // TRUE when it ran.
  BOOL ExecuteCommand(UINT id);
  // The state the route gives a command now.
  BOOL IsCommandEnabled(UINT id);

  // Placement as the layer keeps it: the show command and the normal rectangle survive
  // minimizing and maximizing whatever the window system does.
  BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);
  BOOL ShowWindow(int showCommand) override;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;

  // The caption: the document's title (with ":n" when the document has several windows) for a
  // document frame, the application's title (and the active document's) for the main frame.
  virtual void OnUpdateFrameTitle(BOOL addToTitle);
  void UpdateFrameTitleForDocument(const char* docName);
  // The frame's window number among its document's frames (0 when it has only one).
  int m_nWindow = 0;
  CString m_strTitle;

  // Refreshes toolbar buttons and status indicators (idle time).
  virtual void OnIdleUpdateCmdUI();
  // Status bar of this frame or of its main frame (null when none).
  CStatusBar* GetStatusBar() const { return m_statusBar; }
  void SetStatusBar(CStatusBar* bar) { m_statusBar = bar; }
  void SetMessageText(const char* text);

  // The template whose document this frame shows (its resource id picks the menu and
  // accelerators while the frame is active).
  CDocTemplate* m_pTemplate = nullptr;
  UINT m_nIDResource = 0;

  // Placement bookkeeping for the platform part.
  WINDOWPLACEMENT& PlacementRecord() { return m_placement; }
  bool m_shown = false;

 protected:
  void OnClose();
  void PostNcDestroy() override;

  CView* m_activeView = nullptr;
  CStatusBar* m_statusBar = nullptr;
  WINDOWPLACEMENT m_placement;
  friend class CMDIFrameWnd;
};

// The main frame: a window with a menu bar, bars, a status bar and an area of document frames.
class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNAMIC(CMDIFrameWnd)
  DECLARE_MESSAGE_MAP()
 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;

  // Makes the frame with the menu and accelerator table of that resource id (also its title
  // string's id) and calls OnCreate through WM_CREATE; FALSE when that fails.
  virtual BOOL LoadFrame(UINT resourceId);

  CMDIChildWnd* MDIGetActive() const;
  void MDIActivate(CWnd* child);
  std::vector<CMDIChildWnd*> GetChildFrames() const;
  CFrameWnd* GetActiveFrame() override;
  CDocument* GetActiveDocument() override;
  // The program's title, followed by the active document frame's caption while that is maximized.
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra) override;

  // Arrangements of the document frames.
  void MDICascade();
  void MDITile();
  // Minimized document frames in a row along the bottom of the area, left to right.
  void MDIIconArrange();
  // The area of the document frames, in its own coordinates.
  void GetMDIClientRect(RECT* rect) const;

  // The menu and accelerators shown: those of the active document frame's resource id, or the
  // frame's own when none is active. Rebuilt when the active frame changes.
  void OnUpdateFrameMenu();
  UINT GetActiveAcceleratorId() const;
  // A key press as the accelerator table sees it; TRUE when it matched an entry (the command
  // ran when its route enabled it). Keys go through here before any widget sees them.
  BOOL TranslateAccelerator(WORD virtualKey, BOOL ctrl, BOOL shift, BOOL alt);

  void OnIdleUpdateCmdUI() override;
  // Bars docked on the frame, for the bar state and idle updates.
  std::vector<CControlBar*> m_bars;
  CControlBar* GetControlBar(UINT id) const;
  void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
  // The frame accepts bars on every side already (each bar limits itself, CControlBar::
  // EnableDocking); kept so frame code reads as the design's.
  void EnableDocking(DWORD) {}
  // The bar state: which bars show, where each docks, by bar id, under profile sections
  // named from the prefix.
  void SaveBarState(const char* profileName) const;
  void LoadBarState(const char* profileName);
  // Rebuilds the recent-file entries of the File menu.
  void RebuildRecentFileMenu();

  // ---- Top-level pop-ups of the menu bar replaced at run time ----
  // The pop-up at the position (0 the first) is replaced by the first pop-up of the menu
  // resource, titled text; the pop-up it replaces is destroyed. FALSE (nothing changes) when
  // the bar has no such position or the resource no pop-up.
  BOOL ReplaceMenuBarPopup(int position, UINT menuId, const CString& text);
  // The menu resource that ReplaceMenuBarPopup put at the position; 0 for the frame's own.
  UINT GetMenuBarPopupResource(int position) const;
  // Whether a menu is open now (one of the menu bar's, or a context menu).
  static BOOL IsMenuOpen();

 protected:
  void OnWindowArrange() { MDIIconArrange(); }
  void OnWindowCascade() { MDICascade(); }
  void OnWindowTile() { MDITile(); }
  void OnUpdateControlBarMenu(CCmdUI* cmdUI);
  BOOL OnBarCheck(UINT id);
  void OnBarToggle(UINT id) { OnBarCheck(id); }
  void OnClose();
  friend class CMDIChildWnd;
};

// A document frame inside the main frame's area.
class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
  DECLARE_MESSAGE_MAP()
 public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;

  // Makes the frame in the main frame's area (not shown yet) with the template's resource id.
  virtual BOOL LoadFrame(UINT resourceId, CMDIFrameWnd* mainFrame);
  CMDIFrameWnd* GetMDIFrame() const { return m_mainFrame; }
  void MDIActivate();
  void MDIDestroy() { DestroyWindow(); }
  void MDIMaximize() { ShowWindow(SW_SHOWMAXIMIZED); }
  void MDIRestore() { ShowWindow(SW_RESTORE); }
  BOOL DestroyWindow() override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;

 protected:
  void OnClose();
  CMDIFrameWnd* m_mainFrame = nullptr;
};
