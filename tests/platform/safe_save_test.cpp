// Saves through a temporary: synced before the rename and the folder after, the umask's mode for new files, and several files renamed all or none.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/safe_save.h"
#include "tests/common/save_steps.h"
#include "tests/common/temp_dir.h"

using save_test::ScopedSaveSteps;
using save_test::Snapshot;

namespace {

// Saves files through CSafeSaveFile and CSaveTransaction in a fresh temporary folder, then checks
// both the folder's contents and the order of the steps that got them there. A ScopedSaveSteps,
// made before the save, logs each sync and rename and can make one of them fail: its first
// argument is the step's number counted from 1, and 0 lets all succeed. Given a folder, it also
// records that folder's files at each step in `watched`. Data goes into a temporary first, and
// only Commit puts it under the target's name.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

void Put(CFile& file, const std::string& bytes) { file.Write(bytes.data(), UINT(bytes.size())); }

// Sets the umask while it lives.
class ScopedUmask {
 public:
  // umask() sets the new mask and returns the old one in a single call. The mask belongs to the
  // whole process, so the destructor has to put it back even when a test leaves early.
  explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
  ~ScopedUmask() { ::umask(m_previous); }

 private:
  mode_t m_previous;
};

// The three files of one save: two replace old ones, the third is new.
void SaveThree(const TempDir& dir) {
  CSaveTransaction transaction;
  for (const char* name : {"A.FRM", "B.FRM", "C.WSP"}) {
    auto file = std::make_unique<CSafeSaveFile>(CString((dir / name).c_str()));
    Put(*file, std::string("new ") + name);
    // The transaction owns the file from here on, so it is fully written before being handed over.
    transaction.Add(std::move(file));
  }
  // A failed step throws out of here, and unwinding then destroys the transaction with its files.
  transaction.Commit();
}

}  // namespace

TEST(SafeSave, FileReachesTheDiskBeforeTheRenameAndTheFolderAfter) {
  TempDir dir;
  const std::string target = dir / "a.doc";
  WriteAll(target, "old");
  ScopedSaveSteps steps(0, dir.path());
  {
    CSafeSaveFile file(CString(target.c_str()));
    Put(file, "new bytes");
    file.Commit();
  }
  const auto& log = steps.Log();
  ASSERT_EQ(log.size(), 3u);
  // The temporary, whole, is synced while the target still holds the old bytes.
  EXPECT_FALSE(log[0].rename);
  EXPECT_FALSE(log[0].folder);
  EXPECT_NE(log[0].path, target);
  EXPECT_EQ(log[0].bytes, "new bytes");
  // Looks up only the target, as the temporary may be in the same folder at this point.
  EXPECT_EQ(log[0].watched.at("a.doc"), "old");
  EXPECT_TRUE(log[1].rename);
  EXPECT_EQ(log[1].path, log[0].path);
  EXPECT_EQ(log[1].to, target);
  // Then the folder, which by then names the new file.
  EXPECT_FALSE(log[2].rename);
  EXPECT_TRUE(log[2].folder);
  // Asks whether both paths name the same folder, since their spelling may differ.
  EXPECT_TRUE(std::filesystem::equivalent(log[2].path, dir.path()));
  EXPECT_EQ(log[2].watched, (std::map<std::string, std::string>{{"a.doc", "new bytes"}}));
}

TEST(SafeSave, StreamWritesReachTheDiskToo) {
  TempDir dir;
  const std::string target = dir / "IMAGE.JPG";
  ScopedSaveSteps steps;
  {
    CSafeSaveFile file(CString(target.c_str()));
    std::FILE* stream = file.GetStream();
    ASSERT_NE(stream, nullptr);
    std::fputs("through a stream", stream);
    // The test neither flushes nor closes the stream, so Commit has to do the flushing itself.
    file.Commit();
  }
  ASSERT_EQ(steps.Log().size(), 3u);
  EXPECT_EQ(steps.Log()[0].bytes, "through a stream") << "the stream's buffer is flushed before the sync";
  EXPECT_EQ(Snapshot(dir.path()), (std::map<std::string, std::string>{{"IMAGE.JPG", "through a stream"}}));
}

TEST(SafeSave, FailedSyncOfTheTemporaryKeepsTheOldFile) {
  TempDir dir;
  const std::string target = dir / "a.doc";
  WriteAll(target, "old");
  // Step 1 is the sync of the temporary, before the rename, so the target has not been touched
  // yet.
  ScopedSaveSteps steps(/*failAt=*/1);
  try {
    // Lives inside the try block, so it is already destroyed when the folder is checked below.
    CSafeSaveFile file(CString(target.c_str()));
    Put(file, "new");
    file.Commit();
    FAIL() << "a failed sync must fail the save";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::hardIO);
    // The error names the file the user asked for, not the temporary whose sync failed.
    EXPECT_EQ(e.m_strFileName, CString(target.c_str()));
  }
  EXPECT_EQ(Snapshot(dir.path()), (std::map<std::string, std::string>{{"a.doc", "old"}}));
}

TEST(SafeSave, NewFilesFollowTheUmaskAndReplacedOnesKeepTheirMode) {
  struct Case {
    mode_t umask;
    int oldMode;  // -1: no old file
    mode_t expected;
  } cases[] = {
      {022, -1, 0644}, {027, -1, 0640}, {077, -1, 0600}, {0, -1, 0666}, {077, 0664, 0664}, {022, 0600, 0600},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    TempDir dir;
    const std::string target = dir / "a.doc";
    if (cases[i].oldMode >= 0) {
      // Creation is subject to the process's umask, so chmod then sets the exact old mode.
      WriteAll(target, "old");
      ::chmod(target.c_str(), mode_t(cases[i].oldMode));
    }
    {
      // Declared before the file, so the mask covers both its creation and its commit.
      ScopedUmask mask(cases[i].umask);
      CSafeSaveFile file(CString(target.c_str()));
      Put(file, "new");
      file.Commit();
    }
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0) << "case " << i;
    // Drops the file type bits and keeps the permission bits.
    EXPECT_EQ(st.st_mode & 07777, cases[i].expected) << "case " << i;
  }
}

TEST(SafeSaveTransaction, SyncsEveryFileBeforeAnyRenameAndEachFolderOnceAfter) {
  TempDir dir;
  WriteAll(dir / "A.FRM", "old A");
  WriteAll(dir / "B.FRM", "old B");
  ScopedSaveSteps steps(0, dir.path());
  SaveThree(dir);
  const auto& log = steps.Log();
  // Three syncs, three renames and one folder sync, since all three targets share a folder.
  ASSERT_EQ(log.size(), 7u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(log[i].rename) << "step " << i;
    EXPECT_FALSE(log[i].folder) << "step " << i;
  }
  EXPECT_EQ(log[0].bytes, "new A.FRM");
  EXPECT_EQ(log[2].bytes, "new C.WSP");
  for (int i = 3; i < 6; ++i) EXPECT_TRUE(log[i].rename) << "step " << i;
  EXPECT_EQ(log[3].watched.at("A.FRM"), "old A") << "nothing is replaced before every file is on the disk";
  EXPECT_TRUE(log[6].folder);
  const std::map<std::string, std::string> saved{{"A.FRM", "new A.FRM"}, {"B.FRM", "new B.FRM"}, {"C.WSP", "new C.WSP"}};
  EXPECT_EQ(log[6].watched, saved);
  EXPECT_EQ(Snapshot(dir.path()), saved);
}

// Whichever step fails, the save fails; up to the last rename every old file is as it was and
// nothing new is left; a failed folder sync after the renames leaves the new files.
TEST(SafeSaveTransaction, AnyFailedStepFailsTheSaveAndBeforeTheFolderSyncKeepsEveryOldFile) {
  const std::map<std::string, std::string> old{{"A.FRM", "old A"}, {"B.FRM", "old B"}};
  const std::map<std::string, std::string> saved{{"A.FRM", "new A.FRM"}, {"B.FRM", "new B.FRM"}, {"C.WSP", "new C.WSP"}};
  // Goes through all seven steps. The hard cases are 5 and 6, where earlier renames have already
  // replaced A.FRM, or both old files, which must then be put back.
  for (int failAt = 1; failAt <= 7; ++failAt) {
    TempDir dir;
    for (const auto& [name, bytes] : old) WriteAll(dir / name, bytes);
    ScopedSaveSteps steps(failAt);
    EXPECT_THROW(SaveThree(dir), CFileException) << "step " << failAt;
    ASSERT_GE(steps.Log().size(), std::size_t(failAt));
    // Steps count from 1 but the log from 0. Only step 7, the folder sync, expects the new files.
    const bool folderSync = steps.Log()[std::size_t(failAt) - 1].folder;
    EXPECT_EQ(Snapshot(dir.path()), folderSync ? saved : old) << "step " << failAt;
    EXPECT_EQ(dir.Entries().size(), folderSync ? 3u : 2u) << "step " << failAt << ": no temporary or second name left";
  }
}

TEST(SafeSaveTransaction, DestroyedWithoutACommitLeavesNothing) {
  TempDir dir;
  WriteAll(dir / "A.FRM", "old A");
  {
    CSaveTransaction transaction;
    auto file = std::make_unique<CSafeSaveFile>(CString((dir / "A.FRM").c_str()));
    Put(*file, "new");
    transaction.Add(std::move(file));
    // Never added, so this covers a lone file dropped without Commit as well as one owned by the
    // transaction.
    auto second = std::make_unique<CSafeSaveFile>(CString((dir / "B.FRM").c_str()));
    Put(*second, "new");
  }
  EXPECT_EQ(Snapshot(dir.path()), (std::map<std::string, std::string>{{"A.FRM", "old A"}}));
  EXPECT_EQ(dir.Entries().size(), 1u);
}

TEST(SafeSaveTransaction, ALaterFileForTheSameTargetTakesThePlaceOfTheEarlier) {
  TempDir dir;
  CSaveTransaction transaction;
  // Both files are complete and added before the commit, yet the folder ends up with just A.FRM
  // holding "second".
  for (const char* text : {"first", "second"}) {
    auto file = std::make_unique<CSafeSaveFile>(CString((dir / "A.FRM").c_str()));
    Put(*file, text);
    transaction.Add(std::move(file));
  }
  transaction.Commit();
  EXPECT_EQ(Snapshot(dir.path()), (std::map<std::string, std::string>{{"A.FRM", "second"}}));
}
