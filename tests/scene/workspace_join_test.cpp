// Join: forms into the first selected form that is not a clone, masters asked about first, and the selected points or layers of each form.
#include <gtest/gtest.h>

#include "clipboard_test_util.h"
#include "platform/core/message_box.h"
#include "platform/core/status_text.h"

using namespace clipboard_test;

namespace {

const char* const kMasterQuestion =
    "Form is a master of clones.  Deleting this object will delete all clones.  Ok to delete?";

// Gives the world x of each point in list order. As the tests place their forms at different x
// positions, the result tells which form each point came from and whether it moved in the join.
std::vector<double> WorldXs(KObject& form) {
  std::vector<double> out;
  for (POSITION pos = form.GetPoints().GetHeadPosition(); pos;)
    out.push_back(static_cast<KPoint*>(CObList::GetNext(pos))->GetWorld().x);
  return out;
}

// Selects the roots through the object list so that they end up in the order given.
void SelectInOrder(Workspace& ws, std::initializer_list<KRoot*> roots) {
  // Roots returns a separate vector, so the loop is not disturbed when a selection changes the
  // order of the object list. The list box is changed alongside, because the join is checked in
  // both.
  for (KRoot* root : Roots(ws.doc)) {
    ws.doc.m_objects.Select(root, FALSE);
    ws.windows.box.SelectByData(root, FALSE);
  }
  // Selecting puts a root at the front, so the last one wanted is selected first: for {a, b, c}
  // the calls are c, b, a and the list then begins a, b, c.
  for (auto it = std::rbegin(roots); it != std::rend(roots); ++it) {
    ws.doc.m_objects.Select(*it, TRUE);
    ws.windows.box.SelectByData(*it, TRUE);
  }
}

TEST(Join, FormsAfterTheTargetAreJoinedIntoItAndDeletedAndItsClonesRefreshed) {
  Workspace ws;
  KObject* a = MakeForm("A", "A.FRM", CVector(0, 0, 0), 1);
  KObject* b = MakeClone("B", a, CVector(10, 0, 0));
  // Gives the clone its master's four points, placed by its own frame at x = 10. Those are the
  // points expected from it in the joined form.
  b->RefreshFromMaster();
  KObject* c = MakeForm("C", "C.FRM", CVector(20, 0, 0), 1);
  KObject* d = MakeClone("D", a, CVector(100, 0, 0));  // not selected: refreshed afterwards
  for (KRoot* root : {static_cast<KRoot*>(a), static_cast<KRoot*>(b), static_cast<KRoot*>(c),
                      static_cast<KRoot*>(d)})
    ws.Add(root);
  SelectInOrder(ws, {a, b, c});
  ASSERT_TRUE(ws.doc.CanJoinSelection());

  ScopedStatusTextRecorder status;
  ScopedMessageBoxAnswerer box;
  ws.doc.OnEditJoin();

  EXPECT_TRUE(box.Texts().empty());  // a clone's deletion asks nothing
  EXPECT_EQ(Names(ws.doc), (std::vector<std::string>{"A", "D"}));
  EXPECT_EQ(ws.windows.box.Texts(), (std::vector<std::string>{"A*", "D"}));
  EXPECT_EQ(ws.doc.m_objects.GetSelectedCount(), 1);
  // A's square, then B's copy of it, then C's, each where it was in the world.
  EXPECT_EQ(WorldXs(*a), (std::vector<double>{0, 1, 1, 0, 10, 11, 11, 10, 20, 21, 21, 20}));
  EXPECT_EQ(a->GetLayers().GetCount(), 3);
  // A began with two clones. B was joined and deleted, so its count has to drop to 1 for D alone.
  EXPECT_EQ(a->GetCloneCount(), 1);
  EXPECT_EQ(d->GetPoints().GetCount(), 12);
  // Index 4 is the first point that came from B, at x = 10 in A. D stands 100 further along, so
  // its refreshed copy is at 110.
  EXPECT_EQ(WorldXs(*d)[4], 110.0);
  EXPECT_EQ(status.Texts().back(), CString("Objects joined"));
  EXPECT_TRUE(ws.doc.IsModified());
}

// The target is F1, the first selected root that is not a clone. K is selected too, but it stands
// before the target, so it is neither joined nor deleted.
TEST(Join, ACloneBeforeTheTargetTakesNoPart) {
  Workspace ws;
  KObject* master = MakeForm("M", "M.FRM", CVector(0, 0, 0), 1);
  KObject* clone = MakeClone("K", master, CVector(50, 0, 0));
  clone->RefreshFromMaster();
  KObject* first = MakeForm("F1", "F1.FRM", CVector(0, 0, 0), 2);
  KObject* second = MakeForm("F2", "F2.FRM", CVector(0, 0, 0), 3);
  for (KRoot* root : {static_cast<KRoot*>(master), static_cast<KRoot*>(clone), static_cast<KRoot*>(first),
                      static_cast<KRoot*>(second)})
    ws.Add(root);
  SelectInOrder(ws, {clone, first, second});

  ws.doc.OnEditJoin();

  EXPECT_EQ(Names(ws.doc), (std::vector<std::string>{"K", "F1", "M"}));
  EXPECT_EQ(clone->GetPoints().GetCount(), 4);
  EXPECT_EQ(master->GetCloneCount(), 1);
  // Four points of its own and four from F2. K's points would have made it 12.
  EXPECT_EQ(first->GetPoints().GetCount(), 8);
}

// Target T, then a selected master M whose clone K is not selected.
class JoinMasterTest : public ::testing::Test {
 protected:
  // Leaves the list as T, M, K with the first two selected, so that deleting M would also cost the
  // user a clone that takes no part in the join.
  void SetUp() override {
    target = MakeForm("T", "T.FRM", CVector(0, 0, 0), 1);
    master = MakeForm("M", "M.FRM", CVector(5, 0, 0), 2);
    clone = MakeClone("K", master, CVector(50, 0, 0));
    clone->RefreshFromMaster();
    ws.Add(target);
    ws.Add(master);
    ws.Add(clone);
    SelectInOrder(ws, {target, master});
  }
  Workspace ws;
  KObject *target, *master, *clone;
};

TEST_F(JoinMasterTest, AMasterTheUserKeepsStaysWholeAndIsNotJoined) {
  ScopedMessageBoxAnswerer box(IDNO);
  ws.doc.OnEditJoin();
  // The question comes once, and the answer No takes the master out of the join before any of its
  // points are copied.
  EXPECT_EQ(box.Texts(), (std::vector<CString>{kMasterQuestion}));
  EXPECT_EQ(Names(ws.doc), (std::vector<std::string>{"T", "M", "K"}));
  EXPECT_EQ(master->GetPoints().GetCount(), 4);
  EXPECT_EQ(master->GetCloneCount(), 1);
  EXPECT_EQ(target->GetPoints().GetCount(), 4);
}

TEST_F(JoinMasterTest, AMasterGivenUpIsJoinedAndTakesItsClonesWithIt) {
  ScopedMessageBoxAnswerer box(IDYES);
  ws.doc.OnEditJoin();
  EXPECT_EQ(box.Texts(), (std::vector<CString>{kMasterQuestion}));
  EXPECT_EQ(Names(ws.doc), (std::vector<std::string>{"T"}));
  EXPECT_EQ(ws.windows.box.Texts(), (std::vector<std::string>{"T*"}));
  // Four points of T and four of M. The unselected clone is deleted with its master, but its
  // points are not joined, as that would give 12.
  EXPECT_EQ(target->GetPoints().GetCount(), 8);
}

TEST_F(JoinMasterTest, AMasterWhoseClonesAreAllJoinedIsNotAskedAbout) {
  SelectInOrder(ws, {target, master, clone});
  // The box would answer No, so if the question were asked the master would be kept and the list
  // below would hold more than T.
  ScopedMessageBoxAnswerer box(IDNO);
  ws.doc.OnEditJoin();
  EXPECT_TRUE(box.Texts().empty());
  EXPECT_EQ(Names(ws.doc), (std::vector<std::string>{"T"}));
  EXPECT_EQ(target->GetPoints().GetCount(), 12);
}

TEST(Join, AtElementLevelsEverySelectedFormJoinsItsSelection) {
  Workspace ws;
  KObject* form = MakeForm("F", "F.FRM", CVector(0, 0, 0), 10);
  // A loose point on the square's first corner.
  auto* twin = new KPoint(0, 0, 0);
  form->GetPoints().AddTail(twin);
  // Works out the new point's world position from the form's frame, so that it coincides with the
  // first corner there too.
  twin->ToWorld(form->GetFrame());
  ws.Add(form, true);
  ws.doc.m_level = kLevelPoint;
  EXPECT_FALSE(ws.doc.CanJoinSelection());
  KObList& points = form->GetPoints();
  // The position is advanced before the point is selected, so moving that point to the front does
  // not make the loop miss or repeat one.
  for (POSITION pos = points.GetHeadPosition(); pos;) points.Select(static_cast<KPoint*>(CObList::GetNext(pos)), TRUE);
  ASSERT_TRUE(ws.doc.CanJoinSelection());

  HintRecorder view(ws.doc);
  ws.doc.OnEditJoin();
  // The two hints carry no object: 7 comes before the join and 8 after it, so the markers are
  // taken away while the old points still exist and drawn again for those that remain.
  EXPECT_EQ(view.hints, (std::vector<std::pair<int, std::string>>{{7, ""}, {8, ""}}));
  // Five points become four, because the loose point and the corner it lies on are merged.
  EXPECT_EQ(points.GetCount(), 4);
  EXPECT_TRUE(ws.doc.IsModified());

  // Joins at the polygon level, or when the first root is not selected, are not offered.
  ws.doc.m_level = kLevelPolygon;
  EXPECT_FALSE(ws.doc.CanJoinSelection());
  ws.doc.m_level = kLevelLayer;
  ws.doc.m_objects.Select(form, FALSE);
  EXPECT_FALSE(ws.doc.CanJoinSelection());
}

TEST(Join, TheCommandIsOfferedOnlyWithATargetAndAFormAfterIt) {
  struct Case {
    const char* selection;  // per root: f form, k clone, c camera; upper case selected
    bool offered;
  };
  // "KF" fails because the form is itself the target and nothing follows it. "FK" passes because a
  // clone may be joined into a form, and "FC" fails because a camera may not.
  const Case cases[] = {{"Ff", false}, {"FF", true}, {"KF", false}, {"KFF", true},
                        {"FK", true},  {"FC", false}, {"fFF", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection);
    CPrismalDoc doc;
    KObject* master = MakeForm("Master", "MASTER.FRM", CVector(0, 0, 0));
    std::vector<KRoot*> roots;
    for (const char* p = c.selection; *p; ++p) {
      KRoot* root = nullptr;
      switch (std::tolower(*p)) {
        case 'f': root = MakeForm("F", "F.FRM", CVector(0, 0, 0)); break;
        case 'k': root = MakeClone("K", master, CVector(0, 0, 0)); break;
        default: root = new KCamera; break;
      }
      AddRoot(doc, root);
      roots.push_back(root);
    }
    // The master goes in last and unselected, so it gives the clones a master without counting as
    // part of the selection.
    AddRoot(doc, master);
    // Selected in reverse so that the list keeps the order of the string.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
      if (std::isupper(c.selection[roots.rend() - it - 1])) doc.m_objects.Select(*it, TRUE);
    // BOOL is an integer type, so the answer is turned into a bool before it is compared with the
    // expected one.
    EXPECT_EQ(bool(doc.CanJoinSelection()), c.offered);
  }
}

}  // namespace
