// The material preview's files: the background copied to PREV.ENV, the material written to PREVIEW.MAT,
// the failures before a render, and the files going only when the last pending preview ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "appearance/material.h"
#include "appearance/material_preview.h"
#include "platform/core/exceptions.h"
#include "platform/core/program_folder.h"
#include "platform/core/setting_view.h"
#include "material_test_util.h"
#include "texture_test_kinds.h"

using appearance_test::ReadBytes;
using appearance_test::TempDir;
using appearance_test::WriteBytes;

namespace {
namespace fs = std::filesystem;

// A window whose values are the ones shown, or one whose field does not validate.
class TWindow : public CSettingView {
 public:
  TWindow(CMaterialDoc& doc, bool valid) : m_doc(doc), m_valid(valid) {}
  void SaveToDocument() override {
    ++m_saves;
    if (!m_valid) AfxThrowUserException();
    m_doc.m_name = "Shown";
    m_doc.m_hardness = 77.0;
  }
  void OnDocumentUpdate(CDocumentObserver*, LPARAM, CObject*) override {}
  CMaterialDoc& m_doc;
  bool m_valid;
  int m_saves = 0;
};

class MaterialPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTextureKinds();
    SetProgramFolder(CString(m_dir.path().c_str()));
    fs::create_directory(Store());
    // Each background holds its own name, so a copy shows which one was taken.
    for (const char* name : {"PREVBLK.ENV", "PREVWHT.ENV", "PREVCLR.ENV"})
      WriteBytes(Store() / name, std::vector<BYTE>(name, name + 11));
    m_previous = SetPreviewRenderer([this](const CString& path, std::function<void()> completion) {
      m_workspaces.push_back(path.c_str());
      m_completions.push_back(std::move(completion));
    });
  }
  void TearDown() override {
    m_completions.clear();
    SetPreviewRenderer(std::move(m_previous));
    SetProgramFolder(CString());
    EXPECT_EQ(PendingPreviewCount(), 0);
  }

  fs::path Store() const { return fs::path(m_dir.path()) / "OBJSTORE"; }
  bool Exists(const char* name) const { return fs::exists(Store() / name); }
  std::vector<BYTE> Held(const char* name) const { return ReadBytes((Store() / name).string()); }
  CString Workspace(const char* name) const { return PreviewFilePath(name); }

  TempDir m_dir;
  KPreviewRenderer m_previous;
  std::vector<std::string> m_workspaces;
  std::vector<std::function<void()>> m_completions;
};
}  // namespace

TEST_F(MaterialPreviewTest, BackgroundPicksTheEnvironmentCopiedOverPrevEnv) {
  const struct {
    BYTE background;
    const char* file;
  } cases[] = {{1, "PREVBLK.ENV"}, {2, "PREVWHT.ENV"}, {3, "PREVCLR.ENV"}, {0, "PREVCLR.ENV"}, {200, "PREVCLR.ENV"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.background));
    CMaterialDoc doc;
    doc.m_previewBackground = c.background;
    doc.RenderPreview(Workspace(kPreviewSphereWorkspace));
    EXPECT_EQ(Held("PREV.ENV"), Held(c.file));
    ASSERT_FALSE(m_completions.empty());
    m_completions.back()();
  }
  EXPECT_EQ(PendingPreviewCount(), 0);
}

TEST_F(MaterialPreviewTest, MaterialIsWrittenWithTheWindowsValuesAndTheDocumentStaysAsItWas) {
  CMaterialDoc doc;
  doc.SetPathName("/somewhere/GOLD.MAT", FALSE);
  doc.SetTitle("GOLD.MAT");
  doc.m_color = KColor(200, 150, 20);
  doc.m_phong = 0;
  doc.AddTexture(new TFixedTexture(TFixedTexture::kColor, KColor(1, 2, 3)));
  doc.AddTexture(new TFixedTexture(TFixedTexture::kNormal, KColor(), CVector(0, 1, 0)));
  TWindow window(doc, true);
  doc.AddObserver(&window);
  doc.RenderPreview(Workspace(kPreviewBoxWorkspace));
  doc.RemoveObserver(&window);

  EXPECT_GE(window.m_saves, 1);
  EXPECT_EQ(doc.GetPathName(), CString("/somewhere/GOLD.MAT"));
  EXPECT_EQ(doc.GetTitle(), CString("GOLD.MAT"));
  EXPECT_FALSE(doc.IsModified());
  CMaterialDoc back;
  ASSERT_TRUE(back.OnOpenDocument((Store() / "PREVIEW.MAT").c_str()));
  EXPECT_EQ(back.m_name, CString("Shown"));
  EXPECT_EQ(back.m_hardness, 77.0);
  EXPECT_EQ(back.m_phong, 0);
  EXPECT_EQ(back.GetColor().y, 150.0);
  ASSERT_EQ(back.GetTextures().GetCount(), 2);
  EXPECT_TRUE(static_cast<KTexture*>(back.GetTextures().GetHead())->ModifiesColor());
  EXPECT_TRUE(static_cast<KTexture*>(back.GetTextures().GetTail())->ModifiesNormal());
  EXPECT_EQ(m_workspaces, (std::vector<std::string>{(Store() / "PREVBOX.WSP").string()}));
  m_completions.front()();
}

TEST_F(MaterialPreviewTest, FailuresBeforeTheRenderOpenNoWorkspace) {
  {
    // A field that does not validate: nothing is written and nothing old is rendered.
    CMaterialDoc doc;
    TWindow window(doc, false);
    doc.AddObserver(&window);
    EXPECT_THROW(doc.RenderPreview(Workspace(kPreviewSphereWorkspace)), CUserException);
    doc.RemoveObserver(&window);
    EXPECT_FALSE(Exists("PREV.ENV"));
    EXPECT_FALSE(Exists("PREVIEW.MAT"));
  }
  {
    // PREVIEW.MAT cannot be created: the file error ends the command.
    fs::create_directory(Store() / "PREVIEW.MAT");
    CMaterialDoc doc;
    EXPECT_THROW(doc.RenderPreview(Workspace(kPreviewSphereWorkspace)), CFileException);
    fs::remove(Store() / "PREVIEW.MAT");
  }
  EXPECT_TRUE(m_workspaces.empty());
  EXPECT_EQ(PendingPreviewCount(), 0);
}

TEST_F(MaterialPreviewTest, MissingBackgroundLeavesPrevEnvAndStillRenders) {
  WriteBytes(Store() / "PREV.ENV", {'o', 'l', 'd'});
  fs::remove(Store() / "PREVWHT.ENV");
  CMaterialDoc doc;
  doc.m_previewBackground = 2;
  doc.RenderPreview(Workspace(kPreviewComplexWorkspace));
  EXPECT_EQ(Held("PREV.ENV"), (std::vector<BYTE>{'o', 'l', 'd'}));
  EXPECT_EQ(m_workspaces.size(), 1u);
  m_completions.front()();
}

TEST_F(MaterialPreviewTest, FilesGoWhenTheLastPendingPreviewEnds) {
  CMaterialDoc first, second;
  first.RenderPreview(Workspace(kPreviewSphereWorkspace));
  second.RenderPreview(Workspace(kPreviewBoxWorkspace));
  ASSERT_EQ(m_completions.size(), 2u);
  EXPECT_EQ(PendingPreviewCount(), 2);

  // The first render ends (its callback may be run twice through copies): the second still
  // needs the files.
  std::function<void()> copy = m_completions[0];
  m_completions[0]();
  copy();
  EXPECT_TRUE(Exists("PREVIEW.MAT"));
  EXPECT_TRUE(Exists("PREV.ENV"));

  // The second ends on a worker thread.
  std::thread worker(m_completions[1]);
  worker.join();
  EXPECT_FALSE(Exists("PREVIEW.MAT"));
  EXPECT_FALSE(Exists("PREV.ENV"));
  EXPECT_EQ(PendingPreviewCount(), 0);
}

TEST_F(MaterialPreviewTest, PreviewThatStartsNoRenderKeepsTheFilesAndHoldsNoOtherBack) {
  CMaterialDoc rendered, declined;
  rendered.RenderPreview(Workspace(kPreviewSphereWorkspace));
  // A renderer that lets the completion go (no workspace, not a camera view) ends the claim.
  declined.RenderPreview(Workspace(kPreviewBoxWorkspace));
  m_completions.pop_back();
  EXPECT_EQ(PendingPreviewCount(), 1);
  EXPECT_TRUE(Exists("PREVIEW.MAT"));
  m_completions.back()();
  EXPECT_FALSE(Exists("PREVIEW.MAT"));

  // Alone, a declined preview leaves its files for the next preview to overwrite.
  declined.RenderPreview(Workspace(kPreviewBoxWorkspace));
  m_completions.clear();
  EXPECT_EQ(PendingPreviewCount(), 0);
  EXPECT_TRUE(Exists("PREVIEW.MAT"));
  EXPECT_TRUE(Exists("PREV.ENV"));
}

TEST_F(MaterialPreviewTest, DeletingSkipsAFileThatIsGone) {
  WriteBytes(Store() / "PREV.ENV", {'x'});
  CMaterialDoc::DeletePreviewFiles();
  EXPECT_FALSE(Exists("PREV.ENV"));
  EXPECT_FALSE(Exists("PREVIEW.MAT"));
}
