// Widening DIBs to 24 bits, reducing their colours and building palettes from them.
#include <gtest/gtest.h>

#include <set>

#include "image_fixtures.h"

using namespace imaging_test;

namespace {

// Collects the colours that pixels really show, which may be fewer than the table holds, as an
// entry can go unused.
std::set<COLORREF> DistinctColours(const BYTE* dib) {
  const BITMAPINFOHEADER h = ReadDibHeader(dib);
  std::set<COLORREF> s;
  for (LONG y = 0; y < h.biHeight; ++y)
    for (LONG x = 0; x < h.biWidth; ++x) s.insert(DibPixelColor(dib, Bits(dib), x, y));
  return s;
}

// A smooth 40 by 30 picture with 1200 different colours.
DibPtr Gradient() {
  // Red depends on x alone and green on y alone, so no two pixels share a colour. The channels
  // stay within a byte: red and green reach 237, and blue falls from 255 to 80.
  return MakeDib24(40, 30, [](int x, int y) { return Rgb{6 * x + 3, 8 * y + 5, 255 - 3 * x - 2 * y}; });
}

}  // namespace

TEST(ExpandToTrueDIB, TrueColourKeepsItsHandle) {
  DibPtr dib = Read(ImagePath("rgb3x2.bmp"));
  ASSERT_TRUE(dib);
  // The result is the argument itself, so it is compared as a bare pointer; a second DibPtr around
  // it would free the block twice.
  EXPECT_EQ(ExpandToTrueDIB(dib.get()), dib.get());
  EXPECT_EQ(ExpandToTrueDIB(nullptr), nullptr);
}

TEST(ExpandToTrueDIB, PaletteBecomesNewTwentyFourBitDib) {
  for (const char* name : {"pal3x2.bmp", "pal5x3.pcx"}) {
    DibPtr pal = Read(ImagePath(name));
    ASSERT_TRUE(pal) << name;
    DibPtr wide(ExpandToTrueDIB(pal.get()));
    ASSERT_TRUE(wide) << name;
    // Widening a palette picture has to give a new block and leave the source untouched, because
    // both owners free their own at the end of the loop.
    ASSERT_NE(wide.get(), pal.get()) << name;
    const BITMAPINFOHEADER h = ReadDibHeader(wide.get());
    const BITMAPINFOHEADER p = ReadDibHeader(pal.get());
    EXPECT_EQ(h.biBitCount, 24) << name;
    EXPECT_EQ(h.biClrUsed, 0u) << name;
    EXPECT_EQ(h.biWidth, p.biWidth) << name;
    EXPECT_EQ(h.biHeight, p.biHeight) << name;
    EXPECT_EQ(h.biXPelsPerMeter, p.biXPelsPerMeter) << name;
    EXPECT_EQ(h.biSizeImage, DibRowBytes(std::size_t(h.biWidth), 24) * std::size_t(h.biHeight)) << name;
    // Texel addressing as the bitmap texture does it: 40 + (height - y - 1) * rowbytes + 3x.
    const std::size_t row = (3 * std::size_t(h.biWidth) + 3) & ~std::size_t(3);
    for (int y = 0; y < h.biHeight; ++y)
      for (int x = 0; x < h.biWidth; ++x) {
        // In the 3 by 2 picture the top left texel lies at 40 + 1 * 12 + 0 = 52. The address is
        // worked out here by hand, so the check does not depend on the library's own pixel lookup.
        const BYTE* t = wide.get() + 40 + std::size_t(h.biHeight - y - 1) * row + 3 * std::size_t(x);
        const Rgb k = KnownFor(h.biWidth, x, y);
        EXPECT_EQ(t[2], k.r) << name << " at " << x << "," << y;
        EXPECT_EQ(t[1], k.g) << name << " at " << x << "," << y;
        EXPECT_EQ(t[0], k.b) << name << " at " << x << "," << y;
      }
  }
}

TEST(ReduceDIB, FewColoursAreKeptExactly) {
  struct Case {
    const char* name;
    int maxColours;
    WORD bits;
  };
  // rgb5x3 has 15 colours, rgb3x2 six.
  const Case cases[] = {{"rgb5x3.bmp", 256, 8}, {"rgb5x3.bmp", 16, 4}, {"rgb3x2.tga", 16, 4},
                        {"rgb3x2.tga", 6, 4},   {"rgb5x3.pcx", 1000, 8}, {"pal5x3.pcx", 16, 4}};
  int i = 0;
  for (const Case& c : cases) {
    DibPtr dib = Read(ImagePath(c.name));
    ASSERT_TRUE(dib) << "case " << i;
    const BITMAPINFOHEADER src = ReadDibHeader(dib.get());
    DibPtr reduced(ReduceDIB(dib.get(), c.maxColours, 1));
    ASSERT_TRUE(reduced) << "case " << i;
    ASSERT_NE(reduced.get(), dib.get()) << "case " << i;
    const BITMAPINFOHEADER h = ReadDibHeader(reduced.get());
    EXPECT_EQ(h.biBitCount, c.bits) << "case " << i;
    // The new table lists just the colours in use, so the 256 entries of pal5x3.pcx shrink to 15.
    EXPECT_EQ(h.biClrUsed, DWORD(src.biWidth * src.biHeight)) << "case " << i;  // every pixel differs
    EXPECT_EQ(h.biSizeImage, DibRowBytes(std::size_t(h.biWidth), c.bits) * std::size_t(h.biHeight)) << "case " << i;
    for (int y = 0; y < h.biHeight; ++y)
      for (int x = 0; x < h.biWidth; ++x)
        EXPECT_EQ(DibPixelColor(reduced.get(), Bits(reduced.get()), x, y),
                  DibPixelColor(dib.get(), Bits(dib.get()), x, y))
            << "case " << i << " at " << x << "," << y;
    ++i;
  }
}

// The stored bytes of a 4-bit reduction, by hand: bottom row first, left pixel in the high half.
TEST(ReduceDIB, FourBitRowsPackHighNibbleFirst) {
  DibPtr dib = Read(ImagePath("rgb3x2.bmp"));
  DibPtr reduced(ReduceDIB(dib.get(), 16, 0));
  ASSERT_TRUE(reduced);
  const BYTE* table = reduced.get() + 40;
  const DWORD n = ReadDibHeader(reduced.get()).biClrUsed;
  // The order of the new table is not prescribed, so the test finds each index through its colour.
  // A colour missing from the table gives -1.
  auto indexOf = [&](Rgb c) {
    for (DWORD i = 0; i < n; ++i)
      if (table[4 * i + 2] == c.r && table[4 * i + 1] == c.g && table[4 * i] == c.b) return int(i);
    return -1;
  };
  const BYTE* bits = reduced.get() + 40 + 4 * n;
  for (int y = 0; y < 2; ++y) {
    // Three 4-bit pixels take two bytes, padded to four, and the bottom row comes first, so the
    // top row starts at byte 4.
    const BYTE* row = bits + 4 * (1 - y);
    EXPECT_EQ(row[0], (indexOf(Known3x2(0, y)) << 4) | indexOf(Known3x2(1, y))) << "row " << y;
    // The third pixel has no neighbour and leaves the low half zero: indices 0, 1 and 2 would be
    // stored as 0x01, 0x20.
    EXPECT_EQ(row[1], indexOf(Known3x2(2, y)) << 4) << "row " << y;
    EXPECT_EQ(row[2], 0);
    EXPECT_EQ(row[3], 0);
  }
}

// One bit a pixel, by hand: a row of 10 pixels fills one byte and the top two bits of the next,
// the rest of its 4 bytes zero; bottom row first.
TEST(ReduceDIB, OneBitRowsPackHighBitFirst) {
  const char* top = "WBWWBBBWBW";
  const char* bottom = "BBBBBBBBWW";
  DibPtr dib = MakeDib24(10, 2, [&](int x, int y) {
    return (y == 0 ? top : bottom)[x] == 'W' ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
  });
  DibPtr reduced(ReduceDIB(dib.get(), 2, 0));
  ASSERT_TRUE(reduced);
  const BITMAPINFOHEADER h = ReadDibHeader(reduced.get());
  ASSERT_EQ(h.biBitCount, 1);
  ASSERT_EQ(h.biClrUsed, 2u);
  EXPECT_EQ(h.biSizeImage, 8u);
  const BYTE* table = reduced.get() + 40;
  // Either entry may be the white one, so both orders are accepted and the stored bits are
  // compared with the pattern that belongs to the order found.
  const bool whiteIsOne = table[4] == 255 && table[5] == 255 && table[6] == 255;
  ASSERT_TRUE(whiteIsOne || (table[0] == 255 && table[1] == 255 && table[2] == 255));
  // Stored rows with white as 1, then with white as 0.
  const BYTE asOne[8] = {0x00, 0xC0, 0, 0, 0xB1, 0x40, 0, 0};
  const BYTE asZero[8] = {0xFF, 0x00, 0, 0, 0x4E, 0x80, 0, 0};
  const BYTE* bits = table + 8;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bits[i], (whiteIsOne ? asOne : asZero)[i]) << "byte " << i;
}

TEST(ReduceDIB, ManyColoursAreQuantisedToAtMostTheLimit) {
  DibPtr dib = Gradient();
  // The source has more colours than the largest limit below, so the exact path for few colours
  // cannot satisfy any of the cases.
  ASSERT_EQ(DistinctColours(dib.get()).size(), 1200u);
  struct Case {
    int maxColours;
    WORD bits;
  };
  // A limit of 4 still gives 4 bits a pixel; one bit is used for a limit of 2.
  const Case cases[] = {{256, 8}, {16, 4}, {4, 4}, {2, 1}};
  for (const Case& c : cases)
    for (int dither : {0, 1}) {
      DibPtr reduced(ReduceDIB(dib.get(), c.maxColours, dither));
      ASSERT_TRUE(reduced) << c.maxColours << " colours, dither " << dither;
      const BITMAPINFOHEADER h = ReadDibHeader(reduced.get());
      EXPECT_EQ(h.biBitCount, c.bits) << c.maxColours;
      EXPECT_GE(h.biClrUsed, 1u);
      EXPECT_LE(h.biClrUsed, DWORD(c.maxColours));
      EXPECT_EQ(h.biWidth, 40);
      EXPECT_EQ(h.biHeight, 30);
      EXPECT_LE(DistinctColours(reduced.get()).size(), std::size_t(c.maxColours));
      // Dithering spreads the error over neighbouring pixels, so a single pixel may lie far from
      // its source. The closeness check is therefore kept to the undithered result.
      if (c.maxColours == 256 && !dither) {
        // 256 colours of a smooth picture stay close to it everywhere.
        for (int y = 0; y < 30; ++y)
          for (int x = 0; x < 40; ++x) {
            const COLORREF a = DibPixelColor(reduced.get(), Bits(reduced.get()), x, y);
            const COLORREF b = DibPixelColor(dib.get(), Bits(dib.get()), x, y);
            EXPECT_NEAR(GetRValue(a), GetRValue(b), 24) << x << "," << y;
            EXPECT_NEAR(GetGValue(a), GetGValue(b), 24) << x << "," << y;
            EXPECT_NEAR(GetBValue(a), GetBValue(b), 24) << x << "," << y;
          }
      }
    }
}

TEST(ReduceDIB, AlreadyFittingKeepsItsHandle) {
  DibPtr pal = Read(ImagePath("pal5x3.pcx"));  // 8 bits, 256 entries
  ASSERT_TRUE(pal);
  // The picture already fits the limit, so the same pointer comes back and pal remains its one
  // owner.
  EXPECT_EQ(ReduceDIB(pal.get(), 256, 1), pal.get());
  DibPtr four(ReduceDIB(pal.get(), 16, 1));
  ASSERT_TRUE(four);
  // The result of one reduction fits its own limit, so reducing it again changes nothing.
  EXPECT_EQ(ReduceDIB(four.get(), 16, 1), four.get());
}

TEST(ReduceDIB, RefusesBadArguments) {
  DibPtr dib = Read(ImagePath("rgb3x2.bmp"));
  // A reduction needs at least two colours. The refusal gives null rather than the source pointer,
  // which would look like a picture that already fits.
  EXPECT_EQ(ReduceDIB(dib.get(), 1, 1), nullptr);
  EXPECT_EQ(ReduceDIB(dib.get(), 0, 1), nullptr);
  EXPECT_EQ(ReduceDIB(dib.get(), -5, 1), nullptr);
  EXPECT_EQ(ReduceDIB(nullptr, 256, 1), nullptr);
}

TEST(CreateDIBPalette, HoldsTheColourTable) {
  DibPtr dib = Read(ImagePath("rgb5x3.tif"));
  EXPECT_EQ(CreateDIBPalette(dib.get()), nullptr);  // 24 bits: no colour table
  EXPECT_EQ(CreateDIBPalette(nullptr), nullptr);
  DibPtr reduced(ReduceDIB(dib.get(), 16, 1));
  HPALETTE palette = CreateDIBPalette(reduced.get());
  ASSERT_NE(palette, nullptr);
  const DWORD n = ReadDibHeader(reduced.get()).biClrUsed;
  // The count is settled first because the loop indexes the palette's entries by the DIB's count.
  ASSERT_EQ(palette->GetEntryCount(), n);
  for (DWORD i = 0; i < n; ++i) {
    const PALETTEENTRY& e = palette->Entries()[i];
    // The two layouts run in opposite directions: the DIB table stores blue first, the palette
    // entry red first.
    const BYTE* q = reduced.get() + 40 + 4 * i;
    EXPECT_EQ(e.peRed, q[2]) << "entry " << i;
    EXPECT_EQ(e.peGreen, q[1]) << "entry " << i;
    EXPECT_EQ(e.peBlue, q[0]) << "entry " << i;
    EXPECT_EQ(e.peFlags, 0) << "entry " << i;
  }
  // The palette is a separate object that the caller deletes; freeing the DIB does not release it.
  EXPECT_TRUE(DeleteObject(palette));
}
