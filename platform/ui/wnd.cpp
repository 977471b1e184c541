// CWnd over a widget: design messages from Qt input, capture, cursors, geometry, scroll bars, destruction.
#include "platform/ui/wnd.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <map>
#include <memory>

#include "platform/core/keyboard.h"
#include "platform/ui/frame.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/resource.h"
#include "platform/ui/view.h"
#include "platform/ui/wnd_p.h"

// Gives a CWnd its life on top of Qt widgets. A widget carries a pointer to its window as a
// dynamic property; Qt events look the window up there, are translated to message numbers and
// packed parameters, and go through SendMessage to WindowProc, the message map and finally
// DefWindowProc. Creation ties the widgets first and then sends WM_CREATE, while destruction sends
// WM_DESTROY first and then cuts the ties, so late Qt events find no window. Mouse capture and the
// current cursor are shared by the windows through file-level variables.
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {
constexpr const char* kWndProperty = "kestraneWnd";
CWnd* gCapture = nullptr;
// A QPointer turns null by itself when the widget is deleted, so SetCursor never reaches a dead
// one.
QPointer<QWidget> gCursorWidget;
HCURSOR gCursor = nullptr;
}  // namespace

// ---- cursors ----

struct KCursor {
  QImage image;
  int hotX = 0;
  int hotY = 0;
  Qt::CursorShape shape = Qt::ArrowCursor;
  // Selects which half counts: the Qt shape, or, when false, the image with its hot spot.
  bool isShape = true;
  QCursor ToQCursor() const {
    if (isShape) return QCursor(shape);
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
  }
};

namespace {
// Owns the cursors behind the HCURSOR values handed out. Entries are not removed here, so a handle
// stays good until the program ends and callers must not delete it.
std::map<UINT, std::unique_ptr<KCursor>>& CursorCache() {
  static std::map<UINT, std::unique_ptr<KCursor>> cache;
  return cache;
}
}  // namespace

HCURSOR LoadCursorResource(UINT id) {
  auto& cache = CursorCache();
  auto it = cache.find(id);
  if (it != cache.end()) return it->second.get();
  const KCursorResource* res = GetResources().FindCursor(id);
  // A missing id is not cached, so it is looked up again on the next call.
  if (!res) return nullptr;
  auto c = std::make_unique<KCursor>();
  c->isShape = false;
  c->hotX = res->hotX;
  c->hotY = res->hotY;
  c->image = QImage(32, 32, QImage::Format_ARGB32);
  c->image.fill(Qt::transparent);
  // A null row pointer or a short row ends the copy early; what is left stays transparent.
  for (int y = 0; y < 32 && res->rows[y]; ++y) {
    const char* row = res->rows[y];
    for (int x = 0; x < 32 && row[x]; ++x) {
      if (row[x] == 'X') c->image.setPixel(x, y, 0xFF000000u);
      else if (row[x] == '.') c->image.setPixel(x, y, 0xFFFFFFFFu);
    }
  }
  HCURSOR h = c.get();
  cache[id] = std::move(c);
  return h;
}

HCURSOR LoadStandardCursor(UINT idc) {
  auto& cache = CursorCache();
  // Standard shapes live beside the resource ids, under ids resources never use.
  const UINT key = 0x80000000u | idc;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  auto c = std::make_unique<KCursor>();
  switch (idc) {
    case IDC_IBEAM: c->shape = Qt::IBeamCursor; break;
    case IDC_WAIT: c->shape = Qt::WaitCursor; break;
    case IDC_CROSS: c->shape = Qt::CrossCursor; break;
    case IDC_SIZEALL: c->shape = Qt::SizeAllCursor; break;
    default: c->shape = Qt::ArrowCursor; break;
  }
  HCURSOR h = c.get();
  cache[key] = std::move(c);
  return h;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = gCursor;
  gCursor = cursor;
  // During capture the capturing window shows the cursor, wherever the mouse is; otherwise it is
  // the client widget the mouse last entered or moved over.
  QWidget* w = gCapture ? ClientOf(gCapture) : gCursorWidget.data();
  if (w) {
    if (cursor) w->setCursor(cursor->ToQCursor());
    else w->unsetCursor();
  }
  return previous;
}

// Qt stacks override cursors, so nested objects are fine as long as each destructor runs once for
// its constructor.
CWaitCursor::CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
CWaitCursor::~CWaitCursor() { QApplication::restoreOverrideCursor(); }

// ---- widget ties ----

void KWndImpl::Attach(QWidget* outer, QWidget* clientWidget) {
  widget = outer;
  client = clientWidget ? clientWidget : outer;
  // Both widgets are tagged, so a lookup from the outer one or the client finds the same window.
  // The tag is a raw pointer; DestroyWindow has to clear it before the object goes.
  outer->setProperty(kWndProperty, QVariant::fromValue<void*>(owner));
  client->setProperty(kWndProperty, QVariant::fromValue<void*>(owner));
}

CWnd* KWndImpl::FromWidget(const QWidget* w) {
  if (!w) return nullptr;
  QVariant v = w->property(kWndProperty);
  return v.isValid() ? static_cast<CWnd*>(v.value<void*>()) : nullptr;
}

// Climbs from an untagged Qt widget, such as one placed inside a window, to the nearest window
// around it.
CWnd* KWndImpl::FromWidgetOrParent(const QWidget* w) {
  for (; w; w = w->parentWidget())
    if (CWnd* wnd = FromWidget(w)) return wnd;
  return nullptr;
}

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  UINT f = 0;
  // On a release Qt no longer counts the released button among the pressed ones, so WM_LBUTTONUP
  // arrives without MK_LBUTTON.
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) f |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

void DeliverMouse(CWnd* wnd, QWidget* from, UINT message, const QMouseEvent* e) {
  CWnd* target = gCapture ? gCapture : wnd;
  QWidget* client = ClientOf(target);
  if (!client) return;
  // A captured event may come from another widget, so its point is mapped through screen
  // coordinates into the target's client area. It can be negative: (-5, 10) packs to 0x000AFFFB,
  // and GET_X_LPARAM gives -5 back through its cast to short.
  QPoint p = client == from ? e->position().toPoint() : client->mapFromGlobal(e->globalPosition().toPoint());
  target->SendMessage(message, MouseFlags(e->buttons(), e->modifiers()), MAKELPARAM(p.x(), p.y()));
}

// Letters give their capital's code whatever the Shift state; the typed case travels separately in
// WM_CHAR. Runs of keys map by offset, so F3 becomes 0x70 + 2 = 0x72. Zero means no mapping, and
// the callers then send no key message.
WORD VirtualKeyFromQt(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return WORD('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return WORD('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return WORD(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Escape: return WORD(VK_ESCAPE);
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_BracketLeft: return 0xDB;
    case Qt::Key_BracketRight: return 0xDD;
    default: return 0;
  }
}

void ResizeBackBuffer(KWndImpl* impl, int width, int height) {
  // A QImage without width or height is null and cannot be painted on, so a collapsed window still
  // keeps one pixel.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (impl->buffer.width() == width && impl->buffer.height() == height) return;
  QImage grown(width, height, QImage::Format_RGB32);
  grown.setDevicePixelRatio(1.0);
  // New area starts white and the old picture is laid over it from the top left. Going from 100x50
  // to 120x40 keeps 100x40 of it and adds a white strip 20 wide.
  grown.fill(0xFFFFFFFFu);
  if (!impl->buffer.isNull()) {
    QPainter p(&grown);
    p.drawImage(0, 0, impl->buffer);
  }
  impl->buffer = grown;
  impl->dirty = true;
}

// ---- the client widget ----

KClientWidget::KClientWidget(CWnd* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking Qt reports moves only while a button is down, and neither WM_SETCURSOR nor
  // plain WM_MOUSEMOVE would follow the pointer.
  setMouseTracking(true);
  // Qt then clears no background, so paintEvent has to cover the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

namespace {
// Null once DestroyWindow has cleared the tag. The widget lives on until its deferred deletion, so
// event handlers must test this before using the window.
CWnd* Live(const QWidget* w) { return KWndImpl::FromWidget(w); }
}

void KClientWidget::mousePressEvent(QMouseEvent* e) {
  CWnd* w = Live(this);
  if (!w) return;
  UINT msg = e->button() == Qt::RightButton ? WM_RBUTTONDOWN : e->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
  // Focus moves first, so the window hears WM_SETFOCUS before the button message.
  if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
  DeliverMouse(w, this, msg, e);
}

void KClientWidget::mouseReleaseEvent(QMouseEvent* e) {
  CWnd* w = Live(this);
  if (!w) return;
  UINT msg = e->button() == Qt::RightButton ? WM_RBUTTONUP : e->button() == Qt::MiddleButton ? WM_MBUTTONUP : WM_LBUTTONUP;
  DeliverMouse(w, this, msg, e);
}

// Qt sends this in place of the second press, so a double click reads down, up, double click, up.
void KClientWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  CWnd* w = Live(this);
  if (!w) return;
  UINT msg = e->button() == Qt::RightButton ? WM_RBUTTONDBLCLK : e->button() == Qt::MiddleButton ? WM_MBUTTONDBLCLK : WM_LBUTTONDBLCLK;
  DeliverMouse(w, this, msg, e);
}

void KClientWidget::mouseMoveEvent(QMouseEvent* e) {
  CWnd* w = Live(this);
  if (!w) return;
  // Set before WM_SETCURSOR because a handler's SetCursor call applies to this widget.
  gCursorWidget = this;
  // A nonzero answer means the handler chose the cursor; otherwise the class cursor, or the
  // inherited one, is put back. Under capture the question is not asked and the cursor stays as it
  // was set.
  if (!gCapture && !w->SendMessage(WM_SETCURSOR)) {
    if (HCURSOR own = w->Impl()->classCursor) setCursor(own->ToQCursor());
    else unsetCursor();
  }
  DeliverMouse(w, this, WM_MOUSEMOVE, e);
}

void KClientWidget::enterEvent(QEnterEvent*) { gCursorWidget = this; }

void KClientWidget::keyPressEvent(QKeyEvent* e) {
  CWnd* w = Live(this);
  if (!w) return;
  WORD vk = VirtualKeyFromQt(e->key());
  // Lands in the high word, where it is bit 30, the mark of a key that was already down: a repeat
  // carries 0x40000001.
  const UINT flags = e->isAutoRepeat() ? 0x4000u : 0u;
  if (vk) w->SendMessage(WM_KEYDOWN, vk, MAKELPARAM(1, int(flags)));
  // One key press may yield several characters or none. Of the control characters only Enter,
  // Backspace and Escape pass, so the 0x03 of Ctrl+C makes no WM_CHAR. The unsigned cast keeps
  // bytes such as 0xE9 from counting as negative and being dropped.
  const CString text = FromQString(e->text());
  for (int i = 0; i < text.GetLength(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x20 || text[i] == '\r' || text[i] == '\b' || text[i] == 0x1B)
      w->SendMessage(WM_CHAR, static_cast<unsigned char>(text[i]), MAKELPARAM(1, int(flags)));
}

void KClientWidget::keyReleaseEvent(QKeyEvent* e) {
  CWnd* w = Live(this);
  if (!w) return;
  // Bits 30 and 31 together mark a key that was down and is now going up: 0xC0000001.
  if (WORD vk = VirtualKeyFromQt(e->key())) w->SendMessage(WM_KEYUP, vk, MAKELPARAM(1, 0xC000));
}

void KClientWidget::focusInEvent(QFocusEvent*) {
  if (CWnd* w = Live(this)) w->SendMessage(WM_SETFOCUS);
}

void KClientWidget::focusOutEvent(QFocusEvent*) {
  if (CWnd* w = Live(this)) w->SendMessage(WM_KILLFOCUS);
}

void KClientWidget::resizeEvent(QResizeEvent*) {
  CWnd* w = Live(this);
  if (!w) return;
  // The buffer follows the size even while WM_SIZE is withheld, and comes first so that a WM_SIZE
  // handler draws at the new size.
  if (w->IsKindOf(RUNTIME_CLASS(CView))) ResizeBackBuffer(w->Impl(), width(), height());
  // Until its frame is first shown a window hears of no sizing (layouts settling while a
  // document loads must not look like the user's doing); the first show brings the size.
  if (CFrameWnd* frame = w->GetParentFrame(); frame && !frame->m_shown) return;
  w->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(width(), height()));
}

namespace {
// Above zero while a view draws from a paint event; read through IsInsidePaintEvent by code that
// must not repaint at that moment.
int gPaintDepth = 0;
}

bool IsInsidePaintEvent() { return gPaintDepth > 0; }

void KClientWidget::paintEvent(QPaintEvent*) {
  CWnd* w = Live(this);
  if (w && w->IsKindOf(RUNTIME_CLASS(CView))) {
    auto* view = static_cast<CView*>(w);
    // The view draws before the widget's painter exists: what it shows meanwhile (status
    // texts) must not paint inside this paint.
    ++gPaintDepth;
    // Draws only when the view is dirty; a mere exposure just copies the existing buffer below.
    view->PaintNow();
    --gPaintDepth;
    QPainter p(this);
    p.drawImage(0, 0, w->Impl()->buffer);
  } else {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
  }
}

// ---- CWnd ----

CWnd::CWnd() : m_impl(std::make_unique<KWndImpl>(this)) {}

CWnd::~CWnd() {
  // Inside a destructor virtual calls stop at CWnd: handlers of derived classes no longer run, and
  // PostNcDestroy here is not a derived one that would delete the object again. A class that needs
  // WM_DESTROY must therefore be destroyed by DestroyWindow first.
  if (m_impl->created) CWnd::DestroyWindow();
  // Covers a window that took capture without ever being created, which DestroyWindow would not
  // have handled.
  if (gCapture == this) gCapture = nullptr;
}

BOOL CWnd::IsCreated() const { return m_impl->created; }

BOOL CWnd::Create(CWnd* parent, const RECT& rect, UINT id) {
  // One widget serves as both outer and client here, unlike a view's pair.
  auto* w = new KClientWidget(this);
  m_impl->Attach(w, w);
  if (parent && parent->m_impl->placeChild) parent->m_impl->placeChild(parent, w);
  else if (parent && ClientOf(parent)) w->setParent(ClientOf(parent));
  // Right and bottom are exclusive: {10, 20, 110, 70} makes a widget of 100 by 50.
  w->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (parent) w->show();
  return FinishCreate(id);
}

BOOL CWnd::FinishCreate(UINT id) {
  m_id = id;
  // Posted messages come in through this target and enter WindowProc just as sent ones do.
  m_hWnd = CreateMessageTarget([this](UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(message, wParam, lParam);
  });
  // Must precede WM_CREATE: handlers may set timers, which needs a created window, and
  // DestroyWindow does nothing without the flag.
  m_impl->created = true;
  if (SendMessage(WM_CREATE) == -1) {
    DestroyWindow();
    // Touches no member, since a window class may have deleted itself in PostNcDestroy by now.
    return FALSE;
  }
  return TRUE;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  // Only the layer's windows are asked for by handle; a handle is unique to its window.
  for (QWidget* w : QApplication::allWidgets())
    if (CWnd* wnd = KWndImpl::FromWidget(w); wnd && wnd->m_hWnd == hwnd) return wnd;
  return nullptr;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) { return WindowProc(message, wParam, lParam); }

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_hWnd ? ::PostMessage(m_hWnd, message, wParam, lParam) : FALSE;
}

// Returns descendants at any depth, parents before their children. A window with two tagged
// widgets is listed once, and the window's own client widget is left out.
std::vector<CWnd*> CWnd::GetChildWindows() const {
  std::vector<CWnd*> out;
  QWidget* root = WidgetOf(this);
  if (!root) return out;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    CWnd* wnd = KWndImpl::FromWidget(w);
    if (wnd && wnd != this && std::find(out.begin(), out.end(), wnd) == out.end()) out.push_back(wnd);
  }
  return out;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam) {
  for (CWnd* c : GetChildWindows()) c->SendMessage(message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) {
      *result = 0;
      return TRUE;
    }
    return FALSE;
  }
  KMsgCall call;
  call.message = message;
  call.wParam = wParam;
  call.lParam = lParam;
  if (!DispatchMsgMap(call, 0)) return FALSE;
  *result = call.result;
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // BN_CLICKED is 0 too, so a nonzero lParam is what tells a control's click from a menu or
  // accelerator command. Such a click skips the frame's enabled check and goes to OnCmdMsg
  // directly.
  if (code == 0 && lParam == 0) {
    // A command: frames route it and run it only when enabled.
    if (auto* frame = dynamic_cast<CFrameWnd*>(this)) return frame->ExecuteCommand(id);
    return OnCmdMsg(id, CN_COMMAND, nullptr);
  }
  return OnCmdMsg(id, code, nullptr);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) DestroyWindow();
  return 0;
}

void CWnd::OnClose() { DestroyWindow(); }
void CWnd::OnPaint() {}
BOOL CWnd::OnSetCursor() { return FALSE; }

void CWnd::SetClassCursor(HCURSOR cursor) {
  m_impl->classCursor = cursor;
  if (QWidget* client = ClientOf(this)) {
    if (cursor) client->setCursor(cursor->ToQCursor());
    else client->unsetCursor();
  }
}

// Works in passes over the window and its descendants: announce, cut the ties, hide, reset, and
// last let the objects go. The object may no longer exist on return, so callers should not use a
// window whose class deletes itself.
BOOL CWnd::DestroyWindow() {
  if (!m_impl->created || m_impl->destroying) return FALSE;
  // Stops a handler of WM_DESTROY that calls DestroyWindow from starting over.
  m_impl->destroying = true;
  std::vector<CWnd*> children = GetChildWindows();
  // Sent while handles, widgets and children still work, so handlers can read controls or kill
  // timers.
  SendMessage(WM_DESTROY);
  for (CWnd* c : children)
    if (c->m_impl->created && !c->m_impl->destroying) {
      c->m_impl->destroying = true;
      c->SendMessage(WM_DESTROY);
    }
  std::vector<CWnd*> all = children;
  all.push_back(this);
  QPointer<QWidget> top = m_impl->widget;
  for (CWnd* c : all) {
    // Runs before the ties are cut, so the mouse grab can be given back and WM_CAPTURECHANGED
    // still reaches the window.
    if (gCapture == c) ReleaseCapture();
    LayerKillAllTimers(c);
    if (c->m_hWnd) DestroyMessageTarget(c->m_hWnd);
    c->m_hWnd = nullptr;
    for (QWidget* w : {c->m_impl->widget.data(), c->m_impl->client.data()})
      if (w) w->setProperty(kWndProperty, QVariant());
    c->m_impl->created = false;
  }
  if (top) {
    top->hide();
    // Deferred because the call may come from one of this widget's own event handlers.
    top->deleteLater();
  }
  for (CWnd* c : all) {
    c->m_impl->widget = nullptr;
    c->m_impl->client = nullptr;
    // With this cleared and the created flag already off, a window object that survives can be
    // created again.
    c->m_impl->destroying = false;
  }
  // Children first, each after its own descendants (the list runs parents first): a view that
  // deletes itself in its PostNcDestroy takes its member control wrappers with it.
  for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->PostNcDestroy();
  // Nothing may touch members after this, as the object can be gone.
  PostNcDestroy();
  return TRUE;
}

void CWnd::GetClientRect(RECT* rect) const {
  QWidget* c = ClientOf(this);
  *rect = RECT{};
  if (c) rect->right = c->width(), rect->bottom = c->height();
}

void CWnd::GetWindowRect(RECT* rect) const {
  QWidget* w = WidgetOf(this);
  *rect = RECT{};
  if (!w) return;
  // A top-level window counts its title bar and borders; a child is placed by its screen position.
  // The ends are built from width and height because QRect::right() is one less: left 10 and width
  // 100 give 110, not 109.
  QRect g = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
  *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  if (QWidget* w = WidgetOf(this)) w->setGeometry(x, y, width, height);
}

void CWnd::MoveWindow(const RECT& r, BOOL repaint) { MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, repaint); }

void CWnd::ClientToScreen(POINT* p) const {
  if (QWidget* c = ClientOf(this)) {
    QPoint g = c->mapToGlobal(QPoint(p->x, p->y));
    p->x = g.x(), p->y = g.y();
  }
}

void CWnd::ScreenToClient(POINT* p) const {
  if (QWidget* c = ClientOf(this)) {
    QPoint l = c->mapFromGlobal(QPoint(p->x, p->y));
    p->x = l.x(), p->y = l.y();
  }
}

BOOL CWnd::ShowWindow(int showCommand) {
  QWidget* w = WidgetOf(this);
  if (!w) return FALSE;
  // Like the class library, the result tells whether the window was visible before, not whether
  // the call worked.
  const BOOL wasVisible = w->isVisible();
  switch (UINT(showCommand)) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMINIMIZED: case SW_MINIMIZE: case SW_SHOWMINNOACTIVE: w->showMinimized(); break;
    case SW_SHOWMAXIMIZED: w->showMaximized(); break;
    case SW_RESTORE: case SW_SHOWNORMAL: w->showNormal(); break;
    default: w->show(); break;
  }
  return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
  QWidget* w = WidgetOf(this);
  return w && w->isVisible();
}

BOOL CWnd::EnableWindow(BOOL enable) {
  QWidget* w = WidgetOf(this);
  if (!w) return FALSE;
  // Returns the earlier state the other way round: TRUE when the window was disabled. Qt also
  // counts a child as disabled while its parent is.
  const BOOL wasDisabled = !w->isEnabled();
  w->setEnabled(enable != FALSE);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
  QWidget* w = WidgetOf(this);
  return w && w->isEnabled();
}

void CWnd::SetWindowText(const char* text) {
  if (QWidget* w = WidgetOf(this)) w->setWindowTitle(ToQString(text));
}

CString CWnd::GetWindowText() const {
  QWidget* w = WidgetOf(this);
  return w ? FromQString(w->windowTitle()) : CString();
}

void CWnd::Invalidate(BOOL erase) {
  m_impl->dirty = true;
  // Sticks until the next paint, so a later Invalidate(FALSE) does not cancel an erase already
  // asked for.
  if (erase) m_impl->erase = true;
  if (QWidget* c = ClientOf(this)) c->update();
}

void CWnd::InvalidateRect(const RECT* rect, BOOL erase) { Invalidate(erase); }

void CWnd::UpdateWindow() {
  // Brings the buffer up to date even for a hidden view; the repaint after it, which copies to the
  // screen, needs a visible one.
  if (auto* view = dynamic_cast<CView*>(this)) view->PaintNow();
  if (QWidget* c = ClientOf(this); c && c->isVisible()) c->repaint();
}

CWnd* CWnd::SetFocus() {
  CWnd* previous = GetFocus();
  if (QWidget* c = ClientOf(this)) c->setFocus(Qt::OtherFocusReason);
  return previous;
}

// The focused Qt widget may be a part inside a window, so the search climbs to its owner.
CWnd* CWnd::GetFocus() { return KWndImpl::FromWidgetOrParent(QApplication::focusWidget()); }

CWnd* CWnd::SetCapture() {
  CWnd* previous = gCapture;
  if (previous == this) return previous;
  // The former holder is told by WM_CAPTURECHANGED before the new one takes over.
  if (previous) ReleaseCapture();
  gCapture = this;
  // The Qt grab needs a visible widget; for a hidden one gCapture alone still redirects what
  // DeliverMouse gets.
  if (QWidget* c = ClientOf(this); c && c->isVisible()) c->grabMouse();
  return previous;
}

CWnd* CWnd::GetCapture() { return gCapture; }

BOOL CWnd::ReleaseCapture() {
  CWnd* old = gCapture;
  if (!old) return FALSE;
  // Cleared before the message, so a handler sees no capture and may take it anew.
  gCapture = nullptr;
  if (QWidget* c = ClientOf(old); c && QWidget::mouseGrabber() == c) c->releaseMouse();
  old->SendMessage(WM_CAPTURECHANGED);
  return TRUE;
}

UINT CWnd::SetTimer(UINT id, UINT elapse, void*) { return m_impl->created ? LayerSetTimer(this, id, elapse) : 0; }
BOOL CWnd::KillTimer(UINT id) { return LayerKillTimer(this, id); }

namespace {
QScrollBar* BarOf(KWndImpl* impl, int bar) { return bar == SB_HORZ || bar == SB_VERT ? impl->bars[bar] : nullptr; }
}

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) {
  if (bar != SB_HORZ && bar != SB_VERT) return 0;
  const int previous = m_impl->scrollPos[bar];
  // Keeps the upper bound at or above the lower, which std::clamp requires. With range 0 to 50 a
  // request for 70 stores 50.
  pos = std::clamp(pos, m_impl->scrollMin[bar], std::max(m_impl->scrollMin[bar], m_impl->scrollMax[bar]));
  m_impl->scrollPos[bar] = pos;
  if (QScrollBar* b = BarOf(m_impl.get(), bar)) {
    // Signals are held back so that a position set by the program is not taken for the user's
    // scrolling.
    QSignalBlocker block(b);
    b->setValue(pos);
  }
  return previous;
}

int CWnd::GetScrollPos(int bar) const { return bar == SB_HORZ || bar == SB_VERT ? m_impl->scrollPos[bar] : 0; }

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
  for (int b : {SB_HORZ, SB_VERT}) {
    if (bar != b && bar != SB_BOTH) continue;
    m_impl->scrollMin[b] = minPos;
    m_impl->scrollMax[b] = maxPos;
    // Narrowing the range pulls the position in: 80 becomes 50 when the range shrinks to 0 to 50.
    m_impl->scrollPos[b] = std::clamp(m_impl->scrollPos[b], minPos, std::max(minPos, maxPos));
    if (QScrollBar* sb = BarOf(m_impl.get(), b)) {
      QSignalBlocker block(sb);
      sb->setRange(minPos, maxPos);
      sb->setValue(m_impl->scrollPos[b]);
    }
  }
}

void CWnd::GetScrollRange(int bar, int* minPos, int* maxPos) const {
  // Anything but SB_VERT reads the horizontal bar.
  const int b = bar == SB_VERT ? SB_VERT : SB_HORZ;
  if (minPos) *minPos = m_impl->scrollMin[b];
  if (maxPos) *maxPos = m_impl->scrollMax[b];
}

void CWnd::ShowScrollBar(int bar, BOOL show) {
  for (int b : {SB_HORZ, SB_VERT}) {
    if (bar != b && bar != SB_BOTH) continue;
    m_impl->scrollShown[b] = show != FALSE;
    if (QScrollBar* sb = BarOf(m_impl.get(), b)) sb->setVisible(show != FALSE);
  }
}

CWnd* CWnd::GetParent() const {
  QWidget* w = WidgetOf(this);
  // Starts at the parent widget and skips plain Qt containers in between, so a view's layout
  // widgets do not count as parents.
  return w ? KWndImpl::FromWidgetOrParent(w->parentWidget()) : nullptr;
}

CFrameWnd* CWnd::GetParentFrame() const {
  for (CWnd* p = GetParent(); p; p = p->GetParent())
    if (auto* f = dynamic_cast<CFrameWnd*>(p)) return f;
  return nullptr;
}

// Searches descendants at any depth; where ids repeat, the first in parents-first order wins.
CWnd* CWnd::GetDlgItem(UINT id) const {
  for (CWnd* c : GetChildWindows())
    if (c->m_id == id) return c;
  return nullptr;
}
