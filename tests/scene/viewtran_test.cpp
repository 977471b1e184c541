// View projections: the four mappings and their inverses, pick tolerance, draw modes and the view record.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "axis_test_util.h"
#include "platform/core/dc.h"
#include "platform/core/exceptions.h"
#include "scene/camera.h"
#include "scene/viewtran.h"

namespace {

using frames_test::Bytes;

// Leaves the world width, camera and draw tools alone. With the default width of 100 and a
// 400-pixel client the scale k is 400 / 100 = 4 pixels per world unit, the figure behind many of
// the numbers below.
void Configure(KViewTran& v, int type, int w, int h, double cx = 0, double cy = 0, double width = 100) {
  v.SetViewType(type);
  v.SetClientRect(RECT{0, 0, w, h});
  v.SetCenter(cx, cy);
  v.SetViewWidth(width);
}

TEST(ViewTran, DefaultsLookThroughTheDefaultCamera) {
  KViewTran v;
  EXPECT_EQ(v.GetViewType(), kViewFront);
  EXPECT_EQ(v.GetCenterX(), 0.0);
  EXPECT_EQ(v.GetCenterY(), 0.0);
  EXPECT_EQ(v.GetViewWidth(), 100.0);
  EXPECT_EQ(v.GetWorldWidth(), 1000.0);
  EXPECT_EQ(v.GetDisplayEditingObjects(), 1);
  EXPECT_EQ(v.GetBackFaceCulling(), 0);
  EXPECT_EQ(v.GetClientRect(), (RECT{0, 0, 0, 0}));
  ASSERT_NE(v.GetCamera(), nullptr);
  EXPECT_EQ(v.GetCamera(), v.GetDefaultCamera());
  EXPECT_EQ(v.GetCamera()->GetName(), "No Camera");
  KCamera other;
  v.SetCamera(&other);
  EXPECT_EQ(v.GetCamera(), &other);
  EXPECT_FALSE(v.HasDefaultCamera());
  // Null is not stored: it selects the view's own camera again, so GetCamera still gives a usable
  // pointer.
  v.SetCamera(nullptr);
  EXPECT_EQ(v.GetCamera(), v.GetDefaultCamera());
}

TEST(ViewTran, ParallelViewsProjectTheirTwoAxes) {
  // The top view shows y across and x down, the front view y across and -z down, the right view -x
  // across and -z down. A pixel is half the client plus k * (axis value - centre). For the top
  // view centred on (5, -5) that is 200 + 4 * (20 - 5) = 260 and 150 + 4 * (10 + 5) = 210.
  struct Case {
    int type, w, h;
    double cx, cy, width;
    CVector p;
    double sx, sy;
    POINT pixel;
  } cases[] = {
      {kViewTop, 400, 300, 0, 0, 100, {10, 20, 5}, 280, 190, {280, 190}},
      {kViewFront, 400, 300, 0, 0, 100, {10, 20, 5}, 280, 130, {280, 130}},
      {kViewRight, 400, 300, 0, 0, 100, {10, 20, 5}, 160, 130, {160, 130}},
      {kViewTop, 400, 300, 5, -5, 100, {10, 20, 5}, 260, 210, {260, 210}},
      {kViewFront, 400, 300, 0, 0, 50, {0, -10, 10}, 120, 70, {120, 70}},
      // Odd sizes: the halves are whole pixels; k = 4.01.
      {kViewTop, 401, 301, 0, 0, 100, {10, 20, 5}, 280.2, 190.1, {280, 190}},
      // Truncation goes toward zero, not down.
      {kViewTop, 400, 300, 0, 0, 100, {0, -50.1, 0}, -0.4, 150, {0, 150}},
      {kViewTop, 400, 300, 0, 0, 100, {0, -50.3, 0}, -1.2, 150, {-1, 150}},
  };
  // In the case with width 50, k is 400 / 50 = 8, so y = -10 gives 200 - 80 = 120 and z = 10 gives
  // 150 - 80 = 70.
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const Case& c = cases[i];
    KViewTran v;
    Configure(v, c.type, c.w, c.h, c.cx, c.cy, c.width);
    double sx = 0, sy = 0;
    // Project keeps the fraction and WorldToScreen cuts it off, so one point is expected as 280.2
    // here and as 280 below.
    v.Project(c.p, sx, sy);
    EXPECT_NEAR(sx, c.sx, 1e-9) << "case " << i;
    EXPECT_NEAR(sy, c.sy, 1e-9) << "case " << i;
    EXPECT_EQ(v.WorldToScreen(c.p), c.pixel) << "case " << i;
  }
}

TEST(ViewTran, CameraViewProjectsCameraSpaceThroughTheImagePlane) {
  KViewTran v;
  Configure(v, kViewCamera, 400, 300);
  // The default camera: view-plane distance 10 and width 10, so s = 400.
  struct Case {
    // The point is in camera space with z as the depth. The pixel is 200 + s * x / z and 150 - s *
    // y / z, so (1, 1, 10) gives 240 and 110. A depth of zero, of either sign, gives pixel (0, 0)
    // instead of a division.
    CVector p;
    POINT pixel;
  } cases[] = {
      {{1, 1, 10}, {240, 110}},
      {{0, 0, 5}, {200, 150}},
      {{3, 0, 0}, {0, 0}},
      {{3, 4, -0.0}, {0, 0}},
      {{1, 1, -10}, {160, 190}},  // behind the eye: mirrored, as the design draws it
      // Near the eye's plane the pixel saturates rather than overflowing.
      {{1, 1, 1e-300}, {INT_MAX, INT_MIN}},
      {{-1, -1, 1e-300}, {INT_MIN, INT_MAX}},
  };
  for (int i = 0; i < int(std::size(cases)); ++i)
    EXPECT_EQ(v.WorldToScreen(cases[i].p), cases[i].pixel) << "case " << i;

  // Twice the distance doubles s to 400 * 20 / 10 = 800, so the offset from the middle grows from
  // 40 to 80 pixels.
  v.GetCamera()->SetViewPlaneDistance(20);
  EXPECT_EQ(v.WorldToScreen(CVector(1, 1, 10)), (POINT{280, 70}));
  v.GetCamera()->SetViewPlaneWidth(0);  // a zoom without width saturates too
  EXPECT_EQ(v.WorldToScreen(CVector(1, 1, 10)), (POINT{INT_MAX, INT_MIN}));
}

TEST(ViewTran, HugeZoomSaturatesParallelPixels) {
  KViewTran v;
  // k is 400 / 1e-300 = 4e302, far outside an int. The value has to be clamped before the
  // conversion, because casting an out-of-range double to int is undefined in C++.
  Configure(v, kViewTop, 400, 300, 0, 0, 1e-300);
  EXPECT_EQ(v.WorldToScreen(CVector(-1, 1, 0)), (POINT{INT_MAX, INT_MIN}));
  // A width of zero makes k infinite: any nonzero offset from the centre still saturates, but a
  // zero offset needs its own answer.
  v.SetViewWidth(0);
  EXPECT_EQ(v.WorldToScreen(CVector(0, 1, 0)).x, INT_MAX);
  EXPECT_EQ(v.WorldToScreen(CVector(0, 0, 0)).x, 0) << "0 * infinity is no number: 0";
}

TEST(ViewTran, ScreenToWorldInvertsEachViewType) {
  struct Case {
    int type;
    double cx, cy;
    int x, y;
    // The plane coordinates u (across) and v (down) are in world units and include the centre. In
    // the first case u = (280 - 200) / 4 + 5 = 25 and v = (190 - 150) / 4 - 5 = 5; the top view
    // then puts u into y and v into x. The front and right views negate v to get z, and the right
    // view negates u to get x.
    double u, v;
    CVector world;
  } cases[] = {
      {kViewTop, 5, -5, 280, 190, 25, 5, {5, 25, 0}},
      {kViewFront, 0, 0, 280, 130, 20, -5, {0, 20, 5}},
      {kViewRight, 0, 0, 160, 130, -10, -5, {10, 0, 5}},
      {kViewTop, 0, 0, 200, 150, 0, 0, {0, 0, 0}},
      {kViewFront, 2.5, 1, 0, 0, -47.5, -36.5, {0, -47.5, 36.5}},
      // A camera view: k = W / camera width, no centre, and no point on a view plane.
      {kViewCamera, 7, 7, 240, 110, 1, -1, {0, 0, 0}},
  };
  // The camera case has k = 400 / 10 = 40, so u = 40 / 40 = 1 and v = -40 / 40 = -1, and the
  // centre (7, 7) passed to Configure plays no part.
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const Case& c = cases[i];
    KViewTran view;
    Configure(view, c.type, 400, 300, c.cx, c.cy);
    double u = 0, v = 0;
    view.ScreenToWorld2D(c.x, c.y, u, v);
    EXPECT_NEAR(u, c.u, 1e-12) << "case " << i;
    EXPECT_NEAR(v, c.v, 1e-12) << "case " << i;
    CVector w = view.ScreenToWorld(c.x, c.y);
    EXPECT_NEAR(w.x, c.world.x, 1e-12) << "case " << i;
    EXPECT_NEAR(w.y, c.world.y, 1e-12) << "case " << i;
    EXPECT_NEAR(w.z, c.world.z, 1e-12) << "case " << i;
    // A camera view answers the origin for a pixel, so there is nothing to project back. The
    // parallel views return 0 for the coordinate along the line of sight, which does not affect
    // the pixel.
    if (c.type != kViewCamera) {
      EXPECT_EQ(view.WorldToScreen(w), (POINT{c.x, c.y})) << "round trip, case " << i;
    }
  }
}

TEST(ViewTran, ScreenToWorldUsesWholePixelOffsetsAndSurvivesAnUnsizedWindow) {
  KViewTran v;
  Configure(v, kViewTop, 401, 301);
  // Starting from -1 lets an output that was not written show up, since 0 is the expected result.
  double u = -1, w = -1;
  v.ScreenToWorld2D(200, 150, u, w);  // the middle is pixel 200 (401 / 2)
  EXPECT_EQ(u, 0.0);
  EXPECT_EQ(w, 0.0);

  // Here k would be 0, and dividing the pixel offset by it would give infinity. The centre is the
  // answer instead.
  KViewTran unsized;  // no client rectangle yet: W = 0
  unsized.SetCenter(3, 4);
  unsized.ScreenToWorld2D(10, 10, u, w);
  EXPECT_EQ(u, 3.0);
  EXPECT_EQ(w, 4.0);
  // Without a width there is no pixel size to derive a tolerance from, so even identical points
  // miss.
  EXPECT_EQ(unsized.HitTest(CVector(3, 4, 0), CVector(3, 4, 0)), -1.0);
  // Extreme pixels do not overflow the offset.
  v.ScreenToWorld2D(INT_MIN, INT_MAX, u, w);
  // INT_MIN - 200 does not fit an int, so the difference has to be taken in double, as the
  // expected value does.
  EXPECT_NEAR(u, (double(INT_MIN) - 200) / 4.01, 1e-3);
}

TEST(ViewTran, HitTestAllowsThreePixelsOnTheViewsAxes) {
  struct Case {
    // Each axis is compared by itself and strictly: (0.7, 0.7) hits although the points are 0.99
    // apart, while exactly 0.75 misses. The coordinate along the line of sight is ignored, so 100
    // there still hits. The result is 0 for a hit and -1 for a miss, and a camera view misses even
    // for equal points.
    int type;
    CVector a;
    double result;
  } cases[] = {
      // t = 3 / 4 = 0.75 with W = 400 and view width 100; b is the origin.
      {kViewTop, {0.7, 0.7, 100}, 0.0},   {kViewTop, {0.75, 0, 0}, -1.0},   {kViewTop, {-0.7, -0.7, 0}, 0.0},
      {kViewTop, {0, -0.75, 0}, -1.0},    {kViewTop, {0.7, 0.8, 0}, -1.0},  {kViewFront, {100, 0.7, -0.7}, 0.0},
      {kViewFront, {0, 0.7, 0.75}, -1.0}, {kViewRight, {0.7, 100, 0.7}, 0.0}, {kViewRight, {0.8, 0, 0}, -1.0},
      {kViewCamera, {0, 0, 0}, -1.0},
  };
  for (int i = 0; i < int(std::size(cases)); ++i) {
    KViewTran v;
    Configure(v, cases[i].type, 400, 300);
    EXPECT_EQ(v.HitTest(cases[i].a, CVector(0, 0, 0)), cases[i].result) << "case " << i;
  }
  KViewTran zoomed;
  // The tolerance follows the zoom, 3 * 10 / 400, so an offset of 0.07 is inside and 0.08 outside.
  Configure(zoomed, kViewTop, 400, 300, 0, 0, 10);  // t = 0.075
  EXPECT_EQ(zoomed.HitTest(CVector(10.07, 5, 0), CVector(10, 5, 0)), 0.0);
  EXPECT_EQ(zoomed.HitTest(CVector(10.08, 5, 0), CVector(10, 5, 0)), -1.0);
}

TEST(ViewTran, CameraViewAnswersItsCamerasWidthAndNoCentre) {
  KViewTran v;
  // The centre and the width 77 go into the parallel values although a camera view is current. The
  // getters hide them, and the camera's own width stays 10.
  Configure(v, kViewCamera, 400, 300, 5, 6, 77);
  v.SetWorldWidth(500);
  EXPECT_EQ(v.GetCenterX(), 0.0);
  EXPECT_EQ(v.GetCenterY(), 0.0);
  EXPECT_EQ(v.GetWorldWidth(), 0.0);
  EXPECT_EQ(v.GetViewWidth(), 10.0);
  // Back in a parallel view the hidden values reappear, so a change of type does not lose them.
  v.SetViewType(kViewTop);
  EXPECT_EQ(v.GetCenterX(), 5.0);
  EXPECT_EQ(v.GetCenterY(), 6.0);
  EXPECT_EQ(v.GetWorldWidth(), 500.0);
  EXPECT_EQ(v.GetViewWidth(), 77.0);
  // Valid types run from 1 to 4; the value on either side of that range selects the front view.
  v.SetViewType(0);
  EXPECT_EQ(v.GetViewType(), kViewFront);
  v.SetViewType(5);
  EXPECT_EQ(v.GetViewType(), kViewFront);
}

TEST(ViewTran, AssignmentKeepsTheTargetsOwnCameraRectangleAndTools) {
  // Declared before the views that point at it, so it is destroyed after them. The tools below
  // stand before b for the same reason.
  KCamera workspaceCamera;
  KViewTran a;
  Configure(a, kViewCamera, 10, 20, 1, 2, 3);
  a.SetWorldWidth(4);
  a.SetDisplayEditingObjects(0);
  a.SetBackFaceCulling(1);
  a.SetCamera(&workspaceCamera);

  KDrawTools tools;
  KViewTran b;
  b.SetClientRect(RECT{0, 0, 640, 480});
  b.SetDrawTools(&tools);
  // The camera pointer is copied as it is, so both views then share one camera. The source's 10 x
  // 20 rectangle is not taken over.
  b = a;
  EXPECT_EQ(b.GetViewType(), kViewCamera);
  EXPECT_EQ(b.GetCamera(), &workspaceCamera);
  // A camera view would answer a zero centre and the camera's width, so the type has to change
  // before the copied parallel values can be read.
  b.SetViewType(kViewTop);
  EXPECT_EQ(b.GetCenterX(), 1.0);
  EXPECT_EQ(b.GetCenterY(), 2.0);
  EXPECT_EQ(b.GetViewWidth(), 3.0);
  EXPECT_EQ(b.GetWorldWidth(), 4.0);
  EXPECT_EQ(b.GetDisplayEditingObjects(), 0);
  EXPECT_EQ(b.GetBackFaceCulling(), 1);
  EXPECT_EQ(b.GetClientRect(), (RECT{0, 0, 640, 480}));
  EXPECT_EQ(b.GetDrawTools(), &tools);
  EXPECT_NE(b.GetDefaultCamera(), a.GetDefaultCamera());

  // A source looking through its own default camera gives a target looking through its own.
  auto c = std::make_unique<KViewTran>();
  // Copying the pointer itself would leave b looking through a camera that c.reset() deletes.
  // Until now b pointed at workspaceCamera, so the assignment also has to switch it back to its
  // own.
  b = *c;
  c.reset();
  EXPECT_EQ(b.GetCamera(), b.GetDefaultCamera());
}

// The DC state a caller left before SetDrawMode, to see what each mode leaves unchanged.
struct CallerState {
  // The width of 2 and these colours match none of the draw tools, so a leftover object cannot be
  // mistaken for one that a mode selected. The DC refers to the pen and brush, so they have to
  // outlive it.
  CPen pen{PS_SOLID, 2, RGB(9, 9, 9)};
  CBrush brush{RGB(7, 7, 7)};
  void Apply(CDC& dc) {
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    // Starting from xor makes the modes that expect R2_COPYPEN or R2_NOT set it themselves.
    dc.SetROP2(R2_XORPEN);
    dc.SetTextColor(RGB(1, 2, 3));
  }
};

TEST(ViewTran, DrawModesSetPenBrushRasterOperationAndTextColour) {
  KViewTran v;
  // The pens and the red brush are compared by address, so they must come from the set that this
  // view draws with.
  KDrawTools& t = *v.GetDrawTools();
  CallerState caller;
  CGdiObject* blackPen = CGdiObject::GetStockObject(BLACK_PEN);
  CGdiObject* whitePen = CGdiObject::GetStockObject(WHITE_PEN);
  CGdiObject* blackBrush = CGdiObject::GetStockObject(BLACK_BRUSH);
  CGdiObject* whiteBrush = CGdiObject::GetStockObject(WHITE_BRUSH);
  CGdiObject* hollow = CGdiObject::GetStockObject(HOLLOW_BRUSH);
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), kept = RGB(1, 2, 3);
  struct Case {
    // Pens 1, 3 and 5 bring a matching brush, pens 2, 4 and 6 leave the brush alone, and 0 leaves
    // both alone. The mode can then replace them: 3 forces white, 8 red, and 9 a grey pen without
    // fill, whatever pen was asked for.
    int mode, pen;
    const CGdiObject* wantPen;
    const CGdiObject* wantBrush;
    int rop;
    COLORREF text;
  } cases[] = {
      // Each mode with pen 1.
      {1, 1, blackPen, blackBrush, R2_COPYPEN, black},
      {2, 1, blackPen, hollow, R2_NOT, white},
      {3, 1, whitePen, whiteBrush, R2_COPYPEN, white},
      {4, 1, blackPen, blackBrush, R2_XORPEN, kept},
      {5, 1, blackPen, hollow, R2_NOT, white},
      {6, 1, blackPen, blackBrush, R2_XORPEN, kept},
      {7, 1, blackPen, blackBrush, R2_COPYPEN, black},
      {8, 1, t.GetPen(kPenRed), t.GetRedBrush(), R2_COPYPEN, black},
      {9, 1, t.GetPen(kPenGrey), hollow, R2_XORPEN, kept},
      {10, 1, blackPen, blackBrush, R2_XORPEN, kept},
      // Each pen in a mode that leaves the rest alone.
      {4, 2, t.GetPen(kPenGrey), &caller.brush, R2_XORPEN, kept},
      {4, 3, whitePen, whiteBrush, R2_XORPEN, kept},
      {4, 4, t.GetPen(kPenDashedGrey), &caller.brush, R2_XORPEN, kept},
      {4, 5, t.GetPen(kPenRed), t.GetRedBrush(), R2_XORPEN, kept},
      {4, 6, t.GetPen(kPenOlive), &caller.brush, R2_XORPEN, kept},
      {4, 0, &caller.pen, &caller.brush, R2_XORPEN, kept},
      // The pen overrides of the erase, highlight and outline modes.
      {3, 6, whitePen, whiteBrush, R2_COPYPEN, white},
      {8, 2, t.GetPen(kPenRed), t.GetRedBrush(), R2_COPYPEN, black},
      {9, 5, t.GetPen(kPenGrey), hollow, R2_XORPEN, kept},
      // Inverting modes keep the pen's colour but never fill.
      {2, 5, t.GetPen(kPenRed), hollow, R2_NOT, white},
      {0, 1, blackPen, blackBrush, R2_XORPEN, kept},
  };
  // Mode 2 with pen 5 depends on the order of steps. The pen argument selects the red pen and the
  // red brush, then the mode puts the hollow brush in place. The other way round the red brush
  // would stay and shapes would be filled.
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const Case& c = cases[i];
    CRecordingDC dc;
    caller.Apply(dc);
    // The return value is the pen that was selected before the call, so the caller can restore it.
    // It has to be the caller's pen even where the mode overrides the pen argument, and also with
    // pen 0, where the selection does not change.
    EXPECT_EQ(v.SetDrawMode(dc, c.mode, c.pen), &caller.pen) << "case " << i;
    EXPECT_EQ(dc.GetCurrentPen(), c.wantPen) << "case " << i;
    EXPECT_EQ(dc.GetCurrentBrush(), c.wantBrush) << "case " << i;
    EXPECT_EQ(dc.GetROP2(), c.rop) << "case " << i;
    EXPECT_EQ(dc.GetTextColor(), c.text) << "case " << i;
  }
}

TEST(ViewTran, DrawToolsHoldTheDrawModesPens) {
  KDrawTools t;
  struct Case {
    int number, style;
    COLORREF color;
  } cases[] = {{kPenGrey, PS_SOLID, RGB(128, 128, 128)},
               {kPenDashedGrey, PS_DASH, RGB(128, 128, 128)},
               {kPenRed, PS_SOLID, RGB(255, 50, 50)},
               {kPenOlive, PS_SOLID, RGB(128, 128, 0)}};
  for (const Case& c : cases) {
    ASSERT_NE(t.GetPen(c.number), nullptr) << "pen " << c.number;
    EXPECT_EQ(t.GetPen(c.number)->GetStyle(), c.style) << "pen " << c.number;
    EXPECT_EQ(t.GetPen(c.number)->GetWidth(), 1) << "pen " << c.number;
    EXPECT_EQ(t.GetPen(c.number)->GetColor(), c.color) << "pen " << c.number;
  }
  // Black and white have no pen in the set, because the draw modes take the stock pens for them.
  EXPECT_EQ(t.GetPen(kPenBlack), nullptr);
  EXPECT_EQ(t.GetPen(kPenWhite), nullptr);
  EXPECT_EQ(t.GetRedBrush()->GetColor(), RGB(255, 50, 50));

  // A view draws with the set it is lent.
  KViewTran v;
  v.SetDrawTools(&t);
  CRecordingDC dc;
  v.SetDrawMode(dc, kDrawNormal, kPenOlive);
  EXPECT_EQ(dc.GetCurrentPen(), t.GetPen(kPenOlive));
  // Null gives the view its own set back, so a lent set can be withdrawn before it is destroyed.
  v.SetDrawTools(nullptr);
  EXPECT_NE(v.GetDrawTools(), &t);
  ASSERT_NE(v.GetDrawTools(), nullptr);
}

// The view record's fields after the camera reference.
void Tail(Bytes& b, int version, double cx, double cy, double vw, double ww, BYTE show, WORD l, WORD t, WORD r,
          WORD bottom, BYTE cull) {
  // The casts hold whole numbers from 0 to 65535, so version 1 callers stay within that range.
  if (version == 1)
    b.Word(WORD(cx)).Word(WORD(cy)).Word(WORD(vw)).Word(WORD(ww));
  else
    b.Double(cx).Double(cy).Double(vw).Double(ww);
  b.Byte(show).Word(l).Word(t).Word(r).Word(bottom);
  // For versions 1 and 2 the cull argument is ignored, as their records have no such byte.
  if (version == 3) b.Byte(cull);
}

void ExpectFields(const KViewTran& v, int type, double cx, double cy, double vw, double ww, BYTE show, RECT rect,
                  BYTE cull) {
  EXPECT_EQ(v.GetViewType(), type);
  KViewTran copy;
  // The copy is needed because v is const and a camera view's getters hide the parallel values.
  // Assignment does not carry the client rectangle over, so that one is checked on v itself.
  copy = v;
  copy.SetViewType(kViewTop);  // the parallel values, also for a camera view
  EXPECT_EQ(copy.GetCenterX(), cx);
  EXPECT_EQ(copy.GetCenterY(), cy);
  EXPECT_EQ(copy.GetViewWidth(), vw);
  EXPECT_EQ(copy.GetWorldWidth(), ww);
  EXPECT_EQ(v.GetDisplayEditingObjects(), show);
  EXPECT_EQ(v.GetClientRect(), rect);
  EXPECT_EQ(v.GetBackFaceCulling(), cull);
}

TEST(ViewTranRecord, Version3WithoutCameraIsWrittenByteForByte) {
  KViewTran v;
  Configure(v, kViewRight, 640, 480, 12.5, -3.25, 250);
  v.SetWorldWidth(2000);
  // Editing objects off and culling on are both the reverse of the defaults, so a field that was
  // skipped on reading would be noticed.
  v.SetDisplayEditingObjects(0);
  v.SetBackFaceCulling(1);

  Bytes want;
  // The word 0 is a null object reference. The view's own camera is not written, and reading null
  // selects the reader's own camera.
  want.Word(3).Byte(3).Word(0);
  Tail(want, 3, 12.5, -3.25, 250, 2000, 0, 0, 0, 640, 480, 1);
  auto bytes = frames_test::Store([&](CArchive& ar) { v.Serialize(ar); });
  EXPECT_EQ(bytes, want.b);

  KViewTran back;
  EXPECT_EQ(frames_test::Load(bytes, [&](CArchive& ar) { back.Serialize(ar); }), 0u);
  ExpectFields(back, kViewRight, 12.5, -3.25, 250, 2000, 0, RECT{0, 0, 640, 480}, 1);
  EXPECT_EQ(back.GetCamera(), back.GetDefaultCamera());
  EXPECT_EQ(back.GetCamera()->GetName(), "No Camera");
}

TEST(ViewTranRecord, Version3WithCameraWritesTheCameraInFull) {
  KCamera cam;
  cam.SetName("Cam1");
  // The size 100 shows up in the expected vectors as -25, which is -100 / 4, and as 100 / 12 =
  // 8.33.
  cam.PlaceAt(CVector(0, 0, 0), 100);
  cam.SetViewPlaneDistance(20);
  KViewTran v;
  Configure(v, kViewCamera, 300, 200);
  v.SetCamera(&cam);

  Bytes want;
  // The first object of a class in an archive is preceded by the description of its class.
  // NewClass stands for that, and the camera's own fields follow it.
  want.Word(3).Byte(4).NewClass("KCamera");
  want.Word(1).String("Cam1").Word(1).Word(1).Vector(0, 0, 0).Vector(-25, 0, 0).Vector(0, 0, 100.0 / 12);
  want.Double(20).Double(10);
  Tail(want, 3, 0, 0, 100, 1000, 1, 0, 0, 300, 200, 0);
  auto bytes = frames_test::Store([&](CArchive& ar) { v.Serialize(ar); });
  EXPECT_EQ(bytes, want.b);

  KViewTran back;
  EXPECT_EQ(frames_test::Load(bytes, [&](CArchive& ar) { back.Serialize(ar); }), 0u);
  // Loading creates a new camera that the view points at without deleting it, so the test takes it
  // over.
  std::unique_ptr<KCamera> read(back.GetCamera());  // owned by the workspace in a real file
  ASSERT_NE(read.get(), back.GetDefaultCamera());
  EXPECT_EQ(read->GetName(), "Cam1");
  EXPECT_EQ(read->GetViewPlaneDistance(), 20.0);
  EXPECT_EQ(read->GetForward().x, -1.0) << "the basis is computed on loading";
  ExpectFields(back, kViewCamera, 0, 0, 100, 1000, 1, RECT{0, 0, 300, 200}, 0);
  // The camera is destroyed before the view, being declared later, so the view lets go of it
  // first.
  back.SetCamera(nullptr);
}

TEST(ViewTranRecord, RectangleKeepsOnlyItsLow16Bits) {
  KViewTran v;
  // As 16-bit words -1 becomes 0xFFFF, 65536 becomes 0 and 70000 becomes 70000 - 65536 = 4464.
  v.SetClientRect(RECT{-1, 65536, 70000, 3});
  Bytes want;
  want.Word(3).Byte(2).Word(0);
  Tail(want, 3, 0, 0, 100, 1000, 1, 0xFFFF, 0, 4464, 3, 0);
  auto bytes = frames_test::Store([&](CArchive& ar) { v.Serialize(ar); });
  EXPECT_EQ(bytes, want.b);
  KViewTran back;
  frames_test::Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetClientRect(), (RECT{65535, 0, 4464, 3})) << "read back as unsigned values";
}

TEST(ViewTranRecord, OlderVersionsReadTheirOwnFields) {
  // Version 2: as 3 without culling, which keeps its value.
  Bytes v2;
  v2.Word(2).Byte(1).Word(0);
  Tail(v2, 2, 1.5, 2.5, 80, 900, 1, 0, 0, 320, 240, 0);
  KViewTran a;
  // Culling is switched on beforehand to tell a kept value from a default one, which is 0.
  a.SetBackFaceCulling(1);
  EXPECT_EQ(frames_test::Load(v2.b, [&](CArchive& ar) { a.Serialize(ar); }), 0u);
  ExpectFields(a, kViewTop, 1.5, 2.5, 80, 900, 1, RECT{0, 0, 320, 240}, 1);

  KViewTran b;
  EXPECT_EQ(frames_test::Load(v2.b, [&](CArchive& ar) { b.Serialize(ar); }), 0u);
  EXPECT_EQ(b.GetBackFaceCulling(), 0) << "a version 2 record leaves culling off";

  // Version 1: centre and widths are unsigned WORDs.
  Bytes v1;
  v1.Word(1).Byte(3).Word(0);
  // The centre 65535 would come back as -1 if the word were read as signed.
  Tail(v1, 1, 65535, 7, 150, 3000, 0, 0, 0, 100, 50, 0);
  KViewTran c;
  c.SetCenter(0.5, 0.5);
  EXPECT_EQ(frames_test::Load(v1.b, [&](CArchive& ar) { c.Serialize(ar); }), 0u);
  ExpectFields(c, kViewRight, 65535, 7, 150, 3000, 0, RECT{0, 0, 100, 50}, 0);
  EXPECT_EQ(c.GetCamera(), c.GetDefaultCamera());
}

TEST(ViewTranRecord, UnknownVersionReadsNothingMore) {
  Bytes rec;
  // What follows the version word is a well-formed version 3 body, so a reader that ignored the
  // unknown version would take it in and change the view.
  rec.Word(4).Byte(1).Word(0);
  Tail(rec, 3, 1, 2, 3, 4, 0, 0, 0, 10, 10, 1);
  KCamera cam;
  KViewTran v;
  v.SetCamera(&cam);
  // Only the 2 bytes of the version word are consumed, and no exception is raised.
  EXPECT_EQ(frames_test::Load(rec.b, [&](CArchive& ar) { v.Serialize(ar); }), rec.b.size() - 2);
  ExpectFields(v, kViewFront, 0, 0, 100, 1000, 1, RECT{0, 0, 0, 0}, 0);
  EXPECT_EQ(v.GetCamera(), &cam) << "the camera is kept";
}

TEST(ViewTranRecord, DamagedRecordsAreRefusedOrMended) {
  // A view type out of range selects the front view.
  Bytes odd;
  odd.Word(3).Byte(9).Word(0);
  Tail(odd, 3, 0, 0, 100, 1000, 1, 0, 0, 10, 10, 0);
  KViewTran a;
  frames_test::Load(odd.b, [&](CArchive& ar) { a.Serialize(ar); });
  EXPECT_EQ(a.GetViewType(), kViewFront);

  // A truncated record ends in the archive's end-of-file failure.
  Bytes cut;
  // The record stops after the first of its four doubles, so the second centre value is missing.
  cut.Word(3).Byte(1).Word(0).Double(1);
  KViewTran b;
  EXPECT_THROW(frames_test::Load(cut.b, [&](CArchive& ar) { b.Serialize(ar); }), CArchiveException);

  // A camera reference to an object of another class is a damaged file.
  Bytes wrong;
  wrong.Word(3).Byte(4).NewClass("KAxis").Word(1).Word(1);
  for (int i = 0; i < 6; ++i) wrong.Vector(0, 0, 0);
  // A complete tail follows the object, so the record is refused for the object's class and not
  // for its length.
  Tail(wrong, 3, 0, 0, 100, 1000, 1, 0, 0, 10, 10, 0);
  KViewTran c;
  EXPECT_THROW(frames_test::Load(wrong.b, [&](CArchive& ar) { c.Serialize(ar); }), CArchiveException);
  // The rejected object must not end up as the view's camera, even though the load was broken off
  // by an exception.
  EXPECT_EQ(c.GetCamera(), c.GetDefaultCamera());
}

}  // namespace
