// The unique temporary file name call: names, creation, uniqueness across threads, failures.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/temp_file.h"

namespace {
// Each test gets its own fresh directory, which is removed with everything still in it when the
// object leaves scope. Copying is deleted because two owners would remove the same directory.
class Folder {
 public:
  Folder() {
    char pattern[] = "/tmp/kestrane-temp-XXXXXX";
    // mkdtemp overwrites the X characters in place, so it needs a writable array. It returns a
    // pointer into that array, and the string copies the text before the array goes away.
    m_path = ::mkdtemp(pattern);
  }
  ~Folder() { std::filesystem::remove_all(m_path); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};
}  // namespace

TEST(TempFileName, CreatesAnEmptyFileNamedByPrefixAndHexNumber) {
  Folder folder;
  struct Case {
    const char* folder;  // appended to the temporary folder
    const char* prefix;
    const char* expectedPrefix;
  };
  // A trailing slash must not be doubled in the name, "longer" is cut to its first three letters,
  // and an empty prefix leaves the number alone as the stem.
  const Case cases[] = {{"", "dms", "dms"}, {"/", "dmp", "dmp"}, {"", "longer", "lon"}, {"", "", ""}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string dir = folder.path() + cases[i].folder;
    CString name;
    const UINT number = GetTempFileName(dir.c_str(), cases[i].prefix, 0, name);
    ASSERT_NE(number, 0u) << "case " << i;
    EXPECT_LE(number, 0xFFFFu) << "case " << i;
    CString hex;
    // Upper-case hex without padding: number 0x1A2 with prefix "dms" must give dms1A2.TMP.
    hex.Format("%X", number);
    EXPECT_EQ(name, CString(folder.path() + "/" + cases[i].expectedPrefix) + hex + ".TMP") << "case " << i;
    ASSERT_TRUE(std::filesystem::is_regular_file(name.c_str())) << "case " << i;
    EXPECT_EQ(std::filesystem::file_size(name.c_str()), 0u) << "case " << i;
  }
}

TEST(TempFileName, AGivenNumberOnlyMakesTheName) {
  Folder folder;
  CString name;
  // A non-zero number is returned as given and no file is created, unlike the calls with 0 above.
  EXPECT_EQ(GetTempFileName(folder.path().c_str(), "dms", 0x2A, name), 0x2Au);
  EXPECT_EQ(name, CString(folder.path() + "/dms2A.TMP"));
  EXPECT_FALSE(std::filesystem::exists(name.c_str()));
}

TEST(TempFileName, ConcurrentCallersGetDifferentFiles) {
  Folder folder;
  std::mutex mutex;
  std::set<std::string> names;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        CString name;
        // A failed call adds no name, so it lowers the final count just as a duplicate would.
        if (GetTempFileName(folder.path().c_str(), "dms", 0, name) == 0) continue;
        // Only the set is guarded. The calls themselves run unlocked, so the threads can really
        // race for names.
        std::lock_guard<std::mutex> lock(mutex);
        names.insert(name.str());
      }
    });
  }
  for (std::thread& t : threads) t.join();
  // 8 threads times 50 calls; the set would merge equal names and fall short of 400.
  EXPECT_EQ(names.size(), 400u);
}

TEST(TempFileName, MissingFolderFailsWithItsError) {
  Folder folder;
  CString name("unchanged");
  // Cleared first so that ENOENT below can only come from this call.
  errno = 0;
  EXPECT_EQ(GetTempFileName((folder.path() + "/missing").c_str(), "dms", 0, name), 0u);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(name, CString("unchanged"));
}
