// The archive's byte format: primitives, string prefixes and object references.
#include "platform/core/archive.h"

#include <cstring>
#include <memory>

// A buffer below 128 bytes is raised to 128, so its size is never zero, which the modulo in Write
// relies on. Slot 0 of the load array stands for the null object; classes and objects read later
// take slots from 1 on.
CArchive::CArchive(CFile* file, UINT mode, int bufSize)
    : m_file(file), m_loading((mode & load) != 0), m_noFlushOnDelete((mode & bNoFlushOnDelete) != 0) {
  m_buf.resize(std::size_t(bufSize < 128 ? 128 : bufSize));
  m_loadArray.push_back({nullptr, nullptr});
}

// Only a storing archive that is still open flushes here. Exceptions are swallowed because one
// leaving a destructor would end the program, so a caller that must learn of a failed write has to
// call Close itself.
CArchive::~CArchive() {
  if (!m_closed && !m_noFlushOnDelete && !m_loading) {
    try {
      Flush();
    } catch (...) {
    }
  }
}

void CArchive::Flush() {
  if (m_loading) {
    // Give back what was read ahead so the file position is where the record ended.
    if (m_bufEnd > m_bufPos) {
      // With 4096 bytes read ahead and 100 consumed, the file moves back by 3996.
      m_file->Seek(-std::int64_t(m_bufEnd - m_bufPos), CFile::current);
    }
    m_bufPos = m_bufEnd = 0;
    return;
  }
  if (m_bufPos) {
    std::size_t n = m_bufPos;
    // The position is reset before the write, so if the file throws, a later flush from Close or
    // the destructor does not send the same bytes again.
    m_bufPos = 0;
    m_file->Write(m_buf.data(), UINT(n));
  }
}

void CArchive::Close() {
  if (m_closed) return;
  // If the flush throws, the archive stays open in its own books, and the destructor's flush then
  // finds an empty buffer.
  Flush();
  m_closed = true;
}

// Drops buffered bytes without touching the file; marking the archive closed also keeps the
// destructor from flushing.
void CArchive::Abort() {
  m_bufPos = m_bufEnd = 0;
  m_closed = true;
}

CArchive& CArchive::WriteRaw(const void* p, std::size_t n) {
  Write(p, n);
  return *this;
}

void CArchive::Write(const void* buf, std::size_t count) {
  if (m_loading) AfxThrowArchiveException(CArchiveException::readOnly);
  auto* p = static_cast<const BYTE*>(buf);
  while (count) {
    std::size_t room = m_buf.size() - m_bufPos;
    if (room == 0) {
      Flush();
      room = m_buf.size();
    }
    // Whole buffers of bytes go to the file directly.
    if (m_bufPos == 0 && count >= m_buf.size()) {
      std::size_t whole = count - count % m_buf.size();
      m_file->Write(p, UINT(whole));
      p += whole;
      count -= whole;
      continue;
    }
    std::size_t n = std::min(room, count);
    std::memcpy(m_buf.data() + m_bufPos, p, n);
    m_bufPos += n;
    p += n;
    count -= n;
  }
}

// Tries to make at least need bytes available, capped at the buffer size. It does not throw at the
// end of the file: it stops with fewer, and the caller has to check what arrived.
void CArchive::FillBuffer(std::size_t need) {
  // Keep unread bytes at the front, then top up from the file.
  std::size_t left = m_bufEnd - m_bufPos;
  if (left && m_bufPos) std::memmove(m_buf.data(), m_buf.data() + m_bufPos, left);
  m_bufPos = 0;
  m_bufEnd = left;
  if (need > m_buf.size()) need = m_buf.size();
  while (m_bufEnd < need) {
    UINT n = m_file->Read(m_buf.data() + m_bufEnd, UINT(m_buf.size() - m_bufEnd));
    if (n == 0) break;
    m_bufEnd += n;
  }
}

// Returns the number of bytes delivered, which is below count only when the file ends; ReadExact
// turns that into an exception.
UINT CArchive::Read(void* buf, UINT count) {
  if (!m_loading) AfxThrowArchiveException(CArchiveException::writeOnly);
  auto* p = static_cast<BYTE*>(buf);
  std::size_t done = 0;
  while (done < count) {
    if (m_bufPos == m_bufEnd) {
      std::size_t want = count - done;
      // A request at least as large as the buffer is read straight into the caller's memory. The
      // file may return less than asked, so the loop goes round again and a small remainder goes
      // through the buffer.
      if (want >= m_buf.size()) {
        UINT n = m_file->Read(p + done, UINT(want));
        if (n == 0) break;
        done += n;
        continue;
      }
      FillBuffer(want);
      if (m_bufPos == m_bufEnd) break;
    }
    std::size_t n = std::min<std::size_t>(m_bufEnd - m_bufPos, count - done);
    std::memcpy(p + done, m_buf.data() + m_bufPos, n);
    m_bufPos += n;
    done += n;
  }
  return UINT(done);
}

void CArchive::ReadExact(void* buf, std::size_t count) {
  while (count) {
    // Read takes a 32-bit count, so larger requests are split into pieces of at most 1 GiB.
    UINT chunk = UINT(std::min<std::size_t>(count, 0x40000000));
    UINT n = Read(buf, chunk);
    if (n != chunk) AfxThrowArchiveException(CArchiveException::endOfFile, m_file->GetFilePath());
    buf = static_cast<BYTE*>(buf) + n;
    count -= n;
  }
}

// Tells whether n more bytes exist, counting the unread buffer and the rest of the file. Comparing
// differences avoids overflow for a huge n: with 100 bytes buffered and the file at 950 of 1000, n
// = 150 passes and 151 fails.
bool CArchive::CanRead(std::uint64_t n) const {
  std::uint64_t buffered = m_bufEnd - m_bufPos;
  if (n <= buffered) return true;
  std::uint64_t len = m_file->GetLength();
  std::uint64_t pos = m_file->GetPosition();
  return pos <= len && n - buffered <= len - pos;
}

namespace {
// Shifting fixes the byte order in the file whatever the host's own order: 0x1234 is stored as 34
// 12.
template <typename T>
void PutLE(BYTE* out, T v) {
  static_assert(std::is_unsigned_v<T>);
  for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = BYTE(v >> (8 * i));
}
template <typename T>
T GetLE(const BYTE* in) {
  T v = 0;
  // The outer cast undoes the promotion of a WORD to int.
  for (std::size_t i = 0; i < sizeof(T); ++i) v = T(v | (T(in[i]) << (8 * i)));
  return v;
}
}  // namespace

CArchive& CArchive::operator<<(WORD v) { BYTE b[2]; PutLE(b, v); return WriteRaw(b, 2); }
CArchive& CArchive::operator<<(DWORD v) { BYTE b[4]; PutLE(b, v); return WriteRaw(b, 4); }
// The conversion keeps the two's complement pattern, so -1 is stored as four FF bytes and comes
// back as -1.
CArchive& CArchive::operator<<(LONG v) { return *this << DWORD(v); }
CArchive& CArchive::operator<<(float v) {
  std::uint32_t u;
  // The bits are copied rather than the value converted, so a float comes back exactly.
  std::memcpy(&u, &v, 4);
  return *this << DWORD(u);
}
CArchive& CArchive::operator<<(double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, 8);
  BYTE b[8];
  PutLE(b, u);
  return WriteRaw(b, 8);
}

CArchive& CArchive::operator>>(BYTE& v) { ReadExact(&v, 1); return *this; }
CArchive& CArchive::operator>>(WORD& v) { BYTE b[2]; ReadExact(b, 2); v = GetLE<WORD>(b); return *this; }
CArchive& CArchive::operator>>(DWORD& v) { BYTE b[4]; ReadExact(b, 4); v = GetLE<DWORD>(b); return *this; }
CArchive& CArchive::operator>>(LONG& v) { DWORD u; *this >> u; v = LONG(u); return *this; }
CArchive& CArchive::operator>>(float& v) {
  DWORD u;
  *this >> u;
  std::memcpy(&v, &u, 4);
  return *this;
}
CArchive& CArchive::operator>>(double& v) {
  BYTE b[8];
  ReadExact(b, 8);
  std::uint64_t u = GetLE<std::uint64_t>(b);
  std::memcpy(&v, &u, 8);
  return *this;
}

// The length prefix grows with the string: 254 is the byte FE, 255 is FF FF 00, and 65534 is FF FF
// FF followed by the DWORD FE FF 00 00. The WORD form stops short of 0xFFFE because that value
// marks a wide string when read.
CArchive& CArchive::operator<<(const CString& s) {
  std::size_t n = std::size_t(s.GetLength());
  if (n < 255) {
    *this << BYTE(n);
  } else if (n < 0xFFFE) {
    *this << BYTE(0xFF) << WORD(n);
  } else {
    *this << BYTE(0xFF) << WORD(0xFFFF) << DWORD(n);
  }
  Write(s.c_str(), n);
  return *this;
}

std::uint64_t CArchive::ReadLength() {
  BYTE b;
  *this >> b;
  if (b < 0xFF) return b;
  WORD w;
  *this >> w;
  // No real length can equal this all-ones result, since the longest form is 32 bits.
  if (w == 0xFFFE) return ~std::uint64_t(0);  // wide marker, only meaningful at the first prefix
  if (w < 0xFFFF) return w;
  DWORD d;
  *this >> d;
  return d;
}

CArchive& CArchive::operator>>(CString& s) {
  std::uint64_t n = ReadLength();
  bool wide = false;
  if (n == ~std::uint64_t(0)) {
    // After the marker a second prefix gives the length in 16-bit units; a second marker there is
    // refused.
    wide = true;
    n = ReadLength();
    if (n == ~std::uint64_t(0)) AfxThrowArchiveException(CArchiveException::endOfFile, m_file->GetFilePath());
  }
  std::uint64_t bytes = wide ? n * 2 : n;
  // The length is checked against the file before memory is allocated, so a damaged prefix ends in
  // an exception and not in a request for gigabytes.
  if (!CanRead(bytes)) AfxThrowArchiveException(CArchiveException::endOfFile, m_file->GetFilePath());
  if (!wide) {
    std::string text(std::size_t(n), '\0');
    ReadExact(text.data(), text.size());
    s = CString(std::move(text));
  } else {
    std::vector<BYTE> raw(static_cast<std::size_t>(bytes));
    ReadExact(raw.data(), raw.size());
    std::u16string text(std::size_t(n), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = char16_t(raw[2 * i] | (raw[2 * i + 1] << 8));
    s = Cp1252FromUtf16(text);
  }
  return *this;
}

// Classes and objects draw from one counter. Writer and reader must call this at the same points,
// or the references in the file would name the wrong entries.
void CArchive::TakeIndex() {
  ++m_nextIndex;
  if (m_nextIndex > kMaxIndex) AfxThrowArchiveException(CArchiveException::badIndex, m_file->GetFilePath());
}

// An object already written is stored as its index alone. The map is keyed by address, so objects
// must stay alive while the archive is written: a new one at a freed address would be taken for
// the old one.
void CArchive::WriteObject(const CObject* obj) {
  if (!obj) {
    *this << kNullTag;
    return;
  }
  const CRuntimeClass* cls = obj->GetRuntimeClass();
  if (cls->m_wSchema == 0xFFFF) AfxThrowNotSupportedException();
  if (auto it = m_storeMap.find(obj); it != m_storeMap.end()) {
    *this << WORD(it->second);
    return;
  }
  if (auto it = m_storeMap.find(cls); it != m_storeMap.end()) {
    *this << WORD(kClassTag | it->second);
  } else {
    *this << kNewClassTag;
    std::size_t len = std::strlen(cls->m_lpszClassName);
    *this << cls->m_wSchema << WORD(len);
    Write(cls->m_lpszClassName, len);
    DWORD index = m_nextIndex;
    TakeIndex();
    m_storeMap[cls] = index;
  }
  DWORD index = m_nextIndex;
  TakeIndex();
  // The object is entered before its fields are written, so a reference back to it from inside
  // Serialize becomes an index and does not recurse without end.
  m_storeMap[obj] = index;
  const_cast<CObject*>(obj)->Serialize(*this);
}

const CRuntimeClass* CArchive::ReadClassRecord() {
  WORD schema, len;
  *this >> schema >> len;
  // At most 63 characters fit beside the terminator.
  if (len >= 64) AfxThrowArchiveException(CArchiveException::badClass, m_file->GetFilePath());
  char name[64];
  ReadExact(name, len);
  name[len] = '\0';
  const CRuntimeClass* cls = CRuntimeClass::FromName(name);
  // The length comparison refuses a name with a zero byte inside, which would otherwise match a
  // shorter class name.
  if (!cls || cls->m_wSchema == 0xFFFF || std::strlen(name) != len)
    AfxThrowArchiveException(CArchiveException::badClass, m_file->GetFilePath());
  if (cls->m_wSchema != schema) AfxThrowArchiveException(CArchiveException::badSchema, m_file->GetFilePath());
  return cls;
}

// Reads a null, a reference or a new object. For two objects of one class, the class takes slot 1,
// the first object 2 and the second 3; a later tag of 2 returns the first object's own pointer,
// not a copy, so callers may receive the same object more than once.
CObject* CArchive::ReadObject(const CRuntimeClass* expected) {
  WORD tag;
  *this >> tag;
  const CRuntimeClass* cls = nullptr;
  if (tag == kNewClassTag) {
    if (m_nextIndex > kMaxIndex) AfxThrowArchiveException(CArchiveException::badIndex, m_file->GetFilePath());
    cls = ReadClassRecord();
    TakeIndex();
    m_loadArray.push_back({cls, nullptr});
  } else if (tag & kClassTag) {
    DWORD k = tag & 0x7FFF;
    if (k == 0 || k >= m_loadArray.size() || !m_loadArray[k].cls)
      AfxThrowArchiveException(CArchiveException::badIndex, m_file->GetFilePath());
    cls = m_loadArray[k].cls;
  } else {
    if (tag >= m_loadArray.size()) AfxThrowArchiveException(CArchiveException::badIndex, m_file->GetFilePath());
    const LoadEntry& e = m_loadArray[tag];
    // A slot without an object belongs to a class, so an object tag pointing there is refused; tag
    // 0 is the null reference.
    if (tag != 0 && !e.obj) AfxThrowArchiveException(CArchiveException::badIndex, m_file->GetFilePath());
    if (expected && e.obj && !e.obj->IsKindOf(expected))
      AfxThrowArchiveException(CArchiveException::badClass, m_file->GetFilePath());
    return e.obj;
  }

  // A wrong class is refused before its data is read: its record would be misread anyway.
  if (expected && !cls->IsDerivedFrom(expected))
    AfxThrowArchiveException(CArchiveException::badClass, m_file->GetFilePath());
  // Objects nest through Serialize, so the depth limit keeps a deeply nested file from exhausting
  // the stack.
  if (m_loadDepth >= kMaxLoadDepth) AfxThrowArchiveException(CArchiveException::badIndex, m_file->GetFilePath());
  std::unique_ptr<CObject> obj(cls->CreateObject());
  TakeIndex();
  std::size_t slot = m_loadArray.size();
  // The slot is filled before Serialize runs so that members can refer back to their owner.
  m_loadArray.push_back({nullptr, obj.get()});
  // The destructor lowers the depth again even when Serialize throws.
  struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(++d) {}
    ~Nesting() { --depth; }
  } nesting(m_loadDepth);
  obj->Serialize(*this);  // on failure the new object is freed; nothing else owns it yet
  m_loadArray[slot].obj = obj.get();
  return obj.release();
}
