// Whole renders of generated scenes through a worker render job, compared with recorded raw render files and statistics.
//
// tests/data/render_regression.txt holds, per scene, the raw render's size, factor and SHA-256
// and all eight statistics counters, as an earlier build rendered them. A faster renderer must
// give every pixel and every count unchanged. tests/render/record_render_regression.sh writes
// the file anew (KESTRANE_RECORD_RENDERS names the file to write; the checks are then skipped).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "filter_test_util.h"
#include "platform/core/path.h"
#include "platform/core/program_folder.h"
#include "render/render_runner.h"
#include "tests/common/generated_scenes.h"
#include "tests/common/sha256.h"
#include "tests/common/temp_dir.h"

namespace {

namespace gs = generated_scenes;

// What one render gave.
struct Outcome {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t factor = 0;
  std::string sha256;
  DWORD counters[8] = {};

  std::string Line(const std::string& name) const {
    std::ostringstream out;
    out << name << ' ' << width << ' ' << height << ' ' << factor << ' ' << sha256;
    for (DWORD c : counters) out << ' ' << c;
    return out.str();
  }
  static bool Parse(const std::string& line, std::string& name, Outcome& o) {
    std::istringstream in(line);
    in >> name >> o.width >> o.height >> o.factor >> o.sha256;
    for (DWORD& c : o.counters) in >> c;
    return bool(in) && o.sha256.size() == 64;
  }
};

constexpr const char* kCounterNames[8] = {"Primary Rays",      "Reflected Rays", "Transmitted Rays",
                                          "Shadow Rays",       "Polygon Hit Tests", "Polygon Hits",
                                          "Octree Hits",       "Octree Size"};

struct SceneCase {
  const char* name;
  WORD width;
  WORD height;
  WORD supersampling;
  WORD octreeLimit;  // 0: the settings' default
  std::function<std::unique_ptr<CPrismalDoc>()> make;
};

// Small enough for every test run; the benchmark renders the same kinds at full size.
std::vector<SceneCase> Cases() {
  return {
      {"sphere_field", 80, 60, CRenderDoc::kSupersampleLow, 0, [] { return gs::SphereField(3, 16); }},
      {"mirror_room", 96, 72, CRenderDoc::kSupersampleNone, 0, [] { return gs::MirrorRoom(20); }},
      {"terrain_10k", 80, 60, CRenderDoc::kSupersampleNone, 0, [] { return gs::Terrain(100); }},
      {"terrain_40k", 64, 48, CRenderDoc::kSupersampleNone, 7, [] { return gs::Terrain(200); }},
      {"terrain_90k", 48, 36, CRenderDoc::kSupersampleNone, 8, [] { return gs::Terrain(300); }},
  };
}

Outcome RenderCase(const SceneCase& c) {
  Outcome o;
  TempDir dir;
  SetProgramFolder(dir.path().c_str());
  gs::WriteSettings(dir / "OBJSTORE", c.width, c.height, c.supersampling, c.octreeLimit);
  std::unique_ptr<CPrismalDoc> doc = c.make();
  KHeadlessRenderOptions options;
  options.keepRaw = true;
  const KHeadlessRenderReport report = RenderHeadless(*doc, options);
  EXPECT_TRUE(report.Succeeded()) << c.name << ": " << report.error.c_str();
  EXPECT_TRUE(report.statisticsDelivered) << c.name;
  if (report.Succeeded()) {
    const std::string bytes = render_test::ReadAll(ResolveFileName(report.rawPath).c_str());
    if (bytes.size() >= 12) {
      auto get = [&](std::size_t at) {
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= std::uint32_t(std::uint8_t(bytes[at + std::size_t(i)])) << (8 * i);
        return std::int32_t(u);
      };
      o.width = get(0);
      o.height = get(4);
      o.factor = get(8);
    }
    EXPECT_EQ(bytes.size(), 12 + 3 * std::size_t(o.width) * std::size_t(o.height)) << c.name;
    o.sha256 = test_sha256::Of(bytes);
  }
  const KRenderStats& s = report.statistics;
  const DWORD counters[8] = {s.primaryRays,     s.reflectedRays, s.transmittedRays, s.shadowRays,
                             s.polygonHitTests, s.polygonHits,   s.octreeHits,      s.octreeSize};
  std::copy(std::begin(counters), std::end(counters), o.counters);
  SetProgramFolder("");
  return o;
}

std::map<std::string, Outcome> Recorded() {
  std::map<std::string, Outcome> recorded;
  std::ifstream in(std::string(KESTRANE_TEST_DATA) + "/render_regression.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::string name;
    Outcome o;
    if (Outcome::Parse(line, name, o)) recorded[name] = o;
  }
  return recorded;
}

// The fingerprint itself must be right, or equal fingerprints would prove nothing: the
// published test vectors, one of them across many blocks.
TEST(RenderRegression, FingerprintIsSha256) {
  struct Vector {
    std::string message;
    const char* digest;
  };
  const Vector vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Vector& v : vectors) EXPECT_EQ(test_sha256::Of(v.message), v.digest) << v.message.substr(0, 60);
  // Fed in uneven pieces the digest is the same.
  test_sha256::Hasher h;
  const std::string m = vectors[2].message;
  h.Update(m.data(), 3);
  h.Update(m.data() + 3, 50);
  h.Update(m.data() + 53, m.size() - 53);
  EXPECT_EQ(h.HexDigest(), vectors[2].digest);
}

// Every scene's raw render file and all eight counters are those recorded.
TEST(RenderRegression, RendersMatchTheRecordedOnes) {
  const char* record = std::getenv("KESTRANE_RECORD_RENDERS");
  const std::map<std::string, Outcome> recorded = Recorded();
  std::ostringstream lines;
  lines << "# name width height factor sha256-of-raw-file";
  for (const char* n : kCounterNames) lines << " '" << n << "'";
  lines << "\n";
  for (const SceneCase& c : Cases()) {
    const Outcome got = RenderCase(c);
    lines << got.Line(c.name) << "\n";
    if (record) continue;
    auto it = recorded.find(c.name);
    ASSERT_NE(it, recorded.end()) << c.name << " is not recorded in tests/data/render_regression.txt";
    const Outcome& want = it->second;
    EXPECT_EQ(got.width, want.width) << c.name;
    EXPECT_EQ(got.height, want.height) << c.name;
    EXPECT_EQ(got.factor, want.factor) << c.name;
    EXPECT_EQ(got.sha256, want.sha256) << c.name << ": the raw render file differs";
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got.counters[i], want.counters[i]) << c.name << ": " << kCounterNames[i];
  }
  if (record) {
    std::ofstream out(record);
    out << lines.str();
    ASSERT_TRUE(bool(out)) << "cannot write " << record;
    GTEST_SKIP() << "recorded into " << record;
  }
}

}  // namespace
