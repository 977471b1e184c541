// The octree build with the polygon-cube test, leaf lookup and the nearest-hit walk.
#include "render/octree.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

#include "platform/core/oblist.h"
#include "render/render_job.h"
#include "render/render_stats.h"
#include "scene/boundingbox.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/layer.h"
#include "scene/point.h"
#include "scene/polygon.h"
#include "scene/render_geometry.h"

void KWalkCounters::AddTo(KRenderStats& stats) const {
  stats.octreeHits += octreeHits;
  stats.polygonHitTests += polygonHitTests;
  stats.polygonHits += polygonHits;
}

// ---------------------------------------------------------------------------------------
// Polygon-cube test (the fast test of Graphics Gems V) over the cube -0.5..0.5.

namespace {

// The face planes (x, y or z beyond +-0.5) a point lies outside of, one bit each.
unsigned FacePlanes(const double* v) {
  unsigned bits = 0;
  if (v[0] > 0.5) bits |= 0x01;
  if (v[0] < -0.5) bits |= 0x02;
  if (v[1] > 0.5) bits |= 0x04;
  if (v[1] < -0.5) bits |= 0x08;
  if (v[2] > 0.5) bits |= 0x10;
  if (v[2] < -0.5) bits |= 0x20;
  return bits;
}

// The 12 edge planes: sums and differences of two coordinates beyond +-1.
unsigned EdgePlanes(const double* v) {
  const double x = v[0], y = v[1], z = v[2];
  unsigned bits = 0;
  if (x + y > 1.0) bits |= 0x001;
  if (x + y < -1.0) bits |= 0x002;
  if (x - y > 1.0) bits |= 0x004;
  if (x - y < -1.0) bits |= 0x008;
  if (x + z > 1.0) bits |= 0x010;
  if (x + z < -1.0) bits |= 0x020;
  if (x - z > 1.0) bits |= 0x040;
  if (x - z < -1.0) bits |= 0x080;
  if (y + z > 1.0) bits |= 0x100;
  if (y + z < -1.0) bits |= 0x200;
  if (y - z > 1.0) bits |= 0x400;
  if (y - z < -1.0) bits |= 0x800;
  return bits;
}

// The 8 corner planes: x +- y +- z beyond +-1.5.
unsigned CornerPlanes(const double* v) {
  const double x = v[0], y = v[1], z = v[2];
  unsigned bits = 0;
  if (x + y + z > 1.5) bits |= 0x01;
  if (x + y + z < -1.5) bits |= 0x02;
  if (x + y - z > 1.5) bits |= 0x04;
  if (x + y - z < -1.5) bits |= 0x08;
  if (x - y + z > 1.5) bits |= 0x10;
  if (x - y + z < -1.5) bits |= 0x20;
  if (x - y - z > 1.5) bits |= 0x40;
  if (x - y - z < -1.5) bits |= 0x80;
  return bits;
}

bool InClosedInterval(double v) { return v >= -0.5 && v <= 0.5; }

// Whether a segment whose ends both lie outside the cube passes through it. Such a segment
// leaves the cube through a face on its far side, so only the three faces toward v1 count.
bool SegmentIntersectsCube(const double* v0, const double* v1) {
  const double e[3] = {v1[0] - v0[0], v1[1] - v0[1], v1[2] - v0[2]};
  for (int i = 0; i < 3; ++i) {
    const double sign = e[i] < 0.0 ? -1.0 : 1.0;
    if (v0[i] * sign > 0.5) continue;
    if (v1[i] * sign < 0.5) continue;
    if (e[i] == 0.0) continue;
    const double along = (sign * 0.5 - v0[i]) / e[i];
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    if (InClosedInterval(v0[i1] + e[i1] * along) && InClosedInterval(v0[i2] + e[i2] * along)) return true;
  }
  return false;
}

// Crossing count of the point in the polygon, in the plane that drops the normal's largest
// component.
bool PolygonContainsPoint(int n, const double* v, const double normal[3], const double point[3]) {
  const double ax = std::fabs(normal[0]), ay = std::fabs(normal[1]), az = std::fabs(normal[2]);
  int u, w;
  if (ax >= ay && ax >= az) {
    u = 1;
    w = 2;
  } else if (ay >= az) {
    u = 0;
    w = 2;
  } else {
    u = 0;
    w = 1;
  }
  const double pu = point[u], pw = point[w];
  bool inside = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const double* a = v + 3 * i;
    const double* b = v + 3 * j;
    if ((a[w] > pw) != (b[w] > pw) && pu < (b[u] - a[u]) * (pw - a[w]) / (b[w] - a[w]) + a[u])
      inside = !inside;
  }
  return inside;
}

}  // namespace

int PolygonIntersectsCube(int vertexCount, const double* vertices, const double normal[3],
                          int verticesKnownOutside, int edgesKnownOutside) {
  if (vertexCount <= 0) return 0;
  const int n = vertexCount;
  if (!verticesKnownOutside) {
    unsigned all = ~0u;
    for (int i = 0; i < n; ++i) {
      const unsigned bits = FacePlanes(vertices + 3 * i);
      if (bits == 0) return 1;
      all &= bits;
    }
    if (all) return 0;
    all = ~0u;
    for (int i = 0; i < n && all; ++i) all &= EdgePlanes(vertices + 3 * i);
    if (all) return 0;
    all = ~0u;
    for (int i = 0; i < n && all; ++i) all &= CornerPlanes(vertices + 3 * i);
    if (all) return 0;
  }
  if (!edgesKnownOutside) {
    for (int i = 0; i < n; ++i) {
      const int next = i + 1 < n ? i + 1 : 0;
      if (SegmentIntersectsCube(vertices + 3 * i, vertices + 3 * next)) return 1;
    }
  }
  if (normal[0] == 0.0 && normal[1] == 0.0 && normal[2] == 0.0) return 0;
  // The cube diagonal closest to the normal meets the polygon's plane at t * diagonal.
  const double diagonal[3] = {normal[0] < 0.0 ? -1.0 : 1.0, normal[1] < 0.0 ? -1.0 : 1.0,
                              normal[2] < 0.0 ? -1.0 : 1.0};
  const double t = (normal[0] * vertices[0] + normal[1] * vertices[1] + normal[2] * vertices[2]) /
                   (normal[0] * diagonal[0] + normal[1] * diagonal[1] + normal[2] * diagonal[2]);
  if (!InClosedInterval(t)) return 0;
  const double point[3] = {t * diagonal[0], t * diagonal[1], t * diagonal[2]};
  return PolygonContainsPoint(n, vertices, normal, point) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// Build.

namespace {

// Outward-rounded float bounds around a polygon's corners in its inside test's coordinates,
// widened by a millionth of the polygon's extent and of the coordinates' size, thousands of
// times what the test's rounding can move a decision.
template <class Record>
void SetInsideBox(Record& record, const double lo[3], const double hi[3]) {
  const int axes[2] = {record.i, record.j};
  for (int k = 0; k < 2; ++k) {
    const double a = lo[axes[k]], b = hi[axes[k]];
    if (!(a <= b)) {  // no corners, or not finite: never rejected here
      record.box[k] = -HUGE_VALF;
      record.box[2 + k] = HUGE_VALF;
      continue;
    }
    const double margin = 1e-6 * ((b - a) + std::fabs(a) + std::fabs(b)) + 1e-30;
    record.box[k] = std::nextafter(float(a - margin), -HUGE_VALF);
    record.box[2 + k] = std::nextafter(float(b + margin), HUGE_VALF);
  }
}

std::size_t DefaultMemoryLimit() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return std::numeric_limits<std::size_t>::max();
  return std::size_t(pages) / 2 * std::size_t(pageSize);
}

// The tree numbers its nodes, items and corners in 32 bits; a tree that would outgrow them
// fails like one that runs out of memory.
constexpr std::size_t kMaxIndex = std::numeric_limits<std::uint32_t>::max() - 8;

}  // namespace

// The state of one build: the per-polygon corners in world space, the item lists of the
// nodes on the current path (one per depth) and the memory accounting.
class KOctree::Builder {
 public:
  Builder(KOctree& tree, WORD maxDepth, int minItems, KRenderJob* job)
      : m_tree(tree), m_geometry(*tree.m_geometry), m_maxDepth(maxDepth), m_minItems(minItems), m_job(job) {
    m_limit = tree.m_memoryLimit ? tree.m_memoryLimit : DefaultMemoryLimit();
  }

  void Collect(const CObList& objects);
  void Subdivide();
  void Reorder();
  // Frees what only the splitting needs (world corners, bounds, node lists), before the
  // renumbering makes its copies of the tree's arrays.
  void ReleaseSplitting();

 private:
  struct Frame {
    std::uint32_t node;
    KBox cube;
    int depth;
    int octant;
  };

  std::size_t Used() const;
  template <class V>
  void Reserve(V& v, std::size_t n);
  template <class V, class T>
  void Push(V& v, const T& value) {
    if (v.size() == v.capacity()) Reserve(v, v.size() + 1);
    v.push_back(value);
  }
  void Split(std::uint32_t node, const KBox& cube, int depth);
  // Sorts the node's items by the children their bounds may meet, in the order the children
  // take them (the node's list from its end), so each child tests only those.
  void Distribute(const std::vector<std::uint32_t>& items, const KBox& cube, const double centre[3],
                  std::array<std::vector<std::uint32_t>, 8>& candidates);
  // The polygon-cube decision for a polygon whose bounds meet the cube.
  bool Meets(std::uint32_t polygon, const KBox& cube, const double centre[3], const double size[3]);
  void Progress(int octant) {
    if (m_job) m_job->Notify(WM_RENDER_PROGRESS, WPARAM(octant + 1) * 125);
  }

  // Corner k of a polygon (numbered as in the geometry until Reorder) in world space.
  const KVectorValue& World(std::uint32_t polygon, std::uint32_t k) const {
    return m_geometry.GetWorld(m_geometry.GetCorner(polygon, k));
  }

  KOctree& m_tree;
  const KRenderGeometry& m_geometry;
  WORD m_maxDepth;
  int m_minItems;
  KRenderJob* m_job;
  std::size_t m_limit;
  bool m_stop = false;

  std::vector<std::vector<std::uint32_t>> m_lists;  // m_lists[d]: the list of the node at depth d + 1
  // m_candidates[d][k]: the items of the node at depth d + 1 whose bounds meet its child k.
  std::vector<std::unique_ptr<std::array<std::vector<std::uint32_t>, 8>>> m_candidates;
  std::vector<double> m_mapped;         // one polygon's corners in the unit cube; grows as needed
  std::vector<Frame> m_stack;
};

std::size_t KOctree::Builder::Used() const {
  std::size_t bytes = m_tree.m_nodes.capacity() * sizeof(Node) + m_tree.m_items.capacity() * sizeof(std::uint32_t) +
                      m_tree.m_polygons.capacity() * sizeof(Polygon) + m_tree.m_planes.capacity() * sizeof(Plane) +
                      m_mapped.capacity() * sizeof(double);
  for (const auto& list : m_lists) bytes += list.capacity() * sizeof(std::uint32_t);
  for (const auto& level : m_candidates)
    for (const auto& list : *level) bytes += list.capacity() * sizeof(std::uint32_t);
  return bytes;
}

template <class V>
void KOctree::Builder::Reserve(V& v, std::size_t n) {
  using T = typename V::value_type;
  if (n <= v.capacity()) return;
  const std::size_t other = Used() - v.capacity() * sizeof(T);
  const std::size_t room = other >= m_limit ? 0 : (m_limit - other) / sizeof(T);
  if (n > room) throw std::bad_alloc();
  const std::size_t doubled = std::max<std::size_t>(v.capacity() * 2, 16);
  v.reserve(std::max(n, std::min(room, doubled)));
}

void KOctree::Builder::Collect(const CObList& objects) {
  // Every array is made once at its size: grown by doubling, the largest would hold up to
  // three times their contents at a time.
  const KRenderGeometry& g = m_geometry;
  const std::uint32_t polygonCount = g.GetPolygonCount();
  Reserve(m_tree.m_polygons, polygonCount);
  Reserve(m_tree.m_planes, polygonCount);

  std::uint32_t owner = 0;  // the owners' ranges are in polygon order
  for (std::uint32_t p = 0; p < polygonCount; ++p) {
    while (owner + 1 < g.GetOwnerCount() && g.GetOwner(owner + 1).firstPolygon <= p) ++owner;
    const KRenderGeometry::Plane plane = g.GetPlane(p);
    Polygon record{};
    const KVectorValue& normal = plane.normal;
    Push(m_tree.m_planes, Plane{{normal.x, normal.y, normal.z}, plane.planeConstant});
    switch (plane.dominantAxis) {
      case 1: record.i = 1; record.j = 2; break;
      case 2: record.i = 0; record.j = 2; break;
      default: record.i = 0; record.j = 1; break;
    }
    if (m_tree.m_polygons.size() > kMaxIndex) throw std::bad_alloc();
    record.source = p;
    record.owner = owner;
    const std::uint32_t cornerCount = g.GetCornerCount(p);
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (std::uint32_t k = 0; k < cornerCount; ++k) {
      const KVectorValue& q = World(p, k);
      const double qv[3] = {q.x, q.y, q.z};
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], qv[a]);
        hi[a] = std::max(hi[a], qv[a]);
      }
    }
    SetInsideBox(record, lo, hi);
    Push(m_tree.m_polygons, record);
  }

  KBoundingBox bounds;
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    CObject* object = CObList::GetNext(pos);
    if (!object) continue;
    if (object->IsKindOf(RUNTIME_CLASS(KObject)))
      static_cast<KObject*>(object)->ExtendBounds(bounds);
    else if (object->IsKindOf(RUNTIME_CLASS(KCamera)))
      static_cast<KCamera*>(object)->ExtendBounds(bounds);
  }
  const CVector lo = bounds.GetMin();
  const CVector hi = bounds.GetMax();
  m_tree.m_box.min = CVector(lo.x - 0.00001, lo.y - 0.00001, lo.z - 0.00001);
  m_tree.m_box.max = CVector(hi.x + 0.00001, hi.y + 0.00001, hi.z + 0.00001);

  // Items go to the head of the root's list, so the root lists them in reverse.
  m_lists.emplace_back();
  const std::uint32_t count = std::uint32_t(m_tree.m_polygons.size());
  Reserve(m_lists[0], count);
  for (std::uint32_t i = count; i-- > 0;) m_lists[0].push_back(i);
}

void KOctree::Builder::Split(std::uint32_t node, const KBox& cube, int depth) {
  if (m_tree.m_nodes.size() > kMaxIndex) throw std::bad_alloc();
  const std::uint32_t child = std::uint32_t(m_tree.m_nodes.size());
  Reserve(m_tree.m_nodes, m_tree.m_nodes.size() + 8);
  for (int k = 0; k < 8; ++k) m_tree.m_nodes.push_back(Node{});
  Node& n = m_tree.m_nodes[node];
  const CVector centre = (cube.min + cube.max) / 2;
  n.centre[0] = centre.x;
  n.centre[1] = centre.y;
  n.centre[2] = centre.z;
  n.child = child;
  m_tree.m_size += 8;
  if (m_job) m_job->statistics.octreeSize += 8;
  while (m_lists.size() <= std::size_t(depth)) {
    Reserve(m_lists, m_lists.size() + 1);
    m_lists.emplace_back();
  }
  while (m_candidates.size() < std::size_t(depth)) {
    Reserve(m_candidates, m_candidates.size() + 1);
    m_candidates.push_back(std::make_unique<std::array<std::vector<std::uint32_t>, 8>>());
  }
  Push(m_stack, Frame{node, cube, depth, 0});
}

void KOctree::Builder::Distribute(const std::vector<std::uint32_t>& items, const KBox& cube, const double centre[3],
                                  std::array<std::vector<std::uint32_t>, 8>& candidates) {
  for (int k = 0; k < 8; ++k) candidates[k].clear();
  // Per axis the lower child spans min..centre and the upper one centre..max; a polygon whose
  // corners all lie beyond one face of a child (by the margin Meets used to apply) is not
  // its candidate.
  const double lo[3] = {cube.min.x, cube.min.y, cube.min.z};
  const double hi[3] = {cube.max.x, cube.max.y, cube.max.z};
  double lowerMargin[3], upperMargin[3];
  for (int a = 0; a < 3; ++a) {
    lowerMargin[a] = 1e-9 * (std::fabs(lo[a]) + std::fabs(centre[a]));
    upperMargin[a] = 1e-9 * (std::fabs(centre[a]) + std::fabs(hi[a]));
  }
  // Octants by half: x upper for 0-3; y upper for 0, 3, 4, 7; z upper for 0, 1, 4, 5.
  static constexpr unsigned kUpper[3] = {0x0F, 0x99, 0x33};
  for (std::size_t i = items.size(); i-- > 0;) {
    const std::uint32_t polygon = items[i];
    const std::uint32_t corners = m_geometry.GetCornerCount(polygon);
    if (corners == 0) continue;
    // The corners' minimum (b[0..2]) and maximum (b[3..5]), found as Collect finds them: kept
    // per polygon they would take more memory than the corners' pointers.
    double b[6] = {HUGE_VAL, HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (std::uint32_t k = 0; k < corners; ++k) {
      const KVectorValue& q = World(polygon, k);
      const double qv[3] = {q.x, q.y, q.z};
      for (int a = 0; a < 3; ++a) {
        b[a] = std::min(b[a], qv[a]);
        b[3 + a] = std::max(b[3 + a], qv[a]);
      }
    }
    unsigned mask = 0xFF;
    for (int a = 0; a < 3; ++a) {
      const bool lower = !(b[a] > centre[a] + lowerMargin[a] || b[3 + a] < lo[a] - lowerMargin[a]);
      const bool upper = !(b[a] > hi[a] + upperMargin[a] || b[3 + a] < centre[a] - upperMargin[a]);
      mask &= (upper ? kUpper[a] : 0u) | (lower ? ~kUpper[a] & 0xFFu : 0u);
    }
    for (unsigned m = mask; m; m &= m - 1) {
      std::vector<std::uint32_t>& list = candidates[__builtin_ctz(m)];
      Push(list, polygon);
    }
  }
}

bool KOctree::Builder::Meets(std::uint32_t polygon, const KBox& cube, const double centre[3], const double size[3]) {
  // Most polygons are decided by their bounds alone: all corners beyond one face (sorted out
  // by Distribute), or the first corner well inside. The margin is far wider than what
  // rounding in the mapping below can move a corner, so these answers are the ones the full
  // test gives.
  const double lo[3] = {cube.min.x, cube.min.y, cube.min.z};
  const double hi[3] = {cube.max.x, cube.max.y, cube.max.z};
  const KVectorValue& q0 = World(polygon, 0);
  const double first[3] = {q0.x, q0.y, q0.z};
  bool inside = true;
  for (int a = 0; a < 3; ++a) {
    const double margin = 1e-9 * (std::fabs(lo[a]) + std::fabs(hi[a]));
    if (!(first[a] > lo[a] + margin && first[a] < hi[a] - margin)) inside = false;
  }
  if (inside) return true;
  const int n = int(m_geometry.GetCornerCount(polygon));
  if (m_mapped.size() < std::size_t(3 * n)) {
    Reserve(m_mapped, std::size_t(3 * n));
    m_mapped.resize(std::size_t(3 * n));
  }
  double* mapped = m_mapped.data();
  for (int k = 0; k < n; ++k) {
    const KVectorValue& w = World(polygon, std::uint32_t(k));
    mapped[3 * k] = (w.x - centre[0]) / size[0];
    mapped[3 * k + 1] = (w.y - centre[1]) / size[1];
    mapped[3 * k + 2] = (w.z - centre[2]) / size[2];
  }
  const double* n0 = m_tree.m_planes[polygon].normal;
  const double normal[3] = {n0[0] * size[0], n0[1] * size[1], n0[2] * size[2]};
  return PolygonIntersectsCube(n, mapped, normal, 0, 0) != 0;
}

void KOctree::Builder::Subdivide() {
  Split(0, m_tree.m_box, 1);
  while (!m_stack.empty()) {
    Frame& frame = m_stack.back();
    if (frame.octant == 8) {
      m_stack.pop_back();
      // An octant of the root is done once its whole subtree is.
      if (!m_stack.empty() && m_stack.back().depth == 1) Progress(m_stack.back().octant - 1);
      continue;
    }
    const int k = frame.octant++;
    const int depth = frame.depth;
    const std::uint32_t node = frame.node;
    const Node& n = m_tree.m_nodes[node];
    const std::uint32_t child = n.child + std::uint32_t(k);
    KBox cube;
    GetChildCube(frame.cube, CVector(n.centre[0], n.centre[1], n.centre[2]), k, cube);
    const CVector c = (cube.min + cube.max) / 2;
    const CVector s = cube.max - cube.min;
    const double centre[3] = {c.x, c.y, c.z};
    const double size[3] = {s.x, s.y, s.z};

    // Each item that meets the child goes to the head of the child's list.
    std::array<std::vector<std::uint32_t>, 8>& candidates = *m_candidates[std::size_t(depth) - 1];
    if (k == 0) {
      Distribute(m_lists[std::size_t(depth) - 1], frame.cube, n.centre, candidates);
      // The root's list, every polygon, is not read again.
      if (depth == 1) std::vector<std::uint32_t>().swap(m_lists[0]);
    }
    std::vector<std::uint32_t>& list = m_lists[std::size_t(depth)];
    list.clear();
    for (const std::uint32_t item : candidates[k]) {
      if (Meets(item, cube, centre, size)) Push(list, item);
    }
    // The root's candidates (each an eighth of the scene or more) are each read once; deeper
    // ones are small and refilled for every branch.
    if (depth == 1) std::vector<std::uint32_t>().swap(candidates[k]);

    if (m_job && m_job->IsStopRequested()) m_stop = true;
    if (depth < int(m_maxDepth) && !m_stop && static_cast<long long>(list.size()) > m_minItems) {
      Split(child, cube, depth + 1);
    } else {
      if (m_tree.m_items.size() + list.size() > kMaxIndex) throw std::bad_alloc();
      Node& leaf = m_tree.m_nodes[child];
      leaf.first = std::uint32_t(m_tree.m_items.size());
      leaf.count = std::uint32_t(list.size());
      Reserve(m_tree.m_items, m_tree.m_items.size() + list.size());
      m_tree.m_items.append(list.begin(), list.end());
      if (depth == 1) Progress(k);
    }
  }
}

void KOctree::Builder::ReleaseSplitting() {
  std::vector<std::vector<std::uint32_t>>().swap(m_lists);
  std::vector<std::unique_ptr<std::array<std::vector<std::uint32_t>, 8>>>().swap(m_candidates);
  std::vector<double>().swap(m_mapped);
  std::vector<Frame>().swap(m_stack);
  m_tree.m_items.shrink_to_fit();
  m_tree.m_nodes.shrink_to_fit();
}

// Renumbers the polygons in the order the leaves first list them, so that a walk reads the
// polygon table mostly forward. Lists keep their order; only the numbers change.
void KOctree::Builder::Reorder() {
  const std::size_t count = m_tree.m_polygons.size();
  const std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> number;  // old number -> new
  Reserve(number, count);
  number.assign(count, none);
  std::uint32_t next = 0;
  for (std::uint32_t& item : m_tree.m_items) {
    if (number[item] == none) number[item] = next++;
    item = number[item];
  }
  for (std::uint32_t& n : number)
    if (n == none) n = next++;

  // In place, cycle by cycle, so that no array is held twice: each value moves to its new
  // number, carrying the one it displaces on.
  std::vector<bool> placed(count, false);
  for (std::size_t start = 0; start < count; ++start) {
    if (placed[start]) continue;
    Plane plane = m_tree.m_planes[start];
    Polygon polygon = m_tree.m_polygons[start];
    for (std::size_t at = start;;) {
      const std::size_t to = number[at];
      std::swap(plane, m_tree.m_planes[to]);
      std::swap(polygon, m_tree.m_polygons[to]);
      placed[to] = true;
      if (to == start) break;
      at = to;
    }
  }
}

KOctree::KOctree() = default;
KOctree::~KOctree() = default;

BOOL KOctree::Build(const CObList& objects, const KRenderGeometry* geometry, WORD maxDepth, int minItems,
                    KRenderJob* job) {
  Clear();
  try {
    if (!geometry) {
      m_ownGeometry = KRenderGeometry::FromObjects(objects);
      geometry = m_ownGeometry.get();
    }
    m_geometry = geometry;
    Builder builder(*this, maxDepth, minItems, job);
    builder.Collect(objects);
    m_nodes.push_back(Node{});
    builder.Subdivide();
    builder.ReleaseSplitting();
    builder.Reorder();
  } catch (const std::bad_alloc&) {
    const DWORD size = m_size;
    Clear();
    m_size = size;
    return FALSE;
  }
  m_nodes.shrink_to_fit();
  m_items.shrink_to_fit();
  return TRUE;
}

std::size_t KOctree::GetMemoryUsage() const {
  return m_nodes.capacity() * sizeof(Node) + m_items.capacity() * sizeof(std::uint32_t) +
         m_polygons.capacity() * sizeof(Polygon) + m_planes.capacity() * sizeof(Plane);
}

void KOctree::Clear() {
  m_box = KBox();
  m_nodes.clear();
  m_items.clear();
  std::vector<Polygon>().swap(m_polygons);
  std::vector<Plane>().swap(m_planes);
  m_size = 0;
  m_geometry = nullptr;
  m_ownGeometry.reset();
}

// ---------------------------------------------------------------------------------------
// Queries and walks.

void KOctree::GetChildCube(const KBox& parent, const CVector& centre, int octant, KBox& child) {
  // Octants 0-3 take the upper half in x; 0, 3, 4, 7 in y; 0, 1, 4, 5 in z.
  const bool upperX = octant < 4;
  const int q = octant & 3;
  const bool upperY = q == 0 || q == 3;
  const bool upperZ = q == 0 || q == 1;
  child.min = CVector(upperX ? centre.x : parent.min.x, upperY ? centre.y : parent.min.y,
                      upperZ ? centre.z : parent.min.z);
  child.max = CVector(upperX ? parent.max.x : centre.x, upperY ? parent.max.y : centre.y,
                      upperZ ? parent.max.z : centre.z);
}

int KOctree::FindLeaf(const CVector& point, KBox& cube) const {
  if (m_nodes.empty()) {
    cube = m_box;
    return -1;
  }
  const double p[3] = {point.x, point.y, point.z};
  return FindLeaf(p, cube);
}

std::vector<KPolygon*> KOctree::GetLeafPolygons(int node) const {
  std::vector<KPolygon*> out;
  const Node& n = m_nodes[std::size_t(node)];
  for (std::uint32_t i = 0; i < n.count; ++i) out.push_back(GetPolygon(m_items[n.first + i]));
  return out;
}

KPolygon* KOctree::GetPolygon(std::uint32_t index) const {
  return m_geometry->GetSourcePolygon(m_polygons[index].source);
}

CVector KOctree::InterpolateNormal(const KOctreeHit& hit) const {
  const std::uint32_t source = m_polygons[hit.polygon].source;
  const KRenderGeometry& g = *m_geometry;
  // Live forms' vertex normals are read as they stand, like a hit record's.
  if (const KPoint* first = g.GetSourcePoint(g.GetCorner(source, 0)))
    return KHitRecord::InterpolateNormals(hit.u, hit.v, first->GetCameraVector(),
                                          g.GetSourcePoint(g.GetCorner(source, hit.corner - 1))->GetCameraVector(),
                                          g.GetSourcePoint(g.GetCorner(source, hit.corner))->GetCameraVector());
  return KHitRecord::InterpolateNormals(hit.u, hit.v, g.GetVertexNormal(g.GetCorner(source, 0)),
                                        g.GetVertexNormal(g.GetCorner(source, hit.corner - 1)),
                                        g.GetVertexNormal(g.GetCorner(source, hit.corner)));
}

double KOctree::ExitDistance(const KBox& cube, const KRay& ray) {
  const double o[3] = {ray.m_origin.x, ray.m_origin.y, ray.m_origin.z};
  const double d[3] = {ray.m_direction.x, ray.m_direction.y, ray.m_direction.z};
  const double lo[3] = {cube.min.x, cube.min.y, cube.min.z};
  const double hi[3] = {cube.max.x, cube.max.y, cube.max.z};
  double exit = HUGE_VAL;
  for (int a = 0; a < 3; ++a) {
    double e;
    if (d[a] < -0.00001)
      e = (lo[a] - o[a]) / d[a];
    else if (d[a] > 0.00001)
      e = (hi[a] - o[a]) / d[a];
    else
      continue;
    if (e < exit) exit = e;
  }
  return exit;
}

namespace {

struct NearestVisitor {
  KOctreeHit& best;
  bool found = false;
  bool OnHit(const KOctreeHit& hit, double& leafLimit) {
    best = hit;
    found = true;
    leafLimit = hit.t;
    return false;
  }
  bool OnLeafEnd() const { return found; }
};

}  // namespace

BOOL KOctree::FindNearest(const KRay& ray, double maxDistance, KOctreeHit& hit, KWalkCounters& counters) const {
  LeafPath path;
  return FindNearest(ray, maxDistance, hit, counters, path);
}

BOOL KOctree::FindNearest(const KRay& ray, double maxDistance, KOctreeHit& hit, KWalkCounters& counters,
                          LeafPath& path) const {
  NearestVisitor visitor{hit};
  Walk(ray, maxDistance, counters, visitor, path);
  return visitor.found ? TRUE : FALSE;
}

void KOctree::FillHitRecord(const KOctreeHit& hit, KHitRecord& record) const {
  const Polygon& p = m_polygons[hit.polygon];
  const KRenderGeometry& g = *m_geometry;
  record.m_polygon = g.GetSourcePolygon(p.source);
  record.m_layer = g.GetOwner(p.owner).layer;
  record.m_form = g.GetOwner(p.owner).form;
  record.m_point = CVector(hit.point[0], hit.point[1], hit.point[2]);
  record.m_t = hit.t;
  record.SetBarycentric(hit.u, hit.v, g.GetSourcePoint(g.GetCorner(p.source, 0)),
                        g.GetSourcePoint(g.GetCorner(p.source, hit.corner - 1)),
                        g.GetSourcePoint(g.GetCorner(p.source, hit.corner)));
}

BOOL KOctree::FindNearestHit(KHitRecord& record, const KRay& ray, double maxDistance, KRenderStats* stats) const {
  KOctreeHit hit;
  KWalkCounters counters;
  const BOOL found = FindNearest(ray, maxDistance, hit, counters);
  if (stats) counters.AddTo(*stats);
  if (found) FillHitRecord(hit, record);
  return found;
}
