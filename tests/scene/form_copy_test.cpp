// A form's member-by-member copy against the copy through a memory archive: the same record, the same world points, nothing shared.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "scene/form.h"
#include "scene/layer.h"
#include "scene/point.h"
#include "scene/polygon.h"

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

}  // namespace
