// CFile and CMemFile.
#include "platform/core/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/path.h"

// Reads and writes files through POSIX descriptors, and gives CMemFile the same interface over a
// byte vector. Open stores the descriptor only after each check has passed; until then a failure
// closes it locally and leaves the object closed. Later calls act on that descriptor and turn a
// failing system call into a CFileException that carries the file name. Close reports errors,
// while Abort and the destructor drop them. This constructor throws what Open reports.
CFile::CFile(const char* fileName, UINT openFlags) {
  CFileException e;
  if (!Open(fileName, openFlags, &e)) throw e;
}

CFile::~CFile() {
  if (m_fd >= 0) ::close(m_fd);
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
  if (m_fd >= 0) Abort();
  m_strFileName = fileName;
  int flags = O_CLOEXEC;
  // Only the low two bits choose the access: modeCreate | modeWrite is 0x1001, which leaves 1 and
  // gives O_WRONLY. Both 0 and 3 open read-only.
  switch (openFlags & 3) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  if (openFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  std::string path = ResolveFileName(m_strFileName);
  // Non-blocking so that a named pipe cannot hold the open for ever; only what is known to be
  // a file is kept, and then it goes back to blocking reads and writes.
  int fd = ::open(path.c_str(), flags | O_NONBLOCK, 0644);
  if (fd < 0) {
    int err = errno;
    if (error) *error = CFileException(CFileException::OsErrorToException(err), err, m_strFileName);
    return FALSE;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    // errno is saved first, because close may overwrite it.
    int err = errno;
    ::close(fd);
    if (error) *error = CFileException(CFileException::OsErrorToException(err), err, m_strFileName);
    return FALSE;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    if (error) *error = CFileException(CFileException::accessDenied, EISDIR, m_strFileName);
    return FALSE;
  }
  // A regular file, or for writing only a character device (such as /dev/null), which takes
  // what is written without waiting; pipes, sockets and devices to read from are refused.
  const bool writing = (openFlags & 3) == modeWrite;
  if (!S_ISREG(st.st_mode) && !(writing && S_ISCHR(st.st_mode))) {
    ::close(fd);
    if (error) *error = CFileException(CFileException::invalidFile, -1, m_strFileName);
    return FALSE;
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
    int err = errno;
    ::close(fd);
    if (error) *error = CFileException(CFileException::OsErrorToException(err), err, m_strFileName);
    return FALSE;
  }
  m_fd = fd;
  return TRUE;
}

// Loops over short reads, so fewer bytes than asked come back only at the end of the file: with 10
// left, asking for 16 returns 10 and throws nothing.
UINT CFile::Read(void* buf, UINT count) {
  std::size_t done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < count) {
    ssize_t n = ::read(m_fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      CFileException::ThrowOsError(errno, m_strFileName);
    }
    if (n == 0) break;
    done += std::size_t(n);
  }
  return UINT(done);
}

void CFile::Write(const void* buf, UINT count) {
  std::size_t done = 0;
  auto* p = static_cast<const char*>(buf);
  while (done < count) {
    ssize_t n = ::write(m_fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      CFileException::ThrowOsError(errno, m_strFileName);
    }
    done += std::size_t(n);
  }
}

std::int64_t CFile::Seek(std::int64_t off, UINT from) {
  int whence = from == end ? SEEK_END : from == current ? SEEK_CUR : SEEK_SET;
  off_t r = ::lseek(m_fd, off_t(off), whence);
  if (r < 0) CFileException::ThrowOsError(errno, m_strFileName);
  return r;
}

std::uint64_t CFile::GetLength() const {
  struct stat st;
  if (::fstat(m_fd, &st) != 0) CFileException::ThrowOsError(errno, m_strFileName);
  return std::uint64_t(st.st_size);
}

void CFile::SetLength(std::uint64_t newLen) {
  if (::ftruncate(m_fd, off_t(newLen)) != 0) CFileException::ThrowOsError(errno, m_strFileName);
}

std::uint64_t CFile::GetPosition() const {
  off_t r = ::lseek(m_fd, 0, SEEK_CUR);
  if (r < 0) CFileException::ThrowOsError(errno, m_strFileName);
  return std::uint64_t(r);
}

void CFile::Flush() {
  // fsync gives EINVAL for a descriptor that cannot be synced, such as a character device that
  // Open let through; that is no failure here.
  if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL) CFileException::ThrowOsError(errno, m_strFileName);
}

void CFile::Close() {
  if (m_fd < 0) return;
  int fd = m_fd;
  // Cleared before the close, so that the destructor does not close the same number again when
  // this one throws; by then it could belong to another file.
  m_fd = -1;
  if (::close(fd) != 0) CFileException::ThrowOsError(errno, m_strFileName);
}

void CFile::Abort() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

CMemFile::CMemFile(UINT growBytes) { m_data.reserve(growBytes); }

CMemFile::CMemFile(const BYTE* data, std::size_t size) : m_data(data, data + size) {}

UINT CMemFile::Read(void* buf, UINT count) {
  // Seek may leave the position past the end; the test keeps the unsigned subtraction from
  // wrapping. With 10 bytes and position 8, asking for 5 copies 2.
  std::size_t n = m_pos < m_data.size() ? std::min<std::size_t>(count, m_data.size() - m_pos) : 0;
  if (n) std::memcpy(buf, m_data.data() + m_pos, n);
  m_pos += n;
  return UINT(n);
}

void CMemFile::Write(const void* buf, UINT count) {
  if (count == 0) return;
  try {
    // A gap before the position is filled with zeros: 4 bytes, position 6 and count 3 resize to 9,
    // and bytes 4 and 5 read as 0.
    if (m_pos + count > m_data.size()) m_data.resize(m_pos + count);
  } catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
  }
  std::memcpy(m_data.data() + m_pos, buf, count);
  m_pos += count;
}

std::int64_t CMemFile::Seek(std::int64_t off, UINT from) {
  std::int64_t base = from == end ? std::int64_t(m_data.size()) : from == current ? std::int64_t(m_pos) : 0;
  std::int64_t p = base + off;
  // Thrown before m_pos changes, so a refused seek leaves the position where it was.
  if (p < 0) AfxThrowFileException(CFileException::badSeek);
  m_pos = std::size_t(p);
  return p;
}

void CMemFile::SetLength(std::uint64_t newLen) {
  m_data.resize(std::size_t(newLen));
  if (m_pos > m_data.size()) m_pos = m_data.size();
}
