// Tests of KBoundingBox and KEdgeList: extent, corners and edges, drawing, near-plane clipping and shared edges.
#include <gtest/gtest.h>

#include <set>

#include "drawable_test_util.h"
#include "scene/axis.h"
#include "scene/boundingbox.h"

using namespace drawables_test;

namespace {
using Segs = std::vector<std::vector<int>>;
}

TEST(BoundingBox, StartsEmptyAndGrowsByEachPoint) {
  KBoundingBox box;
  EXPECT_FALSE(box.IsValid());
  EXPECT_TRUE(box.GetMin().IsEqual(CVector(1e14, 1e14, 1e14), 0.0));
  EXPECT_TRUE(box.GetMax().IsEqual(CVector(-1e14, -1e14, -1e14), 0.0));
  box.Extend(CVector(1, 2, 3));
  EXPECT_TRUE(box.GetMin().IsEqual(CVector(1, 2, 3), 0.0));
  EXPECT_TRUE(box.GetMax().IsEqual(CVector(1, 2, 3), 0.0));
  box.Extend(CVector(-1, 5, 3));
  box.Extend(CVector(0, 0, 4));
  EXPECT_TRUE(box.GetMin().IsEqual(CVector(-1, 0, 3), 0.0));
  EXPECT_TRUE(box.GetMax().IsEqual(CVector(1, 5, 4), 0.0));
  box.Reset();
  EXPECT_TRUE(box.GetMin().IsEqual(CVector(1e14, 1e14, 1e14), 0.0));
}

TEST(BoundingBox, CornersAndTwelveEdges) {
  KBoundingBox box;
  box.Extend(CVector(0, 0, 0));
  box.Extend(CVector(1, 2, 3));
  box.UpdateCorners();
  const CVector expected[8] = {CVector(0, 0, 0), CVector(1, 2, 3), CVector(1, 0, 3), CVector(0, 0, 3),
                               CVector(0, 2, 3), CVector(0, 2, 0), CVector(1, 2, 0), CVector(1, 0, 0)};
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(box.GetCorner(i).GetLocal().IsEqual(expected[i], 0.0)) << "corner " << i;

  ASSERT_EQ(box.GetEdges().GetCount(), 12);
  std::set<std::pair<const KPoint*, const KPoint*>> seen;
  int i = 0;
  for (POSITION pos = box.GetEdges().GetHeadPosition(); pos; ++i) {
    const KEdge* e = box.GetEdges().GetEdge(pos);
    box.GetEdges().GetNext(pos);
    const CVector a = e->m_a->GetLocal(), b = e->m_b->GetLocal();
    const int differ = (a.x != b.x) + (a.y != b.y) + (a.z != b.z);
    EXPECT_EQ(differ, 1) << "edge " << i;
    if (i < 4) EXPECT_TRUE(a.x == 1 && b.x == 1) << "edge " << i;        // the face x = M.x
    else if (i < 8) EXPECT_TRUE(a.x == 0 && b.x == 0) << "edge " << i;   // the face x = m.x
    else EXPECT_NE(a.x, b.x) << "edge " << i;                             // along x
    EXPECT_TRUE(seen.insert({std::min(e->m_a, e->m_b), std::max(e->m_a, e->m_b)}).second) << "edge " << i;
  }
}

TEST(BoundingBox, EmptyBoxDrawsNothing) {
  KViewTran view;
  MakeTopView(view);
  CRecordingDC dc;
  KBoundingBox box;
  box.Draw(view, dc, 1, 0);
  EXPECT_TRUE(dc.Records().empty());
}

TEST(BoundingBox, FlatAndSinglePointBoxesAreStillDrawn) {
  // Only a box still at its empty extremes is skipped: a flat form (minimum x equal to maximum
  // x) and a single point keep their outline. Front view: world (x, y, z) lands at
  // (200 + 4y, 150 - 4z).
  struct Case {
    std::vector<CVector> points;
    Segs drawn;
  } cases[] = {
      // The square x = 0, 0 <= y, z <= 10: its four sides once, and the four edges along x as
      // single pixels at the corners.
      {{CVector(0, 0, 0), CVector(0, 10, 10)},
       {{200, 110, 240, 110}, {200, 110, 200, 150}, {200, 150, 240, 150}, {240, 110, 240, 150},
        {200, 150, 200, 150}, {200, 110, 200, 110}, {240, 110, 240, 110}, {240, 150, 240, 150}}},
      {{CVector(1, 2, 3)}, {{208, 138, 208, 138}}},
  };
  int i = 0;
  for (const Case& c : cases) {
    KViewTran view;
    MakeTopView(view);
    view.SetViewType(kViewFront);
    KAxis frame;
    KBoundingBox box;
    for (const CVector& p : c.points) box.Extend(p);
    box.UpdateCorners();
    box.ToWorld(frame);
    CRecordingDC dc;
    box.Draw(view, dc, 1, 0);
    EXPECT_EQ(Segments(dc), c.drawn) << "case " << i;
    ++i;
  }
}

TEST(BoundingBox, TopViewDrawsEachScreenEdgeOnceInBlack) {
  KViewTran view;
  MakeTopView(view);
  KAxis frame;
  frame.SetPosition(CVector(0, 0, 0));
  KBoundingBox box;
  box.Extend(CVector(0, 0, 0));
  box.Extend(CVector(10, 10, 10));
  box.UpdateCorners();
  box.ToWorld(frame);
  CRecordingDC dc;
  CPen callerPen(PS_SOLID, 1, RGB(1, 2, 3));
  dc.SelectObject(&callerPen);
  box.Draw(view, dc, 2, 0);
  // Seen from above, the top and bottom faces coincide: their 8 edges draw 4 lines; the 4
  // vertical edges are single pixels at the corners. Ends are ordered by x, then y.
  // Corners land at 0 (200,150), 1 (240,190), 2 (200,190), 3 (200,150), 4 (240,150),
  // 5 (240,150), 6 (240,190), 7 (200,190); edges 2, 7, 9 and 11 repeat earlier ones.
  Segs expected{{200, 190, 240, 190}, {200, 190, 200, 190}, {240, 190, 240, 190}, {200, 150, 200, 150},
                {200, 150, 240, 150}, {240, 150, 240, 150}, {200, 150, 200, 190}, {240, 150, 240, 190}};
  EXPECT_EQ(Segments(dc), expected);
  for (const auto& r : dc.RecordsOf(CRecordingDC::Op::Line)) {
    EXPECT_EQ(r.penObject, Stock(BLACK_PEN));
    EXPECT_EQ(r.rop, R2_NOT);
  }
  EXPECT_EQ(dc.GetCurrentPen(), &callerPen);
  EXPECT_EQ(box.GetLastDrawMode(), 1);  // the box does not record its mode
}

namespace {
// Edges between points given in camera space (the edge list reads only those in a camera view).
struct EdgeFixture {
  std::vector<std::unique_ptr<KPoint>> points;
  KEdgeList edges;
  void Add(const CVector& a, const CVector& b) {
    for (const CVector* v : {&a, &b}) {
      points.push_back(std::make_unique<KPoint>());
      points.back()->SetCameraVector(*v);
      points.back()->SetWorld(*v);
    }
    edges.Add(points[points.size() - 2].get(), points.back().get());
  }
};
}  // namespace

TEST(EdgeList, CameraViewClipsAtTheViewPlane) {
  // Distance 10; camera-space (cx, cy, cz) lands at (200 + 400 cx / cz, 150 - 400 cy / cz).
  struct Case {
    CVector a, b;
    Segs drawn;
  } cases[] = {
      {CVector(10, 5, 20), CVector(0, 0, 20), {{200, 150, 400, 50}}},  // ends ordered by x
      {CVector(0, 0, 10), CVector(10, 5, 5), {}},                      // at and behind the plane
      {CVector(0, 0, 5), CVector(0, 0, -5), {}},
      // Crossing: t = 0.5, the end behind is replaced by the cut (4, 0, 10), at (360, 150).
      {CVector(10, 0, 30), CVector(-2, 0, -10), {{333, 150, 360, 150}}},
      {CVector(-2, 0, -10), CVector(10, 0, 30), {{333, 150, 360, 150}}},
      {CVector(0, 10, 10), CVector(0, 0, 20), {{200, -250, 200, 150}}},  // an end on the plane is behind
  };
  int i = 0;
  for (const Case& c : cases) {
    CameraView cv;
    EdgeFixture f;
    f.Add(c.a, c.b);
    CRecordingDC dc;
    f.edges.Draw(cv.view, dc);
    EXPECT_EQ(Segments(dc), c.drawn) << "case " << i;
    ++i;
  }
}

TEST(EdgeList, EdgesMeetingOnScreenAreDrawnOnce) {
  // Top view: world (x, y) lands at (200 + 4y, 150 + 4x); 0.25 units is one pixel.
  struct Case {
    CVector a2, b2;  // the second edge; the first runs (0,0,0)-(0,10,0): (200,150)-(240,150)
    size_t lines;
  } cases[] = {
      {CVector(0, 0, 5), CVector(0, 10, -5), 1},        // same pixels
      {CVector(0, 10, 0), CVector(0, 0, 0), 1},         // reversed: ends are ordered first
      {CVector(0.25, 0.25, 0), CVector(0.25, 10, 0), 1},  // within a pixel
      {CVector(0.5, 0, 0), CVector(0.5, 10, 0), 2},      // two pixels away
  };
  int i = 0;
  for (const Case& c : cases) {
    KViewTran view;
    MakeTopView(view);
    EdgeFixture f;
    f.Add(CVector(0, 0, 0), CVector(0, 10, 0));
    f.Add(c.a2, c.b2);
    CRecordingDC dc;
    f.edges.Draw(view, dc);
    EXPECT_EQ(dc.RecordsOf(CRecordingDC::Op::Line).size(), c.lines) << "case " << i;
    ++i;
  }
}
