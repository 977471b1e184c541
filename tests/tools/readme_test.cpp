// The README's render example, run as written (in a folder of its own): its picture must show the renderer's work.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <setjmp.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"

namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* At(int x, int y) const { return rgb.data() + 3 * (std::size_t(y) * std::size_t(width) + x); }
};

struct JpegErrors {
  jpeg_error_mgr base;
  jmp_buf escape;
};

bool Decode(const std::string& path, Picture& p) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = [](j_common_ptr c) { longjmp(reinterpret_cast<JpegErrors*>(c->err)->escape, 1); };
  if (setjmp(errors.escape)) {
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  p.width = int(info.output_width);
  p.height = int(info.output_height);
  p.rgb.assign(std::size_t(p.width) * std::size_t(p.height) * 3, 0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = p.rgb.data() + std::size_t(info.output_scanline) * std::size_t(p.width) * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return true;
}

}  // namespace

// The example's commands (the indented lines that run the tools) with the build folder moved to
// a temporary one, and the picture where the README says it lands: lit, with the three colours
// of the sample's solids, and dark shadows on a bright floor.
TEST(Readme, TheRenderExampleShowsALitColouredSceneWithShadows) {
  std::ifstream in(std::string(KESTRANE_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(in);
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string readme = whole.str();

  TempDir dir;
  const std::string build = dir.path() + "/build/";
  auto moved = [&](const std::string& text) {
    std::string t = Replaced(text, "build/bin/kestrane-render", "\x01");
    t = Replaced(t, "build/tools/make-objstore/make-objstore", "\x02");
    t = Replaced(t, "build/", build);
    t = Replaced(t, "\x01", KESTRANE_RENDER_RUNNER);
    return Replaced(t, "\x02", KESTRANE_MAKE_OBJSTORE);
  };
  // What the build itself puts in place.
  ASSERT_EQ(std::system(("mkdir -p '" + build + "bin' && '" + KESTRANE_MAKE_OBJSTORE + "' '" + build +
                         "bin/OBJSTORE' > /dev/null").c_str()),
            0);
  std::istringstream lines(readme);
  int commands = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("    build/", 0) != 0) continue;
    // Only the tools' lines: starting the program itself is not part of the example.
    if (line.find("kestrane-render") == std::string::npos && line.find("make-objstore") == std::string::npos) continue;
    const std::string command = moved(line.substr(4)) + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << line;
    ++commands;
  }
  ASSERT_GT(commands, 0) << "no command of the build folder in the README";

  const std::string prefix = "`build/bin/OBJSTORE/RENDERED/";
  const std::size_t at = readme.find(prefix);
  ASSERT_NE(at, std::string::npos) << "the README does not say where the picture lands";
  const std::size_t end = readme.find('`', at + 1);
  const std::string image = moved(readme.substr(at + 1, end - at - 1));
  Picture p;
  ASSERT_TRUE(Decode(image, p)) << image;
  ASSERT_GT(p.width * p.height, 0);

  double sum = 0.0;
  int red = 0, green = 0, blue = 0, brightFloor = 0, darkFloor = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const unsigned char* c = p.At(x, y);
      const int r = c[0], g = c[1], b = c[2];
      sum += r + g + b;
      if (r > g + 80 && r > b + 80) ++red;
      if (g > r + 80 && g > b + 80) ++green;
      if (b > r + 80 && b > g + 80) ++blue;
      // The lower half is mostly floor: grey, bright where lit, dark in shadow.
      const bool grey = std::abs(r - g) < 25 && std::abs(g - b) < 25;
      if (y > p.height / 2 && grey && r > 170) ++brightFloor;
      if (y > p.height / 2 && grey && r < 110) ++darkFloor;
    }
  const int pixels = p.width * p.height;
  EXPECT_GT(sum / (3.0 * pixels), 80.0) << "the picture is dark";
  for (const int count : {red, green, blue})
    EXPECT_GT(count, pixels / 200) << "red, green, blue: " << red << ", " << green << ", " << blue;
  EXPECT_GT(brightFloor, pixels / 20);
  EXPECT_GT(darkFloor, pixels / 100) << "no shadow on the floor";
}
