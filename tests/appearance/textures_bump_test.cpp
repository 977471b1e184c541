// Normal-perturbing textures at hand-computed points, and what all ten procedural kinds share:
// names, degenerate frames, their records and their round trip inside a material file.
#include "appearance/textures_bump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "appearance/noise.h"
#include "appearance/textures_color.h"
#include "tests/appearance/textures_color_test_util.h"

using texture_test::Bytes;
using texture_test::MaterialProbe;
using texture_test::SameColor;
using texture_test::operator<<;

namespace {

CVector Unit(double x, double y, double z) {
  CVector v(x, y, z);
  v.Normalize();
  return v;
}

::testing::AssertionResult Near(const CVector& got, const CVector& expected, double tolerance = 1e-9) {
  if (got.IsEqual(expected, tolerance)) return ::testing::AssertionSuccess();
  std::ostringstream os;
  os << "got " << got << ", expected " << expected;
  return ::testing::AssertionFailure() << os.str();
}

bool SameVector(const CVector& a, const CVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The default rolling bumps' slope term: k × height with k = 6.28318530718 / 0.2.
constexpr double kBumpTerm = 0.314159265359;

}  // namespace

TEST(RollingBumpsTexture, PrepareComputesWaveNumberAndSlope) {
  KRollingBumpsTexture bumps;
  EXPECT_FALSE(bumps.IsPrepared());
  bumps.PrepareForRender();
  EXPECT_TRUE(bumps.IsPrepared());
  EXPECT_DOUBLE_EQ(bumps.WaveNumber(), 31.4159265359);
  EXPECT_DOUBLE_EQ(bumps.Slope(), -kBumpTerm);
}

TEST(RollingBumpsTexture, NormalsAtHandComputedPoints) {
  struct Case {
    WORD mapping;
    double waveLength, height, xPhase;
    CVector layerRotation;
    CVector point, normal, expected;
    double yPhase = 0;
  };
  const double t = kBumpTerm;
  const Case cases[] = {
      // Plane, defaults: at the origin both arguments are 15.70796326795 (5π to 1e-11).
      {2, 0.2, 0.01, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}},
      // u = 0.55 (y = 0.1): the argument is 5.5π, a = -B; with N along Z the frame is
      // t1 = Y, t2 = X, so the normal is (a, b, 1).
      {2, 0.2, 0.01, 0, {0, 0, 0}, {0, 0.1, 0}, {0, 0, 1}, Unit(t, 0, 1)},
      {2, 0.2, 0.01, 0, {0, 0, 0}, {0.1, 0, 0}, {0, 0, 1}, Unit(0, t, 1)},
      {2, 0.2, 0.01, 0, {0, 0, 0}, {0.1, 0.1, 0}, {0, 0, 1}, Unit(t, t, 1)},
      // N = X: t1 = Z × X = Y, t2 = Y × X = -Z, so (a, b, c) gives (c, b, -a).
      {2, 0.2, 0.01, 0, {0, 0, 0}, {0, 0.1, 0}, {1, 0, 0}, Unit(1, 0, -t)},
      // The X phase enters the sine's argument: π/2 moves the origin to 5.5π.
      {2, 0.2, 0.01, 1.570796326795, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, Unit(t, 0, 1)},
      // The Y phase moves the wave along v alone.
      {2, 0.2, 0.01, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, Unit(0, t, 1), 1.570796326795},
      // Sphere: u is doubled. At (0, 1, 0) u = 0.75 → 1.5 and v = 0.5; with wave length 2
      // (k = 3.14159265359) and height 0.1, a = -B sin... = +0.31416, b = B = -0.31416.
      {0, 2.0, 0.1, 0, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, Unit(t, -t, 1)},
      // Layer turned 90 degrees about Z: the world point (-0.1, 0, 0) is the layer point
      // (0, 0.1, 0); t1 is the layer's Y axis in the world (-1, 0, 0), t2 = t1 × Z = (0, 1, 0).
      {2, 0.2, 0.01, 0, {0, 0, 90}, {-0.1, 0, 0}, {0, 0, 1}, Unit(0, t, 1)},
  };
  int i = 0;
  for (const Case& c : cases) {
    MaterialProbe probe;
    probe.layer.SetRotation(c.layerRotation);
    KRollingBumpsTexture& bumps = probe.Add<KRollingBumpsTexture>();
    bumps.m_mapping = c.mapping;
    bumps.m_waveLength = c.waveLength;
    bumps.m_height = c.height;
    bumps.m_xPhase = c.xPhase;
    bumps.m_yPhase = c.yPhase;
    const texture_test::Shaded s = probe.At(c.point, c.normal);
    EXPECT_TRUE(Near(s.normal, c.expected)) << "case " << i;
    EXPECT_NEAR(s.normal.Length(), 1.0, 1e-12) << "case " << i;
    EXPECT_TRUE(SameColor(s.color, KColor(0, 0, 0))) << "case " << i;
    ++i;
  }
}

TEST(RollingBumpsTexture, NoWaveLeavesTheNormalAsItArrived) {
  const CVector n = Unit(0.3, -0.4, 0.5);
  const CVector p(0.05, 0.1, 0);
  for (int i = 0; i < 3; ++i) {
    MaterialProbe probe;
    KRollingBumpsTexture& bumps = probe.Add<KRollingBumpsTexture>();
    if (i == 0) bumps.m_height = 0.0;      // B = 0
    if (i == 1) bumps.m_waveLength = 0.0;  // no finite wave number
    if (i == 2) bumps.m_waveLength = -0.0;
    EXPECT_TRUE(Near(probe.At(p, n).normal, n, 1e-15)) << "case " << i;
  }
  // Evaluated before any preparation: nothing to apply.
  MaterialProbe probe;
  KRollingBumpsTexture& bumps = probe.Add<KRollingBumpsTexture>();
  KColor c, f, r;
  CVector out = n;
  bumps.Evaluate(probe.layer, p, n, c, f, r, out);
  EXPECT_TRUE(SameVector(out, n));
}

TEST(RadialWaveTexture, PrepareAddsThePhaseToTheWaveLength) {
  KRadialWaveTexture wave;
  wave.m_phase = 0.1;
  wave.m_waveLength = 0.2;
  wave.PrepareForRender();
  EXPECT_TRUE(wave.IsPrepared());
  EXPECT_DOUBLE_EQ(wave.WaveNumber(), 6.28318530718 / 0.3);
  EXPECT_DOUBLE_EQ(wave.Amplitude(), 0.01 * 0.2 * 0.5);
}

TEST(RadialWaveTexture, NormalsAtHandComputedPoints) {
  struct Case {
    WORD mapping;
    double waveLength, height;
    CVector point, normal, expected;
  };
  const Case cases[] = {
      // Plane, wave length 0.1 (k = 62.8318530718), A = 0.01 × 0.2 × 0.5 = 0.001. At y = 0.1
      // the offset is (0.05, 0): r = 0.05, k r = 3.14159265359, f = (-1 / 0.05) × A / 0.0025 = -8,
      // n = (-0.4, 0, 1).
      {2, 0.1, 0.01, {0, 0.1, 0}, {0, 0, 1}, Unit(-0.4, 0, 1)},
      {2, 0.1, 0.01, {0.1, 0, 0}, {0, 0, 1}, Unit(0, -0.4, 1)},
      {2, 0.1, 0.01, {0, 0.1, 0}, {1, 0, 0}, Unit(1, 0, 0.4)},
      // Wave length 0.2 (k = 31.4159265359): k r = 1.570796326795, so the sine term decides,
      // f = k × A / s = 12.56637061436, n = (0.628318530718, 0, 1).
      {2, 0.2, 0.01, {0, 0.1, 0}, {0, 0, 1}, Unit(0.628318530718, 0, 1)},
      // Sphere: at (0, 1, 0) the offset u = 0.25 is doubled to 0.5; wave length 0.5 gives
      // k r = 6.28318530718, f = (1 / 0.5) × 0.01 / 0.25 = 0.08 (A = 0.1 × 0.2 × 0.5).
      {0, 0.5, 0.1, {0, 1, 0}, {0, 0, 1}, Unit(0.04, 0, 1)},
  };
  int i = 0;
  for (const Case& c : cases) {
    MaterialProbe probe;
    KRadialWaveTexture& wave = probe.Add<KRadialWaveTexture>();
    wave.m_mapping = c.mapping;
    wave.m_waveLength = c.waveLength;
    wave.m_height = c.height;
    EXPECT_TRUE(Near(probe.At(c.point, c.normal).normal, c.expected)) << "case " << i;
    ++i;
  }
}

TEST(RadialWaveTexture, CentreAndDegenerateWavesLeaveTheNormal) {
  const CVector n = Unit(0.3, -0.4, 0.5);
  struct Case {
    double phase, waveLength, radius;
    CVector point;
  };
  const Case cases[] = {
      {0.0, 0.2, 0.2, {0, 0, 0}},     // the centre: r = 0
      {0.0, 0.2, 0.2, {0, 0, 3}},     // plane mapping ignores z: still the centre
      {-0.2, 0.2, 0.2, {0, 0.1, 0}},  // the phase cancels the wave length
      {0.0, 0.0, 0.2, {0, 0.1, 0}},   // no wave length
      {0.0, 0.2, 0.0, {0, 0.1, 0}},   // zero radius: no amplitude
  };
  int i = 0;
  for (const Case& c : cases) {
    MaterialProbe probe;
    KRadialWaveTexture& wave = probe.Add<KRadialWaveTexture>();
    wave.m_phase = c.phase;
    wave.m_waveLength = c.waveLength;
    wave.m_radiusAtHalfAmplitude = c.radius;
    const CVector got = probe.At(c.point, n).normal;
    EXPECT_TRUE(std::isfinite(got.x) && std::isfinite(got.y) && std::isfinite(got.z)) << "case " << i;
    EXPECT_TRUE(Near(got, n, 1e-15)) << "case " << i;
    ++i;
  }
}

TEST(RoughnessTexture, TiltsByTheNoiseOrTheTurbulence) {
  // At (1, 2, 3) the noise point q = (10, 20, 30) is a lattice point: the middle component
  // of the vector noise is 0.5, so b = 0.5 × roughness; a is the noise at q - c.
  const CVector p(1, 2, 3);
  const CVector q = p * 10.0;
  MaterialProbe probe;
  KRoughnessTexture& rough = probe.Add<KRoughnessTexture>();
  const CVector d = theNoise.VectorNoise(q) * 0.5;
  EXPECT_DOUBLE_EQ(d.y, 0.25);
  EXPECT_TRUE(Near(probe.At(p).normal, Unit(d.x, 0.25, 1)));

  rough.m_type = KRoughnessTexture::kUseTurbulence;
  const CVector dt = theNoise.VectorTurbulence(q) * 0.5;
  const CVector turbulent = probe.At(p).normal;
  EXPECT_TRUE(Near(turbulent, Unit(dt.x, dt.y, 1)));
  // Any type but 0 uses the turbulence.
  rough.m_type = 2;
  EXPECT_TRUE(SameVector(probe.At(p).normal, turbulent));

  // The noise is never negative: the tilt leans towards t1 + t2 everywhere.
  rough.m_type = KRoughnessTexture::kUseNoise;
  for (int i = 0; i < 40; ++i) {
    const CVector n = probe.At(CVector(0.0137 * i, -0.021 * i, 0.05 * i + 0.013)).normal;
    EXPECT_GE(n.x, 0.0) << "case " << i;
    EXPECT_GE(n.y, 0.0) << "case " << i;
  }
}

TEST(RoughnessTexture, RoughnessTooSmallToTiltLeavesTheNormal) {
  // Zero roughness, and one so small that the tilt's length stays at most 1e-5.
  const CVector n = Unit(1, 2, 2);
  for (double roughness : {0.0, 2e-6}) {
    for (WORD type : {0, 1}) {
      MaterialProbe probe;
      KRoughnessTexture& rough = probe.Add<KRoughnessTexture>();
      rough.m_roughness = roughness;
      rough.m_type = type;
      EXPECT_TRUE(Near(probe.At({0.3, 0.2, 0.1}, n).normal, n, 1e-15)) << roughness << " type " << type;
    }
  }
}

// ---- what the ten procedural kinds share

namespace {

// Each kind with every stored field away from its default, and its record written by hand.
struct KindSample {
  std::function<KTexture*()> make;
  std::vector<BYTE> record;
};

std::vector<KindSample> Samples() {
  std::vector<KindSample> samples;
  const ColorMap map = texture_test::SampleMap();
  samples.push_back({[] {
                       auto* t = new KRollingBumpsTexture;
                       t->m_xPhase = 0.5, t->m_yPhase = -0.25, t->m_height = 0.03, t->m_waveLength = 0.4;
                       t->m_mapping = kMappingCylinder;
                       return t;
                     },
                     Bytes().Word(1).Double(0.03).Double(0.5).Double(-0.25).Double(0.4).Word(1).Data()});
  samples.push_back({[] {
                       auto* t = new KRadialWaveTexture;
                       t->m_phase = 0.1, t->m_radiusAtHalfAmplitude = 0.7, t->m_height = 0.02;
                       t->m_waveLength = 0.3, t->m_mapping = kMappingSphere;
                       return t;
                     },
                     Bytes().Word(1).Double(0.02).Double(0.1).Double(0.3).Word(0).Double(0.7).Data()});
  samples.push_back(
      {[] {
         auto* t = new KWoodTexture;
         t->m_baseColor = KColor(1, 2, 3), t->m_grainColor = KColor(4, 5, 6);
         t->m_radialWaves = 2.5, t->m_lengthPerTwist = 3.5, t->m_percentBase = 0.4;
         t->m_ringSize = 0.6;
         return t;
       },
       Bytes().Word(1).Double(2.5).Double(3.5).Double(0.4).Double(0.6).Color(1, 2, 3).Color(4, 5, 6).Data()});
  Bytes check;
  check.Word(1).Word(2).Word(3).Word(9).Byte(0).Byte(1).Byte(2).Double(45);
  check.Color(10, 11, 12).Color(13, 14, 15);
  samples.push_back({[] {
                       auto* t = new KCheckTexture;
                       t->m_mapping = kMappingPlane, t->m_verticalRepetitions = 3;
                       t->m_horizontalRepetitions = 9, t->m_color1 = KColor(10, 11, 12);
                       t->m_color2 = KColor(13, 14, 15), t->m_colorFlag = 0, t->m_filterFlag = 1;
                       t->m_reflectFlag = 2, t->m_twist = 45;
                       return t;
                     },
                     check.Data()});
  samples.push_back({[map] {
                       auto* t = new KMarbleTexture;
                       t->m_turbulence = 2.25, t->m_colorMap = map;
                       return t;
                     },
                     Bytes().Word(1).Double(2.25).Map(map).Data()});
  samples.push_back({[map] {
                       auto* t = new KCloudsTexture;
                       t->m_turbulence = 0.125, t->m_colorMap = map;
                       return t;
                     },
                     Bytes().Word(1).Double(0.125).Map(map).Data()});
  samples.push_back({[] {
                       auto* t = new KGraniteTexture;
                       t->m_color = KColor(100, 150, 200);
                       return t;
                     },
                     Bytes().Word(1).Color(100, 150, 200).Data()});
  samples.push_back({[map] {
                       auto* t = new KWoodRangeTexture;
                       t->m_turbulence = 3.0, t->m_colorMap = map;
                       return t;
                     },
                     Bytes().Word(1).Double(3.0).Map(map).Data()});
  samples.push_back({[] {
                       auto* t = new KRoughnessTexture;
                       t->m_roughness = 0.75, t->m_type = 1;
                       return t;
                     },
                     Bytes().Word(1).Double(0.75).Word(1).Data()});
  samples.push_back({[map] {
                       auto* t = new KColorRangeTexture;
                       t->m_turbulence = 0.5, t->m_colorMap = map, t->m_area = 3;
                       return t;
                     },
                     Bytes().Word(1).Double(0.5).Word(3).Map(map).Data()});
  return samples;
}

}  // namespace

TEST(ProceduralTextures, KindsAreCreatedByNameWithTheirNamesAndResults) {
  struct Expect {
    const char* className;
    BOOL color, filter, reflect, normal;
  };
  const Expect expected[] = {
      {"KRollingBumpsTexture", 0, 0, 0, 1}, {"KRadialWaveTexture", 0, 0, 0, 1},
      {"KWoodTexture", 1, 0, 0, 0},         {"KCheckTexture", 1, 0, 0, 0},
      {"KMarbleTexture", 1, 0, 0, 0},       {"KCloudsTexture", 1, 0, 0, 0},
      {"KGraniteTexture", 1, 0, 0, 0},      {"KWoodRangeTexture", 1, 0, 0, 0},
      {"KRoughnessTexture", 0, 0, 0, 1},    {"KColorRangeTexture", 1, 0, 0, 0},
  };
  for (const Expect& e : expected) {
    std::unique_ptr<KTexture> texture(CreateTextureByName(e.className));
    ASSERT_NE(texture, nullptr) << e.className;
    EXPECT_STREQ(texture->GetRuntimeClass()->m_lpszClassName, e.className);
    EXPECT_EQ(texture->GetRuntimeClass()->m_wSchema, 0) << e.className;
    const KTextureKind* kind = nullptr;
    for (const KTextureKind& k : kTextureKinds)
      if (std::string(k.className) == e.className) kind = &k;
    ASSERT_NE(kind, nullptr) << e.className;
    EXPECT_STREQ(static_cast<const char*>(texture->GetName()), kind->displayName);
    EXPECT_EQ(texture->ModifiesColor(), e.color) << e.className;
    EXPECT_EQ(texture->ModifiesFilter(), e.filter) << e.className;
    EXPECT_EQ(texture->ModifiesReflect(), e.reflect) << e.className;
    EXPECT_EQ(texture->ModifiesNormal(), e.normal) << e.className;
  }
}

TEST(ProceduralTextures, DegenerateLayerFrameKeepsWhatArrived) {
  // A layer of zero scale has no finite texture space: every kind keeps the material's
  // values and the normal, rather than passing NaN on to the tracer.
  const CVector n = Unit(0.2, 0.3, 0.9);
  for (const CVector& scale : {CVector(0, 0, 0), CVector(1, 1, 0), CVector(0, 1, 1)}) {
    for (const KindSample& sample : Samples()) {
      MaterialProbe probe;
      probe.layer.SetScale(scale);
      probe.material.m_color = KColor(7, 8, 9);
      probe.material.m_filterColor = KColor(1, 2, 3);
      probe.material.m_reflectColor = KColor(4, 5, 6);
      KTexture* texture = sample.make();
      if (auto* check = dynamic_cast<KCheckTexture*>(texture)) check->m_colorFlag = 1;
      probe.material.AddTexture(texture);
      const texture_test::Shaded s = probe.At({0.3, 0.6, 0.2}, n);
      const char* name = texture->GetRuntimeClass()->m_lpszClassName;
      EXPECT_TRUE(SameColor(s.color, KColor(7, 8, 9))) << name << " scale " << scale << ": " << s.color;
      EXPECT_TRUE(SameColor(s.filter, KColor(1, 2, 3))) << name;
      EXPECT_TRUE(SameColor(s.reflect, KColor(4, 5, 6))) << name;
      EXPECT_TRUE(Near(s.normal, n, 1e-15)) << name << " scale " << scale;
    }
  }
}

TEST(ProceduralTextureRecords, EachKindWritesItsRecordInOrder) {
  int i = 0;
  for (const KindSample& sample : Samples()) {
    std::unique_ptr<KTexture> texture(sample.make());
    EXPECT_EQ(texture_test::StoreRecord(*texture), sample.record) << "case " << i;
    // Read into a new texture of the kind: every field comes back, nothing is left over.
    std::unique_ptr<KTexture> loaded(CreateTextureByName(texture->GetRuntimeClass()->m_lpszClassName));
    EXPECT_EQ(texture_test::LoadRecord(*loaded, sample.record), sample.record.size()) << "case " << i;
    EXPECT_EQ(texture_test::StoreRecord(*loaded), sample.record) << "case " << i;
    ++i;
  }
}

TEST(ProceduralTextureRecords, AnotherVersionKeepsTheDefaults) {
  for (const KindSample& sample : Samples()) {
    std::unique_ptr<KTexture> texture(sample.make());
    const char* name = texture->GetRuntimeClass()->m_lpszClassName;
    std::unique_ptr<KTexture> fresh(CreateTextureByName(name));
    const std::vector<BYTE> defaults = texture_test::StoreRecord(*fresh);
    for (WORD version : {0, 2, 65535}) {
      std::vector<BYTE> bytes = sample.record;
      bytes[0] = BYTE(version & 0xFF);
      bytes[1] = BYTE(version >> 8);
      std::unique_ptr<KTexture> loaded(CreateTextureByName(name));
      EXPECT_EQ(texture_test::LoadRecord(*loaded, bytes), 2u) << name << " version " << version;
      EXPECT_EQ(texture_test::StoreRecord(*loaded), defaults) << name << " version " << version;
    }
  }
}

TEST(ProceduralTextureRecords, TruncatedRecordFailsAsEndOfFile) {
  for (const KindSample& sample : Samples()) {
    std::unique_ptr<KTexture> texture(sample.make());
    std::vector<BYTE> bytes(sample.record.begin(), sample.record.end() - 1);
    std::unique_ptr<KTexture> loaded(CreateTextureByName(texture->GetRuntimeClass()->m_lpszClassName));
    EXPECT_THROW(texture_test::LoadRecord(*loaded, bytes), CArchiveException)
        << texture->GetRuntimeClass()->m_lpszClassName;
  }
}

TEST(ProceduralTextureRecords, AllKindsRoundTripInsideAMaterialFileInOrder) {
  // Two of each kind: the second of a kind refers back to the class record of the first.
  CMaterialDoc material;
  std::vector<std::vector<BYTE>> records;
  std::vector<std::string> names;
  for (int round = 0; round < 2; ++round) {
    for (const KindSample& sample : Samples()) {
      KTexture* texture = sample.make();
      material.AddTexture(texture);
      records.push_back(sample.record);
      names.push_back(texture->GetRuntimeClass()->m_lpszClassName);
    }
  }
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    material.Serialize(ar);
    ar.Close();
  }
  const std::vector<BYTE> bytes = file.Data();

  CMaterialDoc loaded;
  {
    CMemFile in(bytes.data(), bytes.size());
    CArchive ar(&in, CArchive::load);
    loaded.Serialize(ar);
  }
  ASSERT_EQ(loaded.GetTextures().GetCount(), int(records.size()));
  std::size_t i = 0;
  for (POSITION pos = loaded.GetTextures().GetHeadPosition(); pos; ++i) {
    auto* texture = static_cast<KTexture*>(loaded.GetTextures().GetNext(pos));
    EXPECT_EQ(texture->GetRuntimeClass()->m_lpszClassName, names[i]) << "case " << i;
    EXPECT_EQ(texture_test::StoreRecord(*texture), records[i]) << "case " << i;
  }

  // The loaded material evaluates all its kinds together: finite values, a unit normal.
  KLayer layer;
  loaded.PrepareTexturesForRender();
  KColor color, filter, reflect;
  CVector normal;
  loaded.ApplyTextures(layer, {0.31, -0.47, 0.23}, Unit(0.1, 0.2, 1), color, filter, reflect, normal);
  loaded.EndTexturesRender();
  for (double v : {color.x, color.y, color.z, normal.x, normal.y, normal.z}) EXPECT_TRUE(std::isfinite(v));
  EXPECT_NEAR(normal.Length(), 1.0, 1e-12);
}
