// Centring and zooming the workspace's views on the box of the selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clipboard_test_util.h"
#include "scene/light.h"
#include "scene/workspace.h"

namespace {

// Records which views were repainted and had their scroll bars set.
class ViewLog : public KWorkspaceWindows {
 public:
  void CreateFrame(KViewRecord&) override {}
  void ApplyViewRecord(KViewRecord&) override {}
  void SaveViewPlacement(KViewRecord&) override {}
  void TileIntoQuadrant(KViewRecord&) override {}
  void ResetView(KViewRecord&) override {}
  void UpdateFrameTitles() override {}
  void InvalidateView(KViewRecord& record) override { log.push_back("invalidate " + Index(record)); }
  void UpdateScrollBars(KViewRecord& record) override { log.push_back("scroll bars " + Index(record)); }
  void RefillObjectBar() override {}
  void DetachObjectBar() override {}
  void CloseFrames() override {}

  std::string Index(const KViewRecord& record) const {
    for (int i = 0; i < doc->GetViewCount(); ++i)
      if (&doc->GetViewRecord(i) == &record) return std::to_string(i);
    return "?";
  }

  CPrismalDoc* doc = nullptr;
  std::vector<std::string> log;
};

class SelectionExtentTest : public ::testing::Test {
 protected:
  SelectionExtentTest() {
    windows.doc = &doc;
    doc.SetWindows(&windows);
    // Top, front, right and camera views, each with a client of 400 x 100.
    for (int type : {kViewTop, kViewFront, kViewRight, kViewCamera}) {
      KViewTran& p = doc.AddViewRecord().GetProjection();
      p.SetViewType(type);
      p.SetClientRect(RECT{0, 0, 400, 100});
      p.SetCenter(7.0, 9.0);
      p.SetViewWidth(55.0);
    }
  }
  ~SelectionExtentTest() override { doc.SetWindows(nullptr); }

  KLight* SelectedLight(const CVector& at) {
    auto* light = new KLight;
    light->SetPosition(at);
    doc.m_objects.AddTail(light);
    doc.m_objects.Select(light, TRUE);
    return light;
  }
  KViewTran& View(int i) { return doc.GetViewRecord(i).GetProjection(); }

  CPrismalDoc doc;
  ViewLog windows;
};

TEST_F(SelectionExtentTest, ZoomCentresEachParallelViewOnItsAxesAndFitsTheWindow) {
  // A box 100 deep in x, 200 across in y, 50 tall in z.
  SelectedLight(CVector(-20, 10, 5));
  SelectedLight(CVector(80, 210, 55));
  ASSERT_EQ(doc.GetSelectionExtent(TRUE), 0);
  const struct {
    double centerX, centerY, width;
  } expected[] = {
      // top: across y (200) and down x (100); the window is 4 times as wide as tall, so 100 x 4
      {110.0, 30.0, 400.0},
      // front: across y (200) and down -z (50): 200 against 50 x 4
      {110.0, -30.0, 200.0},
      // right: across -x (100) and down -z (50): 50 x 4 is larger
      {-30.0, -30.0, 200.0},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(View(i).GetCenterX(), expected[i].centerX);
    EXPECT_DOUBLE_EQ(View(i).GetCenterY(), expected[i].centerY);
    EXPECT_DOUBLE_EQ(View(i).GetViewWidth(), expected[i].width);
  }
  // The camera view keeps its picture.
  View(3).SetViewType(kViewFront);
  EXPECT_DOUBLE_EQ(View(3).GetCenterX(), 7.0);
  EXPECT_DOUBLE_EQ(View(3).GetViewWidth(), 55.0);
  EXPECT_EQ(windows.log, (std::vector<std::string>{"invalidate 0", "scroll bars 0", "invalidate 1", "scroll bars 1",
                                                   "invalidate 2", "scroll bars 2"}));
}

TEST_F(SelectionExtentTest, OnlyTheViewGivenChangesAndAWindowWithoutHeightUsesTheWidth) {
  SelectedLight(CVector(0, 0, 0));
  SelectedLight(CVector(100, 200, 50));
  View(0).SetClientRect(RECT{0, 0, 400, 0});
  ASSERT_EQ(doc.GetSelectionExtent(TRUE, &doc.GetViewRecord(0)), 0);
  EXPECT_DOUBLE_EQ(View(0).GetViewWidth(), 200.0);
  EXPECT_DOUBLE_EQ(View(0).GetCenterX(), 100.0);
  EXPECT_DOUBLE_EQ(View(0).GetCenterY(), 50.0);
  EXPECT_DOUBLE_EQ(View(1).GetViewWidth(), 55.0);
  EXPECT_DOUBLE_EQ(View(1).GetCenterX(), 7.0);
  EXPECT_EQ(windows.log, (std::vector<std::string>{"invalidate 0", "scroll bars 0"}));
}

TEST_F(SelectionExtentTest, TooLittleSelectedChangesNoView) {
  const struct {
    const char* what;
    std::vector<CVector> lights;
    int zoomAnswer, centerAnswer;
    double centerX, centerY;  // of the top view after centring: (y, x) of the box's middle
  } cases[] = {
      {"nothing", {}, 1, 1, 7.0, 9.0},
      {"one light: a point", {CVector(10, 20, 30)}, 1, 0, 20.0, 10.0},
      {"flat in z", {CVector(0, 0, 5), CVector(10, 30, 5)}, 1, 0, 15.0, 5.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (POSITION pos = doc.m_objects.GetHeadPosition(); pos;)
      doc.m_objects.Select(static_cast<KRoot*>(doc.m_objects.GetNext(pos)), FALSE);
    View(0).SetCenter(7.0, 9.0);
    for (const CVector& at : c.lights) SelectedLight(at);
    windows.log.clear();
    EXPECT_EQ(doc.GetSelectionExtent(TRUE), c.zoomAnswer);
    EXPECT_TRUE(windows.log.empty());
    EXPECT_DOUBLE_EQ(View(0).GetCenterX(), 7.0);
    EXPECT_EQ(doc.GetSelectionExtent(FALSE), c.centerAnswer);
    EXPECT_DOUBLE_EQ(View(0).GetCenterX(), c.centerX);
    EXPECT_DOUBLE_EQ(View(0).GetCenterY(), c.centerY);
    // Centring never changes the width.
    EXPECT_DOUBLE_EQ(View(0).GetViewWidth(), 55.0);
  }
}

TEST_F(SelectionExtentTest, PointLevelUsesTheSelectedPointsOfTheSelectedForms) {
  KObject* form = clipboard_test::MakeForm("Box", "BOX.FRM", CVector(100, 0, 0));
  doc.m_objects.AddTail(form);
  doc.m_objects.Select(form, TRUE);
  doc.m_level = kLevelPoint;
  KObList& points = *form->GetList(kLevelPoint);
  // The points at (100, 0, 0) and (110, 10, 0): a flat box, centred but not zoomed.
  POSITION pos = points.GetHeadPosition();
  KDrawable* first = static_cast<KDrawable*>(points.GetNext(pos));
  points.GetNext(pos);
  KDrawable* third = static_cast<KDrawable*>(points.GetNext(pos));
  points.Select(first, TRUE);
  points.Select(third, TRUE);
  EXPECT_EQ(doc.GetSelectionExtent(TRUE), 1);
  ASSERT_EQ(doc.GetSelectionExtent(FALSE), 0);
  EXPECT_DOUBLE_EQ(View(0).GetCenterX(), 5.0);
  EXPECT_DOUBLE_EQ(View(0).GetCenterY(), 105.0);
}

}  // namespace
