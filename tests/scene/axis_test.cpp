// Transform frames: matrices, frame-to-world mappings and back, placement under a parent, glyph, record.
#include <gtest/gtest.h>

#include "axis_test_util.h"
#include "platform/core/dc.h"
#include "scene/axis.h"
#include "scene/camera.h"
#include "scene/viewtran.h"

namespace {

using frames_test::Bytes;
using Op = CRecordingDC::Op;

// A tolerance of 0 demands exact equality, which the tests use for values that must come back
// without rounding.
void ExpectNear(const CVector& got, const CVector& want, const std::string& what, double tol = 1e-9) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

// Both kinds of frame start with world scale 1 and identity matrices. The layer's local scale of
// 50 does not reach its world scale until ComputeWorld runs, as the layer glyph test shows.
TEST(Axis, ConstructorsGiveThePlainAndTheLayerDefaults) {
  KAxis plain;
  KAxis layer{KAxis::LayerFrame()};
  struct Case {
    const KAxis* frame;
    CVector localScale;
    int length;
    int pen;
  } cases[] = {{&plain, CVector(1, 1, 1), 10, 1}, {&layer, CVector(50, 50, 50), 1, 2}};
  for (int i = 0; i < 2; ++i) {
    const Case& c = cases[i];
    ExpectNear(c.frame->GetLocalScale(), c.localScale, "local scale, case " + std::to_string(i), 0);
    ExpectNear(c.frame->GetScale(), CVector(1, 1, 1), "world scale, case " + std::to_string(i), 0);
    ExpectNear(c.frame->GetPosition(), CVector(), "position, case " + std::to_string(i), 0);
    ExpectNear(c.frame->GetRotation(), CVector(), "rotation, case " + std::to_string(i), 0);
    EXPECT_EQ(c.frame->GetAxisLength(), c.length) << "case " << i;
    EXPECT_EQ(c.frame->GetPen(), c.pen) << "case " << i;
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 3; ++col) {
        EXPECT_EQ(c.frame->GetMatrix().Element(r, col), r == col ? 1.0 : 0.0) << "case " << i;
        EXPECT_EQ(c.frame->GetInverseMatrix().Element(r, col), r == col ? 1.0 : 0.0) << "case " << i;
      }
  }
}

// Forward matrix S * Rx * Ry * Rz for hand-worked rotations (rows as written in the matrices).
TEST(Axis, ForwardMatrixIsScaleThenRotationsAboutXYZ) {
  // Row i holds the image of local axis i. Local x is scaled to (2, 0, 0) and the quarter turn
  // about z takes it to (0, 2, 0), the first row. Scaling after the turn would give (0, 3, 0)
  // instead, so the unequal factors fix the order.
  KAxis f;
  f.SetScale(CVector(2, 3, 4));
  f.SetRotation(CVector(0, 0, 90));
  const double want[3][3] = {{0, 2, 0}, {-3, 0, 0}, {0, 0, 4}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(f.GetMatrix().Element(r, c), want[r][c], 1e-12) << r << "," << c;
  // The inverse turns back first and divides by the scale last: world y returns to local x and is
  // divided by 2, which gives (0.5, 0, 0).
  const double inv[3][3] = {{0, -1.0 / 3, 0}, {0.5, 0, 0}, {0, 0, 0.25}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(f.GetInverseMatrix().Element(r, c), inv[r][c], 1e-12) << r << "," << c;
}

// Each row is checked in both directions with the same pair of points. In the last row (1, 2, 4)
// scales to (1, 2, 2), the half turn about x gives (1, -2, -2), and the position brings it to (-4,
// 0, 5).
TEST(Axis, LocalToWorldAndBackFollowTheFrame) {
  struct Case {
    CVector position, rotation, scale, local, world;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {1, 2, 3}},
      {{0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
      {{10, 0, 0}, {0, 0, 0}, {2, 2, 2}, {1, 0, 0}, {12, 0, 0}},
      {{0, 0, 0}, {90, 0, 0}, {1, 1, 1}, {0, 1, 0}, {0, 0, 1}},
      {{0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {1, 0, 0}, {0, 0, -1}},
      // Scale first, then about z, then the move.
      {{1, 1, 1}, {0, 0, 90}, {2, 1, 1}, {1, 0, 0}, {1, 3, 1}},
      // About x first, then about y: (0,1,0) -> (0,0,1) -> (1,0,0).
      {{0, 0, 0}, {90, 90, 0}, {1, 1, 1}, {0, 1, 0}, {1, 0, 0}},
      // About y before z: (1,0,0) -> (0,0,-1), which z leaves; z first would give (0,1,0).
      {{0, 0, 0}, {0, 90, 90}, {1, 1, 1}, {1, 0, 0}, {0, 0, -1}},
      // About x before z: (0,1,0) -> (0,0,1), which z leaves; z first would give (-1,0,0).
      {{0, 0, 0}, {90, 0, 90}, {1, 1, 1}, {0, 1, 0}, {0, 0, 1}},
      {{-5, 2, 7}, {180, 0, 0}, {1, 1, 0.5}, {1, 2, 4}, {-4, 0, 5}},
  };
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const Case& c = cases[i];
    KAxis f;
    // No rebuild is requested after the setters, so they must leave both matrices up to date. The
    // scale is set last here but first in the matrix test above; the order of the calls must not
    // change the order in which the frame applies them.
    f.SetPosition(c.position);
    f.SetRotation(c.rotation);
    f.SetScale(c.scale);
    ExpectNear(f.LocalToWorld(c.local), c.world, "LocalToWorld, case " + std::to_string(i));
    ExpectNear(f.WorldToLocal(c.world), c.local, "WorldToLocal, case " + std::to_string(i));
  }
}

// Unequal scale factors make the inverse differ from a plain transpose, so a shortcut that holds
// for pure rotations fails here. The point (0, 0, 0) isolates the position: it maps to (3.5, -2,
// 11) and must come back to zero.
TEST(Axis, InverseUndoesAGeneralFrame) {
  KAxis f;
  f.SetPosition(CVector(3.5, -2, 11));
  f.SetRotation(CVector(17, -63, 141));
  f.SetScale(CVector(0.5, 3, 7));
  for (const CVector& p : {CVector(1, 2, 3), CVector(-40, 0.25, 9), CVector(0, 0, 0)}) {
    ExpectNear(f.WorldToLocal(f.LocalToWorld(p)), p, "round trip", 1e-12);
    ExpectNear(f.LocalToWorld(f.WorldToLocal(p)), p, "reverse round trip", 1e-12);
  }
}

TEST(Axis, ComputeWorldPlacesUnderTheParentAndComputeLocalReverses) {
  KAxis parent;
  parent.SetPosition(CVector(10, 0, 0));
  parent.SetRotation(CVector(0, 0, 90));
  parent.SetScale(CVector(2, 2, 2));

  // The local position goes through the parent's mapping: (1, 0, 0) doubles to (2, 0, 0), turns to
  // (0, 2, 0) and moves to (10, 2, 0). Rotations add and scales multiply by component: 30 + 90 =
  // 120 about z, and 3 * 2 = 6.
  KAxis child;
  child.SetLocalPosition(CVector(1, 0, 0));
  child.SetLocalRotation(CVector(10, 20, 30));
  child.SetLocalScale(CVector(1, 2, 3));
  child.ComputeWorld(parent);
  ExpectNear(child.GetPosition(), CVector(10, 2, 0), "world position");
  ExpectNear(child.GetRotation(), CVector(10, 20, 120), "rotations add as angles", 0);
  ExpectNear(child.GetScale(), CVector(2, 4, 6), "world scale", 0);
  // The matrices follow the new world values.
  KAxis same;
  // The position stays at the origin because the nine elements compared hold only scale and
  // rotation. Equality is exact since both frames build their matrices from the same numbers.
  same.SetRotation(CVector(10, 20, 120));
  same.SetScale(CVector(2, 4, 6));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(child.GetMatrix().Element(r, c), same.GetMatrix().Element(r, c));

  // Only the world values are handed over, so the local ones checked below have to come from
  // ComputeLocal.
  KAxis back;
  back.SetPosition(child.GetPosition());
  back.SetRotation(child.GetRotation());
  back.SetScale(child.GetScale());
  back.ComputeLocal(parent);
  ExpectNear(back.GetLocalPosition(), CVector(1, 0, 0), "local position");
  ExpectNear(back.GetLocalRotation(), CVector(10, 20, 30), "local rotation");
  ExpectNear(back.GetLocalScale(), CVector(1, 2, 3), "local scale");
}

// A top view 400 x 300 showing 100 units: 4 pixels a unit, the origin at (200, 150).
struct TopView {
  TopView() {
    view.SetViewType(kViewTop);
    view.SetClientRect(RECT{0, 0, 400, 300});
  }
  KViewTran view;
  CRecordingDC dc;
};

// The layer's local scale 50 times the form's 2 gives 100, so at glyph length 1 an axis is 100
// units or 400 pixels long. World x runs down the screen to 150 + 400 = 550 and world y right to
// 600, both beyond the client area and still recorded unclipped. The z axis lies along the line of
// sight and shrinks to one pixel.
TEST(Axis, LayerGlyphGrowsWithTheFormScale) {
  KAxis form;
  form.SetScale(CVector(2, 2, 2));
  KAxis layer{KAxis::LayerFrame()};
  layer.ComputeWorld(form);
  ExpectNear(layer.GetScale(), CVector(100, 100, 100), "layer world scale", 0);

  TopView t;
  CPen* before = t.dc.GetCurrentPen();
  layer.Draw(t.view, t.dc, kDrawNormal, 0);
  auto lines = t.dc.RecordsOf(Op::Line);
  ASSERT_EQ(lines.size(), 3u);
  // Top view: (u, v) = (y, x).
  const std::vector<POINT> want[3] = {{{200, 150}, {200, 550}}, {{200, 150}, {600, 150}}, {{200, 150}, {200, 150}}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i].points, want[i]) << "axis " << i;
    EXPECT_EQ(lines[i].penObject, t.view.GetDrawTools()->GetPen(kPenGrey)) << "layer frames use pen 2";
    EXPECT_EQ(lines[i].rop, R2_COPYPEN);
  }
  auto texts = t.dc.RecordsOf(Op::TextOut);
  ASSERT_EQ(texts.size(), 3u);
  const char* labels[3] = {"x", "y", "z"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(texts[i].text, labels[i]);
    EXPECT_EQ(texts[i].points[0], want[i][1]);
    EXPECT_EQ(texts[i].textAlign, UINT(TA_CENTER | TA_BASELINE));
    EXPECT_EQ(texts[i].textColor, RGB(0, 0, 0));
  }
  EXPECT_EQ(t.dc.GetCurrentPen(), before) << "the previous pen is selected back";
}

TEST(Axis, DrawModesChoosePenLabelsAndRecordedMode) {
  // One frame serves the whole table, since kDrawRecorded repeats the mode an earlier row left in
  // it. After the erase, kDrawUnrecorded draws in black but leaves 3 in place, so the next
  // kDrawRecorded is white again. Reordering the rows would change the expected values.
  KAxis f;  // pen 1, length 10
  struct Case {
    int mode;
    int expectRecorded;  // the frame's last draw mode afterwards
    const CGdiObject* pen;
    int rop;
    bool labels;
  };
  CGdiObject* black = CGdiObject::GetStockObject(BLACK_PEN);
  CGdiObject* white = CGdiObject::GetStockObject(WHITE_PEN);
  TopView t;
  CGdiObject* red = t.view.GetDrawTools()->GetPen(kPenRed);
  // In order: each case starts from the mode the previous one recorded.
  const Case cases[] = {
      {kDrawNormal, 1, black, R2_COPYPEN, true},  {kDrawInvert, 2, black, R2_NOT, false},
      {kDrawRecorded, 2, black, R2_NOT, false},   {kDrawErase, 3, white, R2_COPYPEN, true},
      {kDrawUnrecorded, 3, black, R2_COPYPEN, true}, {kDrawRecorded, 3, white, R2_COPYPEN, true},
      {kDrawInvert2, 5, black, R2_NOT, false},    {kDrawHighlight, 8, red, R2_COPYPEN, true},
  };
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const Case& c = cases[i];
    t.dc.Clear();
    // Starts the row in copy mode, so that an R2_NOT in the records comes from this Draw and not
    // from an earlier row.
    t.dc.SetROP2(R2_COPYPEN);
    f.Draw(t.view, t.dc, c.mode, 0);
    EXPECT_EQ(f.GetLastDrawMode(), c.expectRecorded) << "case " << i;
    auto lines = t.dc.RecordsOf(Op::Line);
    ASSERT_EQ(lines.size(), 3u) << "case " << i;
    EXPECT_EQ(lines[0].penObject, c.pen) << "case " << i;
    EXPECT_EQ(lines[0].rop, c.rop) << "case " << i;
    EXPECT_EQ(t.dc.RecordsOf(Op::TextOut).size(), c.labels ? 3u : 0u) << "case " << i;
  }
}

// The camera stands 100 units from the origin, so a y or z axis end 10 units to the side lands 400
// * 10 / 100 = 40 pixels from the centre.
TEST(Axis, CameraViewDrawsInCameraSpaceUnlessEditingObjectsAreHidden) {
  KViewTran view;
  view.SetViewType(kViewCamera);
  view.SetClientRect(RECT{0, 0, 400, 300});
  KCamera camera;  // distance 10, width 10: 400 pixels per unit of x/z
  camera.PlaceAt(CVector(100, 0, 0), 100);  // looks along -x toward the origin, +z up
  view.SetCamera(&camera);

  KAxis f;
  CRecordingDC dc;
  f.Draw(view, dc, kDrawNormal, 0);
  auto lines = dc.RecordsOf(Op::Line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].points, (std::vector<POINT>{{200, 150}, {200, 150}})) << "x runs along the line of sight";
  EXPECT_EQ(lines[1].points, (std::vector<POINT>{{200, 150}, {240, 150}}));
  EXPECT_EQ(lines[2].points, (std::vector<POINT>{{200, 150}, {200, 110}}));

  dc.Clear();
  view.SetDisplayEditingObjects(0);
  f.Draw(view, dc, kDrawErase, 0);
  EXPECT_TRUE(dc.Records().empty());
  EXPECT_EQ(f.GetLastDrawMode(), kDrawErase) << "the mode is recorded before the view is asked";
}

// World and local values are set independently, so the bytes show that both sets are stored as
// they stand, world first. After loading, (1, 0, 0) doubles, turns to (0, 2, 0) and moves to (-1,
// 0, -3), which needs matrices built from the loaded values.
TEST(Axis, RecordIsWrittenByteForByteAndReadsBack) {
  KAxis f;
  f.SetLocalPosition(CVector(1, 2, 3));
  f.SetLocalRotation(CVector(4, 5, 6));
  f.SetLocalScale(CVector(7, 8, 9));
  f.SetPosition(CVector(-1, -2, -3));
  f.SetRotation(CVector(0, 0, 90));
  f.SetScale(CVector(2, 2, 2));
  f.Select(TRUE);  // selection is never stored

  Bytes want;
  want.Word(1).Word(1).Vector(-1, -2, -3).Vector(0, 0, 90).Vector(2, 2, 2).Vector(1, 2, 3).Vector(4, 5, 6).Vector(7, 8, 9);
  auto bytes = frames_test::Store([&](CArchive& ar) { f.Serialize(ar); });
  EXPECT_EQ(bytes, want.b);

  KAxis back;
  // Load returns the number of bytes left unread, so 0 means that reading consumes exactly what
  // writing produced.
  EXPECT_EQ(frames_test::Load(bytes, [&](CArchive& ar) { back.Serialize(ar); }), 0u);
  ExpectNear(back.GetPosition(), CVector(-1, -2, -3), "world position", 0);
  ExpectNear(back.GetRotation(), CVector(0, 0, 90), "world rotation", 0);
  ExpectNear(back.GetScale(), CVector(2, 2, 2), "world scale", 0);
  ExpectNear(back.GetLocalPosition(), CVector(1, 2, 3), "local position", 0);
  ExpectNear(back.GetLocalRotation(), CVector(4, 5, 6), "local rotation", 0);
  ExpectNear(back.GetLocalScale(), CVector(7, 8, 9), "local scale", 0);
  EXPECT_FALSE(back.IsSelected());
  // The matrices were rebuilt from what was read.
  ExpectNear(back.LocalToWorld(CVector(1, 0, 0)), CVector(-1, 0, -3), "rebuilt matrix");
}

// The record is 2 + 2 + 24 = 28 bytes long. Reading stops after the version word and leaves 26, so
// the position (5, 5, 5) must not reach the frame.
TEST(Axis, RecordOfAnotherVersionReadsOnlyItsVersion) {
  Bytes rec;
  rec.Word(2).Word(1).Vector(5, 5, 5);
  KAxis f;
  EXPECT_EQ(frames_test::Load(rec.b, [&](CArchive& ar) { f.Serialize(ar); }), 26u);
  ExpectNear(f.GetPosition(), CVector(), "position untouched", 0);
  ExpectNear(f.GetScale(), CVector(1, 1, 1), "scale untouched", 0);
}

TEST(Axis, IsCreatedByNameFromAnArchive) {
  KAxis f;
  f.SetPosition(CVector(1, 1, 1));
  auto bytes = frames_test::Store([&](CArchive& ar) { ar.WriteObject(&f); });
  Bytes head;
  head.NewClass("KAxis");
  // This check has to stop the test first, because std::equal walks the whole header and would
  // read past the end of shorter data.
  ASSERT_GE(bytes.size(), head.b.size());
  EXPECT_TRUE(std::equal(head.b.begin(), head.b.end(), bytes.begin()));
  // The caller owns the object read, hence the delete. A failing ASSERT_NE leaves just this
  // lambda, which is enough to keep a null pointer from being used.
  frames_test::Load(bytes, [&](CArchive& ar) {
    KAxis* read = ReadObjectOf<KAxis>(ar);
    ASSERT_NE(read, nullptr);
    ExpectNear(read->GetPosition(), CVector(1, 1, 1), "read by name", 0);
    delete read;
  });
}

}  // namespace
