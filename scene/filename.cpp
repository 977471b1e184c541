// Stored file names and their full paths.
#include "scene/filename.h"

#include <cctype>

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
  // backslash is joined to the store folder like any other.
  if ((m_strName.GetLength() >= 2 && m_strName[1] == ':') || m_strName[0] == '/') return m_strName;
  return GetStoreFolder() + m_strName;
}

namespace {
// Whether folder begins name, letters compared without regard to case and "\" equal to "/".
bool StartsWithFolder(const CString& name, const CString& folder) {
  if (folder.IsEmpty() || name.GetLength() < folder.GetLength()) return false;
  for (int i = 0; i < folder.GetLength(); ++i) {
    auto a = static_cast<unsigned char>(name[i]);
    auto b = static_cast<unsigned char>(folder[i]);
    if (a == '\\') a = '/';
    if (b == '\\') b = '/';
    if (std::toupper(a) != std::toupper(b)) return false;
  }
  return true;
}
}  // namespace

void KFileName::MakeRelative() {
  m_strName.MakeUpper();
  CString folder = GetStoreFolder();
  // The folder may be spelled in any case on this file system while the name is now in
  // capitals, so the comparison ignores case.
  if (StartsWithFolder(m_strName, folder)) m_strName = m_strName.Mid(folder.GetLength());
}

CString KObjectStoreFileName::GetStoreFolder() const { return GetObjectStoreFolder(); }
