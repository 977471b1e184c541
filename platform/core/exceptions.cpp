// Exception helpers; errno values map to the file exception causes the messages are chosen by.
#include "platform/core/exceptions.h"

#include <cerrno>

// Turns errno values into CFileException causes and throws the library's exceptions from one
// place. ThrowOsError maps the error first and keeps the raw errno beside the cause, so a catcher
// can read both. The AfxThrow functions wrap a single throw each.
int CFileException::OsErrorToException(int err) {
  switch (err) {
    case ENOENT:
      return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return badPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return accessDenied;
    // A full disk, a used-up quota and a file over the size limit share one cause, so ENOSPC from
    // CFile::Write arrives as diskFull.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return diskFull;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case EBADF:
      return invalidFile;
    case ESPIPE:
      return badSeek;
    case EIO:
      return hardIO;
    default:
      return generic;
  }
}

void CFileException::ThrowOsError(int err, const CString& fileName) {
  throw CFileException(OsErrorToException(err), err, fileName);
}

void AfxThrowArchiveException(int cause, const CString& fileName) { throw CArchiveException(cause, fileName); }
void AfxThrowFileException(int cause, LONG osError, const CString& fileName) {
  throw CFileException(cause, osError, fileName);
}
void AfxThrowNotSupportedException() { throw CNotSupportedException(); }
void AfxThrowMemoryException() { throw CMemoryException(); }
void AfxThrowUserException() { throw CUserException(); }
