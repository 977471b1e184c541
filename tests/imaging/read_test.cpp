// Reading picture files into packed DIBs: formats, layout, conversions, refusals, threads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "image_fixtures.h"

using namespace imaging_test;

namespace {

// What one picture should give when read. ExpectTrueColorDib uses the name to label failures and
// takes the tolerance it applies as a separate argument, so the tolerance field counts where a
// test passes it on, as the five-format test does.
struct Fixture {
  const char* name;
  int width, height;
  int tolerance;  // 0: byte for byte
};

// The header fields every 24-bit DIB of a w by h picture has, and its pixel bytes against the
// known pixels, row by row from the bottom with the padding zero.
void ExpectTrueColorDib(const BYTE* dib, const Fixture& f, Rgb (*known)(int, int), int tolerance) {
  const BITMAPINFOHEADER h = ReadDibHeader(dib);
  EXPECT_EQ(h.biSize, 40u) << f.name;
  EXPECT_EQ(h.biWidth, f.width) << f.name;
  EXPECT_EQ(h.biHeight, f.height) << f.name;
  EXPECT_EQ(h.biPlanes, 1) << f.name;
  EXPECT_EQ(h.biBitCount, 24) << f.name;
  EXPECT_EQ(h.biCompression, BI_RGB) << f.name;
  EXPECT_EQ(h.biClrUsed, 0u) << f.name;
  // Rows are padded to a multiple of four bytes: three pixels take 9 bytes and fill 12, five
  // pixels take 15 and fill 16.
  const std::size_t row = (3 * std::size_t(f.width) + 3) & ~std::size_t(3);
  EXPECT_EQ(h.biSizeImage, row * std::size_t(f.height)) << f.name;
  for (int y = 0; y < f.height; ++y) {
    // Row y counts from the top, but storage starts with the bottom row. In a 3 by 2 picture row 0
    // begins at 40 + 1 * 12 = 52 and row 1 at 40, straight after the header, since these DIBs have
    // no colour table.
    const BYTE* stored = dib + 40 + std::size_t(f.height - 1 - y) * row;
    for (int x = 0; x < f.width; ++x) {
      const Rgb k = known(x, y);
      const BYTE* p = stored + 3 * x;
      // The bytes of a pixel run blue, green, red. A tolerance of 0 makes EXPECT_NEAR demand
      // equality; a larger one leaves room for JPEG losses.
      EXPECT_NEAR(p[0], k.b, tolerance) << f.name << " blue at " << x << "," << y;
      EXPECT_NEAR(p[1], k.g, tolerance) << f.name << " green at " << x << "," << y;
      EXPECT_NEAR(p[2], k.r, tolerance) << f.name << " red at " << x << "," << y;
    }
    // Width 3 leaves bytes 9 to 11 as padding, width 5 leaves byte 15. They have to be zero for
    // whole blocks to compare equal, which SeveralThreadsAtOnce relies on when it uses memcmp.
    for (std::size_t pad = 3 * std::size_t(f.width); pad < row; ++pad)
      EXPECT_EQ(stored[pad], 0) << f.name << " padding of row " << y;
  }
}

}  // namespace

TEST(ReadFileIntoDIB, FiveFormatsGiveTheKnownPixels) {
  const Fixture fixtures[] = {
      {"rgb3x2.bmp", 3, 2, 0}, {"rgb3x2.pcx", 3, 2, 0}, {"rgb3x2.tif", 3, 2, 0},
      {"rgb3x2.tga", 3, 2, 0}, {"rgb3x2.jpg", 3, 2, 3}, {"rgb5x3.bmp", 5, 3, 0},
      {"rgb5x3.pcx", 5, 3, 0}, {"rgb5x3.tif", 5, 3, 0}, {"rgb5x3.tga", 5, 3, 0},
      {"rgb5x3.jpg", 5, 3, 3},
  };
  for (const Fixture& f : fixtures) {
    DibPtr dib = Read(ImagePath(f.name));
    ASSERT_TRUE(dib) << f.name;
    // There are just two source pictures, so the width is enough to choose the table of known
    // colours. An ASSERT before this keeps a failed read from being dereferenced.
    ExpectTrueColorDib(dib.get(), f, f.width == 3 ? Known3x2 : Known5x3, f.tolerance);
  }
}

TEST(ReadFileIntoDIB, ResolutionBecomesPelsPerMeter) {
  // gm writes BMP files at 2925 pixels a metre, and JFIF files at 72 dots an inch.
  EXPECT_EQ(ReadDibHeader(Read(ImagePath("rgb3x2.bmp")).get()).biXPelsPerMeter, 2925);
  // 72 dots an inch is 72 / 0.0254 = 2834.6 pixels a metre, so 2835 is expected: the value is
  // rounded, and cutting off the fraction would give 2834.
  const BITMAPINFOHEADER jpeg = ReadDibHeader(Read(ImagePath("rgb3x2.jpg")).get());
  EXPECT_EQ(jpeg.biXPelsPerMeter, 2835);
  EXPECT_EQ(jpeg.biYPelsPerMeter, 2835);
}

TEST(ReadFileIntoDIB, PalettePicturesKeepTheirColourTable) {
  struct Case {
    const char* name;
    int width, height;
    DWORD colours;  // entries the file's table holds
  };
  const Case cases[] = {{"pal3x2.bmp", 3, 2, 16}, {"pal5x3.pcx", 5, 3, 256}};
  for (const Case& c : cases) {
    DibPtr dib = Read(ImagePath(c.name));
    ASSERT_TRUE(dib) << c.name;
    const BITMAPINFOHEADER h = ReadDibHeader(dib.get());
    EXPECT_EQ(h.biBitCount, 8) << c.name;
    // The entry count must be exact because the pixels follow the table directly: 16 entries put
    // them at 40 + 64 = 104, 256 entries at 40 + 1024 = 1064. A 16-entry table still comes with 8
    // bits a pixel.
    EXPECT_EQ(h.biClrUsed, c.colours) << c.name;
    // One byte a pixel, padded to four: width 3 gives rows of 4 bytes and width 5 rows of 8.
    const std::size_t row = (std::size_t(c.width) + 3) & ~std::size_t(3);
    EXPECT_EQ(h.biSizeImage, row * std::size_t(c.height)) << c.name;
    // Pixels sit right after the exact colour table, bottom row first.
    const BYTE* bits = dib.get() + 40 + 4 * c.colours;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const BYTE index = bits[std::size_t(c.height - 1 - y) * row + std::size_t(x)];
        // An index beyond the table would make the colour lookup below read pixel bytes as if they
        // were an entry, so the test ends here instead.
        ASSERT_LT(index, c.colours);
        // A table entry is four bytes: blue, green, red and a reserved byte that has to be zero.
        const BYTE* e = dib.get() + 40 + 4 * index;
        const Rgb k = KnownFor(c.width, x, y);
        EXPECT_EQ(e[2], k.r) << c.name << " at " << x << "," << y;
        EXPECT_EQ(e[1], k.g) << c.name << " at " << x << "," << y;
        EXPECT_EQ(e[0], k.b) << c.name << " at " << x << "," << y;
        EXPECT_EQ(e[3], 0) << c.name;
      }
  }
}

TEST(ReadFileIntoDIB, DeepGreyCmykAndAlphaBecomeEightBitRgb) {
  DibPtr deep = Read(ImagePath("deep3x2.tif"));
  ASSERT_TRUE(deep);
  ExpectTrueColorDib(deep.get(), {"deep3x2.tif", 3, 2, 0}, Known3x2, 0);

  DibPtr alpha = Read(ImagePath("alpha3x2.tga"));
  ASSERT_TRUE(alpha);
  ExpectTrueColorDib(alpha.get(), {"alpha3x2.tga", 3, 2, 0}, Known3x2, 0);

  // The array is static so that the lambda below can use it without a capture; a lambda that
  // captures does not convert to the plain function pointer ExpectTrueColorDib takes.
  static const Rgb cmykPixels[2][3] = {{{255, 0, 0}, {255, 128, 0}, {0, 0, 255}},
                                       {{255, 255, 255}, {0, 255, 128}, {0, 0, 0}}};
  Rgb (*cmyk)(int, int) = [](int x, int y) { return cmykPixels[y][x]; };
  DibPtr cmykTiff = Read(ImagePath("cmyk3x2.tif"));
  ASSERT_TRUE(cmykTiff);
  ExpectTrueColorDib(cmykTiff.get(), {"cmyk3x2.tif", 3, 2, 0}, cmyk, 0);
  DibPtr cmykJpeg = Read(ImagePath("cmyk3x2.jpg"));
  ASSERT_TRUE(cmykJpeg);
  ExpectTrueColorDib(cmykJpeg.get(), {"cmyk3x2.jpg", 3, 2, 0}, cmyk, 3);

  // Grey: the luma of the known colours in all three channels.
  for (const char* name : {"grey5x3.tif", "grey5x3.jpg"}) {
    DibPtr grey = Read(ImagePath(name));
    ASSERT_TRUE(grey) << name;
    // Grey pictures may arrive as 8-bit or as 24-bit DIBs, and the test accepts either by widening
    // first and then reading pixels from the result.
    DibPtr wide(ExpandToTrueDIB(grey.get()));
    ASSERT_TRUE(wide) << name;
    // ExpandToTrueDIB gives back its argument when that is already 24 bits wide. Both pointers
    // would then own one block, so the first lets go of it and the memory is freed once.
    if (wide.get() == grey.get()) grey.release();
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        const Rgb k = Known5x3(x, y);
        const Rgb p = PixelAt(wide.get(), x, y);
        EXPECT_EQ(p.r, p.g) << name;
        EXPECT_EQ(p.g, p.b) << name;
        // The weights are the usual ones for luma: pure red of 255 should come out near 0.299 *
        // 255 = 76. The margin of 2 covers rounding and the JPEG file.
        EXPECT_NEAR(p.r, 0.299 * k.r + 0.587 * k.g + 0.114 * k.b, 2.0) << name << " at " << x << "," << y;
      }
  }
}

TEST(ReadFileIntoDIB, FirstPageOfSeveral) {
  DibPtr dib = Read(ImagePath("pages.tif"));
  ASSERT_TRUE(dib);
  ExpectTrueColorDib(dib.get(), {"pages.tif", 3, 2, 0}, Known3x2, 0);
}

// Photo CD pictures are always 768 by 512 and stored as luma and chroma, so gm cannot write the
// small fixtures; a picture of four coloured quarters is made here, and the reader is checked
// against gm's own decoding and against the colours put in.
TEST(ReadFileIntoDIB, PhotoCdBasePicture) {
  // The source picture and the decoding it is compared with both come from gm, so without the tool
  // there is nothing to check and the test is skipped rather than failed.
  if (!HaveGm()) GTEST_SKIP() << "gm is not installed";
  TempFolder tmp;
  const Rgb quarter[4] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {220, 220, 60}};
  std::string ppm = "P6\n768 512\n255\n";
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 768; ++x) {
      // The lower half adds 2 and the right half adds 1, so the colours stand in the order top
      // left, top right, bottom left, bottom right. The pixel at 500,300 takes entry 3.
      const Rgb c = quarter[(y >= 256 ? 2 : 0) + (x >= 384 ? 1 : 0)];
      ppm += char(c.r);
      ppm += char(c.g);
      ppm += char(c.b);
    }
  WriteBytes(tmp.File("src.ppm"), ppm.data(), ppm.size());
  // One command writes the Photo CD file and a second decodes it again to a PPM. The && passes on
  // a failure of the first, so a zero status means that both files were made.
  const std::string cmd = "gm convert " + tmp.File("src.ppm") + " " + tmp.File("pic.pcd") +
                          " && gm convert " + tmp.File("pic.pcd") + " " + tmp.File("oracle.ppm");
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  DibPtr dib = Read(tmp.File("pic.pcd"));
  ASSERT_TRUE(dib);
  const BITMAPINFOHEADER h = ReadDibHeader(dib.get());
  // The loops below address 768 by 512 pixels of three bytes, so a wrong size or depth has to end
  // the test here.
  ASSERT_EQ(h.biWidth, 768);
  ASSERT_EQ(h.biHeight, 512);
  ASSERT_EQ(h.biBitCount, 24);

  const std::vector<char> oracle = ReadBytes(tmp.File("oracle.ppm"));
  const std::size_t headerLength = std::strlen("P6\n768 512\n255\n");
  // The binary PPM is a 15-byte header followed by 768 * 512 * 3 = 1179648 bytes of red, green and
  // blue, top row first. Checking the exact length keeps the pointer arithmetic below inside the
  // buffer.
  ASSERT_EQ(oracle.size(), headerLength + 768 * 512 * 3);
  int mismatches = 0;
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 768; ++x) {
      const Rgb p = PixelAt(dib.get(), x, y);
      // char may be signed, which would turn a stored 200 into -56, so the bytes are compared as
      // unsigned.
      const unsigned char* o = reinterpret_cast<const unsigned char*>(oracle.data()) + headerLength +
                               3 * (std::size_t(y) * 768 + std::size_t(x));
      // Differences are counted and checked once after the loops; an expectation for each pixel
      // could print hundreds of thousands of messages.
      if (p.r != o[0] || p.g != o[1] || p.b != o[2]) ++mismatches;
    }
  EXPECT_EQ(mismatches, 0);
  // The middle of each 384 by 256 quarter, far from the edges where neighbouring colours blend.
  // The wide margin of 40 allows for the lossy colour conversion; it would still reveal swapped
  // channels or quarters.
  const int centres[4][2] = {{192, 128}, {576, 128}, {192, 384}, {576, 384}};
  for (int i = 0; i < 4; ++i) {
    const Rgb p = PixelAt(dib.get(), centres[i][0], centres[i][1]);
    EXPECT_NEAR(p.r, quarter[i].r, 40) << "quarter " << i;
    EXPECT_NEAR(p.g, quarter[i].g, 40) << "quarter " << i;
    EXPECT_NEAR(p.b, quarter[i].b, 40) << "quarter " << i;
  }
}

TEST(ReadFileIntoDIB, StoredNamesAreResolved) {
  TempFolder tmp;
  const std::vector<char> bytes = ReadBytes(ImagePath("rgb3x2.bmp"));
  std::filesystem::create_directory(tmp.File("Pics"));
  WriteBytes(tmp.File("Pics/Brick.bmp"), bytes.data(), bytes.size());
  // The name asked for differs from the stored one in the case of folder and file and in its
  // separator, so the reader has to match each part of the path, not just the last.
  DibPtr dib = Read(tmp.Path() + "\\PICS\\BRICK.BMP");
  ASSERT_TRUE(dib);
  EXPECT_EQ(ReadDibHeader(dib.get()).biWidth, 3);
}

TEST(ReadFileIntoDIB, UnreadableFilesGiveNull) {
  TempFolder tmp;
  const std::vector<char> bmp = ReadBytes(ImagePath("rgb3x2.bmp"));
  const std::vector<char> jpg = ReadBytes(ImagePath("rgb3x2.jpg"));
  const char text[] = "This is not a picture.\n";
  WriteBytes(tmp.File("empty.bmp"), "", 0);
  // The length leaves out the terminating zero of the array.
  WriteBytes(tmp.File("text.bmp"), text, sizeof text - 1);
  WriteBytes(tmp.File("text.tga"), text, sizeof text - 1);
  WriteBytes(tmp.File("text.pcx"), text, sizeof text - 1);
  // Another kind of picture under a name of ours: a PNG is not one of the formats read.
  const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                               0,    0,   0,   3,   0,    0,    0,    2,    8, 2, 0, 0,  0};
  WriteBytes(tmp.File("png.jpg"), png, sizeof png);
  WriteBytes(tmp.File("png.tga"), png, sizeof png);
  // A JPEG named as a bitmap is still read as the JPEG it is.
  WriteBytes(tmp.File("jpeg.bmp"), jpg.data(), jpg.size());
  // A directory can exist under a picture's name, so finding the path is not enough for a read to
  // succeed.
  std::filesystem::create_directory(tmp.File("folder.bmp"));

  const char* refused[] = {"missing.bmp", "empty.bmp", "text.bmp", "text.tga", "text.pcx",
                           "png.jpg",     "png.tga",   "folder.bmp"};
  for (const char* name : refused) EXPECT_FALSE(Read(tmp.File(name))) << name;
  EXPECT_TRUE(Read(tmp.File("jpeg.bmp")));
  // The reader is called directly here, to show that a null name gives a null result.
  EXPECT_EQ(ReadFileIntoDIB(nullptr), nullptr);
}

TEST(ReadFileIntoDIB, TruncatedFilesGiveNull) {
  struct Case {
    const char* name;
    std::size_t keep;  // bytes kept; 0 keeps all but the last
  };
  // Some cuts fall on a format boundary: 14 bytes is the BMP file header alone, 54 adds the info
  // header without pixels, 18 is a bare Targa header and 128 a bare PCX header. Others end inside
  // the data or drop the last byte.
  const Case cases[] = {
      {"rgb3x2.bmp", 14},  {"rgb3x2.bmp", 54},  {"rgb5x3.bmp", 0},  {"rgb3x2.tga", 18},
      {"rgb5x3.tga", 0},   {"rgb3x2.pcx", 128}, {"rgb5x3.pcx", 140}, {"rgb3x2.tif", 8},
      {"rgb5x3.tif", 160}, {"rgb3x2.jpg", 100}, {"rgb5x3.jpg", 0},  {"pal3x2.bmp", 0},
      {"pal5x3.pcx", 0},   {"deep3x2.tif", 150},
  };
  TempFolder tmp;
  int i = 0;
  for (const Case& c : cases) {
    const std::vector<char> bytes = ReadBytes(ImagePath(c.name));
    const std::size_t keep = c.keep ? c.keep : bytes.size() - 1;
    // If a fixture were replaced by a smaller file, a fixed length might cut nothing and the case
    // would test a whole picture.
    ASSERT_LT(keep, bytes.size()) << "case " << i;
    // The number goes in front because some fixtures occur twice, and the extension has to stay at
    // the end of the name.
    const std::string name = tmp.File(std::to_string(i) + "-" + c.name);
    WriteBytes(name, bytes.data(), keep);
    EXPECT_FALSE(Read(name)) << "case " << i << ": " << c.name << " cut to " << keep;
    ++i;
  }
}

// Every byte of the fixtures spoilt in turn: each read gives null or a well-formed DIB.
TEST(ReadFileIntoDIB, DamagedFilesNeverGiveBadDibs) {
  TempFolder tmp;
  const char* names[] = {"rgb5x3.bmp", "rgb5x3.tga", "rgb5x3.pcx", "rgb5x3.tif", "rgb5x3.jpg",
                         "pal3x2.bmp", "pal5x3.pcx", "grey5x3.jpg", "cmyk3x2.tif", "alpha3x2.tga"};
  int reads = 0, refused = 0;
  for (const char* name : names) {
    const std::vector<char> original = ReadBytes(ImagePath(name));
    for (std::size_t at = 0; at < original.size(); ++at)
      for (char spoil : {char(0x00), char(0xFF)}) {
        // Writing the value a byte already holds would leave the file whole, so such cases are not
        // counted as damaged reads.
        if (original[at] == spoil) continue;
        std::vector<char> bytes = original;
        bytes[at] = spoil;
        const std::string path = tmp.File(std::string("x-") + name);
        WriteBytes(path, bytes.data(), bytes.size());
        DibPtr dib = Read(path);
        ++reads;
        if (!dib) {
          ++refused;
          continue;
        }
        const BITMAPINFOHEADER h = ReadDibHeader(dib.get());
        // The header is checked with ASSERT before its numbers are used, since the pixel walk
        // below trusts width, height and depth.
        ASSERT_TRUE(IsSupportedDibHeader(h)) << name << " byte " << at;
        ASSERT_TRUE(h.biBitCount == 8 || h.biBitCount == 24) << name << " byte " << at;
        // The product is formed in 64 bits, because a 32-bit one could overflow and slip under the
        // limit.
        ASSERT_LE(std::int64_t(h.biWidth) * h.biHeight, kMaxImagePixels) << name << " byte " << at;
        ASSERT_EQ(h.biSizeImage, DibRowBytes(std::size_t(h.biWidth), h.biBitCount) * std::size_t(h.biHeight))
            << name << " byte " << at;
        // The whole block is there to be read.
        unsigned sum = 0;
        // Each pixel is looked up so that a block shorter than its header claims shows as a bad
        // access under a memory checker. The sum has no meaning of its own; it gives the reads a
        // use.
        for (LONG y = 0; y < h.biHeight; ++y)
          for (LONG x = 0; x < h.biWidth; ++x) sum += DibPixelColor(dib.get(), Bits(dib.get()), x, y) & 1;
        (void)sum;
      }
  }
  // Together these two checks show that both outcomes occurred: some files were refused and some
  // gave a DIB to examine.
  EXPECT_GT(refused, 0);
  EXPECT_GT(reads, refused);
}

namespace {

// Low byte first, as the three formats store their numbers: 0x1234 is written as 34 12. Bits above
// the sixteenth are dropped.
void PutLe16(std::string& s, unsigned v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void PutLe32(std::string& s, unsigned v) {
  PutLe16(s, v & 0xFFFF);
  PutLe16(s, v >> 16);
}

// A 14-byte file header and a 40-byte info header for an uncompressed 24-bit picture, then 64 zero
// bytes as pixels. The declared sides need not match that data, which is the point of the size
// tests.
std::string BmpHeader(int width, int height) {
  std::string s = "BM";
  PutLe32(s, 54 + 64);
  PutLe32(s, 0);
  PutLe32(s, 54);
  PutLe32(s, 40);
  PutLe32(s, unsigned(width));
  PutLe32(s, unsigned(height));
  PutLe16(s, 1);
  PutLe16(s, 24);
  for (int i = 0; i < 6; ++i) PutLe32(s, 0);
  return s + std::string(64, '\0');
}

// A run-length Targa declaring the size, with a few runs of data.
std::string TgaRle(unsigned width, unsigned height) {
  std::string s;
  s += char(0);
  s += char(0);
  s += char(10);
  for (int i = 0; i < 5; ++i) s += char(0);
  PutLe16(s, 0);
  PutLe16(s, 0);
  PutLe16(s, width);
  PutLe16(s, height);
  s += char(24);
  s += char(0x20);
  // 0xFF means a run of 128 pixels, followed by the one colour they share. Fifty runs in 200 bytes
  // stand for 6400 pixels, far fewer than the large sizes declare.
  for (int i = 0; i < 50; ++i) s += std::string("\xFF\x01\x02\x03", 4);
  return s;
}

std::string PcxHeader(unsigned width, unsigned height) {
  std::string s;
  s += char(10);
  s += char(5);
  s += char(1);
  s += char(8);
  PutLe16(s, 0);
  PutLe16(s, 0);
  // PCX stores the last column and row, not the size, so a width of 65535 is written as 65534.
  PutLe16(s, width - 1);
  PutLe16(s, height - 1);
  PutLe16(s, 72);
  PutLe16(s, 72);
  s += std::string(48, '\0');
  s += char(0);
  s += char(3);
  PutLe16(s, width);
  PutLe16(s, 1);
  s += std::string(58, '\0');
  // The low six bits of 0xC1 give a run of one byte, 7, so these pairs decode to 50 bytes of
  // pixels.
  for (int i = 0; i < 50; ++i) s += std::string("\xC1\x07", 2);
  return s;
}

}  // namespace

// Files store their rows top first or bottom first; the DIB always holds them bottom first.
TEST(ReadFileIntoDIB, RowOrderOfTheFileDoesNotTurnThePicture) {
  // Writes the known 3 by 2 picture with its rows in either order. A row of 9 bytes grows to 12
  // with padTo 4, as BMP needs; padTo 1 adds nothing, as Targa needs.
  auto bgrRows = [](bool topFirst, std::size_t padTo) {
    std::string s;
    for (int i = 0; i < 2; ++i) {
      const int y = topFirst ? i : 1 - i;
      std::string row;
      for (int x = 0; x < 3; ++x) {
        const Rgb k = Known3x2(x, y);
        row += char(k.b);
        row += char(k.g);
        row += char(k.r);
      }
      while (row.size() % padTo) row += '\0';
      s += row;
    }
    return s;
  };
  auto bmp = [&](bool topDown) {
    const std::string rows = bgrRows(topDown, 4);
    std::string s = "BM";
    PutLe32(s, unsigned(54 + rows.size()));
    PutLe32(s, 0);
    PutLe32(s, 54);
    PutLe32(s, 40);
    PutLe32(s, 3);
    // A negative height marks a BMP whose rows start at the top; -2 is stored as 0xFFFFFFFE.
    PutLe32(s, topDown ? unsigned(-2) : 2u);
    PutLe16(s, 1);
    PutLe16(s, 24);
    PutLe32(s, 0);
    PutLe32(s, unsigned(rows.size()));
    for (int i = 0; i < 4; ++i) PutLe32(s, 0);
    return s + rows;
  };
  auto tga = [&](bool topLeft) {
    std::string s;
    s += char(0);
    s += char(0);
    s += char(2);  // uncompressed true colour
    for (int i = 0; i < 5; ++i) s += char(0);
    PutLe16(s, 0);
    PutLe16(s, 0);
    PutLe16(s, 3);
    PutLe16(s, 2);
    s += char(24);
    // Bit 0x20 of the Targa descriptor says that the first stored row is the top one; when it is
    // clear the first row is the bottom one.
    s += char(topLeft ? 0x20 : 0x00);
    return s + bgrRows(topLeft, 1);
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"bottom-up.bmp", bmp(false)},
      {"top-down.bmp", bmp(true)},
      {"bottom-left.tga", tga(false)},
      {"top-left.tga", tga(true)},
  };
  TempFolder tmp;
  for (const Case& c : cases) {
    WriteBytes(tmp.File(c.name), c.bytes.data(), c.bytes.size());
    DibPtr dib = Read(tmp.File(c.name));
    ASSERT_TRUE(dib) << c.name;
    ExpectTrueColorDib(dib.get(), {c.name, 3, 2, 0}, Known3x2, 0);
  }
}

// Sizes declared by a hostile header are refused before pixel memory is taken, and quickly: a
// run-length Targa of 65535 by 65535 would otherwise be decoded for minutes from 200 bytes.
TEST(ReadFileIntoDIB, RefusesZeroAndHugeSizes) {
  TempFolder tmp;
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The sizes cover a zero side, one very long side and large areas. 50000 by 50000 is 2.5 billion
  // pixels, more than a signed 32-bit product can hold, and 8193 by 8192 is 67,117,056.
  const Case cases[] = {
      {"zero-width.bmp", BmpHeader(0, 2)},       {"zero-height.bmp", BmpHeader(3, 0)},
      {"huge.bmp", BmpHeader(50000, 50000)},     {"wide.bmp", BmpHeader(70000, 1)},
      {"huge.tga", TgaRle(65535, 65535)},        {"huge.pcx", PcxHeader(65535, 65535)},
      {"just-too-many.tga", TgaRle(8193, 8192)},
  };
  const auto start = std::chrono::steady_clock::now();
  for (const Case& c : cases) {
    WriteBytes(tmp.File(c.name), c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(Read(tmp.File(c.name))) << c.name;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(ReadFileIntoDIB, NamedPipeDoesNotBlock) {
  TempFolder tmp;
  // Opening a pipe for reading normally waits until someone opens it for writing, and nobody does
  // here. A reader that waited would hang this test rather than fail it.
  ASSERT_EQ(::mkfifo(tmp.File("pipe.bmp").c_str(), 0600), 0);
  EXPECT_FALSE(Read(tmp.File("pipe.bmp")));
}

// The image window and render workers read pictures at the same time, each its own.
TEST(ReadFileIntoDIB, SeveralThreadsAtOnce) {
  const char* names[] = {"rgb3x2.bmp", "rgb5x3.jpg", "rgb5x3.pcx", "rgb3x2.tif",
                         "rgb5x3.tga", "pal5x3.pcx", "cmyk3x2.jpg", "grey5x3.jpg"};
  std::vector<std::vector<BYTE>> expected;
  for (const char* name : names) {
    DibPtr dib = Read(ImagePath(name));
    ASSERT_TRUE(dib) << name;
    const BITMAPINFOHEADER h = ReadDibHeader(dib.get());
    // Header, colour table and pixels as one block: 40 + 4 * 256 + 24 = 1088 bytes for pal5x3.pcx.
    const std::size_t size = 40 + 4 * h.biClrUsed + h.biSizeImage;
    expected.emplace_back(dib.get(), dib.get() + size);
  }
  // One counter for each thread, so the threads write to separate elements and need no lock. The
  // counts are read after the joins.
  std::vector<int> failures(8, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 40; ++round) {
        // Each thread starts at a different file and moves on by one a round, so the 40 rounds
        // take it through the eight files five times.
        const std::size_t i = std::size_t(t + round) % expected.size();
        DibPtr dib = Read(ImagePath(names[i]));
        if (!dib || std::memcmp(dib.get(), expected[i].data(), expected[i].size()) != 0) {
          ++failures[std::size_t(t)];
          continue;
        }
        DibPtr wide(ExpandToTrueDIB(dib.get()));
        // A picture that was already 24 bits wide comes back as the same pointer, and one of the
        // two owners has to give it up.
        if (wide.get() == dib.get()) dib.release();
        DibPtr reduced(ReduceDIB(wide.get(), 4, 1));
        if (!reduced || ReadDibHeader(reduced.get()).biClrUsed > 4) ++failures[std::size_t(t)];
        // The same care for ReduceDIB, which returns its argument when nothing needs reducing.
        if (reduced.get() == wide.get()) wide.release();
      }
    });
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(failures[std::size_t(t)], 0) << "thread " << t;
}
