// Cameras: viewing basis, camera space, root answers, record, properties data and glyph.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/edit_hook.h"
#include "axis_test_util.h"
#include "platform/core/dc.h"
#include "scene/boundingbox.h"
#include "scene/camera.h"
#include "scene/viewtran.h"

namespace {

using frames_test::Bytes;
using Op = CRecordingDC::Op;

void ExpectNear(const CVector& got, const CVector& want, const std::string& what, double tol = 1e-12) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

// SetPosition goes last because it computes the basis from the look-at and up points as they stand
// at that moment. Called first on a new camera, it would use points that still lie at the origin.
void Place(KCamera& cam, const CVector& eye, const CVector& lookAt, const CVector& up) {
  cam.SetLookAt(lookAt);
  cam.SetUpPoint(up);
  cam.SetPosition(eye);  // computes the basis
}

// The three points of a new camera coincide at the origin and its basis is zero. Camera space is
// measured along the basis vectors, so even (5, -7, 9) gives exactly 0 in each coordinate.
TEST(Camera, NewCameraHasAZeroBasisAndMapsEverythingToTheOrigin) {
  KCamera cam;
  EXPECT_EQ(cam.GetName(), "CAMERAX");
  EXPECT_EQ(cam.GetViewPlaneDistance(), 10.0);
  EXPECT_EQ(cam.GetViewPlaneWidth(), 10.0);
  for (const CVector& v : {cam.GetPosition(), cam.GetLookAt(), cam.GetUpPoint(), cam.GetRight(), cam.GetUpVector(),
                           cam.GetForward()})
    ExpectNear(v, CVector(), "zero", 0);
  ExpectNear(cam.WorldToCamera(CVector(5, -7, 9)), CVector(), "camera space", 0);
}

// Forward is the unit vector from eye to look-at, up is the up direction without its part along
// forward, and right is forward x up. In the second row (3, 0, 4) loses the 3 along x and becomes
// (0, 0, 1), and (1, 0, 0) x (0, 0, 1) gives (0, -1, 0). The last two rows expect zero vectors
// where a length is zero; a NaN from dividing by it would fail EXPECT_NEAR.
TEST(Camera, ComputeBasisFollowsTheThreePoints) {
  struct Case {
    CVector eye, lookAt, up;
    CVector forward, upVector, right;
  } cases[] = {
      {{0, 0, 0}, {0, 10, 0}, {0, 0, 5}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      // The up direction is made perpendicular to the line of sight.
      {{0, 0, 0}, {10, 0, 0}, {3, 0, 4}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      {{1, 2, 3}, {1, 2, -7}, {1, 5, 3}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
      // An up point on the line of sight: no up vector and no right vector, and no failure.
      {{0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      // Look-at on the eye: no forward, and the up vector is the unit up direction.
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 2}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}},
  };
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const Case& c = cases[i];
    KCamera cam;
    Place(cam, c.eye, c.lookAt, c.up);
    ExpectNear(cam.GetForward(), c.forward, "forward, case " + std::to_string(i));
    ExpectNear(cam.GetUpVector(), c.upVector, "up, case " + std::to_string(i));
    ExpectNear(cam.GetRight(), c.right, "right, case " + std::to_string(i));
    ExpectNear(cam.GetEyePosition(), c.eye, "eye, case " + std::to_string(i), 0);
  }
}

// The offset from the eye is measured along each basis vector. Here right is x, up is y and
// forward is -z, so (2, 3, -7), which is (1, 1, -10) from the eye, gives (1, 1, 10). The last
// point is behind the eye and must keep its negative depth of -1.
TEST(Camera, WorldToCameraMeasuresAlongRightUpAndForward) {
  KCamera cam;
  Place(cam, CVector(1, 2, 3), CVector(1, 2, -7), CVector(1, 5, 3));
  struct Case {
    CVector world, camera;
  } cases[] = {{{1, 2, 3}, {0, 0, 0}}, {{2, 3, -7}, {1, 1, 10}}, {{0, 2, 4}, {-1, 0, -1}}};
  for (int i = 0; i < int(std::size(cases)); ++i)
    ExpectNear(cam.WorldToCamera(cases[i].world), cases[i].camera, "case " + std::to_string(i));
}

// The look-at point is placed a quarter of the size along -x and the up point a twelfth along +z:
// size 100 gives 25 and 8.33, size 12 gives 3 and 1. GetViewDirection and GetUpDirection keep
// these lengths, while the basis vectors have length 1.
TEST(Camera, PlaceAtLooksAlongMinusXWithZUp) {
  KCamera cam;
  cam.PlaceAt(CVector(0, 0, 0), 100);
  ExpectNear(cam.GetLookAt(), CVector(-25, 0, 0), "look-at", 0);
  ExpectNear(cam.GetUpPoint(), CVector(0, 0, 100.0 / 12), "up point", 0);
  ExpectNear(cam.GetForward(), CVector(-1, 0, 0), "forward");
  ExpectNear(cam.GetUpVector(), CVector(0, 0, 1), "up");
  ExpectNear(cam.GetRight(), CVector(0, 1, 0), "right");
  ExpectNear(cam.GetViewDirection(), CVector(-25, 0, 0), "view direction", 0);
  ExpectNear(cam.GetUpDirection(), CVector(0, 0, 100.0 / 12), "up direction", 0);

  KCamera moved;
  moved.PlaceAt(CVector(10, 20, 30), 12);
  ExpectNear(moved.GetLookAt(), CVector(7, 20, 30), "look-at from the position", 0);
  ExpectNear(moved.GetUpPoint(), CVector(10, 20, 31), "up point from the position", 0);
}

// Two eye positions are in play. GetPosition returns the eye point, which follows the drag at
// once; GetEyePosition returns the one kept with the basis, from which WorldToCamera measures. The
// two agree again after EndMove.
TEST(Camera, MovingMovesTheEyeOnlyAndTheBasisFollowsAtTheEnd) {
  KCamera cam;
  cam.PlaceAt(CVector(0, 0, 0), 100);
  cam.SetPosition(CVector(-25, 25, 0));
  ExpectNear(cam.GetLookAt(), CVector(-25, 0, 0), "look-at stays", 0);
  ExpectNear(cam.GetForward(), CVector(0, -1, 0), "turns to keep looking at it");

  KDrawable* eye = static_cast<KDrawable*>(cam.GetList(0)->GetHead());
  ASSERT_EQ(eye, &cam.GetEye());
  // The drag runs from (-25, 25, 0) to (-25, -25, 0), hence the step (0, -50, 0). It ends on the
  // other side of the look-at point, so the stale forward and the recomputed one have opposite
  // signs and cannot be confused.
  cam.BeginMove(0, eye, cam.GetPosition(), CVector());
  cam.MoveElement(0, eye, CVector(-25, -25, 0), CVector(0, -50, 0));
  ExpectNear(cam.GetPosition(), CVector(-25, -25, 0), "dragged eye", 0);
  ExpectNear(cam.GetForward(), CVector(0, -1, 0), "stale while dragging");
  ExpectNear(cam.WorldToCamera(CVector(-25, 25, 0)), CVector(0, 0, 0), "camera space still from the old eye");
  cam.EndMove(0, eye, CVector(-25, -25, 0), CVector());
  ExpectNear(cam.GetForward(), CVector(0, 1, 0), "recomputed at the end");
  ExpectNear(cam.GetEyePosition(), CVector(-25, -25, 0), "cached eye", 0);
}

// Select returns the change in the number of selected elements: 1 on selecting, 0 when already
// selected, -1 on clearing.
TEST(Camera, SelectionGoesThroughTheEyeAndKeepsThePointOrder) {
  KCamera cam;
  KObList* list = cam.GetList(0);
  EXPECT_EQ(cam.Select(TRUE), 1);
  EXPECT_TRUE(cam.IsSelected());
  EXPECT_TRUE(cam.GetEye().IsSelected());
  EXPECT_EQ(list->GetSelectedCount(), 1);
  EXPECT_EQ(cam.Select(TRUE), 0);
  EXPECT_TRUE(cam.HasSelection(0));
  EXPECT_FALSE(cam.HasSelection(1));
  EXPECT_EQ(cam.Select(FALSE), -1);
  EXPECT_FALSE(cam.HasSelection(0));
  EXPECT_EQ(list->GetSelectedCount(), 0);
  // The order is read after selecting and clearing, so a list that moved its selected elements
  // would be caught. The drag test depends on the eye being the head.
  POSITION pos = list->GetHeadPosition();
  EXPECT_EQ(CObList::GetNext(pos), &cam.GetEye());
  EXPECT_EQ(CObList::GetNext(pos), &cam.GetLookAtPoint());
  EXPECT_EQ(CObList::GetNext(pos), &cam.GetUpPointObject());
}

// A camera has one level, and GetList gives the same list for level 3 as for level 0. CanPaste
// accepts the five kinds tried at level 0, including kinds that SerializeClipboard then refuses,
// such as 2.
TEST(Camera, AnswersTheRootContract) {
  KCamera cam;
  cam.SetName("Cam7");
  EXPECT_FALSE(cam.CanRotate());
  EXPECT_FALSE(cam.CanScale());
  EXPECT_TRUE(cam.CanMove());
  EXPECT_FALSE(cam.HasInfo());
  EXPECT_TRUE(cam.HasProperties());
  EXPECT_EQ(cam.GetLevelCount(), 1);
  EXPECT_EQ(cam.GetLevelName(0), "Camera");
  EXPECT_EQ(cam.GetElementName(0, &cam.GetEye()), "Cam7");
  EXPECT_EQ(cam.GetList(3), cam.GetList(0));
  for (int level = 0; level < 4; ++level) EXPECT_FALSE(cam.CanEnterLevel(level, 0)) << "level " << level;
  for (int kind = 0; kind < 5; ++kind) {
    EXPECT_TRUE(cam.CanPaste(0, kind)) << "kind " << kind;
    for (int level = 1; level < 4; ++level) EXPECT_FALSE(cam.CanPaste(level, kind)) << "level " << level;
  }
}

// Each point supplies two of the six limits: the eye y = 5 and z = -2, the look-at x = -3 and y =
// 0, the up point x = 2 and z = 9. Leaving one out would change the box.
TEST(Camera, ExtendBoundsTakesAllThreePoints) {
  KCamera cam;
  Place(cam, CVector(1, 5, -2), CVector(-3, 0, 4), CVector(2, 2, 9));
  KBoundingBox box;
  cam.ExtendBounds(box);
  ExpectNear(box.GetMin(), CVector(-3, 0, -2), "min", 0);
  ExpectNear(box.GetMax(), CVector(2, 5, 9), "max", 0);
}

TEST(Camera, CopyFromTakesPointsAndBasisButNotTheImagePlaneOrName) {
  KCamera view;
  view.SetName("Cam1");
  view.PlaceAt(CVector(5, 5, 5), 100);
  view.SetViewPlaneDistance(20);
  view.SetViewPlaneWidth(30);
  KCamera render;
  render.CopyFrom(view);
  ExpectNear(render.GetPosition(), CVector(5, 5, 5), "eye", 0);
  ExpectNear(render.GetLookAt(), view.GetLookAt(), "look-at", 0);
  ExpectNear(render.GetUpPoint(), view.GetUpPoint(), "up point", 0);
  ExpectNear(render.GetForward(), view.GetForward(), "forward", 0);
  ExpectNear(render.GetUpVector(), view.GetUpVector(), "up", 0);
  ExpectNear(render.GetRight(), view.GetRight(), "right", 0);
  EXPECT_EQ(render.GetViewPlaneDistance(), 10.0);
  EXPECT_EQ(render.GetViewPlaneWidth(), 10.0);
  EXPECT_EQ(render.GetName(), "CAMERAX");

  // The basis is the other camera's as it stands, not one recomputed from its points: during a
  // drag the eye has moved but the basis has not followed yet.
  view.MoveElement(0, &view.GetEye(), CVector(5, 50, 5), CVector(0, 45, 0));
  // Recomputing from the points would give a forward along (-25, -45, 0), from the eye (5, 50, 5)
  // to the look-at (-20, 5, 5), so the expected (-1, 0, 0) can only be the basis held from before
  // the drag.
  KCamera dragged;
  dragged.CopyFrom(view);
  ExpectNear(dragged.GetPosition(), CVector(5, 50, 5), "dragged eye", 0);
  ExpectNear(dragged.GetForward(), CVector(-1, 0, 0), "forward as the other holds it", 0);
  ExpectNear(dragged.GetUpVector(), CVector(0, 0, 1), "up as the other holds it", 0);
  ExpectNear(dragged.GetRight(), CVector(0, 1, 0), "right as the other holds it", 0);
}

// Builds the expected bytes without calling Serialize, so an accidental change of the stored
// layout shows up. A deliberate change has to be made here too. The first word is the version.
Bytes CameraRecord(const std::string& name, CVector eye, CVector look, CVector up, double d, double w) {
  Bytes b;
  b.Word(1).String(name).Word(1).Word(1);
  b.Vector(eye.x, eye.y, eye.z).Vector(look.x, look.y, look.z).Vector(up.x, up.y, up.z).Double(d).Double(w);
  return b;
}

// Size 120 puts the look-at 30 units along -x, at 1 - 30 = -29, and the up point 10 above the eye,
// at 13. The camera is selected before storing, so equal bytes show that the selection adds
// nothing.
TEST(Camera, RecordIsWrittenByteForByteAndReadsBack) {
  KCamera cam;  // the default name
  cam.PlaceAt(CVector(1, 2, 3), 120);
  cam.SetViewPlaneWidth(12.5);
  cam.Select(TRUE);
  Bytes want = CameraRecord("CAMERAX", {1, 2, 3}, {-29, 2, 3}, {1, 2, 13}, 10, 12.5);
  auto bytes = frames_test::Store([&](CArchive& ar) { cam.Serialize(ar); });
  EXPECT_EQ(bytes, want.b);

  KCamera back;
  // The stored name equals the default, so the target first gets another one; otherwise the name
  // check would pass even if nothing had been read.
  back.SetName("other");
  EXPECT_EQ(frames_test::Load(bytes, [&](CArchive& ar) { back.Serialize(ar); }), 0u);
  EXPECT_EQ(back.GetName(), "CAMERAX");
  ExpectNear(back.GetPosition(), CVector(1, 2, 3), "eye", 0);
  ExpectNear(back.GetLookAt(), CVector(-29, 2, 3), "look-at", 0);
  ExpectNear(back.GetUpPoint(), CVector(1, 2, 13), "up", 0);
  EXPECT_EQ(back.GetViewPlaneDistance(), 10.0);
  EXPECT_EQ(back.GetViewPlaneWidth(), 12.5);
  ExpectNear(back.GetForward(), CVector(-1, 0, 0), "basis computed on loading");
  EXPECT_FALSE(back.IsSelected()) << "selection is never stored";
}

TEST(Camera, RecordOfAnotherVersionLeavesTheCameraAsConstructed) {
  Bytes rec = CameraRecord("Cam9", {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, 5, 5);
  // Changes the low byte of the version word from 1 to 2. Loading then takes just these two bytes,
  // and the name, points and distance that follow must not reach the camera.
  rec.b[0] = 2;
  KCamera cam;
  EXPECT_EQ(frames_test::Load(rec.b, [&](CArchive& ar) { cam.Serialize(ar); }), rec.b.size() - 2);
  EXPECT_EQ(cam.GetName(), "CAMERAX");
  ExpectNear(cam.GetPosition(), CVector(), "eye", 0);
  EXPECT_EQ(cam.GetViewPlaneDistance(), 10.0);
}

TEST(Camera, CloneCopiesTheStoredFieldsWithoutTheSelection) {
  KCamera cam;
  cam.SetName("Cam3");
  cam.PlaceAt(CVector(4, 0, 0), 48);
  cam.SetViewPlaneDistance(7);
  cam.Select(TRUE);
  // The caller owns the clone through root; copy is a typed pointer to the same object and must
  // not be deleted separately.
  std::unique_ptr<KRoot> root(cam.Clone());
  auto* copy = dynamic_cast<KCamera*>(root.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetName(), "Cam3");
  ExpectNear(copy->GetLookAt(), CVector(-8, 0, 0), "look-at", 0);
  ExpectNear(copy->GetUpPoint(), CVector(4, 0, 4), "up", 0);
  EXPECT_EQ(copy->GetViewPlaneDistance(), 7.0);
  ExpectNear(copy->GetForward(), CVector(-1, 0, 0), "basis");
  EXPECT_FALSE(copy->IsSelected());
}

// The kind is an output on storing, where it is set to 1, and an input on loading. With kind 2 the
// call must return FALSE before reading anything, which leaves the full length unread and the
// default name in place.
TEST(Camera, ClipboardRecordsAreKindOne) {
  KCamera cam;
  cam.SetName("Clip");
  int kind = 0;
  auto bytes = frames_test::Store([&](CArchive& ar) { EXPECT_TRUE(cam.SerializeClipboard(0, ar, kind)); });
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(bytes, CameraRecord("Clip", {}, {}, {}, 10, 10).b);

  KCamera refused;
  int other = 2;
  EXPECT_EQ(frames_test::Load(bytes, [&](CArchive& ar) { EXPECT_FALSE(refused.SerializeClipboard(0, ar, other)); }),
            bytes.size());
  EXPECT_EQ(refused.GetName(), "CAMERAX");
  KCamera pasted;
  EXPECT_EQ(frames_test::Load(bytes, [&](CArchive& ar) { EXPECT_TRUE(pasted.SerializeClipboard(0, ar, kind)); }), 0u);
  EXPECT_EQ(pasted.GetName(), "Clip");
}

// Plays the user's part at the properties sheet. The members are static because Run has no object
// to work on, so ok and seen persist between calls and a test has to set ok before showing the
// sheet.
struct SheetAnswer {
  static inline BOOL ok = TRUE;
  static inline KCamera::Properties seen;
  static BOOL Run(KCamera::Properties& values) {
    // Copied before the answers overwrite the values, so the test sees what the camera handed in.
    seen = values;
    if (ok) {
      values.name = "Renamed";
      values.viewPlaneDistance = 25;
      values.viewPlaneWidth = 40;
    }
    return ok;
  }
};

TEST(Camera, PropertiesSheetReadsAndWritesNameDistanceAndWidth) {
  KCamera cam;
  cam.SetName("Cam2");
  cam.SetViewPlaneWidth(11);
  EXPECT_FALSE(cam.ShowProperties()) << "no sheet: nothing changes";

  {
    ScopedEditHook<KCamera::Properties> sheet(&SheetAnswer::Run);
    SheetAnswer::ok = FALSE;
    EXPECT_FALSE(cam.ShowProperties());
    EXPECT_EQ(SheetAnswer::seen.name, "Cam2");
    EXPECT_EQ(SheetAnswer::seen.viewPlaneDistance, 10.0);
    EXPECT_EQ(SheetAnswer::seen.viewPlaneWidth, 11.0);
    EXPECT_EQ(cam.GetName(), "Cam2");
    EXPECT_EQ(cam.GetViewPlaneWidth(), 11.0);
    SheetAnswer::ok = TRUE;
    EXPECT_TRUE(cam.ShowProperties());
  }
  EXPECT_EQ(cam.GetName(), "Renamed");
  EXPECT_EQ(cam.GetViewPlaneDistance(), 25.0);
  EXPECT_EQ(cam.GetViewPlaneWidth(), 40.0);
}

struct ViewFixture {
  explicit ViewFixture(int type) {
    view.SetViewType(type);
    view.SetClientRect(RECT{0, 0, 400, 300});
  }
  KViewTran view;
  CRecordingDC dc;
};

// The look-at is at (-25, 0, 0) and the up point at (0, 0, 8.33), drawn at 4 pixels a unit. From
// above, the look-at lands at 150 - 100 = 50 and the up point falls on the eye. From the front and
// the right the up point comes to 150 - 33.3 = 116.7, which is cut to 116, not rounded to 117.
TEST(Camera, GlyphIsTwoGreyLinesWithLabels) {
  KCamera cam;
  cam.PlaceAt(CVector(0, 0, 0), 100);
  struct Case {
    int type, mode;
    POINT eye, lookAt, up;
    int rop;
    bool labels;
  } cases[] = {
      {kViewTop, kDrawNormal, {200, 150}, {200, 50}, {200, 150}, R2_COPYPEN, true},
      {kViewFront, kDrawNormal, {200, 150}, {200, 150}, {200, 116}, R2_COPYPEN, true},
      {kViewRight, kDrawNormal, {200, 150}, {300, 150}, {200, 116}, R2_COPYPEN, true},
      {kViewTop, kDrawInvert, {200, 150}, {200, 50}, {200, 150}, R2_NOT, false},
      {kViewTop, kDrawInvert2, {200, 150}, {200, 50}, {200, 150}, R2_NOT, false},
  };
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const Case& c = cases[i];
    ViewFixture f(c.type);
    CPen* before = f.dc.GetCurrentPen();
    cam.Draw(f.view, f.dc, c.mode, 0);
    auto lines = f.dc.RecordsOf(Op::Line);
    ASSERT_EQ(lines.size(), 2u) << "case " << i;
    EXPECT_EQ(lines[0].points, (std::vector<POINT>{c.eye, c.lookAt})) << "case " << i;
    EXPECT_EQ(lines[1].points, (std::vector<POINT>{c.eye, c.up})) << "case " << i;
    for (const auto& l : lines) {
      EXPECT_EQ(l.penObject, f.view.GetDrawTools()->GetPen(kPenGrey)) << "case " << i;
      EXPECT_EQ(l.rop, c.rop) << "case " << i;
    }
    EXPECT_EQ(f.dc.GetCurrentPen(), before) << "case " << i;
    auto texts = f.dc.RecordsOf(Op::TextOut);
    if (!c.labels) {
      EXPECT_TRUE(texts.empty()) << "case " << i;
      continue;
    }
    ASSERT_EQ(texts.size(), 3u) << "case " << i;
    const char* labels[3] = {"C", "*", "U"};
    const POINT at[3] = {c.eye, c.lookAt, c.up};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(texts[k].text, labels[k]) << "case " << i;
      EXPECT_EQ(texts[k].points[0], at[k]) << "case " << i;
      EXPECT_EQ(texts[k].textAlign, UINT(TA_BASELINE | TA_CENTER)) << "case " << i;
    }
  }
}

// The other camera's eye and look-at lie on the viewer's line of sight, at depths 100 and 130, so
// the first line is one pixel at the centre. Its up point is 10 units above the eye and lands 400
// * 10 / 100 = 40 pixels higher, at 110.
TEST(Camera, CameraViewsDrawOtherCamerasInTheirOwnSpace) {
  KCamera viewer;
  viewer.PlaceAt(CVector(100, 0, 0), 100);  // looking along -x at the origin
  KCamera other;
  other.PlaceAt(CVector(0, 0, 0), 120);  // look-at (-30, 0, 0), up (0, 0, 10)
  ViewFixture f(kViewCamera);
  f.view.SetCamera(&viewer);

  other.Draw(f.view, f.dc, kDrawNormal, 0);
  auto lines = f.dc.RecordsOf(Op::Line);
  ASSERT_EQ(lines.size(), 2u);
  // Camera space of the viewer: (y, z, 100 - x); s = 400.
  EXPECT_EQ(lines[0].points, (std::vector<POINT>{{200, 150}, {200, 150}}));
  EXPECT_EQ(lines[1].points, (std::vector<POINT>{{200, 150}, {200, 110}}));

  f.dc.Clear();
  viewer.Draw(f.view, f.dc, kDrawNormal, 0);
  EXPECT_TRUE(f.dc.Records().empty()) << "not drawn in its own camera view";
  f.view.SetDisplayEditingObjects(0);
  // Erase differs from the normal mode drawn before, so the last check shows that the mode is
  // recorded even when nothing is drawn.
  other.Draw(f.view, f.dc, kDrawErase, 0);
  EXPECT_TRUE(f.dc.Records().empty()) << "hidden with the editing objects";
  EXPECT_EQ(other.GetLastDrawMode(), kDrawErase);
}

// The markers come in the order eye, up, look-at, while the point list has the look-at second.
// Each rectangle starts 2 pixels left of and above its point: the look-at at 150 - 4 * 30 = 30
// gives 28. The up point lies straight above the eye, so the first two share a corner.
TEST(Camera, MarkersAreTheEyeUpAndLookAtPoints) {
  KCamera cam;
  cam.PlaceAt(CVector(0, 0, 0), 120);
  ViewFixture f(kViewTop);
  cam.DrawMarker(f.view, f.dc, kDrawNormal, 0);
  auto fills = f.dc.RecordsOf(Op::FillRect);
  ASSERT_EQ(fills.size(), 3u);
  // Top view: eye (200, 150), up point (200, 150), look-at (-30, 0, 0) at (200, 30).
  EXPECT_EQ(fills[0].points[0], (POINT{198, 148}));
  EXPECT_EQ(fills[1].points[0], (POINT{198, 148}));
  EXPECT_EQ(fills[2].points[0], (POINT{198, 28}));
}

}  // namespace
