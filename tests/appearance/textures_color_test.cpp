// Procedural colour textures: hand-computed colours at chosen points, evaluated through a material.
#include "appearance/textures_color.h"

#include <gtest/gtest.h>

#include <cmath>

#include "appearance/noise.h"
#include "tests/appearance/textures_color_test_util.h"

using texture_test::MaterialProbe;
using texture_test::SameColor;
using texture_test::operator<<;

namespace {
const KColor kRed(255, 0, 0);
const KColor kGreen(0, 255, 0);
const KColor kBlue(0, 0, 255);
const KColor kBlack(0, 0, 0);
const KColor kWhite(255, 255, 255);

// Red up to 0.49999999999999994 (segment 10), green up to 0.8 (segment 16), blue up to 1.0.
ColorMap ThreeBandMap() {
  ColorMap map;
  map.SetSegment(10, ColorMapSegment::Solid, kRed);
  map.SetSegment(16, ColorMapSegment::Solid, kGreen);
  map.SetSegment(20, ColorMapSegment::Solid, kBlue);
  return map;
}
}  // namespace

TEST(WoodTexture, RingsFollowTheAngleAndTruncatedFraction) {
  struct Case {
    double radialWaves, ringSize, percentBase;
    CVector p;
    bool base;
    double lengthPerTwist = 1.0;
  };
  const Case cases[] = {
      // Defaults at the origin: a = 1.570796326795, t = 0, q = 0.
      {0.0, 0.2, 0.7, {0, 0, 0}, true},
      // On the Z axis at z = 1: q = 2 sin 1 / 0.2 = 8.41, fraction 0.41.
      {0.0, 0.2, 0.7, {0, 0, 1}, true},
      // q = r / 0.2: 0.5 is base, 0.75 grain.
      {0.0, 0.2, 0.7, {0.1, 0, 0}, true},
      {0.0, 0.2, 0.7, {0.15, 0, 0}, false},
      // q = 10 sin(-0.02) = -0.19999: the fraction keeps its sign (-0.2 < 0.7), not 0.8.
      {0.0, 0.2, 0.7, {0, 0, -0.02}, true},
      {0.0, 0.2, 0.7, {0, 0, -1}, true},
      // atan2(x, y) with x first: at (0, 1) a = 3.14159265359, q = 1 - 4e-13 (grain);
      // atan2(y, x) would give q = -1 (base).
      {1.0, 1.0, 0.5, {0, 1, 0}, false},
      // y = 0 of either sign takes a = 1.570796326795: q = 2.7 (grain); a y just off zero
      // goes through atan2 (a = 3π/2, q = -1.3, base).
      {1.0, 1.0, 0.6, {0.7, 0.0, 0}, false},
      {1.0, 1.0, 0.6, {0.7, -0.0, 0}, false},
      {1.0, 1.0, 0.6, {0.7, 1e-300, 0}, true},
      // p.z is divided by the length per twist: t = 0.5 / 0.5 = 1, q = 8.41, fraction 0.41
      // (0.5 × 0.5 would give q = 2.47, fraction 0.47, grain).
      {0.0, 0.2, 0.45, {0, 0, 0.5}, true, 0.5},
  };
  int i = 0;
  for (const Case& c : cases) {
    MaterialProbe probe;
    KWoodTexture& wood = probe.Add<KWoodTexture>();
    wood.m_radialWaves = c.radialWaves;
    wood.m_ringSize = c.ringSize;
    wood.m_percentBase = c.percentBase;
    wood.m_lengthPerTwist = c.lengthPerTwist;
    const KColor expected = c.base ? KColor(255, 128, 64) : KColor(128, 64, 32);
    const texture_test::Shaded s = probe.At(c.p);
    EXPECT_TRUE(SameColor(s.color, expected)) << "case " << i << ": " << s.color;
    ++i;
  }
}

TEST(WoodTexture, ZeroRingSizeOrTwistLengthKeepsTheColour) {
  for (int i = 0; i < 2; ++i) {
    MaterialProbe probe;
    probe.material.m_color = KColor(7, 8, 9);
    KWoodTexture& wood = probe.Add<KWoodTexture>();
    (i == 0 ? wood.m_ringSize : wood.m_lengthPerTwist) = 0.0;
    EXPECT_TRUE(SameColor(probe.At({0, 0, 0}).color, KColor(7, 8, 9))) << "case " << i;
  }
}

TEST(CheckTexture, CellsStepByTruncation) {
  struct Case {
    WORD mapping, horizontal, vertical;
    double twist;
    CVector p;
    int colour;  // 1 or 2
  };
  // Plane mapping with no twist carries (x, y) to (-y, -x): u = (1 - x) / 2, v = (1 - y) / 2.
  const double third = 1.0 / 3.0;
  const Case cases[] = {
      {2, 6, 6, 0, {0.1, 0.1, 0}, 2},                  // cell (2, 2)
      {2, 6, 6, 0, {0.1 + third, 0.1, 0}, 1},          // (1, 2): the neighbour along x
      {2, 6, 6, 0, {0.1, 0.1 + third, 0}, 1},          // (2, 1)
      {2, 6, 6, 0, {0.1 + third, 0.1 + third, 0}, 2},  // (1, 1)
      // u = -0.01 and u = 0.01 both truncate to column 0.
      {2, 6, 6, 0, {1.02, 0.1, 0}, 2},
      {2, 6, 6, 0, {0.98, 0.1, 0}, 2},
      // y = 0 takes the angle π/2: the point goes to (0, 0.1), u = 0.55, cell (3, 2).
      {2, 6, 5, 0, {0.1, 0, 0}, 1},
      // Twist 90 degrees per unit at r = 0.5 turns (0, 0.5) by a further 45 degrees:
      // (-√2/4, -√2/4), u = v = 0.3232, cell (1, 1) (turned the other way, (4, 1)).
      // Untwisted it goes to (-0.5, 0), u = 0.5, v = 0.25: cell (2, 1) of 5 × 5.
      {2, 6, 5, 90, {0, 0.5, 0}, 2},
      {2, 5, 5, 0, {0, 0.5, 0}, 1},
      // Sphere: (0.3, 0.4, 0.5) lies 45 degrees above the equator (v = 0.25) with u = 0.1024.
      {0, 6, 6, 0, {0.3, 0.4, 0.5}, 1},
      // Cylinder: v = (1 - z) / 2.
      {1, 6, 6, 0, {0.3, 0.4, 0.5}, 1},
      {1, 6, 6, 0, {0.3, 0.4, -0.5}, 2},
      // Horizontal repetitions count along u, vertical along v: u = 0.1 and v = 0.3 give
      // cell (0, 1) of 2 × 6 (cell (0, 0) if the two were swapped).
      {2, 2, 6, 0, {0.8, 0.4, 0}, 1},
  };
  int i = 0;
  for (const Case& c : cases) {
    MaterialProbe probe;
    KCheckTexture& check = probe.Add<KCheckTexture>();
    check.m_mapping = c.mapping;
    check.m_horizontalRepetitions = c.horizontal;
    check.m_verticalRepetitions = c.vertical;
    check.m_twist = c.twist;
    check.m_color1 = kRed;
    check.m_color2 = kBlue;
    EXPECT_TRUE(SameColor(probe.At(c.p).color, c.colour == 1 ? kRed : kBlue)) << "case " << i;
    ++i;
  }
}

TEST(CheckTexture, FlagsChooseWhichResultsTheMaterialTakes) {
  MaterialProbe probe;
  probe.material.m_color = KColor(1, 1, 1);
  probe.material.m_filterColor = KColor(2, 2, 2);
  probe.material.m_reflectColor = KColor(3, 3, 3);
  KCheckTexture& check = probe.Add<KCheckTexture>();
  check.m_mapping = kMappingPlane;
  check.m_color2 = KColor(40, 50, 60);
  check.m_colorFlag = 0;
  check.m_filterFlag = 1;
  check.m_reflectFlag = 1;
  EXPECT_TRUE(probe.material.IsTransparent());
  const texture_test::Shaded s = probe.At({0.1, 0.1, 0});  // cell (2, 2): colour 2
  EXPECT_TRUE(SameColor(s.color, KColor(1, 1, 1)));
  EXPECT_TRUE(SameColor(s.filter, KColor(40, 50, 60)));
  EXPECT_TRUE(SameColor(s.reflect, KColor(40, 50, 60)));
}

TEST(CheckTexture, DamagedMappingCodeKeepsTheColour) {
  MaterialProbe probe;
  probe.material.m_color = KColor(7, 8, 9);
  probe.Add<KCheckTexture>().m_mapping = 3;
  EXPECT_TRUE(SameColor(probe.At({0.1, 0.2, 0.3}).color, KColor(7, 8, 9)));
}

TEST(MarbleTexture, FoldsIntoOneHalfOfTheMap) {
  struct Case {
    double turbulence;
    CVector p;
    KColor expected;
  };
  const Case cases[] = {
      // Without turbulence t = x: 0.25, 0.75, -0.25 and 1.25 all fold to 0.25, lookup 0.5.
      {0.0, {0.25, 3, 4}, kGreen},
      {0.0, {0.75, 0, 0}, kGreen},
      {0.0, {-0.25, 0, 0}, kGreen},
      {0.0, {1.25, 0, 0}, kGreen},
      {0.0, {0.1, 0, 0}, kRed},     // lookup 0.2
      {0.0, {0.9, 0, 0}, kRed},     // folds to 0.1
      {0.0, {0.5, 0, 0}, kBlue},    // lookup 1.0
      {0.0, {-0.6, 0, 0}, kGreen},  // 0.4, lookup 0.8
      // At a lattice point every octave of the noise is 0.5: turbulence 0.9375, which folds
      // to 0.0625 (lookup 0.125, red); with turbulence 0.5, t = 0.46875 (lookup 0.9375, blue).
      {1.0, {0, 0, 0}, kRed},
      {0.5, {2, -1, 3}, kBlue},
  };
  int i = 0;
  for (const Case& c : cases) {
    MaterialProbe probe;
    KMarbleTexture& marble = probe.Add<KMarbleTexture>();
    marble.m_turbulence = c.turbulence;
    marble.m_colorMap = ThreeBandMap();
    EXPECT_TRUE(SameColor(probe.At(c.p).color, c.expected)) << "case " << i;
    ++i;
  }
}

TEST(CloudsTexture, LooksUpTheNoiseAtThePoint) {
  MaterialProbe probe;
  probe.material.m_color = KColor(9, 9, 9);
  KCloudsTexture& clouds = probe.Add<KCloudsTexture>();
  // A new clouds texture has an empty map: black everywhere.
  EXPECT_TRUE(SameColor(probe.At({0.3, 0.2, 0.1}).color, kBlack));

  clouds.m_turbulence = 0.0;
  clouds.m_colorMap = ThreeBandMap();
  // The noise at a lattice point is 0.5 (lookup 0.5: green, past segment 10).
  EXPECT_TRUE(SameColor(probe.At({3, -2, 1}).color, kGreen));
  // Elsewhere the colour is the map's at the noise of the point itself.
  for (const CVector& p : {CVector(0.3, 0.7, 0.1), CVector(-4.2, 1.5, 0.25)}) {
    EXPECT_TRUE(SameColor(probe.At(p).color, clouds.m_colorMap.GetColor(theNoise.Noise(p)))) << p;
  }
}

TEST(GraniteTexture, DarkensItsColourByTheNoiseOctaves) {
  MaterialProbe probe;
  KGraniteTexture& granite = probe.Add<KGraniteTexture>();
  EXPECT_TRUE(SameColor(probe.At({0.37, 0.11, 0.5}).color, kBlack));  // default colour black

  granite.m_color = KColor(200, 100, 40);
  // At a lattice point every octave sees noise 0.5: s = 0.
  EXPECT_TRUE(SameColor(probe.At({1, 2, 3}).color, kBlack));
  // Elsewhere the colour is scaled by one s between 0 and 0.984375.
  int darker = 0;
  for (int i = 0; i < 50; ++i) {
    const CVector p(0.137 * i - 3.1, 0.071 * i + 0.05, 0.29 * i - 7.3);
    const KColor c = probe.At(p).color;
    const double s = c.x / 200;
    EXPECT_GE(s, 0.0) << "case " << i;
    EXPECT_LE(s, 0.984375) << "case " << i;
    EXPECT_DOUBLE_EQ(c.y, 100 * s) << "case " << i;
    EXPECT_DOUBLE_EQ(c.z, 40 * s) << "case " << i;
    if (s > 0.0) ++darker;
  }
  EXPECT_GT(darker, 0);
}

TEST(WoodRangeTexture, ShellsAboutTheOriginWithoutTurbulence) {
  struct Case {
    CVector p;
    KColor expected;
  };
  // With turbulence 0 the wavering adds nothing: the distance from the origin folds as in
  // marble (fraction above 0.5 taken from 1), looked up at twice the fold.
  const Case cases[] = {
      {{0.25, 0, 0}, kGreen},   // 0.25 -> 0.5
      {{0, 0.75, 0}, kGreen},   // folds to 0.25
      {{0, 0, 1.25}, kGreen},   //
      {{0.3, 0.4, 0}, kBlue},   // 0.5 -> 1.0
      {{0.06, 0.08, 0}, kRed},  // 0.1 -> 0.2
      {{3, 4, 0}, kRed},        // 5 -> 0
  };
  int i = 0;
  for (const Case& c : cases) {
    MaterialProbe probe;
    KWoodRangeTexture& range = probe.Add<KWoodRangeTexture>();
    range.m_turbulence = 0.0;
    range.m_colorMap = ThreeBandMap();
    EXPECT_TRUE(SameColor(probe.At(c.p).color, c.expected)) << "case " << i;
    ++i;
  }
}

TEST(WoodRangeTexture, TurbulenceWaversTheShells) {
  // At a lattice point every octave's middle noise is 0.5, so the vector turbulence's y is
  // 0.5 × 1.984375: a = 0.9921875 moves y, and b (from the turbulence's x) moves x.
  ColorMap ramp;
  ramp.SetSegment(20, ColorMapSegment::Linear, kWhite);
  const CVector p(1, 2, 0);
  const CVector w = theNoise.VectorTurbulence(p);
  ASSERT_DOUBLE_EQ(w.y, 0.9921875);
  const double b = std::fmod(w.x + 1, 1.0);
  const CVector moved(1 + 0.5 * std::sin(6.28318530718 * b), 2 + 0.5 * std::sin(6.28318530718 * 0.9921875),
                      0);
  double f = std::fmod(moved.Length(), 1.0);
  if (f > 0.5) f = 1 - f;

  MaterialProbe probe;
  KWoodRangeTexture& range = probe.Add<KWoodRangeTexture>();
  range.m_turbulence = 0.5;
  range.m_colorMap = ramp;
  EXPECT_NEAR(probe.At(p).color.x, 255 * (2 * f) / 1.0000000000000002, 1e-9);
}

TEST(ColorRangeTexture, AreasOfEqualColour) {
  struct Case {
    WORD area;
    double turbulence;
    CVector p;
    KColor expected;
  };
  const KColor kept(7, 8, 9);
  const Case cases[] = {
      // XY planes: p.z, wrapped into [0, 1).
      {0, 0.0, {5, 6, 0.25}, kRed},
      {0, 0.0, {0, 0, 1.25}, kRed},
      {0, 0.0, {0, 0, -0.25}, kGreen},  // lookup 0.75
      {0, 0.0, {0, 0, 0.9}, kBlue},
      // Cylinders: the distance from the Z axis.
      {1, 0.0, {0.3, 0.4, 0.9}, kGreen},  // 0.5
      {1, 0.0, {0.06, 0.08, 0.9}, kRed},  // 0.1
      {1, 0.0, {3, 4, 0.9}, kRed},        // 5 -> 0
      // Spheres: the distance from the origin.
      {2, 0.0, {0.4, 0.4, 0.2}, kGreen},  // 0.6
      {2, 0.0, {0.1, 0.2, 0.2}, kRed},    // 0.3
      // Radial planes: (atan2(x, y) + 3.14159265359) / 6.28318530718.
      {3, 0.0, {0, 1, 0}, kGreen},      // 0.5
      {3, 0.0, {1, 0, 0}, kGreen},      // 0.75
      {3, 0.0, {-1, 0, 0}, kRed},       // 0.25
      {3, 0.0, {0.3, -0.7, 0}, kBlue},  // 0.9356
      // Turbulence at a lattice point of p × 10 is 0.9375 times the turbulence.
      {0, 1.0, {0, 0, 0}, kBlue},       // 0.9375
      {0, 1.0, {0, 0, 2}, kBlue},       // 2.9375
      {0, 0.2, {0.5, 0, 0.5}, kGreen},  // 0.5 + 0.1875
      // An unknown area changes nothing.
      {4, 0.0, {0, 0, 0.25}, kept},
      {65535, 1.0, {0, 0, 0.25}, kept},
  };
  int i = 0;
  for (const Case& c : cases) {
    MaterialProbe probe;
    probe.material.m_color = kept;
    KColorRangeTexture& range = probe.Add<KColorRangeTexture>();
    range.m_area = c.area;
    range.m_turbulence = c.turbulence;
    range.m_colorMap = ThreeBandMap();
    const KColor got = probe.At(c.p).color;
    EXPECT_TRUE(SameColor(got, c.expected)) << "case " << i << ": " << got;
    ++i;
  }
}

TEST(ColorRangeTexture, TurbulenceIsTakenAtTenTimesThePoint) {
  // A ramp from black at 0 to white at segment 20 shows the looked-up value itself.
  ColorMap ramp;
  ramp.SetSegment(20, ColorMapSegment::Linear, kWhite);
  struct Case {
    WORD area;
    double turbulence;
    CVector p;
    double g;
  };
  // Each p × 10 is a lattice point, where the turbulence is 0.9375: p itself is not.
  const Case cases[] = {
      {0, 0.2, {0.5, 0, 0.5}, 0.5 + 0.1875},
      {1, 0.4, {0.1, 0.2, 0}, std::sqrt(0.05) + 0.375},
      {2, -0.4, {0.1, 0.2, 0}, 1 + std::sqrt(0.05) - 0.375},
  };
  int i = 0;
  for (const Case& c : cases) {
    MaterialProbe probe;
    KColorRangeTexture& range = probe.Add<KColorRangeTexture>();
    range.m_area = c.area;
    range.m_turbulence = c.turbulence;
    range.m_colorMap = ramp;
    EXPECT_NEAR(probe.At(c.p).color.x, 255 * c.g / 1.0000000000000002, 1e-9) << "case " << i;
    ++i;
  }
}

TEST(ColorTextures, LayerFrameTakesThePointIntoTextureSpace) {
  // A layer moved by (0, 0, 10) and scaled by 2: the world point (0, 0, 10.5) is the layer
  // point (0, 0, 0.25).
  MaterialProbe probe;
  probe.layer.SetPosition(CVector(0, 0, 10));
  probe.layer.SetScale(CVector(2, 2, 2));
  KColorRangeTexture& range = probe.Add<KColorRangeTexture>();
  range.m_colorMap = ThreeBandMap();
  EXPECT_TRUE(SameColor(probe.At({0, 0, 10.5}).color, kRed));
  EXPECT_TRUE(SameColor(probe.At({0, 0, 11.5}).color, kGreen));  // layer z 0.75
}

TEST(ColorTextures, SeveralTexturesAddAndClamp) {
  MaterialProbe probe;
  KGraniteTexture& first = probe.Add<KGraniteTexture>();
  KCheckTexture& second = probe.Add<KCheckTexture>();
  first.m_color = KColor(255, 255, 255);  // black at a lattice point
  second.m_mapping = kMappingPlane;
  second.m_color2 = KColor(200, 100, 0);
  KWoodTexture& third = probe.Add<KWoodTexture>();
  third.m_baseColor = KColor(200, 100, 0);
  // (1, 1, 0): granite 0, checkerboard cell (0, 0) colour 2, wood q = √2 / 0.2 = 7.07 (base).
  EXPECT_TRUE(SameColor(probe.At({1, 1, 0}).color, KColor(255, 200, 0)));
}

TEST(ProceduralTextures, NoiseKindsFollowTheirSumsOffTheLattice) {
  // A ramp from black at 0 to white at segment 20 shows the looked-up value itself.
  ColorMap ramp;
  ramp.SetSegment(20, ColorMapSegment::Linear, kWhite);
  const double top = 1.0000000000000002;  // segment 20's position
  const CVector points[] = {{0.37, -1.21, 2.6}, {-3.3, 0.45, -0.75}, {12.1, 7.7, -5.05}, {0.02, 0.5, -0.61}};
  for (std::size_t i = 0; i < std::size(points); ++i) {
    const CVector& p = points[i];
    MaterialProbe marbleProbe, cloudsProbe, graniteProbe;
    KMarbleTexture& marble = marbleProbe.Add<KMarbleTexture>();
    marble.m_turbulence = 0.7;
    marble.m_colorMap = ramp;
    KCloudsTexture& clouds = cloudsProbe.Add<KCloudsTexture>();
    clouds.m_turbulence = 1.3;
    clouds.m_colorMap = ramp;
    graniteProbe.Add<KGraniteTexture>().m_color = KColor(200, 100, 40);

    // Marble: x disturbed by the turbulence at p, folded into [0, 0.5], looked up at twice that.
    double f = std::fmod(p.x + 0.7 * theNoise.Turbulence(p), 1.0);
    if (f < 0) f += 1;
    if (f > 0.5) f = 1 - f;
    EXPECT_NEAR(marbleProbe.At(p).color.x, 255 * (2 * f) / top, 1e-9) << "marble case " << i;
    // Clouds: the noise at p moved by its vector turbulence.
    const double n = theNoise.Noise(p + theNoise.VectorTurbulence(p) * 1.3);
    EXPECT_NEAR(cloudsProbe.At(p).color.x, 255 * n / top, 1e-9) << "clouds case " << i;
    // Granite: frequencies 4 to 128, weights 1 to 1/32.
    double s = 0;
    for (int k = 0; k < 6; ++k) s += std::fabs(0.5 - theNoise.Noise(p * (4.0 * (1 << k)))) / (1 << k);
    const KColor g = graniteProbe.At(p).color;
    EXPECT_NEAR(g.x, 200 * s, 1e-9) << "granite case " << i;
    EXPECT_NEAR(g.z, 40 * s, 1e-9) << "granite case " << i;
  }
}
