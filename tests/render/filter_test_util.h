// Test helpers of the render output: temporary folders, whole-file reads, raw render files by hand.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "tests/common/temp_dir.h"

namespace render_test {

using ::TempDir;


inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A picture held in memory, row by row from the top.
struct Picture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<Rgb> pixels;
  Rgb At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

inline void PutInt32(std::string& out, std::int32_t v) {
  std::uint32_t u = std::uint32_t(v);
  for (int i = 0; i < 4; ++i) out += char((u >> (8 * i)) & 0xFF);
}

// The raw render layout: int32 width, height, factor, then RGB bytes, top row first.
inline std::string RawFileBytes(const Picture& p, std::int32_t factor) {
  std::string out;
  PutInt32(out, p.width);
  PutInt32(out, p.height);
  PutInt32(out, factor);
  for (const Rgb& c : p.pixels) {
    out += char(c.r);
    out += char(c.g);
    out += char(c.b);
  }
  return out;
}

template <class F>
Picture MakePicture(int width, int height, F colorAt) {
  Picture p;
  p.width = width;
  p.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels.push_back(colorAt(x, y));
  return p;
}

// Reads a raw file back; factor is its header's.
inline bool ReadRawFile(const std::string& path, Picture& p, std::int32_t& factor) {
  std::string bytes = ReadAll(path);
  if (bytes.size() < 12) return false;
  auto get = [&](std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= std::uint32_t(std::uint8_t(bytes[at + std::size_t(i)])) << (8 * i);
    return std::int32_t(u);
  };
  p.width = get(0);
  p.height = get(4);
  factor = get(8);
  std::size_t n = std::size_t(p.width) * std::size_t(p.height);
  if (bytes.size() != 12 + 3 * n) return false;
  p.pixels.clear();
  for (std::size_t i = 0; i < n; ++i)
    p.pixels.push_back({std::uint8_t(bytes[12 + 3 * i]), std::uint8_t(bytes[13 + 3 * i]), std::uint8_t(bytes[14 + 3 * i])});
  return true;
}

}  // namespace render_test
