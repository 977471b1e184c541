// Stored file names: relative to the data folder OBJSTORE beside the program, or absolute.
#pragma once
#include "platform/core/archive.h"
#include "platform/core/cstring.h"

// The data folder: the program folder + "OBJSTORE" + a trailing separator (a path of this machine).
CString GetObjectStoreFolder();

// A stored name (as the files hold it: backslashes, any case, maybe a drive letter).
// Not a CObject: a member of its owner, written as one CString with no version word.
// The kinds differ only in the folder that relative names are taken from.
class KFileName {
 public:
  KFileName() = default;
  explicit KFileName(const CString& name) : m_strName(name) {}
  KFileName(const KFileName&) = default;
  KFileName& operator=(const KFileName&) = default;
  virtual ~KFileName() = default;

  // The folder that a relative name is relative to; empty for the base kind.
  virtual CString GetStoreFolder() const;
  void Serialize(CArchive& ar);
  void SetName(const CString& name) { m_strName = name; }
  const CString& GetName() const { return m_strName; }
  // A path of this machine (platform/core/path.h): empty for an empty name, the name itself
  // when it has a drive letter or begins with "/", else the store folder followed by the name.
  CString GetFullPath() const;
  // Turns a picked path of this machine, assigned to the name, into the stored name: when it
  // lies inside the store folder (compared without regard to case or to the kind of slash)
  // only the part behind that folder is kept; the result is upper-cased Windows-1252. A name
  // that Windows-1252 cannot write is refused with a message and left empty (FALSE).
  BOOL MakeRelative();

  // Read and assigned directly by the owners.
  CString m_strName;
};

// Names relative to the data folder.
class KObjectStoreFileName : public KFileName {
 public:
  using KFileName::KFileName;
  CString GetStoreFolder() const override;
};

class KFormFileName : public KObjectStoreFileName {
 public:
  using KObjectStoreFileName::KObjectStoreFileName;
};
class KRenderFileName : public KObjectStoreFileName {
 public:
  using KObjectStoreFileName::KObjectStoreFileName;
};
class KEnvironmentFileName : public KObjectStoreFileName {
 public:
  using KObjectStoreFileName::KObjectStoreFileName;
};
class KMaterialFileName : public KObjectStoreFileName {
 public:
  using KObjectStoreFileName::KObjectStoreFileName;
};
class KImageFileName : public KObjectStoreFileName {
 public:
  using KObjectStoreFileName::KObjectStoreFileName;
};
