// A device context that draws into a plain 32-bit pixel buffer with the class library's pixel rules.
#pragma once
#include <cstdint>

#include "platform/core/dc.h"

// A block of pixels owned by someone else (a window's back buffer, a test's array). Each pixel
// is 0xAARRGGBB; the DC writes alpha 0xFF. Rows are `stride` pixels apart.
struct RasterBuffer {
  std::uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// Draws the CDC primitives as the screen of the class library does:
// - lines are Bresenham lines that leave out their last pixel; a tie between two pixels goes to
//   the smaller coordinate, so a line covers the same pixels in either direction but its ends;
// - Rectangle and Ellipse cover left..right-1 and top..bottom-1 (the coordinates normalized),
//   FillRect left..right-1 and top..bottom-1; a null pen leaves the rectangle's fill one pixel
//   short on the right and bottom;
// - no antialiasing; every pixel of a primitive is combined with what is there by the raster
//   operation exactly once (FillRect copies, as a pattern blit does), except where a cosmetic
//   LineTo or Polyline crosses itself: its segments are drawn one after another, as on the screen;
// - an ellipse's outline is the rim of its inside, drawn solid whatever the pen's style;
// - pens of width 0 or 1 are cosmetic: PS_DASH, PS_DOT, PS_DASHDOT and PS_DASHDOTDOT follow the
//   screen's patterns (18-6, 3-3, 9-6-3-6, 9-3-3-3-3-3 pixels along the major axis), restarting
//   at each LineTo and continuing along a Polyline or a shape's outline; the gaps take the
//   background colour in OPAQUE mode and stay untouched in TRANSPARENT mode;
// - wider pens are solid with round ends and joins: the pixels whose centres lie within half
//   the width of the path (a centre exactly on that edge counts on the top and left only);
// - everything is clipped to the buffer, whatever the coordinates.
// Text and DIB copies need fonts and pictures: the window layer overrides DoTextOut and
// DoStretchDIBits; here they draw nothing.
class CRasterDC : public CDC {
 public:
  explicit CRasterDC(const RasterBuffer& buffer = {});

  void SetBuffer(const RasterBuffer& buffer) { m_buffer = buffer; }
  const RasterBuffer& GetBuffer() const { return m_buffer; }

  // The buffer pixel of a colour (alpha 0xFF), and back.
  static constexpr std::uint32_t PixelOf(COLORREF c) {
    return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
           std::uint32_t(GetBValue(c));
  }
  static constexpr COLORREF ColorOf(std::uint32_t pixel) {
    return RGB(BYTE(pixel >> 16), BYTE(pixel >> 8), BYTE(pixel));
  }

 protected:
  void DoLine(POINT from, POINT to) override;
  void DoRectangle(const RECT& r) override;
  void DoEllipse(const RECT& r) override;
  void DoPolygon(const POINT* points, int count) override;
  void DoPolyline(const POINT* points, int count) override;
  void DoFillRect(const RECT& r, const CBrush& brush) override;
  void DoTextOut(POINT at, const CString& text) override;

 private:
  class Coverage;

  // Outline of a path with the current pen into the coverage (closed: back to the first point).
  void StrokePath(Coverage& cov, const POINT* points, int count, bool closed) const;
  void Apply(const Coverage& cov, COLORREF brushColor) const;
  void Plot(int x, int y, std::uint32_t color) const;
  // The current pen's width in pixels, 0 when it draws nothing.
  int PenWidth() const;

  RasterBuffer m_buffer;
};
