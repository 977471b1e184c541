// Adding to a workspace: primitives through their dialogs' values, lathe and extrusion on the document's settings,
// positional and rotational arrays with jitter, and the program-wide names of new cameras, forms and lights.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <fstream>

#include "clipboard_test_util.h"
#include "platform/core/message_box.h"
#include "platform/core/status_text.h"
#include "scene/light.h"
#include "scene/name_counters.h"
#include "workspace_test_util.h"

using namespace clipboard_test;

namespace {
using Values = CPrismalDoc::PrimitiveValues;

// Draws handed out in order (a run past the end is a test fault).
class Draws {
 public:
  explicit Draws(std::deque<int> values) : m_values(std::move(values)) {}
  CPrismalDoc::RandomSource Source() {
    // The lambda keeps a pointer to this object, so the Draws must outlive the source. A temporary
    // as in Draws({}).Source() is enough, because it lives to the end of the full expression that
    // holds the MakeArray call.
    return [this] {
      EXPECT_FALSE(m_values.empty()) << "more draws than expected";
      // Calling front() on an empty deque is undefined, so after the recorded failure the source
      // hands out 0 and the test runs on to its other checks.
      if (m_values.empty()) return 0;
      const int v = m_values.front();
      m_values.pop_front();
      return v;
    };
  }
  // Source() reports too many draws; a test that must also rule out too few compares this with 0
  // afterwards.
  std::size_t Left() const { return m_values.size(); }

 private:
  std::deque<int> m_values;
};

// The run-time generator's recurrence as a fixture of known quality, standing for the thread's.
CPrismalDoc::RandomSource Lcg() {
  // The state lives in the closure and starts at 1 for every call of Lcg(), so each test gets the
  // same sequence on every run. The first step gives 214013 + 2531011 = 2745024, whose upper half
  // is 41, and that is the first draw.
  return [state = std::uint32_t(1)]() mutable {
    state = state * 214013u + 2531011u;
    // The mask leaves 15 bits, so a draw lies in 0 to 32767. The upper end is the divisor that the
    // jitter expectations below use for a full deflection.
    return int((state >> 16) & 0x7FFF);
  };
}

void ExpectVector(const CVector& actual, const CVector& expected) {
  EXPECT_DOUBLE_EQ(actual.x, expected.x);
  EXPECT_DOUBLE_EQ(actual.y, expected.y);
  EXPECT_DOUBLE_EQ(actual.z, expected.z);
}

// Relies on new layers being appended at the tail and on the list not being empty. After an
// extrusion the tail is the back face, which is why that test walks the list instead.
KLayer* LastLayer(KObject& form) { return static_cast<KLayer*>(form.GetLayers().GetTail()); }

// Points belong to the form and a layer reaches them through its polygons, so neighbouring faces
// share them. The search keeps the first sight of each point and drops repeats. A point that no
// polygon of the layer uses is not found.
std::vector<KPoint*> LayerPoints(KLayer& layer) {
  std::vector<KPoint*> out;
  for (POSITION pos = layer.GetPolygons().GetHeadPosition(); pos;) {
    auto* polygon = static_cast<KPolygon*>(CObList::GetNext(pos));
    for (POSITION q = polygon->GetPoints().GetHeadPosition(); q;) {
      auto* point = static_cast<KPoint*>(CObList::GetNext(q));
      if (std::find(out.begin(), out.end(), point) == out.end()) out.push_back(point);
    }
  }
  return out;
}

class AddTest : public ::testing::Test {
 protected:
  // One selected form at z = 5. The offset is not zero so that array results show whether they
  // start from the form's place or from the origin: spacing 10 must give 15 and 25, not 10 and 20.
  void SetUp() override {
    form = MakeForm("Box", "BOX.FRM", CVector(0, 0, 5));
    AddRoot(doc, form, true);
  }
  workspace_test::DataFolder data;
  CPrismalDoc doc;
  KObject* form = nullptr;
  ScopedMessageBoxAnswerer messages;
  ScopedStatusTextRecorder texts;
};

TEST_F(AddTest, EachPrimitiveHandsItsDialogValuesToItsGenerator) {
  struct Case {
    CPrismalDoc::PrimitiveKind kind;
    // Runs inside the dialog callback on values that already hold the defaults, so a field that a
    // case leaves alone keeps its default.
    std::function<void(Values&)> fill;
    const char* layerName;
    int points;
    int polygons;
    double maxX, maxY, maxZ;  // extent of the new layer's points (local)
  };
  // Worked rows: the cone has 6 rim points and an apex, 7 in all, with 6 sides and no bottom; its
  // rim points stand 60 degrees apart, so the largest y is 5 * sin 60 = 4.33 and not 5. The 4 by 2
  // plane has 5 * 3 = 15 points and is centred, so it reaches half its width and height. A disk
  // with a centre point is a fan of 5 triangles under the cone's layer name; without one it is a
  // single polygon.
  const Case cases[] = {
      // 8 around and 4 from pole to pole: 2 + 8 * 3 points, 8 * 4 faces.
      {CPrismalDoc::kSphere, [](Values& v) { v.radius = 7; v.horizontalDivisions = 8; v.verticalDivisions = 4; },
       "Sphere Group", 26, 32, 7, 7, 7},
      // Open top of radius 10 at height 30 over a closed bottom of radius 20.
      {CPrismalDoc::kCylinder,
       [](Values& v) {
         // The wider bottom decides the extent in x and y, and the height that in z. The 5
         // polygons are 4 sides and the bottom.
         v.topRadius = 10; v.bottomRadius = 20; v.height = 30; v.divisions = 4; v.closeTop = FALSE; v.closeBottom = TRUE;
       },
       "Cylinder Group", 12, 5, 20, 20, 30},
      {CPrismalDoc::kCone, [](Values& v) { v.radius = 5; v.height = 40; v.divisions = 6; v.closeBottom = FALSE; },
       "Cone Group", 7, 6, 5, 5 * std::sin(2 * 3.14159265359 / 6 * 1), 40},
      {CPrismalDoc::kPlane,
       [](Values& v) { v.width = 40; v.height = 10; v.horizontalDivisions = 4; v.verticalDivisions = 2; },
       "Plane Group", 15, 8, 20, 5, 0},
      {CPrismalDoc::kDisk, [](Values& v) { v.radius = 3; v.divisions = 5; v.makeCenterPoint = TRUE; }, "Cone Group", 6, 5,
       3, 3 * std::sin(2 * 3.14159265359 / 5), 0},
      {CPrismalDoc::kDisk, [](Values& v) { v.radius = 3; v.divisions = 4; v.makeCenterPoint = FALSE; }, "Disk Group", 4, 1,
       3, 3, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // A new document for each row keeps the layer count, the modified flag and the first hint
    // independent of the rows before.
    CPrismalDoc fresh;
    KObject* f = MakeForm("F", "F.FRM", CVector(0, 0, 0));
    AddRoot(fresh, f, true);
    // Attached after the form was added, so hints[0] can only come from AddPrimitive.
    HintRecorder hints(fresh);
    // The form already holds the points of its own square, so the generator's share is the
    // difference.
    const int pointsBefore = f->GetPoints().GetCount();
    fresh.AddPrimitive(c.kind, [&](Values& v) {
      c.fill(v);
      return TRUE;
    });
    // Fatal on purpose: with no new layer, LastLayer would return the form's original square and
    // the checks below would measure the wrong geometry.
    ASSERT_EQ(f->GetLayers().GetCount(), 2) << "case " << i;
    KLayer& layer = *LastLayer(*f);
    EXPECT_EQ(layer.GetName(), CString(c.layerName)) << "case " << i;
    EXPECT_EQ(f->GetPoints().GetCount() - pointsBefore, c.points) << "case " << i;
    EXPECT_EQ(layer.GetPolygons().GetCount(), c.polygons) << "case " << i;
    // The start values lie below every expected extent. If the layer had no points they would stay
    // at -1e9 and fail the comparisons.
    double mx = -1e9, my = -1e9, mz = -1e9;
    for (KPoint* p : LayerPoints(layer)) {
      mx = std::max(mx, p->GetLocal().x);
      my = std::max(my, p->GetLocal().y);
      mz = std::max(mz, p->GetLocal().z);
    }
    // The extents come out of sines and cosines, so they are compared within a tolerance instead
    // of exactly.
    EXPECT_NEAR(mx, c.maxX, 1e-9) << "case " << i;
    EXPECT_NEAR(my, c.maxY, 1e-9) << "case " << i;
    EXPECT_NEAR(mz, c.maxZ, 1e-9) << "case " << i;
    EXPECT_TRUE(fresh.IsModified()) << "case " << i;
    ASSERT_FALSE(hints.hints.empty()) << "case " << i;
    EXPECT_EQ(hints.hints[0], std::make_pair(1, std::string("F"))) << "case " << i;
  }
}

TEST_F(AddTest, PrimitiveDialogsStartFromTheirDefaults) {
  Values seen;
  doc.AddPrimitive(CPrismalDoc::kCylinder, [&](Values& v) {
    seen = v;
    // FALSE stands for Cancel. The values were copied on entry, before anything could change them,
    // and no cylinder is built.
    return FALSE;
  });
  EXPECT_EQ(seen.topRadius, 50.0);
  EXPECT_EQ(seen.bottomRadius, 50.0);
  EXPECT_EQ(seen.height, 100.0);
  EXPECT_EQ(seen.divisions, 12);
  EXPECT_TRUE(seen.closeTop);
  EXPECT_TRUE(seen.closeBottom);
}

TEST_F(AddTest, ACancelledPrimitiveStillMarksModifiedAndRefreshesTheClones) {
  KObject* clone = MakeClone("Copy", form, CVector(100, 0, 0));
  AddRoot(doc, clone);
  HintRecorder hints(doc);
  doc.AddPrimitive(CPrismalDoc::kSphere, [](Values&) { return FALSE; });
  EXPECT_EQ(form->GetLayers().GetCount(), 1);
  // The flag is set even though no layer was added, so it cannot tell a caller whether the dialog
  // was confirmed. A cancelled lathe behaves differently, see SweepTest.
  EXPECT_TRUE(doc.IsModified());
  // The clone was empty: it now holds its master's square, erased before and drawn after.
  EXPECT_EQ(clone->GetPoints().GetCount(), 4);
  // The order matters because the erase has to happen while the clone still has its old geometry.
  // The form itself gets no hint, as nothing was added to it.
  const std::vector<std::pair<int, std::string>> expected{{3, "Copy"}, {1, "Copy"}};
  EXPECT_EQ(hints.hints, expected);

  // Confirmed, the clone follows the new layer too.
  doc.AddPrimitive(CPrismalDoc::kPlane, [](Values& v) {
    // One division each way makes a single face on 4 points, so form and clone both go from 4
    // points to 8.
    v.horizontalDivisions = 1;
    v.verticalDivisions = 1;
    v.width = v.height = 10;
    return TRUE;
  });
  EXPECT_EQ(form->GetLayers().GetCount(), 2);
  EXPECT_EQ(clone->GetLayers().GetCount(), 2);
  EXPECT_EQ(clone->GetPoints().GetCount(), 8);
}

TEST_F(AddTest, APrimitiveNeedsAFormFirst) {
  CPrismalDoc other;
  auto* camera = new KCamera;
  AddRoot(other, camera, true);
  bool asked = false;
  // The assignment is also the return value, so the callback would confirm if it were called. That
  // makes an unwanted call visible both in the flag and in the document.
  other.AddPrimitive(CPrismalDoc::kDisk, [&](Values&) { return asked = true; });
  EXPECT_FALSE(asked);
  EXPECT_FALSE(other.IsModified());
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_EQ(messages.Texts()[0], CString("Can only add primitive to a form object."));
  EXPECT_FALSE(other.CanAddPrimitive());

  // Enabled for a selected first form that is not a clone.
  EXPECT_TRUE(doc.CanAddPrimitive());
  // The form is still the first root here; losing the selection is enough to disable the command.
  doc.m_objects.Select(form, FALSE);
  EXPECT_FALSE(doc.CanAddPrimitive());
  CPrismalDoc clones;
  KObject* master = MakeForm("M", "M.FRM", CVector());
  AddRoot(clones, MakeClone("C", master, CVector()), true);
  AddRoot(clones, master);
  // A clone takes its geometry from its master, so it cannot receive a primitive of its own, while
  // copying it in an array is allowed.
  EXPECT_FALSE(clones.CanAddPrimitive());
  EXPECT_TRUE(clones.CanMakeArray());
}

// ---- Lathe and extrusion ----

class SweepTest : public AddTest {
 protected:
  // The base SetUp has to run first, since it makes the form. A sweep then needs the polygon
  // selected and the polygon level; the last test of this fixture takes only the level away.
  void SetUp() override {
    AddTest::SetUp();
    KLayer* layer = static_cast<KLayer*>(form->GetLayers().GetHead());
    form->GetLayers().Select(layer, TRUE);
    layer->GetPolygons().Select(static_cast<KDrawable*>(layer->GetPolygons().GetHead()), TRUE);
    doc.m_level = kLevelPolygon;
  }
};

TEST_F(SweepTest, LatheRunsOnTheDocumentsSettingsAndKeepsWhatWasConfirmed) {
  ASSERT_TRUE(doc.CanSweepPolygon());
  HintRecorder hints(doc);
  int shownDivisions = 0;
  BOOL shownSealed = FALSE;
  // The callback receives the document's current settings by reference and edits them. They reach
  // m_latheDivisions and m_latheSealed when it returns TRUE.
  doc.Lathe([&](int& divisions, BOOL& sealed) {
    shownDivisions = divisions;
    shownSealed = sealed;
    divisions = 6;
    sealed = FALSE;
    return TRUE;
  });
  EXPECT_EQ(shownDivisions, 12);
  EXPECT_TRUE(shownSealed);
  EXPECT_EQ(doc.m_latheDivisions, 6);
  EXPECT_FALSE(doc.m_latheSealed);
  ASSERT_EQ(form->GetLayers().GetCount(), 2);
  EXPECT_EQ(LastLayer(*form)->GetName(), CString("Lathe Group"));
  // An unsealed square sweeps into 6 rings of 4 quads.
  EXPECT_EQ(LastLayer(*form)->GetPolygons().GetCount(), 24);
  // Exactly two hints in this order: the form is drawn with hint 1 and then hint 8 follows.
  ASSERT_EQ(hints.hints.size(), 2u);
  EXPECT_EQ(hints.hints[0].first, 1);
  EXPECT_EQ(hints.hints[1].first, 8);
  EXPECT_TRUE(doc.IsModified());

  // Cancel keeps the settings and adds nothing.
  doc.SetModifiedFlag(FALSE);
  doc.Lathe([](int& divisions, BOOL&) {
    // The 99 is written through the reference before the cancel, so the check for 6 below proves
    // that the callback works on a copy and not on the document's member.
    divisions = 99;
    return FALSE;
  });
  EXPECT_EQ(doc.m_latheDivisions, 6);
  EXPECT_EQ(form->GetLayers().GetCount(), 2);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(SweepTest, ExtrudeRunsOnTheDocumentsSettingsAndKeepsWhatWasConfirmed) {
  CVector shownTranslation, shownScale, shownRotation;
  int shownDivisions = 0;
  // Translation and scale are left as shown, so the sweep runs on a mix of the user's new values
  // and the stored ones.
  doc.Extrude([&](int& divisions, CVector& translation, CVector& scale, CVector& rotation) {
    shownDivisions = divisions;
    shownTranslation = translation;
    shownScale = scale;
    shownRotation = rotation;
    divisions = 2;
    rotation = CVector(0, 0, 10);
    return TRUE;
  });
  EXPECT_EQ(shownDivisions, 1);
  ExpectVector(shownTranslation, CVector(-50, 0, 0));
  ExpectVector(shownScale, CVector(1, 1, 1));
  ExpectVector(shownRotation, CVector(0, 0, 0));
  EXPECT_EQ(doc.m_extrudeDivisions, 2);
  ExpectVector(doc.m_extrudeRotation, CVector(0, 0, 10));
  // Layers: the square's, "Extrusion Group" with 2 rings of 8 triangles (twisted), "Back Face Group".
  ASSERT_EQ(form->GetLayers().GetCount(), 3);
  POSITION pos = form->GetLayers().GetHeadPosition();
  CObList::GetNext(pos);
  auto* extrusion = static_cast<KLayer*>(CObList::GetNext(pos));
  EXPECT_EQ(extrusion->GetName(), CString("Extrusion Group"));
  // The square has 4 edges, each edge gives one quad per ring, and the twist splits a quad into 2
  // triangles: 2 * 4 * 2 = 16.
  EXPECT_EQ(extrusion->GetPolygons().GetCount(), 16);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(SweepTest, NothingToSweepShowsNoDialog) {
  bool asked = false;
  // The polygon stays selected; the level by itself is what rules the sweep out.
  doc.m_level = kLevelLayer;
  EXPECT_FALSE(doc.CanSweepPolygon());
  doc.Lathe([&](int&, BOOL&) { return asked = true; });
  doc.Extrude([&](int&, CVector&, CVector&, CVector&) { return asked = true; });
  EXPECT_FALSE(asked);
  EXPECT_EQ(form->GetLayers().GetCount(), 1);
}

// ---- Arrays ----

std::vector<KObject*> Copies(const CPrismalDoc& doc, const KObject* form) {
  std::vector<KObject*> out;
  // Keeps the list's order, in which the copy made last comes first, so Copies(...)[0] is the
  // newest. The cast is sound because IsForm was asked before. Any other form or clone in the
  // document would be returned as well.
  for (KRoot* root : Roots(doc))
    if (root != form && root->IsForm()) out.push_back(static_cast<KObject*>(root));
  return out;
}

TEST_F(AddTest, PositionalArrayPlacesCopiesByTheirCells) {
  CPrismalDoc::ArrayValues values;
  // Three cells along z, of which the first is the form itself, so two copies are made, at 5 + 10
  // and 5 + 20. Two copies at six draws use up the 12 zeros exactly.
  values.countZ = 3;
  values.spacing = CVector(0, 0, 10);
  // Every copy draws its six jitter values even with no jitter.
  Draws zeros(std::deque<int>(12, 0));
  ASSERT_TRUE(doc.MakeArray(values, zeros.Source()));
  EXPECT_EQ(zeros.Left(), 0u);
  std::vector<double> zs;
  for (KObject* copy : Copies(doc, form)) {
    zs.push_back(copy->GetPosition().z);
    ExpectVector(copy->GetRotation(), CVector(0, 0, 0));
  }
  // Sorted because the list runs from the newest copy to the oldest.
  std::sort(zs.begin(), zs.end());
  EXPECT_EQ(zs, (std::vector<double>{15, 25}));
  EXPECT_EQ(texts.Texts().front(), CString("Generating Array"));
  EXPECT_EQ(texts.Texts().back(), CString("Array Generated"));
  EXPECT_TRUE(doc.IsModified());
  // The copies are numbered from the form's names, tag A.
  EXPECT_EQ(Names(doc), (std::vector<std::string>{"Box A2", "Box A1", "Box"}));
  std::vector<std::string> files;
  for (KObject* copy : Copies(doc, form)) files.push_back(std::string(copy->GetFileName()));
  EXPECT_EQ(files, (std::vector<std::string>{"BOXA2.FRM", "BOXA1.FRM"}));
  // World data follow the new places.
  auto* first = static_cast<KPoint*>(Copies(doc, form)[0]->GetPoints().GetHead());
  // The newest copy stands at z = 25 and its square is flat at local z = 0. A copy whose world
  // coordinates were not recomputed would still show the form's 5.
  EXPECT_DOUBLE_EQ(first->GetWorld().z, 25);
}

TEST_F(AddTest, AnArrayOfOneCellAddsNothingButStillReports) {
  // Default values mean one cell, which the form already fills. The empty Draws turns any random
  // draw into a failure.
  ASSERT_TRUE(doc.MakeArray(CPrismalDoc::ArrayValues{}, Draws({}).Source()));
  EXPECT_EQ(doc.m_objects.GetCount(), 1);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(texts.Texts(), (std::vector<CString>{"Generating Array", "Array Generated"}));
}

TEST_F(AddTest, RotationalArrayTurnsCopiesAtTheFormsPlace) {
  CPrismalDoc::ArrayValues values;
  // Kind 1 turns the copies instead of moving them, and the spacing is then read as angles in
  // degrees. Four cells leave three copies at 90, 180 and 270, which take 3 * 6 = 18 draws.
  values.kind = 1;
  values.countX = 4;
  values.spacing = CVector(90, 0, 0);
  ASSERT_TRUE(doc.MakeArray(values, Draws(std::deque<int>(18, 0)).Source()));
  std::vector<double> xs;
  for (KObject* copy : Copies(doc, form)) {
    xs.push_back(copy->GetRotation().x);
    ExpectVector(copy->GetPosition(), CVector(0, 0, 5));
  }
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<double>{90, 180, 270}));
}

TEST_F(AddTest, JitterIsDrawnZFirstAndPositionBeforeRotationInAPositionalArray) {
  CPrismalDoc::ArrayValues values;
  values.countX = 2;
  values.spacing = CVector(100, 0, 0);
  // A different limit on every axis, so that a draw applied to the wrong axis gives a wrong
  // number. The offset is limit * draw / 32767: a draw of 32767 adds the full limit and 0 adds
  // nothing.
  values.positionJitter = CVector(10, 20, 30);
  values.rotationJitter = CVector(1, 2, 3);
  // Position w, v, u, then rotation w, v, u.
  ASSERT_TRUE(doc.MakeArray(values, Draws({32767, 0, 16384, 0, 32767, 0}).Source()));
  KObject* copy = Copies(doc, form).at(0);
  // The third draw belongs to x: 100 from the cell plus 10 * 16384 / 32767, about 105.00015. The
  // first draw, 32767, went to z and adds the full 30.
  EXPECT_DOUBLE_EQ(copy->GetPosition().x, 100 + 10 * (16384 / 32767.0));
  EXPECT_DOUBLE_EQ(copy->GetPosition().y, 0);
  EXPECT_DOUBLE_EQ(copy->GetPosition().z, 5 + 30);
  EXPECT_DOUBLE_EQ(copy->GetRotation().x, 0);
  EXPECT_DOUBLE_EQ(copy->GetRotation().y, 2);
  EXPECT_DOUBLE_EQ(copy->GetRotation().z, 0);

  // A rotational array draws the rotation's jitter first.
  CPrismalDoc turned;
  KObject* f = MakeForm("T", "T.FRM", CVector(1, 2, 3));
  AddRoot(turned, f, true);
  // The two cells along x and both jitter limits carry over from above; only the kind and the
  // spacing change.
  values.kind = 1;
  values.spacing = CVector(45, 0, 0);
  // The first draw now adds the full 3 to the rotation's z, and the last adds the full 10 to the
  // position's x. With the positional order the same draws would move z by 30 and turn x by 1.
  ASSERT_TRUE(turned.MakeArray(values, Draws({32767, 0, 0, 0, 0, 32767}).Source()));
  KObject* t = Copies(turned, f).at(0);
  ExpectVector(t->GetRotation(), CVector(45, 0, 3));
  ExpectVector(t->GetPosition(), CVector(1 + 10, 2, 3));
}

TEST_F(AddTest, PositionJitterStaysOnThePositiveSideWithinItsLimit) {
  CPrismalDoc::ArrayValues values;
  // 60 cells give 59 copies, enough draws to spread over the range. The generator's fixed start
  // makes the outcome the same on every run.
  values.countZ = 60;
  values.spacing = CVector(0, 0, 1);
  values.positionJitter = CVector(10, 0, 0);
  ASSERT_TRUE(doc.MakeArray(values, Lcg()));
  double largest = 0;
  for (KObject* copy : Copies(doc, form)) {
    const CVector at = copy->GetPosition();
    EXPECT_GE(at.x, 0);
    EXPECT_LE(at.x, 10);
    EXPECT_EQ(at.y, 0);
    EXPECT_EQ(at.z, std::round(at.z));  // the cell's z, untouched
    largest = std::max(largest, at.x);
  }
  // Without this the bounds above would also hold if no jitter were applied at all.
  EXPECT_GT(largest, 5);
}

TEST_F(AddTest, TheCopiesEndUpSelectedAtTheHeadWithTheForm) {
  auto* camera = new KCamera;
  camera->SetName("Cam");
  AddRoot(doc, camera);
  CPrismalDoc::ArrayValues values;
  // 2 * 2 cells are the form and three copies; with the unselected camera that makes 5 roots, 4 of
  // them selected.
  values.countX = 2;
  values.countY = 2;
  values.spacing = CVector(10, 10, 0);
  ASSERT_TRUE(doc.MakeArray(values, Lcg()));
  const std::vector<KRoot*> roots = Roots(doc);
  ASSERT_EQ(roots.size(), 5u);
  EXPECT_EQ(doc.m_objects.GetSelectedCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(roots[std::size_t(i)]->IsSelected()) << i;
  EXPECT_TRUE(form->IsSelected());
  EXPECT_EQ(roots[4], camera);
  EXPECT_FALSE(camera->IsSelected());
  // The last copy made leads the list.
  EXPECT_EQ(std::string(roots[0]->GetName()), "Box A3");
}

TEST_F(AddTest, CopiesOfACloneAreCountedByItsMasterAndCopiesOfAMasterHaveNoClones) {
  KObject* clone = MakeClone("Clone", form, CVector(50, 0, 0));
  // The array is made from the first selected root, so the form must give up its selection before
  // the clone takes over.
  doc.m_objects.Select(form, FALSE);
  AddRoot(doc, clone, true);
  clone->RefreshFromMaster();
  // Stops here if the clone does not lead the list, since the counts below would then describe an
  // array of something else.
  ASSERT_EQ(Roots(doc).front(), clone);
  CPrismalDoc::ArrayValues values;
  values.countX = 3;
  values.spacing = CVector(10, 0, 0);
  ASSERT_TRUE(doc.MakeArray(values, Lcg()));
  // One for the clone itself and two for its copies from three cells. A copy of a clone is a
  // further clone of the same master, not a clone of the clone.
  EXPECT_EQ(form->GetCloneCount(), 3);
  for (KRoot* root : Roots(doc)) {
    if (root != form) {
      EXPECT_EQ(root->GetMaster(), form);
    }
  }

  // From the master itself: the copies are masters of nothing, the master keeps its count.
  for (KRoot* root : Roots(doc)) doc.m_objects.Select(root, FALSE);
  // Everything was deselected first because the last array left its copies selected, and one of
  // them would have been taken as the source.
  doc.m_objects.Select(form, TRUE);
  values.countX = 2;
  ASSERT_TRUE(doc.MakeArray(values, Lcg()));
  // Still 3: copying the master makes an independent form and neither adds to its count nor passes
  // the count on.
  EXPECT_EQ(form->GetCloneCount(), 3);
  KRoot* masterCopy = Roots(doc).front();
  EXPECT_NE(masterCopy, form);
  EXPECT_FALSE(masterCopy->HasClones());
  EXPECT_FALSE(masterCopy->IsClone());
}

TEST_F(AddTest, AnArrayTooLargeForAWorkspaceFileIsRefusedBeforeAnythingIsMade) {
  CPrismalDoc::ArrayValues values;
  // The product is 27,000,000,000,000, far beyond 32 bits, so the size check has to hold where an
  // int product would overflow. The second request, 32767 cells, is refused without any overflow.
  values.countX = 30000;
  values.countY = 30000;
  values.countZ = 30000;
  EXPECT_FALSE(doc.MakeArray(values, Draws({}).Source()));
  values.countY = values.countZ = 1;
  values.countX = 32767;
  EXPECT_FALSE(doc.MakeArray(values, Draws({}).Source()));
  EXPECT_EQ(doc.m_objects.GetCount(), 1);
  EXPECT_FALSE(doc.IsModified());
  // Not even the first progress text appears, so the check comes before the work is announced.
  EXPECT_TRUE(texts.Texts().empty());
  ASSERT_EQ(messages.Texts().size(), 2u);
}

// ---- Names ----

class NamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counters belong to the whole program and not to a document, so they would leak from one
    // test into the next. TearDown sets them back for tests outside this fixture.
    for (KNameCounter c : {KNameCounter::kCamera, KNameCounter::kFormFile, KNameCounter::kLight}) SetNameCounter(c, 0);
  }
  void TearDown() override { SetUp(); }
  // Appends straight to the object list, so the root is unselected. The name generators see it
  // nonetheless, as they look at the list itself.
  template <class T>
  static T* Named(CPrismalDoc& doc, const char* name) {
    auto* root = new T;
    root->SetName(name);
    doc.m_objects.AddTail(root);
    return root;
  }
  workspace_test::DataFolder data;
  ScopedMessageBoxAnswerer messages;
};

TEST_F(NamesTest, CameraNamesSkipTakenNamesAndContinueAcrossWorkspaces) {
  CPrismalDoc first;
  Named<KCamera>(first, "Cam1");
  Named<KCamera>(first, "Cam2");
  // The counter goes from 0 through 1 and 2, both taken, and stops at 3. It stays there, so the
  // next document starts at Cam4 although it holds no camera.
  EXPECT_EQ(first.MakeCameraName(), CString("Cam3"));
  CPrismalDoc second;
  EXPECT_EQ(second.MakeCameraName(), CString("Cam4"));
  Named<KLight>(second, "Cam5");  // a light's name blocks a camera name too
  EXPECT_EQ(second.MakeCameraName(), CString("Cam6"));
  // A form's name does not, only its file name.
  KObject* form = MakeForm("Cam7", "Cam8", CVector());
  second.m_objects.AddTail(form);
  EXPECT_EQ(second.MakeCameraName(), CString("Cam7"));
  // The counter passes 8 because the form's file name is Cam8; the form's name Cam7 did not hold
  // back the previous call.
  EXPECT_EQ(second.MakeCameraName(), CString("Cam9"));
  EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(NamesTest, TheCountersAreSeparateAndWrapAbove99999) {
  CPrismalDoc doc;
  SetNameCounter(KNameCounter::kLight, 99998);
  EXPECT_EQ(doc.MakeLightName(), CString("Lht99999"));
  // 99999 is still given out; the step after it goes to 1, not 0.
  EXPECT_EQ(doc.MakeLightName(), CString("Lht1"));
  SetNameCounter(KNameCounter::kCamera, 99999);
  Named<KCamera>(doc, "Cam1");
  // The wrap leads to Cam1, which is taken, so the search goes on past it to 2.
  EXPECT_EQ(doc.MakeCameraName(), CString("Cam2"));
  EXPECT_EQ(GetNameCounter(KNameCounter::kFormFile), 0);
  EXPECT_EQ(doc.MakeFormFileName(), CString("FRM1.FRM"));
}

TEST_F(NamesTest, FormFileNamesSkipFilesInTheStoreAndStoredFileNames) {
  std::ofstream(data / "FRM1.FRM") << "x";
  CPrismalDoc doc;
  // FRM1.FRM exists as a file in the data folder, although no root of the document names it.
  EXPECT_EQ(doc.MakeFormFileName(), CString("FRM2.FRM"));
  doc.m_objects.AddTail(MakeForm("Any", "FRM3.FRM", CVector()));
  Named<KCamera>(doc, "FRM4.FRM");
  // The counter stands at 2. It skips 3 for the form's file name and 4 for the camera's own name,
  // since a root that is not a form is compared by name.
  EXPECT_EQ(doc.MakeFormFileName(), CString("FRM5.FRM"));
}
}  // namespace

namespace {
// Every number of the counter taken (by files of the store): one full cycle, then a message.
TEST_F(NamesTest, ASearchThatFindsEveryNumberTakenGivesUpAfterOneCycle) {
  // Each stream is a temporary that closes at the end of its statement, so the loop never holds
  // more than one file open. Empty files are enough, because existence is what counts.
  for (int i = 1; i <= kNameCounterMax; ++i) std::ofstream(data / ("FRM" + std::to_string(i) + ".FRM"));
  // Starting in the middle makes the search pass the wrap at the top before it can get back to
  // where it began.
  SetNameCounter(KNameCounter::kFormFile, 500);
  CPrismalDoc doc;
  EXPECT_EQ(doc.MakeFormFileName(), CString());
  EXPECT_EQ(messages.Texts(), std::vector<CString>{"Unable to generate unique name"});
  // A full cycle ends on its starting number, so a failed search leaves the counter as it was.
  EXPECT_EQ(GetNameCounter(KNameCounter::kFormFile), 500);
  // One number freed is found on the next search.
  std::filesystem::remove(data / "FRM7.FRM");
  // From 500 the search runs up to the maximum, wraps to 1, finds 1 to 6 taken and stops at 7.
  EXPECT_EQ(doc.MakeFormFileName(), CString("FRM7.FRM"));
}
}  // namespace
