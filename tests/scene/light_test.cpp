// Lights: glyph geometry and drawing, root answers, record, clipboard and properties data.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/edit_hook.h"
#include "axis_test_util.h"
#include "platform/core/dc.h"
#include "scene/boundingbox.h"
#include "scene/camera.h"
#include "scene/light.h"
#include "scene/viewtran.h"

namespace {

using frames_test::Bytes;
using Op = CRecordingDC::Op;

// Compares with == and no tolerance, so expected values must be ones floating point holds exactly,
// such as 30.25 or 128.5. Colours pass through here too, with x, y and z as their channels.
void ExpectEq(const CVector& got, const CVector& want, const std::string& what) {
  EXPECT_EQ(got.x, want.x) << what;
  EXPECT_EQ(got.y, want.y) << what;
  EXPECT_EQ(got.z, want.z) << what;
}

std::vector<std::vector<POINT>> Lines(const CRecordingDC& dc) {
  std::vector<std::vector<POINT>> out;
  for (const auto& r : dc.RecordsOf(Op::Line)) out.push_back(r.points);
  return out;
}

TEST(Light, NewLightIsWhiteUnnamedWithASixSpokeGlyph) {
  KLight light;
  ExpectEq(light.GetColor(), KColor(255, 255, 255), "colour");
  EXPECT_EQ(light.GetName(), "");
  ExpectEq(light.GetPosition(), CVector(), "centre");
  // Points come in pairs, the outer end at distance 8 and the inner end at 3, on the axes in the
  // order +z, +y, -z, -y, -x, +x. The drawing tests below expect their lines in this order too.
  const CVector glyph[12] = {{0, 0, 8},  {0, 0, 3},  {0, 8, 0},  {0, 3, 0},  {0, 0, -8}, {0, 0, -3},
                             {0, -8, 0}, {0, -3, 0}, {-8, 0, 0}, {-3, 0, 0}, {8, 0, 0},  {3, 0, 0}};
  for (int i = 0; i < 12; ++i) ExpectEq(light.GetGlyphPoint(i).GetLocal(), glyph[i], "glyph point " + std::to_string(i));
  const KEdgeList& edges = light.GetGlyphEdges();
  ASSERT_EQ(edges.GetCount(), 6);
  int i = 0;
  for (POSITION pos = edges.GetHeadPosition(); pos; ++i) {
    KEdge* e = static_cast<KEdge*>(CObList::GetNext(pos));
    // Addresses are compared, not positions: edge i must join the light's own points 2i and 2i+1,
    // so edge 2 joins points 4 and 5, the -z spoke.
    EXPECT_EQ(e->m_a, &light.GetGlyphPoint(2 * i)) << "edge " << i;
    EXPECT_EQ(e->m_b, &light.GetGlyphPoint(2 * i + 1)) << "edge " << i;
  }
}

TEST(Light, AnswersTheRootContract) {
  KLight light;
  light.SetName("Lht4");
  EXPECT_FALSE(light.CanRotate());
  EXPECT_FALSE(light.CanScale());
  EXPECT_TRUE(light.CanMove());
  EXPECT_FALSE(light.HasInfo());
  EXPECT_TRUE(light.HasProperties());
  EXPECT_EQ(light.GetLevelCount(), 1);
  EXPECT_EQ(light.GetLevelName(0), "Light");
  EXPECT_EQ(light.GetElementName(0, &light.GetCenter()), "Lht4");
  EXPECT_FALSE(light.CanEnterLevel(1, 0));
  EXPECT_TRUE(light.CanPaste(0, 3));
  EXPECT_FALSE(light.CanPaste(2, 1));
  ASSERT_EQ(light.GetList(0)->GetCount(), 1);
  EXPECT_EQ(light.GetList(0)->GetHead(), &light.GetCenter());
  EXPECT_EQ(light.GetList(2), light.GetList(0));

  // The result matches the change in the number of selected elements: 1 when the centre becomes
  // selected, -1 when it is released again below.
  EXPECT_EQ(light.Select(TRUE), 1);
  EXPECT_TRUE(light.GetCenter().IsSelected());
  EXPECT_TRUE(light.HasSelection(0));
  EXPECT_FALSE(light.HasSelection(1));
  EXPECT_EQ(light.GetList(0)->GetSelectedCount(), 1);
  EXPECT_EQ(light.Select(FALSE), -1);

  light.PlaceAt(CVector(1, 2, 3), 500);
  ExpectEq(light.GetPosition(), CVector(1, 2, 3), "placed");
  // The third argument is the new position; the fourth equals the step from the old one, (4, 5, 6)
  // - (1, 2, 3) = (3, 3, 3). EndMove below gets a zero vector there and must still land on (7, 8,
  // 9), so the position counts and not the step.
  light.MoveElement(0, &light.GetCenter(), CVector(4, 5, 6), CVector(3, 3, 3));
  ExpectEq(light.GetPosition(), CVector(4, 5, 6), "moved");
  light.EndMove(0, &light.GetCenter(), CVector(7, 8, 9), CVector());
  ExpectEq(light.GetPosition(), CVector(7, 8, 9), "end of the move");
  KBoundingBox box;
  light.ExtendBounds(box);
  // Minimum and maximum coincide at the centre: the glyph's spokes, which reach 8 units out, do
  // not widen the box.
  ExpectEq(box.GetMin(), CVector(7, 8, 9), "bounds");
  ExpectEq(box.GetMax(), CVector(7, 8, 9), "bounds");
}

// Builds the expected record by hand: version word, name, colour, then the centre's own record of
// two words and a position. A change of layout in Serialize has to be made here as well.
Bytes LightRecord(const std::string& name, KColor c, CVector centre) {
  Bytes b;
  b.Word(1).String(name).Vector(c.x, c.y, c.z).Word(1).Word(1).Vector(centre.x, centre.y, centre.z);
  return b;
}

TEST(Light, RecordIsWrittenByteForByteAndReadsBack) {
  KLight light;
  light.SetName("Lht1");
  light.SetColor(KColor(255, 128.5, 0));
  light.SetPosition(CVector(-10, 20, 30.25));
  // Selecting first shows that selection stays out of the record: the expected bytes have no place
  // for it, and the light read back is not selected.
  light.Select(TRUE);
  auto bytes = frames_test::Store([&](CArchive& ar) { light.Serialize(ar); });
  EXPECT_EQ(bytes, LightRecord("Lht1", KColor(255, 128.5, 0), CVector(-10, 20, 30.25)).b);

  KLight back;
  // Load returns the number of bytes left unread, so 0 means that the record was consumed to its
  // end.
  EXPECT_EQ(frames_test::Load(bytes, [&](CArchive& ar) { back.Serialize(ar); }), 0u);
  EXPECT_EQ(back.GetName(), "Lht1");
  ExpectEq(back.GetColor(), KColor(255, 128.5, 0), "colour");
  ExpectEq(back.GetPosition(), CVector(-10, 20, 30.25), "centre");
  EXPECT_FALSE(back.IsSelected());

  // A nameless light, as a fresh one is, through the object stream.
  KLight plain;
  auto objectBytes = frames_test::Store([&](CArchive& ar) { ar.WriteObject(&plain); });
  Bytes want;
  want.NewClass("KLight");
  const Bytes body = LightRecord("", KColor(255, 255, 255), CVector());
  want.b.insert(want.b.end(), body.b.begin(), body.b.end());
  EXPECT_EQ(objectBytes, want.b);
  frames_test::Load(objectBytes, [&](CArchive& ar) {
    std::unique_ptr<KLight> read(ReadObjectOf<KLight>(ar));
    ASSERT_NE(read, nullptr);
    ExpectEq(read->GetColor(), KColor(255, 255, 255), "colour");
  });
}

TEST(Light, RecordOfAnotherVersionReadsOnlyItsVersion) {
  Bytes rec = LightRecord("X", KColor(1, 2, 3), CVector(4, 5, 6));
  // Words are stored low byte first, so this turns version 1 into version 7. Reading must then
  // stop after the two version bytes and keep the light's defaults.
  rec.b[0] = 7;
  KLight light;
  EXPECT_EQ(frames_test::Load(rec.b, [&](CArchive& ar) { light.Serialize(ar); }), rec.b.size() - 2);
  EXPECT_EQ(light.GetName(), "");
  ExpectEq(light.GetColor(), KColor(255, 255, 255), "colour");
}

TEST(Light, ClipboardAndCloneCarryTheRecord) {
  KLight light;
  light.SetName("Lht2");
  light.SetColor(KColor(10, 20, 30));
  light.SetPosition(CVector(1, 1, 1));
  int kind = 0;
  auto bytes = frames_test::Store([&](CArchive& ar) { EXPECT_TRUE(light.SerializeClipboard(0, ar, kind)); });
  EXPECT_EQ(kind, 1);
  KLight refused;
  int wrongKind = 3;
  // Storing set the kind to 1; the same bytes offered as kind 3 must be refused without taking
  // over the name.
  frames_test::Load(bytes, [&](CArchive& ar) { EXPECT_FALSE(refused.SerializeClipboard(0, ar, wrongKind)); });
  EXPECT_EQ(refused.GetName(), "");

  std::unique_ptr<KRoot> copy(light.Clone());
  auto* l = dynamic_cast<KLight*>(copy.get());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->GetName(), "Lht2");
  ExpectEq(l->GetColor(), KColor(10, 20, 30), "colour");
  ExpectEq(l->GetPosition(), CVector(1, 1, 1), "centre");
}

BOOL AcceptRed(KLight::Properties& v) {
  v.name = "Red";
  v.color = KColor(255, 0, 0);
  return TRUE;
}
// Edits the name before cancelling, so that the test can tell whether a cancelled sheet's values
// reach the light.
BOOL CancelRed(KLight::Properties& v) {
  v.name = "Red";
  return FALSE;
}

TEST(Light, PropertiesTakeNameAndColourButNeverAskForARedraw) {
  KLight light;
  EXPECT_FALSE(light.ShowProperties());
  {
    ScopedEditHook<KLight::Properties> sheet(&CancelRed);
    EXPECT_FALSE(light.ShowProperties());
    EXPECT_EQ(light.GetName(), "");
  }
  {
    ScopedEditHook<KLight::Properties> sheet(&AcceptRed);
    // Even an accepted change returns FALSE, so a caller cannot learn from the result that the
    // name or colour changed.
    EXPECT_FALSE(light.ShowProperties());
  }
  EXPECT_EQ(light.GetName(), "Red");
  ExpectEq(light.GetColor(), KColor(255, 0, 0), "colour");
}

struct ViewFixture {
  explicit ViewFixture(int type) {
    view.SetViewType(type);
    view.SetClientRect(RECT{0, 0, 400, 300});
  }
  KViewTran view;
  CRecordingDC dc;
};

TEST(Light, GlyphIsDrawnAtTheCentreInOlive) {
  KLight light;
  light.SetPosition(CVector(10, 0, 0));
  ViewFixture f(kViewTop);  // (u, v) = (y, x), 4 pixels a unit
  CPen* before = f.dc.GetCurrentPen();
  // The client area's middle is pixel (200, 150), so the centre lands at (200, 150 + 4 * 10) =
  // (200, 190). The +y spoke then runs from x = 200 + 4 * 3 = 212 to 200 + 4 * 8 = 232.
  light.Draw(f.view, f.dc, kDrawNormal, 0);
  // The two z spokes fall on one pixel and are drawn once; ends ordered by x, then y.
  const std::vector<std::vector<POINT>> want = {
      {{200, 190}, {200, 190}}, {{212, 190}, {232, 190}}, {{168, 190}, {188, 190}},
      {{200, 158}, {200, 178}}, {{200, 202}, {200, 222}}};
  EXPECT_EQ(Lines(f.dc), want);
  for (const auto& r : f.dc.RecordsOf(Op::Line)) {
    EXPECT_EQ(r.penObject, f.view.GetDrawTools()->GetPen(kPenOlive));
    EXPECT_EQ(r.rop, R2_COPYPEN);
  }
  EXPECT_TRUE(f.dc.RecordsOf(Op::TextOut).empty());
  EXPECT_EQ(f.dc.GetCurrentPen(), before);

  f.dc.Clear();
  light.Draw(f.view, f.dc, kDrawInvert, 0);
  ASSERT_FALSE(f.dc.Records().empty());
  EXPECT_EQ(f.dc.Records()[0].rop, R2_NOT);
  EXPECT_EQ(light.GetLastDrawMode(), kDrawInvert);
}

TEST(Light, CameraViewsDrawTheGlyphUnlessEditingObjectsAreHidden) {
  KCamera viewer;
  viewer.PlaceAt(CVector(100, 0, 0), 100);  // camera space (y, z, 100 - x), s = 400
  KLight light;
  ViewFixture f(kViewCamera);
  f.view.SetCamera(&viewer);
  // At depth 100 a unit is 400 / 100 = 4 pixels, with z pointing up: the +z spoke's ends give rows
  // 150 - 32 = 118 and 150 - 12 = 138. Both x spokes lie along the line of sight, so they shrink
  // to pixel (200, 150) and are drawn once.
  light.Draw(f.view, f.dc, kDrawNormal, 0);
  const std::vector<std::vector<POINT>> want = {
      {{200, 118}, {200, 138}}, {{212, 150}, {232, 150}}, {{200, 162}, {200, 182}},
      {{168, 150}, {188, 150}}, {{200, 150}, {200, 150}}};
  EXPECT_EQ(Lines(f.dc), want);

  f.dc.Clear();
  f.view.SetDisplayEditingObjects(0);
  light.Draw(f.view, f.dc, kDrawNormal, 0);
  EXPECT_TRUE(f.dc.Records().empty());
}

}  // namespace
