// The executable's folder, found through /proc, with a setting that overrides it.
#include "platform/core/program_folder.h"

#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/core/path.h"

namespace {
// Built on first use, so a call from another file's static initializer works too; this lock guards
// every access to FolderOverride.
std::mutex& FolderMutex() {
  static std::mutex m;
  return m;
}
CString& FolderOverride() {
  static CString folder;
  return folder;
}

bool EndsWithSeparator(const CString& s) {
  return !s.IsEmpty() && (s[s.GetLength() - 1] == '/' || s[s.GetLength() - 1] == '\\');
}

CString ExecutableFolder() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) {
      CString dir = GetCurrentFolder();
      return EndsWithSeparator(dir) ? dir : dir + '/';
    }
    // readlink cuts a long path silently and adds no terminator, so a completely filled buffer may
    // hold a shortened path and is doubled for another try.
    if (std::size_t(n) < buf.size()) {
      std::string path(buf.data(), std::size_t(n));
      std::size_t slash = path.rfind('/');
      // Keeps the slash: "/opt/app/run" gives "/opt/app/".
      return CString(slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1));
    }
    buf.resize(buf.size() * 2);
  }
}
}  // namespace

CString GetProgramFolder() {
  {
    std::lock_guard<std::mutex> lock(FolderMutex());
    // The returned copy is made while the lock is still held.
    if (!FolderOverride().IsEmpty()) return FolderOverride();
  }
  return ExecutableFolder();
}

void SetProgramFolder(const CString& folder) {
  std::lock_guard<std::mutex> lock(FolderMutex());
  // Empty stays empty, without a "/", because GetProgramFolder takes that as no override.
  FolderOverride() = folder.IsEmpty() || EndsWithSeparator(folder) ? folder : folder + '/';
}
