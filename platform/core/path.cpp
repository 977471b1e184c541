// Paths of this machine at the file system, and their conversion to and from stored names.
#include "platform/core/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

bool IsAbsoluteFileName(const CString& name) {
  const std::string& s = name.str();
  if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) return true;
  return !s.empty() && (s[0] == '/' || s[0] == '\\');
}

CString PathFromStoredName(const CString& stored) { return CString(Utf8FromCp1252(stored.str())); }

bool StoredNameFromPath(const CString& path, CString& stored) { return ExactCp1252FromUtf8(path.str(), stored); }

CString PathForMessage(const CString& path) { return Cp1252FromUtf8(path.str()); }

namespace {
bool Exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The next character of UTF-8 text, folded to the capital that Windows-1252 gives it; a byte
// that begins no UTF-8 character stands for itself, beyond every code point.
char32_t NextFolded(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k <= extra; ++k) {
    if (i + std::size_t(k) >= s.size() || (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0xC0) != 0x80) {
      extra = -1;
      break;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3F);
  }
  if (extra < 0) {
    ++i;
    return 0x110000 + c;
  }
  i += std::size_t(extra) + 1;
  const int b = Cp1252ByteOfCodePoint(cp);
  return b < 0 ? cp : CodePointOfCp1252Byte(static_cast<unsigned char>(UpperCaseCp1252(char(b))));
}

// The entry of dir whose name equals part without regard to case, or part itself. When
// several entries differ only in case, the smallest name wins, whatever the directory order.
std::string MatchNoCase(const std::string& dir, const std::string& part) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return part;
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (SamePathNoCase(e->d_name, part) && (found.empty() || found > e->d_name)) found = e->d_name;
  }
  ::closedir(d);
  return found.empty() ? part : found;
}
}  // namespace

bool SamePathNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size())
    if (NextFolded(a, i) != NextFolded(b, j)) return false;
  return i == a.size() && j == b.size();
}

std::string ResolveFileName(const CString& path) {
  std::string s = path.str();
  for (auto& c : s)
    if (c == '\\') c = '/';
  if (s.size() >= 2 && s[1] == ':') {
    s.erase(0, 2);
    if (s.empty() || s[0] != '/') s.insert(s.begin(), '/');
  }
  if (s.empty() || Exists(s)) return s;

  std::string out;
  std::size_t i = 0;
  if (s[0] == '/') {
    out = "/";
    i = 1;
  }
  while (i <= s.size()) {
    std::size_t j = s.find('/', i);
    if (j == std::string::npos) j = s.size();
    std::string part = s.substr(i, j - i);
    if (!part.empty()) {
      std::string dir = out;
      std::string candidate = out + part;
      if (part != "." && part != ".." && !Exists(candidate)) candidate = out + MatchNoCase(dir, part);
      out = candidate;
      if (j < s.size()) out += '/';
    }
    i = j + 1;
  }
  return out;
}

CString GetCurrentFolder() {
  std::vector<char> buf(4096);
  while (!::getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return CString();
    buf.resize(buf.size() * 2);
  }
  return CString(buf.data());
}

CString GetFullFileName(const CString& path) {
  if (IsAbsoluteFileName(path)) return PathForMessage(path);
  CString dir = GetCurrentFolder();
  if (!dir.IsEmpty() && dir[dir.GetLength() - 1] != '/') dir += '/';
  return PathForMessage(dir + path);
}

bool FileExists(const CString& path) {
  if (path.IsEmpty()) return false;
  struct stat st;
  return ::stat(ResolveFileName(path).c_str(), &st) == 0;
}
