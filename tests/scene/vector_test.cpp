// Vectors, colours (with the HSL conversions) and matrices.
#include <gtest/gtest.h>

#include "platform/core/archive.h"
#include "scene/vector.h"

// Pins down the arithmetic that vectors, colours and matrices share, each test building its own
// values so that none depends on another having run. Results are compared exactly where the
// expected value is fixed by a rule or by small whole numbers, and within a tolerance where
// division or the HSL conversion may round. Degenerate input, such as a zero vector, mismatched
// matrices or an index out of range, has a defined result here instead of an error.
TEST(Vector, ZeroLengthCases) {
  CVector zero;
  zero.Normalize();
  EXPECT_EQ(zero.x, 0.0);
  EXPECT_EQ(zero.y, 0.0);
  EXPECT_EQ(zero.z, 0.0);
  EXPECT_EQ(zero.CosAngle(CVector(1, 0, 0)), 0.0);
  CVector v(3, 0, 4);
  v.Normalize();
  EXPECT_DOUBLE_EQ(v.x, 0.6);
  EXPECT_DOUBLE_EQ(v.z, 0.8);
}

TEST(Vector, CrossDotAndEquality) {
  CVector a(1, 2, 3), b(4, 5, 6);
  // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6 and 1*5 - 2*4 = -3.
  CVector c = a.Cross(b);
  EXPECT_EQ(c.x, -3.0);
  EXPECT_EQ(c.y, 6.0);
  EXPECT_EQ(c.z, -3.0);
  EXPECT_EQ(a.Dot(b), 32.0);
  EXPECT_TRUE(CVector(1, 2, 3).IsEqual(CVector(1.001, 2, 3), 0.001));
  EXPECT_TRUE(CVector(0, 0, 0).IsEqual(CVector(0.5, 0, 0), 0.5)) << "a difference equal to the tolerance is equal";
  EXPECT_FALSE(CVector(1, 2, 3).IsEqual(CVector(1.0011, 2, 3), 0.001));
}

TEST(Vector, RecordIsThreeDoubles) {
  CVector v(1.5, -2, 0);
  CMemFile file;
  {
    // The inner scope destroys the archive before the bytes are examined, so no output is still
    // buffered.
    CArchive ar(&file, CArchive::store);
    v.Serialize(ar);
  }
  ASSERT_EQ(file.Data().size(), 24u);
  // Doubles are stored low byte first, so bytes 7 and 15 hold the sign and top exponent bits of x
  // and y.
  EXPECT_EQ(file.Data()[7], 0x3F);   // 1.5 = 0x3FF8000000000000
  EXPECT_EQ(file.Data()[15], 0xC0);  // -2
}

TEST(Color, ClampAndClamped) {
  KColor c(-3, 300, 128.5);
  KColor copy = c.Clamped();
  EXPECT_EQ(c.x, -3.0) << "Clamped leaves the colour unchanged";
  c.Clamp();
  for (const KColor& k : {c, copy}) {
    EXPECT_EQ(k.x, 0.0);
    EXPECT_EQ(k.y, 255.0);
    EXPECT_EQ(k.z, 128.5);
  }
  // Multiply works per component and does not clamp: 128 * 2 stays 256.
  KColor f = KColor(255, 128, 0).Multiply(KColor(0.5, 2, 1));
  EXPECT_EQ(f.x, 127.5);
  EXPECT_EQ(f.y, 256.0);
}

TEST(Color, HslConversions) {
  struct Case {
    KColor rgb;
    KColor hsl;
  };
  // Hue, saturation and lightness all run 0 to 255, so green's 120 degrees become 120 / 360 * 255
  // = 85.
  const Case cases[] = {
      {KColor(255, 0, 0), KColor(255, 255, 127.5)},  // red's hue comes out as a full turn
      {KColor(0, 255, 0), KColor(85, 255, 127.5)},
      {KColor(0, 0, 255), KColor(170, 255, 127.5)},
      {KColor(255, 255, 255), KColor(0, 0, 255)},
      {KColor(0, 0, 0), KColor(0, 0, 0)},
      {KColor(128, 128, 128), KColor(0, 0, 128)},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    KColor h = cases[i].rgb.GetHSL();
    EXPECT_NEAR(h.x, cases[i].hsl.x, 1e-9) << "case " << i;
    EXPECT_NEAR(h.y, cases[i].hsl.y, 1e-9) << "case " << i;
    EXPECT_NEAR(h.z, cases[i].hsl.z, 1e-9) << "case " << i;
  }
  KColor red;
  red.SetFromHSL(KColor(0, 255, 127.5));
  EXPECT_NEAR(red.x, 255, 1e-9);
  EXPECT_NEAR(red.y, 0, 1e-9);
  EXPECT_NEAR(red.z, 0, 1e-9);
  // Hue 0 and hue 255 are the same red, which is why GetHSL may return either end of the range.
  KColor fullTurn;
  fullTurn.SetFromHSL(KColor(255, 255, 127.5));
  EXPECT_EQ(fullTurn.x, red.x);
  EXPECT_EQ(fullTurn.y, red.y);
  EXPECT_EQ(fullTurn.z, red.z);
  KColor grey;
  // With saturation 0 the hue of 100 has no effect, and the lightness goes to all three
  // components.
  grey.SetFromHSL(KColor(100, 0, 51));
  EXPECT_NEAR(grey.x, 51, 1e-9);
  EXPECT_NEAR(grey.y, 51, 1e-9);
  EXPECT_NEAR(grey.z, 51, 1e-9);
  // Round trip through HSL for colours away from the hue seam.
  for (const KColor& c : {KColor(10, 200, 30), KColor(90, 40, 250), KColor(250, 240, 10)}) {
    KColor back;
    back.SetFromHSL(c.GetHSL());
    EXPECT_NEAR(back.x, c.x, 1e-9);
    EXPECT_NEAR(back.y, c.y, 1e-9);
    EXPECT_NEAR(back.z, c.z, 1e-9);
  }
}

TEST(Matrix, IdentityProductAndOutOfRange) {
  KMatrix id(3, 3), m(3, 3);
  id.SetIdentity();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.Element(r, c) = r * 3 + c + 1;
  KMatrix p = id * m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(p.Element(r, c), m.Element(r, c));
  // Comparing addresses shows that a bad index yields element (0, 0) itself, so writing through it
  // would change that element.
  EXPECT_EQ(&m.Element(3, 0), &m.Element(0, 0));
  EXPECT_EQ(&m.Element(0, -1), &m.Element(0, 0));
  KMatrix other(2, 3);
  // A 3 x 3 times a 2 x 3 has no product, which is reported as an empty 0 x 0 matrix.
  KMatrix bad = m * other;
  EXPECT_EQ(bad.Rows(), 0);
  EXPECT_EQ(bad.Columns(), 0);
  KMatrix rect(2, 3);
  rect.SetIdentity();
  EXPECT_EQ(rect.Element(0, 0), 0.0) << "no diagonal for a non-square matrix";
  KMatrix copy(3, 3);
  copy = m;
  EXPECT_EQ(copy.Element(2, 2), 9.0);
  other = m;  // different dimensions: nothing changes
  EXPECT_EQ(other.Rows(), 2);
}

TEST(Rounding, RoundHalfToZero) {
  // Only exact halves go towards zero; anything beyond goes to the nearest integer, so 2.5 gives 2
  // but 2.6 gives 3.
  const std::pair<double, int> cases[] = {{2.5, 2}, {2.6, 3}, {-2.5, -2}, {-2.6, -3}, {0.49, 0}, {-0.51, -1}, {7.0, 7}};
  for (auto [v, r] : cases) EXPECT_EQ(RoundHalfToZero(v), r) << v;
}
