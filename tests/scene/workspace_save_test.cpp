// Saving a workspace with its form files: all files replaced together or none, whatever fails and wherever, and a form file too big for its record named in the message.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/message_box.h"
#include "platform/core/path.h"
#include "scene/form.h"
#include "scene/workspace.h"
#include "tests/common/save_steps.h"
#include "workspace_test_util.h"

using save_test::Differences;
using save_test::ScopedSaveSteps;
using save_test::Snapshot;
using workspace_test::DataFolder;

namespace {

// A form with one layer holding a quad over four points.
KObject* MakeForm(const char* name, const char* file) {
  auto* form = new KObject;
  form->SetName(name);
  form->SetFileName(file);
  auto* layer = new KLayer;
  auto* quad = new KPolygon;
  for (const CVector& v : {CVector(0, 0, 0), CVector(10, 0, 0), CVector(10, 10, 0), CVector(0, 10, 0)}) {
    auto* point = new KPoint(v);
    form->GetPoints().AddTail(point);
    quad->AddPoint(point);
  }
  layer->AddPolygon(quad);
  form->GetLayers().AddTail(layer);
  form->UpdateWorld();
  return form;
}

// A workspace of forms saved once as SCENE.WSP, then changed so that every one of its files
// would be written anew.
struct SavedScene {
  CPrismalDoc doc;
  std::vector<KObject*> forms;
  std::map<std::string, std::string> old;

  SavedScene(const DataFolder& folder, const std::vector<const char*>& files,
             const std::function<void(KObject&)>& grow = nullptr) {
    EXPECT_TRUE(doc.OnNewDocument());
    for (const char* file : files) {
      forms.push_back(MakeForm(file, file));
      doc.m_objects.AddTail(forms.back());
    }
    if (grow) grow(*forms.back());
    EXPECT_TRUE(doc.OnSaveDocument("SCENE.WSP"));
    old = Snapshot(folder / "");
    EXPECT_EQ(old.size(), files.size() + 1);
    doc.m_name = "Changed";
    for (KObject* form : forms) form->GetPoints().AddTail(new KPoint(1, 2, 3));
    doc.SetModifiedFlag();
  }
};

}  // namespace

// A real limit on the size of a file, reached by the last form file: the first ones would fit.
TEST(WorkspaceSave, FileSizeLimitReachedPartWayKeepsEveryOldFile) {
  DataFolder folder;
  ScopedMessageBoxAnswerer answerer(IDOK);
  SavedScene scene(folder, {"A.FRM", "B.FRM", "C.FRM"}, [](KObject& big) { big.AddDisk(10, 2000, FALSE); });
  ASSERT_GT(scene.old.at("C.FRM").size(), 40000u);
  ASSERT_LT(scene.old.at("A.FRM").size(), 4000u);

  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Beyond the limit a write fails (rather than the signal ending the process).
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16384, 16384};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    ScopedMessageBoxAnswerer inChild(IDOK);
    const BOOL saved = scene.doc.OnSaveDocument("SCENE.WSP");
    const bool toldFull = inChild.Texts() == std::vector<CString>{"Destination disk drive is full."};
    ::_exit(saved ? 1 : toldFull && scene.doc.IsModified() ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save reported success; 2: not the disk-full message";
  EXPECT_EQ(Differences(Snapshot(folder / ""), scene.old), "") << "every old file as it was, no temporary left";
}

// Each step that reaches the disk fails in turn: the save fails with one message and, up to
// the last rename, leaves every old file as it was. The folder's sync comes after the renames:
// its failure fails the save with the new files in place.
TEST(WorkspaceSave, AFailedStepAnywhereKeepsEveryOldFile) {
  DataFolder folder;
  ScopedMessageBoxAnswerer answerer(IDOK);
  SavedScene scene(folder, {"A.FRM", "B.FRM", "C.FRM"});
  const CString writeError =
      CString("An unexpected error occurred while writing ") + GetFullFileName("SCENE.WSP") + ".";
  int failAt = 1;
  for (;; ++failAt) {
    answerer.Clear();
    ScopedSaveSteps steps(failAt);
    const BOOL saved = scene.doc.OnSaveDocument("SCENE.WSP");
    if (int(steps.Log().size()) < failAt) {
      EXPECT_TRUE(saved) << "no step failed";
      break;
    }
    EXPECT_FALSE(saved) << "step " << failAt;
    EXPECT_TRUE(scene.doc.IsModified()) << "step " << failAt;
    EXPECT_EQ(answerer.Texts(), std::vector<CString>{writeError}) << "step " << failAt;
    const auto now = Snapshot(folder / "");
    if (steps.Log()[std::size_t(failAt) - 1].folder) {
      EXPECT_NE(Differences(now, scene.old), "") << "step " << failAt << ": the renames were done";
      EXPECT_EQ(now.size(), scene.old.size()) << "step " << failAt << ": no temporary left";
      for (const auto& [name, bytes] : scene.old) kestrane_test::WriteBytes(folder / name, bytes);
    } else {
      EXPECT_EQ(Differences(now, scene.old), "") << "step " << failAt;
    }
  }
  // Four files synced, four renamed, one folder synced.
  EXPECT_EQ(failAt, 10);
  const auto saved = Snapshot(folder / "");
  for (const auto& [name, bytes] : scene.old) EXPECT_TRUE(saved.at(name) != bytes) << name << " was saved anew";
}

// A form file that its record cannot hold fails the workspace's save with a message naming
// that form file, and no file of the save is replaced.
TEST(WorkspaceSave, AFormFileTooBigForItsRecordIsNamedAndNothingIsReplaced) {
  struct Case {
    const char* what;
    std::function<void(KObject&)> grow;
    const char* tail;
  };
  const Case cases[] = {
      {"more objects than an archive indexes",
       [](KObject& form) {
         for (int i = 0; i < 33000; ++i) form.GetPoints().AddTail(new KPoint(double(i), 0, 0));
       },
       ": it holds more than 32,765 objects."},
      {"a polygon whose corners a WORD cannot count",
       [](KObject& form) {
         KObList& points = form.GetPoints();
         auto* fan = new KPolygon;
         for (int i = 0; i < 65536; ++i) fan->AddPoint(static_cast<KPoint*>(points.GetAt(points.FindIndex(i % 3))));
         static_cast<KLayer*>(form.GetLayers().GetHead())->AddPolygon(fan);
       },
       ": a list in it holds more than 65,535 entries."},
  };
  for (const Case& c : cases) {
    DataFolder folder;
    ScopedMessageBoxAnswerer answerer(IDOK);
    SavedScene scene(folder, {"A.FRM", "BIG.FRM", "C.FRM"});
    c.grow(*scene.forms[1]);
    EXPECT_FALSE(scene.doc.OnSaveDocument("SCENE.WSP")) << c.what;
    EXPECT_TRUE(scene.doc.IsModified()) << c.what;
    ASSERT_EQ(answerer.Texts().size(), 1u) << c.what;
    const std::string text(answerer.Texts()[0]);
    const std::string head = "Unable to save ";
    ASSERT_EQ(text.rfind(head, 0), 0u) << c.what << ": " << text;
    ASSERT_GT(text.size(), head.size() + std::strlen(c.tail)) << c.what << ": " << text;
    ASSERT_EQ(text.substr(text.size() - std::strlen(c.tail)), c.tail) << c.what << ": " << text;
    const std::string named = text.substr(head.size(), text.size() - head.size() - std::strlen(c.tail));
    EXPECT_TRUE(std::filesystem::equivalent(ResolveFileName(CString(named)), folder / "BIG.FRM"))
        << c.what << ": " << text;
    EXPECT_EQ(Differences(Snapshot(folder / ""), scene.old), "") << c.what;
  }
}

// The longest list a WORD counts is written and read back whole.
TEST(WorkspaceSave, PolygonWithAsManyCornersAsAWordCountsReadsBackWhole) {
  DataFolder folder;
  ScopedMessageBoxAnswerer answerer(IDOK);
  {
    CPrismalDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KObject* form = MakeForm("Fan", "FAN.FRM");
    KObList& points = form->GetPoints();
    auto* fan = new KPolygon;
    for (int i = 0; i < 65535; ++i) fan->AddPoint(static_cast<KPoint*>(points.GetAt(points.FindIndex(i % 3))));
    static_cast<KLayer*>(form->GetLayers().GetHead())->AddPolygon(fan);
    doc.m_objects.AddTail(form);
    ASSERT_TRUE(doc.OnSaveDocument("FAN.WSP"));
  }
  CPrismalDoc back;
  ASSERT_TRUE(back.OnOpenDocument("FAN.WSP"));
  EXPECT_TRUE(answerer.Texts().empty());
  ASSERT_EQ(back.m_objects.GetCount(), 1);
  auto* form = static_cast<KObject*>(back.m_objects.GetHead());
  const KObList& polygons = static_cast<KLayer*>(form->GetLayers().GetHead())->GetPolygons();
  ASSERT_EQ(polygons.GetCount(), 2);
  const KObList& corners = static_cast<KPolygon*>(polygons.GetTail())->GetPoints();
  ASSERT_EQ(corners.GetCount(), 65535);
  EXPECT_EQ(corners.GetTail(), form->GetPoints().GetAt(form->GetPoints().FindIndex(2))) << "corner 65,534 is point 2";
}
