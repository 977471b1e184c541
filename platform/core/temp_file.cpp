// The unique temporary file name call over POSIX exclusive creation.
#include "platform/core/temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>

#include "platform/core/path.h"

namespace {
CString MakeName(const CString& folder, const char* prefix, UINT number) {
  CString name = folder;
  if (!name.IsEmpty() && name[name.GetLength() - 1] != '/' && name[name.GetLength() - 1] != '\\') name += '/';
  const std::string p = prefix ? std::string(prefix).substr(0, 3) : std::string();
  CString hex;
  hex.Format("%X", number);
  return name + CString(p) + hex + ".TMP";
}

// Where the search for a free number starts: different for each process and each call, so
// that concurrent renders rarely try the same names.
UINT NextStart() {
  static std::atomic<UINT> counter{UINT(::getpid()) * 2654435761u ^
                                   UINT(std::chrono::steady_clock::now().time_since_epoch().count())};
  return counter.fetch_add(1) * 40503u;
}
}  // namespace

UINT GetTempFileName(const char* pathName, const char* prefix, UINT unique, CString& tempFileName) {
  const CString folder = pathName ? pathName : "";
  if (unique != 0) {
    tempFileName = MakeName(folder, prefix, unique);
    return unique;
  }
  // Win32 numbers are 16 bits: every one of them is tried once before giving up.
  constexpr UINT kNumbers = 0xFFFF;
  const UINT start = NextStart() % kNumbers;
  for (UINT i = 0; i < kNumbers; ++i) {
    const UINT number = (start + i) % kNumbers + 1;
    const CString name = MakeName(folder, prefix, number);
    const int fd = ::open(ResolveFileName(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      tempFileName = name;
      return number;
    }
    if (errno != EEXIST) return 0;
  }
  errno = EEXIST;
  return 0;
}
