// Device contexts over a view's back buffer.
#include "platform/ui/window_dc.h"

#include <QPainter>
#include <QWidget>

#include "platform/core/dib.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/view.h"
#include "platform/ui/wnd_p.h"

namespace {
// Lets device-context calls draw straight into a view's back buffer. The raster base class
// receives the image's own pixels, uncopied, while text and stretched pictures go through a
// QPainter on the same image. When the context ends, the canvas is asked to repaint. A window that
// is not a CView gives an empty raster, and text and pictures are then skipped. The buffer must
// keep its size while a context lives, because the raster was handed a raw pointer.
RasterBuffer BufferOf(CView* view) {
  if (!view || !view->Impl() || view->Impl()->buffer.isNull()) return {};
  QImage& img = view->Impl()->buffer;
  return RasterBuffer{reinterpret_cast<std::uint32_t*>(img.bits()), img.width(), img.height(),
                      int(img.bytesPerLine() / 4)};
}

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
}  // namespace

CViewDC::CViewDC(CWnd* wnd) : CRasterDC(BufferOf(dynamic_cast<CView*>(wnd))), m_view(dynamic_cast<CView*>(wnd)) {}

CViewDC::~CViewDC() {
  if (QWidget* c = ClientOf(m_view)) c->update();
}

void CViewDC::DoTextOut(POINT at, const CString& text) {
  if (!m_view || m_view->Impl()->buffer.isNull() || text.IsEmpty()) return;
  QImage& img = m_view->Impl()->buffer;
  QPainter p(&img);
  // Text is drawn without antialiasing, as every other pixel of the view.
  QFont font = p.font();
  font.setStyleStrategy(QFont::NoAntialias);
  p.setFont(font);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  const QString s = ToQString(text);
  const QFontMetrics fm(p.font());
  const int width = fm.horizontalAdvance(s);
  const UINT align = GetTextAlign();
  int x = at.x;
  // TA_CENTER contains the TA_RIGHT bit, so the whole value is tested first; TA_BASELINE and
  // TA_BOTTOM below are alike. For x 100 and width 40, centred text starts at 80 and right-aligned
  // text at 60.
  if ((align & TA_CENTER) == TA_CENTER) x -= width / 2;
  else if (align & TA_RIGHT) x -= width;
  int top = at.y;
  if ((align & TA_BASELINE) == TA_BASELINE) top -= fm.ascent();
  else if (align & TA_BOTTOM) top -= fm.height();
  const QRect box(x, top, width, fm.height());
  if (GetBkMode() == OPAQUE) p.fillRect(box, ToQColor(GetBkColor()));
  p.setPen(ToQColor(GetTextColor()));
  // drawText takes the baseline, so the ascent is added back: a baseline at 50 with ascent 12
  // gives top 38 and draws at 50 again.
  p.drawText(QPoint(x, top + fm.ascent()), s);
}

int CViewDC::DoStretchDIBits(const RECT& dest, const RECT& src, const void* bits, const void* info, UINT, DWORD) {
  if (!m_view || m_view->Impl()->buffer.isNull()) return 0;
  const BITMAPINFOHEADER h = ReadDibHeader(info);
  if (!IsSupportedDibHeader(h)) return 0;
  // The source rectangle counts rows from the top of the picture; pixels outside it are not read.
  const int sx0 = std::max(0, int(std::min(src.left, src.right)));
  const int sy0 = std::max(0, int(std::min(src.top, src.bottom)));
  // Swapped edges are accepted and clipped: left 10 and right -2 on a picture 8 wide read columns
  // 0 to 7.
  const int sx1 = std::min(int(h.biWidth), int(std::max(src.left, src.right)));
  const int sy1 = std::min(int(h.biHeight), int(std::max(src.top, src.bottom)));
  if (sx1 <= sx0 || sy1 <= sy0) return 0;
  QImage part(sx1 - sx0, sy1 - sy0, QImage::Format_RGB32);
  for (int y = sy0; y < sy1; ++y)
    for (int x = sx0; x < sx1; ++x) {
      const COLORREF c = DibPixelColor(info, bits, x, y);
      part.setPixel(x - sx0, y - sy0, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
  QPainter p(&m_view->Impl()->buffer);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const QRect target(dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top);
  // A negative width or height means a flipped picture: dest.left 50 and dest.right 10 give width
  // -40, so the image is mirrored and drawn into the normalized rectangle.
  p.drawImage(target.normalized(), part.mirrored(target.width() < 0, target.height() < 0));
  // Counts the source rows read after clipping, not the rows drawn.
  return sy1 - sy0;
}
