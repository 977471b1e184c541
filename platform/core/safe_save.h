// Saving that never destroys the old file: write a temporary beside the target, sync it, rename it
// over the target, sync the folder; several files of one save are renamed together or not at all.
#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/file.h"

// Test seam: the steps that decide whether a save reaches the disk. A test replaces a step to
// watch the order of the steps or to make one fail (answer -1 with errno set). An empty
// function is the real call (fsync, rename).
struct KSaveSteps {
  // Syncs a finished temporary or, after the renames, a target's folder.
  std::function<int(int fd, const std::string& path)> sync;
  std::function<int(const std::string& from, const std::string& to)> rename;
};
// Installs the steps and gives back the ones installed before.
KSaveSteps SetSaveSteps(KSaveSteps steps);

// A file opened for writing in place of a stored name. What is written goes to a temporary
// file in the target's folder; Commit puts it on the disk and renames it over the target.
// Destroyed without a commit (a failed write), it removes the temporary and leaves the target
// as it was.
class CSafeSaveFile : public CFile {
 public:
  // Throws CFileException: the target is read-only (the rename would replace it regardless),
  // or the temporary cannot be made. A replaced file keeps its permissions; a new one gets
  // those the umask leaves.
  explicit CSafeSaveFile(const CString& fileName);
  ~CSafeSaveFile() override;

  // A C stream over the temporary, for writers that need one (libjpeg). This file owns it and
  // closes it in Finish; write through the stream or through Write, not both.
  std::FILE* GetStream();

  // Everything written is on the disk (flushed, synced, closed); the target is not touched
  // yet. Throws CFileException.
  void Finish();
  // Finish, rename over the target, sync the target's folder. Throws CFileException; a
  // failure before the rename keeps the target as it was.
  void Commit();

  const std::string& GetTargetPath() const { return m_target; }
  const std::string& GetTempPath() const { return m_temp; }

 private:
  friend class CSaveTransaction;

  std::string m_target;
  std::string m_temp;
  std::FILE* m_stream = nullptr;
  bool m_finished = false;
  bool m_committed = false;
};

// The files of one save (a workspace with its form files): each is written to its temporary
// and finished, then all are renamed together. When the commit fails, or the transaction is
// destroyed without one, every temporary is removed and every old file is as it was.
class CSaveTransaction {
 public:
  CSaveTransaction() = default;
  CSaveTransaction(const CSaveTransaction&) = delete;
  CSaveTransaction& operator=(const CSaveTransaction&) = delete;
  ~CSaveTransaction();

  // Takes a written file and finishes it (throws CFileException as Finish). A later file for
  // the same target takes the place of the earlier one, as a later write would.
  void Add(std::unique_ptr<CSafeSaveFile> file);
  // Renames every file over its target, then syncs their folders. A failed rename puts back
  // the files already renamed (throws CFileException). A failed folder sync after the renames
  // fails the save too, with the new files in place.
  void Commit();

  bool IsEmpty() const { return m_files.empty(); }

 private:
  std::vector<std::unique_ptr<CSafeSaveFile>> m_files;
};
