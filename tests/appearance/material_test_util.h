// Helpers of the material and environment tests: a temporary folder and archive bytes.
#pragma once
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "tests/common/temp_dir.h"

namespace appearance_test {

using ::TempDir;


inline std::vector<BYTE> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Little-endian bytes of a record written out by hand.
class Bytes {
 public:
  template <class T>
  Bytes& Put(T v) {
    BYTE b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    m_bytes.insert(m_bytes.end(), b, b + sizeof(T));
    return *this;
  }
  Bytes& Word(WORD v) { return Put(v); }
  Bytes& Byte(BYTE v) { return Put(v); }
  Bytes& Double(double v) { return Put(v); }
  Bytes& Color(double r, double g, double b) { return Double(r).Double(g).Double(b); }
  // A short string: its length as one byte, then its bytes.
  Bytes& String(const char* s) {
    Byte(BYTE(std::strlen(s)));
    m_bytes.insert(m_bytes.end(), s, s + std::strlen(s));
    return *this;
  }
  // A new class record: 0xFFFF, schema, name length, name.
  Bytes& NewClass(const char* name, WORD schema = 0) {
    Word(0xFFFF).Word(schema).Word(WORD(std::strlen(name)));
    m_bytes.insert(m_bytes.end(), name, name + std::strlen(name));
    return *this;
  }
  const std::vector<BYTE>& Get() const { return m_bytes; }

 private:
  std::vector<BYTE> m_bytes;
};

}  // namespace appearance_test
