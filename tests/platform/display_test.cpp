// The system settings tests switch: display depth and background rendering, each restored in nesting order.
#include <gtest/gtest.h>

#include "platform/core/display.h"

namespace {

TEST(SystemSettings, ScopedSwitchesRestoreWhatWasSetBefore) {
  EXPECT_TRUE(IsBackgroundRenderingSupported()) << "renders run on workers by default";
  {
    ScopedBackgroundRendering off(FALSE);
    EXPECT_FALSE(IsBackgroundRenderingSupported());
    {
      ScopedBackgroundRendering on(TRUE);
      EXPECT_TRUE(IsBackgroundRenderingSupported());
    }
    EXPECT_FALSE(IsBackgroundRenderingSupported()) << "the inner switch puts back the outer one's setting";
  }
  EXPECT_TRUE(IsBackgroundRenderingSupported());
  EXPECT_TRUE(SetBackgroundRenderingSupported(7)) << "the previous setting";
  EXPECT_EQ(SetBackgroundRenderingSupported(TRUE), TRUE) << "any non-zero value is stored as TRUE";

  const int depth = GetDisplayBitsPerPixel();
  {
    ScopedDisplayBitsPerPixel eight(8);
    {
      ScopedDisplayBitsPerPixel four(4);
      EXPECT_EQ(GetDisplayBitsPerPixel(), 4);
    }
    EXPECT_EQ(GetDisplayBitsPerPixel(), 8);
  }
  EXPECT_EQ(GetDisplayBitsPerPixel(), depth);
}

}  // namespace
