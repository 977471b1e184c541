// The bitmap wrapper: loading, widening, fitting to the display's depth and drawing on a DC.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "appearance/dibimage.h"
#include "platform/core/dc.h"
#include "platform/core/display.h"
#include "tests/imaging/image_fixtures.h"

using namespace imaging_test;

namespace {

// Records each DIB copy with the palette selected at that moment, and paints it 1:1 onto a
// canvas of colours so that the drawn pixels can be compared with the picture.
class DibCaptureDC : public CRecordingDC {
 public:
  // One record per DoStretchDIBits call. The bits and info pointers are stored as given, not
  // copied, so they are good for identity checks only while the image still holds the same DIB.
  struct Copy {
    RECT dest, src;
    const void* bits;
    const void* info;
    UINT usage;
    DWORD rop;
    CPalette* palette;
    BOOL background;
  };
  std::vector<Copy> copies;
  // These describe the latest copy only, since each call resizes and refills the canvas. Pixels
  // are stored row by row, so (x, y) lies at y * canvasWidth + x.
  int canvasWidth = 0, canvasHeight = 0;
  std::vector<COLORREF> canvas;

 protected:
  // The canvas takes its size from dest and steps through the source one pixel at a time from
  // src.left and src.top. Nothing is scaled, so the canvas matches the drawing only when both
  // rectangles have the same size.
  int DoStretchDIBits(const RECT& dest, const RECT& src, const void* bits, const void* info, UINT usage,
                      DWORD rop) override {
    // The palette and its background flag have to be read during the call, because Draw puts the
    // earlier palette back before it returns.
    copies.push_back({dest, src, bits, info, usage, rop, GetCurrentPalette(), IsPaletteBackground()});
    const BITMAPINFOHEADER h = ReadDibHeader(info);
    canvasWidth = dest.right - dest.left;
    canvasHeight = dest.bottom - dest.top;
    canvas.assign(std::size_t(canvasWidth) * std::size_t(canvasHeight), 0);
    for (int y = 0; y < canvasHeight; ++y)
      for (int x = 0; x < canvasWidth; ++x)
        canvas[std::size_t(y) * std::size_t(canvasWidth) + std::size_t(x)] =
            DibPixelColor(info, bits, src.left + x, src.top + y);
    return h.biHeight;
  }
};

// Duplicates collapse in the set, so its size is the number of distinct colours drawn.
std::set<COLORREF> Colours(const std::vector<COLORREF>& pixels) { return {pixels.begin(), pixels.end()}; }

}  // namespace

TEST(DibImage, LoadFreeAndFailedLoadLeaveItEmpty) {
  KDibImage image;
  EXPECT_EQ(image.m_hDib, nullptr);
  EXPECT_EQ(image.m_hPalette, nullptr);
  EXPECT_EQ(image.GetWidth(), 0);

  ASSERT_TRUE(image.Load(ImagePath("rgb5x3.bmp").c_str()));
  EXPECT_NE(image.m_hDib, nullptr);
  EXPECT_EQ(image.GetWidth(), 5);
  EXPECT_EQ(image.GetHeight(), 3);
  // A 24-bit DIB has no colour table here, so the pixels follow directly after the 40-byte
  // BITMAPINFOHEADER.
  EXPECT_EQ(image.GetBits(), image.m_hDib + 40);

  // A failed load drops what was held, palette included.
  {
    // The depth object lasts only for this block; 8 bits makes PrepareForDisplay build a palette
    // for the picture.
    ScopedDisplayBitsPerPixel eight(8);
    CRecordingDC dc;
    ASSERT_TRUE(image.PrepareForDisplay(dc));
    ASSERT_NE(image.m_hPalette, nullptr);
  }
  TempFolder tmp;
  // These 13 bytes start with the BMP signature but are shorter than the 14-byte file header, so
  // the file exists and yet cannot be a bitmap.
  WriteBytes(tmp.File("bad.bmp"), "BM not really", 13);
  for (const std::string& path : {tmp.File("missing.bmp"), tmp.File("bad.bmp")}) {
    // Each pass first loads a good picture; otherwise the second path would start from an empty
    // image and its null checks would prove nothing.
    ASSERT_TRUE(image.Load(ImagePath("rgb3x2.tga").c_str()));
    EXPECT_FALSE(image.Load(path.c_str())) << path;
    EXPECT_EQ(image.m_hDib, nullptr) << path;
    EXPECT_EQ(image.m_hPalette, nullptr) << path;
    EXPECT_EQ(image.GetBits(), nullptr) << path;
  }

  ASSERT_TRUE(image.Load(ImagePath("rgb3x2.tga").c_str()));
  image.Free();
  EXPECT_EQ(image.m_hDib, nullptr);
  // Freeing an image that is already empty must be harmless.
  image.Free();
}

TEST(DibImage, ExpandToTrueColorWidensThePalettePicture) {
  KDibImage image;
  EXPECT_FALSE(image.ExpandToTrueColor());
  ASSERT_TRUE(image.Load(ImagePath("pal5x3.pcx").c_str()));
  ASSERT_EQ(ReadDibHeader(image.m_hDib).biBitCount, 8);
  ASSERT_TRUE(image.ExpandToTrueColor());
  const BITMAPINFOHEADER h = ReadDibHeader(image.m_hDib);
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biClrUsed, 0u);
  // An 8-bit DIB keeps its colour table between header and pixels. Once widened the table is gone,
  // so the pixels start at byte 40.
  EXPECT_EQ(image.GetBits(), image.m_hDib + 40);
  EXPECT_EQ(image.m_hPalette, nullptr);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const Rgb k = Known5x3(x, y);
      EXPECT_EQ(DibPixelColor(image.m_hDib, image.GetBits(), x, y), RGB(BYTE(k.r), BYTE(k.g), BYTE(k.b)));
    }
  // Already 24 bits: the same DIB stays.
  const HDIB before = image.m_hDib;
  EXPECT_TRUE(image.ExpandToTrueColor());
  // The same handle shows that a 24-bit picture is neither converted nor reallocated.
  EXPECT_EQ(image.m_hDib, before);
}

TEST(DibImage, TrueColourDisplayKeepsThePictureAsRead) {
  // 9 is the lowest depth tested here that still counts as true colour; the palette cases in the
  // next test go up to 8.
  for (int bits : {32, 24, 16, 15, 9}) {
    ScopedDisplayBitsPerPixel depth(bits);
    KDibImage image;
    ASSERT_TRUE(image.Load(ImagePath("rgb5x3.jpg").c_str()));
    const HDIB read = image.m_hDib;
    DibCaptureDC dc;
    EXPECT_TRUE(image.PrepareForDisplay(dc)) << bits;
    EXPECT_EQ(image.m_hDib, read) << bits;
    EXPECT_EQ(ReadDibHeader(image.m_hDib).biBitCount, 24) << bits;
    EXPECT_EQ(image.m_hPalette, nullptr) << bits;

    image.Draw(dc);
    ASSERT_EQ(dc.copies.size(), 1u) << bits;
    EXPECT_EQ(dc.copies[0].palette, nullptr) << bits;
    EXPECT_EQ(dc.GetCurrentPalette(), nullptr) << bits;
  }
}

// On palette displays the picture is reduced to 2^depth colours and given their palette.
TEST(DibImage, PaletteDisplaysReduceAndMakeAPalette) {
  TempFolder tmp;
  // Red differs for each x and green for each y, so the 40 x 30 pixels hold 1200 distinct colours,
  // more than the 256 of an 8-bit display. All components stay within 0..255.
  WriteBmp24(tmp.File("many.bmp"), 40, 30, [](int x, int y) { return Rgb{6 * x + 3, 8 * y + 5, 255 - 3 * x - 2 * y}; });
  struct Case {
    const char* path;
    int depth;
    WORD bits;
    bool exact;  // the picture has no more colours than the display
  };
  // The cases keep only c_str() pointers, so these strings must outlive the table.
  const std::string few = ImagePath("rgb5x3.tif"), many = tmp.File("many.bmp");
  // The 5x3 picture has at most 15 colours, which fit into 256 or 16 entries but not necessarily
  // into 2. At depth 2 the result is a 4-bit DIB that uses no more than 4 colours.
  const Case cases[] = {{few.c_str(), 8, 8, true},   {few.c_str(), 4, 4, true},   {few.c_str(), 1, 1, false},
                        {many.c_str(), 8, 8, false}, {many.c_str(), 4, 4, false}, {many.c_str(), 2, 4, false}};
  int i = 0;
  for (const Case& c : cases) {
    ScopedDisplayBitsPerPixel depth(c.depth);
    KDibImage image;
    ASSERT_TRUE(image.Load(c.path)) << "case " << i;
    DibCaptureDC dc;
    ASSERT_TRUE(image.PrepareForDisplay(dc)) << "case " << i;
    const BITMAPINFOHEADER h = ReadDibHeader(image.m_hDib);
    const DWORD limit = DWORD(1) << c.depth;
    EXPECT_EQ(h.biBitCount, c.bits) << "case " << i;
    EXPECT_LE(h.biClrUsed, limit) << "case " << i;
    ASSERT_NE(image.m_hPalette, nullptr) << "case " << i;
    // The header has to carry the real number of colours used, because it is compared directly
    // with the size of the palette.
    EXPECT_EQ(image.m_hPalette->GetEntryCount(), h.biClrUsed) << "case " << i;

    // Draw selects the palette as a background palette for the copy and puts back the one it
    // displaced.
    CPalette previous({{1, 2, 3, 0}});
    dc.SelectPalette(&previous, FALSE);
    image.Draw(dc);
    ASSERT_EQ(dc.copies.size(), 1u) << "case " << i;
    const DibCaptureDC::Copy& copy = dc.copies[0];
    EXPECT_EQ(copy.palette, image.m_hPalette) << "case " << i;
    EXPECT_TRUE(copy.background) << "case " << i;
    EXPECT_EQ(dc.GetCurrentPalette(), &previous) << "case " << i;
    // The earlier palette was selected with FALSE, but Draw puts it back as a background palette,
    // so the flag does not return to its former value.
    EXPECT_TRUE(dc.IsPaletteBackground()) << "case " << i;

    // Every drawn colour is one of the palette's.
    std::set<COLORREF> paletteColours;
    for (const PALETTEENTRY& e : image.m_hPalette->Entries()) paletteColours.insert(RGB(e.peRed, e.peGreen, e.peBlue));
    for (COLORREF drawn : Colours(dc.canvas)) EXPECT_TRUE(paletteColours.count(drawn)) << "case " << i;
    EXPECT_LE(Colours(dc.canvas).size(), limit) << "case " << i;
    // Only the 5x3 picture is marked exact, which is why the loops and the row width of 5 are
    // fixed.
    if (c.exact)
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
          const Rgb k = Known5x3(x, y);
          EXPECT_EQ(dc.canvas[std::size_t(y) * 5 + std::size_t(x)], RGB(BYTE(k.r), BYTE(k.g), BYTE(k.b)))
              << "case " << i << " at " << x << "," << y;
        }

    // Preparing again replaces the palette.
    EXPECT_TRUE(image.PrepareForDisplay(dc)) << "case " << i;
    EXPECT_NE(image.m_hPalette, nullptr) << "case " << i;
    ++i;
  }
}

TEST(DibImage, DrawCopiesThePictureOneToOneAtTheOrigin) {
  KDibImage image;
  DibCaptureDC dc;
  image.Draw(dc);  // empty: nothing
  EXPECT_TRUE(dc.copies.empty());
  EXPECT_FALSE(image.PrepareForDisplay(dc));

  ASSERT_TRUE(image.Load(ImagePath("rgb3x2.pcx").c_str()));
  image.Draw(dc);
  ASSERT_EQ(dc.copies.size(), 1u);
  const DibCaptureDC::Copy& c = dc.copies[0];
  EXPECT_EQ(c.dest, (RECT{0, 0, 3, 2}));
  EXPECT_EQ(c.src, (RECT{0, 0, 3, 2}));
  // The DIB handle points at the header itself, so Draw can pass it as the bitmap info.
  EXPECT_EQ(c.info, image.m_hDib);
  EXPECT_EQ(c.bits, image.m_hDib + 40);
  EXPECT_EQ(c.usage, DIB_RGB_COLORS);
  EXPECT_EQ(c.rop, SRCCOPY);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const Rgb k = Known3x2(x, y);
      EXPECT_EQ(dc.canvas[std::size_t(y) * 3 + std::size_t(x)], RGB(BYTE(k.r), BYTE(k.g), BYTE(k.b)));
    }
}

// A device that reports no colour depth cannot be reduced for: FALSE, and the picture and its
// (absent) palette stay as they were.
TEST(DibImage, FailedReductionLeavesThePictureUsable) {
  ScopedDisplayBitsPerPixel none(0);
  KDibImage image;
  ASSERT_TRUE(image.Load(ImagePath("rgb3x2.bmp").c_str()));
  const HDIB read = image.m_hDib;
  CRecordingDC dc;
  EXPECT_FALSE(image.PrepareForDisplay(dc));
  // The handle is compared, not just the contents: a failed reduction must leave the loaded DIB in
  // place rather than free or replace it.
  EXPECT_EQ(image.m_hDib, read);
  EXPECT_EQ(image.m_hPalette, nullptr);
}
