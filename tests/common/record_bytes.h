// Record bytes written out by hand for byte-exact tests, and archive round trips over memory.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/file.h"

namespace test_records {

// Little-endian record bytes, written field by field as the record tables give them.
struct Bytes {
  std::vector<BYTE> b;
  Bytes& Byte(unsigned v) {
    b.push_back(BYTE(v));
    return *this;
  }
  Bytes& Word(unsigned v) { return Byte(v & 0xFF).Byte((v >> 8) & 0xFF); }
  Bytes& Long(std::int64_t v) {
    auto u = std::uint32_t(v);
    return Word(u & 0xFFFF).Word(u >> 16);
  }
  Bytes& Double(double v) {
    BYTE raw[8];
    std::memcpy(raw, &v, 8);
    b.insert(b.end(), raw, raw + 8);
    return *this;
  }
  Bytes& Vector(double x, double y, double z) { return Double(x).Double(y).Double(z); }
  // A short string: one length byte, then its bytes.
  Bytes& String(const std::string& s) {
    Byte(unsigned(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // An object reference to an object of a class not yet seen in the archive.
  Bytes& NewClass(const std::string& name, unsigned schema = 0) {
    Word(0xFFFF).Word(schema).Word(unsigned(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    return *this;
  }
  Bytes& Append(const Bytes& other) {
    b.insert(b.end(), other.b.begin(), other.b.end());
    return *this;
  }
};

// The bytes that storing writes.
inline std::vector<BYTE> Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, 4096);
    write(ar);
    ar.Close();
  }
  return file.Data();
}

// Loads from the bytes; returns how many bytes were left unread.
inline std::size_t Load(const std::vector<BYTE>& bytes, const std::function<void(CArchive&)>& read) {
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load, 4096);
  read(ar);
  std::size_t left = 0;
  BYTE scratch[256];
  while (UINT n = ar.Read(scratch, sizeof scratch)) left += n;
  ar.Close();
  return left;
}

// The cause of the archive exception that reading throws, or -1 when nothing is thrown.
inline int LoadFailure(const std::vector<BYTE>& bytes, const std::function<void(CArchive&)>& read) {
  try {
    Load(bytes, read);
  } catch (const CArchiveException& e) {
    return e.m_cause;
  }
  return -1;
}

}  // namespace test_records
