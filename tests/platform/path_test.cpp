// Stored file names at the file system: slashes, case-insensitive lookup, absolute names, program folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/file.h"
#include "platform/core/path.h"
#include "platform/core/program_folder.h"
#include "tests/common/temp_dir.h"

namespace {


void Touch(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "x";
}

std::string Backslashed(std::string s) {
  for (auto& c : s)
    if (c == '/') c = '\\';
  return s;
}

class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& dir) : m_old(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~CurrentFolder() { std::filesystem::current_path(m_old); }

 private:
  std::filesystem::path m_old;
};

}  // namespace

TEST(Path, AbsoluteNames) {
  struct Case {
    const char* name;
    bool absolute;
  } cases[] = {
      {"C:\\SCENES\\A.RDR", true}, {"c:a.rdr", true},  {"/tmp/a", true},       {"\\SCENES\\A", true},
      {"RENDER.RDR", false},       {"SUB\\A.FRM", false}, {"", false},        {"1:X", false},
  };
  int i = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(IsAbsoluteFileName(c.name), c.absolute) << "case " << i << ": " << c.name;
    ++i;
  }
}

TEST(Path, ResolvesSlashesAndCaseComponentByComponent) {
  TempDir dir;
  Touch(dir / "Sub/Data.MAT");
  Touch(dir / "OBJSTORE/render.rdr");
  Touch(dir / "objstore2/Deep/Er/x.frm");
  const std::string root = dir.path();
  struct Case {
    std::string stored;
    std::string resolved;
  } cases[] = {
      {root + "/Sub/Data.MAT", root + "/Sub/Data.MAT"},
      {root + "/SUB/DATA.MAT", root + "/Sub/Data.MAT"},
      {root + "/sub\\data.mat", root + "/Sub/Data.MAT"},
      {Backslashed(root) + "\\OBJSTORE\\RENDER.RDR", root + "/OBJSTORE/render.rdr"},
      {root + "/OBJSTORE2\\DEEP\\ER\\X.FRM", root + "/objstore2/Deep/Er/x.frm"},
      // Only what exists is re-spelled; the rest keeps the stored spelling (a file to create).
      {root + "/SUB/NEW.MAT", root + "/Sub/NEW.MAT"},
      {root + "/NOPE/DATA.MAT", root + "/NOPE/DATA.MAT"},
      // A drive letter makes the name absolute from the root.
      {"C:" + Backslashed(root) + "\\SUB\\DATA.MAT", root + "/Sub/Data.MAT"},
  };
  int i = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveFileName(c.stored.c_str()), c.resolved) << "case " << i << ": " << c.stored;
    ++i;
  }
}

TEST(Path, RelativeNamesResolveAgainstTheCurrentFolder) {
  TempDir dir;
  Touch(dir / "objstore/Sub/a.mat");
  CurrentFolder cwd(dir.path());
  EXPECT_EQ(ResolveFileName("OBJSTORE\\SUB\\A.MAT"), "objstore/Sub/a.mat");
  EXPECT_TRUE(FileExists("OBJSTORE\\SUB\\A.MAT"));
  EXPECT_FALSE(FileExists("OBJSTORE\\SUB\\B.MAT"));
  EXPECT_FALSE(FileExists(""));

  CFile file;
  ASSERT_TRUE(file.Open("objstore\\SUB\\A.MAT", CFile::modeRead));
  char c = 0;
  EXPECT_EQ(file.Read(&c, 1), 1u);
  EXPECT_EQ(c, 'x');
}

TEST(Path, NamesDifferingOnlyInCasePickTheSameEntryEveryTime) {
  TempDir dir;
  Touch(dir / "dup.txt");
  Touch(dir / "DUP.TXT");
  Touch(dir / "Dup.Txt");
  // An exact spelling wins; otherwise the smallest of the matching names.
  EXPECT_EQ(ResolveFileName((dir / "dup.txt").c_str()), dir / "dup.txt");
  EXPECT_EQ(ResolveFileName((dir / "dUP.txt").c_str()), dir / "DUP.TXT");
}

TEST(ProgramFolder, ExecutableFolderWithTrailingSlashUnlessSet) {
  CString own = GetProgramFolder();
  ASSERT_FALSE(own.IsEmpty());
  EXPECT_EQ(own[own.GetLength() - 1], '/');
  EXPECT_TRUE(FileExists(own + "test_platform")) << own.c_str();

  SetProgramFolder("/opt/kestrane");
  EXPECT_EQ(GetProgramFolder(), "/opt/kestrane/");
  SetProgramFolder("/srv/k/");
  EXPECT_EQ(GetProgramFolder(), "/srv/k/");
  SetProgramFolder("");
  EXPECT_EQ(GetProgramFolder(), own);
}

TEST(Path, LettersOfTheCodePageAreFoundWhateverTheirCase) {
  TempDir dir;
  // On disk in UTF-8 and small letters; stored in Windows-1252 capitals.
  Touch(dir / "caf\xC3\xA9/\xC5\x93uvre.mat");                 // café/œuvre.mat
  Touch(dir / "\xC3\xBF\xC3\xB1.frm");                           // ÿñ.frm
  Touch(dir / "stra\xC3\x9F" "e.env");                           // straße.env
  const std::string root = dir.path();
  struct Case {
    std::string stored;  // a path as the program passes it to the file system
    std::string resolved;
  } cases[] = {
      {root + "/CAF\xC3\x89\\\xC5\x92UVRE.MAT", root + "/caf\xC3\xA9/\xC5\x93uvre.mat"},  // CAFÉ\ŒUVRE.MAT
      {root + "/\xC5\xB8\xC3\x91.FRM", root + "/\xC3\xBF\xC3\xB1.frm"},                  // ŸÑ.FRM
      {root + "/STRA\xC3\x9F" "E.ENV", root + "/stra\xC3\x9F" "e.env"},                  // ß has no capital
      {root + "/STRASSE.ENV", root + "/STRASSE.ENV"},                                    // and is not SS
  };
  int i = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveFileName(c.stored.c_str()), c.resolved) << "case " << i << ": " << c.stored;
    ++i;
  }
}

TEST(Path, FoldersOfThisMachineKeepEveryCharacter) {
  TempDir dir;
  // Greek, Cyrillic and Chinese: none of them is in Windows-1252.
  const std::string names[] = {"\xCE\xB1\xCE\xB2\xCE\xB3", "\xD0\x94\xD0\xBE\xD0\xBC", "\xE4\xB8\xAD\xE6\x96\x87"};
  for (const std::string& name : names) {
    const std::string folder = dir / name;
    Touch(folder + "/OBJSTORE/Render.rdr");
    SetProgramFolder(folder.c_str());
    EXPECT_EQ(GetProgramFolder().str(), folder + "/") << name;
    EXPECT_TRUE(FileExists(GetProgramFolder() + "OBJSTORE\\RENDER.RDR")) << name;
    CFile file;
    EXPECT_TRUE(file.Open(GetProgramFolder() + "OBJSTORE/RENDER.RDR", CFile::modeRead)) << name;
    {
      CurrentFolder cwd(folder);
      EXPECT_EQ(GetCurrentFolder().str(), std::filesystem::current_path().string()) << name;
      EXPECT_TRUE(FileExists(GetCurrentFolder() + "/OBJSTORE/render.rdr")) << name;
    }
  }
  SetProgramFolder("");
  // Messages are text of the code page: what it cannot show is shown as "?".
  EXPECT_EQ(GetFullFileName((dir / "\xE4\xB8\xAD.wsp").c_str()), CString(dir / "?.wsp"));
}
