// The system settings tests switch: display depth and background rendering, each restored in nesting order.
#include <gtest/gtest.h>

#include "platform/core/dc.h"
#include "platform/core/display.h"
#include "platform/core/palette.h"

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

CPalette* PaletteOf(std::vector<COLORREF> colors) {
  std::vector<PALETTEENTRY> entries;
  for (COLORREF c : colors) entries.push_back({GetRValue(c), GetGValue(c), GetBValue(c), 0});
  return new CPalette(std::move(entries));
}

TEST(SystemPalette, ForegroundTakesEntriesFromTheFirstAndBackgroundOnlyFreeOnes) {
  ScopedDisplayBitsPerPixel two(2);  // four entries
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255), grey = RGB(9, 9, 9);
  HPALETTE redGreen = PaletteOf({red, green});
  HPALETTE blueRedGrey = PaletteOf({blue, red, grey});
  HPALETTE many = PaletteOf({grey, blue, green, red, RGB(1, 2, 3), RGB(4, 5, 6)});
  CRecordingDC dc;

  EXPECT_EQ(dc.RealizePalette(), 0u) << "no palette selected";
  dc.SelectPalette(redGreen, FALSE);
  EXPECT_EQ(dc.RealizePalette(), 2u);
  EXPECT_EQ(GetSystemPaletteColors(), (std::vector<COLORREF>{red, green}));
  EXPECT_EQ(dc.RealizePalette(), 0u) << "realized again, nothing changes";

  // Behind it, red finds its entry and the others go to the free entries.
  dc.SelectPalette(blueRedGrey, TRUE);
  EXPECT_EQ(dc.RealizePalette(), 2u);
  EXPECT_EQ(GetSystemPaletteColors(), (std::vector<COLORREF>{red, green, blue, grey}));
  // Nothing is free any more: a background palette takes no entry from the others.
  dc.SelectPalette(many, TRUE);
  EXPECT_EQ(dc.RealizePalette(), 0u);
  EXPECT_EQ(GetSystemPaletteColors(), (std::vector<COLORREF>{red, green, blue, grey}));
  // In front it takes every entry its colours differ in, as many as the display has.
  dc.SelectPalette(many, FALSE);
  EXPECT_EQ(dc.RealizePalette(), 4u);
  EXPECT_EQ(GetSystemPaletteColors(), (std::vector<COLORREF>{grey, blue, green, red}));

  {
    // Another depth is another display, with a free palette; a true-colour one has none.
    ScopedDisplayBitsPerPixel eight(8);
    EXPECT_TRUE(GetSystemPaletteColors().empty());
    EXPECT_EQ(dc.RealizePalette(), 6u);
    ScopedDisplayBitsPerPixel deep(24);
    EXPECT_EQ(dc.RealizePalette(), 0u);
    EXPECT_TRUE(GetSystemPaletteColors().empty());
  }
  dc.SelectPalette(nullptr, TRUE);
  for (HPALETTE p : {redGreen, blueRedGrey, many}) DeleteObject(p);
}

}  // namespace
