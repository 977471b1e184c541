// Stored file names and their full paths.
#include "scene/filename.h"

#include <string>

#include "platform/core/message_box.h"
#include "platform/core/path.h"
#include "platform/core/program_folder.h"

CString GetObjectStoreFolder() { return GetProgramFolder() + "OBJSTORE/"; }

CString KFileName::GetStoreFolder() const { return CString(); }

void KFileName::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_strName;
  else
    ar >> m_strName;
}

CString KFileName::GetFullPath() const {
  if (m_strName.IsEmpty()) return CString();
  // A drive letter ("C:...") or a leading "/" makes a name absolute; a name with a leading
  // backslash is joined to the store folder like any other. The stored name is Windows-1252,
  // the folder a path of this machine: the name is converted before they are joined.
  const CString name = PathFromStoredName(m_strName);
  if ((m_strName.GetLength() >= 2 && m_strName[1] == ':') || m_strName[0] == '/') return name;
  return GetStoreFolder() + name;
}

namespace {
// The length of folder's match at the start of path (both paths of this machine), compared
// without regard to case and with "\" equal to "/"; -1 when path does not begin with it.
int FolderPrefixLength(const CString& path, const CString& folder) {
  if (folder.IsEmpty() || path.GetLength() < folder.GetLength()) return -1;
  // Case folding keeps the length of every character that Windows-1252 holds (and leaves
  // the others as they are), so a match is as long in bytes as the folder.
  std::string head = path.str().substr(0, std::size_t(folder.GetLength()));
  std::string want = folder.str();
  for (auto* s : {&head, &want})
    for (auto& c : *s)
      if (c == '\\') c = '/';
  return SamePathNoCase(head, want) ? folder.GetLength() : -1;
}
}  // namespace

BOOL KFileName::MakeRelative() {
  // The name is a picked path of this machine; what lies inside the store folder loses that
  // folder, and the rest is stored in Windows-1252 capitals.
  const CString folder = GetStoreFolder();
  const int prefix = FolderPrefixLength(m_strName, folder);
  const CString rest = prefix >= 0 ? m_strName.Mid(prefix) : m_strName;
  CString stored;
  if (!StoredNameFromPath(rest, stored)) {
    AfxMessageBox("The file name " + PathForMessage(m_strName) +
                      " cannot be used: it holds characters that cannot be written into the file.",
                  MB_OK | MB_ICONEXCLAMATION);
    m_strName.Empty();
    return FALSE;
  }
  stored.MakeUpper();
  m_strName = stored;
  return TRUE;
}

CString KObjectStoreFileName::GetStoreFolder() const { return GetObjectStoreFolder(); }
