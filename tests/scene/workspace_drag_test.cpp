// Mouse editing of a workspace view without windows: clicks against drags, the pick, the band,
// element drags with grid snap, restriction and curved-drag weights, the transform drags, add
// mode, auto-scroll, a drag cut short, and the zoom arithmetic, driven through a fake view.
#include "scene/workspace_drag.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/status_text.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/light.h"
#include "scene/point.h"
#include "scene/viewtran.h"
#include "scene/workspace.h"

namespace {

// Flag bit handed to Press. Without it, a press on an unselected element clears the rest of the
// selection; with it, the rest stays selected.
constexpr UINT kCtrl = 0x0008;

// A 200 x 200 pixel view 200 units wide: one pixel is one world unit and pixel (100, 100) is the
// centre (0, 0) of the view plane.
class FakeView : public KDragView {
 public:
  // Width 200 over a 200 pixel client area gives a scale of 1, and the pixel and world numbers in
  // the tests rest on that. The default argument lets a test write view = FakeView() to start
  // again with fresh counters and no zoom mode.
  explicit FakeView(int viewType = kViewTop) {
    projection.SetViewType(viewType);
    projection.SetViewWidth(200.0);
    projection.SetClientRect(RECT{0, 0, 200, 200});
  }
  KViewTran& DragProjection() override { return projection; }
  BOOL DragGridSnap() const override { return snap; }
  double DragGridSpacing() const override { return spacing; }
  ZoomMode DragZoomMode() const override { return zoom; }
  // Inverting twice removes: the bands on screen are those drawn an odd number of times.
  void DrawBand(const RECT& r) override {
    ++bandDraws;
    // RECT has no ordering of its own, so its four edges become a tuple that can serve as a map
    // key.
    auto key = std::make_tuple(r.left, r.top, r.right, r.bottom);
    // A missing key starts at 0, so the first draw makes it 1 and keeps it, and the second makes
    // it 2 and drops it. An empty map therefore means that no band is left on the screen.
    if (++bands[key] % 2 == 0) bands.erase(key);
  }
  BOOL StartScrollTimer() override {
    // Attempts are counted even when the timer refuses to start, so a test can tell a retry from a
    // single try.
    ++timerStarts;
    timerRunning = timerCanStart;
    return timerCanStart;
  }
  void StopScrollTimer() override { timerRunning = FALSE; }
  void ShowAddMenu(int x, int y) override { addMenus.push_back({x, y}); }
  // The x positions are ignored: a zoom drag depends on the vertical distance from the press and
  // on the width handed in.
  void ZoomByDrag(int, int pressY, int, int y, double width) override { zoomWidth = ZoomDragWidth(width, y - pressY); }
  void EndZoomDrag() override { zoom = kNoZoom; }
  // Like EndZoomDrag, this leaves the zoom mode, as a real view would once the zoom is done. A
  // test that needs another zoom must set the mode again.
  void EndZoomBox(const RECT& box) override {
    zoom = kNoZoom;
    zoomBoxes.push_back(box);
  }

  KViewTran projection;
  BOOL snap = FALSE;
  // With this spacing and snap on, the expected positions in the snap tests are multiples of ten.
  double spacing = 10.0;
  ZoomMode zoom = kNoZoom;
  std::map<std::tuple<int, int, int, int>, int> bands;
  int bandDraws = 0;
  // Set to FALSE to play a system that has no timer to give.
  BOOL timerCanStart = TRUE;
  BOOL timerRunning = FALSE;
  int timerStarts = 0;
  std::vector<POINT> addMenus;
  std::vector<RECT> zoomBoxes;
  double zoomWidth = 0.0;
};

// Keeps the vectors of the last call and a count of calls, so a test can check both what was shown
// and whether anything was shown at all.
class FakePlacementBar : public KPlacementBar {
 public:
  void SetXYZ(const CVector& a, const CVector& r) override {
    absolute = a;
    relative = r;
    ++calls;
  }
  BOOL IsRelative() const override { return FALSE; }
  CVector absolute, relative;
  int calls = 0;
};

// Window operations do nothing here, which lets the document run without frames. The placement bar
// is the one part that answers, and it lives inside this object, so the pointer handed out is
// valid as long as the object is.
class FakeWindows : public KWorkspaceWindows {
 public:
  void CreateFrame(KViewRecord&) override {}
  void ApplyViewRecord(KViewRecord&) override {}
  void SaveViewPlacement(KViewRecord&) override {}
  void TileIntoQuadrant(KViewRecord&) override {}
  void ResetView(KViewRecord&) override {}
  void UpdateFrameTitles() override {}
  void InvalidateView(KViewRecord&) override {}
  void RefillObjectBar() override {}
  void DetachObjectBar() override {}
  void CloseFrames() override {}
  KPlacementBar* GetPlacementBar() override { return &bar; }
  FakePlacementBar bar;
};

// Stores the hint numbers in order of arrival and ignores the sender and the object.
class HintLog : public CDocumentObserver {
 public:
  void OnDocumentUpdate(CDocumentObserver*, LPARAM hint, CObject*) override { hints.push_back(int(hint)); }
  std::vector<int> hints;
};

// A point's world position: the view plane's point under the pixel in the top view is
// (y - 100, x - 100, 0).
POINT TopPixel(double worldX, double worldY) { return POINT{int(worldY) + 100, int(worldX) + 100}; }

// One document, view and drag state are shared by the helpers, so Press, Move and Release carry on
// the same drag. The document gets plain pointers to windows and log, which belong to the fixture.
class DragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.SetWindows(&windows);
    doc.AddObserver(&log);
    doc.m_editMode = kModeSelect;
  }
  // The log is declared after the document and so is destroyed before it; taking it off here keeps
  // the document from holding an observer that is gone.
  void TearDown() override { doc.RemoveObserver(&log); }

  // A selected form at the origin whose points stand at the world positions given; the
  // document at the point level.
  KObject* AddForm(const std::vector<CVector>& points, const char* name = "box") {
    auto* form = new KObject;
    form->SetName(name);
    form->SetFileName("BOX.FRM");
    // Indices refer to the latest form alone. A test that calls AddForm again can no longer reach
    // the earlier form's points through PointOf.
    m_points.clear();
    for (const CVector& p : points) {
      m_points.push_back(new KPoint(p));
      form->GetPoints().AddTail(m_points.back());
    }
    // Must follow the filling of the point list, so that the world positions are worked out for
    // the new points before anything is picked.
    form->UpdateWorld();
    doc.m_objects.AddTail(form);
    doc.m_objects.Select(form, TRUE);
    doc.m_level = kLevelPoint;
    return form;
  }
  // The points of the last form made, in the order given (selecting moves them in the list).
  KPoint* PointOf(KObject*, int index) { return m_points.at(std::size_t(index)); }
  // The form supplies the list and m_points supplies the point, so the form has to be the one made
  // by the last AddForm.
  void SelectPoint(KObject* form, int index) { form->GetPoints().Select(PointOf(form, index), TRUE); }

  void Press(int x, int y, UINT flags = 0) { DragPress(doc, view, drag, flags, x, y); }
  void Move(int x, int y) { DragMove(doc, view, drag, x, y); }
  void Release() { DragRelease(doc, view, drag); }

  CPrismalDoc doc;
  FakeWindows windows;
  HintLog log;
  FakeView view;
  KDragState drag;
  std::vector<KPoint*> m_points;
};

// Compares with a tolerance because the positions come out of floating-point projection and
// snapping.
void ExpectNear(const CVector& got, const CVector& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.z, want.z, 1e-9);
}

// ---- Clicks and drags ----

TEST_F(DragTest, OnePixelIsAClickAndTwoPixelsStartTheDrag) {
  struct Case {
    int dx, dy;
    bool drags;
  };
  // A Case written with two values leaves drags false. The limit applies per axis: one pixel on
  // both axes at once is still a click, while two pixels on one axis are a drag.
  for (const Case& c : {Case{1, 1}, Case{-1, 1}, Case{2, 0, true}, Case{0, -2, true}}) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    KObject* form = AddForm({CVector(10, 20, 0)});
    // World (10, 20) is pixel (120, 110): pixel x carries world y and pixel y carries world x.
    const POINT at = TopPixel(10, 20);
    Press(at.x, at.y);
    Move(at.x + c.dx, at.y + c.dy);
    Release();
    KPoint* p = PointOf(form, 0);
    EXPECT_TRUE(p->IsSelected());
    // The offsets swap places for that reason. Moving 2 pixels right, Case{2, 0, true}, takes the
    // point from (10, 20) to (10, 22).
    const CVector want = c.drags ? CVector(10 + c.dy, 20 + c.dx, 0) : CVector(10, 20, 0);
    ExpectNear(p->GetPosition(), want);
    EXPECT_EQ(drag.m_moved != FALSE, c.drags);
    // The list is emptied before the form is deleted so that it keeps no pointer to freed memory,
    // and the next case starts without a point from this one under the pointer.
    doc.m_objects.RemoveAll();
    delete form;
  }
}

TEST_F(DragTest, GridSnapPutsADraggedPointOnTheGridFromTheFirstMovement) {
  view.snap = TRUE;
  KObject* form = AddForm({CVector(2, 3, 0)});
  // The press is at pixel (103, 102). The two moves end at pixels (118, 126) and (144, 89), which
  // are world (26, 18) and (-11, 44) before snapping.
  const POINT at = TopPixel(2, 3);
  Press(at.x, at.y);
  Move(at.x + 15, at.y + 24);  // world (26, 18): snaps to (30, 20)
  ExpectNear(PointOf(form, 0)->GetPosition(), CVector(30, 20, 0));
  Move(at.x + 41, at.y - 13);  // world (-10, 44): snaps to (-10, 40)
  ExpectNear(PointOf(form, 0)->GetPosition(), CVector(-10, 40, 0));
  Release();
  // The release leaves the position of the last movement as it is.
  ExpectNear(PointOf(form, 0)->GetPosition(), CVector(-10, 40, 0));
}

TEST(SnapToGridTest, RoundsHalvesTowardZeroAndLeavesPointsAloneWithoutAPositiveSpacing) {
  // 15 and -15 lie halfway and go to 10 and -10; 16 is past the half and goes to 20.
  ExpectNear(SnapToGrid(CVector(15, -15, 16), TRUE, 10), CVector(10, -10, 20));
  // 0.26 is 0.52 of a step and goes up to 0.5, -0.24 is 0.48 of a step and goes to 0, and 7 is
  // already a multiple of 0.5.
  ExpectNear(SnapToGrid(CVector(0.26, -0.24, 7), TRUE, 0.5), CVector(0.5, 0, 7));
  // Zero or negative spacing gives no grid to round to, so the point comes back unchanged even
  // with snap on.
  for (double spacing : {0.0, -10.0}) ExpectNear(SnapToGrid(CVector(3.3, -4.4, 5.5), TRUE, spacing), CVector(3.3, -4.4, 5.5));
  ExpectNear(SnapToGrid(CVector(3.3, -4.4, 5.5), FALSE, 10), CVector(3.3, -4.4, 5.5));
}

TEST_F(DragTest, HorizontalAndVerticalRestrictionsKeepTheDragOnOneScreenAxisInEachView) {
  struct Case {
    int viewType;
    int restriction;
    CVector moved;  // the point at the origin after the pointer went 30 right and 40 down
  };
  const Case cases[] = {
      {kViewTop, kDragHorizontalOnly, CVector(0, 30, 0)},   {kViewFront, kDragHorizontalOnly, CVector(0, 30, 0)},
      {kViewRight, kDragHorizontalOnly, CVector(-30, 0, 0)}, {kViewTop, kDragVerticalOnly, CVector(40, 0, 0)},
      {kViewFront, kDragVerticalOnly, CVector(0, 0, -40)},  {kViewRight, kDragVerticalOnly, CVector(0, 0, -40)},
      {kViewTop, kDragFree, CVector(40, 30, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.viewType) + "/" + std::to_string(c.restriction));
    // The view type differs per case, so the drag functions are called directly on this view
    // instead of through the helpers, which use the fixture's view.
    FakeView v(c.viewType);
    KObject* form = AddForm({CVector(0, 0, 0)});
    doc.m_dragRestriction = c.restriction;
    // The origin projects to the centre pixel in these three views, so the same press picks the
    // point in all of them.
    DragPress(doc, v, drag, 0, 100, 100);
    DragMove(doc, v, drag, 130, 140);
    DragRelease(doc, v, drag);
    ExpectNear(PointOf(form, 0)->GetPosition(), c.moved);
    doc.m_objects.RemoveAll();
    delete form;
  }
}

TEST_F(DragTest, TheBandIsNotRestricted) {
  AddForm({CVector(0, 0, 0)});
  doc.m_dragRestriction = kDragHorizontalOnly;
  // Nothing lies under (10, 10), so the press starts a band and not an element drag. If the
  // horizontal restriction applied to it, the bottom would stay at 10 instead of reaching 70.
  Press(10, 10);
  Move(60, 70);
  const RECT r = BandRect(view.projection, drag);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.right, 60);
  EXPECT_EQ(r.bottom, 70);
}

// Type 0 moves the selected points by the full step, even the one at 60, outside the radius of 50.
// Type 1 fades with distance: half the step at 25, nothing at 50 and beyond.
TEST_F(DragTest, CurvedDragWeightsTheStepByTheFalloffOfEachPointsDistance) {
  // Points 0, 25, 50 and 60 units from the picked one, all selected; the picked one is moved 10.
  for (int falloff : {0, 1}) {
    SCOPED_TRACE(falloff);
    doc.m_falloffType = falloff;
    doc.m_falloffRadius = 50.0;
    KObject* form = AddForm({CVector(0, 0, 0), CVector(0, 25, 0), CVector(0, 50, 0), CVector(0, 60, 0)});
    for (int i = 0; i < 4; ++i) SelectPoint(form, i);
    // Ctrl on a point that is already selected keeps the other three selected. As the pointer then
    // moves, the release does not deselect the picked point.
    Press(100, 100, kCtrl);
    Move(110, 100);
    // The pointer ends 10 pixels below the press, so the sideways part of the first step must
    // cancel. With type 1 the first step takes the points at 0 and 25 to 10 and 30, only 20 apart;
    // weights taken afresh from that distance would not bring the second point back to 25.
    Move(100, 110);  // two steps: the later movement keeps the weights of the first
    Release();
    const double full = 10.0;
    const std::vector<double> wanted = falloff == 0 ? std::vector<double>{full, full, full, full}
                                                    : std::vector<double>{full, full / 2, 0, 0};
    const double start[] = {0, 25, 50, 60};
    for (int i = 0; i < 4; ++i) {
      ExpectNear(PointOf(form, i)->GetPosition(), CVector(wanted[i], start[i], 0));
      EXPECT_TRUE(PointOf(form, i)->IsSelected());
    }
    doc.m_objects.RemoveAll();
    delete form;
  }
}

// ---- Transform drags ----

TEST_F(DragTest, RotateTurnsBy180DegreesPerViewWidthAboutTheViewsAxes) {
  struct Case {
    int viewType;
    int dx, dy;
    CVector rotation;
  };
  const Case cases[] = {
      {kViewTop, 200, 0, CVector(0, 0, 180)},    // horizontal: about z
      {kViewTop, 0, 100, CVector(0, 90, 0)},     // vertical: about y (world x grows downward)
      {kViewFront, 200, 0, CVector(0, 0, 180)},  // horizontal: about z
      {kViewFront, 0, 100, CVector(-90, 0, 0)},  // vertical: about x
      {kViewRight, 200, 0, CVector(0, -180, 0)}, // horizontal: about y
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.viewType) + ": " + std::to_string(c.dx) + "," + std::to_string(c.dy));
    FakeView v(c.viewType);
    auto* form = new KObject;
    form->SetName("f");
    doc.m_objects.AddTail(form);
    doc.m_objects.Select(form, TRUE);
    doc.m_level = kLevelRoot;
    doc.m_editMode = kModeRotate;
    DragPress(doc, v, drag, 0, 0, 50);
    // Halfway first, then the full distance: the steps must add up. For 200 pixels that is 90 and
    // then 180 degrees, and the bar has to show the total, not the last step.
    DragMove(doc, v, drag, c.dx / 2, 50 + c.dy / 2);
    DragMove(doc, v, drag, c.dx, 50 + c.dy);
    DragRelease(doc, v, drag);
    ExpectNear(form->GetRotation(), c.rotation);
    ExpectNear(windows.bar.relative, c.rotation);
    doc.m_objects.RemoveAll();
    delete form;
  }
}

TEST_F(DragTest, MoveModeMovesTheSelectionByTheStepAndShowsTheTotal) {
  KObject* form = AddForm({CVector(5, 5, 0), CVector(50, 50, 0)});
  SelectPoint(form, 0);
  SelectPoint(form, 1);
  doc.m_editMode = kModeMove;
  Press(0, 0);  // picks nothing in move mode: the drag acts on what is selected
  // 20 pixels right add 20 to world y, and the next move, 30 down, adds 30 to world x. Both points
  // shift by (30, 20), so (5, 5) becomes (35, 25) and keeps its distance to the other.
  Move(20, 0);
  Move(20, 30);
  Release();
  ExpectNear(PointOf(form, 0)->GetPosition(), CVector(35, 25, 0));
  ExpectNear(PointOf(form, 1)->GetPosition(), CVector(80, 70, 0));
  ExpectNear(windows.bar.relative, CVector(30, 20, 0));
}

TEST_F(DragTest, ScaleFactorsStayPositiveWhenTheDragPassesAViewWidth) {
  auto* form = new KObject;
  form->SetName("f");
  doc.m_objects.AddTail(form);
  doc.m_objects.Select(form, TRUE);
  doc.m_level = kLevelRoot;
  doc.m_editMode = kModeScale;
  // The scale is read from the head of the form's root-level list; the cast relies on that list
  // holding drawables.
  auto* frame = static_cast<KDrawable*>(form->GetList(kLevelRoot)->GetHead());
  const CVector start = frame->GetScale();
  Press(150, 100);
  Move(50, 100);  // half a view width left: the y factor halves
  EXPECT_NEAR(frame->GetScale().y, start.y * 0.5, 1e-9);
  EXPECT_NEAR(frame->GetScale().x, start.x, 1e-9);
  // The last stop is x = -250, 400 pixels or two view widths left of the press. A factor that fell
  // in a straight line, 1 - d/200, would reach 0 at x = -50 and turn negative after it, which
  // would mirror the element.
  for (int x = 20; x >= -250; x -= 30) Move(x, 100);  // past one and two view widths
  EXPECT_GT(drag.m_currentScale.y, 0.0);
  EXPECT_GT(frame->GetScale().y, 0.0);
  Move(150, 100);  // and back: the element gets its scale again
  // The tolerance is wider than elsewhere in this test, leaving room for rounding that adds up
  // over the long run of moves.
  EXPECT_NEAR(frame->GetScale().y, start.y, 1e-6);
  Release();
}

// ---- Selection ----

TEST_F(DragTest, ClicksSelectDeselectOnReleaseAndClearTheRest) {
  ScopedStatusTextRecorder status;
  KObject* form = AddForm({CVector(0, 0, 0), CVector(0, 40, 0)});
  const POINT a = TopPixel(0, 0), b = TopPixel(0, 40);
  Press(a.x, a.y);
  Release();
  EXPECT_TRUE(PointOf(form, 0)->IsSelected());
  // The trailing space belongs to the text; for a form at the root level the name follows it.
  EXPECT_EQ(status.Texts().front(), "Selected Point ");

  Press(b.x, b.y);  // without Ctrl the other is deselected at the press
  EXPECT_FALSE(PointOf(form, 0)->IsSelected());
  Release();
  Press(a.x, a.y, kCtrl);
  Release();
  EXPECT_TRUE(PointOf(form, 0)->IsSelected());
  EXPECT_TRUE(PointOf(form, 1)->IsSelected());

  status.Clear();
  // Deselecting waits for the release because the press may still turn into a drag of the
  // selection, which needs this point to stay selected.
  Press(a.x, a.y, kCtrl);  // a selected one: deselected when the button comes up unmoved
  EXPECT_TRUE(PointOf(form, 0)->IsSelected());
  Release();
  EXPECT_FALSE(PointOf(form, 0)->IsSelected());
  EXPECT_TRUE(PointOf(form, 1)->IsSelected());
  EXPECT_EQ(status.Texts().back(), "Deselected Point ");

  status.Clear();
  Press(190, 190);  // nothing there: everything goes
  Release();
  EXPECT_FALSE(PointOf(form, 1)->IsSelected());
  EXPECT_EQ(status.Texts().front(), "Deselected All");
}

// The text counts what the band newly selects, not what lies inside it: none gives "Nothing
// selected", one names its kind, two give "Selected Group". Points 0 and 1 lie in the band from x
// = 90 to 130, so with point 0 already selected just one is new.
TEST_F(DragTest, BandSelectionReportsWhatItSelected) {
  struct Case {
    const char* name;
    std::vector<int> selectedBefore;
    RECT band;  // pixels: the points stand at (100, 100), (120, 100) and (140, 100)
    const char* status;
    std::vector<bool> selectedAfter;
  };
  const Case cases[] = {
      {"two old, none new", {0, 1}, {90, 90, 130, 110}, "Nothing selected", {true, true, false}},
      {"two new", {}, {90, 90, 130, 110}, "Selected Group", {true, true, false}},
      {"one new after an old one", {0}, {90, 90, 130, 110}, "Selected Point ", {true, true, false}},
      {"one old last, one new", {1}, {90, 90, 130, 110}, "Selected Point ", {true, true, false}},
      {"right edge left out", {}, {110, 90, 140, 110}, "Selected Point ", {false, true, false}},
      {"empty", {}, {150, 90, 190, 110}, "Nothing selected", {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KObject* form = AddForm({CVector(0, 0, 0), CVector(0, 20, 0), CVector(0, 40, 0)});
    for (int i : c.selectedBefore) SelectPoint(form, i);
    ScopedStatusTextRecorder status;
    // Ctrl preserves selectedBefore, and the corner has to miss the points, or the press would
    // pick one and drag it instead of opening a band.
    Press(c.band.left, c.band.top, kCtrl);
    Move(c.band.right, c.band.bottom);
    Release();
    // Stops the test here when no text came, since back() on an empty vector is undefined.
    ASSERT_FALSE(status.Texts().empty());
    EXPECT_EQ(status.Texts().back(), c.status);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PointOf(form, i)->IsSelected() != FALSE, c.selectedAfter[i]) << i;
    // Each band drawn during the move must have been inverted a second time by the end of the
    // release.
    EXPECT_TRUE(view.bands.empty());
    doc.m_objects.RemoveAll();
    delete form;
  }
}

TEST_F(DragTest, ABandWithoutWidthSelectsNothing) {
  KObject* form = AddForm({CVector(0, 0, 0)});
  ScopedStatusTextRecorder status;
  // The band runs straight down through the point at (100, 100), but its left and right edges are
  // equal. The point stays unselected and no result is reported, not even "Nothing selected".
  Press(100, 90, kCtrl);
  Move(100, 120);
  Release();
  EXPECT_FALSE(PointOf(form, 0)->IsSelected());
  EXPECT_TRUE(view.bands.empty());
  for (const CString& t : status.Texts()) EXPECT_NE(t, "Nothing selected");
}

TEST_F(DragTest, AtTheRootLevelTheObjectListFollowsTheSelection) {
  auto* a = new KObject;
  a->SetName("a");
  auto* b = new KObject;
  b->SetName("b");
  b->SetPosition(CVector(0, 50, 0));
  // The new position has to reach the world coordinates before the click at pixel (150, 100) can
  // find b.
  b->UpdateWorld();
  doc.m_objects.AddTail(a);
  doc.m_objects.AddTail(b);
  doc.m_level = kLevelRoot;
  ScopedStatusTextRecorder status;
  const POINT at = TopPixel(0, 50);
  Press(at.x, at.y);
  Release();
  EXPECT_TRUE(b->IsSelected());
  EXPECT_EQ(doc.m_objects.GetSelectedCount(), 1);
  // b was added last, so finding it at the head shows that selecting it moved it.
  EXPECT_EQ(doc.m_objects.GetHead(), b);  // selected roots lead the list
  EXPECT_EQ(status.Texts().front(), "Selected Form b");
}

TEST_F(DragTest, NothingIsPickedInACameraView) {
  KObject* form = AddForm({CVector(0, 0, 0)});
  SelectPoint(form, 0);
  FakeView camera(kViewCamera);
  KDragState pick;
  // Begin prepares the drag state for the press, then SelectAtPoint runs on its own, without the
  // rest of DragPress. With no Ctrl and no hit, the point selected before is cleared.
  pick.Begin(doc, camera.projection, 100, 100);
  SelectAtPoint(doc, camera.projection, 0, 100, 100, pick);
  EXPECT_FALSE(pick.m_hit);
  EXPECT_FALSE(PointOf(form, 0)->IsSelected());
  EXPECT_FALSE(doc.HasSelectedComponents());
}

// ---- Hover, auto-scroll and a drag cut short ----

TEST_F(DragTest, HoveringShowsTheSnappedPointInSelectAndAddModeOnly) {
  view.snap = TRUE;
  for (int mode : {kModeSelect, kModeAdd, kModeMove}) {
    doc.m_editMode = mode;
    // Cleared for each mode, so that the count in move mode does not include the calls made in the
    // modes before it.
    windows.bar.calls = 0;
    DragHover(doc, view, 123, 86);  // world (-14, 23)
    if (mode == kModeMove) {
      EXPECT_EQ(windows.bar.calls, 0);
    } else {
      ExpectNear(windows.bar.absolute, CVector(-10, 20, 0));
      ExpectNear(windows.bar.relative, CVector(-10, 20, 0));
    }
  }
}

TEST_F(DragTest, AutoScrollRunsOutsideTheViewInSelectMoveAndZoomBoxModes) {
  struct Case {
    int mode;
    KDragView::ZoomMode zoom;
    bool scrolls;
  };
  // The zoom-box case uses rotate mode, which does not scroll by itself: the zoom mode decides
  // ahead of the edit mode.
  for (const Case& c : {Case{kModeSelect, KDragView::kNoZoom, true}, Case{kModeMove, KDragView::kNoZoom, true},
                        Case{kModeRotate, KDragView::kZoomBox, true}, Case{kModeRotate, KDragView::kNoZoom, false},
                        Case{kModeAdd, KDragView::kNoZoom, false}}) {
    SCOPED_TRACE(c.mode);
    // A fresh view resets timerStarts, so the count below belongs to this case alone.
    view = FakeView();
    view.zoom = c.zoom;
    doc.m_editMode = c.mode;
    Press(100, 100);
    Move(250, 100);
    EXPECT_EQ(drag.m_timerRunning != FALSE, c.scrolls);
    Move(260, 100);
    // The second move outside finds the timer running and must not start another.
    EXPECT_EQ(view.timerStarts, c.scrolls ? 1 : 0);
    Move(150, 100);
    EXPECT_FALSE(drag.m_timerRunning);
    // Two flags are checked: the drag's own record above and the view's timer here. They must
    // agree once the pointer is back inside.
    EXPECT_FALSE(view.timerRunning);
    Release();
  }
}

TEST_F(DragTest, ATimerThatCannotStartLeavesTheFlagClearAndIsTriedAgain) {
  view.timerCanStart = FALSE;
  Press(100, 100);
  Move(-5, 100);
  EXPECT_FALSE(drag.m_timerRunning);
  Move(-8, 100);
  // Both moves lie left of the view. As the first attempt left the drag's flag clear, the second
  // tries again.
  EXPECT_EQ(view.timerStarts, 2);
  Release();
}

TEST_F(DragTest, ADragCutShortRemovesTheBandStopsTheTimerAndSelectsNothing) {
  KObject* form = AddForm({CVector(0, 0, 0)});
  Press(50, 50, kCtrl);
  // This one move leaves the view, which starts the timer, and spans the point at (100, 100),
  // which a normal release would have selected.
  Move(250, 150);
  ASSERT_TRUE(view.timerRunning);
  ASSERT_FALSE(view.bands.empty());
  DragCancel(doc, view, drag);
  EXPECT_TRUE(view.bands.empty());
  EXPECT_FALSE(view.timerRunning);
  EXPECT_FALSE(drag.m_timerRunning);
  EXPECT_FALSE(PointOf(form, 0)->IsSelected());
  // A release that still comes changes nothing either.
  Release();
  EXPECT_FALSE(PointOf(form, 0)->IsSelected());
  EXPECT_TRUE(view.bands.empty());
}

// ---- Adding ----

TEST_F(DragTest, AddModeAtTheRootLevelAsksThenAddsNamedRootsAtTheSnappedPoint) {
  doc.m_editMode = kModeAdd;
  doc.m_level = kLevelRoot;
  view.snap = TRUE;
  Press(93, 123);
  // The press itself adds nothing at the root level; it asks for the kind through the menu, and
  // AddAtPoint is then called with the choice.
  ASSERT_EQ(view.addMenus.size(), 1u);
  EXPECT_EQ(view.addMenus[0].x, 93);

  ScopedStatusTextRecorder status;
  auto* camera = dynamic_cast<KCamera*>(AddAtPoint(doc, view, 93, 123, kAddCamera));  // world (23, -7)
  ASSERT_NE(camera, nullptr);
  // Pixel (93, 123) is world (23, -7), which snaps to (20, -10). A quarter of 200 is 50, so the
  // look-at x below is 20 - 50 = -30.
  ExpectNear(camera->GetPosition(), CVector(20, -10, 0));
  // Placed with the view width (200) as its size: the look-at point a quarter of it away along -x.
  ExpectNear(camera->GetLookAt(), CVector(-30, -10, 0));
  EXPECT_TRUE(camera->IsSelected());
  EXPECT_EQ(doc.m_objects.GetHead(), camera);
  EXPECT_EQ(status.Texts().back(), "Added Camera " + camera->GetName());
  EXPECT_EQ(camera->GetName().Left(3), "Cam");

  auto* form = dynamic_cast<KObject*>(AddAtPoint(doc, view, 100, 100, kAddForm));
  ASSERT_NE(form, nullptr);
  const CString file = form->GetFileName();
  EXPECT_EQ(file.Left(3), "FRM");
  EXPECT_EQ(file.Right(4), ".FRM");
  // Cuts the four characters of ".FRM" and lowers the rest: the form's name and external name both
  // derive from its file name.
  CString lower = file.Left(file.GetLength() - 4);
  lower.MakeLower();
  EXPECT_EQ(form->GetName(), lower);
  EXPECT_EQ(form->GetExternalName(), lower);

  auto* light = dynamic_cast<KLight*>(AddAtPoint(doc, view, 100, 100, kAddLight));
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->GetName().Left(3), "Lht");
  EXPECT_EQ(doc.m_objects.GetCount(), 3);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(DragTest, AnElementAddedWhileAPolygonIsPendingIsDrawnHighlighted) {
  // A root that keeps building one element: every element it adds stays pending.
  class PendingRoot : public KRoot {
   public:
    // The same list is returned whatever level is asked for.
    KObList* GetList(int) override { return &list; }
    KDrawable* AddElement(const CVector& p, int, KDrawable*& pending, KViewTran&) override {
      added = p;
      // pending is a reference to a pointer, so this assignment tells the caller that the element
      // is unfinished. The element is a member, which makes both calls return the same object.
      pending = &element;
      return &element;
    }
    KObList list;
    KDrawable element;
    CVector added;
  };
  auto* root = new PendingRoot;
  doc.m_objects.AddTail(root);
  doc.m_objects.Select(root, TRUE);
  doc.m_level = kLevelPolygon;
  doc.m_editMode = kModeAdd;
  AddAtPoint(doc, view, 130, 100, kAddAsk);
  // The first add has nothing pending to erase, so just the two drawing hints arrive.
  EXPECT_EQ(log.hints, (std::vector<int>{kHintAddPending, CPrismalDoc::kHintDrawMarker}));
  ExpectNear(root->added, CVector(0, 30, 0));
  log.hints.clear();
  AddAtPoint(doc, view, 140, 100, kAddAsk);
  // The pending element is erased before the root adds to it.
  EXPECT_EQ(log.hints, (std::vector<int>{CPrismalDoc::kHintErase, CPrismalDoc::kHintEraseMarker, kHintAddPending,
                                         CPrismalDoc::kHintDrawMarker}));
  // The pending element lives inside root, so the document's pointer to it is dropped before the
  // test ends.
  doc.m_pendingElement = nullptr;
}

// ---- Zoom arithmetic ----

TEST(ZoomTest, ADragWidensByOnePercentPerPixelWithinItsLimits) {
  EXPECT_DOUBLE_EQ(ZoomDragWidth(100, 50), 150);
  // 100 pixels up would take off the full 100 percent and leave a width of 0; the lower limit
  // gives 0.01 instead. Below, 30000 pixels would give 30100 and are held at 30000.
  EXPECT_DOUBLE_EQ(ZoomDragWidth(100, -100), 0.01);
  EXPECT_DOUBLE_EQ(ZoomDragWidth(100, 30000), 30000);
}

TEST(ZoomTest, ABoxIsWidenedToTheWindowsProportions) {
  KViewTran projection;
  projection.SetViewType(kViewTop);
  projection.SetClientRect(RECT{0, 0, 400, 200});
  projection.SetViewWidth(200);
  double width = 0, u = 0, v = 0;
  ASSERT_TRUE(ZoomBoxTarget(projection, RECT{0, 0, 100, 100}, width, u, v));
  // A pixel is half a unit, so the box is 50 by 50 units. The window is twice as wide as high, and
  // showing 50 units of height takes a width of 100.
  EXPECT_DOUBLE_EQ(width, 100);
  EXPECT_DOUBLE_EQ(u, -75);  // the box centre (50, 50) is 150 pixels left of the middle, half a unit each
  EXPECT_DOUBLE_EQ(v, -25);
  ASSERT_TRUE(ZoomBoxTarget(projection, RECT{100, 100, 300, 150}, width, u, v));
  // This box is 100 by 25 units, flatter than the window, so its own width decides.
  EXPECT_DOUBLE_EQ(width, 100);
  projection.SetViewWidth(0.01);
  // At this scale the box asks for a width of about 0.0001, so the function refuses and returns
  // false.
  EXPECT_FALSE(ZoomBoxTarget(projection, RECT{0, 0, 2, 2}, width, u, v));
}

TEST_F(DragTest, ZoomModesZoomInsteadOfEditingAndEndWithTheRelease) {
  KObject* form = AddForm({CVector(0, 0, 0)});
  view.zoom = KDragView::kZoomDrag;
  const POINT at = TopPixel(0, 0);
  Press(at.x, at.y);
  Move(at.x, at.y + 50);
  EXPECT_DOUBLE_EQ(view.zoomWidth, 300);  // 200 widened by 50 %
  Release();
  EXPECT_EQ(view.zoom, KDragView::kNoZoom);
  // The press was right on the point, yet the zoom mode took it and no pick happened.
  EXPECT_FALSE(PointOf(form, 0)->IsSelected());

  view.zoom = KDragView::kZoomBox;
  Press(20, 30);
  Move(60, 90);
  Release();
  ASSERT_EQ(view.zoomBoxes.size(), 1u);
  EXPECT_EQ(view.zoomBoxes[0].right, 60);
  EXPECT_TRUE(view.bands.empty());
  // A box without height leaves the zoom-box mode on.
  view.zoom = KDragView::kZoomBox;
  Press(20, 30);
  Move(60, 30);
  Release();
  EXPECT_EQ(view.zoom, KDragView::kZoomBox);
  // The count still stands at the one box from before: a flat box is not handed to the view, and
  // so the mode set above survives.
  EXPECT_EQ(view.zoomBoxes.size(), 1u);
}

}  // namespace
