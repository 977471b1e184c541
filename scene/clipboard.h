// The internal clipboard: the memory file that workspace copies are written into and pasted from, and what it holds.
#pragma once
#include <memory>

#include "platform/core/file.h"
#include "platform/core/types.h"

// Owned by the application, shared by every workspace while the program runs; the system
// clipboard is never used. The workspace reaches it through GetInternalClipboard.
class KInternalClipboard {
 public:
  KInternalClipboard() = default;
  KInternalClipboard(const KInternalClipboard&) = delete;
  KInternalClipboard& operator=(const KInternalClipboard&) = delete;

  // Growth step of the memory file, and the buffer of the archives on it.
  static constexpr UINT kGrowBytes = 1024;
  static constexpr int kArchiveBuffer = 4096;

  // The memory file of the last copy; null before the first one and after Empty.
  CMemFile* GetFile() const { return m_file.get(); }
  // kClipboardNone .. kClipboardLayer (scene/workspace.h).
  int GetKind() const { return m_kind; }
  void SetKind(int kind) { m_kind = kind; }
  // The identity of the workspace the content was copied from (0: none).
  DWORD GetSourceWorkspace() const { return m_sourceWorkspace; }

  // A copy begins: the previous content is destroyed and an empty memory file takes its place;
  // nothing pasteable until the copy sets its kind.
  CMemFile& Renew(DWORD sourceWorkspace);
  // Nothing held (start-up and shut-down).
  void Empty();

 private:
  std::unique_ptr<CMemFile> m_file;
  int m_kind = 0;
  DWORD m_sourceWorkspace = 0;
};

// The application installs its clipboard (null: none). Without one the workspaces share a
// clipboard of their own, so documents without an application (tools, tests) still copy.
void SetInternalClipboard(KInternalClipboard* clipboard);
KInternalClipboard& GetInternalClipboard();
