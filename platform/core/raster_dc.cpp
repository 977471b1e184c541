// The raster device context: lines, shapes and fills as pixels of a 32-bit buffer.
#include "platform/core/raster_dc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using i64 = long long;
__extension__ typedef __int128 i128;

// Coordinates beyond this are clipped before the exact wide-pen arithmetic, so its products
// stay inside 128 bits.
constexpr i64 kExactLimit = i64(1) << 24;
constexpr int kMaxPenWidth = 1 << 20;

i128 FloorDiv(i128 n, i128 d) {  // d > 0
  i128 q = n / d;
  if (n % d != 0 && n < 0) --q;
  return q;
}

i128 CeilDiv(i128 n, i128 d) {  // d > 0
  return -FloorDiv(-n, d);
}

// An inclusive-exclusive box of pixels in i64, so sums of coordinates never overflow.
struct Box {
  i64 left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return left >= right || top >= bottom; }
  Box Intersect(const Box& o) const {
    return Box{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
};

std::uint32_t Combine(int rop, std::uint32_t pen, std::uint32_t dst) {
  std::uint32_t out = 0;
  switch (rop) {
    case R2_BLACK: out = 0; break;
    case R2_NOTMERGEPEN: out = ~(pen | dst); break;
    case R2_MASKNOTPEN: out = ~pen & dst; break;
    case R2_NOTCOPYPEN: out = ~pen; break;
    case R2_MASKPENNOT: out = pen & ~dst; break;
    case R2_NOT: out = ~dst; break;
    case R2_XORPEN: out = pen ^ dst; break;
    case R2_NOTMASKPEN: out = ~(pen & dst); break;
    case R2_MASKPEN: out = pen & dst; break;
    case R2_NOTXORPEN: out = ~(pen ^ dst); break;
    case R2_NOP: out = dst; break;
    case R2_MERGENOTPEN: out = ~pen | dst; break;
    case R2_MERGEPEN: out = pen | dst; break;
    case R2_MERGEPENNOT: out = pen | ~dst; break;
    case R2_WHITE: out = 0xFFFFFFu; break;
    case R2_COPYPEN:
    default: out = pen; break;
  }
  return 0xFF000000u | (out & 0xFFFFFFu);
}

// The on-off runs of the cosmetic pen styles, in pixels, starting with "on".
struct Pattern {
  const int* runs = nullptr;
  int count = 0;
  int total = 0;

  bool On(i64 index) const {
    if (!runs) return true;
    i64 p = index % total;
    for (int i = 0; i < count; ++i) {
      if (p < runs[i]) return i % 2 == 0;
      p -= runs[i];
    }
    return true;
  }
};

Pattern PatternOf(int style) {
  static const int dash[] = {18, 6};
  static const int dot[] = {3, 3};
  static const int dashDot[] = {9, 6, 3, 6};
  static const int dashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return {dash, 2, 24};
    case PS_DOT: return {dot, 2, 6};
    case PS_DASHDOT: return {dashDot, 4, 24};
    case PS_DASHDOTDOT: return {dashDotDot, 6, 24};
    default: return {};
  }
}

// Walks the Bresenham line from a to b without its last pixel, calling plot(x, y, index) for
// the pixels inside clip (index counts pixels from a). Returns the number of pixels of the
// whole line, so a pattern can continue on the next one.
template <class F>
i64 WalkLine(POINT a, POINT b, const Box& clip, F&& plot) {
  const i64 dx = i64(b.x) - a.x;
  const i64 dy = i64(b.y) - a.y;
  const i64 adx = std::llabs(dx);
  const i64 ady = std::llabs(dy);
  if (adx == 0 && ady == 0) return 0;
  const bool xMajor = adx >= ady;
  const i64 n = xMajor ? adx : ady;
  const i64 step = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const i64 minorDelta = xMajor ? dy : dx;
  const i64 majorStart = xMajor ? a.x : a.y;
  const i64 minorStart = xMajor ? a.y : a.x;
  const i64 lo = xMajor ? clip.left : clip.top;
  const i64 hi = xMajor ? clip.right : clip.bottom;
  const i64 minorLo = xMajor ? clip.top : clip.left;
  const i64 minorHi = xMajor ? clip.bottom : clip.right;

  // Pixels i in [first, last) have their major coordinate inside the clip.
  i64 first = 0, last = n;
  if (step > 0) {
    first = std::max(first, lo - majorStart);
    last = std::min(last, hi - majorStart);
  } else {
    first = std::max(first, majorStart - hi + 1);
    last = std::min(last, majorStart - lo + 1);
  }
  if (first >= last) return n;

  // The minor offset at i is round(i * minorDelta / n), a tie going to the smaller value:
  // floor((2 * i * minorDelta + n - 1) / (2 * n)), stepped with its remainder.
  const i64 den = 2 * n;
  const i128 num = i128(2) * first * minorDelta + n - 1;
  i64 q = i64(FloorDiv(num, den));
  i64 r = i64(num - i128(q) * den);
  for (i64 i = first; i < last; ++i) {
    const i64 major = majorStart + step * i;
    const i64 minor = minorStart + q;
    if (minor >= minorLo && minor < minorHi) {
      if (xMajor)
        plot(major, minor, i);
      else
        plot(minor, major, i);
    }
    r += 2 * minorDelta;
    if (r >= den) {
      r -= den;
      ++q;
    } else if (r < 0) {
      r += den;
      --q;
    }
  }
  return n;
}

// Clips segment a-b to the box (parametrically) so exact arithmetic can follow; false when
// nothing of it is left.
bool ClipSegment(POINT& a, POINT& b, const Box& box) {
  const double x0 = a.x, y0 = a.y, dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - double(box.left), double(box.right) - x0, y0 - double(box.top),
                       double(box.bottom) - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  // The box lies well inside 32 bits, so the rounded ends do too.
  auto round = [](double v) { return LONG(std::lround(v)); };
  const POINT na{round(x0 + t0 * dx), round(y0 + t0 * dy)};
  const POINT nb{round(x0 + t1 * dx), round(y0 + t1 * dy)};
  a = na;
  b = nb;
  return true;
}

// Whether pixel (x, y) lies inside the ellipse inscribed in the inclusive pixel box.
bool InsideEllipse(i64 x, i64 y, i64 x0, i64 y0, i64 x1, i64 y1) {
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  const i64 a = x1 - x0, b = y1 - y0;
  const i64 X = 2 * x - (x0 + x1), Y = 2 * y - (y0 + y1);
  if (a < (i64(1) << 28) && b < (i64(1) << 28)) {
    const i128 a2 = i128(a) * a, b2 = i128(b) * b;
    return i128(X) * X * b2 + i128(Y) * Y * a2 <= a2 * b2;
  }
  const long double fa = a, fb = b, fx = X, fy = Y;
  return fx * fx * fb * fb + fy * fy * fa * fa <= fa * fa * fb * fb;
}

}  // namespace

// The pixels one primitive touches, each with what it gets; a pixel is combined only once.
class CRasterDC::Coverage {
 public:
  enum : std::uint8_t { kNone = 0, kBrush = 1, kSkip = 2, kGap = 3, kPen = 4 };

  explicit Coverage(const Box& box) : m_box(box) {
    if (!m_box.Empty()) m_cells.assign(size_t((m_box.right - m_box.left) * (m_box.bottom - m_box.top)), kNone);
  }
  const Box& GetBox() const { return m_box; }
  // The stronger kind wins: pen over gap over skip over brush.
  void Mark(i64 x, i64 y, std::uint8_t kind) {
    if (x < m_box.left || x >= m_box.right || y < m_box.top || y >= m_box.bottom) return;
    std::uint8_t& c = m_cells[size_t((y - m_box.top) * (m_box.right - m_box.left) + (x - m_box.left))];
    c = std::max(c, kind);
  }
  std::uint8_t At(i64 x, i64 y) const {
    return m_cells[size_t((y - m_box.top) * (m_box.right - m_box.left) + (x - m_box.left))];
  }

  // A segment of a pen `width` pixels wide with round ends.
  void MarkWide(POINT a, POINT b, int width) {
    const Box reach{std::min<i64>(a.x, b.x) - width, std::min<i64>(a.y, b.y) - width,
                    std::max<i64>(a.x, b.x) + width + 1, std::max<i64>(a.y, b.y) + width + 1};
    const Box area = reach.Intersect(m_box);
    if (area.Empty()) return;
    if (std::llabs(a.x) > kExactLimit || std::llabs(a.y) > kExactLimit || std::llabs(b.x) > kExactLimit ||
        std::llabs(b.y) > kExactLimit) {
      const Box grown{area.left - width - 2, area.top - width - 2, area.right + width + 2, area.bottom + width + 2};
      if (!ClipSegment(a, b, grown)) return;
    }
    const i64 dx = i64(b.x) - a.x, dy = i64(b.y) - a.y;
    const i128 len2 = i128(dx) * dx + i128(dy) * dy;
    const i128 w2 = i128(width) * width;
    for (i64 y = area.top; y < area.bottom; ++y) {
      for (i64 x = area.left; x < area.right; ++x) {
        const i64 px = x - a.x, py = y - a.y;
        const i128 along = i128(px) * dx + i128(py) * dy;
        i128 lhs, rhs;
        int sx, sy;  // signs of the offset from the nearest point of the segment
        if (len2 == 0 || along <= 0 || along >= len2) {
          const i64 ox = (len2 != 0 && along >= len2) ? x - b.x : px;
          const i64 oy = (len2 != 0 && along >= len2) ? y - b.y : py;
          lhs = 4 * (i128(ox) * ox + i128(oy) * oy);
          rhs = w2;
          sx = ox > 0 ? 1 : ox < 0 ? -1 : 0;
          sy = oy > 0 ? 1 : oy < 0 ? -1 : 0;
        } else {
          const i128 cross = i128(px) * dy - i128(py) * dx;
          lhs = 4 * cross * cross;
          rhs = w2 * len2;
          // The offset is cross / len2 * (dy, -dx).
          const int sc = cross > 0 ? 1 : cross < 0 ? -1 : 0;
          sx = sc * (dy > 0 ? 1 : dy < 0 ? -1 : 0);
          sy = -sc * (dx > 0 ? 1 : dx < 0 ? -1 : 0);
        }
        if (lhs < rhs || (lhs == rhs && (sy < 0 || (sy == 0 && sx < 0)))) Mark(x, y, kPen);
      }
    }
  }

 private:
  Box m_box;
  std::vector<std::uint8_t> m_cells;
};

CRasterDC::CRasterDC(const RasterBuffer& buffer) : m_buffer(buffer) {}

int CRasterDC::PenWidth() const {
  const CPen* pen = GetCurrentPen();
  if (!pen || !pen->IsCreated() || pen->GetStyle() == PS_NULL) return 0;
  // A pen wider than any buffer draws as one that is merely far wider than it, which keeps the
  // wide-pen arithmetic in range.
  return std::clamp(pen->GetWidth(), 1, kMaxPenWidth);
}

void CRasterDC::Plot(int x, int y, std::uint32_t color) const {
  std::uint32_t& px = m_buffer.bits[size_t(y) * size_t(m_buffer.stride) + size_t(x)];
  px = Combine(GetROP2(), color, px);
}

namespace {
Box BufferBox(const RasterBuffer& b) {
  if (!b.bits || b.width <= 0 || b.height <= 0 || b.stride < b.width) return Box{};
  return Box{0, 0, b.width, b.height};
}
}  // namespace

void CRasterDC::StrokePath(Coverage& cov, const POINT* points, int count, bool closed) const {
  const int width = PenWidth();
  if (width == 0 || count < 1) return;
  const int segments = closed ? count : count - 1;
  if (width > 1) {
    for (int i = 0; i < segments; ++i) cov.MarkWide(points[i], points[(i + 1) % count], width);
    return;
  }
  const Pattern pattern = PatternOf(GetCurrentPen()->GetStyle());
  const std::uint8_t gap = GetBkMode() == OPAQUE ? std::uint8_t(Coverage::kGap) : std::uint8_t(Coverage::kSkip);
  i64 phase = 0;
  for (int i = 0; i < segments; ++i) {
    phase += WalkLine(points[i], points[(i + 1) % count], cov.GetBox(), [&](i64 x, i64 y, i64 index) {
      cov.Mark(x, y, pattern.On(phase + index) ? std::uint8_t(Coverage::kPen) : gap);
    });
  }
}

void CRasterDC::Apply(const Coverage& cov, COLORREF brushColor) const {
  const Box& box = cov.GetBox();
  if (box.Empty()) return;
  const std::uint32_t pen = PixelOf(GetCurrentPen()->GetColor());
  const std::uint32_t bk = PixelOf(GetBkColor());
  const std::uint32_t brush = PixelOf(brushColor);
  for (i64 y = box.top; y < box.bottom; ++y) {
    for (i64 x = box.left; x < box.right; ++x) {
      switch (cov.At(x, y)) {
        case Coverage::kBrush: Plot(int(x), int(y), brush); break;
        case Coverage::kGap: Plot(int(x), int(y), bk); break;
        case Coverage::kPen: Plot(int(x), int(y), pen); break;
        default: break;
      }
    }
  }
}

void CRasterDC::DoLine(POINT from, POINT to) {
  const POINT points[2] = {from, to};
  DoPolyline(points, 2);
}

void CRasterDC::DoPolyline(const POINT* points, int count) {
  const Box clip = BufferBox(m_buffer);
  const int width = PenWidth();
  if (clip.Empty() || width == 0) return;
  if (width > 1) {
    i64 l = points[0].x, t = points[0].y, r = l, b = t;
    for (int i = 1; i < count; ++i) {
      l = std::min<i64>(l, points[i].x);
      r = std::max<i64>(r, points[i].x);
      t = std::min<i64>(t, points[i].y);
      b = std::max<i64>(b, points[i].y);
    }
    Coverage cov(Box{l - width, t - width, r + width + 1, b + width + 1}.Intersect(clip));
    StrokePath(cov, points, count, false);
    Apply(cov, RGB(0, 0, 0));
    return;
  }
  // Cosmetic lines go straight to the buffer, one segment after another, as the screen draws them.
  const Pattern pattern = PatternOf(GetCurrentPen()->GetStyle());
  const std::uint32_t pen = PixelOf(GetCurrentPen()->GetColor());
  const std::uint32_t bk = PixelOf(GetBkColor());
  const bool opaque = GetBkMode() == OPAQUE;
  i64 phase = 0;
  for (int i = 0; i + 1 < count; ++i) {
    phase += WalkLine(points[i], points[i + 1], clip, [&](i64 x, i64 y, i64 index) {
      if (pattern.On(phase + index))
        Plot(int(x), int(y), pen);
      else if (opaque)
        Plot(int(x), int(y), bk);
    });
  }
}

void CRasterDC::DoRectangle(const RECT& rect) {
  const Box clip = BufferBox(m_buffer);
  const i64 l = std::min(rect.left, rect.right), r = std::max(rect.left, rect.right);
  const i64 t = std::min(rect.top, rect.bottom), b = std::max(rect.top, rect.bottom);
  if (clip.Empty() || l == r || t == b) return;
  const int width = PenWidth();
  Coverage cov(Box{l - width, t - width, r + width, b + width}.Intersect(clip));
  const CBrush* brush = GetCurrentBrush();
  const bool fill = brush && brush->IsCreated() && !brush->IsHollow();
  if (fill) {
    const Box inside = Box{l, t, r - 1, b - 1}.Intersect(cov.GetBox());
    for (i64 y = inside.top; y < inside.bottom; ++y)
      for (i64 x = inside.left; x < inside.right; ++x) cov.Mark(x, y, Coverage::kBrush);
  }
  // The outline runs through the outermost pixels; huge rectangles stay exact because the
  // corners are only walked, never multiplied.
  const LONG L = LONG(l), T = LONG(t), R = LONG(r - 1), B = LONG(b - 1);
  if (width == 1 && L == R && T == B) {
    cov.Mark(L, T, Coverage::kPen);
  } else {
    const POINT path[4] = {{L, T}, {R, T}, {R, B}, {L, B}};
    StrokePath(cov, path, 4, true);
  }
  Apply(cov, fill ? brush->GetColor() : RGB(0, 0, 0));
}

void CRasterDC::DoEllipse(const RECT& rect) {
  const Box clip = BufferBox(m_buffer);
  const i64 l = std::min(rect.left, rect.right), r = std::max(rect.left, rect.right) - 1;
  const i64 t = std::min(rect.top, rect.bottom), b = std::max(rect.top, rect.bottom) - 1;
  if (clip.Empty() || r < l || b < t) return;
  const int width = PenWidth();
  const i64 grow = width > 1 ? (width - 1) / 2 : 0;
  Coverage cov(Box{l - grow, t - grow, r + grow + 1, b + grow + 1}.Intersect(clip));
  const CBrush* brush = GetCurrentBrush();
  const bool fill = brush && brush->IsCreated() && !brush->IsHollow();
  const Box& box = cov.GetBox();
  const i64 shrink = width - grow;
  for (i64 y = box.top; y < box.bottom; ++y) {
    for (i64 x = box.left; x < box.right; ++x) {
      const bool in = InsideEllipse(x, y, l, t, r, b);
      if (in && fill) cov.Mark(x, y, Coverage::kBrush);
      if (width == 1) {
        // The outline is the rim of the inside: inside pixels with a neighbour outside.
        if (in && (!InsideEllipse(x - 1, y, l, t, r, b) || !InsideEllipse(x + 1, y, l, t, r, b) ||
                   !InsideEllipse(x, y - 1, l, t, r, b) || !InsideEllipse(x, y + 1, l, t, r, b)))
          cov.Mark(x, y, Coverage::kPen);
      } else if (width > 1) {
        if (InsideEllipse(x, y, l - grow, t - grow, r + grow, b + grow) &&
            !InsideEllipse(x, y, l + shrink, t + shrink, r - shrink, b - shrink))
          cov.Mark(x, y, Coverage::kPen);
      }
    }
  }
  Apply(cov, fill ? brush->GetColor() : RGB(0, 0, 0));
}

void CRasterDC::DoPolygon(const POINT* points, int count) {
  const Box clip = BufferBox(m_buffer);
  if (clip.Empty()) return;
  const int width = PenWidth();
  i64 l = points[0].x, t = points[0].y, r = l, b = t;
  for (int i = 1; i < count; ++i) {
    l = std::min<i64>(l, points[i].x);
    r = std::max<i64>(r, points[i].x);
    t = std::min<i64>(t, points[i].y);
    b = std::max<i64>(b, points[i].y);
  }
  Coverage cov(Box{l - width, t - width, r + width + 1, b + width + 1}.Intersect(clip));
  if (cov.GetBox().Empty()) return;
  const CBrush* brush = GetCurrentBrush();
  const bool fill = brush && brush->IsCreated() && !brush->IsHollow();
  if (fill) {
    // Alternate filling by scanlines through the pixel centres: an edge counts from its upper
    // end to just above its lower one, and a span covers ceil(x0) up to ceil(x1), so pixels on
    // a right or bottom edge stay out, as with rectangles.
    const Box& box = cov.GetBox();
    std::vector<i64> xs;
    for (i64 y = box.top; y < box.bottom; ++y) {
      xs.clear();
      for (int i = 0; i < count; ++i) {
        const POINT& p = points[i];
        const POINT& q = points[(i + 1) % count];
        if (p.y == q.y) continue;
        const POINT& lo = p.y < q.y ? p : q;
        const POINT& hi = p.y < q.y ? q : p;
        if (y < lo.y || y >= hi.y) continue;
        const i128 num = i128(y - lo.y) * (i64(hi.x) - lo.x);
        xs.push_back(lo.x + i64(CeilDiv(num, i64(hi.y) - lo.y)));
      }
      std::sort(xs.begin(), xs.end());
      for (size_t k = 0; k + 1 < xs.size(); k += 2) {
        const i64 x0 = std::max(xs[k], box.left), x1 = std::min(xs[k + 1], box.right);
        for (i64 x = x0; x < x1; ++x) cov.Mark(x, y, Coverage::kBrush);
      }
    }
  }
  StrokePath(cov, points, count, true);
  Apply(cov, fill ? brush->GetColor() : RGB(0, 0, 0));
}

void CRasterDC::DoFillRect(const RECT& rect, const CBrush& brush) {
  if (!brush.IsCreated() || brush.IsHollow()) return;
  const Box area = Box{rect.left, rect.top, rect.right, rect.bottom}.Intersect(BufferBox(m_buffer));
  if (area.Empty()) return;
  const std::uint32_t color = PixelOf(brush.GetColor());
  for (i64 y = area.top; y < area.bottom; ++y)
    std::fill_n(m_buffer.bits + size_t(y) * size_t(m_buffer.stride) + size_t(area.left), size_t(area.right - area.left),
                color);
}

void CRasterDC::DoTextOut(POINT, const CString&) {}
