// Stored file names: full paths against the data folder, relative names from picked files, records.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "filename_test_util.h"
#include "platform/core/file.h"
#include "platform/core/message_box.h"
#include "platform/core/path.h"
#include "platform/core/safe_save.h"
#include "scene/filename.h"

using kestrane_test::ScopedProgramFolder;
using kestrane_test::TempDir;

namespace {
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

TEST(FileName, FullPathsAgainstTheDataFolder) {
  ScopedProgramFolder prog("/tmp/kestrane-never-created/Prog");
  const CString store = "/tmp/kestrane-never-created/Prog/OBJSTORE/";
  EXPECT_EQ(GetObjectStoreFolder(), store);
  struct Case {
    const KFileName& name;
    CString full;
  };
  KRenderFileName render("RENDER.RDR");
  KEnvironmentFileName drive("C:\\SCENES\\A.ENV");
  KMaterialFileName empty("");
  KFormFileName sub("SUB\\FORM.FRM");
  KImageFileName absolute("/home/u/pic.bmp");
  KFormFileName lowerDrive("d:x.frm");
  KFileName plain("RENDER.RDR");
  const Case cases[] = {
      {render, store + "RENDER.RDR"},
      {drive, "C:\\SCENES\\A.ENV"},
      {empty, ""},
      {sub, store + "SUB\\FORM.FRM"},
      {absolute, "/home/u/pic.bmp"},
      {lowerDrive, "d:x.frm"},
      {plain, "RENDER.RDR"},
  };
  int i = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(c.name.GetFullPath(), c.full) << "case " << i;
    ++i;
  }
}

TEST(FileName, MakeRelativeKeepsOnlyWhatLiesBehindTheDataFolder) {
  struct Case {
    const char* program;
    const char* picked;
    const char* stored;
  } cases[] = {
      // A program folder in capitals: a picked file inside the data folder becomes relative.
      {"/OPT/KESTRA/", "/OPT/KESTRA/OBJSTORE/a.mat", "A.MAT"},
      {"/OPT/KESTRA/", "/home/u/a.mat", "/HOME/U/A.MAT"},
      // Whatever the spelling of the folder on disk or in the picked name.
      {"/opt/kestra/", "/opt/kestra/OBJSTORE/sub/b.mat", "SUB/B.MAT"},
      {"/opt/kestra/", "/OPT/Kestra/objstore/c.mat", "C.MAT"},
      {"/opt/kestra/", "/opt/kestra/OBJSTORE\\d.mat", "D.MAT"},
      // Only the whole folder counts: a sibling whose name starts the same stays absolute.
      {"/opt/kestra/", "/opt/kestra/OBJSTOREX/e.mat", "/OPT/KESTRA/OBJSTOREX/E.MAT"},
      {"/opt/kestra/", "/opt/kestra/f.mat", "/OPT/KESTRA/F.MAT"},
      {"/opt/kestra/", "C:\\X\\g.mat", "C:\\X\\G.MAT"},
      {"/opt/kestra/", "h.mat", "H.MAT"},
  };
  int i = 0;
  for (const auto& c : cases) {
    SetProgramFolder(c.program);
    KMaterialFileName name(c.picked);
    name.MakeRelative();
    EXPECT_EQ(name.GetName(), c.stored) << "case " << i;
    ++i;
  }
  SetProgramFolder("");

  // The base kind has no store folder: the name is only upper-cased.
  KFileName plain("/opt/kestra/OBJSTORE/a.mat");
  plain.MakeRelative();
  EXPECT_EQ(plain.GetName(), "/OPT/KESTRA/OBJSTORE/A.MAT");
}

TEST(FileName, PickedFileInLowerCaseFolderIsFoundAgainFromItsRelativeName) {
  TempDir dir;
  // The data folder and the file are spelled in lower case on disk.
  ScopedProgramFolder prog(dir / "Prog", "objstore");
  kestrane_test::WriteBytes(dir / "Prog/objstore/Mats/wood.mat", "w");
  KMaterialFileName name((dir / "Prog/objstore/Mats/wood.mat").c_str());
  name.MakeRelative();
  EXPECT_EQ(name.GetName(), "MATS/WOOD.MAT");
  EXPECT_EQ(name.GetFullPath(), CString((dir / "Prog/OBJSTORE/MATS/WOOD.MAT").c_str()));
  EXPECT_TRUE(FileExists(name.GetFullPath()));
  CFile file;
  ASSERT_TRUE(file.Open(name.GetFullPath(), CFile::modeRead));
  char c = 0;
  EXPECT_EQ(file.Read(&c, 1), 1u);
  EXPECT_EQ(c, 'w');

  // A name picked outside the data folder keeps its whole (upper-cased) path and still opens.
  kestrane_test::WriteBytes(dir / "elsewhere/Oak.mat", "o");
  KMaterialFileName outside((dir / "elsewhere/Oak.mat").c_str());
  outside.MakeRelative();
  EXPECT_TRUE(IsAbsoluteFileName(outside.GetName()));
  EXPECT_TRUE(FileExists(outside.GetFullPath()));
}

TEST(FileName, RecordIsOneStringAsStored) {
  KRenderFileName name("SUB\\RENDER.RDR");
  CMemFile mem;
  {
    CArchive ar(&mem, CArchive::store);
    name.Serialize(ar);
    ar.Close();
  }
  EXPECT_EQ(std::string(mem.Data().begin(), mem.Data().end()), std::string("\x0eSUB\\RENDER.RDR"));
  mem.SeekToBegin();
  KRenderFileName back;
  CArchive ar(&mem, CArchive::load);
  back.Serialize(ar);
  EXPECT_EQ(back.GetName(), "SUB\\RENDER.RDR");
}

TEST(FileName, AStoredNameInCapitalsOfTheCodePageSavesOverItsFileInSmallLetters) {
  TempDir dir;
  ScopedProgramFolder prog(dir / "Prog");
  kestrane_test::WriteBytes(dir / "Prog/OBJSTORE/caf\xC3\xA9.frm", "old");  // café.frm
  KFormFileName name("CAF\xC9.FRM");                                         // CAFÉ.FRM in Windows-1252
  ASSERT_TRUE(FileExists(name.GetFullPath()));
  {
    CSafeSaveFile file(name.GetFullPath());
    file.Write("new", 3);
    file.Commit();
  }
  EXPECT_EQ(kestrane_test::ReadBytes(dir / "Prog/OBJSTORE/caf\xC3\xA9.frm"), "new");
  EXPECT_EQ(Entries(dir / "Prog/OBJSTORE"), std::vector<std::string>{"caf\xC3\xA9.frm"})
      << "no second file in capitals beside it";
}

TEST(FileName, AProgramFolderOutsideTheCodePageJoinsStoredNamesAndTakesPickedFiles) {
  TempDir dir;
  const std::string greek = "\xCE\xA9mega";  // Ωmega
  ScopedProgramFolder prog(dir / greek);
  kestrane_test::WriteBytes(dir / (greek + "/OBJSTORE/mats/caf\xC3\xA9.mat"), "c");  // café.mat
  EXPECT_EQ(GetObjectStoreFolder().str(), dir / (greek + "/OBJSTORE/"));

  // A stored Windows-1252 name joined to the folder finds its file.
  KMaterialFileName stored("MATS\\CAF\xC9.MAT");
  EXPECT_EQ(stored.GetFullPath().str(), dir / (greek + "/OBJSTORE/MATS\\CAF\xC3\x89.MAT"));
  EXPECT_EQ(ResolveFileName(stored.GetFullPath()), dir / (greek + "/OBJSTORE/mats/caf\xC3\xA9.mat"));

  // A file picked inside the data folder is stored relative, in Windows-1252 capitals.
  ScopedMessageBoxAnswerer answerer;
  KMaterialFileName picked((dir / (greek + "/OBJSTORE/mats/caf\xC3\xA9.mat")).c_str());
  EXPECT_TRUE(picked.MakeRelative());
  EXPECT_EQ(picked.GetName().str(), "MATS/CAF\xC9.MAT");
  EXPECT_TRUE(FileExists(picked.GetFullPath()));
  EXPECT_TRUE(answerer.Texts().empty());

  // Names that Windows-1252 cannot write are refused with a message, never stored as "?".
  struct Case {
    std::string picked;
    std::string shown;
  } cases[] = {
      {dir / (greek + "/OBJSTORE/\xE4\xB8\xAD.mat"), dir / "?mega/OBJSTORE/?.mat"},  // 中.mat inside
      {dir / (greek + "/a.mat"), dir / "?mega/a.mat"},                              // outside it
  };
  int i = 0;
  for (const auto& c : cases) {
    answerer.Clear();
    KMaterialFileName name(c.picked.c_str());
    EXPECT_FALSE(name.MakeRelative()) << "case " << i;
    EXPECT_TRUE(name.GetName().IsEmpty()) << "case " << i;
    EXPECT_EQ(answerer.Texts(), std::vector<CString>{CString("The file name ") + CString(c.shown) +
                                                     " cannot be used: it holds characters that cannot be written into "
                                                     "the file."})
        << "case " << i;
    ++i;
  }
}
