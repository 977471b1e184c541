// The string boundary: Windows-1252 bytes to QString and back, native paths untouched.
#include <gtest/gtest.h>

#include "platform/ui/qt_text.h"

// Pins the conversions between CString and QString: each byte to its character and back, the
// replacement of characters that have no byte, and the separate pair of functions for file paths.
TEST(QtText, Windows1252HighBytesMapToTheirCharacters) {
  // Bytes 0x80..0x9F hold typographic characters in Windows-1252, not C1 controls.
  const struct {
    unsigned char byte;
    char16_t expected;
  } cases[] = {{0x80, u'\u20AC'}, {0x8A, u'\u0160'}, {0x93, u'\u201C'}, {0x99, u'\u2122'},
               {0x9F, u'\u0178'}, {0xE9, u'\u00E9'}, {0xFF, u'\u00FF'}, {'A', u'A'}};
  for (const auto& c : cases) {
    const CString bytes(char(c.byte));
    const QString q = ToQString(bytes);
    ASSERT_EQ(q.size(), 1) << "byte " << int(c.byte);
    EXPECT_EQ(q.at(0).unicode(), c.expected) << "byte " << int(c.byte);
    // The way back must give the same byte, so a mapping that is right in one direction only still
    // fails.
    EXPECT_EQ(FromQString(q), bytes) << "byte " << int(c.byte);
  }
}

TEST(QtText, CharactersOutsideWindows1252BecomeQuestionMarks) {
  const QString greek = QString::fromUtf16(u"\u03B1\u03B2x");
  EXPECT_EQ(FromQString(greek), CString("??x"));
}

TEST(QtText, NativePathsSurviveCharactersWindows1252CannotHold) {
  const QString path = QString::fromUtf16(u"/home/\u4E2D\u6587/\u03B1.wsp");
  const CString native = NativePathFromQString(path);
  EXPECT_EQ(NativePathToQString(native), path);
  // The native bytes are UTF-8: U+4E2D takes three (E4 B8 AD), U+03B1 takes two (CE B1).
  EXPECT_EQ(native.str(), std::string("/home/\xE4\xB8\xAD\xE6\x96\x87/\xCE\xB1.wsp"));
}
