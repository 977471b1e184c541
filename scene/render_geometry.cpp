// KRenderGeometry: the forms' points and polygons in flat arrays, from live forms or for a render copy.
#include "scene/render_geometry.h"

#include <limits>
#include <new>
#include <unordered_map>

#include "platform/core/oblist.h"
#include "scene/form.h"
#include "scene/layer.h"
#include "scene/point.h"
#include "scene/polygon.h"

namespace {
// The index checks throw once an array holds this many entries, so each count still fits in 32
// bits and the uint32_t casts in this class can't wrap.
constexpr std::size_t kMaxIndex = std::numeric_limits<std::uint32_t>::max() - 1;

// Copies the elements into a vector of their own size and swaps buffers; the old buffer goes with
// the temporary. Both exist for a moment, and if the copy can't be allocated, v is unchanged.
template <class T>
void FreeUnused(std::vector<T>& v) {
  if (v.capacity() > v.size()) std::vector<T>(v.begin(), v.end()).swap(v);
}
}  // namespace

KRenderGeometry::KRenderGeometry() = default;
KRenderGeometry::~KRenderGeometry() = default;

// Walks the list twice: first to count, so that the arrays are reserved once, then to fill them.
// FinishForm isn't run, so the entries of m_vertexNormals stay zero here.
std::unique_ptr<KRenderGeometry> KRenderGeometry::FromObjects(const CObList& objects) {
  auto geometry = std::make_unique<KRenderGeometry>();
  KRenderGeometry& g = *geometry;
  std::size_t polygons = 0, corners = 0;
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    CObject* object = CObList::GetNext(pos);
    if (!object || !object->IsKindOf(RUNTIME_CLASS(KObject))) continue;
    const KObList& layers = static_cast<KObject*>(object)->GetLayers();
    for (POSITION lp = layers.GetHeadPosition(); lp;) {
      const KObList& list = static_cast<KLayer*>(CObList::GetNext(lp))->GetPolygons();
      polygons += std::size_t(list.GetCount());
      for (POSITION pp = list.GetHeadPosition(); pp;)
        corners += std::size_t(static_cast<KPolygon*>(CObList::GetNext(pp))->GetPointCount());
    }
  }
  g.m_polygons.reserve(polygons);
  g.m_livePlanes.reserve(polygons);
  g.m_sourcePolygons.reserve(polygons);
  g.m_corners.reserve(corners);
  // A point has one number however many polygons (or forms) use it.
  std::unordered_map<const KPoint*, std::uint32_t> numbers;
  // Only an estimate that points are shared: a closed cube of 6 quads has 24 corners but 8 points.
  // The map grows if it is too low.
  numbers.reserve(corners / 2 + 16);
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    CObject* object = CObList::GetNext(pos);
    if (!object || !object->IsKindOf(RUNTIME_CLASS(KObject))) continue;
    KObject* form = static_cast<KObject*>(object);
    const KObList& layers = form->GetLayers();
    for (POSITION lp = layers.GetHeadPosition(); lp;) {
      KLayer* layer = static_cast<KLayer*>(CObList::GetNext(lp));
      // Must precede the layer's polygons, since AddPolygon assigns the last owner. A layer
      // without polygons gets an entry too.
      g.AddOwner(form, layer);
      const KObList& list = layer->GetPolygons();
      for (POSITION pp = list.GetHeadPosition(); pp;) {
        KPolygon* polygon = static_cast<KPolygon*>(CObList::GetNext(pp));
        // Must precede the polygon's corners, because it records where they start. The two pushes
        // after it keep planes and source polygons at the same index as the polygon.
        g.AddPolygon();
        g.m_livePlanes.push_back(
            Plane{polygon->Normal(), polygon->GetPlaneConstant(), BYTE(polygon->GetDominantAxis())});
        g.m_sourcePolygons.push_back(polygon);
        const KObList& points = polygon->GetPoints();
        for (POSITION qp = points.GetHeadPosition(); qp;) {
          const KPoint* point = static_cast<const KPoint*>(CObList::GetNext(qp));
          // The current point count is the number a new point will get; for a known point emplace
          // changes nothing and yields its earlier number. Triangles ABC and CBD give corners 0 1
          // 2 2 1 3 and four points.
          auto [it, added] = numbers.emplace(point, g.GetPointCount());
          if (added) {
            g.AddPoint(point->WorldValue());
            g.m_sourcePoints.push_back(point);
          }
          g.AddCorner(it->second);
        }
      }
    }
  }
  return geometry;
}

std::size_t KRenderGeometry::GetMemoryUsage() const {
  return m_world.capacity() * sizeof(KVectorValue) + m_vertexNormals.capacity() * sizeof(KVectorValue) +
         m_corners.capacity() * sizeof(std::uint32_t) + m_polygons.capacity() * sizeof(Polygon) +
         m_livePlanes.capacity() * sizeof(Plane) +
         m_owners.capacity() * sizeof(Owner) + m_sourcePolygons.capacity() * sizeof(KPolygon*) +
         m_sourcePoints.capacity() * sizeof(const KPoint*);
}

// Going back to an earlier mark only shrinks the arrays, so it needs no memory and works after a
// bad_alloc. It also evens out m_world and m_vertexNormals when AddPoint failed between its two
// pushes.
void KRenderGeometry::Truncate(const Mark& mark) {
  m_owners.resize(mark.owners);
  m_world.resize(mark.points);
  m_vertexNormals.resize(mark.points);
  m_polygons.resize(mark.polygons);
  if (!m_livePlanes.empty()) m_livePlanes.resize(mark.polygons);
  m_corners.resize(mark.corners);
}

std::uint32_t KRenderGeometry::AddOwner(KObject* form, KLayer* layer) {
  // Running out of numbers is reported like running out of memory, so one handler covers both.
  if (m_owners.size() >= kMaxIndex) throw std::bad_alloc();
  m_owners.push_back(Owner{form, layer});
  return std::uint32_t(m_owners.size() - 1);
}

std::uint32_t KRenderGeometry::AddPoint(const KVectorValue& world) {
  if (m_world.size() >= kMaxIndex) throw std::bad_alloc();
  m_world.push_back(world);
  // Zero, as the start of the sum that FinishForm builds.
  m_vertexNormals.emplace_back();
  return std::uint32_t(m_world.size() - 1);
}

void KRenderGeometry::AddPolygon() {
  // Without an owner, the size minus one below would wrap round to a huge owner number.
  if (m_polygons.size() >= kMaxIndex || m_owners.empty()) throw std::bad_alloc();
  // The start also ends the previous polygon: with 3 and then 4 corners the starts are 0 and 3,
  // and the last polygon ends at the array's size, 7. Corners can therefore be added only to the
  // newest polygon.
  m_polygons.push_back(Polygon{std::uint32_t(m_corners.size()), std::uint32_t(m_owners.size() - 1)});
}

void KRenderGeometry::AddCorner(std::uint32_t point) {
  if (m_corners.size() >= kMaxIndex) throw std::bad_alloc();
  m_corners.push_back(point);
}

KRenderGeometry::Plane KRenderGeometry::GetPlane(std::uint32_t polygon) const {
  if (!m_livePlanes.empty()) return m_livePlanes[polygon];
  // As KPolygon::UpdateGeometry; a polygon without corners keeps a new polygon's values.
  const std::uint32_t n = GetCornerCount(polygon);
  // Stands for polygons of one or two corners as well: a single corner at (3, 4, 5) gives plane
  // constant 5.
  CVector normal(0.0, 0.0, 1.0);
  if (n >= 3) normal = KPolygon::CornerNormalOf(m_world[GetCorner(polygon, 0)], m_world[GetCorner(polygon, 1)],
                                                m_world[GetCorner(polygon, 2)]);
  // Returns before corner 0 is read, which would belong to another polygon or lie past the end.
  if (n == 0) return Plane{normal, 0.0, 1};
  return Plane{normal, normal.Dot(m_world[GetCorner(polygon, 0)]), KPolygon::DominantAxisOf(normal)};
}

// Run once per form, after its last corner: a second run would add the polygon normals to sums
// already normalised. The same holds for a corner that refers to a point before the mark.
void KRenderGeometry::FinishForm(const Mark& from) {
  // As KPolygon::UpdateGeometry, polygon by polygon, adding each normal to its corners' sums.
  for (std::size_t p = from.polygons; p < m_polygons.size(); ++p) {
    const KVectorValue normal = GetPlane(std::uint32_t(p)).normal;
    const std::uint32_t n = GetCornerCount(std::uint32_t(p));
    for (std::uint32_t k = 0; k < n; ++k) {
      // Each corner adds the normal with equal weight, whatever the polygon's area. Normals (0, 0,
      // 1) and (1, 0, 0) sum to (1, 0, 1), which the second loop brings to about (0.707, 0,
      // 0.707).
      KVectorValue& sum = m_vertexNormals[GetCorner(std::uint32_t(p), k)];
      sum.x += normal.x;
      sum.y += normal.y;
      sum.z += normal.z;
    }
  }
  // As KObject::UpdateGeometry: each point's sum normalised.
  for (std::size_t q = from.points; q < m_vertexNormals.size(); ++q) {
    CVector normal = m_vertexNormals[q];
    normal.Normalize();
    m_vertexNormals[q] = normal;
  }
}

// The counts are added to the present sizes, so they are what is still to come, not totals. The
// live-only arrays are left out.
void KRenderGeometry::Reserve(std::size_t owners, std::size_t points, std::size_t polygons, std::size_t corners) {
  m_owners.reserve(m_owners.size() + owners);
  m_world.reserve(m_world.size() + points);
  m_vertexNormals.reserve(m_vertexNormals.size() + points);
  m_polygons.reserve(m_polygons.size() + polygons);
  m_corners.reserve(m_corners.size() + corners);
}

// Works array by array, so the extra memory at any moment is one array's copy. References from
// GetWorld, GetVertexNormal, GetPolygon or GetOwner don't survive it.
void KRenderGeometry::Compact() {
  FreeUnused(m_world);
  FreeUnused(m_vertexNormals);
  FreeUnused(m_corners);
  FreeUnused(m_polygons);
  FreeUnused(m_owners);
}
