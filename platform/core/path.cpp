// Resolution of stored file names at the file system.
#include "platform/core/path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

bool IsAbsoluteFileName(const CString& name) {
  const std::string& s = name.str();
  if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) return true;
  return !s.empty() && (s[0] == '/' || s[0] == '\\');
}

namespace {
bool Exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The entry of dir whose name equals part without regard to case, or part itself. When
// several entries differ only in case, the smallest name wins, whatever the directory order.
std::string MatchNoCase(const std::string& dir, const std::string& part) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return part;
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, part.c_str()) == 0 && (found.empty() || found > e->d_name)) found = e->d_name;
  }
  ::closedir(d);
  return found.empty() ? part : found;
}
}  // namespace

std::string ResolveFileName(const CString& name) {
  std::string s = Utf8FromCp1252(name.str());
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
  if (!::getcwd(buf.data(), buf.size())) return CString();
  return Cp1252FromUtf8(buf.data());
}

CString GetFullFileName(const CString& name) {
  if (IsAbsoluteFileName(name)) return name;
  CString dir = GetCurrentFolder();
  if (!dir.IsEmpty() && dir[dir.GetLength() - 1] != '/') dir += '/';
  return dir + name;
}

bool FileExists(const CString& name) {
  if (name.IsEmpty()) return false;
  struct stat st;
  return ::stat(ResolveFileName(name).c_str(), &st) == 0;
}
