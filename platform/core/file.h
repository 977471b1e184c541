// CFile over POSIX descriptors and CMemFile over a growable block, with file exceptions from errno.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/exceptions.h"
#include "platform/core/object.h"

// Gives one interface for reading, writing and seeking to files on disk and blocks in memory.
// CFile owns one descriptor, which is why it cannot be copied, and -1 in m_fd means closed.
// CMemFile overrides the virtual calls that would touch the descriptor, so m_fd stays -1 there and
// IsOpen is false even while it holds data. Code that takes a CFile reference works with either,
// but a CMemFile is ready once constructed and cannot be opened.
class CFile : public CObject {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    // Counts only together with modeCreate: an existing file then keeps its contents instead of
    // being cut to length 0.
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() = default;
  CFile(const char* fileName, UINT openFlags);  // throws CFileException
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  ~CFile() override;

  // Opens the file; a stored name (backslashes, any case) is resolved at the file system.
  virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
  virtual UINT Read(void* buf, UINT count);
  virtual void Write(const void* buf, UINT count);
  virtual std::int64_t Seek(std::int64_t off, UINT from);
  virtual std::uint64_t GetLength() const;
  virtual void SetLength(std::uint64_t newLen);
  virtual std::uint64_t GetPosition() const;
  void SeekToBegin() { Seek(0, begin); }
  std::uint64_t SeekToEnd() { return std::uint64_t(Seek(0, end)); }
  virtual void Flush();
  virtual void Close();
  // Closes without reporting errors.
  virtual void Abort();

  const CString& GetFilePath() const { return m_strFileName; }
  bool IsOpen() const { return m_fd >= 0; }

 protected:
  int m_fd = -1;
  CString m_strFileName;
};

class CMemFile : public CFile {
 public:
  explicit CMemFile(UINT growBytes = 1024);
  // A read-only view of bytes, copied in.
  CMemFile(const BYTE* data, std::size_t size);
  ~CMemFile() override = default;

  BOOL Open(const char*, UINT, CFileException* = nullptr) override { return FALSE; }
  UINT Read(void* buf, UINT count) override;
  void Write(const void* buf, UINT count) override;
  std::int64_t Seek(std::int64_t off, UINT from) override;
  std::uint64_t GetLength() const override { return m_data.size(); }
  void SetLength(std::uint64_t newLen) override;
  std::uint64_t GetPosition() const override { return m_pos; }
  void Flush() override {}
  // Drops the bytes, and Abort does the same, so Data() must be read before closing.
  void Close() override { m_data.clear(); m_pos = 0; }
  void Abort() override { Close(); }

  const std::vector<BYTE>& Data() const { return m_data; }

 private:
  std::vector<BYTE> m_data;
  // May lie past the end of m_data after a Seek; Read then returns 0 and Write fills the gap.
  std::size_t m_pos = 0;
};
