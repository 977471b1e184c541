// CWnd: a window as a message target. Input arrives as the design's messages (WM_LBUTTONDOWN with key
// flags and a client point ...); mouse capture, timers, cursors, invalidation, client rectangle, scroll bars.
#pragma once
#include <memory>
#include <vector>

#include "platform/ui/cmdtarget.h"

class CFrameWnd;
class CDocument;
struct KWndImpl;

// A cursor handle: a picture loaded by resource id, or one of the standard shapes.
struct KCursor;
using HCURSOR = const KCursor*;
enum : UINT { IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514, IDC_CROSS = 32515, IDC_SIZEALL = 32646 };
// The cursor of a cursor resource (KCursorResource), loaded once and kept while the program runs;
// null for an unknown id.
HCURSOR LoadCursorResource(UINT id);
HCURSOR LoadStandardCursor(UINT idc);
// Shows the cursor over the window under the pointer (or the one holding the capture); returns
// the previous cursor. A window's WM_SETCURSOR handler calls it.
HCURSOR SetCursor(HCURSOR cursor);

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)
  DECLARE_MESSAGE_MAP()
 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // A plain child window (the layer's own widget) at the rectangle of the parent's client area.
  BOOL Create(CWnd* parent, const RECT& rect, UINT id);
  // Destroys the window: WM_DESTROY to it and to its child windows, then the widgets go and
  // PostNcDestroy runs for each (views and frames delete themselves there).
  virtual BOOL DestroyWindow();
  BOOL IsCreated() const;

  // The message target of the window: PostMessage from any thread reaches WindowProc in order.
  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  static CWnd* FromHandle(HWND hwnd);

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Sends the message to every descendant window, at every depth.
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Message-map dispatch; TRUE (and the result) when a handler took the message.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // WM_COMMAND: a control's notification to its parent, or a command routed by OnCmdMsg.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // Geometry: the client rectangle starts at (0, 0); the window rectangle is in the parent's
  // client coordinates (the screen's for a top-level window).
  void GetClientRect(RECT* rect) const;
  void GetWindowRect(RECT* rect) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
  void ClientToScreen(POINT* p) const;
  void ScreenToClient(POINT* p) const;

  virtual BOOL ShowWindow(int showCommand);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  void SetWindowText(const char* text);
  CString GetWindowText() const;
  void GetWindowText(CString& text) const { text = GetWindowText(); }

  // Marks the window for repainting; UpdateWindow paints what is marked at once.
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
  void UpdateWindow();
  void RedrawWindow() { Invalidate(); UpdateWindow(); }

  CWnd* SetFocus();
  static CWnd* GetFocus();
  // Mouse capture: every mouse message goes to this window until released, in its own client
  // coordinates, wherever the pointer is.
  CWnd* SetCapture();
  static CWnd* GetCapture();
  static BOOL ReleaseCapture();

  // Timers: WM_TIMER with the id every elapse milliseconds on the user-interface thread, until
  // killed; setting an id again restarts it. The clock is injectable (timer.h).
  UINT SetTimer(UINT id, UINT elapse, void* unused = nullptr);
  BOOL KillTimer(UINT id);

  // Scroll bars of the window itself (SB_HORZ, SB_VERT); a view shows them beside its client area.
  int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
  int GetScrollPos(int bar) const;
  void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
  void GetScrollRange(int bar, int* minPos, int* maxPos) const;
  void ShowScrollBar(int bar, BOOL show = TRUE);

  CWnd* GetParent() const;
  // The nearest frame that holds this window (null for a main frame itself).
  CFrameWnd* GetParentFrame() const;
  static CFrameWnd* GetTopLevelFrame();
  UINT GetDlgCtrlID() const { return m_id; }
  void SetDlgCtrlID(UINT id) { m_id = id; }
  // The child window (at any depth) with that control id, or null.
  CWnd* GetDlgItem(UINT id) const;
  std::vector<CWnd*> GetChildWindows() const;

  // Platform part: the layer's own widget behind the window (only platform/ui sees inside).
  KWndImpl* Impl() const { return m_impl.get(); }

 protected:
  // Default handlers; a derived class's message map names its own of the same name.
  int OnCreate() { return 0; }
  void OnDestroy() {}
  void OnClose();
  void OnSize(UINT kind, int cx, int cy) {}
  void OnSetFocus() {}
  void OnKillFocus() {}
  void OnPaint();
  void OnTimer(UINT id) {}
  void OnMouseMove(UINT flags, CPoint p) {}
  void OnLButtonDown(UINT flags, CPoint p) {}
  void OnLButtonUp(UINT flags, CPoint p) {}
  void OnLButtonDblClk(UINT flags, CPoint p) {}
  void OnRButtonDown(UINT flags, CPoint p) {}
  void OnRButtonUp(UINT flags, CPoint p) {}
  void OnMButtonDown(UINT flags, CPoint p) {}
  void OnMButtonUp(UINT flags, CPoint p) {}
  void OnKeyDown(UINT key, UINT repeat, UINT flags) {}
  void OnKeyUp(UINT key, UINT repeat, UINT flags) {}
  void OnChar(UINT ch, UINT repeat, UINT flags) {}
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) {}
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) {}
  BOOL OnSetCursor();
 public:
  // The cursor that the default handling of WM_SETCURSOR shows over this window's client area
  // (the window class's cursor; null: the arrow). Shown at once: over the window a pointer sees
  // it, and a window holding the capture shows it wherever the pointer is.
  void SetClassCursor(HCURSOR cursor);

 protected:
  void OnCaptureChanged() {}
  void OnPaletteChanged() {}
  BOOL OnQueryNewPalette() { return FALSE; }

  // After the window's widgets are gone: frames and views delete themselves here.
  virtual void PostNcDestroy() {}
  // Makes the window's message target and ties it to the widget (the layer's subclasses call it
  // from Create); sends WM_CREATE. FALSE (and the window undone) when OnCreate returns -1.
  BOOL FinishCreate(UINT id);

  std::unique_ptr<KWndImpl> m_impl;
  UINT m_id = 0;
  friend struct KWndImpl;
};

// Shows the wait cursor while it lives.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};
