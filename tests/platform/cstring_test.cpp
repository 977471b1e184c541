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

namespace {
// The letter pairs of Windows-1252 (capital, small), written out from the code page's chart.
constexpr unsigned char kCasePairs[][2] = {
    {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF},  // Š š, Œ œ, Ž ž, Ÿ ÿ
    {0xC0, 0xE0}, {0xC1, 0xE1}, {0xC2, 0xE2}, {0xC3, 0xE3}, {0xC4, 0xE4}, {0xC5, 0xE5}, {0xC6, 0xE6},
    {0xC7, 0xE7}, {0xC8, 0xE8}, {0xC9, 0xE9}, {0xCA, 0xEA}, {0xCB, 0xEB}, {0xCC, 0xEC}, {0xCD, 0xED},
    {0xCE, 0xEE}, {0xCF, 0xEF}, {0xD0, 0xF0}, {0xD1, 0xF1}, {0xD2, 0xF2}, {0xD3, 0xF3}, {0xD4, 0xF4},
    {0xD5, 0xF5}, {0xD6, 0xF6}, {0xD8, 0xF8}, {0xD9, 0xF9}, {0xDA, 0xFA}, {0xDB, 0xFB}, {0xDC, 0xFC},
    {0xDD, 0xFD}, {0xDE, 0xFE},
};
}  // namespace

TEST(CString, UpperAndLowerCaseFoldEveryLetterOfTheCodePage) {
  unsigned char upper[256], lower[256];
  for (int b = 0; b < 256; ++b) upper[b] = lower[b] = static_cast<unsigned char>(b);
  for (int b = 'a'; b <= 'z'; ++b) {
    upper[b] = static_cast<unsigned char>(b - 32);
    lower[b - 32] = static_cast<unsigned char>(b);
  }
  for (const auto& p : kCasePairs) {
    upper[p[1]] = p[0];
    lower[p[0]] = p[1];
  }
  // Everything else stays: ß and µ have no capital here, × and ÷ are no letters.
  for (int b = 1; b < 256; ++b) {
    CString up(static_cast<char>(b)), down(static_cast<char>(b));
    up.MakeUpper();
    down.MakeLower();
    EXPECT_EQ(static_cast<unsigned char>(up[0]), upper[b]) << "MakeUpper of byte " << b;
    EXPECT_EQ(static_cast<unsigned char>(down[0]), lower[b]) << "MakeLower of byte " << b;
  }
  CString name("caf\xE9 \xDF\xB5\xFF.mat");
  name.MakeUpper();
  EXPECT_EQ(name.str(), "CAF\xC9 \xDF\xB5\x9F.MAT");

  for (const auto& p : kCasePairs) {
    EXPECT_EQ(CString(std::string(1, char(p[0]))).CompareNoCase(std::string(1, char(p[1]))), 0) << int(p[0]);
  }
  EXPECT_NE(CString("\xD7").CompareNoCase("\xF7"), 0) << "× and ÷ are not a pair";
}
