// Temporary-and-rename saving, synced to the disk, for one file or several together.
#include "platform/core/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

#include "platform/core/path.h"

namespace {

std::mutex& StepsMutex() {
  static std::mutex m;
  return m;
}
KSaveSteps& Steps() {
  static KSaveSteps steps;
  return steps;
}

int SyncStep(int fd, const std::string& path) {
  std::function<int(int, const std::string&)> sync;
  {
    std::lock_guard<std::mutex> lock(StepsMutex());
    sync = Steps().sync;
  }
  return sync ? sync(fd, path) : ::fsync(fd);
}

int RenameStep(const std::string& from, const std::string& to) {
  std::function<int(const std::string&, const std::string&)> rename;
  {
    std::lock_guard<std::mutex> lock(StepsMutex());
    rename = Steps().rename;
  }
  return rename ? rename(from, to) : std::rename(from.c_str(), to.c_str());
}

// A sync that the file system does not support for this kind of file is no failure.
bool Synced(int result) { return result == 0 || errno == EINVAL; }

// base + "." + six letters or digits, made by `make` (which answers -1 with errno EEXIST for a
// name already taken). Answers what `make` answered last.
template <class Make>
int MakeUniqueName(const std::string& base, std::string* name, Make make) {
  static std::atomic<unsigned long long> counter{0};
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned long long v = (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull ^
                           std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                           (std::uint64_t(::getpid()) << 40);
    std::string candidate = base + ".";
    for (int i = 0; i < 6; ++i) {
      candidate += digits[v % 36];
      v /= 36;
    }
    const int r = make(candidate);
    if (r >= 0 || errno != EEXIST) {
      if (r >= 0) *name = candidate;
      return r;
    }
  }
  errno = EEXIST;
  return -1;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// After a rename the folder's entry must reach the disk too, or a power loss may leave the
// old name, or none.
void SyncFolder(const std::string& folder, const CString& fileName) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    // A folder we may write but not read cannot be opened to be synced.
    if (errno == EACCES) return;
    CFileException::ThrowOsError(errno, fileName);
  }
  const bool ok = Synced(SyncStep(fd, folder));
  const int err = errno;
  ::close(fd);
  if (!ok) CFileException::ThrowOsError(err, fileName);
}

}  // namespace

KSaveSteps SetSaveSteps(KSaveSteps steps) {
  std::lock_guard<std::mutex> lock(StepsMutex());
  std::swap(steps, Steps());
  return steps;
}

CSafeSaveFile::CSafeSaveFile(const CString& fileName) {
  m_strFileName = fileName;
  m_target = ResolveFileName(fileName);
  struct stat old;
  const bool exists = ::stat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (exists && ((old.st_mode & 0222) == 0 || ::access(m_target.c_str(), W_OK) != 0))
    AfxThrowFileException(CFileException::accessDenied, EACCES, fileName);
  // Created with the mode the umask leaves, as a new file would be; a replaced file keeps its own.
  const int fd = MakeUniqueName(m_target, &m_temp, [](const std::string& name) {
    return ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  });
  if (fd < 0) CFileException::ThrowOsError(errno, fileName);
  if (exists) ::fchmod(fd, old.st_mode & 07777);
  m_fd = fd;
}

CSafeSaveFile::~CSafeSaveFile() {
  if (m_stream) {
    std::fclose(m_stream);
    m_stream = nullptr;
  }
  Abort();
  if (!m_committed && !m_temp.empty()) ::unlink(m_temp.c_str());
}

std::FILE* CSafeSaveFile::GetStream() {
  if (!m_stream && m_fd >= 0 && !m_finished) {
    m_stream = ::fdopen(m_fd, "wb");
    if (m_stream) m_fd = -1;  // the stream owns the descriptor now
  }
  return m_stream;
}

void CSafeSaveFile::Finish() {
  if (m_finished) return;
  int err = 0;
  if (m_stream) {
    errno = 0;
    if (std::fflush(m_stream) != 0 || std::ferror(m_stream)) err = errno ? errno : EIO;
    if (!err && !Synced(SyncStep(::fileno(m_stream), m_temp))) err = errno;
    std::FILE* stream = m_stream;
    m_stream = nullptr;
    if (std::fclose(stream) != 0 && !err) err = errno;
  } else if (m_fd >= 0) {
    if (!Synced(SyncStep(m_fd, m_temp))) err = errno;
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && !err) err = errno;
  } else {
    err = EBADF;
  }
  if (err) CFileException::ThrowOsError(err, m_strFileName);
  m_finished = true;
}

void CSafeSaveFile::Commit() {
  Finish();
  if (RenameStep(m_temp, m_target) != 0) CFileException::ThrowOsError(errno, m_strFileName);
  m_committed = true;
  SyncFolder(FolderOf(m_target), m_strFileName);
}

CSaveTransaction::~CSaveTransaction() = default;

void CSaveTransaction::Add(std::unique_ptr<CSafeSaveFile> file) {
  file->Finish();
  for (auto& earlier : m_files) {
    if (earlier->m_target == file->m_target) {
      earlier = std::move(file);
      return;
    }
  }
  m_files.push_back(std::move(file));
}

void CSaveTransaction::Commit() {
  struct Entry {
    CSafeSaveFile* file;
    bool existed = false;
    std::string backup;  // a second name of the old file while the renames run
  };
  std::vector<Entry> entries;
  for (auto& f : m_files) entries.push_back({f.get(), false, std::string()});
  auto dropBackups = [&entries] {
    for (Entry& e : entries) {
      if (!e.backup.empty()) ::unlink(e.backup.c_str());
      e.backup.clear();
    }
  };

  // Every old file but the last one renamed gets a second name, so that a failed rename can
  // put back those already replaced. A file system without hard links gets no second name.
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    Entry& e = entries[i];
    struct stat st;
    e.existed = ::lstat(e.file->m_target.c_str(), &st) == 0;
    if (!e.existed) continue;
    const std::string& target = e.file->m_target;
    if (MakeUniqueName(target, &e.backup, [&target](const std::string& name) {
          return ::link(target.c_str(), name.c_str());
        }) != 0) {
      const int err = errno;
      e.backup.clear();
      if (err != EPERM && err != EOPNOTSUPP && err != EXDEV && err != EMLINK && err != ENOSYS) {
        dropBackups();
        CFileException::ThrowOsError(err, e.file->m_strFileName);
      }
    }
  }

  for (std::size_t i = 0; i < entries.size(); ++i) {
    CSafeSaveFile* file = entries[i].file;
    if (RenameStep(file->m_temp, file->m_target) == 0) {
      file->m_committed = true;
      continue;
    }
    const int err = errno;
    for (std::size_t j = i; j-- > 0;) {
      Entry& done = entries[j];
      if (!done.backup.empty()) {
        if (RenameStep(done.backup, done.file->m_target) == 0) done.backup.clear();
      } else if (!done.existed) {
        ::unlink(done.file->m_target.c_str());
      }
    }
    dropBackups();
    CFileException::ThrowOsError(err, file->m_strFileName);
  }
  dropBackups();

  // Each folder once, however its files' paths spell it.
  std::set<std::pair<dev_t, ino_t>> folders;
  for (const Entry& e : entries) {
    const std::string folder = FolderOf(e.file->m_target);
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0 && !folders.insert({st.st_dev, st.st_ino}).second) continue;
    SyncFolder(folder, e.file->m_strFileName);
  }
  m_files.clear();
}
