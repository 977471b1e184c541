// Keeping clones current: every master's clones, one clone alone, the hints and texts around each refresh.
#include <gtest/gtest.h>

#include "clipboard_test_util.h"
#include "platform/core/status_text.h"
#include "platform/core/wait_cursor.h"

using namespace clipboard_test;

namespace {

std::vector<double> WorldXs(KObject& form) {
  std::vector<double> out;
  for (POSITION pos = form.GetPoints().GetHeadPosition(); pos;)
    out.push_back(static_cast<KPoint*>(CObList::GetNext(pos))->GetWorld().x);
  return out;
}

// Two masters A (square of side 10) and B (side 20), clones A1, A2 of A and B1 of B, a plain
// form and a camera. Every clone is still empty.
class ClonesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a = MakeForm("A", "A.FRM", CVector(0, 0, 0), 10);
    b = MakeForm("B", "B.FRM", CVector(0, 0, 0), 20);
    a1 = MakeClone("A1", a, CVector(100, 0, 0));
    a2 = MakeClone("A2", a, CVector(200, 0, 0));
    b1 = MakeClone("B1", b, CVector(300, 0, 0));
    plain = MakeForm("P", "P.FRM", CVector(0, 0, 0), 5);
    auto* camera = new KCamera;
    for (KRoot* root : std::initializer_list<KRoot*>{a1, a, plain, b1, camera, a2, b}) AddRoot(doc, root);
  }

  CPrismalDoc doc;
  KObject *a, *b, *a1, *a2, *b1, *plain;
};

TEST_F(ClonesTest, EveryMasterRefreshesItsClonesWithoutDrawing) {
  // The masters change after their clones were made.
  a->AddPlane(4, 4, 1, 1);
  HintRecorder view(doc);
  ScopedStatusTextRecorder status;

  EXPECT_TRUE(doc.UpdateClones());

  EXPECT_EQ(a1->GetPoints().GetCount(), 8);
  EXPECT_EQ(a1->GetLayers().GetCount(), 2);
  EXPECT_EQ(a2->GetPoints().GetCount(), 8);
  EXPECT_EQ(b1->GetPoints().GetCount(), 4);
  EXPECT_EQ(plain->GetPoints().GetCount(), 4);
  // Each clone is placed by its own frame: B1's square of side 20 starts at x = 300.
  EXPECT_EQ(WorldXs(*b1), (std::vector<double>{300, 320, 320, 300}));
  EXPECT_TRUE(view.hints.empty());
  EXPECT_EQ(status.Texts(), std::vector<CString>(3, "Updating Clones"));
  EXPECT_EQ(KScopedWaitCursor::Depth(), 0);
}

TEST_F(ClonesTest, OneMasterWithRedrawErasesAndDrawsEachOfItsClonesInListOrder) {
  HintRecorder view(doc);
  doc.UpdateClones(a, nullptr, TRUE);
  EXPECT_EQ(view.hints, (std::vector<std::pair<int, std::string>>{{3, "A1"}, {1, "A1"}, {3, "A2"}, {1, "A2"}}));
  EXPECT_EQ(a1->GetPoints().GetCount(), 4);
  EXPECT_EQ(b1->GetPoints().GetCount(), 0);
}

TEST_F(ClonesTest, AGivenCloneIsTheOnlyOneRefreshedAndOnlyByItsOwnMaster) {
  HintRecorder view(doc);
  doc.UpdateClones(a, a2, TRUE);
  EXPECT_EQ(view.hints, (std::vector<std::pair<int, std::string>>{{3, "A2"}, {1, "A2"}}));
  EXPECT_EQ(a1->GetPoints().GetCount(), 0);
  EXPECT_EQ(a2->GetPoints().GetCount(), 4);

  view.hints.clear();
  doc.UpdateClones(a, b1, TRUE);  // not a clone of A
  doc.UpdateClones(plain, nullptr, TRUE);  // a master of nothing
  EXPECT_TRUE(view.hints.empty());
  EXPECT_EQ(b1->GetPoints().GetCount(), 0);
}

TEST_F(ClonesTest, TheCommandRepaintsEveryViewOnceAndMarksTheWorkspaceModified) {
  HintRecorder view(doc);
  doc.OnEditUpdateClones();
  EXPECT_EQ(view.hints, (std::vector<std::pair<int, std::string>>{{0, ""}}));
  EXPECT_EQ(a2->GetPoints().GetCount(), 4);
  EXPECT_TRUE(doc.IsModified());
}

TEST(Clones, AWorkspaceWithoutMastersChangesNothing) {
  CPrismalDoc doc;
  KObject* form = MakeForm("F", "F.FRM", CVector(0, 0, 0));
  AddRoot(doc, form);
  AddRoot(doc, new KCamera);
  HintRecorder view(doc);
  ScopedStatusTextRecorder status;
  int cursorChanges = 0;
  WaitCursorHandler previous = SetWaitCursorHandler([&](bool) { ++cursorChanges; });

  EXPECT_FALSE(doc.UpdateClones());
  doc.OnEditUpdateClones();

  SetWaitCursorHandler(std::move(previous));
  EXPECT_TRUE(view.hints.empty());
  EXPECT_TRUE(status.Texts().empty());
  EXPECT_EQ(cursorChanges, 0);
  EXPECT_EQ(form->GetPoints().GetCount(), 4);
  EXPECT_FALSE(doc.IsModified());
}

}  // namespace
