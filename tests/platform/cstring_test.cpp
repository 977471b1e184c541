// Strings: the Windows-1252 conversions at the file-system and wide-string boundaries.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/cstring.h"

TEST(CString, EveryWindows1252ByteSurvivesTheConversions) {
  // A stored name goes to the file system as UTF-8 and comes back from directory listings;
  // a wide string read from a file comes in as UTF-16. No byte may turn into "?" on the way.
  for (int b = 1; b < 256; ++b) {
    const std::string one(1, char(b));
    const std::string utf8 = Utf8FromCp1252(one);
    EXPECT_EQ(Cp1252FromUtf8(utf8).str(), one) << "byte " << b;

    std::u16string wide;
    for (std::size_t i = 0; i < utf8.size();) {
      // Decode the one code point (at most three UTF-8 bytes for Windows-1252).
      const auto c = static_cast<unsigned char>(utf8[i]);
      char32_t cp;
      if (c < 0x80) { cp = c; i += 1; }
      else if (c < 0xE0) { cp = char32_t((c & 0x1F) << 6 | (utf8[i + 1] & 0x3F)); i += 2; }
      else { cp = char32_t((c & 0x0F) << 12 | (utf8[i + 1] & 0x3F) << 6 | (utf8[i + 2] & 0x3F)); i += 3; }
      wide += char16_t(cp);
    }
    EXPECT_EQ(Cp1252FromUtf16(wide).str(), one) << "byte " << b;
  }
  // Characters outside the code page become "?".
  EXPECT_EQ(Cp1252FromUtf16(u"\u03A9\u4E2D").str(), "??");
  EXPECT_EQ(Cp1252FromUtf8("\xE2\x82\xAC\xCE\xA9").str(), "\x80?");
}
