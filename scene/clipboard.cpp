// The internal clipboard's content and the seam through which the workspaces reach it.
#include "scene/clipboard.h"

namespace {
KInternalClipboard* g_installed = nullptr;
}  // namespace

CMemFile& KInternalClipboard::Renew(DWORD sourceWorkspace) {
  m_file.reset();
  m_kind = 0;
  m_file = std::make_unique<CMemFile>(kGrowBytes);
  m_sourceWorkspace = sourceWorkspace;
  return *m_file;
}

void KInternalClipboard::Empty() {
  m_file.reset();
  m_kind = 0;
  m_sourceWorkspace = 0;
}

void SetInternalClipboard(KInternalClipboard* clipboard) { g_installed = clipboard; }

KInternalClipboard& GetInternalClipboard() {
  static KInternalClipboard own;
  return g_installed ? *g_installed : own;
}
