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
#include "tests/common/record_bytes.h"

namespace workspace_test {

using test_records::Bytes;
using test_records::Load;
using test_records::LoadFailure;
using test_records::Store;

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
