// A form's copy made member by member: what the round trip of Clone through a memory archive gives, without the archive.
#include <cstdint>
#include <memory>
#include <vector>

#include "scene/form.h"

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

KRoot* KObject::CloneDirect() {
  if (!m_spare.IsEmpty()) return Clone();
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
    for (POSITION pos = m_layers.GetHeadPosition(); pos && consistent;) {
      const KLayer* layer = static_cast<const KLayer*>(CObList::GetNext(pos));
      auto* to = new KLayer;
      copy->m_layers.AddTail(to);
      to->SetName(layer->GetName());
      CopyFrame(*layer, *to);
      to->GetMaterialLink().m_fileName.m_strName = layer->GetMaterialLink().m_fileName.GetName();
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
