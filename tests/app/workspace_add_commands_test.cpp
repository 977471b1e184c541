// The adding commands in the running program: each runs its dialog from the workspace's command table, adds to
// the workspace, and what it made is saved in the workspace and its form files.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/message_box.h"
#include "platform/ui/doctemplate.h"
#include "resources/ids.h"
#include "scene/form.h"
#include "scene/workspace.h"
#include "tests/app/app_fixture.h"
#include "tests/scene/clipboard_test_util.h"

namespace {
// Returns the first CPrismalDoc in the document manager's order, or null when no workspace is
// open. The cast skips documents of other types.
CPrismalDoc* OpenWorkspace(CKestraneApp& app) {
  for (CDocument* doc : app.GetDocManager()->GetDocuments())
    if (auto* workspace = dynamic_cast<CPrismalDoc*>(doc)) return workspace;
  return nullptr;
}

// A square in one layer, selected at the head of the workspace, its first polygon selected.
KObject* AddSquareForm(CPrismalDoc& doc) {
  KObject* form = clipboard_test::MakeForm("Box", "BOX.FRM", CVector(0, 0, 0));
  doc.m_objects.AddHead(form);
  doc.m_objects.Select(form, TRUE);
  auto* layer = static_cast<KLayer*>(form->GetLayers().GetHead());
  form->GetLayers().Select(layer, TRUE);
  // The selection goes down one level at a time: form, layer, polygon. The sweep commands further
  // on run at the polygon level and need this last one.
  layer->GetPolygons().Select(static_cast<KDrawable*>(layer->GetPolygons().GetHead()), TRUE);
  return form;
}

// A comparison adds 0 or 1, so the result is the number of layers with exactly this name.
// Expecting 1 catches both a command that added nothing and one that added its layer twice.
int LayersNamed(KObject& form, const char* name) {
  int n = 0;
  for (POSITION pos = form.GetLayers().GetHeadPosition(); pos;)
    n += static_cast<KLayer*>(CObList::GetNext(pos))->GetName() == name;
  return n;
}

class AddCommandsTest : public AppTest {};

TEST_F(AddCommandsTest, PrimitivesSweepsAndAnArrayAreMadeAndSaved) {
  const std::filesystem::path store = std::filesystem::path(m_program.path()) / "OBJSTORE";
  std::filesystem::create_directories(store);
  ScopedModalAnswerer answers;
  // Queued before Start, because the program asks its first question while it is starting. The
  // answerer is also declared before the app, so it outlives it.
  answers.ThenChoose(0);  // File New at the start: a workspace
  auto app = Start(&answers);
  CMainFrame* main = MainOf(*app);
  ASSERT_NE(main, nullptr);
  CPrismalDoc* doc = OpenWorkspace(*app);
  ASSERT_NE(doc, nullptr);
  app->RunIdleNow();
  // Nothing is selected in the new workspace yet, so there is no form to add to. The same sphere
  // command is expected to be enabled once the square is selected.
  EXPECT_FALSE(main->IsCommandEnabled(ID_ADD_SPHERE));
  EXPECT_FALSE(main->IsCommandEnabled(ID_OBJECT_ARRAY));

  KObject* form = AddSquareForm(*doc);
  // Collects the text of any message box from here on. The list must still be empty after the last
  // command.
  ScopedMessageBoxAnswerer messages;
  // One adding command, the dialog it must open and the layer it must leave in the selected form.
  struct Step {
    UINT command;
    UINT dialog;
    const char* layer;
  };
  const Step steps[] = {
      {ID_ADD_SPHERE, IDD_SPHERE_DEF, "Sphere Group"}, {ID_ADD_CYLINDER, IDD_CYLINDER_DEF, "Cylinder Group"},
      {ID_ADD_CONE, IDD_CONE_DEF, "Cone Group"},       {ID_ADD_PLANE, IDD_PLANE_DEF, "Plane Group"},
      {ID_ADD_DISK, IDD_DISK_DEF, "Disk Group"},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(main->IsCommandEnabled(s.command)) << s.command;
    // The answer is queued first, because the dialog runs inside ExecuteCommand and would
    // otherwise find none waiting. OK is given with the fields untouched, so the values the dialog
    // opens with must be usable.
    answers.Then([&](KModalRun& run) {
      EXPECT_EQ(run.GetTemplateId(), s.dialog);
      return int(IDOK);
    });
    EXPECT_TRUE(main->ExecuteCommand(s.command)) << s.command;
    EXPECT_EQ(LayersNamed(*form, s.layer), 1) << s.command;
  }
  EXPECT_TRUE(doc->IsModified());

  // The level is written straight into the document, so no level command runs between the
  // primitives and the sweeps.
  doc->m_level = kLevelPolygon;
  app->RunIdleNow();
  EXPECT_TRUE(main->IsCommandEnabled(ID_OBJECT_LATHE));
  answers.Then([](KModalRun& run) {
    EXPECT_EQ(run.GetTemplateId(), UINT(IDD_LATHE));
    EXPECT_EQ(run.GetItemText(IDC_SWEEP_DIVISIONS), CString("12"));
    run.SetItemText(IDC_SWEEP_DIVISIONS, "8");
    return int(IDOK);
  });
  EXPECT_TRUE(main->ExecuteCommand(ID_OBJECT_LATHE));
  // The document holds the accepted 8 in place of the 12 the dialog opened with.
  EXPECT_EQ(doc->m_latheDivisions, 8);
  EXPECT_EQ(LayersNamed(*form, "Lathe Group"), 1);
  answers.Then([](KModalRun& run) {
    EXPECT_EQ(run.GetTemplateId(), UINT(IDD_EXTRUDE));
    EXPECT_EQ(run.GetItemText(IDC_EXTRUDE_TRANSLATION_X), CString("-50"));
    EXPECT_EQ(run.GetItemText(IDC_EXTRUDE_SCALE_Y), CString("1"));
    return int(IDOK);
  });
  EXPECT_TRUE(main->ExecuteCommand(ID_OBJECT_EXTRUDE));
  EXPECT_EQ(LayersNamed(*form, "Extrusion Group"), 1);
  // One extrusion adds two layers: the swept sides and a separate back face.
  EXPECT_EQ(LayersNamed(*form, "Back Face Group"), 1);

  doc->m_level = kLevelRoot;
  app->RunIdleNow();
  answers.Then([](KModalRun& run) {
    EXPECT_EQ(run.GetTemplateId(), UINT(IDD_ARRAY));
    // The number counts the original too: 3 along x turns one form into three, two of them new.
    // The other fields keep what the dialog opened with, and the total of 3 shows that they add no
    // further copies.
    run.SetItemText(IDC_ARRAY_NUMBER_X, "3");
    run.SetItemText(IDC_ARRAY_SPACING_X, "40");
    return int(IDOK);
  });
  EXPECT_TRUE(main->ExecuteCommand(ID_OBJECT_ARRAY));
  ASSERT_EQ(doc->m_objects.GetCount(), 3);
  EXPECT_TRUE(messages.Texts().empty());
  EXPECT_EQ(answers.Unexpected(), 0);

  // Saved and read back: the three forms with their own form files, the geometry inside them.
  const int layers = form->GetLayers().GetCount();
  // Counted after the last command, so these are the totals of the primitives, the sweeps and the
  // square together. The array's copies must match them as well.
  const int points = form->GetPoints().GetCount();
  const std::string path = (store / "ADDED.WSP").string();
  ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
  for (const char* file : {"BOX.FRM", "BOXA1.FRM", "BOXA2.FRM"})
    EXPECT_TRUE(std::filesystem::exists(store / file)) << file;
  // A second document that reads only from the disk, so nothing still in memory in the first one
  // can make the checks pass.
  CPrismalDoc again;
  ASSERT_TRUE(again.OnOpenDocument(path.c_str()));
  ASSERT_EQ(again.m_objects.GetCount(), 3);
  for (POSITION pos = again.m_objects.GetHeadPosition(); pos;) {
    auto* read = static_cast<KObject*>(CObList::GetNext(pos));
    EXPECT_EQ(read->GetLayers().GetCount(), layers) << read->GetName();
    EXPECT_EQ(read->GetPoints().GetCount(), points) << read->GetName();
  }
  // With the flag cleared, closing has no changes to ask about. No answer is queued for such a
  // question.
  doc->SetModifiedFlag(FALSE);
  EXPECT_EQ(Close(app), 0);
}
}  // namespace
