// CString operations and the Windows-1252 conversion table.
#include "platform/core/cstring.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
// The capital of a small letter, or the byte itself. Windows-1252 pairs its letters 0x20
// apart in 0xC0-0xFE (but for x and /), and 0x10 apart for S, OE and Z with caron; y with
// diaeresis (0xFF) has its capital at 0x9F.
unsigned char Upper(unsigned char b) {
  if (b >= 'a' && b <= 'z') return static_cast<unsigned char>(b - 0x20);
  // 0xF7 is the division sign, not a letter; sharp s (0xDF) lies just below the range and so
  // stays. For example, 0xE9 becomes 0xC9.
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<unsigned char>(b - 0x20);
  if (b == 0x9A || b == 0x9C || b == 0x9E) return static_cast<unsigned char>(b - 0x10);
  if (b == 0xFF) return 0x9F;
  return b;
}
// Undoes Upper for each letter pair; 0xD7, the multiplication sign, sits among the capitals and is
// left alone.
unsigned char Lower(unsigned char b) {
  if (b >= 'A' && b <= 'Z') return static_cast<unsigned char>(b + 0x20);
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<unsigned char>(b + 0x20);
  if (b == 0x8A || b == 0x8C || b == 0x8E) return static_cast<unsigned char>(b + 0x10);
  if (b == 0x9F) return 0xFF;
  return b;
}
}  // namespace

// The cast to unsigned comes first: where char is signed, byte 0xE9 would be negative and miss
// each range test.
char UpperCaseCp1252(char c) { return static_cast<char>(Upper(static_cast<unsigned char>(c))); }
char LowerCaseCp1252(char c) { return static_cast<char>(Lower(static_cast<unsigned char>(c))); }

// Bytes are ordered by their small-letter value, so '_' (0x5F) sorts before 'A', which counts as
// 0x61. When one string begins the other, the shorter comes first.
int CString::CompareNoCase(const CString& o) const {
  std::size_t n = std::min(m_s.size(), o.m_s.size());
  for (std::size_t i = 0; i < n; ++i) {
    int a = Lower(Upper(static_cast<unsigned char>(m_s[i])));
    int b = Lower(Upper(static_cast<unsigned char>(o.m_s[i])));
    if (a != b) return a < b ? -1 : 1;
  }
  if (m_s.size() == o.m_s.size()) return 0;
  return m_s.size() < o.m_s.size() ? -1 : 1;
}

CString CString::Left(int n) const {
  if (n <= 0) return CString();
  return CString(m_s.substr(0, std::size_t(n)));
}

CString CString::Right(int n) const {
  if (n <= 0) return CString();
  // Without this test, a count above the length would make the subtraction below wrap round.
  if (std::size_t(n) >= m_s.size()) return *this;
  return CString(m_s.substr(m_s.size() - std::size_t(n)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int n) const {
  // A negative start moves to 0 but the count is not shortened: Mid(-2, 3) of "abcdef" gives
  // "abc".
  if (first < 0) first = 0;
  // substr throws when the start lies past the end, so such a start returns an empty string here.
  if (n <= 0 || std::size_t(first) >= m_s.size()) return CString();
  return CString(m_s.substr(std::size_t(first), std::size_t(n)));
}

int CString::Find(char ch) const {
  auto p = m_s.find(ch);
  return p == std::string::npos ? -1 : int(p);
}

int CString::Find(const char* sub) const {
  // Null searches as the empty string, which is found at 0 even in an empty string.
  auto p = m_s.find(sub ? sub : "");
  return p == std::string::npos ? -1 : int(p);
}

int CString::ReverseFind(char ch) const {
  auto p = m_s.rfind(ch);
  return p == std::string::npos ? -1 : int(p);
}

void CString::MakeUpper() {
  for (auto& c : m_s) c = UpperCaseCp1252(c);
}

void CString::MakeLower() {
  for (auto& c : m_s) c = LowerCaseCp1252(c);
}

void CString::TrimLeft() {
  std::size_t i = 0;
  while (i < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[i]))) ++i;
  m_s.erase(0, i);
}

void CString::TrimRight() {
  while (!m_s.empty() && std::isspace(static_cast<unsigned char>(m_s.back()))) m_s.pop_back();
}

void CString::Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  // The measuring pass uses up the first argument list, so the writing pass needs its own copy.
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  // One byte more than the text, for the terminator: "%d" with 123 measures 3 and takes 4 bytes. A
  // formatting error (negative n) leaves the string empty.
  std::vector<char> buf(std::size_t(n > 0 ? n : 0) + 1);
  std::vsnprintf(buf.data(), buf.size(), fmt, ap2);
  va_end(ap2);
  // The text changes only now, so an argument may point into this string's own characters.
  m_s.assign(buf.data(), std::size_t(n > 0 ? n : 0));
}

namespace {

// Code points of Windows-1252 bytes 0x80..0x9F; 0 marks the five undefined bytes.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int ExactByte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
  // The five undefined bytes stand for the control code points of their own value.
  if (cp >= 0x80 && cp < 0xA0 && kHigh[cp - 0x80] == 0) return int(cp);
  // The table position gives the byte: 0x20AC is entry 0, so 0x80; 0x0178 is entry 31, so 0x9F.
  // Zero entries are skipped as they name no character.
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] != 0 && kHigh[i] == cp) return 0x80 + i;
  return -1;
}

char ByteFromCodePoint(char32_t cp) {
  const int b = ExactByte(cp);
  return b < 0 ? '?' : char(b);
}

char32_t CodePointFromByte(unsigned char b) {
  // Mirrors ExactByte, so each byte turned into a code point and back is unchanged: 0x81 has a
  // zero entry and stays 0x81.
  if (b >= 0x80 && b < 0xA0) return kHigh[b - 0x80] ? kHigh[b - 0x80] : char32_t(b);
  return b;
}

}  // namespace

CString Cp1252FromUtf16(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // A surrogate pair is joined so that it yields one '?' instead of two: D83D DE00 becomes
    // 0x1F600, which has no byte. An unpaired surrogate also ends as '?'.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    out += ByteFromCodePoint(cp);
  }
  return CString(std::move(out));
}

int Cp1252ByteOfCodePoint(char32_t cp) { return ExactByte(cp); }
char32_t CodePointOfCp1252Byte(unsigned char b) { return CodePointFromByte(b); }

namespace {
// Decodes UTF-8 into Windows-1252; '?' for what it cannot hold, and exact is cleared then.
std::string DecodeUtf8(std::string_view utf8, bool& exact) {
  exact = true;
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    int extra;
    // The lead byte gives the first bits and the number of continuation bytes, each adding six
    // bits: C3 A9 starts with 3 and becomes 0xE9.
    if (c < 0x80) { cp = c; extra = 0; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { out += '?'; exact = false; ++i; continue; }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + std::size_t(k) >= utf8.size()) { ok = false; break; }
      unsigned char cc = static_cast<unsigned char>(utf8[i + std::size_t(k)]);
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) { out += '?'; exact = false; ++i; continue; }
    const int b = ExactByte(cp);
    if (b < 0) exact = false;
    out += b < 0 ? '?' : char(b);
    // Here the whole sequence is consumed, so a well-formed character without a byte costs a
    // single '?'.
    i += std::size_t(extra) + 1;
  }
  return out;
}
}  // namespace

CString Cp1252FromUtf8(std::string_view utf8) {
  bool exact;
  return CString(DecodeUtf8(utf8, exact));
}

bool ExactCp1252FromUtf8(std::string_view utf8, CString& out) {
  bool exact;
  std::string text = DecodeUtf8(utf8, exact);
  // The flag decides, not the text, since a real '?' in the input is no loss.
  if (!exact) return false;
  out = CString(std::move(text));
  return true;
}

std::string Utf8FromCp1252(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size());
  // Reading as unsigned char keeps bytes from 0x80 up positive, as the table lookup needs.
  for (unsigned char b : cp1252) {
    char32_t cp = CodePointFromByte(b);
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else {
      // Three bytes are enough, as the largest code point in the table is 0x2122. Byte 0x80
      // becomes 0x20AC and is written E2 82 AC.
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  return out;
}
