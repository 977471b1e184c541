// Tests of KPoint: its record, constructors, element transforms, frames, drag weight and properties data.
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/edit_hook.h"
#include "drawable_test_util.h"
#include "scene/axis.h"
#include "scene/point.h"

using namespace drawables_test;

// Every piece of state that must stay out of the record is given a non-default value first, so a
// field that slipped into it would change the byte comparison below.
TEST(Point, RecordHoldsOnlyTheLocalPosition) {
  KPoint p(1.5, -2.0, 3.25);
  p.SetWorld(CVector(7, 8, 9));
  p.SetCameraVector(CVector(4, 5, 6));
  p.SetDragWeight(0.5);
  p.Select(TRUE);
  const auto bytes = Store([&](CArchive& ar) { ar.WriteObject(&p); });
  EXPECT_EQ(bytes, Bytes().NewClass("KPoint").Word(1).Word(1).Vector(1.5, -2.0, 3.25).b);

  std::unique_ptr<CObject> read;
  // Load returns the number of bytes left unread, so 0 means reading took exactly what writing
  // produced.
  EXPECT_EQ(Load(bytes, [&](CArchive& ar) { read.reset(ar.ReadObject(RUNTIME_CLASS(KPoint))); }), 0u);
  auto* q = static_cast<KPoint*>(read.get());
  EXPECT_TRUE(q->GetLocal().IsEqual(CVector(1.5, -2.0, 3.25), 0.0));
  EXPECT_EQ(q->GetWorld().Length(), 0.0);
  EXPECT_EQ(q->GetCameraVector().Length(), 0.0);
  EXPECT_FALSE(q->IsSelected());
}

TEST(Point, OtherVersionReadsNothingMore) {
  KPoint p(4, 5, 6);
  // The first word is the version. With 2 there, reading stops after those two bytes, leaves the
  // rest in the archive and keeps the point's old position.
  const auto bytes = Bytes().Word(2).Word(1).Vector(1, 2, 3).b;
  EXPECT_EQ(Load(bytes, [&](CArchive& ar) { p.Serialize(ar); }), bytes.size() - 2);
  EXPECT_TRUE(p.GetLocal().IsEqual(CVector(4, 5, 6), 0.0));
}

TEST(Point, CopyTakesTheVectorsButNotTheStateOrWeight) {
  KPoint p(1, 2, 3);
  p.SetWorld(CVector(4, 5, 6));
  p.SetCameraVector(CVector(7, 8, 9));
  p.SetDragWeight(0.25);
  p.Select(TRUE);
  p.ResolveDrawMode(8);
  KPoint q(p);
  EXPECT_TRUE(q.GetLocal().IsEqual(CVector(1, 2, 3), 0.0));
  EXPECT_TRUE(q.GetWorld().IsEqual(CVector(4, 5, 6), 0.0));
  EXPECT_TRUE(q.GetCameraVector().IsEqual(CVector(7, 8, 9), 0.0));
  // The copy has the weight of a new point, 1.0, not the source's 0.25, and its last draw mode is
  // 1 although the source recorded 8.
  EXPECT_EQ(q.GetDragWeight(), 1.0);
  EXPECT_FALSE(q.IsSelected());
  EXPECT_EQ(q.GetLastDrawMode(), 1);
}

TEST(Point, ElementTransformsWorkOnTheLocalPosition) {
  KPoint p(1, 0, 0);
  p.SetRotation(CVector(0, 0, 90));  // about the form's origin
  EXPECT_TRUE(p.GetLocal().IsEqual(CVector(0, 1, 0), 1e-12));
  // SetScale replaces the local position instead of multiplying it: a product with (0, 1, 0) would
  // give (0, 3, 0), not (2, 3, 4).
  p.SetScale(CVector(2, 3, 4));
  EXPECT_TRUE(p.GetScale().IsEqual(CVector(2, 3, 4), 0.0));
  EXPECT_TRUE(p.GetLocal().IsEqual(CVector(2, 3, 4), 0.0));
  p.SetPosition(CVector(9, 9, 9));
  EXPECT_TRUE(p.GetPosition().IsEqual(CVector(9, 9, 9), 0.0));
  EXPECT_TRUE(p.GetLocal().IsEqual(CVector(2, 3, 4), 0.0));
  EXPECT_TRUE(p.CanMove() && p.CanRotate() && p.CanScale() && p.HasProperties());
  EXPECT_FALSE(p.HasInfo() || p.CanSelectComponents() || p.ShowProperties());
}

TEST(Point, FramesAndCamera) {
  KAxis frame;
  frame.SetScale(CVector(2, 2, 2));
  frame.SetPosition(CVector(10, 0, 0));
  KPoint p(1, 0, 0);
  // The frame scales before it moves: 1 * 2 + 10 = 12, where the other order would give 22.
  // ToLocal undoes this in reverse, (14 - 10) / 2 = 2 and 2 / 2 = 1.
  p.ToWorld(frame);
  EXPECT_TRUE(p.GetWorld().IsEqual(CVector(12, 0, 0), 1e-12));
  p.SetWorld(CVector(14, 2, 0));
  p.ToLocal(frame);
  EXPECT_TRUE(p.GetLocal().IsEqual(CVector(2, 1, 0), 1e-12));

  CameraView cv;  // camera space is (-x, y, z)
  p.SetWorld(CVector(1, 2, 3));
  p.ToCamera(cv.camera);
  EXPECT_TRUE(p.GetCameraVector().IsEqual(CVector(-1, 2, 3), 1e-12));
}

TEST(Point, DragWeightIsSinglePrecisionAndStartsSet) {
  KPoint p;
  EXPECT_EQ(p.GetDragWeight(), 1.0);
  // The weight passes through a float, so 0.1 comes back as the nearest float, and values beyond
  // the float range stop at its largest magnitude instead of becoming infinite.
  struct Case {
    double set, get;
  } cases[] = {
      {0.1, double(0.1f)},
      {-3.0, -3.0},
      {1e300, double(std::numeric_limits<float>::max())},
      {-1e300, -double(std::numeric_limits<float>::max())},
  };
  int i = 0;
  for (const Case& c : cases) {
    p.SetDragWeight(c.set);
    EXPECT_EQ(p.GetDragWeight(), c.get) << "case " << i++;
  }
}

TEST(Point, DrawsNothing) {
  KViewTran view;
  MakeTopView(view);
  CRecordingDC dc;
  KPoint p(1, 2, 3);
  p.Draw(view, dc, 1, 0);
  EXPECT_TRUE(dc.Records().empty());
}

TEST(Point, PropertiesSheetCountsPolygonsAndLayers) {
  std::vector<KInfoSheet> shown;
  EditHook<KInfoSheet> old = SetEditHook<KInfoSheet>([&](KInfoSheet& s) {
    shown.push_back(s);
    return TRUE;
  });
  KPoint p;
  EXPECT_FALSE(p.ShowProperties(3, 2));
  // The old hook goes back before the assertions, because a failing ASSERT leaves the test at once
  // and would keep a lambda installed that refers to the dead local list.
  SetEditHook<KInfoSheet>(old);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, CString("Point Properties"));
  EXPECT_EQ(shown[0].helpContext, 1003);
  EXPECT_EQ(shown[0].lines, (std::vector<CString>{"Polygons In\t3", "Layers In\t2"}));
}
