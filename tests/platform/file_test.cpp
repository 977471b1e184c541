// Files: the causes of real file-system failures, as the messages of opening and saving choose by them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/file.h"
#include "tests/common/fifo_release.h"
#include "tests/common/temp_dir.h"

namespace {


}  // namespace

// Opens and writes real file-system objects, from missing paths and folders to a full device, a
// named pipe and character devices, and checks the cause that comes back. A refused Open returns
// FALSE, leaves the file closed and fills the exception object passed to it, while a failed Write
// throws. The ordinary targets live in a temporary folder made for each test; the devices are
// skipped where the machine lacks them.
TEST(File, OpenFailuresCarryTheCauseOfTheirErrno) {
  TempDir dir;
  std::ofstream(dir / "plain.txt") << "x";
  std::filesystem::create_directories(dir / "folder");
  // A missing folder gives the same cause as a missing file, since both fail with ENOENT; only a
  // plain file in the middle of a path (ENOTDIR) gives badPath. Linux lets open() succeed on a
  // folder for reading, so that case needs a refusal beyond the errno of open().
  struct Case {
    const char* what;
    std::string name;
    UINT flags;
    int cause;
  } cases[] = {
      {"missing file", dir / "missing.txt", CFile::modeRead, CFileException::fileNotFound},
      {"missing folder", dir / "nofolder/x.txt", CFile::modeCreate | CFile::modeWrite, CFileException::fileNotFound},
      {"a file used as a folder", dir / "plain.txt/x.txt", CFile::modeRead, CFileException::badPath},
      {"a folder opened to read", dir / "folder", CFile::modeRead, CFileException::accessDenied},
      {"a folder opened to write", dir / "folder", CFile::modeReadWrite, CFileException::accessDenied},
  };
  int i = 0;
  for (const auto& c : cases) {
    CFile file;
    // Starting from none, which no case expects, makes a cause that was never filled in fail the
    // comparison.
    CFileException e(CFileException::none);
    EXPECT_FALSE(file.Open(c.name.c_str(), c.flags, &e)) << "case " << i << ": " << c.what;
    EXPECT_EQ(e.m_cause, c.cause) << "case " << i << ": " << c.what;
    EXPECT_EQ(e.m_strFileName, CString(c.name)) << "case " << i;
    EXPECT_FALSE(file.IsOpen()) << "case " << i;
    ++i;
  }
}

TEST(File, WriteToAFullDiskIsDiskFull) {
  // On Linux this device opens normally and fails writes with ENOSPC, so the error has to surface
  // in Write itself, not in Open or at closing.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  CFile file;
  ASSERT_TRUE(file.Open("/dev/full", CFile::modeWrite));
  char bytes[16] = {};
  try {
    file.Write(bytes, sizeof bytes);
    FAIL() << "expected a file exception";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::diskFull);
    EXPECT_EQ(e.m_strFileName, "/dev/full");
  }
}

TEST(File, ANamedPipeIsRefusedAtOnceForReadingAndWriting) {
  TempDir dir;
  const std::string pipe = dir / "SCENE.WSP";
  FifoWithRelease fifo(pipe);
  ASSERT_TRUE(fifo.Made());
  // A plain blocking open of a pipe for one direction waits until the other end is opened, which
  // would hang the caller. The create mode is included because it must neither truncate nor
  // replace the pipe.
  const UINT modes[] = {CFile::modeRead | CFile::shareDenyWrite, CFile::modeWrite,
                        CFile::modeCreate | CFile::modeWrite, CFile::modeReadWrite};
  for (UINT mode : modes) {
    CFile file;
    CFileException e(CFileException::none);
    EXPECT_FALSE(file.Open(pipe.c_str(), mode, &e)) << "mode " << mode;
    EXPECT_FALSE(file.IsOpen()) << "mode " << mode;
    EXPECT_NE(e.m_cause, CFileException::none) << "mode " << mode;
    EXPECT_EQ(e.m_strFileName, CString(pipe)) << "mode " << mode;
  }
  EXPECT_FALSE(fifo.Released()) << "an open waited for the other end of the pipe";
  EXPECT_TRUE(std::filesystem::is_fifo(pipe)) << "the pipe itself is left alone";
}

TEST(File, DevicesAreNotReadAsFiles) {
  // Endless or waiting sources: none of them is a file a document could be read from.
  for (const char* device : {"/dev/zero", "/dev/null", "/dev/tty"}) {
    if (!std::filesystem::exists(device)) continue;
    CFile file;
    CFileException e(CFileException::none);
    EXPECT_FALSE(file.Open(device, CFile::modeRead, &e)) << device;
    // Which cause is reported is left open; it only has to be set.
    EXPECT_NE(e.m_cause, CFileException::none) << device;
  }
}
