// Tests of the polygon wireframe and markers through the recording DC: pens, raster operations, clipping, back faces.
#include <gtest/gtest.h>

#include "drawable_test_util.h"
#include "scene/polygon.h"

using namespace drawables_test;

namespace {
using Segs = std::vector<std::vector<int>>;

// The triangle (0,0,0), (10,0,0), (10,10,0): in the top view (200,150), (200,190), (240,190).
Shape TopTriangle() { return Shape({CVector(0, 0, 0), CVector(10, 0, 0), CVector(10, 10, 0)}); }
}  // namespace

TEST(PolygonDraw, ParallelViewDrawsTheClosedOutline) {
  KViewTran view;
  MakeTopView(view);
  CRecordingDC dc;
  Shape s = TopTriangle();
  s.polygon.Draw(view, dc, 1, 0);
  EXPECT_EQ(Segments(dc), (Segs{{200, 150, 200, 190}, {200, 190, 240, 190}, {240, 190, 200, 150}}));
}

TEST(PolygonDraw, PenAndRasterOperationByMode) {
  struct Case {
    int mode;
    const CGdiObject* pen;  // null: the tools' pen of that colour
    COLORREF colour;
    int rop;
  } cases[] = {
      {1, Stock(BLACK_PEN), 0, R2_COPYPEN},
      {2, Stock(BLACK_PEN), 0, R2_NOT},
      {3, Stock(WHITE_PEN), 0, R2_COPYPEN},
      {5, Stock(BLACK_PEN), 0, R2_NOT},
      {7, Stock(BLACK_PEN), 0, R2_COPYPEN},
      {8, nullptr, RGB(255, 50, 50), R2_COPYPEN},
      {9, nullptr, RGB(128, 128, 128), R2_MERGEPEN},  // the mode leaves the raster operation
  };
  int i = 0;
  for (const Case& c : cases) {
    KViewTran view;
    MakeTopView(view);
    CRecordingDC dc;
    CPen callerPen(PS_SOLID, 1, RGB(1, 2, 3));
    dc.SelectObject(&callerPen);
    dc.SetROP2(R2_MERGEPEN);
    Shape s = TopTriangle();
    s.polygon.DrawOutline(view, dc, c.mode, 0);
    auto lines = dc.RecordsOf(CRecordingDC::Op::Line);
    ASSERT_EQ(lines.size(), 3u) << "case " << i;
    for (const auto& r : lines) {
      if (c.pen)
        EXPECT_EQ(r.penObject, c.pen) << "case " << i;
      else
        EXPECT_EQ(r.pen.GetColor(), c.colour) << "case " << i;
      EXPECT_EQ(r.rop, c.rop) << "case " << i;
    }
    EXPECT_EQ(dc.GetCurrentPen(), &callerPen) << "case " << i;  // the previous pen is back
    ++i;
  }
}

TEST(PolygonDraw, ModeTenRedrawsTheRecordedModeAndNothingAfterAnErase) {
  struct Case {
    std::vector<int> before;
    size_t lines;
    int rop;
    int recorded;
  } cases[] = {
      {{3}, 0, 0, 3},      // erased: a redraw draws nothing
      {{2}, 3, R2_NOT, 2},
      {{8, 7}, 3, R2_COPYPEN, 8},  // 7 is not recorded
      {{}, 3, R2_COPYPEN, 1},
  };
  int i = 0;
  for (const Case& c : cases) {
    KViewTran view;
    MakeTopView(view);
    Shape s = TopTriangle();
    CRecordingDC scratch;
    for (int m : c.before) s.polygon.DrawOutline(view, scratch, m, 0);
    CRecordingDC dc;
    s.polygon.Draw(view, dc, 10, 0);
    auto lines = dc.RecordsOf(CRecordingDC::Op::Line);
    EXPECT_EQ(lines.size(), c.lines) << "case " << i;
    if (!lines.empty()) {
      EXPECT_EQ(lines[0].rop, c.rop) << "case " << i;
    }
    EXPECT_EQ(s.polygon.GetLastDrawMode(), c.recorded) << "case " << i;
    ++i;
  }
}

TEST(PolygonDraw, ManyCornersDrawEveryEdge) {
  std::vector<CVector> corners;
  for (int k = 0; k < 300; ++k) corners.emplace_back(double(k % 7), double(k), 0);
  Shape s(corners);
  KViewTran view;
  MakeTopView(view);
  CRecordingDC dc;
  s.polygon.Draw(view, dc, 1, 0);
  EXPECT_EQ(dc.RecordsOf(CRecordingDC::Op::Line).size(), 300u);
}

TEST(PolygonDraw, CameraViewRemovesBackFacesOnlyWhenAsked) {
  // In front of the camera at z = 20. Facing the camera: normal (0, 0, -1).
  const std::vector<CVector> facing{CVector(0, 0, 20), CVector(1, 0, 20), CVector(1, 1, 20)};
  const std::vector<CVector> away{CVector(1, 1, 20), CVector(1, 0, 20), CVector(0, 0, 20)};
  // Edge-on: its plane x = 0 holds the eye, the test gives exactly 0, which is drawn.
  const std::vector<CVector> edgeOn{CVector(0, 0, 20), CVector(0, 1, 20), CVector(0, 1, 30)};
  struct Case {
    const std::vector<CVector>* corners;
    BYTE culling;
    bool drawn;
  } cases[] = {
      {&facing, 1, true}, {&away, 1, false}, {&away, 0, true}, {&facing, 0, true}, {&edgeOn, 1, true},
  };
  int i = 0;
  for (const Case& c : cases) {
    CameraView cv;
    cv.view.SetBackFaceCulling(c.culling);
    CRecordingDC dc;
    CPen callerPen(PS_SOLID, 1, RGB(1, 2, 3));
    dc.SelectObject(&callerPen);
    Shape s(*c.corners);
    s.polygon.Draw(cv.view, dc, 1, 0);
    EXPECT_EQ(dc.RecordsOf(CRecordingDC::Op::Line).size(), c.drawn ? 3u : 0u) << "case " << i;
    EXPECT_EQ(dc.GetCurrentPen(), &callerPen) << "case " << i;
    ++i;
  }
}

TEST(PolygonDraw, CameraViewClipsAtTheViewPlane) {
  // Camera space (cx, cy, cz) is world (-cx, cy, cz); distance 10. Each row gives camera-space
  // corners and the segments drawn.
  struct Case {
    std::vector<CVector> cameraSpace;
    Segs segments;
  } cases[] = {
      // All in front: the closed outline, walked from the last corner. (0,0,20) (10,0,20)
      // (0,10,20) land at (200,150), (400,150), (200,-50).
      {{CVector(0, 0, 20), CVector(10, 0, 20), CVector(0, 10, 20)},
       {{200, -50, 200, 150}, {200, 150, 400, 150}, {400, 150, 200, -50}}},
      // The last corner behind: the walk moves to the crossing on the way from it to the first
      // corner, (0, 6.67, 10), and ends at the crossing on the way to it, (3.33, 6.67, 10).
      {{CVector(0, 0, 20), CVector(10, 0, 20), CVector(0, 10, 5)},
       {{200, -116, 200, 150}, {200, 150, 400, 150}, {400, 150, 333, -116}}},
      // The first corner behind: the walk starts in front, so it runs on from one crossing to
      // the other along the plane.
      {{CVector(0, 10, 5), CVector(0, 0, 20), CVector(10, 0, 20)},
       {{400, 150, 333, -116}, {333, -116, 200, -116}, {200, -116, 200, 150}, {200, 150, 400, 150}}},
      // Exactly on the plane counts as behind; the crossings sit on it.
      {{CVector(0, 0, 20), CVector(10, 0, 20), CVector(0, 10, 10)},
       {{200, -250, 200, 150}, {200, 150, 400, 150}, {400, 150, 200, -250}}},
      // All behind: nothing.
      {{CVector(0, 0, 5), CVector(10, 0, 5), CVector(0, 10, -5)}, {}},
  };
  int i = 0;
  for (const Case& c : cases) {
    CameraView cv;
    std::vector<CVector> world;
    for (const CVector& p : c.cameraSpace) world.emplace_back(-p.x, p.y, p.z);
    Shape s(world);
    CRecordingDC dc;
    s.polygon.Draw(cv.view, dc, 1, 0);
    EXPECT_EQ(Segments(dc), c.segments) << "case " << i;
    ++i;
  }
}

TEST(PolygonDraw, OutlineUsesTheCameraSpaceLeftByTheLastDraw) {
  CameraView cv;
  Shape s({CVector(0, 0, 20), CVector(-10, 0, 20), CVector(0, 10, 20)});
  CRecordingDC dc;
  s.polygon.Draw(cv.view, dc, 1, 0);  // refreshes the camera-space vectors
  const Segs drawn = Segments(dc);
  for (std::size_t k = 0; k < 3; ++k) s[k]->SetWorld(CVector(0, 0, 1000));  // moved, not refreshed
  CRecordingDC again;
  s.polygon.DrawOutline(cv.view, again, 1, 0);
  EXPECT_EQ(Segments(again), drawn);
}

TEST(PolygonMarker, CornersHollowThenTheCentreSquare) {
  KViewTran view;
  MakeTopView(view);
  Shape s = TopTriangle();
  for (std::size_t k = 0; k < 3; ++k) s[k]->SetWorld(s[k]->GetWorld());
  {
    CRecordingDC dc;
    s.polygon.DrawMarker(view, dc, 1, 0);
    ASSERT_EQ(dc.Records().size(), 4u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(dc.Records()[std::size_t(k)].op, CRecordingDC::Op::Rectangle) << k;
      EXPECT_TRUE(dc.Records()[std::size_t(k)].brush.IsHollow()) << k;
    }
    EXPECT_EQ(dc.Records()[3].op, CRecordingDC::Op::FillRect);
    // Centroid (6.67, 3.33, 0) lands at (213, 176).
    EXPECT_EQ(dc.Records()[3].points[0], (POINT{211, 174}));
    EXPECT_EQ(s[0]->GetLastMarkerMode(), 9);
  }
  {
    CRecordingDC dc;
    s.polygon.DrawMarker(view, dc, 3, 0);  // erasing: only the centre square
    ASSERT_EQ(dc.Records().size(), 1u);
    EXPECT_EQ(dc.Records()[0].op, CRecordingDC::Op::FillRect);
    EXPECT_EQ(dc.Records()[0].brush.GetColor(), RGB(255, 255, 255));
  }
  {
    CRecordingDC dc;
    s.polygon.DrawMarker(view, dc, 10, 0);  // the recorded marker mode: 3
    EXPECT_EQ(dc.Records().size(), 1u);
  }
}
