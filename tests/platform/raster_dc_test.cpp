// The raster DC's pixels against hand-drawn pictures: line ends, shape edges, raster operations,
// pen styles, wide pens and clipping.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/core/raster_dc.h"

namespace {

// Draws with CRasterDC into small in-memory 32-bit pictures and compares what comes out, pixel by
// pixel, with hand-made pictures, point lists or values. A test builds a Canvas, gives its
// Buffer() to a DC, selects pens, brushes and modes, draws, and reads the Canvas back through Art,
// Lit, At or All. The DC writes straight into the Canvas's own vector, so the Canvas has to
// outlive the drawing, and results can be read without any flush. Pixels are alpha, red, green,
// blue from the high byte down, and comparisons include the alpha byte.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kGrey = 0xFF808080u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGuard = 0x12345678u;  // never a value the DC writes (its alpha is not 0xFF)

// A picture with a guard frame of `margin` pixels all round and `pad` extra pixels per row, so a
// write outside the buffer or into the row padding shows.
class Canvas {
 public:
  // The stride counts pixels, not bytes, and includes both side margins and the padding. Canvas(8,
  // 6) gets a stride of 8 + 6 + 2 = 16 and 6 + 6 = 12 rows, so 192 values, all set to the guard
  // before the inner 8 x 6 are filled.
  Canvas(int width, int height, std::uint32_t fill = kWhite, int margin = 3, int pad = 2)
      : m_w(width), m_h(height), m_margin(margin), m_stride(width + 2 * margin + pad),
        m_pixels(size_t(m_stride) * size_t(height + 2 * margin), kGuard) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) Ref(x, y) = fill;
  }

  // Points at the first inner pixel, past the top margin rows and the left margin: for Canvas(8,
  // 6) that is index 3 * 16 + 3 = 51. The pointer is into m_pixels, so the vector must not be
  // resized while a DC uses it.
  RasterBuffer Buffer() {
    return RasterBuffer{m_pixels.data() + size_t(m_margin) * m_stride + m_margin, m_w, m_h, m_stride};
  }
  // Takes picture coordinates and checks no bounds: with the default margin, x = -1 would quietly
  // reach a guard pixel.
  std::uint32_t& Ref(int x, int y) { return m_pixels[size_t(y + m_margin) * m_stride + size_t(x + m_margin)]; }
  std::uint32_t At(int x, int y) { return Ref(x, y); }

  // Whether everything outside the buffer still holds the guard value.
  bool GuardIntact() const {
    // Walks the full stride, so the padding at the end of each row is checked along with the
    // margins.
    for (int y = 0; y < m_h + 2 * m_margin; ++y)
      for (int x = 0; x < m_stride; ++x) {
        const bool inside = x >= m_margin && x < m_margin + m_w && y >= m_margin && y < m_margin + m_h;
        if (!inside && m_pixels[size_t(y) * m_stride + x] != kGuard) return false;
      }
    return true;
  }

  // The picture as rows of characters: '.' white, '#' black, 'g' grey, 'r' red, '?' anything else.
  std::string Art() {
    std::string s;
    for (int y = 0; y < m_h; ++y) {
      for (int x = 0; x < m_w; ++x) {
        const std::uint32_t p = At(x, y);
        // Compares the whole value, so white with an alpha other than 0xFF shows as '?', not as
        // '.'.
        s += p == kWhite ? '.' : p == kBlack ? '#' : p == kGrey ? 'g' : p == kRed ? 'r' : '?';
      }
      s += '\n';
    }
    return s;
  }

  const std::vector<std::uint32_t>& All() const { return m_pixels; }

 private:
  // Members are initialised in this order, and m_pixels is sized from m_stride, so it has to stay
  // declared after it.
  int m_w, m_h, m_margin, m_stride;
  std::vector<std::uint32_t> m_pixels;
};

// Ends every row with a line break, the last one too, to match Art() exactly.
std::string Rows(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) (s += r) += '\n';
  return s;
}

// Collects the pixels that differ from white, so it only suits a canvas that started white and was
// drawn on in another colour.
std::vector<POINT> Lit(Canvas& c, int w, int h) {
  std::vector<POINT> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (c.At(x, y) != kWhite) out.push_back(POINT{x, y});
  return out;
}

// Takes copies because it sorts them, by row and then by column. Duplicates count: a point listed
// twice on one side only makes the lists differ.
bool SamePoints(std::vector<POINT> a, std::vector<POINT> b) {
  auto less = [](const POINT& p, const POINT& q) { return p.y != q.y ? p.y < q.y : p.x < q.x; };
  std::sort(a.begin(), a.end(), less);
  std::sort(b.begin(), b.end(), less);
  return a == b;
}

std::string Show(const std::vector<POINT>& pts) {
  std::string s;
  for (const POINT& p : pts) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return s;
}

TEST(RasterDC, LinesLeaveOutTheirLastPixelInEveryOctant) {
  // From (8, 8) into each octant and along the axes and diagonals; a tie between two pixels
  // goes to the smaller coordinate.
  struct Case {
    POINT to;
    // In drawing order for the reader; SamePoints ignores the order. For the line to (12, 10), y
    // rises by 2 over 4 columns: x = 9 gives 8.5, a tie that goes to 8, x = 10 gives 9, and x = 11
    // gives 9.5, which goes to 9. The end pixel (12, 10) is left out.
    std::vector<POINT> pixels;
  } cases[] = {
      {{12, 10}, {{8, 8}, {9, 8}, {10, 9}, {11, 9}}},
      {{10, 12}, {{8, 8}, {8, 9}, {9, 10}, {9, 11}}},
      {{6, 12}, {{8, 8}, {7, 9}, {7, 10}, {6, 11}}},
      {{4, 10}, {{8, 8}, {7, 8}, {6, 9}, {5, 9}}},
      {{4, 6}, {{8, 8}, {7, 7}, {6, 7}, {5, 6}}},
      {{6, 4}, {{8, 8}, {7, 7}, {7, 6}, {6, 5}}},
      {{10, 4}, {{8, 8}, {8, 7}, {9, 6}, {9, 5}}},
      {{12, 6}, {{8, 8}, {9, 7}, {10, 7}, {11, 6}}},
      {{11, 8}, {{8, 8}, {9, 8}, {10, 8}}},
      {{8, 5}, {{8, 8}, {8, 7}, {8, 6}}},
      {{5, 11}, {{8, 8}, {7, 9}, {6, 10}}},
      {{14, 9}, {{8, 8}, {9, 8}, {10, 8}, {11, 8}, {12, 9}, {13, 9}}},  // 3/6 is a tie
      {{8, 8}, {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Canvas c(17, 17);
    CRasterDC dc(c.Buffer());
    dc.MoveTo(8, 8);
    dc.LineTo(cases[i].to);
    const std::vector<POINT> lit = Lit(c, 17, 17);
    EXPECT_TRUE(SamePoints(lit, cases[i].pixels)) << "case " << i << ": " << Show(lit);
    for (const POINT& p : lit) EXPECT_EQ(c.At(p.x, p.y), kBlack) << "case " << i;
    // The position moves to the end point although its pixel was not drawn, so a following LineTo
    // starts by drawing it.
    EXPECT_EQ(dc.GetCurrentPosition(), cases[i].to);
  }
}

TEST(RasterDC, LineCoversTheSamePixelsBackwardsButItsEnds) {
  // The tie rule goes by coordinate and not by direction, which is what makes this work. From (1,
  // 2) to (13, 7) the line is at y = 4.5 when x = 7; both directions must choose 4, or the two
  // pictures would differ there.
  const POINT ends[][2] = {
      {{1, 2}, {13, 7}}, {{0, 0}, {5, 15}}, {{15, 1}, {2, 14}}, {{3, 3}, {12, 12}}, {{2, 9}, {14, 4}}};
  for (size_t i = 0; i < std::size(ends); ++i) {
    Canvas forward(16, 16), backward(16, 16);
    CRasterDC f(forward.Buffer()), b(backward.Buffer());
    f.MoveTo(ends[i][0]);
    f.LineTo(ends[i][1]);
    b.MoveTo(ends[i][1]);
    b.LineTo(ends[i][0]);
    std::vector<POINT> fw = Lit(forward, 16, 16), bw = Lit(backward, 16, 16);
    // Each line lacks only its own end, so adding that point gives the full set. Had a line drawn
    // its end after all, the point would now be in the list twice and the comparison would fail.
    fw.push_back(ends[i][1]);
    bw.push_back(ends[i][0]);
    EXPECT_TRUE(SamePoints(fw, bw)) << "case " << i << ": " << Show(fw) << " vs " << Show(bw);
  }
}

TEST(RasterDC, ClosedOutlineOfLineToCoversEachCornerOnce) {
  // With R2_NOT a corner drawn by two lines would be inverted twice and vanish.
  Canvas c(8, 6);
  CRasterDC dc(c.Buffer());
  dc.SetROP2(R2_NOT);
  // Each line starts on the pixel the one before it left out, and the last one stops short of (1,
  // 1), which the first drew. That makes 5 + 3 + 5 + 3 = 16 pixels, just the border of a 6 x 4
  // block.
  dc.MoveTo(1, 1);
  dc.LineTo(6, 1);
  dc.LineTo(6, 4);
  dc.LineTo(1, 4);
  dc.LineTo(1, 1);
  EXPECT_EQ(c.Art(), Rows({"........",
                           ".######.",
                           ".#....#.",
                           ".#....#.",
                           ".######.",
                           "........"}));
}

// The box 2, 1, 7, 5 covers columns 2 to 6 and rows 1 to 4 with a pen, and columns 2 to 5 and rows
// 1 to 3 without one. A box one pixel high or wide is all outline, and one with equal left and
// right draws nothing.
TEST(RasterDC, RectanglesLeaveOutTheirRightAndBottomEdges) {
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CBrush grey(RGB(128, 128, 128));
  struct Case {
    RECT r;
    bool nullPen;
    std::string art;
  } cases[] = {
      {{2, 1, 7, 5}, false, Rows({"........", "..#####.", "..#ggg#.", "..#ggg#.", "..#####.", "........"})},
      // Coordinates in any order give the same rectangle.
      {{7, 5, 2, 1}, false, Rows({"........", "..#####.", "..#ggg#.", "..#ggg#.", "..#####.", "........"})},
      // Without a pen the fill stops one pixel short on the right and bottom.
      {{2, 1, 7, 5}, true, Rows({"........", "..gggg..", "..gggg..", "..gggg..", "........", "........"})},
      {{1, 1, 2, 2}, false, Rows({"........", ".#......", "........", "........", "........", "........"})},
      {{1, 1, 6, 2}, false, Rows({"........", ".#####..", "........", "........", "........", "........"})},
      {{3, 0, 3, 6}, false, Rows({"........", "........", "........", "........", "........", "........"})},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Canvas c(8, 6);
    CRasterDC dc(c.Buffer());
    if (cases[i].nullPen)
      dc.SelectStockObject(NULL_PEN);
    else
      dc.SelectObject(&pen);
    dc.SelectObject(&grey);
    dc.Rectangle(cases[i].r);
    EXPECT_EQ(c.Art(), cases[i].art) << "case " << i;
  }
}

TEST(RasterDC, FillRectCoversLeftToRightMinusOneAndIgnoresTheRasterOperation) {
  Canvas c(8, 6);
  CRasterDC dc(c.Buffer());
  // Had the fills obeyed R2_NOT, they would turn the white canvas black instead of grey and red.
  dc.SetROP2(R2_NOT);
  CBrush grey(RGB(128, 128, 128));
  dc.FillRect(RECT{1, 1, 4, 3}, &grey);
  dc.FillSolidRect(RECT{5, 2, 7, 6}, RGB(255, 0, 0));
  // Unlike Rectangle, FillRect does not put swapped edges in order: left 4 with right 2 counts as
  // empty.
  dc.FillRect(RECT{4, 4, 2, 5}, &grey);  // right of left: nothing
  // Covers the whole picture and comes last, so a hollow brush that painted anything would wipe
  // out the earlier fills.
  dc.FillRect(RECT{0, 0, 8, 6}, static_cast<CBrush*>(CGdiObject::GetStockObject(HOLLOW_BRUSH)));
  EXPECT_EQ(c.Art(), Rows({"........",
                           ".ggg....",
                           ".ggg.rr.",
                           ".....rr.",
                           ".....rr.",
                           ".....rr."}));
}

TEST(RasterDC, EllipseStaysInsideItsBoxWithAnOutlinedRim) {
  Canvas c(7, 7);
  CRasterDC dc(c.Buffer());
  CBrush grey(RGB(128, 128, 128));
  dc.SelectObject(&grey);
  // The box leaves out its right and bottom edges as Rectangle does, so the ellipse spans columns
  // and rows 1 to 5 with its centre at (3, 3).
  dc.Ellipse(1, 1, 6, 6);
  EXPECT_EQ(c.Art(), Rows({".......",
                           "...#...",
                           "..#g#..",
                           ".#ggg#.",
                           "..#g#..",
                           "...#...",
                           "......."}));
}

TEST(RasterDC, PolygonFillsInsideAndOutlinesWithThePen) {
  // The long side runs where x + y = 8. Without a pen, row y is filled from column 1 to 7 - y, so
  // row 1 gets six pixels, row 6 gets one, and the long side itself stays empty.
  const POINT tri[3] = {{1, 1}, {7, 1}, {1, 7}};
  {
    Canvas c(9, 9);
    CRasterDC dc(c.Buffer());
    dc.SelectStockObject(NULL_PEN);
    dc.SelectStockObject(GRAY_BRUSH);
    dc.Polygon(tri, 3);
    EXPECT_EQ(c.Art(), Rows({".........",
                             ".gggggg..",
                             ".ggggg...",
                             ".gggg....",
                             ".ggg.....",
                             ".gg......",
                             ".g.......",
                             ".........",
                             "........."}))
        << "the fill leaves out the right and bottom edges";
  }
  {
    // On black with R2_XORPEN: a pixel of both fill and outline would come out 7F7F7F ('?').
    Canvas c(9, 9, kBlack);
    // XOR onto black leaves the drawn colour itself, so the outline shows as white and the fill as
    // grey, each only where it was applied once.
    CRasterDC dc(c.Buffer());
    dc.SelectStockObject(WHITE_PEN);
    dc.SelectStockObject(GRAY_BRUSH);
    dc.SetROP2(R2_XORPEN);
    dc.Polygon(tri, 3);
    EXPECT_EQ(c.Art(), Rows({"#########",
                             "#.......#",
                             "#.gggg.##",
                             "#.ggg.###",
                             "#.gg.####",
                             "#.g.#####",
                             "#..######",
                             "#.#######",
                             "#########"}));
  }
}

// The pen and screen values give a different result for each operation listed, so no two can be
// mixed up unnoticed. For R2_XORPEN, F0 ^ 3C = CC, 0F ^ 3C = 33 and 55 ^ AA = FF. The alpha byte
// stays FF throughout.
TEST(RasterDC, RasterOperationsCombinePenAndScreen) {
  const COLORREF penColor = RGB(0xF0, 0x0F, 0x55);
  const std::uint32_t screen = 0xFF3C3CAAu;
  struct Case {
    int rop;
    std::uint32_t expected;
  } cases[] = {
      {R2_COPYPEN, 0xFFF00F55u}, {R2_NOT, 0xFFC3C355u},      {R2_XORPEN, 0xFFCC33FFu},
      {R2_MASKPEN, 0xFF300C00u}, {R2_MERGEPEN, 0xFFFC3FFFu}, {R2_NOTCOPYPEN, 0xFF0FF0AAu},
      {R2_BLACK, 0xFF000000u},   {R2_WHITE, 0xFFFFFFFFu},    {R2_NOP, 0xFF3C3CAAu},
      {R2_NOTXORPEN, 0xFF33CC00u},
  };
  for (const Case& k : cases) {
    Canvas c(4, 1, screen);
    CRasterDC dc(c.Buffer());
    CPen pen(PS_SOLID, 1, penColor);
    dc.SelectObject(&pen);
    dc.SetROP2(k.rop);
    dc.MoveTo(0, 0);
    dc.LineTo(2, 0);
    EXPECT_EQ(c.At(0, 0), k.expected) << "rop " << k.rop;
    EXPECT_EQ(c.At(1, 0), k.expected) << "rop " << k.rop;
    EXPECT_EQ(c.At(2, 0), screen) << "rop " << k.rop << ": last pixel left out";
  }
}

TEST(RasterDC, InvertedBandDrawnTwiceLeavesTheBufferUnchanged) {
  Canvas c(40, 30);
  // Something to draw over: stripes of several colours (alpha written as the DC writes it).
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) c.Ref(x, y) = 0xFF000000u | std::uint32_t((x * 2654435761u + y * 40503u) & 0xFFFFFF);
  // A copy, not a reference, since All() returns the live vector. It includes the guard frame, so
  // the later comparison also catches writes outside the picture.
  const std::vector<std::uint32_t> before = c.All();

  CPen dashed(PS_DASH, 1, RGB(128, 128, 128));
  CPen wide(PS_SOLID, 3, RGB(10, 200, 30));
  CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
  const POINT star[5] = {{20, 2}, {30, 27}, {5, 10}, {35, 10}, {10, 27}};
  // A null pen keeps the DC's default one. R2_NOT and R2_XORPEN both undo themselves, whatever the
  // pen's colour, so these steps can be reversed by repeating them.
  struct Step {
    int rop;
    CPen* pen;
    int bkMode;
  } steps[] = {
      {R2_NOT, nullptr, OPAQUE}, {R2_XORPEN, &dashed, OPAQUE}, {R2_NOT, &wide, OPAQUE}, {R2_NOT, &dotted, TRANSPARENT},
      {R2_NOT, &dotted, OPAQUE},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    // Each pass uses a new DC, so both start from the same state. Shapes may overlap within a
    // pass, because a pixel inverted several times in pass one is inverted as often in pass two.
    // Single coverage within one shape is therefore left to other tests.
    for (int pass = 0; pass < 2; ++pass) {
      CRasterDC dc(c.Buffer());
      dc.SetROP2(steps[i].rop);
      dc.SetBkMode(steps[i].bkMode);
      if (steps[i].pen) dc.SelectObject(steps[i].pen);
      dc.SelectStockObject(HOLLOW_BRUSH);
      dc.Rectangle(3, 4, 33, 25);
      dc.Rectangle(-5, -5, 60, 12);  // partly outside
      dc.Ellipse(8, 6, 30, 20);
      dc.Polygon(star, 5);
      dc.Polyline(star, 5);
      dc.MoveTo(-100, 15);
      dc.LineTo(100, 16);
      if (pass == 0) {
        // Without this check, a DC that draws nothing would pass the final comparison.
        EXPECT_NE(c.All(), before) << "step " << i << " drew nothing";
      }
    }
    EXPECT_EQ(c.All(), before) << "step " << i;
  }
}

TEST(RasterDC, InvertedRectangleTouchesEachBorderPixelOnce) {
  Canvas c(6, 5, 0xFF204060u);
  CRasterDC dc(c.Buffer());
  dc.SetROP2(R2_NOT);
  dc.SelectStockObject(HOLLOW_BRUSH);
  dc.Rectangle(1, 1, 5, 4);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      // The box 1, 1, 5, 4 has its border on columns 1 and 4 and rows 1 and 3. One inversion turns
      // 204060 into DFBF9F; a corner touched twice would be back at 204060.
      const bool border = x >= 1 && x <= 4 && y >= 1 && y <= 3 && (x == 1 || x == 4 || y == 1 || y == 3);
      EXPECT_EQ(c.At(x, y), border ? 0xFFDFBF9Fu : 0xFF204060u) << x << "," << y;
    }
}

TEST(RasterDC, StyledPensFollowTheScreenPatternsAndTheBackgroundMode) {
  // As the rows show, dots run 3 on and 3 off, and dashes 18 on and 6 off. In OPAQUE mode the gaps
  // are painted in the background colour, and in TRANSPARENT mode they are left alone.
  CPen dot(PS_DOT, 1, RGB(0, 0, 0));
  CPen dash(PS_DASH, 1, RGB(0, 0, 0));
  struct Case {
    CPen* pen;
    int bkMode;
    bool second;  // a second LineTo from x = 20 starts its pattern anew
    std::string row;
  } cases[] = {
      {&dot, OPAQUE, false, "###rrr###rrr###rrr##.."},
      {&dot, TRANSPARENT, false, "###...###...###...##.."},
      {&dash, OPAQUE, true, "##################rr##"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Canvas c(22, 1);
    CRasterDC dc(c.Buffer());
    dc.SelectObject(cases[i].pen);
    dc.SetBkColor(RGB(255, 0, 0));
    dc.SetBkMode(cases[i].bkMode);
    dc.MoveTo(0, 0);
    dc.LineTo(20, 0);
    // The first line ends two pixels into a gap, at x = 18 and 19. A pattern that carried on would
    // leave x = 20 and 21 red too; starting anew makes them black.
    if (cases[i].second) dc.LineTo(40, 0);
    EXPECT_EQ(c.Art(), cases[i].row + "\n") << "case " << i;
  }
  {
    // The dash runs 18 on, 6 off along the major axis, also on a slanted line.
    Canvas c(30, 3);
    CRasterDC dc(c.Buffer());
    dc.SelectObject(&dash);
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(0, 0);
    // The line steps along x, one pixel per column, so the pattern counts columns and not true
    // length: 18 lit, 6 empty, then 6 lit, 24 in all.
    dc.LineTo(30, 2);
    int on = 0;
    for (int x = 0; x < 30; ++x) {
      int lit = 0;
      for (int y = 0; y < 3; ++y) lit += c.At(x, y) == kBlack;
      EXPECT_EQ(lit, (x < 18 || x >= 24) ? 1 : 0) << "column " << x;
      on += lit;
    }
    EXPECT_EQ(on, 24);
  }
}

TEST(RasterDC, DotPatternContinuesAlongAPolylineButRestartsAtEachLineTo) {
  CPen dot(PS_DOT, 1, RGB(0, 0, 0));
  const POINT corner[3] = {{0, 0}, {4, 0}, {4, 6}};
  Canvas a(6, 7), b(6, 7);
  {
    CRasterDC dc(a.Buffer());
    dc.SelectObject(&dot);
    dc.SetBkMode(TRANSPARENT);
    dc.Polyline(corner, 3);
  }
  {
    CRasterDC dc(b.Buffer());
    dc.SelectObject(&dot);
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(corner[0]);
    dc.LineTo(corner[1]);
    dc.LineTo(corner[2]);
  }
  // Pixels 0..3 along the top, 4..9 down: on, on, on, off, off, off, on, on, on, off.
  EXPECT_EQ(a.Art(), Rows({"###...", "......", "....#.", "....#.", "....#.", "......", "......"}));
  // The second LineTo starts its own count at the corner (4, 0), so rows 0 to 2 of column 4 are
  // lit. In the polyline the corner is pixel 4 of one running count and falls into a gap.
  EXPECT_EQ(b.Art(), Rows({"###.#.", "....#.", "....#.", "......", "......", "......", "......"}));
}

TEST(RasterDC, WidePensCoverTheirWidthWithRoundEnds) {
  {
    // Three pixels wide, vertical: the centres within 1.5 of the segment.
    Canvas c(9, 10);
    CRasterDC dc(c.Buffer());
    CPen pen(PS_SOLID, 3, RGB(0, 0, 0));
    dc.SelectObject(&pen);
    // The radius is 1.5, and the corner centre (3, 1) lies about 1.41 from the end (4, 2), so the
    // round ends look square at this width. Unlike a thin line, a wide one also covers its end
    // point.
    dc.MoveTo(4, 2);
    dc.LineTo(4, 7);
    EXPECT_EQ(c.Art(), Rows({".........", "...###...", "...###...", "...###...", "...###...", "...###...",
                             "...###...", "...###...", "...###...", "........."}));
  }
  {
    // Two pixels wide: a centre exactly on the edge belongs to the top or left side.
    Canvas c(12, 8);
    CRasterDC dc(c.Buffer());
    CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
    dc.SelectObject(&pen);
    // The radius is 1, so the centres in rows 4 and 6 lie right on the edge: row 4 is taken and
    // row 6 is not. In the same way column 2 is taken at the left end and column 9 is not at the
    // right.
    dc.MoveTo(3, 5);
    dc.LineTo(8, 5);
    EXPECT_EQ(c.Art(), Rows({"............", "............", "............", "............", "...######...",
                             "..#######...", "............", "............"}));
  }
  {
    // A wide polyline inverts its joints once, and a styled wide pen draws solid.
    Canvas c(12, 12);
    CRasterDC dc(c.Buffer());
    CPen pen(PS_DOT, 3, RGB(0, 0, 0));
    dc.SelectObject(&pen);
    dc.SetROP2(R2_NOT);
    // On white, one inversion gives black and a second gives white again, so a black joint proves
    // single coverage. The point (7, 4) is at least 2 away from each side, beyond the radius of
    // 1.5.
    const POINT path[4] = {{2, 2}, {9, 2}, {9, 9}, {2, 2}};
    dc.Polyline(path, 4);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) EXPECT_NE(c.At(x, y), 0xFF7F7F7Fu);
    EXPECT_EQ(c.At(9, 2), kBlack) << "joint inverted once";
    EXPECT_EQ(c.At(2, 2), kBlack) << "closing joint inverted once";
    EXPECT_EQ(c.At(5, 2), kBlack) << "dots drawn solid";
    EXPECT_EQ(c.At(6, 2), kBlack);
    EXPECT_EQ(c.At(7, 4), kWhite) << "inside the triangle";
  }
}

TEST(RasterDC, HugeCoordinatesAreClippedToTheBuffer) {
  Canvas c(16, 12);
  CRasterDC dc(c.Buffer());
  // The x distance here is 4294967295, more than an int can hold, so the line's arithmetic needs a
  // wider type. The diagonal after it must still pass exactly through (0, 0), (1, 1) and so on
  // once clipped.
  dc.MoveTo(INT_MIN, 3);
  dc.LineTo(INT_MAX, 3);
  dc.MoveTo(-1000000000, -1000000000);
  dc.LineTo(1000000000, 1000000000);
  std::string expected = Rows({"#...............", ".#..............", "..#.............", "################",
                               "....#...........", ".....#..........", "......#.........", ".......#........",
                               "........#.......", ".........#......", "..........#.....", "...........#...."});
  EXPECT_EQ(c.Art(), expected);

  // A rectangle far larger than the buffer: its edges at rows 8 and 10 (bottom 11 left out).
  dc.SelectStockObject(GRAY_BRUSH);
  // The left and right edges lie off the picture, so only the top and bottom edges and the fill in
  // row 9 appear.
  dc.Rectangle(INT_MIN, 8, INT_MAX, 11);
  EXPECT_EQ(c.At(0, 8), kBlack);
  EXPECT_EQ(c.At(15, 9), kGrey);
  EXPECT_EQ(c.At(7, 10), kBlack);
  EXPECT_EQ(c.At(11, 11), kBlack) << "the diagonal stays below the bottom edge";

  // Everything else only has to stay inside the buffer and its rows.
  CPen wide(PS_SOLID, 7, RGB(255, 0, 0));
  CPen huge(PS_SOLID, INT_MAX, RGB(0, 255, 0));
  CPen dotted(PS_DOT, 1, RGB(0, 0, 255));
  const POINT far[4] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN + 5}, {INT_MAX, INT_MAX}, {-7, 20}};
  // Only the guard frame is checked after this loop, so the shapes may paint over one another
  // freely. The widest pen tests that its radius does not overflow when added to coordinates near
  // the int limits.
  for (CPen* pen : {&dotted, &wide, &huge}) {
    dc.SelectObject(pen);
    dc.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    dc.Rectangle(-3, -3, 20, 20);
    dc.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    dc.Ellipse(-400000000, 2, 400000000, 9);
    dc.Polygon(far, 4);
    dc.Polyline(far, 4);
    dc.MoveTo(INT_MAX, INT_MIN);
    dc.LineTo(INT_MIN, INT_MAX);
    dc.MoveTo(-5, -5);
    // Wholly left of the picture for the thin pen, and for the 7 pixel pen too, which reaches only
    // to x = -1.5.
    dc.LineTo(-5, 30);
    dc.FillSolidRect(RECT{INT_MIN, INT_MIN, INT_MAX, 1}, RGB(1, 2, 3));
  }
  EXPECT_TRUE(c.GuardIntact());

  // No buffer at all draws nothing.
  CRasterDC empty;
  // There are no pixels to compare; the check is that these calls return without touching memory.
  empty.MoveTo(0, 0);
  empty.LineTo(10, 10);
  empty.Rectangle(0, 0, 10, 10);
  empty.FillSolidRect(RECT{0, 0, 5, 5}, RGB(0, 0, 0));
}

TEST(RasterDC, ColoursBecomeRgb32PixelsWithFullAlpha) {
  // A COLORREF keeps red in its lowest byte while a pixel keeps blue there, so both conversions
  // swap the two. This one also sets the alpha to FF.
  EXPECT_EQ(CRasterDC::PixelOf(RGB(0x12, 0x34, 0x56)), 0xFF123456u);
  EXPECT_EQ(CRasterDC::ColorOf(0x00ABCDEFu), RGB(0xAB, 0xCD, 0xEF));
  // Starts with alpha 0, so an inversion that changed only the colour bits would leave 00FFFFFF
  // and fail.
  Canvas c(2, 1, 0x00000000u);
  CRasterDC dc(c.Buffer());
  dc.SetROP2(R2_NOT);
  dc.MoveTo(0, 0);
  dc.LineTo(1, 0);
  EXPECT_EQ(c.At(0, 0), 0xFFFFFFFFu) << "alpha is written even when inverting";
}

}  // namespace
