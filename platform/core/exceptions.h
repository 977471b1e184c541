// The class library's exception family: file, archive, not-supported, memory and user exceptions.
#pragma once
#include <exception>

#include "platform/core/cstring.h"

class CException : public std::exception {
 public:
  const char* what() const noexcept override { return "CException"; }
};

class CFileException : public CException {
 public:
  enum Cause {
    none,
    generic,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };
  CFileException(int cause = generic, LONG osError = -1, const CString& fileName = CString())
      : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
  const char* what() const noexcept override { return "CFileException"; }

  // The cause for an errno value.
  static int OsErrorToException(int err);
  [[noreturn]] static void ThrowOsError(int err, const CString& fileName = CString());

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class CArchiveException : public CException {
 public:
  // tooManyEntries: an object list longer than its WORD count can say, refused when storing.
  enum Cause { none, generic, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema, tooManyEntries };
  explicit CArchiveException(int cause = generic, const CString& fileName = CString())
      : m_cause(cause), m_strFileName(fileName) {}
  const char* what() const noexcept override { return "CArchiveException"; }
  int m_cause;
  CString m_strFileName;
};

class CNotSupportedException : public CException {
 public:
  const char* what() const noexcept override { return "CNotSupportedException"; }
};

class CMemoryException : public CException {
 public:
  const char* what() const noexcept override { return "CMemoryException"; }
};

// A failure the user has already been told of: whoever catches it shows nothing more.
class CUserException : public CException {
 public:
  const char* what() const noexcept override { return "CUserException"; }
};

[[noreturn]] void AfxThrowArchiveException(int cause, const CString& fileName = CString());
[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, const CString& fileName = CString());
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowUserException();
