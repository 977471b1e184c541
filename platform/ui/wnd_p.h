// Private to platform/ui: the widgets behind a CWnd and the event translation into design messages.
#pragma once
#include <QImage>
#include <QPointer>
#include <QWidget>

#include "platform/ui/wnd.h"

class QScrollBar;

struct KWndImpl {
  explicit KWndImpl(CWnd* wnd) : owner(wnd) {}
  CWnd* owner;
  // The window's outermost widget, and the one whose rectangle is the client area (where input
  // arrives); the same widget for plain windows.
  QPointer<QWidget> widget;
  QPointer<QWidget> client;
  // Scroll bars beside the client area (views), made on first use.
  QScrollBar* bars[2] = {nullptr, nullptr};
  // Views: the back buffer and whether OnDraw must run before the next copy.
  QImage buffer;
  bool dirty = true;
  bool erase = true;
  bool created = false;
  bool destroying = false;
  // Scroll-bar state (SB_HORZ, SB_VERT), kept whether or not a bar widget exists.
  int scrollMin[2] = {0, 0};
  int scrollMax[2] = {0, 0};
  int scrollPos[2] = {0, 0};
  bool scrollShown[2] = {false, false};
  // Puts a child window's widget into this window (null: the child's parent is the client).
  void (*placeChild)(CWnd* parent, QWidget* child) = nullptr;
  // The cursor the default handling of WM_SETCURSOR shows over the client area (null: the arrow).
  HCURSOR classCursor = nullptr;

  // Ties the widgets to the window (events of both reach it).
  void Attach(QWidget* outer, QWidget* clientWidget);
  static CWnd* FromWidget(const QWidget* w);
  // The nearest CWnd of the widget or one of its parents.
  static CWnd* FromWidgetOrParent(const QWidget* w);
};

// The layer's own widget for plain windows and view client areas: input becomes design messages.
class KClientWidget : public QWidget {
 public:
  explicit KClientWidget(CWnd* owner, QWidget* parent = nullptr);
  CWnd* Owner() const { return m_owner; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;

 private:
  CWnd* m_owner;
};

// Sends a mouse event as its design message to the window (or to the window holding the capture).
void DeliverMouse(CWnd* wnd, QWidget* from, UINT message, const QMouseEvent* e);
// The virtual-key code of a Qt key (0 for keys the design has no code for).
WORD VirtualKeyFromQt(int qtKey);
// Key and button flags of mouse messages.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// Whether a view is drawing from a paint event now: widgets then repaint later, not at once
// (a paint inside a paint breaks the window's backing store).
bool IsInsidePaintEvent();
// Sizes the view's back buffer to its client area (new parts white).
void ResizeBackBuffer(KWndImpl* impl, int width, int height);

inline QWidget* WidgetOf(const CWnd* wnd) { return wnd && wnd->Impl() ? wnd->Impl()->widget.data() : nullptr; }
inline QWidget* ClientOf(const CWnd* wnd) { return wnd && wnd->Impl() ? wnd->Impl()->client.data() : nullptr; }

// Timers of windows (timer.cpp).
UINT LayerSetTimer(CWnd* wnd, UINT id, UINT elapse);
BOOL LayerKillTimer(CWnd* wnd, UINT id);
void LayerKillAllTimers(CWnd* wnd);

// The key filter reports lock keys (0 caps, 1 num, 2 scroll) to the status bar's indicators.
void NoteLockKey(int index);

// While one lives, Qt events that the layer processes itself (a dialog waiting for its
// activation) run no posted messages: those wait until the last hold ends, so a handler that
// makes a window never sees later messages run before it returns.
class KMessagePumpHold {
 public:
  KMessagePumpHold();
  ~KMessagePumpHold();
  KMessagePumpHold(const KMessagePumpHold&) = delete;
  KMessagePumpHold& operator=(const KMessagePumpHold&) = delete;
};
