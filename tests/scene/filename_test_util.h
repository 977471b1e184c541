// Test helpers for files: a temporary folder and a program folder pointed into it while a test runs.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/program_folder.h"
#include "tests/common/temp_dir.h"

namespace kestrane_test {

using ::TempDir;


// Points the program folder at a folder (created with its OBJSTORE) and restores it after.
class ScopedProgramFolder {
 public:
  explicit ScopedProgramFolder(const std::string& folder, const char* objstore = "OBJSTORE") {
    std::filesystem::create_directories(folder + "/" + objstore);
    SetProgramFolder(folder.c_str());
  }
  ~ScopedProgramFolder() { SetProgramFolder(""); }
  ScopedProgramFolder(const ScopedProgramFolder&) = delete;
  ScopedProgramFolder& operator=(const ScopedProgramFolder&) = delete;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kestrane_test
