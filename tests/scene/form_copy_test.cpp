// A form's member-by-member copy against the copy through a memory archive: the same record, the same world points, nothing shared.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "scene/boundingbox.h"
#include "scene/form.h"
#include "scene/layer.h"
#include "scene/point.h"
#include "scene/polygon.h"
#include "scene/render_geometry.h"

namespace {

// The form's whole record with its geometry, as the archive writes it.
std::vector<BYTE> RecordOf(KObject& form) {
  CMemFile mem;
  CArchive ar(&mem, CArchive::store, 4096);
  form.SerializeEx(ar, FALSE, TRUE);
  ar.Close();
  return mem.Data();
}

std::vector<CVector> WorldPoints(const KObject& form) {
  std::vector<CVector> out;
  for (POSITION pos = form.GetPoints().GetHeadPosition(); pos;)
    out.push_back(static_cast<const KPoint*>(CObList::GetNext(pos))->GetWorld());
  return out;
}

// Two layers (one turned and scaled, with its own material), a sphere, points shared
// between polygons, a point no polygon uses, a corner the points list leaves out (owned here,
// as the form does not own it), and a form frame that is moved, turned and scaled.
struct SampleForm {
  std::unique_ptr<KPoint> outsider;
  std::unique_ptr<KObject> form;  // freed first
};

// Exact text of a polygon's render values (17 significant digits round-trip a double).
std::string RenderValuesText(const std::string& layer, const std::vector<CVector>& world, const CVector& normal,
                             double plane, int axis, const std::vector<CVector>& vertexNormals) {
  char buf[128];
  std::string s = layer + ":";
  auto add = [&](const CVector& v) {
    std::snprintf(buf, sizeof buf, " (%.17g %.17g %.17g)", v.x, v.y, v.z);
    s += buf;
  };
  for (const CVector& v : world) add(v);
  s += " n";
  add(normal);
  std::snprintf(buf, sizeof buf, " plane %.17g axis %d vn", plane, axis);
  s += buf;
  for (const CVector& v : vertexNormals) add(v);
  return s;
}

// What a render reads of a form, polygon by polygon in layer order: corners in world space,
// normal, plane constant, dominant axis and the corners' vertex normals, after the form's own
// UpdateGeometry.
std::vector<std::string> RenderValuesOf(KObject& form) {
  form.UpdateGeometry();
  std::vector<std::string> out;
  for (POSITION lp = form.GetLayers().GetHeadPosition(); lp;) {
    const KLayer* layer = static_cast<const KLayer*>(CObList::GetNext(lp));
    for (POSITION pp = layer->GetPolygons().GetHeadPosition(); pp;) {
      const KPolygon* polygon = static_cast<const KPolygon*>(CObList::GetNext(pp));
      std::vector<CVector> world, normals;
      for (POSITION c = polygon->GetPoints().GetHeadPosition(); c;) {
        const KPoint* point = static_cast<const KPoint*>(CObList::GetNext(c));
        world.push_back(point->GetWorld());
        normals.push_back(point->GetCameraVector());
      }
      out.push_back(RenderValuesText(std::string(layer->GetName()), world, polygon->GetNormal(),
                                     polygon->GetPlaneConstant(), polygon->GetDominantAxis(), normals));
    }
  }
  return out;
}

// The same of the polygons a render geometry holds from the mark on.
std::vector<std::string> RenderValuesOf(const KRenderGeometry& g, std::uint32_t firstPolygon = 0) {
  std::vector<std::string> out;
  for (std::uint32_t p = firstPolygon; p < g.GetPolygonCount(); ++p) {
    const KRenderGeometry::Plane plane = g.GetPlane(p);
    std::vector<CVector> world, normals;
    for (std::uint32_t k = 0; k < g.GetCornerCount(p); ++k) {
      world.push_back(g.GetWorld(g.GetCorner(p, k)));
      normals.push_back(g.GetVertexNormal(g.GetCorner(p, k)));
    }
    out.push_back(RenderValuesText(std::string(g.GetOwner(g.GetPolygon(p).owner).layer->GetName()), world,
                                   plane.normal, plane.planeConstant, plane.dominantAxis, normals));
  }
  return out;
}

SampleForm Sample() {
  SampleForm sample;
  sample.form = std::make_unique<KObject>();
  KObject* form = sample.form.get();
  form->SetName("Sample");
  form->SetFileName("SAMPLE.FRM");
  form->SetPosition(CVector(3, -4, 5));
  form->SetRotation(CVector(10, 20, 30));
  form->GetFrame().SetScale(CVector(1, 2, 0.5));
  form->AddSphere(4, 8, 4);
  form->AddPlane(10, 6, 3, 2);
  auto* layer = static_cast<KLayer*>(form->GetLayers().GetTail());
  layer->SetName("Turned");
  layer->SetLocalRotation(CVector(0, 45, 0));
  layer->SetLocalScale(CVector(2, 2, 2));
  layer->GetMaterialLink().SetFileName(KMaterialFileName("RED.MAT"));
  form->GetPoints().AddTail(new KPoint(CVector(7, 7, 7)));  // used by no polygon
  // A triangle whose last corner is in no points list: the copy must own it all the same.
  auto* extra = new KPolygon;
  sample.outsider = std::make_unique<KPoint>(CVector(-9, 1, 2));
  KPoint* outsider = sample.outsider.get();
  extra->AddPoint(static_cast<KPoint*>(form->GetPoints().GetHead()));
  extra->AddPoint(static_cast<KPoint*>(form->GetPoints().GetTail()));
  extra->AddPoint(outsider);
  layer->AddPolygon(extra);
  form->UpdateWorld();
  return sample;
}

TEST(FormCopy, DirectCopyIsTheArchiveCopy) {
  SampleForm sample = Sample();
  std::unique_ptr<KObject>& form = sample.form;
  std::unique_ptr<KRoot> viaArchive(form->Clone());
  std::unique_ptr<KRoot> direct(form->CloneDirect());
  auto& a = static_cast<KObject&>(*viaArchive);
  auto& d = static_cast<KObject&>(*direct);
  EXPECT_EQ(RecordOf(d), RecordOf(a));
  // The archive copy's points are those the read made, the outsider at the end.
  const std::vector<CVector> wa = WorldPoints(a), wd = WorldPoints(d);
  ASSERT_EQ(wd.size(), wa.size());
  ASSERT_EQ(wd.size(), std::size_t(form->GetPoints().GetCount()) + 1);
  for (std::size_t i = 0; i < wa.size(); ++i) EXPECT_TRUE(wd[i].IsEqual(wa[i], 0.0)) << i;
  // Layer frames in world space, material names.
  POSITION pa = a.GetLayers().GetHeadPosition(), pd = d.GetLayers().GetHeadPosition();
  while (pa && pd) {
    auto* la = static_cast<KLayer*>(CObList::GetNext(pa));
    auto* ld = static_cast<KLayer*>(CObList::GetNext(pd));
    EXPECT_TRUE(ld->GetPosition().IsEqual(la->GetPosition(), 0.0));
    EXPECT_TRUE(ld->GetRotation().IsEqual(la->GetRotation(), 0.0));
    EXPECT_TRUE(ld->GetScale().IsEqual(la->GetScale(), 0.0));
    EXPECT_EQ(ld->GetMaterialLink().m_fileName.GetName(), la->GetMaterialLink().m_fileName.GetName());
  }
  EXPECT_EQ(pa == nullptr, pd == nullptr);
}

TEST(FormCopy, DirectCopySharesNothingWithItsOriginal) {
  SampleForm sample = Sample();
  std::unique_ptr<KObject>& form = sample.form;
  std::unique_ptr<KRoot> direct(form->CloneDirect());
  auto& d = static_cast<KObject&>(*direct);
  const std::vector<BYTE> before = RecordOf(d);
  std::vector<const CObject*> originals;
  for (POSITION pos = form->GetPoints().GetHeadPosition(); pos;) originals.push_back(CObList::GetNext(pos));
  for (POSITION pos = d.GetLayers().GetHeadPosition(); pos;) {
    const KLayer* layer = static_cast<const KLayer*>(CObList::GetNext(pos));
    for (POSITION q = layer->GetPolygons().GetHeadPosition(); q;) {
      const KPolygon* polygon = static_cast<const KPolygon*>(CObList::GetNext(q));
      for (POSITION c = polygon->GetPoints().GetHeadPosition(); c;) {
        const CObject* corner = CObList::GetNext(c);
        for (const CObject* o : originals) ASSERT_NE(corner, o);
      }
    }
  }
  // Editing and then deleting the original leaves the copy as it was.
  static_cast<KPoint*>(form->GetPoints().GetHead())->SetLocal(CVector(100, 100, 100));
  static_cast<KLayer*>(form->GetLayers().GetHead())->SetName("Renamed");
  form.reset();
  EXPECT_EQ(RecordOf(d), before);
}

TEST(FormCopy, InconsistentListsAreRefusedLikeTheArchiveCopy) {
  // A polygon listed by two layers, and a point listed twice: the archive copy refuses
  // both, and so does the direct one.
  for (int damage = 0; damage < 2; ++damage) {
    auto form = std::make_unique<KObject>();
    form->AddPlane(4, 4, 1, 1);
    form->AddPlane(2, 2, 1, 1);
    auto* first = static_cast<KLayer*>(form->GetLayers().GetHead());
    auto* second = static_cast<KLayer*>(form->GetLayers().GetTail());
    auto* shared = static_cast<KPolygon*>(first->GetPolygons().GetHead());
    if (damage == 0)
      second->AddPolygon(shared);
    else
      form->GetPoints().AddTail(form->GetPoints().GetHead());
    EXPECT_THROW(std::unique_ptr<KRoot>(form->Clone()), CArchiveException) << damage;
    EXPECT_THROW(std::unique_ptr<KRoot>(form->CloneDirect()), CArchiveException) << damage;
    // Undo the damage so the form frees each member once.
    if (damage == 0)
      second->GetPolygons().RemoveAt(second->GetPolygons().GetTailPosition());
    else
      form->GetPoints().RemoveAt(form->GetPoints().GetTailPosition());
  }
}

// The render's copy keeps the form's record, frame, layers and bounds, and gives the geometry
// what the archive copy's UpdateGeometry gives its polygons and points.
TEST(FormCopy, RenderCopyHoldsWhatTheArchiveCopyWouldRender) {
  SampleForm sample = Sample();
  std::unique_ptr<KObject>& form = sample.form;
  std::unique_ptr<KObject> viaArchive(static_cast<KObject*>(form->Clone()));
  const std::vector<std::string> expected = RenderValuesOf(*viaArchive);
  viaArchive->RecomputeBounds();

  KRenderGeometry geometry;
  std::unique_ptr<KObject> copy(form->CloneForRender(geometry));
  // Nothing of the original is read once the copy is made.
  static_cast<KPoint*>(form->GetPoints().GetHead())->SetLocal(CVector(100, 100, 100));
  form->UpdateWorld();
  form.reset();
  EXPECT_EQ(RenderValuesOf(geometry), expected);
  EXPECT_TRUE(copy->GetPoints().IsEmpty());
  ASSERT_EQ(geometry.GetOwnerCount(), std::uint32_t(copy->GetLayers().GetCount()));
  std::uint32_t owner = 0;
  POSITION pa = viaArchive->GetLayers().GetHeadPosition();
  for (POSITION pos = copy->GetLayers().GetHeadPosition(); pos; ++owner) {
    auto* layer = static_cast<KLayer*>(CObList::GetNext(pos));
    auto* archived = static_cast<KLayer*>(CObList::GetNext(pa));
    EXPECT_TRUE(layer->GetPolygons().IsEmpty());
    EXPECT_EQ(geometry.GetOwner(owner).form, copy.get());
    EXPECT_EQ(geometry.GetOwner(owner).layer, layer);
    EXPECT_TRUE(layer->GetPosition().IsEqual(archived->GetPosition(), 0.0));
    EXPECT_TRUE(layer->GetRotation().IsEqual(archived->GetRotation(), 0.0));
    EXPECT_EQ(layer->GetMaterialLink().m_fileName.GetName(), archived->GetMaterialLink().m_fileName.GetName());
  }
  // The bounds of every point, the unused one and the outsider included.
  KBoundingBox& box = copy->GetBoundingBox();
  ASSERT_TRUE(box.IsValid());
  for (int i = 0; i < 8; ++i)
    EXPECT_TRUE(box.GetCorner(i).GetWorld().IsEqual(viaArchive->GetBoundingBox().GetCorner(i).GetWorld(), 0.0)) << i;
  EXPECT_EQ(copy->GetName(), viaArchive->GetName());
  EXPECT_TRUE(copy->GetPosition().IsEqual(viaArchive->GetPosition(), 0.0));
}

TEST(FormCopy, RenderCopyOfInconsistentListsFailsAndLeavesTheGeometryAsItWas) {
  KRenderGeometry geometry;
  SampleForm sample = Sample();
  std::unique_ptr<KObject> first(sample.form->CloneForRender(geometry));
  const std::vector<std::string> before = RenderValuesOf(geometry);
  const std::uint32_t points = geometry.GetPointCount();
  for (int damage = 0; damage < 2; ++damage) {
    auto form = std::make_unique<KObject>();
    form->AddPlane(4, 4, 1, 1);
    form->AddPlane(2, 2, 1, 1);
    auto* one = static_cast<KLayer*>(form->GetLayers().GetHead());
    auto* two = static_cast<KLayer*>(form->GetLayers().GetTail());
    if (damage == 0)
      two->AddPolygon(static_cast<KPolygon*>(one->GetPolygons().GetHead()));
    else
      form->GetPoints().AddTail(form->GetPoints().GetHead());
    EXPECT_THROW(std::unique_ptr<KObject>(form->CloneForRender(geometry)), CArchiveException) << damage;
    EXPECT_EQ(RenderValuesOf(geometry), before) << damage;
    EXPECT_EQ(geometry.GetPointCount(), points) << damage;
    EXPECT_EQ(geometry.GetOwnerCount(), std::uint32_t(first->GetLayers().GetCount())) << damage;
    if (damage == 0)
      two->GetPolygons().RemoveAt(two->GetPolygons().GetTailPosition());
    else
      form->GetPoints().RemoveAt(form->GetPoints().GetTailPosition());
  }
}

}  // namespace
