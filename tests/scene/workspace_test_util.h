// Helpers of the workspace, view record and editing tests: hand-written record bytes, memory archives and a data folder made the current folder.
#pragma once
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "filename_test_util.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"

namespace workspace_test {

// Little-endian record bytes, field by field.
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
  Bytes& String(const std::string& s) {
    Byte(unsigned(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& NewClass(const std::string& name) {
    Word(0xFFFF).Word(0).Word(unsigned(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    return *this;
  }
  Bytes& Append(const Bytes& other) {
    b.insert(b.end(), other.b.begin(), other.b.end());
    return *this;
  }
};

inline std::vector<BYTE> Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, 4096);
    write(ar);
    ar.Close();
  }
  return file.Data();
}

// Reads from the bytes; returns how many were left unread.
inline std::size_t Load(const std::vector<BYTE>& bytes, const std::function<void(CArchive&)>& read) {
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load, 4096);
  read(ar);
  std::size_t left = 0;
  while (ar.CanRead(left + 1)) ++left;
  return left;
}

// A program folder in a temporary folder whose OBJSTORE is the current folder while the test
// runs, as the program makes it at start-up.
class DataFolder {
 public:
  DataFolder() : m_program(m_temp.path()) {
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_temp / "OBJSTORE");
  }
  ~DataFolder() { std::filesystem::current_path(m_previous); }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  // A file of the data folder.
  std::string operator/(const std::string& name) const { return m_temp / ("OBJSTORE/" + name); }

 private:
  kestrane_test::TempDir m_temp;
  kestrane_test::ScopedProgramFolder m_program;
  std::filesystem::path m_previous;
};

}  // namespace workspace_test
