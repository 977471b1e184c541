// Packed DIB layout helpers and palette objects of the platform layer.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/dib.h"
#include "platform/core/palette.h"

// Checks the packed DIB helpers and the palette object against bytes and values worked out by
// hand. The header tests pin the 40-byte layout, the padded row size and which headers are
// accepted. The pixel test builds on that layout: it writes a header, puts the colour table
// straight after it at offset 40, and passes the rows as a separate buffer. The palette test
// follows one heap object from creation to deletion.
TEST(DibHeader, WrittenFieldByFieldLittleEndian) {
  BITMAPINFOHEADER h;
  h.biWidth = 0x01020304;
  h.biHeight = -2;
  h.biBitCount = 24;
  h.biSizeImage = 0xA0B0C0D0;
  h.biXPelsPerMeter = 2835;
  h.biClrUsed = 16;
  h.biClrImportant = 7;
  BYTE b[40];
  // The filler makes a byte that the writer skips show up as 0xEE, even in fields whose expected
  // value is zero.
  std::memset(b, 0xEE, sizeof b);
  WriteDibHeader(b, h);
  // Low byte first: height -2 becomes FE FF FF FF, and 2835, which is 0x0B13, becomes 13 0B. The
  // size of 40 and the plane count of 1 come from the header's defaults, as the test sets neither.
  const BYTE expected[40] = {40,   0,    0,    0,    4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0,
                             24,   0,    0,    0,    0, 0, 0xD0, 0xC0, 0xB0, 0xA0, 0x13, 0x0B,
                             0,    0,    0,    0,    0, 0, 16, 0, 0, 0, 7, 0, 0, 0};
  for (int i = 0; i < 40; ++i) EXPECT_EQ(b[i], expected[i]) << "byte " << i;
  const BITMAPINFOHEADER r = ReadDibHeader(b);
  EXPECT_EQ(r.biSize, 40u);
  EXPECT_EQ(r.biWidth, 0x01020304);
  EXPECT_EQ(r.biHeight, -2);
  EXPECT_EQ(r.biPlanes, 1);
  EXPECT_EQ(r.biBitCount, 24);
  EXPECT_EQ(r.biSizeImage, 0xA0B0C0D0u);
  EXPECT_EQ(r.biXPelsPerMeter, 2835);
  EXPECT_EQ(r.biClrUsed, 16u);
  EXPECT_EQ(r.biClrImportant, 7u);
}

TEST(DibHeader, RowsPadToWholeWords) {
  struct Case {
    std::size_t width;
    unsigned bits;
    std::size_t bytes;
  };
  // Widths sit on both sides of a four-byte boundary: 32 one-bit pixels fill 4 bytes exactly,
  // while 33 need a fifth byte and so take 8.
  const Case cases[] = {{1, 1, 4},  {32, 1, 4},  {33, 1, 8}, {1, 4, 4},   {8, 4, 4},  {9, 4, 8},
                        {3, 8, 4},  {4, 8, 4},   {5, 8, 8},  {1, 24, 4},  {3, 24, 12}, {4, 24, 12},
                        {5, 24, 16}, {6, 24, 20}};
  int i = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(DibRowBytes(c.width, c.bits), c.bytes) << "case " << i;
    if (c.bits == 24) {
      // Cross-checks the table by formula: width 5 gives 15 + 3 = 18, rounded down to 16.
      EXPECT_EQ(DibRowBytes(c.width, 24), (3 * c.width + 3) & ~std::size_t(3)) << "case " << i;
    }
    ++i;
  }
}

TEST(DibHeader, SupportedHeaders) {
  auto make = [](LONG w, LONG h, WORD bits, DWORD clr) {
    BITMAPINFOHEADER hd;
    hd.biWidth = w;
    hd.biHeight = h;
    hd.biBitCount = bits;
    hd.biClrUsed = clr;
    return hd;
  };
  EXPECT_TRUE(IsSupportedDibHeader(make(3, 2, 24, 0)));
  EXPECT_TRUE(IsSupportedDibHeader(make(3, 2, 8, 256)));
  EXPECT_TRUE(IsSupportedDibHeader(make(3, 2, 4, 16)));
  EXPECT_TRUE(IsSupportedDibHeader(make(3, 2, 1, 2)));
  EXPECT_FALSE(IsSupportedDibHeader(make(0, 2, 24, 0)));
  // A negative height, which marks a top-down picture, is refused although the header writer
  // stores it faithfully.
  EXPECT_FALSE(IsSupportedDibHeader(make(3, -2, 24, 0)));
  // The colour count must suit the depth: none at 24 bits, at least one at 8 bits, and no more
  // than the 16 that four bits can index.
  EXPECT_FALSE(IsSupportedDibHeader(make(3, 2, 24, 4)));
  EXPECT_FALSE(IsSupportedDibHeader(make(3, 2, 8, 0)));
  EXPECT_FALSE(IsSupportedDibHeader(make(3, 2, 4, 17)));
  EXPECT_FALSE(IsSupportedDibHeader(make(3, 2, 16, 0)));
  BITMAPINFOHEADER rle = make(3, 2, 8, 4);
  // Value 1 is run-length coding for 8-bit pixels.
  rle.biCompression = 1;
  EXPECT_FALSE(IsSupportedDibHeader(rle));
}

// A 3 by 2 picture at each depth, with the colour table (blue, green, red, 0) and rows laid out
// by hand: bottom row first, high bits first.
TEST(DibPixel, ReadsEveryDepthTopRowFirst) {
  // Colours: 0 black, 1 red, 2 green, 3 blue. Top row: 1 2 3; bottom row: 3 0 1.
  const BYTE table[16] = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
  const COLORREF colour[4] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  const int top[3] = {1, 2, 3}, bottom[3] = {3, 0, 1};
  struct Case {
    WORD bits;
    std::vector<BYTE> rows;  // bottom row, then top row
  };
  // At 4 bits the bottom row 3 0 1 packs into 0x30 0x10, and zeros pad each row to four bytes.
  const Case cases[] = {
      {8, {3, 0, 1, 0, 1, 2, 3, 0}},
      {4, {0x30, 0x10, 0, 0, 0x12, 0x30, 0, 0}},
      // One bit a pixel holds indexes 0 and 1 only: both rows use colours 0 and 1.
  };
  for (const Case& c : cases) {
    std::vector<BYTE> dib(40 + 16);
    BITMAPINFOHEADER h;
    h.biWidth = 3;
    h.biHeight = 2;
    h.biBitCount = c.bits;
    h.biClrUsed = 4;
    WriteDibHeader(dib.data(), h);
    std::memcpy(dib.data() + 40, table, 16);
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(DibPixelColor(dib.data(), c.rows.data(), x, 0), colour[top[x]]) << c.bits << " bits, x " << x;
      EXPECT_EQ(DibPixelColor(dib.data(), c.rows.data(), x, 1), colour[bottom[x]]) << c.bits << " bits, x " << x;
    }
  }
  // 1 bit: top row 1 0 1, bottom row 0 1 1; bits 101xxxxx and 011xxxxx.
  std::vector<BYTE> dib(40 + 8);
  BITMAPINFOHEADER h;
  h.biWidth = 3;
  h.biHeight = 2;
  h.biBitCount = 1;
  h.biClrUsed = 2;
  WriteDibHeader(dib.data(), h);
  std::memcpy(dib.data() + 40, table, 8);
  // 0x60 is 011 and 0xA0 is 101 in the top three bits.
  const BYTE rows[8] = {0x60, 0, 0, 0, 0xA0, 0, 0, 0};
  const int t1[3] = {1, 0, 1}, b1[3] = {0, 1, 1};
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(DibPixelColor(dib.data(), rows, x, 0), colour[t1[x]]) << "1 bit, x " << x;
    EXPECT_EQ(DibPixelColor(dib.data(), rows, x, 1), colour[b1[x]]) << "1 bit, x " << x;
  }
  // 24 bits: blue, green, red bytes; an index past the table reads black.
  h.biBitCount = 24;
  h.biClrUsed = 0;
  WriteDibHeader(dib.data(), h);
  // Each row is 9 colour bytes and 3 of padding, so the top row starts at byte 12 and pixel (2, 1)
  // at byte 6.
  const BYTE rgbRows[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
  EXPECT_EQ(DibPixelColor(dib.data(), rgbRows, 0, 0), RGB(12, 11, 10));
  EXPECT_EQ(DibPixelColor(dib.data(), rgbRows, 2, 1), RGB(9, 8, 7));
  h.biBitCount = 8;
  h.biClrUsed = 2;
  WriteDibHeader(dib.data(), h);
  // The table still holds black and red from above. Index 1 gives red; index 5 is beyond the two
  // entries and must not be looked up.
  const BYTE pastTable[8] = {0, 0, 0, 0, 1, 5, 1, 0};
  EXPECT_EQ(DibPixelColor(dib.data(), pastTable, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(DibPixelColor(dib.data(), pastTable, 1, 0), RGB(0, 0, 0));
}

TEST(Palette, EntriesAndDeletion) {
  HPALETTE p = new CPalette({{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}});
  EXPECT_EQ(p->GetEntryCount(), 3u);
  PALETTEENTRY out[4] = {};
  // Four entries are asked for from index 1, but only two remain, so the count returned is cut to
  // 2.
  EXPECT_EQ(p->GetPaletteEntries(1, 4, out), 2u);
  EXPECT_EQ(out[0].peRed, 4);
  EXPECT_EQ(out[1].peBlue, 9);
  // A start just past the last entry yields nothing.
  EXPECT_EQ(p->GetPaletteEntries(3, 1, out), 0u);
  EXPECT_TRUE(DeleteObject(p));
  EXPECT_FALSE(DeleteObject(HPALETTE(nullptr)));
}
