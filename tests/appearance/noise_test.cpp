// The gradient noise: lattice values, truncation toward zero, its range and the octave sums.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "appearance/noise.h"
#include "appearance/random.h"

namespace {
// The falloff of one axis, from its formula.
double W(double t) { return t < 1.0 ? 2 * t * t * t - 3 * t * t + 1 : 0.0; }

// A noise that answers a constant and records where it was asked.
class RecordingNoise : public KNoise {
 public:
  explicit RecordingNoise(double value) : m_value(value) {}
  double Noise(const CVector& p) const override {
    m_points.push_back(p);
    return m_value;
  }
  mutable std::vector<CVector> m_points;

 private:
  double m_value;
};

std::unique_ptr<KGradientNoise> BuildInFreshThread() {
  std::unique_ptr<KGradientNoise> noise;
  std::thread([&] { noise = std::make_unique<KGradientNoise>(); }).join();
  return noise;
}
}  // namespace

TEST(Noise, IsOneHalfAtLatticePoints) {
  const CVector points[] = {{0, 0, 0},   {1, 2, 3},     {-1, 0, 0},      {0, -1, 0},
                            {0, 0, -1},  {-3, -7, -11}, {2047, 2048, -2049}, {100000, -5, 42},
                            {-1, 1, -1}, {12, -13, 0}};
  for (std::size_t i = 0; i < std::size(points); ++i)
    EXPECT_EQ(theNoise.Noise(points[i]), 0.5) << "case " << i;
}

TEST(Noise, TruncatesTowardZeroAndDotsAbsoluteOffsets) {
  // With y and z on the lattice only the corners on the lattice in y and z count, so each
  // value is 0.5 plus the x-axis corners' terms: w(|dx|) × g.x × |dx|.
  struct Case {
    double x;
    int i0;  // the corner nearer zero, or the only corner within reach
    double weight0;
    double offset0;
    int i1;  // the other corner used (ignored when weight1 is 0)
    double weight1;
    double offset1;
  };
  const Case cases[] = {
      // In (-1, 0) truncation gives 0: corners 0 and 1, and 1 lies beyond the falloff.
      {-0.3, 0, W(0.3), 0.3, 1, 0.0, 1.3},
      {-0.75, 0, W(0.75), 0.75, 1, 0.0, 1.75},
      // In (0, 1) both corners lie within reach.
      {0.3, 0, W(0.3), 0.3, 1, W(0.7), 0.7},
      // -1.7 truncates to -1: corners -1 (offset 0.7) and 0 (offset 1.7, no weight).
      {-1.7, -1, W(0.7), 0.7, 0, 0.0, 1.7},
      {2.25, 2, W(0.25), 0.25, 3, W(0.75), 0.75},
  };
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    const double expected = 0.5 + c.weight0 * c.offset0 * theNoise.Gradient(c.i0, 2, 5).x +
                            c.weight1 * c.offset1 * theNoise.Gradient(c.i1, 2, 5).x;
    EXPECT_NEAR(theNoise.Noise(CVector(c.x, 2, 5)), std::clamp(expected, 0.0, 1.0), 1e-15) << "case " << n;
  }
}

TEST(Noise, StaysInUnitRangeAndVaries) {
  double lowest = 1.0, highest = 0.0;
  for (int i = 0; i < 20000; ++i) {
    const CVector p(i * 0.137 - 1300.0, i * -0.0731 + 17.0, std::sin(i * 0.01) * 40.0);
    const double n = theNoise.Noise(p);
    ASSERT_GE(n, 0.0) << "point " << i;
    ASSERT_LE(n, 1.0) << "point " << i;
    lowest = std::min(lowest, n);
    highest = std::max(highest, n);
  }
  EXPECT_LT(lowest, 0.3);
  EXPECT_GT(highest, 0.7);
}

TEST(Noise, FarAndNonFinitePointsStayInRange) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const CVector points[] = {{1e300, -1e300, 3.5}, {2147483647.5, -2147483648.5, 0.25}, {inf, 0, 0}, {nan, nan, nan}};
  for (std::size_t i = 0; i < std::size(points); ++i) {
    const double n = theNoise.Noise(points[i]);
    EXPECT_GE(n, 0.0) << "case " << i;
    EXPECT_LE(n, 1.0) << "case " << i;
  }
}

TEST(Noise, TablesComeFromTheStartOfTheSequence) {
  // theNoise was built at start-up; a generator built by a thread that never drew before
  // sees the same sequence and must hold the same tables.
  std::unique_ptr<KGradientNoise> fresh = BuildInFreshThread();
  std::set<int> values;
  for (int i = 0; i < KGradientNoise::kTableSize; ++i) {
    ASSERT_EQ(fresh->Permutation(i), theNoise.Permutation(i)) << "entry " << i;
    values.insert(theNoise.Permutation(i));
  }
  EXPECT_EQ(values.size(), std::size_t(KGradientNoise::kTableSize));
  EXPECT_EQ(*values.begin(), 0);
  EXPECT_EQ(*values.rbegin(), KGradientNoise::kTableMask);
  // Gradient(i, 0, 0) reaches every table entry once as i runs over the table.
  for (int i = 0; i < KGradientNoise::kTableSize; ++i) {
    const CVector a = theNoise.Gradient(i, 0, 0), b = fresh->Gradient(i, 0, 0);
    ASSERT_EQ(a.x, b.x) << "entry " << i;
    ASSERT_EQ(a.y, b.y) << "entry " << i;
    ASSERT_EQ(a.z, b.z) << "entry " << i;
    ASSERT_NEAR(a.Length(), 1.0, 1e-15) << "entry " << i;
  }
}

TEST(Noise, GradientIndexUsesAbsoluteValues) {
  // |k| & 2047 and |h + j| & 2047: the lattice is mirrored through zero, not wrapped.
  struct Case {
    int i, j, k, i2, j2, k2;
  };
  const Case cases[] = {
      {0, 0, 1, 0, 0, -1}, {3, 9, 2047, 3, 9, -2047}, {5, 2, 7, 5, 2, 7 + 2048}, {-4, 1, 0, -4, 1, 2048},
  };
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    const CVector a = theNoise.Gradient(c.i, c.j, c.k), b = theNoise.Gradient(c.i2, c.j2, c.k2);
    EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << "case " << n;
  }
}

TEST(Noise, VectorNoiseOffsetsAroundTheMiddle) {
  const CVector c(1000.2, 1000.5, 1000.8);
  for (const CVector& p : {CVector(0.3, 0.6, -2.2), CVector(-15.5, 4.25, 9.0), CVector(3, 4, 5)}) {
    const CVector v = theNoise.VectorNoise(p);
    EXPECT_EQ(v.x, theNoise.Noise(p - c));
    EXPECT_EQ(v.y, theNoise.Noise(p));
    EXPECT_EQ(v.z, theNoise.Noise(p + c));
  }
}

TEST(Noise, TurbulenceAtLatticePointsSumsFourHalves) {
  // p, 2p, 4p and 8p all lie on the lattice: 0.5 × (1 + 1/2 + 1/4 + 1/8).
  for (const CVector& p : {CVector(0, 0, 0), CVector(1, -2, 3), CVector(-7, -7, -7), CVector(250, 0, -1)})
    EXPECT_EQ(theNoise.Turbulence(p), 0.9375);
}

TEST(Noise, OctaveSumsAskFourAndSevenFrequencies) {
  RecordingNoise one(1.0);
  const CVector p(0.5, -1.0, 2.0);
  EXPECT_EQ(one.Turbulence(p), 1.875);
  ASSERT_EQ(one.m_points.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(one.m_points[i].z, 2.0 * (1 << i)) << "octave " << i;

  one.m_points.clear();
  const CVector v = one.VectorTurbulence(p);
  EXPECT_EQ(v.x, 1.984375);
  EXPECT_EQ(v.y, 1.984375);
  EXPECT_EQ(v.z, 1.984375);
  ASSERT_EQ(one.m_points.size(), 21u);
  EXPECT_EQ(one.m_points[19].y, -64.0);  // the middle component of the seventh octave

  // Turbulence takes the absolute value of each octave; the vector sum does not.
  RecordingNoise negative(-1.0);
  EXPECT_EQ(negative.Turbulence(p), 1.875);
  EXPECT_EQ(negative.VectorTurbulence(p).x, -1.984375);
}

TEST(Noise, TurbulenceStaysInItsRange) {
  for (int i = 0; i < 3000; ++i) {
    const CVector p(i * 0.31 - 400.0, i * 0.017, -i * 0.113);
    const double t = theNoise.Turbulence(p);
    ASSERT_GE(t, 0.0) << "point " << i;
    ASSERT_LE(t, 1.875) << "point " << i;
    const CVector v = theNoise.VectorTurbulence(p);
    for (double c : {v.x, v.y, v.z}) {
      ASSERT_GE(c, 0.0) << "point " << i;
      ASSERT_LE(c, 1.984375) << "point " << i;
    }
  }
}

TEST(Noise, FirstGradientComesFromDrawsAfterThePermutation) {
  // Draws 2049 to 2051 of the sequence are 28382, 14119 and 6741; bit 14 is the sign, so the
  // first gradient is (-4386, 14119, 6741) / 32767, normalised.
  const std::uint32_t saved = GetRandomState();
  SetRandomState(1);
  for (int i = 0; i < KGradientNoise::kTableSize; ++i) RandomDraw();
  EXPECT_EQ(RandomDraw(), 28382);
  EXPECT_EQ(RandomDraw(), 14119);
  EXPECT_EQ(RandomDraw(), 6741);
  SetRandomState(saved);

  // Gradient(i, 0, 0) reads entry perm[(perm[perm[0]] + i) & 2047]: find the i that reads entry 0.
  int valueZeroAt = 0;
  while (theNoise.Permutation(valueZeroAt) != 0) ++valueZeroAt;
  const int i = (valueZeroAt - theNoise.Permutation(theNoise.Permutation(0))) & KGradientNoise::kTableMask;
  const CVector g = theNoise.Gradient(i, 0, 0);
  EXPECT_EQ(g.x, -0.2699272489099147);
  EXPECT_EQ(g.y, 0.8689244932419256);
  EXPECT_EQ(g.z, 0.4148608264709838);
}

TEST(Noise, GradientLengthsAreSummedZThenXThenY) {
  // The length that decides a second draw and divides each component is sqrt(z² + x² + y²).
  // Summed as x² + y² + z², entry 7 differs in its last bits, entry 11 is drawn a second time
  // (so the entries after it take other draws) and entry 2047 comes out elsewhere.
  struct Case {
    int entry;
    double x, y, z;
  };
  const Case cases[] = {
      {7, -0.75496748232984467, 0.61087964223118829, 0.23843272286335021},
      {11, -0.2906364803440516, 0.35714075747448365, 0.88768289137719314},
      {2047, -0.71535521784093603, -0.62675721651822269, 0.30893737852528735},
  };
  const int start = theNoise.Permutation(theNoise.Permutation(0));
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    // Gradient(i, 0, 0) reads entry perm[(perm[perm[0]] + i) & 2047].
    int at = 0;
    while (theNoise.Permutation(at) != cases[n].entry) ++at;
    const CVector g = theNoise.Gradient((at - start) & KGradientNoise::kTableMask, 0, 0);
    EXPECT_EQ(g.x, cases[n].x) << "case " << n;
    EXPECT_EQ(g.y, cases[n].y) << "case " << n;
    EXPECT_EQ(g.z, cases[n].z) << "case " << n;
  }
}

TEST(Noise, ClampsSumsOutsideTheUnitRange) {
  // With the fixed tables the corner sums at these points are about +0.57 and -0.63, so the
  // noise is cut to exactly 1 and 0; a point nearby stays inside.
  EXPECT_EQ(theNoise.Noise(CVector(4.025, 0.425, 0.525)), 1.0);
  EXPECT_EQ(theNoise.Noise(CVector(9.425, 2.375, 0.625)), 0.0);
  const double inside = theNoise.Noise(CVector(4.5, 0.425, 0.525));
  EXPECT_GT(inside, 0.0);
  EXPECT_LT(inside, 1.0);
}
