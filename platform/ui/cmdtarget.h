// Command targets: message maps from messages and command ids to handlers, and command-update (CCmdUI) state.
#pragma once
#include "platform/core/cstring.h"
#include "platform/core/object.h"
#include "platform/ui/ui_ids.h"

class CCmdTarget;
class CCmdUI;
class CWnd;
class CScrollBar;

// The scroll-bar control whose message target a WM_HSCROLL/WM_VSCROLL's lParam names (null for 0).
CScrollBar* ScrollBarFromLParam(LPARAM lParam);

// Passed as OnCmdMsg's extra with CN_COMMAND: asks whether a handler exists without running it.
extern void* const kCmdHandlerQuery;

// A point, a size and a rectangle with the class library's helpers.
struct CPoint : POINT {
  CPoint() = default;
  CPoint(LONG x0, LONG y0) { x = x0; y = y0; }
  CPoint(POINT p) : POINT(p) {}
};
struct CSize {
  LONG cx = 0;
  LONG cy = 0;
  friend bool operator==(const CSize&, const CSize&) = default;
};
struct CRect : RECT {
  CRect() = default;
  CRect(LONG l, LONG t, LONG r, LONG b) { left = l; top = t; right = r; bottom = b; }
  CRect(const RECT& r) : RECT(r) {}
  LONG Width() const { return right - left; }
  LONG Height() const { return bottom - top; }
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
};

// What one message-map entry's handler is called with.
struct KMsgCall {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  CCmdUI* cmdUI = nullptr;  // for CN_UPDATE_COMMAND_UI
  UINT id = 0;              // the command id (for ranges)
  LRESULT result = 0;
};

// One entry: the message (WM_COMMAND for commands and control notifications), the notification
// code (CN_COMMAND, CN_UPDATE_COMMAND_UI or a control's code), an id range, and a thunk that
// casts the target to the map's class and calls the handler with the unpacked arguments.
struct KMsgMapEntry {
  UINT message;
  int code;
  UINT idFirst;
  UINT idLast;
  void (*thunk)(CCmdTarget* target, KMsgCall& call);
};

struct KMsgMap {
  const KMsgMap* (*base)();
  const KMsgMapEntry* entries;  // ends with an entry whose thunk is null
};

#define DECLARE_MESSAGE_MAP()                  \
 public:                                       \
  static const KMsgMap* GetThisMessageMap();   \
  const KMsgMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(cls, baseCls)                                       \
  const KMsgMap* cls::GetMessageMap() const { return GetThisMessageMap(); } \
  const KMsgMap* cls::GetThisMessageMap() {                                 \
    using TheClass [[maybe_unused]] = cls;                                  \
    using TheBase [[maybe_unused]] = baseCls;                               \
    static const KMsgMapEntry entries[] = {
#define END_MESSAGE_MAP()                                  \
  {0, 0, 0, 0, nullptr}};                                  \
    static const KMsgMap map = {&TheBase::GetThisMessageMap, entries}; \
    return &map;                                           \
  }

#define KESTRANE_THUNK(body) [](CCmdTarget* t_, KMsgCall& c_) { (void)c_; auto* self_ = static_cast<TheClass*>(t_); body; }

// Commands and their update handlers.
#define ON_COMMAND(id, fn) {WM_COMMAND, CN_COMMAND, UINT(id), UINT(id), KESTRANE_THUNK(self_->fn())},
#define ON_COMMAND_RANGE(first, last, fn) \
  {WM_COMMAND, CN_COMMAND, UINT(first), UINT(last), KESTRANE_THUNK(self_->fn(c_.id))},
#define ON_UPDATE_COMMAND_UI(id, fn) \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, UINT(id), UINT(id), KESTRANE_THUNK(self_->fn(c_.cmdUI))},
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, fn) \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, UINT(first), UINT(last), KESTRANE_THUNK(self_->fn(c_.cmdUI))},
// A control's notification (code) from the control with that id, to a parent's handler.
#define ON_CONTROL(code, id, fn) {WM_COMMAND, int(code), UINT(id), UINT(id), KESTRANE_THUNK(self_->fn())},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)

// Window messages (LRESULT handler(WPARAM, LPARAM) for private messages).
#define ON_MESSAGE(msg, fn) {UINT(msg), 0, 0, 0, KESTRANE_THUNK(c_.result = self_->fn(c_.wParam, c_.lParam))},
#define ON_WM_CREATE() {WM_CREATE, 0, 0, 0, KESTRANE_THUNK(c_.result = self_->OnCreate())},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, KESTRANE_THUNK(self_->OnDestroy())},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, KESTRANE_THUNK(self_->OnClose())},
#define ON_WM_SIZE() \
  {WM_SIZE, 0, 0, 0, KESTRANE_THUNK(self_->OnSize(UINT(c_.wParam), GET_X_LPARAM(c_.lParam), GET_Y_LPARAM(c_.lParam)))},
#define ON_WM_SETFOCUS() {WM_SETFOCUS, 0, 0, 0, KESTRANE_THUNK(self_->OnSetFocus())},
#define ON_WM_KILLFOCUS() {WM_KILLFOCUS, 0, 0, 0, KESTRANE_THUNK(self_->OnKillFocus())},
// Erasing the background: BOOL OnEraseBkgnd(CDC*), TRUE when the handler erased it.
#define ON_WM_ERASEBKGND() \
  {WM_ERASEBKGND, 0, 0, 0, KESTRANE_THUNK(c_.result = self_->OnEraseBkgnd(reinterpret_cast<CDC*>(c_.wParam)))},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, KESTRANE_THUNK(self_->OnPaint())},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, KESTRANE_THUNK(self_->OnTimer(UINT(c_.wParam)))},
#define KESTRANE_MOUSE_MSG(msg, fn) \
  {msg, 0, 0, 0, KESTRANE_THUNK(self_->fn(UINT(c_.wParam), CPoint(GET_X_LPARAM(c_.lParam), GET_Y_LPARAM(c_.lParam))))},
#define ON_WM_MOUSEMOVE() KESTRANE_MOUSE_MSG(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() KESTRANE_MOUSE_MSG(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() KESTRANE_MOUSE_MSG(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() KESTRANE_MOUSE_MSG(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() KESTRANE_MOUSE_MSG(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() KESTRANE_MOUSE_MSG(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MBUTTONDOWN() KESTRANE_MOUSE_MSG(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() KESTRANE_MOUSE_MSG(WM_MBUTTONUP, OnMButtonUp)
// Keys: the virtual key, the repeat count, and the flags word (bit 14 of lParam >> 16: held before).
#define KESTRANE_KEY_MSG(msg, fn)                                                                 \
  {msg, 0, 0, 0, KESTRANE_THUNK(self_->fn(UINT(c_.wParam), UINT(LOWORD(std::uintptr_t(c_.lParam))), \
                                          UINT(HIWORD(std::uintptr_t(c_.lParam)))))},
#define ON_WM_KEYDOWN() KESTRANE_KEY_MSG(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() KESTRANE_KEY_MSG(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() KESTRANE_KEY_MSG(WM_CHAR, OnChar)
// Scroll requests: the code, the thumb position, and the scroll-bar control that sent them (null
// for a window's own scroll bars).
#define ON_WM_HSCROLL()                                                                          \
  {WM_HSCROLL, 0, 0, 0, KESTRANE_THUNK(self_->OnHScroll(UINT(LOWORD(c_.wParam)), UINT(HIWORD(c_.wParam)), \
                                                        ScrollBarFromLParam(c_.lParam)))},
#define ON_WM_VSCROLL()                                                                          \
  {WM_VSCROLL, 0, 0, 0, KESTRANE_THUNK(self_->OnVScroll(UINT(LOWORD(c_.wParam)), UINT(HIWORD(c_.wParam)), \
                                                        ScrollBarFromLParam(c_.lParam)))},
// The mouse capture went to another window (or none).
#define ON_WM_CAPTURECHANGED() {WM_CAPTURECHANGED, 0, 0, 0, KESTRANE_THUNK(self_->OnCaptureChanged())},
#define ON_WM_SETCURSOR() {WM_SETCURSOR, 0, 0, 0, KESTRANE_THUNK(c_.result = self_->OnSetCursor())},
#define ON_WM_PALETTECHANGED() {WM_PALETTECHANGED, 0, 0, 0, KESTRANE_THUNK(self_->OnPaletteChanged())},
#define ON_WM_QUERYNEWPALETTE() {WM_QUERYNEWPALETTE, 0, 0, 0, KESTRANE_THUNK(c_.result = self_->OnQueryNewPalette())},

// The state of one command's user-interface element (menu item, toolbar button, indicator) that
// update handlers set. A command that no target on the route handles at all is disabled.
class CCmdUI {
 public:
  UINT m_nID = 0;
  // Menu items also take a check mark and a text; toolbar buttons a pressed state.
  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);
  virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
  virtual void SetText(const char* text);
  virtual ~CCmdUI() = default;

  BOOL IsEnabled() const { return m_enabled; }
  int GetCheck() const { return m_check; }
  bool TextChanged() const { return m_textSet; }
  const CString& Text() const { return m_text; }

  // Asks the route (target's OnCmdMsg) for this id's state: its update handler when one exists,
  // otherwise enabled exactly when a command handler exists. TRUE when something answered.
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler = TRUE);

  BOOL m_bEnableChanged = FALSE;

 private:
  BOOL m_enabled = FALSE;
  int m_check = 0;
  bool m_textSet = false;
  CString m_text;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  static const KMsgMap* GetThisMessageMap();
  virtual const KMsgMap* GetMessageMap() const;

  // Runs the handler for a command (code CN_COMMAND), an update query (CN_UPDATE_COMMAND_UI,
  // extra is the CCmdUI) or a control notification found in this object's maps; TRUE when one
  // was found. Windows extend it to route on (view to document, frame to view, ...).
  virtual BOOL OnCmdMsg(UINT id, int code, void* extra);

 protected:
  // Finds and runs the entry for a message (code and id for WM_COMMAND); TRUE when found.
  BOOL DispatchMsgMap(KMsgCall& call, int code);
};
