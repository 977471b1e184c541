// A form's copy made member by member: what the round trip of Clone through a memory archive gives, without the archive.
#include <cstdint>
#include <memory>
#include <vector>

#include "scene/form.h"
#include "scene/layer.h"
#include "scene/point.h"
#include "scene/polygon.h"
#include "scene/render_geometry.h"

namespace {

// Pointer to pointer, open addressing: the copies of the points (or the polygons seen), found
// without a node allocation per entry.
class PointerMap {
 public:
  explicit PointerMap(std::size_t expected) {
    std::size_t size = 16;
    while (size < expected * 2) size *= 2;
    m_slots.assign(size, Slot{});
    m_mask = size - 1;
  }
  // The slot of key: found, or empty and to be filled.
  struct Slot {
    const void* key = nullptr;
    void* value = nullptr;
    bool flag = false;
  };
  Slot& Find(const void* key) {
    std::size_t i = Hash(key) & m_mask;
    for (;;) {
      Slot& slot = m_slots[i];
      if (slot.key == key || slot.key == nullptr) return slot;
      i = (i + 1) & m_mask;
    }
  }
  // Find, for a key about to be stored (the table grows to stay at most half full).
  Slot& Insert(const void* key) {
    Slot& slot = Find(key);
    if (slot.key) return slot;
    if (++m_count * 2 <= m_slots.size()) {
      slot.key = key;
      return slot;
    }
    Grow();
    Slot& moved = Find(key);
    moved.key = key;
    return moved;
  }

 private:
  static std::size_t Hash(const void* key) {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(key);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return std::size_t(h);
  }
  void Grow() {
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(old.size() * 2, Slot{});
    m_mask = m_slots.size() - 1;
    for (const Slot& s : old)
      if (s.key) Find(s.key) = s;
  }
  std::vector<Slot> m_slots;
  std::size_t m_mask = 0;
  std::size_t m_count = 0;
};

// A frame's values as its record holds them; the matrices rebuilt from them as a read does.
void CopyFrame(const KAxis& from, KAxis& to) {
  to.KAxis::SetPosition(from.GetPosition());
  to.KAxis::SetRotation(from.GetRotation());
  to.KAxis::SetScale(from.GetScale());
  to.SetLocalPosition(from.GetLocalPosition());
  to.SetLocalRotation(from.GetLocalRotation());
  to.SetLocalScale(from.GetLocalScale());
}

}  // namespace

std::unique_ptr<KObject> KObject::CopyRecordAndLayers() const {
  auto copy = std::make_unique<KObject>();
  // The form record: file name, frame, the master's identity, clone count, flag, name.
  copy->m_fileName.m_strName = m_fileName.GetName();
  CopyFrame(m_frame, copy->m_frame);
  copy->m_masterId = m_masterId;
  if (m_masterId != 0) copy->m_pMaster = m_pMaster;
  copy->m_cloneCount = m_cloneCount;
  copy->m_quickDraw = m_quickDraw;
  copy->m_name = m_name;
  copy->m_externalDescription = m_externalDescription;
  copy->m_externalName = m_externalName;
  for (POSITION pos = m_layers.GetHeadPosition(); pos;) {
    const KLayer* layer = static_cast<const KLayer*>(CObList::GetNext(pos));
    auto* to = new KLayer;
    copy->m_layers.AddTail(to);
    to->SetName(layer->GetName());
    CopyFrame(*layer, *to);
    to->GetMaterialLink().m_fileName.m_strName = layer->GetMaterialLink().m_fileName.GetName();
  }
  return copy;
}

KRoot* KObject::CloneDirect() {
  if (!m_spare.IsEmpty()) return Clone();
  std::unique_ptr<KObject> copy = CopyRecordAndLayers();

  std::size_t polygonCount = 0;
  for (POSITION pos = m_layers.GetHeadPosition(); pos;)
    polygonCount += std::size_t(static_cast<const KLayer*>(CObList::GetNext(pos))->GetPolygons().GetCount());
  PointerMap points(std::size_t(m_points.GetCount()));
  PointerMap polygons(polygonCount);
  // Points in the order a read creates them: at their first reference.
  std::vector<KPoint*> created;
  created.reserve(std::size_t(m_points.GetCount()));
  auto copyOf = [&](KPoint* original) {
    PointerMap::Slot& slot = points.Insert(original);
    if (!slot.value) {
      auto* point = new KPoint(original->GetLocal());
      slot.value = point;
      created.push_back(point);
    }
    return static_cast<KPoint*>(slot.value);
  };
  bool consistent = true;
  try {
    POSITION copied = copy->m_layers.GetHeadPosition();
    for (POSITION pos = m_layers.GetHeadPosition(); pos && consistent;) {
      const KLayer* layer = static_cast<const KLayer*>(CObList::GetNext(pos));
      KLayer* to = static_cast<KLayer*>(CObList::GetNext(copied));
      for (POSITION q = layer->GetPolygons().GetHeadPosition(); q;) {
        const KPolygon* polygon = static_cast<const KPolygon*>(CObList::GetNext(q));
        PointerMap::Slot& seen = polygons.Insert(polygon);
        if (seen.flag) {
          consistent = false;
          break;
        }
        seen.flag = true;
        auto* p = new KPolygon;
        to->AddPolygon(p);
        for (POSITION c = polygon->GetPoints().GetHeadPosition(); c;)
          p->AddPoint(copyOf(static_cast<KPoint*>(CObList::GetNext(c))));
      }
    }
    for (POSITION pos = m_points.GetHeadPosition(); pos && consistent;) {
      KPoint* point = copyOf(static_cast<KPoint*>(CObList::GetNext(pos)));
      PointerMap::Slot& listed = points.Find(point);  // keyed by the copy: listed once
      if (listed.key) {
        consistent = false;
        break;
      }
      points.Insert(point).flag = true;
      copy->m_points.AddTail(point);
    }
  } catch (...) {
    // The points no list owns yet go with the copy.
    for (KPoint* point : created) {
      PointerMap::Slot& listed = points.Find(point);
      if (!listed.key) copy->m_points.AddTail(point);
    }
    throw;
  }
  // Points that polygons use but the points list does not name still need their owner, as
  // a read gives them one: after the listed ones, in the order they were made.
  for (KPoint* point : created) {
    PointerMap::Slot& listed = points.Find(point);
    if (!listed.key) {
      points.Insert(point);
      copy->m_points.AddTail(point);
    }
  }
  if (!consistent) return Clone();
  copy->UpdateWorld();
  copy->m_box.SetValid(FALSE);
  return copy.release();
}

KObject* KObject::CloneForRender(KRenderGeometry& geometry) {
  const KRenderGeometry::Mark mark = geometry.GetMark();
  try {
    if (m_spare.IsEmpty()) {
      std::unique_ptr<KObject> copy = CopyRecordAndLayers();
      // Point numbers in the geometry, given at a point's first use; the polygons seen.
      PointerMap numbers(std::size_t(m_points.GetCount()));
      std::size_t polygonCount = 0;
      for (POSITION pos = m_layers.GetHeadPosition(); pos;)
        polygonCount += std::size_t(static_cast<const KLayer*>(CObList::GetNext(pos))->GetPolygons().GetCount());
      PointerMap polygons(polygonCount);
      const KAxis& frame = copy->m_frame;
      auto numberOf = [&](const KPoint* point) {
        PointerMap::Slot& slot = numbers.Insert(point);
        if (!slot.value) {
          // The world position the copy's UpdateWorld would give it; the number is kept + 1.
          const CVector world = frame.LocalToWorld(point->GetLocal());
          slot.value = reinterpret_cast<void*>(std::uintptr_t(geometry.AddPoint(world)) + 1);
        }
        return std::uint32_t(reinterpret_cast<std::uintptr_t>(slot.value) - 1);
      };
      bool consistent = true;
      POSITION copied = copy->m_layers.GetHeadPosition();
      for (POSITION pos = m_layers.GetHeadPosition(); pos && consistent;) {
        const KLayer* layer = static_cast<const KLayer*>(CObList::GetNext(pos));
        geometry.AddOwner(copy.get(), static_cast<KLayer*>(CObList::GetNext(copied)));
        for (POSITION q = layer->GetPolygons().GetHeadPosition(); q;) {
          const KPolygon* polygon = static_cast<const KPolygon*>(CObList::GetNext(q));
          PointerMap::Slot& seen = polygons.Insert(polygon);
          if (seen.flag) {
            consistent = false;
            break;
          }
          seen.flag = true;
          geometry.AddPolygon();
          for (POSITION c = polygon->GetPoints().GetHeadPosition(); c;)
            geometry.AddCorner(numberOf(static_cast<const KPoint*>(CObList::GetNext(c))));
        }
      }
      // The bounds RecomputeBounds gives the direct copy, whose points are the listed ones and
      // those that only polygons name.
      KBoundingBox& box = copy->m_box;
      box.Reset();
      PointerMap listed(std::size_t(m_points.GetCount()));
      for (POSITION pos = m_points.GetHeadPosition(); pos && consistent;) {
        const KPoint* point = static_cast<const KPoint*>(CObList::GetNext(pos));
        PointerMap::Slot& slot = listed.Insert(point);
        if (slot.flag) {
          consistent = false;
          break;
        }
        slot.flag = true;
        box.Extend(point->GetLocal());
      }
      if (consistent) {
        for (POSITION q = m_layers.GetHeadPosition(); q;) {
          const KObList& list = static_cast<const KLayer*>(CObList::GetNext(q))->GetPolygons();
          for (POSITION p = list.GetHeadPosition(); p;) {
            const KObList& corners = static_cast<const KPolygon*>(CObList::GetNext(p))->GetPoints();
            for (POSITION c = corners.GetHeadPosition(); c;) {
              const KPoint* point = static_cast<const KPoint*>(CObList::GetNext(c));
              if (!listed.Find(point).key) box.Extend(point->GetLocal());
            }
          }
        }
        box.Extend(copy->m_frame.GetLocalPosition());
        box.UpdateCorners();
        box.ToWorld(copy->m_frame);
        box.SetValid(TRUE);
        copy->UpdateWorld();
        geometry.FinishForm(mark);
        return copy.release();
      }
      geometry.Truncate(mark);
    }
    // A form the direct copy does not take: the archive's copy, its points and polygons moved
    // into the geometry as that copy holds them.
    std::unique_ptr<KObject> copy(static_cast<KObject*>(Clone()));
    copy->RecomputeBounds();
    PointerMap numbers(std::size_t(copy->m_points.GetCount()));
    for (POSITION pos = copy->m_layers.GetHeadPosition(); pos;) {
      KLayer* layer = static_cast<KLayer*>(CObList::GetNext(pos));
      geometry.AddOwner(copy.get(), layer);
      for (POSITION q = layer->GetPolygons().GetHeadPosition(); q;) {
        const KPolygon* polygon = static_cast<const KPolygon*>(CObList::GetNext(q));
        geometry.AddPolygon();
        for (POSITION c = polygon->GetPoints().GetHeadPosition(); c;) {
          const KPoint* point = static_cast<const KPoint*>(CObList::GetNext(c));
          PointerMap::Slot& slot = numbers.Insert(point);
          if (!slot.value) slot.value = reinterpret_cast<void*>(std::uintptr_t(geometry.AddPoint(point->WorldValue())) + 1);
          geometry.AddCorner(std::uint32_t(reinterpret_cast<std::uintptr_t>(slot.value) - 1));
        }
      }
    }
    geometry.FinishForm(mark);
    // The archive's copy owns each polygon and point once.
    for (POSITION pos = copy->m_layers.GetHeadPosition(); pos;) {
      KObList& list = static_cast<KLayer*>(CObList::GetNext(pos))->GetPolygons();
      for (POSITION q = list.GetHeadPosition(); q;) delete CObList::GetNext(q);
      list.RemoveAll();
    }
    for (POSITION pos = copy->m_points.GetHeadPosition(); pos;) delete CObList::GetNext(pos);
    copy->m_points.RemoveAll();
    return copy.release();
  } catch (...) {
    geometry.Truncate(mark);
    throw;
  }
}
