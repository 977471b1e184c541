// Assertions stay on in every build type and say where they failed.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/assert.h"
#include "platform/core/dib.h"
#include "platform/core/oblist.h"

namespace {

TEST(AssertDeathTest, FailedAssertionNamesFileLineAndConditionThenAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int line = __LINE__ + 1;
  EXPECT_DEATH(KASSERT(1 + 1 == 3), "assert_test\\.cpp:" + std::to_string(line) + ": assertion failed: 1 \\+ 1 == 3");
}

TEST(AssertDeathTest, ConditionIsEvaluatedOnceAndAHoldingOneGoesOn) {
  int evaluations = 0;
  KASSERT(++evaluations == 1);
  EXPECT_EQ(evaluations, 1);
}

TEST(AssertDeathTest, PlatformChecksStayOnInOptimizedBuilds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CObList empty;
  EXPECT_DEATH(empty.GetHead(), "oblist\\.cpp:[0-9]+: assertion failed");
  EXPECT_DEATH(empty.RemoveTail(), "oblist\\.cpp:[0-9]+: assertion failed");

  // A 2 x 2 picture of 24 bits: a pixel outside it is a programmer error, not a read past the rows.
  std::vector<BYTE> info(40, 0);
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = 2;
  h.biHeight = 2;
  h.biPlanes = 1;
  h.biBitCount = 24;
  WriteDibHeader(info.data(), h);
  std::vector<BYTE> bits(16, 0);
  EXPECT_EQ(DibPixelColor(info.data(), bits.data(), 1, 1), RGB(0, 0, 0));
  EXPECT_DEATH(DibPixelColor(info.data(), bits.data(), 2, 0), "dib\\.cpp:[0-9]+: assertion failed");
}

}  // namespace
