// Saving that never destroys the old file: write a temporary beside the target, rename on success.
#pragma once
#include <string>

#include "platform/core/file.h"

// A file opened for writing in place of a stored name. What is written goes to a temporary
// file in the target's folder; Commit closes it and renames it over the target. Destroyed
// without a commit (a failed write), it removes the temporary and leaves the target as it was.
class CSafeSaveFile : public CFile {
 public:
  // Throws CFileException: the target is read-only (the rename would replace it regardless),
  // or the temporary cannot be made. A replaced file keeps its permissions.
  explicit CSafeSaveFile(const CString& fileName);
  ~CSafeSaveFile() override;

  // Closes the temporary and renames it over the target; throws CFileException on failure.
  void Commit();

 private:
  std::string m_target;
  std::string m_temp;
  bool m_committed = false;
};
