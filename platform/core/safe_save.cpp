// Temporary-and-rename saving.
#include "platform/core/safe_save.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/core/path.h"

CSafeSaveFile::CSafeSaveFile(const CString& fileName) {
  m_strFileName = fileName;
  m_target = ResolveFileName(fileName);
  struct stat old;
  const bool exists = ::stat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (exists && ((old.st_mode & 0222) == 0 || ::access(m_target.c_str(), W_OK) != 0))
    AfxThrowFileException(CFileException::accessDenied, EACCES, fileName);
  std::string pattern = m_target + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) CFileException::ThrowOsError(errno, fileName);
  ::fchmod(fd, exists ? (old.st_mode & 07777) : 0644);
  m_temp = name.data();
  m_fd = fd;
}

CSafeSaveFile::~CSafeSaveFile() {
  if (m_committed) return;
  Abort();
  ::unlink(m_temp.c_str());
}

void CSafeSaveFile::Commit() {
  Close();
  if (::rename(m_temp.c_str(), m_target.c_str()) != 0) CFileException::ThrowOsError(errno, m_strFileName);
  m_committed = true;
}
