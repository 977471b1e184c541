// CView: back buffer, paint, routing to the document.
#include "platform/ui/view.h"

#include <QGridLayout>
#include <QPainter>
#include <QScrollBar>

#include "platform/ui/doccommands.h"
#include "platform/ui/frame.h"
#include "platform/ui/wnd_p.h"
#include "platform/ui/window_dc.h"

// Keeps a view's picture in an off-screen buffer and ties painting, scrolling and document changes
// to window messages and virtual calls. Create builds an outer widget around the canvas and two
// scroll bars, joins the document's observers and then finishes as a plain window does. A document
// change reaches OnUpdate, which by default marks the buffer dirty; the next PaintNow fits the
// buffer to the canvas and sends WM_PAINT, whose handler has OnDraw fill it. The view deletes
// itself once its window is destroyed.
IMPLEMENT_DYNAMIC(CView, CWnd)
BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
UINT ScrollCode(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return SB_ENDSCROLL;
  }
}

void AddScrollBar(CView* view, QGridLayout* grid, int bar) {
  auto* sb = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical);
  sb->setVisible(false);
  grid->addWidget(sb, bar == SB_HORZ ? 1 : 0, bar == SB_HORZ ? 0 : 1);
  view->Impl()->bars[bar] = sb;
  const UINT message = bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
  // The window decides where the thumb goes (SetScrollPos), as with the class library: Qt's own
  // step is undone after the message, except while the thumb is dragged.
  QObject::connect(sb, &QAbstractSlider::actionTriggered, [view, sb, bar, message](int action) {
    if (!view->IsCreated()) return;
    const UINT code = ScrollCode(action);
    // The low word carries the code and the high word the position Qt proposes: a page down to 300
    // arrives as 0x012C0003.
    view->SendMessage(message, MAKEWPARAM(int(code), sb->sliderPosition()), 0);
    // Qt copies the slider position into the bar's value once this signal returns, so the position
    // the window settled on has to be put back here.
    if (code != SB_THUMBTRACK) sb->setSliderPosition(view->GetScrollPos(bar));
  });
  QObject::connect(sb, &QAbstractSlider::sliderReleased, [view, sb, message] {
    if (!view->IsCreated()) return;
    view->SendMessage(message, MAKEWPARAM(int(SB_THUMBPOSITION), sb->sliderPosition()), 0);
    view->SendMessage(message, MAKEWPARAM(int(SB_ENDSCROLL), 0), 0);
  });
}
}  // namespace

CView::CView() = default;

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveObserver(this);
}

BOOL CView::Create(CWnd* parentFrame, CDocument* document, UINT id) {
  auto* outer = new QWidget;
  auto* grid = new QGridLayout(outer);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  auto* canvas = new KClientWidget(this);
  grid->addWidget(canvas, 0, 0);
  m_impl->Attach(outer, canvas);
  AddScrollBar(this, grid, SB_HORZ);
  AddScrollBar(this, grid, SB_VERT);
  // Gives WM_CREATE handlers a buffer to work with before any layout, and leaves the view dirty
  // for its first paint.
  ResizeBackBuffer(m_impl.get(), 1, 1);
  if (parentFrame && parentFrame->Impl()->placeChild) parentFrame->Impl()->placeChild(parentFrame, outer);
  else if (parentFrame && ClientOf(parentFrame)) outer->setParent(ClientOf(parentFrame));
  if (document) {
    m_pDocument = document;
    document->AddObserver(this);
  }
  // When WM_CREATE refuses, the window is destroyed and PostNcDestroy deletes the view, so after
  // FALSE the caller must not touch it.
  return FinishCreate(id);
}

void CView::DestroyFrame() {
  if (CFrameWnd* frame = GetParentFrame()) frame->DestroyWindow();
  else DestroyWindow();
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL, CView*, CView*) {}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra) {
  if (CWnd::OnCmdMsg(id, code, extra)) return TRUE;
  return RouteDocumentCommand(m_pDocument, id, code, extra);
}

void CView::OnDocumentUpdate(CDocumentObserver* sender, LPARAM hint, CObject* hintObject) {
  // A sender that is not a view arrives in OnUpdate as null.
  OnUpdate(dynamic_cast<CView*>(sender), hint, hintObject);
}

int CView::GetBufferWidth() const { return m_impl->buffer.width(); }
int CView::GetBufferHeight() const { return m_impl->buffer.height(); }

DWORD CView::GetBufferPixel(int x, int y) const {
  const QImage& b = m_impl->buffer;
  if (x < 0 || y < 0 || x >= b.width() || y >= b.height()) return 0;
  return DWORD(b.pixel(x, y)) & 0x00FFFFFFu;
}

// The pointer goes stale when ResizeBackBuffer replaces the image, so fetch it again after a
// resize.
DWORD* CView::GetBufferBits() { return reinterpret_cast<DWORD*>(m_impl->buffer.bits()); }
int CView::GetBufferPitch() const { return int(m_impl->buffer.bytesPerLine() / 4); }

void CView::PaintNow() {
  if (!m_impl->created || !m_impl->dirty) return;
  if (QWidget* c = ClientOf(this)) ResizeBackBuffer(m_impl.get(), c->width(), c->height());
  // Cleared after the resize, which may set it, and before WM_PAINT, so that an Invalidate made
  // while drawing still asks for another paint.
  m_impl->dirty = false;
  SendMessage(WM_PAINT);
  // OnPaint reads this flag to decide on the white fill, so it is reset after the message.
  m_impl->erase = false;
}

void CView::OnPaint() {
  if (m_impl->erase) m_impl->buffer.fill(0xFFFFFFFFu);
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::PostNcDestroy() { delete this; }
