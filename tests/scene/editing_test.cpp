// Editing a form at its levels: new elements, planarity, deletion, point drags and fan splits, merges and joins, level answers and the clipboard records.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/edit_hook.h"
#include "platform/core/dc.h"
#include "platform/core/message_box.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/viewtran.h"
#include "workspace_test_util.h"

using workspace_test::Bytes;
using workspace_test::Load;
using workspace_test::Store;

namespace {

// Copies the list's pointers, in list order, into a vector the tests can index and compare. The
// cast is unchecked, so T must be the class the list really holds. The elements stay with the
// list, and the vector is a snapshot: later selections, joins or deletions in the list do not show
// in it.
template <class T>
std::vector<T*> Members(const CObList& list) {
  std::vector<T*> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(static_cast<T*>(CObList::GetNext(pos)));
  return out;
}

// A form whose frame sits at an offset, with points at local positions and polygons over them.
struct Mesh {
  KObject form;
  std::vector<KPoint*> points;
  std::vector<KLayer*> layers;
  std::vector<KPolygon*> polygons;

  // The default origin differs from zero on each axis, so local and world coordinates cannot be
  // confused: local (1, 0, 0) is world (11, 20, 30). Tests where the difference would only
  // distract pass a zero origin.
  explicit Mesh(const CVector& origin = CVector(10, 20, 30)) { form.SetPosition(origin); }

  // The world position is computed here from the frame as it stands, so a test that changes the
  // frame afterwards has to update it. `points` keeps creation order, which the tests use as a
  // stable index; the form's own list is reordered by selecting.
  KPoint* Point(double x, double y, double z) {
    auto* p = new KPoint(x, y, z);
    form.GetPoints().AddTail(p);
    p->ToWorld(form.GetFrame());
    points.push_back(p);
    return p;
  }
  KLayer* Layer(const char* name) {
    auto* layer = new KLayer;
    layer->SetName(name);
    form.GetLayers().AddTail(layer);
    layer->ComputeWorld(form.GetFrame());
    layers.push_back(layer);
    return layer;
  }
  // Corners are indices into `points`, so the points must have been created first. The polygon
  // gets the same KPoint pointers the form holds, which is what lets polygons share a point and
  // lets CornersOwned compare by identity. An index may be repeated.
  KPolygon* Polygon(KLayer* layer, std::initializer_list<int> corners) {
    auto* polygon = new KPolygon;
    for (int i : corners) polygon->AddPoint(points[std::size_t(i)]);
    layer->AddPolygon(polygon);
    polygons.push_back(polygon);
    return polygon;
  }
};

// One pixel per world unit around the origin.
void SetUpView(KViewTran& view, int type) {
  view.SetViewType(type);
  // 200 pixels across a view 200 units wide gives the scale of one, so pixel tolerances can be
  // written directly as world distances in the tests, such as 2.9 against 3.0.
  view.SetClientRect(RECT{0, 0, 200, 200});
  view.SetViewWidth(200.0);
  view.SetCenter(0.0, 0.0);
}

// Every corner of every polygon is one of the form's points.
bool CornersOwned(const KObject& form) {
  // Ownership is tested by pointer and not by position: a corner that merely coincides with one of
  // the form's points still fails. This catches a polygon left pointing at a point that was
  // removed, merged away or never added.
  std::unordered_set<const CObject*> owned;
  for (POSITION pos = form.GetPoints().GetHeadPosition(); pos;) owned.insert(CObList::GetNext(pos));
  for (KLayer* layer : Members<KLayer>(form.GetLayers()))
    for (KPolygon* polygon : Members<KPolygon>(layer->GetPolygons()))
      for (KPoint* corner : Members<KPoint>(polygon->GetPoints()))
        if (!owned.count(corner)) return false;
  return true;
}

// Keeps corner order, so a comparison with Same also notices a polygon whose corners come back
// rotated or reversed.
std::vector<CVector> CornerLocals(const KPolygon& polygon) {
  std::vector<CVector> out;
  for (KPoint* corner : Members<KPoint>(polygon.GetPoints())) out.push_back(corner->GetLocal());
  return out;
}

bool Same(const std::vector<CVector>& a, const std::vector<CVector>& b) {
  // The sizes are compared first because the loop indexes b by the length of a.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!a[i].IsEqual(b[i], 1e-9)) return false;
  return true;
}

void DeleteAll(KObList& removed) {
  // GetNext moves pos on before the object is deleted, and the list is emptied afterwards so that
  // it keeps no dangling pointers. For use on what DeleteSelected handed over: those objects are
  // no longer in the form, so the test has to free them.
  for (POSITION pos = removed.GetHeadPosition(); pos;) delete CObList::GetNext(pos);
  removed.RemoveAll();
}

// The expected bytes of one point: two words of 1, then the local coordinates. The world position
// is not part of the record, so a pasted point lands relative to the frame of the form that
// receives it.
Bytes PointRecord(const CVector& local) {
  Bytes b;
  b.Word(1).Word(1).Vector(local.x, local.y, local.z);
  return b;
}

// The expected bytes of a frame: two words of 1, then the three world vectors followed by the
// three local ones. Tests must build this from the axis in the state it had when it was stored.
Bytes AxisRecord(const KAxis& axis) {
  Bytes b;
  b.Word(1).Word(1);
  for (const CVector& v : {axis.GetPosition(), axis.GetRotation(), axis.GetScale(), axis.GetLocalPosition(),
                           axis.GetLocalRotation(), axis.GetLocalScale()})
    b.Vector(v.x, v.y, v.z);
  return b;
}

}  // namespace

// A click in a flat view fixes two coordinates, and the one along the line of sight is taken from
// the form's origin. In the top view click (1, 2, 3) becomes world (1, 2, 30), because the origin
// is (10, 20, 30), and local (-9, -18, 0). The camera view keeps the three coordinates as given.
TEST(FormEditing, NewPointsTakeTheThirdCoordinateFromTheFormOrigin) {
  struct Case {
    int viewType;
    CVector click;
    CVector world;
  };
  const Case cases[] = {{kViewTop, {1, 2, 3}, {1, 2, 30}},
                        {kViewFront, {1, 2, 3}, {10, 2, 3}},
                        {kViewRight, {1, 2, 3}, {1, 20, 3}},
                        {kViewCamera, {1, 2, 3}, {1, 2, 3}}};
  int i = 0;
  for (const Case& c : cases) {
    Mesh mesh;
    // A point is already there, so the check on the list's head shows that the new point goes in
    // front and is not merely the sole element.
    mesh.Point(0, 0, 0);
    KViewTran view;
    SetUpView(view, c.viewType);
    KDrawable* pending = nullptr;
    // At level 1 the element is finished with one click, so `pending` stays null; only the polygon
    // level uses it to carry an element over to the next click.
    KDrawable* added = mesh.form.AddElement(c.click, 1, pending, view);
    ASSERT_NE(added, nullptr) << "case " << i;
    ASSERT_TRUE(added->IsKindOf(RUNTIME_CLASS(KPoint))) << "case " << i;
    auto* point = static_cast<KPoint*>(added);
    EXPECT_TRUE(point->GetWorld().IsEqual(c.world, 1e-12)) << "case " << i;
    EXPECT_TRUE(point->GetLocal().IsEqual(c.world - CVector(10, 20, 30), 1e-12)) << "case " << i;
    EXPECT_TRUE(point->IsSelected()) << "case " << i;
    EXPECT_EQ(mesh.form.GetPoints().GetHead(), point) << "case " << i;
    EXPECT_EQ(mesh.form.GetPoints().GetSelectedCount(), 1) << "case " << i;
    EXPECT_EQ(pending, nullptr) << "case " << i;
    EXPECT_FALSE(mesh.form.GetBoundingBox().IsValid()) << "case " << i;

    // A layer is placed at the click the same way.
    KDrawable* layer = mesh.form.AddElement(c.click, 2, pending, view);
    ASSERT_TRUE(layer && layer->IsKindOf(RUNTIME_CLASS(KLayer))) << "case " << i;
    EXPECT_EQ(layer->GetName(), "Layer") << "case " << i;
    EXPECT_EQ(static_cast<KLayer*>(layer)->GetMaterialLink().m_fileName.GetName(), "MATERIAL.MAT") << "case " << i;
    EXPECT_TRUE(layer->GetPosition().IsEqual(c.world, 1e-12)) << "case " << i;
    EXPECT_TRUE(static_cast<KLayer*>(layer)->GetLocalPosition().IsEqual(c.world - CVector(10, 20, 30), 1e-12))
        << "case " << i;
    EXPECT_TRUE(layer->IsSelected()) << "case " << i;
    ++i;
  }

  // Other levels add nothing.
  Mesh mesh;
  KViewTran view;
  SetUpView(view, kViewTop);
  KDrawable* pending = nullptr;
  EXPECT_EQ(mesh.form.AddElement(CVector(1, 1, 1), 0, pending, view), nullptr);
  EXPECT_EQ(mesh.form.AddElement(CVector(1, 1, 1), 4, pending, view), nullptr);
  // Level 3 needs a layer to build in.
  EXPECT_EQ(mesh.form.AddElement(CVector(1, 1, 1), 3, pending, view), nullptr);
  EXPECT_EQ(pending, nullptr);
  EXPECT_TRUE(mesh.form.GetPoints().IsEmpty());
}

// The caller keeps `pending` between clicks. With it null, the first click creates the polygon and
// stores it there; each later click adds a corner to that same polygon. A click takes an existing
// point within reach, or else creates one in the form.
TEST(FormEditing, PolygonBuiltClickByClick) {
  Mesh mesh(CVector(0, 0, 0));
  KPoint* p0 = mesh.Point(0, 0, 0);
  KPoint* p1 = mesh.Point(50, 0, 0);
  KLayer* layer = mesh.Layer("Hull");
  KViewTran view;
  SetUpView(view, kViewTop);

  struct Click {
    CVector at;
    // The table also uses "new1", for the point that an earlier "new" click created. It falls
    // through to the branch below that compares the corner with `created`.
    const char* corner;  // "p0", "p1" or "new"
    int points;          // the form's point count afterwards
  };
  // The reach is strictly less than 3 pixels: 2.9 finds p1, 3.0 creates a point. The last click,
  // at y 1.5, is equally far from p1 at y 0 and the created point at y 3, so list order decides,
  // and the selected point comes first.
  const Click clicks[] = {
      {{1, 1, 0}, "p0", 2},        // within 3 pixels
      {{50, 2.9, 0}, "p1", 2},     //
      {{50, 3.0, 0}, "new", 3},    // 3 pixels off is outside
      {{0, 0, 0}, "p0", 3},        // a corner may repeat
      {{50, 1.5, 0}, "new1", 3},   // the new point is selected, so it leads the list
  };
  KDrawable* pending = nullptr;
  KPolygon* polygon = nullptr;
  KPoint* created = nullptr;
  int i = 0;
  for (const Click& c : clicks) {
    KDrawable* answer = mesh.form.AddElement(c.at, 3, pending, view);
    ASSERT_NE(answer, nullptr) << "click " << i;
    // The first answer fixes which polygon is being built; a later click that started another one
    // would fail the comparison below.
    if (!polygon) polygon = static_cast<KPolygon*>(answer);
    EXPECT_EQ(answer, polygon) << "click " << i;
    EXPECT_EQ(pending, polygon) << "click " << i;
    const std::string which = c.corner;
    auto* last = static_cast<KPoint*>(polygon->GetPoints().GetTail());
    if (which == "new") {
      EXPECT_NE(last, p0);
      EXPECT_NE(last, p1);
      EXPECT_TRUE(last->IsSelected()) << "click " << i;
      EXPECT_TRUE(last->GetWorld().IsEqual(c.at, 1e-12)) << "click " << i;
      created = last;
    } else {
      KPoint* want = which == "p0" ? p0 : which == "p1" ? p1 : created;
      EXPECT_EQ(last, want) << "click " << i;
    }
    // Only the click at 3.0 raises the count, from 2 to 3. The other clicks must reuse a point and
    // not leave a duplicate at the same place.
    EXPECT_EQ(mesh.form.GetPoints().GetCount(), c.points) << "click " << i;
    ++i;
  }
  // Five clicks give five corners, since reusing p0 or the created point still adds a corner.
  EXPECT_EQ(polygon->GetPointCount(), 5);
  // The polygon under construction is the selected head of the first layer.
  EXPECT_EQ(layer->GetPolygons().GetHead(), polygon);
  EXPECT_TRUE(polygon->IsSelected());
  EXPECT_EQ(layer->GetPolygons().GetSelectedCount(), 1);
}

// ValidateNewElement either accepts the polygon silently or shows the message and takes the
// polygon off its layer. Fewer than three corners count as not planar, three lie in a plane by
// themselves, and with four a height of 0.01 on a square of side 10 is already too much.
TEST(FormEditing, NewPolygonMustBePlanar) {
  struct Case {
    std::vector<CVector> corners;
    int level;
    BOOL accepted;
  };
  const Case cases[] = {
      {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 3, TRUE},
      {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 3, TRUE},
      {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0.01}}, 3, FALSE},
      {{{0, 0, 0}, {10, 0, 0}}, 3, FALSE},
      {{{0, 0, 0}}, 3, FALSE},
      {{}, 3, FALSE},
      {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 5}}, 1, TRUE},  // only a new polygon is checked
  };
  int i = 0;
  for (const Case& c : cases) {
    // Answers the message box without a user and records its text. It is made anew for each case,
    // so the texts read below belong to that case alone.
    ScopedMessageBoxAnswerer answerer(IDOK);
    Mesh mesh;
    KLayer* layer = mesh.Layer("Hull");
    auto* polygon = new KPolygon;
    for (const CVector& v : c.corners) polygon->AddPoint(mesh.Point(v.x, v.y, v.z));
    layer->AddPolygon(polygon);
    // The polygon is selected as one under construction would be, so that a refusal also has to
    // bring the selected count back to 0.
    layer->GetPolygons().Select(polygon, TRUE);
    EXPECT_EQ(mesh.form.ValidateNewElement(c.level, polygon), c.accepted) << "case " << i;
    if (c.accepted) {
      EXPECT_TRUE(answerer.Texts().empty()) << "case " << i;
      EXPECT_EQ(layer->GetPolygons().GetCount(), 1) << "case " << i;
    } else {
      EXPECT_EQ(answerer.Texts(), std::vector<CString>{"Polygon must be planar."}) << "case " << i;
      EXPECT_TRUE(layer->GetPolygons().IsEmpty()) << "case " << i;
      EXPECT_EQ(layer->GetPolygons().GetSelectedCount(), 0) << "case " << i;
      // A refused polygon is out of the layer's list but not freed, so the caller must delete it.
      // An accepted one is still in the list and must not be deleted here.
      delete polygon;  // the document's part
    }
    ++i;
  }
}

TEST(FormEditing, DeletingTheSelection) {
  // a b c d e; first layer: [a b c], [c d e]; second layer: [a d e].
  auto build = [](Mesh& m) {
    // The points lie on a parabola, (0, 0), (1, 1), (2, 4) and so on, so no three of them are in
    // line and each triangle has an area.
    for (int i = 0; i < 5; ++i) m.Point(i, i * i, 0);
    KLayer* l1 = m.Layer("One");
    KLayer* l2 = m.Layer("Two");
    m.Polygon(l1, {0, 1, 2});
    m.Polygon(l1, {2, 3, 4});
    m.Polygon(l2, {0, 3, 4});
  };

  {  // A point used by polygons of two layers takes both with it.
    Mesh m;
    build(m);
    // The polygon that will go along with point a is itself selected, so the layer's selected
    // count has to drop too, although the deletion is made at the point level.
    m.layers[0]->GetPolygons().Select(m.polygons[0], TRUE);
    m.form.GetPoints().Select(m.points[0], TRUE);
    KObList removed;
    m.form.DeleteSelected(1, removed);
    // The removed list holds the dependent polygons first, layer by layer, and the point last.
    // Polygon [c d e] does not use a and survives.
    EXPECT_EQ(Members<CObject>(removed), (std::vector<CObject*>{m.polygons[0], m.polygons[2], m.points[0]}));
    EXPECT_EQ(Members<KPolygon>(m.layers[0]->GetPolygons()), std::vector<KPolygon*>{m.polygons[1]});
    EXPECT_EQ(m.layers[0]->GetPolygons().GetSelectedCount(), 0);
    EXPECT_TRUE(m.layers[1]->GetPolygons().IsEmpty());
    EXPECT_EQ(m.form.GetPoints().GetCount(), 4);
    EXPECT_EQ(m.form.GetPoints().GetSelectedCount(), 0);
    EXPECT_TRUE(CornersOwned(m.form));
    DeleteAll(removed);
  }
  {  // A layer goes with its polygons; the points stay.
    Mesh m;
    build(m);
    m.form.GetLayers().Select(m.layers[1], TRUE);
    KObList removed;
    m.form.DeleteSelected(2, removed);
    // The layer's polygon is not listed on its own, as it is still inside the layer. Listing both
    // would have the caller free the polygon separately from the layer that holds it.
    EXPECT_EQ(Members<CObject>(removed), std::vector<CObject*>{m.layers[1]});
    EXPECT_EQ(Members<KLayer>(m.form.GetLayers()), std::vector<KLayer*>{m.layers[0]});
    EXPECT_EQ(m.form.GetLayers().GetSelectedCount(), 0);
    EXPECT_EQ(m.form.GetPoints().GetCount(), 5);
    DeleteAll(removed);
  }
  {  // Polygons of the first layer; the points stay.
    Mesh m;
    build(m);
    m.layers[0]->GetPolygons().Select(m.polygons[1], TRUE);
    m.layers[0]->GetPolygons().Select(m.polygons[0], TRUE);
    KObList removed;
    m.form.DeleteSelected(3, removed);
    // Only the number is checked here, not the order in which the two polygons were removed.
    EXPECT_EQ(removed.GetCount(), 2);
    EXPECT_TRUE(m.layers[0]->GetPolygons().IsEmpty());
    EXPECT_EQ(m.layers[0]->GetPolygons().GetSelectedCount(), 0);
    EXPECT_EQ(m.layers[1]->GetPolygons().GetCount(), 1);
    EXPECT_EQ(m.form.GetPoints().GetCount(), 5);
    DeleteAll(removed);
  }
}

TEST(FormEditing, DraggingACornerOutOfItsPlaneSplitsTheQuad) {
  Mesh m;
  for (const CVector& v : {CVector(0, 0, 0), CVector(10, 0, 0), CVector(10, 10, 0), CVector(0, 10, 0)})
    m.Point(v.x, v.y, v.z);
  m.Point(20, 20, 0);
  KLayer* layer = m.Layer("Hull");
  KPolygon* quad = m.Polygon(layer, {0, 1, 2, 3});
  KPolygon* other = m.Polygon(layer, {2, 3, 4});
  KPoint* p1 = m.points[1];
  KViewTran view;
  SetUpView(view, kViewTop);

  // The calls follow the order of a drag: clear the marks, mark the polygons that use the point,
  // begin, move, end. The marks decide what is redrawn during the drag, so old ones have to be
  // cleared before new ones are set.
  m.form.ClearPolygonMarks(1);
  m.form.MarkPolygonsWithPoint(1, p1);
  EXPECT_EQ(quad->GetMark(), 1);
  EXPECT_EQ(other->GetMark(), 0);
  m.form.BeginMove(1, p1, p1->GetWorld(), CVector());
  // The target is the frame's origin plus local (10, 0, 5): the corner is lifted 5 units out of
  // the plane of the other three.
  const CVector target = CVector(10, 20, 30) + CVector(10, 0, 5);
  m.form.MoveElement(1, p1, target, CVector(0, 0, 5));
  // During the drag only the world position moves.
  EXPECT_TRUE(p1->GetWorld().IsEqual(target, 0.0));
  EXPECT_TRUE(p1->GetLocal().IsEqual(CVector(10, 0, 0), 0.0));
  EXPECT_EQ(layer->GetPolygons().GetCount(), 2);

  // Only marked polygons are redrawn, and nothing in the inverting modes.
  for (int mode : {1, 3, 2, 5}) {
    // A fresh recorder for each mode keeps the counts apart. Four lines are the quad's four edges;
    // with the unmarked triangle drawn too there would be more.
    CRecordingDC dc;
    m.form.DrawLevel(1, view, dc, mode, 0);
    EXPECT_EQ(dc.RecordsOf(CRecordingDC::Op::Line).size(), (mode == 2 || mode == 5) ? 0u : 4u) << "mode " << mode;
  }

  // Ending the move turns the world target back into a local position, (10, 0, 5), and then looks
  // at the polygons using the point. The quad 0 1 2 3 is no longer planar, so it is split as a fan
  // from corner 0 into [0 1 2] and [0 2 3].
  m.form.EndMove(1, p1, target, CVector());
  EXPECT_TRUE(p1->GetLocal().IsEqual(CVector(10, 0, 5), 1e-12));
  // The quad keeps the last triangle of its fan; the first is new, marked, in the same layer.
  ASSERT_EQ(layer->GetPolygons().GetCount(), 3);
  auto* triangle = static_cast<KPolygon*>(layer->GetPolygons().GetTail());
  EXPECT_EQ(Members<KPoint>(quad->GetPoints()), (std::vector<KPoint*>{m.points[0], m.points[2], m.points[3]}));
  EXPECT_EQ(Members<KPoint>(triangle->GetPoints()), (std::vector<KPoint*>{m.points[0], m.points[1], m.points[2]}));
  // The new triangle carries the mark as well, so it belongs to the set that is redrawn at the
  // point level like the quad it came from.
  EXPECT_EQ(triangle->GetMark(), 1);
  EXPECT_FALSE(triangle->IsSelected());
  EXPECT_EQ(Members<KPoint>(other->GetPoints()).size(), 3u);

  // Scaling a point sets its local position; a move within the plane splits nothing.
  m.form.EndScale(1, m.points[4], CVector(30, 20, 0), CVector());
  EXPECT_TRUE(m.points[4]->GetWorld().IsEqual(CVector(40, 40, 30), 1e-12));
  EXPECT_EQ(layer->GetPolygons().GetCount(), 3);
  // Rotating turns the local position about the form's origin; world and local then agree.
  m.form.EndRotate(1, m.points[4], CVector(0, 0, 90), CVector());
  const CVector turned = m.points[4]->GetLocal();
  // The direction of the turn is left open: the length must stay the same while the point has
  // clearly moved, by more than 1 on some account.
  EXPECT_NEAR(turned.Length(), CVector(30, 20, 0).Length(), 1e-9);
  EXPECT_FALSE(turned.IsEqual(CVector(30, 20, 0), 1.0));
  EXPECT_TRUE(m.points[4]->GetWorld().IsEqual(m.form.GetFrame().LocalToWorld(turned), 1e-9));
  EXPECT_EQ(layer->GetPolygons().GetCount(), 3);
  EXPECT_TRUE(CornersOwned(m.form));
}

TEST(FormEditing, MergingCoincidentPoints) {
  // Numbers in `selected`, `survivors`, `polygons` and `merged` are indices into `positions`, so a
  // merged corner appears as its survivor's index. In the first case corners {5, 1, 2} become {5,
  // 0, 0}.
  struct Case {
    std::vector<CVector> positions;  // list order once selected
    std::vector<int> selected;
    std::vector<int> survivors;       // list order afterwards
    std::vector<std::vector<int>> polygons;
    std::vector<std::vector<int>> merged;
  };
  // The tolerance holds for each axis and includes its limit: c is off by 0.00001 on two axes,
  // about 0.000014 in a straight line, and still merges. Being close to a point that is itself
  // merged does not count, or d would follow b into a. In the second case r is 0.00001 from p and
  // 0.000005 from q. Corners that become equal are kept, not collapsed.
  const Case cases[] = {
      // a, b (exactly 0.00001 off), c (0.00001 off on two axes) merge into a; d (0.000011 off
      // a) stays although it is within 0.00001 of b; the unselected f coincides with a and stays.
      {{{0, 0, 0}, {0.00001, 0, 0}, {0, -0.00001, 0.00001}, {0.000011, 0, 0}, {5, 5, 5}, {0, 0, 0}},
       {0, 1, 2, 3},
       {0, 3, 4, 5},
       {{0, 1, 4}, {2, 3, 4}, {5, 1, 2}},
       {{0, 0, 4}, {0, 3, 4}, {5, 0, 0}}},
      // r is within reach of both p and q, which are not of each other: the later marking wins.
      {{{0, 0, 0}, {0.000015, 0, 0}, {0.00001, 0, 0}}, {0, 1, 2}, {0, 1}, {{0, 1, 2}}, {{0, 1, 1}}},
  };
  int i = 0;
  for (const Case& c : cases) {
    Mesh m;
    for (const CVector& v : c.positions) m.Point(v.x, v.y, v.z);
    KLayer* layer = m.Layer("Hull");
    for (const auto& corners : c.polygons) {
      auto* polygon = new KPolygon;
      for (int k : corners) polygon->AddPoint(m.points[std::size_t(k)]);
      layer->AddPolygon(polygon);
    }
    // Selecting moves to the head: select in reverse to keep the list order.
    for (auto it = c.selected.rbegin(); it != c.selected.rend(); ++it)
      m.form.GetPoints().Select(m.points[std::size_t(*it)], TRUE);
    ASSERT_TRUE(m.form.CanJoin(1)) << "case " << i;
    // Merging must redirect the corners in the polygons before or as the points leave the form;
    // the corner lists and CornersOwned below would show a reference to a point that has gone.
    m.form.JoinSelected(1);
    std::vector<KPoint*> survivors;
    for (int k : c.survivors) survivors.push_back(m.points[std::size_t(k)]);
    EXPECT_EQ(Members<KPoint>(m.form.GetPoints()), survivors) << "case " << i;
    // The flags on the surviving points are counted one by one and compared with the list's own
    // counter, which would be too high if points were removed without lowering it.
    int selected = 0;
    for (KPoint* p : survivors) selected += p->IsSelected() ? 1 : 0;
    EXPECT_EQ(m.form.GetPoints().GetSelectedCount(), selected) << "case " << i;
    std::size_t j = 0;
    // No polygon is selected, so the layer's list still has the order in which they were added,
    // and j can walk the expected lists alongside it.
    for (KPolygon* polygon : Members<KPolygon>(layer->GetPolygons())) {
      std::vector<KPoint*> expected;
      for (int k : c.merged[j]) expected.push_back(m.points[std::size_t(k)]);
      EXPECT_EQ(Members<KPoint>(polygon->GetPoints()), expected) << "case " << i << " polygon " << j;
      ++j;
    }
    EXPECT_TRUE(CornersOwned(m.form)) << "case " << i;
    ++i;
  }
}

TEST(FormEditing, MergingLayersKeepsTheFirst) {
  Mesh m;
  for (int i = 0; i < 3; ++i) m.Point(i, 0, 0);
  KLayer* hull = m.Layer("Hull");
  hull->GetMaterialLink().m_fileName.SetName("WOOD.MAT");
  KLayer* deck = m.Layer("Deck");
  KLayer* mast = m.Layer("Mast");
  KLayer* sail = m.Layer("Sail");
  KPolygon* a = m.Polygon(hull, {0, 1, 2});
  KPolygon* b = m.Polygon(hull, {2, 1, 0});
  KPolygon* c = m.Polygon(deck, {0, 1, 2});
  KPolygon* d = m.Polygon(mast, {0, 1, 2});
  KPolygon* e = m.Polygon(sail, {0, 1, 2});
  // Selected inside a layer that will disappear, to see that the selection moves with the polygon
  // and is counted again in the layer that takes it.
  deck->GetPolygons().Select(c, TRUE);
  // Selecting moves a layer to the head, so choosing sail, deck, hull in this order leaves hull
  // first. That makes hull the layer that survives the join, with its name and material.
  for (KLayer* layer : {sail, deck, hull}) m.form.GetLayers().Select(layer, TRUE);
  ASSERT_EQ(Members<KLayer>(m.form.GetLayers()), (std::vector<KLayer*>{hull, deck, sail, mast}));
  m.form.JoinSelected(2);
  EXPECT_EQ(Members<KLayer>(m.form.GetLayers()), (std::vector<KLayer*>{hull, mast}));
  // Deck and sail took their selection with them; only hull remains selected, and mast never was.
  EXPECT_EQ(m.form.GetLayers().GetSelectedCount(), 1);
  EXPECT_EQ(hull->GetName(), "Hull");
  EXPECT_EQ(hull->GetMaterialLink().m_fileName.GetName(), "WOOD.MAT");
  // The selected polygon that came along leads the recounted list.
  EXPECT_EQ(Members<KPolygon>(hull->GetPolygons()), (std::vector<KPolygon*>{c, a, b, e}));
  EXPECT_EQ(hull->GetPolygons().GetSelectedCount(), 1);
  EXPECT_EQ(Members<KPolygon>(mast->GetPolygons()), std::vector<KPolygon*>{d});
}

// The two forms differ in origin and the source is also turned, so world positions can only
// survive if the join works out new local ones for the target's frame.
TEST(FormEditing, JoiningFormsKeepsWorldPositions) {
  Mesh source(CVector(100, 0, 0));
  source.form.SetRotation(CVector(0, 0, 90));
  for (int i = 0; i < 3; ++i) source.Point(i * 10, 5, 1);
  KLayer* layer = source.Layer("Hull");
  source.Polygon(layer, {0, 1, 2});
  source.form.UpdateWorld();
  // A selected point shows that the selection travels: in the target it must lead the list and be
  // counted, and the source's count must return to 0.
  source.form.GetPoints().Select(source.points[1], TRUE);
  Mesh target(CVector(5, 5, 5));
  target.Point(0, 0, 0);
  // Collected in creation order through `points`, because selecting has already changed the order
  // in the form's list. The pointers stay valid after the join, since the same objects change
  // forms.
  std::vector<CVector> worlds;
  for (KPoint* p : source.points) worlds.push_back(p->GetWorld());
  const CVector layerWorld = layer->GetPosition();

  // Only at the root level, and only into another form.
  KCamera camera;
  // Three calls that must leave the source as it is: a level below the root, the form joined to
  // itself, and a target that is not a form.
  source.form.Join(1, &target.form);
  source.form.Join(0, &source.form);
  source.form.Join(0, &camera);
  EXPECT_EQ(source.form.GetPoints().GetCount(), 3);

  source.form.Join(0, &target.form);
  EXPECT_TRUE(source.form.GetPoints().IsEmpty());
  EXPECT_TRUE(source.form.GetLayers().IsEmpty());
  EXPECT_EQ(source.form.GetPoints().GetSelectedCount(), 0);
  EXPECT_EQ(target.form.GetPoints().GetCount(), 4);
  EXPECT_EQ(target.form.GetPoints().GetSelectedCount(), 1);
  EXPECT_EQ(target.form.GetPoints().GetHead(), source.points[1]);
  EXPECT_EQ(Members<KLayer>(target.form.GetLayers()), std::vector<KLayer*>{layer});
  EXPECT_FALSE(target.form.GetBoundingBox().IsValid());
  // Recomputes world positions from local ones under the target's frame. Without this step the
  // comparison might just see world values that were never touched and say nothing about the local
  // ones.
  target.form.UpdateWorld();
  for (std::size_t i = 0; i < worlds.size(); ++i)
    EXPECT_TRUE(source.points[i]->GetWorld().IsEqual(worlds[i], 1e-9)) << "point " << i;
  EXPECT_TRUE(layer->GetPosition().IsEqual(layerWorld, 1e-9));
}

// Going from the root into the form needs the form selected, and entering level 3 from level 1 or
// 2 needs a selected layer. Moving between levels 1 and 2 is allowed without either.
TEST(FormEditing, LevelAnswers) {
  Mesh m;
  m.Point(0, 0, 0);
  m.Point(1, 0, 0);
  KLayer* one = m.Layer("One");
  KLayer* two = m.Layer("Two");
  (void)two;

  struct Entry {
    int newLevel, current;
    BOOL expected;
  };
  // Form not selected, no layer selected.
  const Entry unselected[] = {{1, 0, FALSE}, {2, 0, FALSE}, {1, 1, TRUE}, {2, 1, TRUE}, {3, 1, FALSE},
                              {3, 2, FALSE}, {0, 3, TRUE},  {3, 3, TRUE}, {1, 4, FALSE}};
  int i = 0;
  for (const Entry& e : unselected) {
    EXPECT_EQ(m.form.CanEnterLevel(e.newLevel, e.current), e.expected) << "case " << i;
    ++i;
  }
  m.form.Select(TRUE);
  m.form.GetLayers().Select(one, TRUE);
  // The same questions once form and layer are selected. Level 3 still cannot be reached straight
  // from the root. The counter i runs on from the first table, so these are cases 9 to 14 in a
  // failure message.
  const Entry selected[] = {{1, 0, TRUE}, {2, 0, TRUE}, {3, 0, FALSE}, {0, 0, FALSE}, {3, 2, TRUE}, {0, 2, FALSE}};
  for (const Entry& e : selected) {
    EXPECT_EQ(m.form.CanEnterLevel(e.newLevel, e.current), e.expected) << "case " << i;
    ++i;
  }

  // The clipboard kinds each level takes: 1 roots, 2 polygons, 3 points, 4 a layer.
  const BOOL paste[5][5] = {{TRUE, TRUE, TRUE, TRUE, TRUE},
                            {FALSE, FALSE, FALSE, TRUE, FALSE},
                            {FALSE, FALSE, FALSE, FALSE, TRUE},
                            {FALSE, FALSE, TRUE, FALSE, FALSE},
                            {FALSE, FALSE, FALSE, FALSE, FALSE}};
  // Rows of the table are levels and columns are kinds, so paste[1][3] says that the point level
  // takes points. The root accepts each of the five kinds, and level 4 none.
  for (int level = 0; level < 5; ++level)
    for (int kind = 0; kind < 5; ++kind)
      EXPECT_EQ(m.form.CanPaste(level, kind), paste[level][kind]) << "level " << level << " kind " << kind;

  // Joins: always at the root; points and layers need two selected.
  EXPECT_TRUE(m.form.CanJoin(0));
  EXPECT_FALSE(m.form.CanJoin(1));
  m.form.GetPoints().Select(m.points[0], TRUE);
  EXPECT_FALSE(m.form.CanJoin(1));
  m.form.GetPoints().Select(m.points[1], TRUE);
  EXPECT_TRUE(m.form.CanJoin(1));
  // One layer has been selected since the tables above, so this is the case of one short;
  // selecting the second turns the answer.
  EXPECT_FALSE(m.form.CanJoin(2));
  m.form.GetLayers().Select(two, TRUE);
  EXPECT_TRUE(m.form.CanJoin(2));
  EXPECT_FALSE(m.form.CanJoin(3));

  // A clone enters no level below the root.
  KObject master;
  KObject clone;
  clone.SetMaster(&master);
  // Selected on purpose, so that a missing selection cannot be the reason for the refusal at
  // levels 1 and 2.
  clone.Select(TRUE);
  for (int level = 1; level <= 3; ++level) EXPECT_FALSE(clone.CanEnterLevel(level, 0)) << "level " << level;
}

// Point 0 is a corner of two of the first layer's three polygons and of the one in the second
// layer, which makes 3 polygons in 2 layers. The polygon without it and the empty third layer must
// not be counted.
TEST(FormEditing, PointPropertiesCountPolygonsAndLayers) {
  Mesh m;
  for (int i = 0; i < 4; ++i) m.Point(i, 0, 0);
  KLayer* l1 = m.Layer("One");
  KLayer* l2 = m.Layer("Two");
  m.Layer("Three");
  m.Polygon(l1, {0, 1, 2});
  m.Polygon(l1, {0, 2, 3});
  m.Polygon(l1, {1, 2, 3});
  m.Polygon(l2, {3, 1, 0});
  std::vector<KInfoSheet> shown;
  // The hook stands in for the dialog and copies the sheet it is given, so the test can read the
  // title and lines after the call has returned.
  EditHook<KInfoSheet> previous = SetEditHook<KInfoSheet>([&](KInfoSheet& s) {
    shown.push_back(s);
    return TRUE;
  });
  // The answer is FALSE although the hook returns TRUE: the sheet only shows counts, and accepting
  // it does not change the point.
  EXPECT_FALSE(m.form.ShowElementProperties(1, m.points[0]));
  // The earlier hook is put back because this one refers to the local `shown`, which is gone once
  // the test ends.
  SetEditHook<KInfoSheet>(previous);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Point Properties");
  EXPECT_EQ(shown[0].lines, (std::vector<CString>{"Polygons In\t3", "Layers In\t2"}));
}

TEST(FormEditing, ClipboardPointsRecord) {
  Mesh m;
  KPoint* p0 = m.Point(1, 2, 3);
  m.Point(4, 5, 6);
  KPoint* p2 = m.Point(7, 8, 9);
  // Selecting p0 and then p2 leaves p2 at the head, so the record lists (7, 8, 9) before (1, 2,
  // 3).
  m.form.GetPoints().Select(p0, TRUE);
  m.form.GetPoints().Select(p2, TRUE);
  int kind = 0;
  // When storing, the call reports the kind of record it wrote through `kind`; when loading, the
  // same variable tells it what kind the bytes are.
  const std::vector<BYTE> bytes = Store([&](CArchive& ar) { EXPECT_TRUE(m.form.SerializeClipboard(1, ar, kind)); });
  EXPECT_EQ(kind, 3);
  Bytes expected;
  // The record starts with the count. The first point names its class, and the second refers back
  // to it with 0x8001, the archive's tag for the class with index 1. Classes and objects share one
  // numbering, which the longer records below depend on.
  expected.Long(2).NewClass("KPoint").Append(PointRecord({7, 8, 9})).Word(0x8001).Append(PointRecord({1, 2, 3}));
  EXPECT_EQ(bytes, expected.b);

  Mesh other(CVector(-5, 0, 0));
  KPoint* existing = other.Point(0, 0, 0);
  // Load answers with the number of bytes left unread, so 0 means that the record was consumed to
  // its end.
  EXPECT_EQ(Load(bytes, [&](CArchive& ar) { EXPECT_TRUE(other.form.SerializeClipboard(1, ar, kind)); }), 0u);
  const std::vector<KPoint*> points = Members<KPoint>(other.form.GetPoints());
  ASSERT_EQ(points.size(), 3u);
  // Pasted points go behind those already there, in record order and unselected. With the frame at
  // (-5, 0, 0), local (7, 8, 9) becomes world (2, 8, 9).
  EXPECT_EQ(points[0], existing);
  EXPECT_TRUE(points[1]->GetLocal().IsEqual(CVector(7, 8, 9), 0.0));
  EXPECT_TRUE(points[1]->GetWorld().IsEqual(CVector(2, 8, 9), 1e-12));
  EXPECT_TRUE(points[2]->GetWorld().IsEqual(CVector(-4, 2, 3), 1e-12));
  EXPECT_FALSE(points[1]->IsSelected());
  EXPECT_EQ(other.form.GetPoints().GetSelectedCount(), 0);
  EXPECT_FALSE(other.form.GetBoundingBox().IsValid());
}

TEST(FormEditing, ClipboardLayerRecord) {
  Mesh m;
  for (const CVector& v : {CVector(0, 0, 0), CVector(10, 0, 0), CVector(10, 10, 0), CVector(0, 10, 0)})
    m.Point(v.x, v.y, v.z);
  // Used by the second layer only, and selected before the copy. It must not get into the record,
  // and its selection must be gone afterwards.
  KPoint* elsewhere = m.Point(50, 50, 50);
  KLayer* first = m.Layer("Layer");
  KLayer* second = m.Layer("Other");
  m.Polygon(first, {0, 1, 2, 3});
  m.Polygon(second, {4, 0, 1});
  m.form.GetPoints().Select(elsewhere, TRUE);
  int kind = 0;
  // No layer is selected here: the record takes the first layer of the list. Storing is not free
  // of side effects, as it replaces the form's point selection with the corners of that layer.
  const std::vector<BYTE> bytes = Store([&](CArchive& ar) { EXPECT_TRUE(m.form.SerializeClipboard(2, ar, kind)); });
  EXPECT_EQ(kind, 4);

  // Selecting the layer's corners one by one leaves them at the head in reverse: d c b a.
  Bytes expected;
  expected.Long(4).NewClass("KPoint").Append(PointRecord({0, 10, 0}));  // class 1, d 2
  for (const CVector& v : {CVector(10, 10, 0), CVector(10, 0, 0), CVector(0, 0, 0)})
    expected.Word(0x8001).Append(PointRecord(v));  // c 3, b 4, a 5
  expected.NewClass("KLayer").Word(1).String("Layer").Append(AxisRecord(*first)).Word(1);  // class 6, layer 7
  // The corners are written as references to points stored earlier: 5 4 3 2 is a b c d, the
  // polygon's own order, while the points themselves were stored as d c b a. The points must
  // therefore come first in the stream.
  expected.Word(1).NewClass("KPolygon").Word(1).Word(1).Word(4).Word(5).Word(4).Word(3).Word(2);  // class 8, polygon 9
  expected.String("MATERIAL.MAT");
  EXPECT_EQ(bytes, expected.b);
  // Exactly the copied polygon's points are selected afterwards.
  EXPECT_FALSE(elsewhere->IsSelected());
  EXPECT_EQ(m.form.GetPoints().GetSelectedCount(), 4);

  Mesh other(CVector(0, 0, 100));
  other.Point(1, 1, 1);
  EXPECT_EQ(Load(bytes, [&](CArchive& ar) { EXPECT_TRUE(other.form.SerializeClipboard(2, ar, kind)); }), 0u);
  // The point already there plus four corners; the point of the second layer did not come along.
  EXPECT_EQ(other.form.GetPoints().GetCount(), 5);
  EXPECT_EQ(other.form.GetPoints().GetSelectedCount(), 0);
  ASSERT_EQ(other.form.GetLayers().GetCount(), 1);
  auto* pasted = static_cast<KLayer*>(other.form.GetLayers().GetHead());
  ASSERT_EQ(pasted->GetPolygons().GetCount(), 1);
  auto* polygon = static_cast<KPolygon*>(pasted->GetPolygons().GetHead());
  EXPECT_TRUE(Same(CornerLocals(*polygon), {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}));
  // The first corner is local (0, 0, 0), so under the receiving frame it sits at the frame's
  // origin, (0, 0, 100).
  EXPECT_TRUE(static_cast<KPoint*>(polygon->GetPoints().GetHead())->GetWorld().IsEqual(CVector(0, 0, 100), 1e-12));
  EXPECT_TRUE(pasted->GetPosition().IsEqual(other.form.GetFrame().LocalToWorld(pasted->GetLocalPosition()), 1e-12));
  EXPECT_TRUE(CornersOwned(other.form));
}

TEST(FormEditing, ClipboardPolygonsRecord) {
  Mesh m;
  for (int i = 0; i < 6; ++i) m.Point(i, i % 2, 0);  // a b c d e f
  KLayer* first = m.Layer("Layer");
  KPolygon* t1 = m.Polygon(first, {0, 1, 2});
  m.Polygon(first, {2, 3, 4});
  KPolygon* t3 = m.Polygon(first, {0, 4, 5});
  // Selecting t1 and then t3 puts t3 first. They share corner a, which must be stored once and
  // referred to twice.
  first->GetPolygons().Select(t1, TRUE);
  first->GetPolygons().Select(t3, TRUE);
  // Point d belongs only to the polygon that is not copied. Its earlier selection has to be
  // dropped, or d would be stored as well.
  m.form.GetPoints().Select(m.points[3], TRUE);
  int kind = 0;
  const std::vector<BYTE> bytes = Store([&](CArchive& ar) { EXPECT_TRUE(m.form.SerializeClipboard(3, ar, kind)); });
  EXPECT_EQ(kind, 2);

  // The selected polygons in list order are t3, t1; their corners selected in turn (a e f,
  // then b c) leave the points list as c b f e a d.
  Bytes expected;
  expected.Long(5).NewClass("KPoint").Append(PointRecord({2, 0, 0}));  // c: class 1, index 2
  expected.Word(0x8001).Append(PointRecord({1, 1, 0}));                // b 3
  expected.Word(0x8001).Append(PointRecord({5, 1, 0}));                // f 4
  expected.Word(0x8001).Append(PointRecord({4, 0, 0}));                // e 5
  expected.Word(0x8001).Append(PointRecord({0, 0, 0}));                // a 6
  // With the indices above, 6 5 4 is a e f and, in the next record, 6 3 2 is a b c. The class tag
  // 0x8007 follows from the numbering: class 1 and the five points use up 1 to 6.
  expected.Long(2).NewClass("KPolygon").Word(1).Word(1).Word(3).Word(6).Word(5).Word(4);  // t3: class 7, index 8
  expected.Word(0x8007).Word(1).Word(1).Word(3).Word(6).Word(3).Word(2);                 // t1
  EXPECT_EQ(bytes, expected.b);
  EXPECT_FALSE(m.points[3]->IsSelected());
  EXPECT_EQ(m.form.GetPoints().GetSelectedCount(), 5);

  Mesh other;
  KLayer* target = other.Layer("Target");
  other.Point(9, 9, 9);
  // A polygon already in the target layer shows that pasted ones are added behind it. Its three
  // corners are the same point, which is enough for a list entry.
  other.Polygon(target, {0, 0, 0});
  EXPECT_EQ(Load(bytes, [&](CArchive& ar) { EXPECT_TRUE(other.form.SerializeClipboard(3, ar, kind)); }), 0u);
  EXPECT_EQ(other.form.GetPoints().GetCount(), 6);
  const std::vector<KPolygon*> polygons = Members<KPolygon>(target->GetPolygons());
  ASSERT_EQ(polygons.size(), 3u);
  EXPECT_TRUE(Same(CornerLocals(*polygons[1]), {{0, 0, 0}, {4, 0, 0}, {5, 1, 0}}));
  EXPECT_TRUE(Same(CornerLocals(*polygons[2]), {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}));
  // Compares the pointers, not the positions: corner a must come back as one point shared by both
  // polygons, or dragging it later would tear them apart.
  EXPECT_EQ(polygons[1]->GetPoints().GetHead(), polygons[2]->GetPoints().GetHead()) << "one shared point";
  EXPECT_FALSE(polygons[1]->IsSelected());
  EXPECT_EQ(target->GetPolygons().GetSelectedCount(), 0);
  EXPECT_TRUE(CornersOwned(other.form));
}

TEST(FormEditing, ClipboardRefusals) {
  Mesh m;
  m.Point(1, 2, 3);
  m.form.GetPoints().Select(m.points[0], TRUE);
  int kind = 0;
  const std::vector<BYTE> points = Store([&](CArchive& ar) { m.form.SerializeClipboard(1, ar, kind); });

  struct Case {
    int level;
    int kind;
    bool withLayer;
  };
  // A points record at the layer level, any record of another kind, a level without records,
  // and polygons for a form without a layer to put them in: refused with nothing read.
  const Case cases[] = {{2, 3, true}, {3, 3, true}, {0, 3, true}, {1, 4, true}, {4, 3, true}, {3, 2, false}};
  int i = 0;
  for (const Case& c : cases) {
    Mesh other;
    if (c.withLayer) other.Layer("Layer");
    // The kind is passed by reference because storing writes to it, so the constant table entry
    // needs a copy that can be changed.
    int k = c.kind;
    // The whole size left over shows that the refusal comes before the first byte is read, so the
    // archive is still at its start.
    EXPECT_EQ(Load(points, [&](CArchive& ar) { EXPECT_FALSE(other.form.SerializeClipboard(c.level, ar, k)); }),
              points.size())
        << "case " << i;
    EXPECT_TRUE(other.form.GetPoints().IsEmpty()) << "case " << i;
    ++i;
  }

  // Layer and polygon records need a first layer; without one nothing is written.
  Mesh bare;
  // Level 4 has no record at all, with or without a layer; levels 2 and 3 fail here for want of
  // one.
  for (int level : {2, 3, 4}) {
    const std::vector<BYTE> bytes = Store([&](CArchive& ar) { EXPECT_FALSE(bare.form.SerializeClipboard(level, ar, kind)); });
    EXPECT_TRUE(bytes.empty()) << "level " << level;
  }
}

TEST(FormEditing, TruncatedClipboardRecordsKeepTheFormWhole) {
  Mesh m;
  for (int i = 0; i < 4; ++i) m.Point(i, i * i, 1);
  KLayer* first = m.Layer("Layer");
  first->GetPolygons().Select(m.Polygon(first, {0, 1, 2}), TRUE);
  first->GetPolygons().Select(m.Polygon(first, {2, 3, 0}), TRUE);
  m.form.GetPoints().Select(m.points[1], TRUE);
  m.form.GetPoints().Select(m.points[2], TRUE);
  // The point level comes first because storing at levels 2 and 3 replaces the point selection
  // made above.
  for (int level : {1, 2, 3}) {
    int kind = 0;
    const std::vector<BYTE> bytes = Store([&](CArchive& ar) { m.form.SerializeClipboard(level, ar, kind); });
    // Cuts the record at each length short of the whole, from empty to one byte missing, so that
    // reading breaks off inside counts, class names, points and polygons in turn.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      Mesh other;
      // The layer is needed for level 3: without it the record would be refused quietly and no
      // exception would be thrown.
      other.Layer("Target");
      std::vector<BYTE> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
      int k = kind;
      EXPECT_THROW(Load(part, [&](CArchive& ar) { other.form.SerializeClipboard(level, ar, k); }), CArchiveException)
          << "level " << level << " cut " << cut;
      // The form may have taken in part of the record when the exception leaves, but no polygon in
      // it may refer to a point the form does not hold.
      EXPECT_TRUE(CornersOwned(other.form)) << "level " << level << " cut " << cut;
    }
  }
}

TEST(FormEditing, PolygonLevelSelectionShowsEveryPointFirst) {
  Mesh m(CVector(0, 0, 0));
  // The fourth point is no corner of the selected polygon, so it is seen in the drawing only if
  // the points are drawn regardless of the polygon.
  for (const CVector& v : {CVector(0, 0, 0), CVector(20, 0, 0), CVector(0, 20, 0), CVector(-30, -30, 0)})
    m.Point(v.x, v.y, v.z);
  KLayer* layer = m.Layer("Hull");
  layer->GetPolygons().Select(m.Polygon(layer, {0, 1, 2}), TRUE);
  KViewTran view;
  SetUpView(view, kViewTop);
  // Takes the first corner of each rectangle, outlined or filled, in drawing order. Both
  // operations count because the mode decides which of them draws a marker.
  auto corners = [&](const CRecordingDC& dc) {
    std::vector<POINT> out;
    for (const auto& r : dc.Records())
      if (r.op == CRecordingDC::Op::Rectangle || r.op == CRecordingDC::Op::FillRect) out.push_back(r.points[0]);
    return out;
  };
  std::vector<POINT> points;
  for (KPoint* p : Members<KPoint>(m.form.GetPoints())) {
    POINT at = view.WorldToScreen(p->GetWorld());
    // A marker begins 2 pixels to the left of and above the point's screen position.
    points.push_back(POINT{at.x - 2, at.y - 2});
  }
  for (int mode : {1, 3}) {
    CRecordingDC level3;
    m.form.DrawSelection(3, view, level3, mode, 0);
    const std::vector<POINT> drawn = corners(level3);
    // Must stop the test if too few markers were drawn, since the next line takes that many
    // elements from the front of `drawn`.
    ASSERT_GE(drawn.size(), points.size()) << "mode " << mode;
    EXPECT_EQ(std::vector<POINT>(drawn.begin(), drawn.begin() + std::ptrdiff_t(points.size())), points)
        << "mode " << mode;
    // Only the polygon level adds the points in front of the level's own markers.
    CRecordingDC level1;
    // At the point level the rectangles are the points' markers and nothing else, so here the full
    // list is compared and not just its beginning.
    m.form.DrawSelection(1, view, level1, mode, 0);
    EXPECT_EQ(corners(level1), points) << "mode " << mode;
  }
}

TEST(FormEditing, TransformsAtTheFormAndLayerLevels) {
  Mesh m;  // frame at (10, 20, 30)
  KPoint* a = m.Point(1, 0, 0);
  KPoint* b = m.Point(0, 2, 0);
  KLayer* layer = m.Layer("Hull");
  m.form.RecomputeBounds();
  KAxis& frame = m.form.GetFrame();
  // At the root the list handed to the editor holds the form's frame as its element, so the calls
  // below with level 0 act on the frame.
  auto* element = static_cast<KDrawable*>(m.form.GetList(0)->GetHead());
  ASSERT_EQ(element, &frame);
  // Checks that each box corner's world position is its local position taken through the current
  // frame, which fails if the frame moves and the box is left behind.
  auto boxFollowsFrame = [&] {
    for (int i = 0; i < 8; ++i) {
      const KPoint& corner = m.form.GetBoundingBox().GetCorner(i);
      if (!corner.GetWorld().IsEqual(frame.LocalToWorld(corner.GetLocal()), 1e-9)) return false;
    }
    return true;
  };

  // Level 0: a drag step carries only the box with the frame; its end carries the points and
  // layers too.
  m.form.MoveElement(0, element, CVector(110, 20, 30), CVector(100, 0, 0));
  EXPECT_TRUE(frame.GetPosition().IsEqual(CVector(110, 20, 30), 0.0));
  EXPECT_TRUE(boxFollowsFrame());
  // During the drag the point stays at its old world position, 10 + 1 = 11, although the frame is
  // already at 110. EndMove brings it to 111.
  EXPECT_TRUE(a->GetWorld().IsEqual(CVector(11, 20, 30), 1e-12));
  EXPECT_TRUE(layer->GetPosition().IsEqual(CVector(10, 20, 30), 1e-12));
  m.form.EndMove(0, element, CVector(110, 20, 30), CVector(100, 0, 0));
  EXPECT_TRUE(a->GetWorld().IsEqual(CVector(111, 20, 30), 1e-12));
  EXPECT_TRUE(layer->GetPosition().IsEqual(CVector(110, 20, 30), 1e-12));
  EXPECT_TRUE(boxFollowsFrame());

  m.form.RotateElement(0, element, CVector(0, 0, 90), CVector(0, 0, 90));
  EXPECT_TRUE(boxFollowsFrame());
  EXPECT_TRUE(a->GetWorld().IsEqual(CVector(111, 20, 30), 1e-12));
  m.form.EndRotate(0, element, CVector(0, 0, 90), CVector(0, 0, 90));
  EXPECT_TRUE(a->GetWorld().IsEqual(frame.LocalToWorld(CVector(1, 0, 0)), 1e-12));
  // Makes sure that the turn had a visible effect; the comparison with the frame alone would also
  // pass if the rotation had been ignored on both sides.
  EXPECT_FALSE(a->GetWorld().IsEqual(CVector(111, 20, 30), 0.5));
  EXPECT_TRUE(layer->GetRotation().IsEqual(CVector(0, 0, 90), 1e-12));

  // Kept to show that the scaling step leaves the point exactly where the turn put it and that
  // only EndScale moves it.
  const CVector bTurned = b->GetWorld();
  m.form.ScaleElement(0, element, CVector(2, 2, 2), CVector(1, 1, 1));
  EXPECT_TRUE(boxFollowsFrame());
  EXPECT_TRUE(b->GetWorld().IsEqual(bTurned, 0.0));
  m.form.EndScale(0, element, CVector(2, 2, 2), CVector(1, 1, 1));
  EXPECT_TRUE(b->GetWorld().IsEqual(frame.LocalToWorld(CVector(0, 2, 0)), 1e-12));
  EXPECT_FALSE(b->GetWorld().IsEqual(bTurned, 0.5));
  EXPECT_TRUE(b->GetLocal().IsEqual(CVector(0, 2, 0), 0.0));
  // The layer's world scale is its own local scale times the form's 2. The local values of points
  // and layers are not changed by edits at the root.
  EXPECT_TRUE(layer->GetScale().IsEqual(layer->GetLocalScale() * 2.0, 1e-12));

  // Level 2: the layer's frame moves, turns and scales; its local values follow at each end,
  // and no point moves.
  Mesh n;
  KPoint* p = n.Point(1, 0, 0);
  KLayer* hull = n.Layer("Hull");
  // The box is computed beforehand so that finding it invalid after the move says something about
  // MoveElement and not about a box that was never built.
  n.form.RecomputeBounds();
  n.form.MoveElement(2, hull, CVector(10, 25, 30), CVector(0, 5, 0));
  EXPECT_TRUE(hull->GetPosition().IsEqual(CVector(10, 25, 30), 0.0));
  EXPECT_TRUE(hull->GetLocalPosition().IsEqual(CVector(0, 0, 0), 0.0));
  EXPECT_FALSE(n.form.GetBoundingBox().IsValid());
  // The local position follows from the frame: (10, 25, 30) less the origin (10, 20, 30) is (0, 5,
  // 0). Until this call it keeps its value from before the drag.
  n.form.EndMove(2, hull, CVector(10, 25, 30), CVector(0, 5, 0));
  EXPECT_TRUE(hull->GetLocalPosition().IsEqual(CVector(0, 5, 0), 1e-12));
  n.form.EndRotate(2, hull, CVector(0, 0, 45), CVector(0, 0, 45));
  EXPECT_TRUE(hull->GetLocalRotation().IsEqual(CVector(0, 0, 45), 1e-12));
  n.form.EndScale(2, hull, CVector(3, 3, 3), CVector(2, 2, 2));
  EXPECT_TRUE(hull->GetLocalScale().IsEqual(CVector(3, 3, 3), 1e-12));
  EXPECT_TRUE(p->GetWorld().IsEqual(CVector(11, 20, 30), 1e-12));
  EXPECT_TRUE(p->GetLocal().IsEqual(CVector(1, 0, 0), 0.0));
}

TEST(FormEditing, SelectionAnswersOfEachLevel) {
  enum Pick { kNone, kPoint, kFirstLayer, kFirstLayerAndPolygon, kPolygonOnly, kSecondLayersPolygon, kEmptyLayer };
  struct Case {
    Pick pick;
    bool has[5];  // HasSelection of levels 0 to 4
  };
  // Level 0 answers false in each row, and also in those where points, layers or polygons are
  // selected, as the form itself is not. In the row for the second layer's polygon the first layer
  // is selected, yet a polygon in another layer does not count.
  const Case cases[] = {
      {kNone, {false, false, false, false, false}},
      {kPoint, {false, true, false, false, false}},
      {kFirstLayer, {false, false, true, false, false}},
      {kFirstLayerAndPolygon, {false, false, true, true, false}},
      // A selected polygon counts only while its layer, the first, is selected too.
      {kPolygonOnly, {false, false, false, false, false}},
      {kSecondLayersPolygon, {false, false, true, false, false}},
      {kEmptyLayer, {false, false, true, false, false}},
  };
  int i = 0;
  for (const Case& c : cases) {
    Mesh m;
    for (int k = 0; k < 3; ++k) m.Point(k, k * k, 0);
    KLayer* first = m.Layer("First");
    KLayer* second = m.Layer("Second");
    KPolygon* mine = m.Polygon(first, {0, 1, 2});
    KPolygon* theirs = m.Polygon(second, {2, 1, 0});
    switch (c.pick) {
      case kNone: break;
      case kPoint: m.form.GetPoints().Select(m.points[2], TRUE); break;
      case kFirstLayer: m.form.GetLayers().Select(first, TRUE); break;
      case kFirstLayerAndPolygon:
        m.form.GetLayers().Select(first, TRUE);
        first->GetPolygons().Select(mine, TRUE);
        break;
      case kPolygonOnly: first->GetPolygons().Select(mine, TRUE); break;
      case kSecondLayersPolygon:
        m.form.GetLayers().Select(first, TRUE);
        second->GetPolygons().Select(theirs, TRUE);
        break;
      case kEmptyLayer: {
        KLayer* empty = m.Layer("Empty");
        // Selecting moves the new layer to the head, so it becomes the first one. It has no
        // polygons, and level 3 therefore has no selection.
        m.form.GetLayers().Select(empty, TRUE);
        break;
      }
    }
    for (int level = 0; level < 5; ++level)
      EXPECT_EQ(bool(m.form.HasSelection(level)), c.has[level]) << "case " << i << " level " << level;
    // The selected polygon must be reported in exactly the rows where level 3 has a selection, and
    // null otherwise, even when a polygon is flagged elsewhere.
    EXPECT_EQ(m.form.GetSelectedPolygon(), c.has[3] ? mine : nullptr) << "case " << i;
    ++i;
  }

  // Names: the form's own at the root, the element's (a layer's; none for points and polygons)
  // below.
  Mesh m;
  m.form.SetName("Boat");
  KPoint* point = m.Point(0, 0, 0);
  KLayer* layer = m.Layer("Deck");
  KPolygon* polygon = m.Polygon(layer, {0, 0, 0});
  EXPECT_EQ(m.form.GetElementName(0, &m.form.GetFrame()), "Boat");
  EXPECT_EQ(m.form.GetElementName(1, point), "");
  EXPECT_EQ(m.form.GetElementName(2, layer), "Deck");
  EXPECT_EQ(m.form.GetElementName(3, polygon), "");
}

TEST(FormEditing, ClipboardFormRecord) {
  Mesh m;
  m.form.SetName("Dinghy");
  m.form.SetFileName("DINGHY.FRM");
  m.form.SetRotation(CVector(0, 0, 15));
  m.form.SetQuickDraw(1);
  KObject master;
  m.form.SetMaster(&master);
  // Two clones and a master give the record values other than zero, so a field left out or swapped
  // would show.
  m.form.AddClone();
  m.form.AddClone();
  for (int k = 0; k < 3; ++k) m.Point(k, 1, 2);
  m.Polygon(m.Layer("Hull"), {0, 1, 2});
  m.form.UpdateWorld();
  int kind = 0;
  const std::vector<BYTE> bytes = Store([&](CArchive& ar) { EXPECT_TRUE(m.form.SerializeClipboard(0, ar, kind)); });
  EXPECT_EQ(kind, 1);

  // WORD 1, form file name, frame, the master's identity, WORD clone count, BYTE quick draw,
  // name; then the geometry stream as a form file holds it.
  Bytes head;
  head.Word(1).String("DINGHY.FRM").Append(AxisRecord(m.form.GetFrame())).Long(master.GetSerial());
  head.Word(2).Byte(1).String("Dinghy");
  // The geometry is stored a second time on its own and compared with the tail of the record,
  // which ties the two formats together without spelling the bytes out.
  const std::vector<BYTE> geometry = Store([&](CArchive& ar) { m.form.SerializeGeometry(ar); });
  // The sizes must agree before the record is cut at the length of the head; a shorter record
  // would put that cut past its end.
  ASSERT_EQ(bytes.size(), head.b.size() + geometry.size());
  EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + std::ptrdiff_t(head.b.size())), head.b);
  EXPECT_EQ(std::vector<BYTE>(bytes.begin() + std::ptrdiff_t(head.b.size()), bytes.end()), geometry);

  KObject pasted;
  EXPECT_EQ(Load(bytes, [&](CArchive& ar) { EXPECT_TRUE(pasted.SerializeClipboard(0, ar, kind)); }), 0u);
  EXPECT_EQ(pasted.GetName(), "Dinghy");
  EXPECT_EQ(pasted.GetFileName(), "DINGHY.FRM");
  // The master is restored as its serial number, so the pasted form can name its master without
  // having been given the object.
  EXPECT_EQ(pasted.GetMasterId(), master.GetSerial());
  EXPECT_EQ(pasted.GetCloneCount(), 2);
  EXPECT_EQ(pasted.GetQuickDraw(), 1);
  EXPECT_TRUE(pasted.GetRotation().IsEqual(CVector(0, 0, 15), 0.0));
  ASSERT_EQ(pasted.GetPoints().GetCount(), 3);
  ASSERT_EQ(pasted.GetLayers().GetCount(), 1);
  // The world position is ready after loading, with no call to UpdateWorld by the test, and agrees
  // with the source because the frame, turned by 15, came along.
  EXPECT_TRUE(static_cast<KPoint*>(pasted.GetPoints().GetHead())
                  ->GetWorld()
                  .IsEqual(static_cast<KPoint*>(m.form.GetPoints().GetHead())->GetWorld(), 1e-12));
  EXPECT_TRUE(CornersOwned(pasted));
}

TEST(FormEditing, LevelDrawingModes) {
  Mesh m(CVector(0, 0, 0));
  for (const CVector& v : {CVector(0, 0, 0), CVector(20, 0, 0), CVector(0, 20, 0)}) m.Point(v.x, v.y, v.z);
  KLayer* layer = m.Layer("Hull");
  KPolygon* polygon = m.Polygon(layer, {0, 1, 2});
  layer->GetPolygons().Select(polygon, TRUE);
  KViewTran view;
  SetUpView(view, kViewTop);

  // At the polygon level the points show erased with an erase, hollow otherwise; the
  // polygons' markers take the mode given.
  struct Case {
    int mode;
    int pointMode;
  };
  // Mode 3 is the erase and is the one mode passed on to the points; with 1, 2, 8 and 9 they are
  // drawn with 9. The polygon is selected, so its own marker gets the mode as given.
  const Case cases[] = {{1, 9}, {3, 3}, {8, 9}, {2, 9}, {9, 9}};
  int i = 0;
  for (const Case& c : cases) {
    CRecordingDC dc;
    m.form.DrawSelection(3, view, dc, c.mode, 0);
    for (KPoint* p : m.points) EXPECT_EQ(p->GetLastMarkerMode(), c.pointMode) << "case " << i;
    EXPECT_EQ(polygon->GetLastMarkerMode(), c.mode) << "case " << i;
    ++i;
  }

  // The level drawing: the whole form at the root, marked polygons at the point level, nothing
  // at the layer and polygon levels.
  for (int level : {0, 1, 2, 3}) {
    // Marked anew for each level, so that an empty drawing at levels 2 and 3 comes from the level
    // and not from a missing mark.
    polygon->SetMark(1);
    CRecordingDC dc;
    m.form.DrawLevel(level, view, dc, kDrawErase, 0);
    const bool drawn = !dc.RecordsOf(CRecordingDC::Op::Line).empty();
    EXPECT_EQ(drawn, level <= 1) << "level " << level;
  }
  EXPECT_EQ(m.form.GetLastDrawMode(), kDrawErase);
  EXPECT_EQ(polygon->GetLastDrawMode(), kDrawErase);
}
