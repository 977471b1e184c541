// Shared helpers of the imaging tests: fixture paths, the known pixels, DIB access, temp folders.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/imaging/imaging.h"

namespace imaging_test {

inline std::string ImagePath(const std::string& name) {
  return std::string(KESTRANE_TEST_DATA) + "/images/" + name;
}

struct Rgb {
  int r, g, b;
};

// The pixels of the 3 by 2 fixtures, top row first.
inline Rgb Known3x2(int x, int y) {
  static const Rgb px[2][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                               {{255, 255, 0}, {0, 255, 255}, {10, 20, 30}}};
  return px[y][x];
}
// The pixels of the 5 by 3 fixtures.
inline Rgb Known5x3(int x, int y) { return {50 * x + 5, 80 * y + 7, 30 * (x + y) + 11}; }
// The known pixels of the fixture of that width.
inline Rgb KnownFor(int width, int x, int y) { return width == 3 ? Known3x2(x, y) : Known5x3(x, y); }

struct DibDeleter {
  void operator()(BYTE* dib) const { DIBFree(dib); }
};
using DibPtr = std::unique_ptr<BYTE, DibDeleter>;

inline DibPtr Read(const std::string& path) { return DibPtr(ReadFileIntoDIB(path.c_str())); }

inline const BYTE* Bits(const BYTE* dib) { return dib + 40 + 4 * ReadDibHeader(dib).biClrUsed; }

inline Rgb PixelAt(const BYTE* dib, int x, int y) {
  const COLORREF c = DibPixelColor(dib, Bits(dib), x, y);
  return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

// A 24-bit DIB made by hand, pixel (x, y) from the top = f(x, y).
template <typename F>
DibPtr MakeDib24(LONG w, LONG h, F f) {
  BITMAPINFOHEADER hd;
  hd.biWidth = w;
  hd.biHeight = h;
  hd.biBitCount = 24;
  const std::size_t row = DibRowBytes(std::size_t(w), 24);
  hd.biSizeImage = DWORD(row * std::size_t(h));
  BYTE* dib = static_cast<BYTE*>(std::calloc(40 + row * std::size_t(h), 1));
  WriteDibHeader(dib, hd);
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      const Rgb c = f(x, y);
      BYTE* p = dib + 40 + std::size_t(h - 1 - y) * row + 3 * std::size_t(x);
      p[0] = BYTE(c.b);
      p[1] = BYTE(c.g);
      p[2] = BYTE(c.r);
    }
  return DibPtr(dib);
}

// A folder of its own for each test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kestrane-img-XXXXXX").string();
    m_path = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempFolder() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string File(const std::string& name) const { return m_path + "/" + name; }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

inline std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const void* data, std::size_t n) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), std::streamsize(n));
}

// A 24-bit BMP file written by hand: pixel (x, y) from the top = f(x, y).
template <typename F>
void WriteBmp24(const std::string& path, int w, int h, F f) {
  const std::size_t row = DibRowBytes(std::size_t(w), 24);
  std::vector<BYTE> file(54 + row * std::size_t(h), 0);
  auto put32 = [&](std::size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) file[at + std::size_t(i)] = BYTE(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, DWORD(file.size()));
  put32(10, 54);
  BITMAPINFOHEADER hd;
  hd.biWidth = w;
  hd.biHeight = h;
  hd.biBitCount = 24;
  hd.biSizeImage = DWORD(row * std::size_t(h));
  WriteDibHeader(file.data() + 14, hd);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = f(x, y);
      BYTE* p = file.data() + 54 + std::size_t(h - 1 - y) * row + 3 * std::size_t(x);
      p[0] = BYTE(c.b);
      p[1] = BYTE(c.g);
      p[2] = BYTE(c.r);
    }
  WriteBytes(path, file.data(), file.size());
}

inline bool HaveGm() { return std::system("gm version > /dev/null 2>&1") == 0; }

}  // namespace imaging_test
