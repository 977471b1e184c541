// CArchive: the little-endian object stream in which every record of the program is written.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/object.h"

class CSaveTransaction;

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };
  // Tags of object references.
  static constexpr WORD kNullTag = 0x0000;
  static constexpr WORD kNewClassTag = 0xFFFF;
  static constexpr WORD kClassTag = 0x8000;
  // Largest index that may be given: classes and objects share one index space from 1.
  static constexpr DWORD kMaxIndex = 0x7FFE;
  // Deepest nesting of object records being read (an object written in full inside the record
  // of another): far beyond what any real file holds, and shallow enough that the reading
  // recursion stays well inside a thread's stack. Deeper nesting is a bad index.
  static constexpr int kMaxLoadDepth = 256;

  CArchive(CFile* file, UINT mode, int bufSize = 4096);
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;
  // Writes out what is buffered unless aborted or bNoFlushOnDelete (errors are swallowed here).
  ~CArchive();

  bool IsLoading() const { return m_loading; }
  bool IsStoring() const { return !m_loading; }
  CFile* GetFile() const { return m_file; }

  void Close();
  void Abort();
  void Flush();

  // Raw bytes; Read returns how many it got, ReadExact throws end of file on a short read.
  UINT Read(void* buf, UINT count);
  void ReadExact(void* buf, std::size_t count);
  void Write(const void* buf, std::size_t count);

  // Whether the stream still holds at least n bytes (loading only): checked before a count
  // or length read from a file is trusted.
  bool CanRead(std::uint64_t n) const;

  CArchive& operator<<(BYTE v) { return WriteRaw(&v, 1); }
  CArchive& operator<<(WORD v);
  CArchive& operator<<(LONG v);
  CArchive& operator<<(DWORD v);
  CArchive& operator<<(float v);
  CArchive& operator<<(double v);
  CArchive& operator<<(const CString& s);
  CArchive& operator<<(const char* s) { return *this << CString(s); }
  CArchive& operator>>(BYTE& v);
  CArchive& operator>>(WORD& v);
  CArchive& operator>>(LONG& v);
  CArchive& operator>>(DWORD& v);
  CArchive& operator>>(float& v);
  CArchive& operator>>(double& v);
  CArchive& operator>>(CString& s);

  // Every record names its field widths: a bool, a char or a 64-bit long has no width there.
  // (An int is a LONG.)
  CArchive& operator<<(bool) = delete;
  CArchive& operator<<(char) = delete;
  CArchive& operator<<(long) = delete;
  CArchive& operator>>(bool&) = delete;
  CArchive& operator>>(long&) = delete;

  void WriteObject(const CObject* obj);
  // Reads an object reference; with an expected class, anything else is a bad class.
  CObject* ReadObject(const CRuntimeClass* expected);

  // Class records and objects given an index so far.
  DWORD GetIndexCount() const { return m_nextIndex - 1; }

  // The save this archive is part of (a document's), or none: files that the record writes
  // beside it (form files) join it, so that they replace their old files only when the whole
  // save succeeds.
  void SetSaveTransaction(CSaveTransaction* transaction) { m_saveTransaction = transaction; }
  CSaveTransaction* GetSaveTransaction() const { return m_saveTransaction; }

 private:
  CArchive& WriteRaw(const void* p, std::size_t n);
  void FillBuffer(std::size_t need);
  void ReadLengthPrefixed(CString& s);
  std::uint64_t ReadLength();
  const CRuntimeClass* ReadClassRecord();
  void TakeIndex();

  CFile* m_file;
  bool m_loading;
  bool m_noFlushOnDelete;
  bool m_closed = false;
  CSaveTransaction* m_saveTransaction = nullptr;
  std::vector<BYTE> m_buf;
  std::size_t m_bufPos = 0;  // next byte to read or write
  std::size_t m_bufEnd = 0;  // loading: bytes valid in the buffer

  DWORD m_nextIndex = 1;
  int m_loadDepth = 0;  // object records being read, one inside the other
  // Storing: identity to index for objects and classes. Loading: index to entry.
  std::unordered_map<const void*, DWORD> m_storeMap;
  struct LoadEntry {
    const CRuntimeClass* cls;  // set for a class record
    CObject* obj;              // set for an object
  };
  std::vector<LoadEntry> m_loadArray;  // [0] is the null entry
};

// A typed read for a field of a declared class.
template <class T>
T* ReadObjectOf(CArchive& ar) {
  return static_cast<T*>(ar.ReadObject(T::ThisClass()));
}
