// Supersampling filter: kernels on constant and ramp pictures for each factor, the factor-1 move, bad input.
#include <gtest/gtest.h>

#include <filesystem>

#include "filter_test_util.h"
#include "platform/core/exceptions.h"
#include "render/filter.h"

using namespace render_test;

namespace {

// Filters a picture written with the factor and reads the result back.
Picture Filter(const TempDir& dir, const Picture& samples, int factor) {
  // Both names are fixed inside the folder, so callers pass a fresh TempDir for each picture. The
  // factor travels in the raw file's header; the filter call gets only the two paths.
  WriteAll(dir / "dms.tmp", RawFileBytes(samples, factor));
  FilterRenderFile((dir / "dms.tmp").c_str(), (dir / "dmp.tmp").c_str());
  EXPECT_FALSE(std::filesystem::exists(dir / "dms.tmp")) << "the raw file is gone";
  Picture out;
  std::int32_t outFactor = 0;
  EXPECT_TRUE(ReadRawFile(dir / "dmp.tmp", out, outFactor));
  // The result uses the same raw layout as the input, now marked with one sample per pixel.
  EXPECT_EQ(outFactor, 1);
  return out;
}

}  // namespace

// Each weight is the product of a row and a column weight from 1 2 1 or 1 2 3 2 1, and factor 2
// weighs its four samples equally. The divisor is the sum of the weights: (1+2+1) squared is 16,
// and (1+2+3+2+1) squared is 81.
TEST(Filter, KernelsAreTheTentTablesWithTheirSums) {
  const int k3[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
  const int k5[5][5] = {{1, 2, 3, 2, 1}, {2, 4, 6, 4, 2}, {3, 6, 9, 6, 3}, {2, 4, 6, 4, 2}, {1, 2, 3, 2, 1}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(FilterWeight(2, r, c), 1);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(FilterWeight(3, r, c), k3[r][c]) << r << "," << c;
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(FilterWeight(5, r, c), k5[r][c]) << r << "," << c;
  EXPECT_EQ(FilterDivisor(2), 4);
  EXPECT_EQ(FilterDivisor(3), 16);
  EXPECT_EQ(FilterDivisor(5), 81);
  // Factor 4 has no kernel and reports 0, so the divisor must be checked before dividing by it. A
  // raw file with that factor is refused, as the bad-file test below expects.
  EXPECT_EQ(FilterDivisor(4), 0);
}

TEST(Filter, SingleBlocks) {
  struct Case {
    int factor;
    int cx, cy;  // the one coloured sample; the rest black (or all coloured when cx < 0)
    Rgb color;
    Rgb expected;
  };
  // Each block filters down to one pixel: weight times colour, summed, then divided with
  // truncation. In the first case 255 * 1 / 4 is 63.75 and gives 63; in the third the centre
  // weight 9 gives 81 * 9 / 81 = 9.
  const Case cases[] = {
      {2, 0, 0, {255, 0, 0}, {63, 0, 0}},
      {3, -1, -1, {255, 255, 255}, {255, 255, 255}},
      {5, 2, 2, {81, 81, 81}, {9, 9, 9}},
      {5, -1, -1, {255, 255, 255}, {255, 255, 255}},
      {3, 1, 1, {255, 100, 3}, {63, 25, 0}},  // centre weight 4 of 16, truncated
      {5, 0, 4, {81, 162, 243}, {1, 2, 3}},   // corner weight 1 of 81
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    TempDir dir;
    const Case& c = cases[i];
    Picture block = MakePicture(c.factor, c.factor, [&](int x, int y) {
      // A negative cx colours the whole block, which tests the full weight sum; otherwise a single
      // sample shows the weight at its own position.
      return (c.cx < 0 || (x == c.cx && y == c.cy)) ? c.color : Rgb{0, 0, 0};
    });
    Picture out = Filter(dir, block, c.factor);
    ASSERT_EQ(out.width, 1) << "case " << i;
    ASSERT_EQ(out.height, 1) << "case " << i;
    EXPECT_EQ(out.At(0, 0), c.expected) << "case " << i << " got " << int(out.At(0, 0).r) << ","
                                        << int(out.At(0, 0).g) << "," << int(out.At(0, 0).b);
  }
}

// The weights add up to the divisor, so a constant colour must come back exactly, with no loss
// from truncation: 254 * 81 / 81 is 254 again. A wrong weight or divisor would shift the colour.
TEST(Filter, ConstantPicturesStayConstantForEveryFactor) {
  const Rgb colors[] = {{0, 0, 0}, {255, 255, 255}, {1, 128, 254}, {77, 3, 200}};
  for (int factor : {2, 3, 5}) {
    for (const Rgb& color : colors) {
      TempDir dir;
      Picture out = Filter(dir, MakePicture(4 * factor, 3 * factor, [&](int, int) { return color; }), factor);
      ASSERT_EQ(out.width, 4) << "factor " << factor;
      ASSERT_EQ(out.height, 3) << "factor " << factor;
      for (const Rgb& p : out.pixels) EXPECT_EQ(p, color) << "factor " << factor << " colour " << int(color.r);
    }
  }
}

// A linear ramp through a symmetric kernel gives the block's centre sample (factors 3 and 5)
// or the mean of the block's two middle samples, truncated (factor 2).
TEST(Filter, RampsGiveTheBlockCentre) {
  for (int factor : {2, 3, 5}) {
    TempDir dir;
    const int w = 10, h = 7;
    // The largest values occur at factor 5, with x up to 49 and y up to 34: 147, 170 and 83. All
    // fit in a byte, so the ramp never wraps and stays linear.
    Picture samples = MakePicture(w * factor, h * factor, [](int x, int y) {
      return Rgb{std::uint8_t(x * 3), std::uint8_t(y * 5), std::uint8_t(x + y)};
    });
    Picture out = Filter(dir, samples, factor);
    ASSERT_EQ(out.width, w);
    ASSERT_EQ(out.height, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Twice the centre position of the block, so factor 2 stays an integer.
        const int cx2 = 2 * x * factor + factor - 1;
        const int cy2 = 2 * y * factor + factor - 1;
        // At factor 2, x = 1 covers columns 2 and 3 with reds 6 and 9; cx2 is 5 and 3 * 5 / 2
        // gives 7, the truncated mean. At factor 3, x = 1 has cx2 = 8, so red is 12, the value of
        // centre column 4.
        Rgb expected{std::uint8_t(3 * cx2 / 2), std::uint8_t(5 * cy2 / 2), std::uint8_t((cx2 + cy2) / 2)};
        EXPECT_EQ(out.At(x, y), expected) << "factor " << factor << " at " << x << "," << y << " got "
                                          << int(out.At(x, y).r) << "," << int(out.At(x, y).g) << ","
                                          << int(out.At(x, y).b);
      }
    }
  }
}

TEST(Filter, PartialBlocksAtTheEdgesAreDropped) {
  TempDir dir;
  // 8 x 7 samples at factor 3: two whole blocks across and down, the rest skipped.
  Picture samples = MakePicture(8, 7, [](int x, int y) { return Rgb{std::uint8_t(10 * x), std::uint8_t(10 * y), 9}; });
  Picture out = Filter(dir, samples, 3);
  ASSERT_EQ(out.width, 2);
  ASSERT_EQ(out.height, 2);
  // Blocks cover columns and rows 0 to 2 and 3 to 5, with centres at 1 and 4, hence 10 and 40.
  // Columns 6 and 7 and row 6 must not affect any pixel.
  EXPECT_EQ(out.At(0, 0), (Rgb{10, 10, 9}));
  EXPECT_EQ(out.At(1, 0), (Rgb{40, 10, 9}));
  EXPECT_EQ(out.At(0, 1), (Rgb{10, 40, 9}));
  EXPECT_EQ(out.At(1, 1), (Rgb{40, 40, 9}));
}

TEST(Filter, FactorOneMovesTheRawFileOverTheFilteredName) {
  TempDir dir;
  Picture samples = MakePicture(3, 2, [](int x, int y) { return Rgb{std::uint8_t(x), std::uint8_t(y), 7}; });
  const std::string raw = RawFileBytes(samples, 1);
  WriteAll(dir / "dms.tmp", raw);
  WriteAll(dir / "dmp.tmp", "");  // made empty by the temporary-name call
  FilterRenderFile((dir / "dms.tmp").c_str(), (dir / "dmp.tmp").c_str());
  EXPECT_FALSE(std::filesystem::exists(dir / "dms.tmp"));
  // With one sample per pixel there is nothing to average, so header and samples must arrive byte
  // for byte.
  EXPECT_EQ(ReadAll(dir / "dmp.tmp"), raw);
  // The existing empty target is replaced, and no third file stays behind.
  EXPECT_EQ(dir.Entries().size(), 1u);
}

TEST(Filter, BadRawFilesRaiseAndKeepTheRawFile) {
  Picture block = MakePicture(4, 4, [](int, int) { return Rgb{1, 2, 3}; });
  std::string truncated = RawFileBytes(block, 2);
  // One byte short: the header is intact and the data runs out only in the last sample.
  truncated.resize(truncated.size() - 1);
  std::string hugeWidth = RawFileBytes(block, 2);
  // The first four bytes hold the width, low byte first, so this makes it 0x7FFFFFFF, far more
  // than the samples present.
  hugeWidth[0] = hugeWidth[1] = hugeWidth[2] = char(0xFF);
  hugeWidth[3] = 0x7F;
  std::string negative = RawFileBytes(block, 2);
  // Byte 7 is the top byte of the height; setting its high bit turns 4 into a negative number.
  negative[7] = char(0x80);
  // Factors without a kernel come first, then the damaged files. The last case ends inside the
  // first header field; its explicit length of 2 keeps the NUL, which would otherwise end the
  // string.
  const std::string cases[] = {RawFileBytes(block, 4), RawFileBytes(block, 0), RawFileBytes(block, -3),
                               truncated, hugeWidth, negative, std::string("\x04\x00", 2)};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    TempDir dir;
    WriteAll(dir / "dms.tmp", cases[i]);
    EXPECT_THROW(FilterRenderFile((dir / "dms.tmp").c_str(), (dir / "dmp.tmp").c_str()), CArchiveException)
        << "case " << i;
    // A refused raw file must survive unchanged, whereas a successful run removes it.
    EXPECT_EQ(ReadAll(dir / "dms.tmp"), cases[i]) << "case " << i;
  }
  TempDir dir;
  // A file that cannot be opened raises the file exception, which keeps it apart from the archive
  // exception for bad contents.
  EXPECT_THROW(FilterRenderFile((dir / "missing").c_str(), (dir / "dmp.tmp").c_str()), CFileException);
}
