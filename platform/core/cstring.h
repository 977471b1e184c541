// CString: a byte string in Windows-1252, as the files hold it, with the class library's operations.
#pragma once
#include <compare>
#include <string>
#include <string_view>

#include "platform/core/types.h"

class CString {
 public:
  CString() = default;
  CString(const char* s) : m_s(s ? s : "") {}
  CString(std::string s) : m_s(std::move(s)) {}
  CString(std::string_view s) : m_s(s) {}
  CString(char ch, int repeat = 1) : m_s(repeat > 0 ? std::size_t(repeat) : 0, ch) {}

  int GetLength() const { return int(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  char GetAt(int i) const { return m_s[std::size_t(i)]; }
  void SetAt(int i, char ch) { m_s[std::size_t(i)] = ch; }
  char operator[](int i) const { return GetAt(i); }

  const char* c_str() const { return m_s.c_str(); }
  operator const char*() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }
  std::string& str() { return m_s; }

  CString& operator+=(const CString& o) { m_s += o.m_s; return *this; }
  CString& operator+=(const char* o) { m_s += o ? o : ""; return *this; }
  CString& operator+=(char ch) { m_s += ch; return *this; }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_s); }
  friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }

  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
  friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.m_s <=> b.m_s; }

  // Case-insensitive comparison; letters fold as MakeUpper folds them.
  int CompareNoCase(const CString& o) const;

  CString Left(int n) const;
  CString Right(int n) const;
  CString Mid(int first) const;
  CString Mid(int first, int n) const;
  int Find(char ch) const;
  int Find(const char* sub) const;
  int ReverseFind(char ch) const;
  // Upper and lower case of Windows-1252: ASCII letters and the code page's own letter pairs
  // (such as "é" and "É", "ÿ" and "Ÿ"); "ß" and "µ" have no capital in it and stay.
  void MakeUpper();
  void MakeLower();
  void TrimLeft();
  void TrimRight();

  // printf-style formatting into this string.
  void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

 private:
  std::string m_s;
};

// Text conversions at the boundaries: UTF-16 from wide archive strings, UTF-8 for the file system and Qt.
CString Cp1252FromUtf16(const std::u16string& text);
CString Cp1252FromUtf8(std::string_view utf8);
std::string Utf8FromCp1252(std::string_view cp1252);
// The Windows-1252 text of UTF-8 without loss: FALSE, and out untouched, when some character
// has no byte in the code page or the bytes are not UTF-8.
bool ExactCp1252FromUtf8(std::string_view utf8, CString& out);

// One byte's case in Windows-1252, as MakeUpper and MakeLower change it.
char UpperCaseCp1252(char c);
char LowerCaseCp1252(char c);
// The Windows-1252 byte of a code point, or -1 when the code page has none.
int Cp1252ByteOfCodePoint(char32_t cp);
// The code point of a Windows-1252 byte (the five unassigned bytes stand for themselves).
char32_t CodePointOfCp1252Byte(unsigned char b);
