// JPEG output: decoded by an independent reader to the raw pixels within the quality's tolerance; failures leave nothing behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "filter_test_util.h"
#include "platform/core/message_box.h"
#include "render/jpeg_output.h"
#include "tests/common/save_steps.h"

using namespace render_test;

namespace {

// Keeping the result in a static means the shell runs once per process, however many tests ask. An
// exit status of 0 from "gm version" counts as installed; a missing tool gives a nonzero status
// and the tests that decode skip themselves.
bool HaveGraphicsMagick() {
  static const bool have = std::system("gm version >/dev/null 2>&1") == 0;
  return have;
}

// Decodes with GraphicsMagick's command-line tool into a binary PPM and reads that.
bool DecodeJpeg(const std::string& jpeg, const std::string& ppm, Picture& out) {
  std::string command = "gm convert '" + jpeg + "' '" + ppm + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return false;
  // The PPM is read whole, so that the header can be parsed as text and the pixels then indexed as
  // raw bytes in the same buffer.
  std::string bytes = ReadAll(ppm);
  std::istringstream header(bytes);
  std::string magic;
  int maxval = 0;
  header >> magic >> out.width >> out.height >> maxval;
  if (magic != "P6" || maxval != 255) return false;
  // After maxval the stream stands just behind its last digit, and exactly one whitespace byte
  // separates it from the pixels. For "P6\n64 48\n255\n" tellg gives 12 and the pixels start at
  // 13. Skipping whitespace with >> instead could swallow pixel bytes that look like blanks.
  std::size_t at = std::size_t(header.tellg()) + 1;
  std::size_t n = std::size_t(out.width) * std::size_t(out.height);
  // The size must match exactly, so a short or padded file is refused before any pixel is indexed:
  // 64 x 48 after a 13-byte header makes 13 + 9216 = 9229 bytes.
  if (bytes.size() != at + 3 * n) return false;
  out.pixels.clear();
  for (std::size_t i = 0; i < n; ++i)
    out.pixels.push_back({std::uint8_t(bytes[at + 3 * i]), std::uint8_t(bytes[at + 3 * i + 1]),
                          std::uint8_t(bytes[at + 3 * i + 2])});
  return true;
}

// A smooth picture with a soft disc, like a rendered sphere over a gradient.
Picture TestPicture(int w, int h) {
  // The disc has a radius of h / 3 around the centre and falls to 0 at its rim. Sizes must keep
  // each channel within 0 to 255 before the cast to a byte; blue, for one, goes negative once x
  // passes 100. At 64 x 48 the centre (32, 24) gives red 220, green 168 and blue 136.
  return MakePicture(w, h, [&](int x, int y) {
    double dx = x - w / 2.0, dy = y - h / 2.0;
    double d = std::sqrt(dx * dx + dy * dy) / (h / 3.0);
    double disc = d < 1 ? std::sqrt(1 - d * d) : 0;
    return Rgb{std::uint8_t(40 + 180 * disc), std::uint8_t(20 + 2 * y + 100 * disc), std::uint8_t(200 - 2 * x)};
  });
}

// Averages the absolute difference over all channels of all pixels, in steps of 0 to 255. Both
// pictures must have the same size and at least one pixel, so callers compare width and height
// first. The bytes are promoted to int before subtracting, so a difference cannot wrap.
double MeanError(const Picture& a, const Picture& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    sum += std::abs(a.pixels[i].r - b.pixels[i].r) + std::abs(a.pixels[i].g - b.pixels[i].g) +
           std::abs(a.pixels[i].b - b.pixels[i].b);
  }
  return sum / (3.0 * double(a.pixels.size()));
}

}  // namespace

TEST(JpegOutput, DecodesToTheRawPixelsWithinTheQualitysTolerance) {
  if (!HaveGraphicsMagick()) GTEST_SKIP() << "GraphicsMagick's gm is not installed";
  struct Case {
    int quality;
    double meanError;
  };
  // The qualities must stay in falling order, because each round's file is compared with the size
  // of the one before.
  const Case cases[] = {{100, 1.5}, {80, 3.0}, {25, 6.0}};
  TempDir dir;
  const Picture picture = TestPicture(64, 48);
  WriteAll(dir / "dmp.tmp", RawFileBytes(picture, 1));
  std::uintmax_t previousSize = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ScopedMessageBoxAnswerer answerer(IDOK);
    const std::string image = dir / "IMAGE.JPG";
    WriteJpegFile(image.c_str(), cases[i].quality, (dir / "dmp.tmp").c_str());
    EXPECT_TRUE(answerer.Texts().empty()) << "case " << i;
    const std::string bytes = ReadAll(image);
    // The length check comes first because substr throws when its start lies past the end.
    ASSERT_GT(bytes.size(), 20u) << "case " << i;
    EXPECT_EQ(bytes.substr(0, 4), "\xFF\xD8\xFF\xE0") << "case " << i << ": starts with a JFIF marker";
    // Bytes 4 and 5 hold the segment length, so the identifier starts at 6. The explicit length of
    // 5 keeps its closing zero byte, which a plain literal would lose.
    EXPECT_EQ(bytes.substr(6, 5), std::string("JFIF\0", 5)) << "case " << i;
    Picture decoded;
    ASSERT_TRUE(DecodeJpeg(image, dir / "decoded.ppm", decoded)) << "case " << i;
    ASSERT_EQ(decoded.width, picture.width) << "case " << i;
    ASSERT_EQ(decoded.height, picture.height) << "case " << i;
    double error = MeanError(picture, decoded);
    EXPECT_LE(error, cases[i].meanError) << "case " << i << " quality " << cases[i].quality;
    // Lower quality, smaller file.
    std::uintmax_t size = std::filesystem::file_size(image);
    // The first round has no earlier size to compare with; previousSize is still 0 there.
    if (i > 0) {
      EXPECT_LT(size, previousSize) << "case " << i;
    }
    previousSize = size;
  }
  // The input stays for the caller to remove; nothing else is left.
  std::filesystem::remove(dir / "decoded.ppm");
  // The two entries are dmp.tmp and IMAGE.JPG, which every round writes again under the same name.
  EXPECT_EQ(dir.Entries().size(), 2u);
}

TEST(JpegOutput, MissingFolderGivesTheFirstMessageAndLeavesNothing) {
  TempDir dir;
  WriteAll(dir / "dmp.tmp", RawFileBytes(TestPicture(8, 8), 1));
  const std::string image = dir / "RENDERED/SCENE.JPG";
  ScopedMessageBoxAnswerer answerer(IDOK);
  WriteJpegFile(image.c_str(), 80, (dir / "dmp.tmp").c_str());
  ASSERT_EQ(answerer.Messages().size(), 1u);
  EXPECT_EQ(answerer.Messages()[0].text, CString("Can't open ") + image.c_str() + " to write image to.");
  EXPECT_EQ(answerer.Messages()[0].type, MB_OK);
  // The missing folder is not created on the way to the message.
  EXPECT_FALSE(std::filesystem::exists(dir / "RENDERED"));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"dmp.tmp"});
}

// Every failure after the image was opened keeps the last good image and leaves no stray file.
TEST(JpegOutput, FailuresKeepThePreviousImage) {
  std::string truncated = RawFileBytes(TestPicture(8, 8), 1);
  // The full file has 12 + 8 * 24 = 204 bytes. Cut to 199, it still holds seven whole rows and 19
  // of the last row's 24 bytes, so the failure comes only after good rows.
  truncated.resize(truncated.size() - 5);
  std::string zeroWidth = RawFileBytes(TestPicture(8, 8), 1);
  // The header is little-endian, so byte 0 is the low byte of the width 8, and clearing it makes
  // the whole width 0.
  zeroWidth[0] = 0;
  std::string negativeHeight = RawFileBytes(TestPicture(8, 8), 1);
  // Byte 7 is the top byte of the height, so the value becomes 0xFF000008, which is -16777208 as
  // an int32.
  negativeHeight[7] = char(0xFF);
  std::string tooWide = RawFileBytes(TestPicture(8, 8), 1);
  // The low byte comes first, and the untouched fourth byte is 0. A JPEG frame header stores the
  // width in 16 bits, so 70000 cannot be represented.
  tooWide[0] = char(0x70);  // 70000 = 0x11170 samples
  tooWide[1] = char(0x11);
  tooWide[2] = char(0x01);
  struct Case {
    const char* name;
    const std::string* raw;  // null: no input file
    const char* message;     // null: the library's own message (any text)
  };
  const Case cases[] = {
      {"missing input", nullptr, "to read from.  Internal error."},
      {"truncated rows", &truncated, "ended early"},
      {"zero width", &zeroWidth, nullptr},
      {"negative height", &negativeHeight, nullptr},
      {"too wide", &tooWide, nullptr},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string image = dir / "SCENE.JPG";
    WriteAll(image, "previous image");
    if (c.raw) WriteAll(dir / "dmp.tmp", *c.raw);
    ScopedMessageBoxAnswerer answerer(IDOK);
    WriteJpegFile(image.c_str(), 80, (dir / "dmp.tmp").c_str());
    ASSERT_EQ(answerer.Texts().size(), 1u) << c.name;
    const CString text = answerer.Texts()[0];
    if (c.message) {
      EXPECT_GE(text.Find(c.message), 0) << c.name << ": " << text.c_str();
    } else {
      EXPECT_FALSE(text.IsEmpty()) << c.name;
      // Find gives a negative result when the text is absent: these inputs open normally, so the
      // message must be about their content.
      EXPECT_LT(text.Find("Can't open"), 0) << c.name << ": " << text.c_str();
    }
    EXPECT_EQ(ReadAll(image), "previous image") << c.name;
    // The count is the image plus the input, if there was one; a leftover temporary would raise
    // it.
    EXPECT_EQ(dir.Entries().size(), c.raw ? 2u : 1u) << c.name;
  }
  // Without an earlier image the missing input gives the same single message, checked here in
  // full, where the table compares only its tail.
  TempDir dir;
  ScopedMessageBoxAnswerer answerer(IDOK);
  WriteJpegFile((dir / "SCENE.JPG").c_str(), 80, (dir / "nothing.tmp").c_str());
  ASSERT_EQ(answerer.Texts().size(), 1u);
  EXPECT_EQ(answerer.Texts()[0], CString("Can't open ") + (dir / "nothing.tmp").c_str() + " to read from.  Internal error.");
}

TEST(JpegOutput, SupersampledInputIsReportedAndStillWritten) {
  if (!HaveGraphicsMagick()) GTEST_SKIP() << "GraphicsMagick's gm is not installed";
  TempDir dir;
  const Picture picture = TestPicture(12, 10);
  // The header claims a factor of 3 while the pixels are a plain 12 x 10 picture. The output keeps
  // 12 x 10, so the factor is reported but not used to scale.
  WriteAll(dir / "dmp.tmp", RawFileBytes(picture, 3));
  ScopedMessageBoxAnswerer answerer(IDOK);
  WriteJpegFile((dir / "OUT.JPG").c_str(), 90, (dir / "dmp.tmp").c_str());
  ASSERT_EQ(answerer.Texts().size(), 1u);
  EXPECT_EQ(answerer.Texts()[0], "Internal error: Supersampled image passed to jpeg converter");
  Picture decoded;
  ASSERT_TRUE(DecodeJpeg(dir / "OUT.JPG", dir / "out.ppm", decoded));
  EXPECT_EQ(decoded.width, 12);
  EXPECT_EQ(decoded.height, 10);
}

TEST(JpegOutput, ReplacesAnEarlierImageAndWithoutInputDoesNothing) {
  if (!HaveGraphicsMagick()) GTEST_SKIP() << "GraphicsMagick's gm is not installed";
  TempDir dir;
  const std::string image = dir / "SCENE.JPG";
  WriteAll(image, "previous image");
  WriteAll(dir / "dmp.tmp", RawFileBytes(TestPicture(16, 16), 1));
  ScopedMessageBoxAnswerer answerer(IDOK);
  WriteJpegFile(image.c_str(), 80, nullptr);
  EXPECT_EQ(ReadAll(image), "previous image");
  WriteJpegFile(image.c_str(), 80, (dir / "dmp.tmp").c_str());
  // The answerer lives across both calls, so this also shows that the call with a null input was
  // silent.
  EXPECT_TRUE(answerer.Texts().empty());
  Picture decoded;
  ASSERT_TRUE(DecodeJpeg(image, dir / "out.ppm", decoded));
  EXPECT_EQ(decoded.width, 16);
  // A temporary file created for its owner alone must not pass that mode on to the image that it
  // replaces.
  EXPECT_EQ((std::filesystem::status(image).permissions() & std::filesystem::perms::others_read),
            std::filesystem::perms::others_read);
}

// The image is saved as documents are: a read-only image stays, a replaced one keeps its mode,
// a new one gets the mode the umask leaves.
TEST(JpegOutput, ReadOnlyImageIsNotReplaced) {
  TempDir dir;
  const std::string image = dir / "SCENE.JPG";
  WriteAll(image, "previous image");
  ::chmod(image.c_str(), 0444);
  WriteAll(dir / "dmp.tmp", RawFileBytes(TestPicture(8, 8), 1));
  ScopedMessageBoxAnswerer answerer(IDOK);
  // A rename needs write permission on the folder only, so it could replace a 0444 file. The
  // refusal therefore has to come from looking at the image's own mode.
  WriteJpegFile(image.c_str(), 80, (dir / "dmp.tmp").c_str());
  EXPECT_EQ(answerer.Texts(), std::vector<CString>{CString("Can't open ") + image.c_str() + " to write image to."});
  EXPECT_EQ(ReadAll(image), "previous image");
  EXPECT_EQ(dir.Entries().size(), 2u) << "no temporary left";
  struct stat st {};
  ASSERT_EQ(::stat(image.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST(JpegOutput, ImageModeIsTheEarlierImagesOrWhatTheUmaskLeaves) {
  // New files start from 0666 less the umask: 027 leaves 0640. With an earlier image the umask
  // plays no part: 0664 stays 0664 even under 077.
  struct Case {
    mode_t umask;
    int oldMode;  // -1: no earlier image
    mode_t expected;
  } cases[] = {{027, -1, 0640}, {077, -1, 0600}, {022, -1, 0644}, {022, 0600, 0600}, {077, 0664, 0664}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    TempDir dir;
    const std::string image = dir / "SCENE.JPG";
    if (cases[i].oldMode >= 0) {
      WriteAll(image, "previous image");
      ::chmod(image.c_str(), mode_t(cases[i].oldMode));
    }
    WriteAll(dir / "dmp.tmp", RawFileBytes(TestPicture(8, 8), 1));
    ScopedMessageBoxAnswerer answerer(IDOK);
    // The umask belongs to the whole process, so it is changed only around the write and put back
    // before the checks, where a failed ASSERT would return early.
    const mode_t previous = ::umask(cases[i].umask);
    WriteJpegFile(image.c_str(), 80, (dir / "dmp.tmp").c_str());
    ::umask(previous);
    EXPECT_TRUE(answerer.Texts().empty()) << "case " << i;
    // The JPEG start marker proves that the image was really replaced, so the mode checked below
    // is not just that of the earlier file.
    EXPECT_EQ(ReadAll(image).substr(0, 2), "\xFF\xD8") << "case " << i;
    struct stat st {};
    ASSERT_EQ(::stat(image.c_str(), &st), 0) << "case " << i;
    EXPECT_EQ(st.st_mode & 07777, cases[i].expected) << "case " << i;
  }
}

// The whole image is on the disk before it replaces the earlier one, and the folder after; a
// failed sync keeps the earlier image.
TEST(JpegOutput, ImageReachesTheDiskBeforeItsRenameAndAFailedSyncKeepsTheEarlierOne) {
  TempDir dir;
  const std::string image = dir / "SCENE.JPG";
  WriteAll(image, "previous image");
  WriteAll(dir / "dmp.tmp", RawFileBytes(TestPicture(16, 8), 1));
  ScopedMessageBoxAnswerer answerer(IDOK);
  {
    // The first step fails, and a log of one entry shows that neither the rename nor the folder
    // sync was tried after it. The block ends the scope of these steps before the second set is
    // installed.
    save_test::ScopedSaveSteps steps(/*failAt=*/1);
    WriteJpegFile(image.c_str(), 80, (dir / "dmp.tmp").c_str());
    EXPECT_EQ(steps.Log().size(), 1u);
  }
  EXPECT_EQ(answerer.Texts(), std::vector<CString>{CString("Can't open ") + image.c_str() + " to write image to."});
  EXPECT_EQ(ReadAll(image), "previous image");
  EXPECT_EQ(dir.Entries().size(), 2u) << "no temporary left";

  answerer.Clear();
  // With 0 no step fails. Given the folder, each log entry also carries the contents its files had
  // at that step.
  save_test::ScopedSaveSteps steps(0, dir.path());
  WriteJpegFile(image.c_str(), 80, (dir / "dmp.tmp").c_str());
  EXPECT_TRUE(answerer.Texts().empty());
  const auto& log = steps.Log();
  ASSERT_EQ(log.size(), 3u);
  const std::string written = ReadAll(image);
  ASSERT_GT(written.size(), 4u);
  EXPECT_EQ(written.substr(written.size() - 2), "\xFF\xD9") << "the image ends with its end marker";
  // Comparing inside EXPECT_TRUE keeps a failure from printing two binary images; the sizes are
  // reported instead.
  EXPECT_TRUE(log[0].bytes == written) << "the whole image is synced: " << log[0].bytes.size() << " bytes of "
                                       << written.size();
  // While the new image is being synced, the earlier one must still be readable under the final
  // name.
  EXPECT_EQ(log[0].watched.at("SCENE.JPG"), "previous image");
  EXPECT_TRUE(log[1].rename);
  EXPECT_EQ(log[1].to, image);
  EXPECT_TRUE(log[2].folder);
  EXPECT_TRUE(log[2].watched.at("SCENE.JPG") == written) << "the folder is synced after the rename";
}
