// File dialogs: the class library's filter strings, the default extension, native paths through the hook.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/ui/filedialog.h"

namespace {
// The program's File Open filter.
constexpr const char* kOpenFilter =
    "Common Files|*.wsp;*.env;*.rdr;*.mat;*.bmp;*.jpg;*.pcd;*.pcx;*.tga;*.tif|Workspace Files (*.wsp)|*.wsp|"
    "Environment Files (*.env)|*.env|Render Setting Files (*.rdr)|*.rdr|Material Files (*.mat)|*.mat|"
    "Image Files (*.bmp;*.jpg;*.pcd;*.pcx;*.tga;*.tif)|*.bmp;*.jpg;*.pcd;*.pcx;*.tga;*.tif|All Files (*.*)|*.*||";
}  // namespace

TEST(FileDialog, FilterStringSplitsIntoDescriptionsAndPatterns) {
  const auto filters = CFileDialog::ParseFilter(kOpenFilter);
  ASSERT_EQ(filters.size(), 7u);
  EXPECT_EQ(filters[0].description, CString("Common Files"));
  EXPECT_EQ(filters[0].patterns, CString("*.wsp;*.env;*.rdr;*.mat;*.bmp;*.jpg;*.pcd;*.pcx;*.tga;*.tif"));
  EXPECT_EQ(filters[5].description, CString("Image Files (*.bmp;*.jpg;*.pcd;*.pcx;*.tga;*.tif)"));
  EXPECT_EQ(filters[6].patterns, CString("*.*"));
  EXPECT_TRUE(CFileDialog::ParseFilter(nullptr).empty());
  EXPECT_EQ(CFileDialog::ParseFilter("A|*.a").size(), 1u) << "a filter without its closing bars";
}

TEST(FileDialog, AnswersComeThroughTheModalHook) {
  const struct {
    BOOL open;
    const char* typed;
    const char* expected;
  } cases[] = {
      {FALSE, "/tmp/scene", "/tmp/scene.wsp"},        // save: the default extension is added
      {FALSE, "/tmp/scene.old", "/tmp/scene.old"},    // save: a name with an extension keeps it
      {TRUE, "/tmp/scene", "/tmp/scene"},             // open: the name as chosen
      {FALSE, "/tmp/v1.2/scene", "/tmp/v1.2/scene.wsp"},  // a dot in a folder is no extension
      // A native path with characters Windows-1252 cannot hold survives byte for byte.
      {TRUE, "/home/\xE4\xB8\xAD\xE6\x96\x87/\xCE\xB1.wsp", "/home/\xE4\xB8\xAD\xE6\x96\x87/\xCE\xB1.wsp"},
  };
  for (const auto& c : cases) {
    ScopedModalAnswerer answers;
    answers.ThenFileName(c.typed);
    CFileDialog dlg(c.open, ".wsp", nullptr, OFN_HIDEREADONLY, "Workspace Files (*.wsp)|*.wsp||");
    ASSERT_EQ(dlg.DoModal(), IDOK) << c.typed;
    EXPECT_EQ(dlg.GetPathName(), CString(c.expected)) << c.typed;
  }
  ScopedModalAnswerer answers;
  answers.ThenFileName("/tmp/x.wsp", IDCANCEL);
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, kOpenFilter);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.GetPathName(), CString(""));
}

TEST(FileDialog, NameParts) {
  ScopedModalAnswerer answers;
  answers.ThenFileName("/data/OBJSTORE/ROOM.WSP");
  CFileDialog dlg(TRUE);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetFileName(), CString("ROOM.WSP"));
  EXPECT_EQ(dlg.GetFileExt(), CString("WSP"));
  EXPECT_EQ(dlg.GetFileTitle(), CString("ROOM"));
}

// The dialog shows each filter by its description alone, as the filter string gives it; the
// patterns are not repeated behind it.
TEST(FileDialog, TheFileTypeListShowsTheDescriptions) {
  std::vector<std::string> shown;
  QTimer::singleShot(0, [&shown] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    auto* types = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    for (int i = 0; i < types->count(); ++i) shown.push_back(types->itemText(i).toStdString());
    dlg->reject();
  });
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, kOpenFilter);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(shown, (std::vector<std::string>{"Common Files", "Workspace Files (*.wsp)", "Environment Files (*.env)",
                                "Render Setting Files (*.rdr)", "Material Files (*.mat)",
                                "Image Files (*.bmp;*.jpg;*.pcd;*.pcx;*.tga;*.tif)", "All Files (*.*)"}));
}
