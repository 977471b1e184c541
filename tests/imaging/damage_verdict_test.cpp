// Damage the decoders only warn about: pictures that lost pixels or colours are refused, ones whose stray bytes were skipped are kept.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image_fixtures.h"

using namespace imaging_test;

namespace {

// A little-endian 8-bit palette TIFF written by hand: the header, the pixels (one strip), the
// directory, and the 256-entry colour map last, so that a cut anywhere after the directory
// leaves the pixels whole and the colour map short. Pixel (x, y) has index x + w * y, whose
// colour is Known5x3(x, y).
std::vector<BYTE> PaletteTiff5x3() {
  const int w = 5, h = 3;
  std::vector<BYTE> f;
  auto put16 = [&](unsigned v) {
    f.push_back(BYTE(v));
    f.push_back(BYTE(v >> 8));
  };
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f.push_back(BYTE(v >> (8 * i)));
  };
  f = {'I', 'I', 42, 0};
  const std::uint32_t pixels = 8;
  const std::uint32_t directory = pixels + w * h + 1;  // word-aligned
  put32(directory);
  for (int i = 0; i < w * h; ++i) f.push_back(BYTE(i));
  f.push_back(0);
  struct Entry {
    unsigned tag, type;
    std::uint32_t count, value;
  };
  const unsigned kShort = 3, kLong = 4;
  const std::uint32_t entries = 10;
  const std::uint32_t colourMap = directory + 2 + 12 * entries + 4;
  const Entry dir[entries] = {
      {256, kShort, 1, w},       {257, kShort, 1, h},         {258, kShort, 1, 8},
      {259, kShort, 1, 1},       {262, kShort, 1, 3},         {273, kLong, 1, pixels},
      {277, kShort, 1, 1},       {278, kShort, 1, h},         {279, kLong, 1, w * h},
      {320, kShort, 768, colourMap},
  };
  put16(entries);
  for (const Entry& e : dir) {
    put16(e.tag);
    put16(e.type);
    put32(e.count);
    if (e.type == kShort && e.count == 1) {
      put16(e.value);
      put16(0);
    } else {
      put32(e.value);
    }
  }
  put32(0);
  // Red, then green, then blue, 16 bits each; unused entries are white.
  for (int channel = 0; channel < 3; ++channel)
    for (int i = 0; i < 256; ++i) {
      int v = 255;
      if (i < w * h) {
        const Rgb c = Known5x3(i % w, i / w);
        v = channel == 0 ? c.r : channel == 1 ? c.g : c.b;
      }
      put16(unsigned(v) * 257u);
    }
  return f;
}

std::vector<BYTE> Bytes(const std::string& path) {
  const std::vector<char> c = ReadBytes(path);
  return std::vector<BYTE>(c.begin(), c.end());
}

// The JPEG with stray bytes put in front of the first marker of that code after the header.
std::vector<BYTE> WithStrayBytesBefore(std::vector<BYTE> jpeg, BYTE marker) {
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) {
      const BYTE stray[] = {0x12, 0x34, 0x56};
      jpeg.insert(jpeg.begin() + std::ptrdiff_t(i), std::begin(stray), std::end(stray));
      return jpeg;
    }
  return {};
}

}  // namespace

// Each kind of warning once: what the decoder says decides whether the picture is kept, and a
// kept picture is exactly the undamaged one.
TEST(ReadFileIntoDIB, WarningsDecideByWhatTheySay) {
  const std::vector<BYTE> tiff = PaletteTiff5x3();
  const std::vector<BYTE> jpeg = Bytes(ImagePath("rgb5x3.jpg"));
  ASSERT_GT(jpeg.size(), 100u);
  struct Case {
    const char* what;
    const char* intact;  // the undamaged picture of the same name
    std::vector<BYTE> bytes;
    bool kept;
  };
  const Case cases[] = {
      {"palette TIFF, whole", "pal.tif", tiff, true},
      {"palette TIFF, colour map cut in half", "pal.tif",
       std::vector<BYTE>(tiff.begin(), tiff.end() - 768), false},
      {"palette TIFF, colour map cut after its first entry", "pal.tif",
       std::vector<BYTE>(tiff.begin(), tiff.end() - 1534), false},
      {"JPEG, whole", "rgb5x3.jpg", jpeg, true},
      {"JPEG, stray bytes before the end marker", "rgb5x3.jpg", WithStrayBytesBefore(jpeg, 0xD9), true},
      {"JPEG, stray bytes before the scan", "rgb5x3.jpg", WithStrayBytesBefore(jpeg, 0xDA), true},
      {"JPEG, end of data missing", "rgb5x3.jpg", std::vector<BYTE>(jpeg.begin(), jpeg.end() - 12), false},
      // The stray bytes are the first thing the decoder warns about, the early end the second.
      {"JPEG, stray bytes before the scan and the end of data missing", "rgb5x3.jpg",
       [&] {
         std::vector<BYTE> b = WithStrayBytesBefore(jpeg, 0xDA);
         b.resize(b.size() - 12);
         return b;
       }(),
       false},
      {"JPEG, stray bytes before the scan and only the end marker missing", "rgb5x3.jpg",
       [&] {
         std::vector<BYTE> b = WithStrayBytesBefore(jpeg, 0xDA);
         b.resize(b.size() - 2);
         return b;
       }(),
       false},
  };
  TempFolder tmp;
  int i = 0;
  for (const Case& c : cases) {
    ASSERT_FALSE(c.bytes.empty()) << c.what;
    const std::string name = tmp.File(std::to_string(i++) + "-" + c.intact);
    WriteBytes(name, c.bytes.data(), c.bytes.size());
    DibPtr dib = Read(name);
    ASSERT_EQ(dib != nullptr, c.kept) << c.what;
    if (!dib) continue;
    const BITMAPINFOHEADER h = ReadDibHeader(dib.get());
    ASSERT_EQ(h.biWidth, 5) << c.what;
    ASSERT_EQ(h.biHeight, 3) << c.what;
    // A picture kept is the one written: the TIFF's own colours, the JPEG's decode of the
    // undamaged file (within the compression's error of the known pixels).
    const int tolerance = std::string(c.intact) == "pal.tif" ? 0 : 12;
    DibPtr reference = std::string(c.intact) == "pal.tif" ? nullptr : Read(ImagePath(c.intact));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        const Rgb got = PixelAt(dib.get(), x, y);
        const Rgb known = Known5x3(x, y);
        EXPECT_NEAR(got.r, known.r, tolerance) << c.what << " at " << x << "," << y;
        EXPECT_NEAR(got.g, known.g, tolerance) << c.what << " at " << x << "," << y;
        EXPECT_NEAR(got.b, known.b, tolerance) << c.what << " at " << x << "," << y;
        if (reference) {
          const Rgb intact = PixelAt(reference.get(), x, y);
          EXPECT_TRUE(got.r == intact.r && got.g == intact.g && got.b == intact.b)
              << c.what << ": not the undamaged pixel at " << x << "," << y;
        }
      }
  }
}
