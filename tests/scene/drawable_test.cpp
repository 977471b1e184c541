// Tests of the drawable base: records, selection, the draw-mode rule, markers, the root contract and KObList.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawable_test_util.h"
#include "scene/camera.h"
#include "scene/drawable.h"
#include "scene/layer.h"
#include "scene/point.h"

using namespace drawables_test;

namespace {

// A drawable with a name, to follow list order.
class Named : public KDrawable {
 public:
  // Writes the flag directly instead of calling Select, so a member can begin selected before it
  // belongs to a list.
  explicit Named(char n, BOOL selected = FALSE) : name(n) { m_selected = selected; }
  CString GetName() const override { return CString(name, 1); }
  char name;
};

// Joins the names from head to tail. The cast is unchecked, so the list may hold nothing but Named
// members. GetNext returns the current member and advances pos, which becomes null after the tail
// and ends the loop.
std::string Order(const KObList& list) {
  std::string s;
  for (POSITION pos = list.GetHeadPosition(); pos;) s += static_cast<Named*>(CObList::GetNext(pos))->name;
  return s;
}

// Reads each member's own flag and not the list's count, so a test can check the two against each
// other.
std::string Selected(const KObList& list) {
  std::string s;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    auto* d = static_cast<Named*>(CObList::GetNext(pos));
    if (d->IsSelected()) s += d->name;
  }
  return s;
}

// A list of named members "ABCDE..." with the given ones selected; the list keeps the members.
struct ListFixture {
  // Owns the members, while the list holds plain pointers to them. This vector stays in creation
  // order when the list is reordered, which is what the lookup by letter relies on.
  std::vector<std::unique_ptr<Named>> members;
  KObList list;
  ListFixture(const std::string& names, const std::string& selected, BOOL keepOrder = FALSE) {
    list.SetKeepOrder(keepOrder);
    for (char c : names) {
      members.push_back(std::make_unique<Named>(c, selected.find(c) != std::string::npos));
      list.AddTail(members.back().get());
    }
    // The count is taken from the length of the string, so each letter of selected must occur once
    // and must also be in names. Otherwise the count and the members' flags disagree from the
    // start.
    list.SetSelectedCount(int(selected.size()));
  }
  // Finds a member by its distance from 'A', so names must run "ABC..." without gaps: 'C' gives
  // index 2. The result does not depend on the member's current place in the list.
  Named* operator[](char c) { return members[std::size_t(c - 'A')].get(); }
};

}  // namespace

// Storing writes the single word 1. Loading is given two words and must consume two bytes, leaving
// 0xABCD for whatever follows in the archive.
TEST(Drawable, RecordIsOneWordAndLoadingIgnoresIt) {
  KDrawable d;
  EXPECT_EQ(Store([&](CArchive& ar) { d.Serialize(ar); }), Bytes().Word(1).b);
  // Whatever the word says, it is read and nothing more.
  EXPECT_EQ(Load(Bytes().Word(7).Word(0xABCD).b, [&](CArchive& ar) { d.Serialize(ar); }), 2u);
}

// Each call before the store changes state that lives only in memory. The record must still be the
// same two words that an untouched root writes.
TEST(Drawable, SelectionAndDrawModesAreNeverStored) {
  KRoot root;
  root.Select(TRUE);
  root.ResolveDrawMode(8);
  root.ResolveMarkerMode(3);
  EXPECT_EQ(Store([&](CArchive& ar) { root.Serialize(ar); }), Bytes().Word(1).Word(1).b);
}

TEST(Drawable, RootReadsItsDrawablePartOnlyForVersionOne) {
  KRoot root;
  EXPECT_EQ(Load(Bytes().Word(1).Word(1).Word(9).b, [&](CArchive& ar) { root.Serialize(ar); }), 2u);
  EXPECT_EQ(Load(Bytes().Word(2).Word(1).Word(9).b, [&](CArchive& ar) { root.Serialize(ar); }), 4u);
}

// Select returns the amount by which a count of selected members has to change: +1, -1, or 0 when
// the state was already as asked.
TEST(Drawable, SelectAnswersTheChange) {
  struct Case {
    BOOL before, select;
    int change;
    BOOL after;
  } cases[] = {
      {FALSE, TRUE, +1, TRUE}, {TRUE, TRUE, 0, TRUE}, {TRUE, FALSE, -1, FALSE}, {FALSE, FALSE, 0, FALSE},
      {FALSE, 5, +1, TRUE},  // any non-zero value selects
      {TRUE, 5, 0, TRUE},
  };
  int i = 0;
  for (const Case& c : cases) {
    Named d('A', c.before);
    EXPECT_EQ(d.Select(c.select), c.change) << "case " << i;
    // Compares with TRUE itself, so selecting with 5 must leave the flag at 1 and not at 5.
    EXPECT_EQ(d.IsSelected(), c.after) << "case " << i;
    ++i;
  }
}

// Mode 10 replays the recorded mode and is not recorded itself. In the row {2, 9, 10, 10}, 2 and
// then 9 are recorded, and both tens resolve to 9.
TEST(Drawable, ModeTenUsesTheRecordedModeAndSevenIsNotRecorded) {
  // Each row: the modes passed in turn, the modes drawn, the mode recorded at the end.
  struct Case {
    std::vector<int> passed, drawn;
    int recorded;
  } cases[] = {
      {{10}, {1}, 1},                  // a new element has recorded 1
      {{3, 10}, {3, 3}, 3},            // every mode but 7 is recorded
      {{8, 7, 10}, {8, 7, 8}, 8},      // 7 draws normally and records nothing
      {{2, 9, 10, 10}, {2, 9, 9, 9}, 9},
      {{7}, {7}, 1},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Two drawables take the same modes, one through each resolver, so each can show that its own
    // record changed. The draw object's marker record must stay at its initial 1.
    KDrawable draw, marker;
    std::vector<int> drawn, markerDrawn;
    for (int m : c.passed) {
      drawn.push_back(draw.ResolveDrawMode(m));
      markerDrawn.push_back(marker.ResolveMarkerMode(m));
    }
    EXPECT_EQ(drawn, c.drawn) << "case " << i;
    EXPECT_EQ(markerDrawn, c.drawn) << "case " << i;
    EXPECT_EQ(draw.GetLastDrawMode(), c.recorded) << "case " << i;
    EXPECT_EQ(draw.GetLastMarkerMode(), 1) << "case " << i;  // the two records are separate
    EXPECT_EQ(marker.GetLastMarkerMode(), c.recorded) << "case " << i;
    ++i;
  }
}

// The answers a derived class inherits until it overrides them. The questions are joined with ||,
// so a single TRUE among them fails the check.
TEST(Drawable, BaseAnswersOfTheContract) {
  KDrawable d;
  KHitRecord hit;
  EXPECT_TRUE(d.GetName().IsEmpty());
  EXPECT_FALSE(d.Intersect(hit, 0));
  EXPECT_EQ(d.GetPosition().Length(), 0.0);
  EXPECT_EQ(d.GetRotation().Length(), 0.0);
  EXPECT_EQ(d.GetScale().Length(), 0.0);
  EXPECT_FALSE(d.CanSelectComponents() || d.CanRotate() || d.CanScale() || d.CanMove());
  EXPECT_FALSE(d.HasInfo() || d.HasProperties() || d.ShowProperties());
  EXPECT_EQ(d.GetDragWeight(), 1.0);
  // The base accepts a weight and drops it, so the getter still answers 1.0.
  d.SetDragWeight(3.0);
  EXPECT_EQ(d.GetDragWeight(), 1.0);
}

// ---- Markers ----

namespace {
struct MarkerFixture {
  KViewTran view;
  CRecordingDC dc;
  KPoint point{0, 0, 0};
  CPen callerPen{PS_SOLID, 1, RGB(1, 2, 3)};
  MarkerFixture() {
    MakeTopView(view);
    // In the top view x = 200 + 4 * 20 = 280 and y = 150 + 4 * 10 = 190. World y drives the
    // horizontal axis, and the height 5 plays no part.
    point.SetPosition(CVector(10, 20, 5));  // lands at (280, 190)
    // A pen with a colour of its own is selected first, so a test can tell whether drawing put the
    // caller's pen back.
    dc.SelectObject(&callerPen);
  }
};
}  // namespace

// Selection changes the colour in mode 1, black to red, but mode 3 stays white on a selected point
// and mode 8 is red on an unselected one. Modes 2 and 5 use R2_NOT, which inverts the pixels
// underneath whatever the pen's colour, so they need no fill.
TEST(DrawableMarker, SquareByModeAndSelection) {
  struct Case {
    int mode;
    BOOL selected;
    CRecordingDC::Op op;
    const CGdiObject* pen;  // null: the tools' red pen
    int rop;
    COLORREF brush;
    bool hollow;
  } cases[] = {
      {1, FALSE, CRecordingDC::Op::FillRect, Stock(BLACK_PEN), R2_COPYPEN, RGB(0, 0, 0), false},
      {1, TRUE, CRecordingDC::Op::FillRect, nullptr, R2_COPYPEN, RGB(255, 50, 50), false},
      {3, TRUE, CRecordingDC::Op::FillRect, Stock(WHITE_PEN), R2_COPYPEN, RGB(255, 255, 255), false},
      {8, FALSE, CRecordingDC::Op::FillRect, nullptr, R2_COPYPEN, RGB(255, 50, 50), false},
      {2, FALSE, CRecordingDC::Op::Rectangle, Stock(BLACK_PEN), R2_NOT, 0, true},
      {5, TRUE, CRecordingDC::Op::Rectangle, nullptr, R2_NOT, 0, true},
      {9, FALSE, CRecordingDC::Op::Rectangle, nullptr, R2_COPYPEN, 0, true},
  };
  int i = 0;
  for (const Case& c : cases) {
    // A fresh fixture for each row keeps the recorded mode, the selection and the drawing records
    // of one row out of the next.
    MarkerFixture f;
    f.point.Select(c.selected);
    f.point.DrawMarker(f.view, f.dc, c.mode, 0);
    ASSERT_EQ(f.dc.Records().size(), 1u) << "case " << i;
    const auto& r = f.dc.Records()[0];
    EXPECT_EQ(r.op, c.op) << "case " << i;
    // The square reaches from 2 pixels before the centre to 3 after it: 280 - 2 = 278 and 280 + 3
    // = 283, and likewise 188 and 193 around 190.
    EXPECT_EQ(r.points[0], (POINT{278, 188})) << "case " << i;
    EXPECT_EQ(r.points[1], (POINT{283, 193})) << "case " << i;
    if (c.pen) {
      EXPECT_EQ(r.penObject, c.pen) << "case " << i;
    } else if (c.mode == 9) {
      // Mode 9 also has a null pen in its row, but its outline is grey, so it needs a branch ahead
      // of the red check.
      EXPECT_EQ(r.pen.GetColor(), RGB(128, 128, 128)) << "case " << i;
    } else {
      EXPECT_EQ(r.pen.GetColor(), RGB(255, 50, 50)) << "case " << i;
    }
    EXPECT_EQ(r.rop, c.rop) << "case " << i;
    // The brush column is not compared for hollow rows; the 0 there is a filler.
    if (c.hollow) {
      EXPECT_TRUE(r.brush.IsHollow()) << "case " << i;
    } else {
      EXPECT_FALSE(r.brush.IsHollow()) << "case " << i;
      EXPECT_EQ(r.brush.GetColor(), c.brush) << "case " << i;
      // After a fill the stock black brush stays selected.
      EXPECT_EQ(f.dc.GetCurrentBrush(), Stock(BLACK_BRUSH)) << "case " << i;
    }
    EXPECT_EQ(f.dc.GetCurrentPen(), &f.callerPen) << "case " << i;
    ++i;
  }
}

// The point lies straight ahead of the camera and would land at (200, 150), the middle of the
// view. The empty recording therefore comes from the kind of view and not from the point being out
// of sight.
TEST(DrawableMarker, NothingInACameraViewButTheModeIsRecorded) {
  CameraView cv;
  CRecordingDC dc;
  KPoint p(0, 0, 20);
  p.SetPosition(CVector(0, 0, 20));
  p.DrawMarker(cv.view, dc, 8, 0);
  EXPECT_TRUE(dc.Records().empty());
  EXPECT_EQ(p.GetLastMarkerMode(), 8);
}

// A new point has recorded mode 1, which fills. An inverted rectangle on the second call can
// therefore only come from the 2 recorded by the first.
TEST(DrawableMarker, ModeTenRedrawsInTheRecordedMarkerMode) {
  MarkerFixture f;
  f.point.DrawMarker(f.view, f.dc, 2, 0);
  f.point.DrawMarker(f.view, f.dc, 10, 0);
  ASSERT_EQ(f.dc.Records().size(), 2u);
  EXPECT_EQ(f.dc.Records()[1].op, CRecordingDC::Op::Rectangle);
  EXPECT_EQ(f.dc.Records()[1].rop, R2_NOT);
}

// Screen x follows world y, so -1e300 must end at the smallest LONG, and screen y follows world x
// to the largest. Converting such a double directly is undefined in C++, and the -2 and +3 of the
// square must not wrap around at the limits either.
TEST(DrawableMarker, FarPositionsSaturateInsteadOfOverflowing) {
  MarkerFixture f;
  f.point.SetPosition(CVector(1e300, -1e300, 0));
  f.point.DrawMarker(f.view, f.dc, 1, 0);
  ASSERT_EQ(f.dc.Records().size(), 1u);
  const auto& r = f.dc.Records()[0];
  EXPECT_EQ(r.points[0].x, std::numeric_limits<LONG>::min());
  EXPECT_EQ(r.points[1].y, std::numeric_limits<LONG>::max());
}

// ---- The root contract ----

namespace {
// Records the transform calls that reach it.
class ProtocolRoot : public KRoot {
 public:
  std::vector<std::string> calls;
  // Logs the level and the whole part of x, which is enough to identify a call when each call
  // passes a different x.
  void MoveElement(int level, KDrawable*, const CVector& p, const CVector&) override {
    calls.push_back("move " + std::to_string(level) + " " + std::to_string(int(p.x)));
  }
  void RotateElement(int level, KDrawable*, const CVector& r, const CVector&) override {
    calls.push_back("rotate " + std::to_string(level) + " " + std::to_string(int(r.x)));
  }
  void ScaleElement(int level, KDrawable*, const CVector& s, const CVector&) override {
    calls.push_back("scale " + std::to_string(level) + " " + std::to_string(int(s.x)));
  }
  void SetPosition(const CVector& p) override { placed = p; }
  // Answers with the same list for any level, so a test need not care which level it asks for.
  KObList* GetList(int) override { return &list; }
  CVector placed;
  KObList list;
};
}  // namespace

// Begin and End each lead to one call of the matching element step. The x values 1 to 6 differ, so
// a missing, doubled or swapped call changes the log.
TEST(Root, BeginAndEndOfEachTransformCallTheStep) {
  ProtocolRoot root;
  CVector zero;
  root.BeginMove(1, nullptr, CVector(1, 0, 0), zero);
  root.EndMove(1, nullptr, CVector(2, 0, 0), zero);
  root.BeginRotate(2, nullptr, CVector(3, 0, 0), zero);
  root.EndRotate(2, nullptr, CVector(4, 0, 0), zero);
  root.BeginScale(3, nullptr, CVector(5, 0, 0), zero);
  root.EndScale(3, nullptr, CVector(6, 0, 0), zero);
  EXPECT_EQ(root.calls, (std::vector<std::string>{"move 1 1", "move 1 2", "rotate 2 3", "rotate 2 4",
                                                  "scale 3 5", "scale 3 6"}));
}

// What a root answers when nothing is overridden: no lists, no levels, no new elements and no
// clipboard. ValidateNewElement is the exception among the yes-or-no answers, as it agrees by
// default.
TEST(Root, BaseAnswers) {
  KRoot root;
  KViewTran view;
  KDrawable* pending = nullptr;
  KObList removed;
  EXPECT_EQ(root.GetList(0), nullptr);
  EXPECT_EQ(root.GetLevelCount(), 0);
  EXPECT_EQ(root.AddElement(CVector(), 1, pending, view), nullptr);
  EXPECT_TRUE(root.ValidateNewElement(1, nullptr));
  EXPECT_FALSE(root.IsForm() || root.IsClone() || root.HasClones() || root.IsReadOnly());
  EXPECT_FALSE(root.HasSelection(0) || root.CanPaste(0, 1) || root.CanJoin(0) || root.CanEnterLevel(1, 0));
  EXPECT_FALSE(root.MakeUniqueFileName(0, 1));
  EXPECT_EQ(root.GetMaster(), nullptr);
  EXPECT_TRUE(root.GetFileName().IsEmpty() && root.GetFilePath().IsEmpty() && root.GetLevelName(0).IsEmpty());
  CMemFile file;
  // Declared after the file, so it is destroyed first and can still flush into it.
  CArchive ar(&file, CArchive::store);
  int kind = 3;
  EXPECT_FALSE(root.SerializeClipboard(0, ar, kind));
  // A refused clipboard call must leave the caller's kind as it was.
  EXPECT_EQ(kind, 3);
}

// PlaceAt reaches the virtual SetPosition, so a root that overrides SetPosition is placed through
// its own version. ProtocolRoot uses this to capture the vector.
TEST(Root, PlaceAtSetsThePosition) {
  ProtocolRoot root;
  root.PlaceAt(CVector(4, 5, 6), 100.0);
  EXPECT_TRUE(root.placed.IsEqual(CVector(4, 5, 6), 0.0));
}

// Neither point is selected, yet both markers are drawn, so the members' own flags do not filter
// them. The centres are (200, 150) and (200 + 4 * 5, 150 + 4 * 5) = (220, 170), and each corner
// lies 2 pixels before its centre.
TEST(Root, DrawSelectionDrawsTheMarkerOfEveryMemberOfTheLevel) {
  ProtocolRoot root;
  KPoint a(0, 0, 0), b(0, 0, 0);
  a.SetPosition(CVector(0, 0, 0));
  b.SetPosition(CVector(5, 5, 0));
  root.list.AddTail(&a);
  root.list.AddTail(&b);
  KViewTran view;
  MakeTopView(view);
  CRecordingDC dc;
  root.DrawSelection(1, view, dc, 1, 0);
  auto fills = dc.RecordsOf(CRecordingDC::Op::FillRect);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].points[0], (POINT{198, 148}));
  EXPECT_EQ(fills[1].points[0], (POINT{218, 168}));
}

TEST(Root, CloneCopiesTheRecordAndNotTheSelection) {
  KCamera camera;
  camera.SetName("Cam7");
  camera.SetPosition(CVector(1, 2, 3));
  camera.SetLookAt(CVector(4, 5, 6));
  camera.SetUpPoint(CVector(1, 2, 9));
  camera.ComputeBasis();
  camera.SetViewPlaneDistance(20.0);
  camera.SetViewPlaneWidth(7.5);
  camera.Select(TRUE);
  // Records mode 8 in the original, so the 1 found in the copy shows that the recorded mode was
  // not carried over.
  camera.ResolveDrawMode(8);

  // The caller owns the clone, hence the unique_ptr.
  std::unique_ptr<KRoot> copy(camera.Clone());
  ASSERT_TRUE(copy);
  // Must be an ASSERT: it ends the test before the unchecked cast below could treat another class
  // as a camera.
  ASSERT_EQ(copy->GetRuntimeClass(), RUNTIME_CLASS(KCamera));
  auto* c = static_cast<KCamera*>(copy.get());
  EXPECT_EQ(c->GetName(), CString("Cam7"));
  EXPECT_TRUE(c->GetPosition().IsEqual(CVector(1, 2, 3), 0.0));
  EXPECT_TRUE(c->GetLookAt().IsEqual(CVector(4, 5, 6), 0.0));
  EXPECT_TRUE(c->GetUpPoint().IsEqual(CVector(1, 2, 9), 0.0));
  EXPECT_EQ(c->GetViewPlaneDistance(), 20.0);
  EXPECT_EQ(c->GetViewPlaneWidth(), 7.5);
  EXPECT_FALSE(c->IsSelected());
  EXPECT_EQ(c->GetLastDrawMode(), 1);
}

TEST(Root, CloneOfAPlainRootIsAPlainRoot) {
  KRoot root;
  std::unique_ptr<KRoot> copy(root.Clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetRuntimeClass(), RUNTIME_CLASS(KRoot));
}

// ---- KObList ----

TEST(ObList, SelectMovesTheChangedMemberUnlessOrderIsKept) {
  // Each row: members, selected, keep order, member, select → change, order, count.
  struct Case {
    std::string names, selected;
    // When this is FALSE, a newly selected member goes to the head and a newly deselected one to
    // the tail: with A and B selected, deselecting A turns "ABC" into "BCA" and the count from 2
    // into 1. When it is TRUE, only the flag and the count change.
    BOOL keep;
    char member;
    BOOL select;
    int change;
    std::string order;
    int count;
  } cases[] = {
      {"ABC", "", FALSE, 'C', TRUE, +1, "CAB", 1},
      {"ABC", "C", FALSE, 'C', TRUE, 0, "ABC", 1},  // already selected: nothing moves
      {"ABC", "AB", FALSE, 'A', FALSE, -1, "BCA", 1},
      {"ABC", "", FALSE, 'B', FALSE, 0, "ABC", 0},
      {"ABC", "", TRUE, 'C', TRUE, +1, "ABC", 1},
      {"ABC", "AB", TRUE, 'A', FALSE, -1, "ABC", 1},
  };
  int i = 0;
  for (const Case& c : cases) {
    ListFixture f(c.names, c.selected, c.keep);
    EXPECT_EQ(f.list.Select(f[c.member], c.select), c.change) << "case " << i;
    EXPECT_EQ(Order(f.list), c.order) << "case " << i;
    EXPECT_EQ(f.list.GetSelectedCount(), c.count) << "case " << i;
    ++i;
  }
}

// Walking from head to tail and moving each selected member to the head reverses their order. For
// "ABCDE" with B and D selected, B gives "BACDE" and D then gives "DBACE". The unselected members
// keep their relative order.
TEST(ObList, RecountSelectionPutsTheSelectedAtTheHeadInReverse) {
  struct Case {
    std::string names, selected;
    BOOL keep;
    std::string order;
    int count;
  } cases[] = {
      {"ABCDE", "BD", FALSE, "DBACE", 2},
      {"ABCDE", "ACE", FALSE, "ECABD", 3},
      {"ABCDE", "BD", TRUE, "ABCDE", 2},
      {"ABC", "", FALSE, "ABC", 0},
  };
  int i = 0;
  for (const Case& c : cases) {
    ListFixture f(c.names, c.selected, c.keep);
    f.list.SetSelectedCount(17);  // a wrong count is rebuilt
    f.list.RecountSelection();
    EXPECT_EQ(Order(f.list), c.order) << "case " << i;
    EXPECT_EQ(f.list.GetSelectedCount(), c.count) << "case " << i;
    ++i;
  }
}

// The first selected member in list order stays, and each later one is deselected and sent to the
// tail. With A, C and D selected, C gives "ABDEC" and D then gives "ABECD". With keep order set,
// only the flags and the count change.
TEST(ObList, KeepFirstSelectedDeselectsTheLaterOnes) {
  struct Case {
    std::string names, selected;
    BOOL keep;
    std::string order, stillSelected;
  } cases[] = {
      {"ABCDE", "ACD", FALSE, "ABECD", "A"},  // members 1, 3 and 4 selected
      {"ABCDE", "ACD", TRUE, "ABCDE", "A"},
      {"ABCDE", "BE", FALSE, "ABCDE", "B"},  // E is deselected and already at the tail
      {"ABC", "B", FALSE, "ABC", "B"},
      {"ABC", "", FALSE, "ABC", ""},
  };
  int i = 0;
  for (const Case& c : cases) {
    ListFixture f(c.names, c.selected, c.keep);
    f.list.KeepFirstSelected();
    EXPECT_EQ(Order(f.list), c.order) << "case " << i;
    EXPECT_EQ(Selected(f.list), c.stillSelected) << "case " << i;
    EXPECT_EQ(f.list.GetSelectedCount(), int(c.stillSelected.size())) << "case " << i;
    ++i;
  }
}

// C is not selected here, so moving to the head does not depend on selection, but the keep-order
// setting still blocks it.
TEST(ObList, MoveToHeadHonoursKeepOrder) {
  ListFixture free("ABC", "");
  free.list.MoveToHead(free['C']);
  EXPECT_EQ(Order(free.list), "CAB");
  ListFixture kept("ABC", "", TRUE);
  kept.list.MoveToHead(kept['C']);
  EXPECT_EQ(Order(kept.list), "ABC");
}

TEST(ObList, TypedRecordRefusesMembersOfAnotherClass) {
  // A list that must hold points: each row is its record.
  struct Case {
    Bytes body;
    // The expected exception cause, or -1 for a record that loads without failing. The count of
    // 400 must be refused before a member is read, because reading the 0 that follows as a null
    // member would give badClass instead.
    int cause;
  } cases[] = {
      {Bytes().Word(1).NewClass("KPoint").Word(1).Word(1).Vector(1, 2, 3), -1},
      {Bytes().Word(2).NewClass("KPoint").Word(1).Word(1).Vector(1, 2, 3).NewClass("KLayer"),
       CArchiveException::badClass},
      {Bytes().Word(1).Word(0), CArchiveException::badClass},  // a null member
      {Bytes().Word(400).Word(0), CArchiveException::endOfFile},  // a count the stream cannot hold
  };
  int i = 0;
  for (const Case& c : cases) {
    KObList list;
    int cause = LoadFailure(c.body.b, [&](CArchive& ar) { list.SerializeOf(ar, RUNTIME_CLASS(KPoint)); });
    EXPECT_EQ(cause, c.cause) << "case " << i;
    // Members read before the damage are in the list, for their owner to free.
    EXPECT_EQ(list.GetCount(), i < 2 ? 1 : 0) << "case " << i;
    // GetNext steps past the member before it is deleted, so the walk does not touch freed memory.
    // The list does not free its members itself.
    for (POSITION pos = list.GetHeadPosition(); pos;) delete CObList::GetNext(pos);
    ++i;
  }
}

// A back reference carries only an object index and no class, so the check has to look at the
// class of the object already loaded. The last two words are the list's count, 1, and the
// reference to object 2.
TEST(ObList, TypedRecordRefusesABackReferenceToAnotherClass) {
  // A root (class index 1, object index 2), then a point list whose member refers back to it.
  Bytes bytes = Bytes().NewClass("KRoot").Word(1).Word(1).Word(1).Word(2);
  // Held outside the lambda so that the root, which loads successfully, is still freed after the
  // list throws.
  std::unique_ptr<CObject> root;
  KObList list;
  int cause = LoadFailure(bytes.b, [&](CArchive& ar) {
    // Passing null accepts an object of any class, and it registers the root under the index used
    // by the reference.
    root.reset(ar.ReadObject(nullptr));
    list.SerializeOf(ar, RUNTIME_CLASS(KPoint));
  });
  EXPECT_EQ(cause, CArchiveException::badClass);
  EXPECT_TRUE(list.IsEmpty());
}

TEST(ObList, TypedRecordWritesAsAnObjectList) {
  KPoint a(1, 2, 3);
  KObList typed, plain;
  typed.AddTail(&a);
  // Adding the same point twice makes the second entry a back reference, so the comparison covers
  // that form as well as a full object.
  typed.AddTail(&a);
  plain.AddTail(&a);
  plain.AddTail(&a);
  EXPECT_EQ(Store([&](CArchive& ar) { typed.SerializeOf(ar, RUNTIME_CLASS(KPoint)); }),
            Store([&](CArchive& ar) { plain.Serialize(ar); }));
}
