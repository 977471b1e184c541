// Helpers of the frame, view, camera and light tests: hand-written record bytes and archive round trips.
#pragma once
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/file.h"

namespace frames_test {

// Little-endian record bytes, written out field by field as the record tables give them.
struct Bytes {
  std::vector<BYTE> b;
  Bytes& Byte(BYTE v) { b.push_back(v); return *this; }
  Bytes& Word(WORD v) { return Byte(BYTE(v & 0xFF)).Byte(BYTE(v >> 8)); }
  Bytes& Double(double v) {
    BYTE raw[8];
    std::memcpy(raw, &v, 8);
    b.insert(b.end(), raw, raw + 8);
    return *this;
  }
  Bytes& Vector(double x, double y, double z) { return Double(x).Double(y).Double(z); }
  // A short string: one length byte, then its bytes.
  Bytes& String(const std::string& s) {
    Byte(BYTE(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // An object reference to an object of a class not yet seen in the archive.
  Bytes& NewClass(const std::string& name, WORD schema = 0) {
    Word(0xFFFF).Word(schema).Word(WORD(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    return *this;
  }
};

// The bytes that storing writes.
inline std::vector<BYTE> Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  return file.Data();
}

// Loads from the bytes; returns how many bytes were left unread.
inline std::size_t Load(const std::vector<BYTE>& bytes, const std::function<void(CArchive&)>& read) {
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  read(ar);
  std::size_t left = 0;
  BYTE scratch[256];
  while (UINT n = ar.Read(scratch, sizeof scratch)) left += n;
  ar.Close();
  return left;
}

}  // namespace frames_test
