// Render statistics: reset, RENSTAT.PSL written and read back, no file without statistics, bad files.
#include <gtest/gtest.h>

#include <filesystem>

#include "filter_test_util.h"
#include "platform/core/exceptions.h"
#include "platform/core/program_folder.h"
#include "render/render_stats.h"

using render_test::ReadAll;
using render_test::TempDir;
using render_test::WriteAll;

namespace {

// The four different bytes of 0x01020304 expose a wrong byte order, 0xFFFFFFFF exposes a narrowed
// or signed counter, and the unequal values expose two swapped fields.
KRenderStats Sample() {
  KRenderStats s;
  s.primaryRays = 19200;
  s.reflectedRays = 0x01020304;
  s.transmittedRays = 7;
  s.shadowRays = 0xFFFFFFFF;
  s.polygonHitTests = 123456;
  s.polygonHits = 654;
  s.octreeHits = 99;
  s.octreeSize = 72;
  s.start = CTime(1700000000);
  s.end = CTime(1700003725);
  s.name = "SPHERES";
  return s;
}

void ExpectSame(const KRenderStats& a, const KRenderStats& b) {
  EXPECT_EQ(a.primaryRays, b.primaryRays);
  EXPECT_EQ(a.reflectedRays, b.reflectedRays);
  EXPECT_EQ(a.transmittedRays, b.transmittedRays);
  EXPECT_EQ(a.shadowRays, b.shadowRays);
  EXPECT_EQ(a.polygonHitTests, b.polygonHitTests);
  EXPECT_EQ(a.polygonHits, b.polygonHits);
  EXPECT_EQ(a.octreeHits, b.octreeHits);
  EXPECT_EQ(a.octreeSize, b.octreeSize);
  EXPECT_EQ(a.start, b.start);
  EXPECT_EQ(a.end, b.end);
  EXPECT_EQ(a.name, b.name);
}

// Builds the four file bytes without the code under test, lowest byte first: 0x01020304 becomes 04
// 03 02 01.
std::string Dword(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
  return s;
}

}  // namespace

TEST(RenderStats, FileRoundTripsWithTheRecordLayout) {
  TempDir dir;
  const std::string path = dir / "RENSTAT.PSL";
  const KRenderStats saved = Sample();
  saved.Save(path.c_str());
  // Eight counters, then both times as 32-bit seconds, then the name behind a length byte of 7: 40
  // + 8 = 48 bytes.
  const std::string expected = Dword(19200) + Dword(0x01020304) + Dword(7) + Dword(0xFFFFFFFF) +
                               Dword(123456) + Dword(654) + Dword(99) + Dword(72) + Dword(1700000000) +
                               Dword(1700003725) + "\x07" "SPHERES";
  EXPECT_EQ(ReadAll(path), expected);
  // Save must leave nothing else, such as a temporary file, beside the result.
  EXPECT_EQ(dir.Entries().size(), 1u);

  KRenderStats loaded;
  loaded.Load(path.c_str());
  ExpectSame(loaded, saved);
  EXPECT_EQ((loaded.end - loaded.start).Format("%H:%M:%S"), "01:02:05");
}

TEST(RenderStats, NoStatisticsWritesNoFile) {
  TempDir dir;
  const std::string path = dir / "RENSTAT.PSL";
  KRenderStats none;
  none.primaryRays = 5;  // counted, but no octree was built
  none.Save(path.c_str());
  EXPECT_FALSE(std::filesystem::exists(path));
  // With nothing to save, an existing file must be neither emptied nor deleted.
  WriteAll(path, "older");
  none.Save(path.c_str());
  EXPECT_EQ(ReadAll(path), "older");
}

TEST(RenderStats, ResetClearsOnlyTheCounters) {
  KRenderStats s = Sample();
  s.Reset();
  // Starts from a fresh record, so the counters must return to their initial values while the
  // times and the name survive.
  KRenderStats expected;
  expected.start = s.start;
  expected.end = s.end;
  expected.name = "SPHERES";
  ExpectSame(s, expected);
  EXPECT_FALSE(s.HasStatistics());
}

TEST(RenderStats, MissingOrDamagedFilesLeaveTheRecordAsItWas) {
  TempDir dir;
  const std::string path = dir / "RENSTAT.PSL";
  KRenderStats s = Sample();
  s.Load(path.c_str());  // no file: nothing happens
  ExpectSame(s, Sample());

  KRenderStats other = Sample();
  // Differs from the 19200 in the target, so a counter taken over before the load fails would
  // show.
  other.primaryRays = 1;
  // 400 characters do not fit in one length byte, unlike the 7 of the sample name.
  other.name = std::string(400, 'x');
  other.Save(path.c_str());
  const std::string full = ReadAll(path);
  // An empty file, an end inside the first counter, an end right after the ten 4-byte values, and
  // a name lacking its last character.
  for (std::size_t cut : {std::size_t(0), std::size_t(3), std::size_t(40), full.size() - 1}) {
    WriteAll(path, full.substr(0, cut));
    KRenderStats target = Sample();
    EXPECT_THROW(target.Load(path.c_str()), CArchiveException) << "cut " << cut;
    ExpectSame(target, Sample());
  }
}

TEST(RenderStats, FailedSaveRaisesAndKeepsTheOldFile) {
  TempDir dir;
  const std::string missing = dir / "NOFOLDER/RENSTAT.PSL";
  EXPECT_THROW(Sample().Save(missing.c_str()), CFileException);
  EXPECT_TRUE(dir.Entries().empty());

  const std::string path = dir / "RENSTAT.PSL";
  WriteAll(path, "older");
  // This path can be written, so the new record must replace the old content and stay the only
  // entry.
  Sample().Save(path.c_str());
  KRenderStats loaded;
  loaded.Load(path.c_str());
  ExpectSame(loaded, Sample());
  EXPECT_EQ(dir.Entries().size(), 1u);
}

TEST(RenderStats, FileLivesInTheProgramFolder) {
  TempDir dir;
  SetProgramFolder(dir.path().c_str());
  EXPECT_EQ(GetRenderStatsFileName(), CString((dir.path() + "/RENSTAT.PSL").c_str()));
  Sample().Save(GetRenderStatsFileName());
  EXPECT_TRUE(std::filesystem::exists(dir / "RENSTAT.PSL"));
  // The program folder outlasts this test, so it is cleared before the temporary directory goes
  // out of scope.
  SetProgramFolder("");
}
