// KOctree: the render's adaptive octree over all polygons, its polygon-cube test, the slab test and the leaf walks.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/types.h"
#include "render/pod_vector.h"
#include "scene/render_geometry.h"
#include "scene/polygon.h"
#include "scene/vector.h"

class CObList;
class KLayer;
class KObject;
class KRenderGeometry;
struct KRenderJob;
struct KRenderStats;

// An axis-aligned box.
class KBox {
 public:
  KBox() = default;
  KBox(const CVector& minimum, const CVector& maximum) : min(minimum), max(maximum) {}

  // The slab test. Distances count from the ray's origin and are valid in 0.001..10^7; a ray
  // that starts inside gets near = far = its exit. The outputs are written only on TRUE.
  static BOOL IntersectRay(const KBox& box, const KRay& ray, double& nearDistance, double& farDistance);

  CVector min;
  CVector max;
};

// Nonzero when the polygon (vertexCount vertices, x, y, z each) meets the cube -0.5..0.5 on
// every axis. The octree gives both "known outside" flags as 0.
int PolygonIntersectsCube(int vertexCount, const double* vertices, const double normal[3],
                          int verticesKnownOutside, int edgesKnownOutside);

// What the leaf walks count; a walk adds them to the render statistics once, at its end.
struct KWalkCounters {
  DWORD octreeHits = 0;
  DWORD polygonHitTests = 0;
  DWORD polygonHits = 0;
  void AddTo(KRenderStats& stats) const;
};

// An inside hit as the walks see it: the polygon (an index of the tree's polygon table), the
// fan triangle (first corner, corner - 1, corner), distance, barycentric weights and point.
struct KOctreeHit {
  std::uint32_t polygon = 0;
  std::uint32_t corner = 0;
  double t = 0.0;
  double u = 0.0;
  double v = 0.0;
  double point[3] = {0.0, 0.0, 0.0};
};

// The tree lives in flat arrays: nodes with their children as eight consecutive entries (in
// the order the build makes them, depth first), the leaves' item lists as ranges of one array
// in list order, and per polygon the values the walks need, taken once when the tree is built.
// The forms, layers and polygons must not change while the tree is used.
class KOctree {
 public:
  // Walk results.
  enum WalkResult { kOutside = 0, kEnded = 1, kRanOut = 2 };

  // The branches from the root down to the current leaf of a walk, each with the region that
  // its descent gives (above the lower bounds, at most the upper ones; the tree's box where no
  // branch above bounds it, so that each region is also its cube). The next leaf is found from the deepest branch whose region holds the point,
  // which reaches the same leaf and cube as a descent from the root, with fewer dependent loads. A
  // path stays valid for the tree it was made in, so a tracer keeps one from walk to walk.
  class LeafPath {
   public:
    static constexpr int kLevels = 64;
    struct Level {
      std::uint32_t node;
      double lo[3];
      double hi[3];
    };
    Level levels[kLevels];
    int depth = 0;  // stored levels; a tree deeper than kLevels keeps its top levels only
  };

  KOctree();
  KOctree(const KOctree&) = delete;
  KOctree& operator=(const KOctree&) = delete;
  ~KOctree();

  // Fills the tree from the forms (and the cameras' points) of the object list: their polygons
  // from the geometry, or as they stand when it is null; the forms' and cameras' bounds give
  // the tree's box. The geometry must outlive the tree's use. A cube is split
  // while it is shallower than maxDepth and holds more than minItems polygons. Counts "Octree
  // Size" into the job's statistics, polls its stop request once per octant and reports the
  // root octants' progress. The job may be null. FALSE when the memory for the tree could not
  // be had: the tree is then empty and finds nothing, and the render should not go on.
  BOOL Build(const CObList& objects, const KRenderGeometry* geometry, WORD maxDepth, int minItems, KRenderJob* job);
  BOOL Build(const CObList& objects, WORD maxDepth, int minItems, KRenderJob* job) {
    return Build(objects, nullptr, maxDepth, minItems, job);
  }
  // Frees everything; the tree finds nothing afterwards.
  void Clear();

  // The most memory (bytes) the tree's arrays may take; by default half the machine's memory.
  void SetMemoryLimit(std::size_t bytes) { m_memoryLimit = bytes; }

  const KBox& GetBox() const { return m_box; }
  // Cells made, 8 per split (what the build added to "Octree Size").
  DWORD GetSize() const { return m_size; }
  // Bytes held by the tree's arrays.
  std::size_t GetMemoryUsage() const;

  // Nodes: 0 is the root; a branch's children are GetChild(node, 0..7).
  int GetNodeCount() const { return int(m_nodes.size()); }
  bool IsLeaf(int node) const { return m_nodes[node].child == 0; }
  int GetChild(int node, int octant) const { return int(m_nodes[node].child) + octant; }
  // A branch's centre.
  CVector GetCentre(int node) const {
    const Node& n = m_nodes[node];
    return CVector(n.centre[0], n.centre[1], n.centre[2]);
  }
  // The child cube of a parent cube split at centre, by the octant table.
  static void GetChildCube(const KBox& parent, const CVector& centre, int octant, KBox& child);
  // The octant of a point relative to a branch centre (a coordinate equal to the centre's is
  // in the lower half).
  static int GetOctant(const double point[3], const double centre[3]);
  // Descends from the root by the point's octants to a leaf; returns the leaf and its cube.
  int FindLeaf(const CVector& point, KBox& cube) const;
  // A leaf's listed polygons in list order (live forms only: a render copy's are null).
  std::vector<KPolygon*> GetLeafPolygons(int node) const;

  // The polygon table, in the tree's own order.
  int GetPolygonCount() const { return int(m_polygons.size()); }
  KPolygon* GetPolygon(std::uint32_t index) const;
  // The polygon's unit normal.
  CVector GetNormal(std::uint32_t index) const {
    const Plane& p = m_planes[index];
    return CVector(p.normal[0], p.normal[1], p.normal[2]);
  }
  // The hit's vertex normals weighted by its barycentric part, as KHitRecord::InterpolateNormal.
  CVector InterpolateNormal(const KOctreeHit& hit) const;
  KLayer* GetLayer(std::uint32_t index) const { return m_owners[GetOwner(index)].layer; }
  KObject* GetForm(std::uint32_t index) const { return m_owners[GetOwner(index)].form; }
  // Form and layer pairs: every polygon belongs to one (GetOwner).
  int GetOwnerCount() const { return int(m_owners.size()); }
  std::uint32_t GetOwner(std::uint32_t index) const { return m_polygons[index].owner; }
  KLayer* GetOwnerLayer(std::uint32_t owner) const { return m_owners[owner].layer; }

  // The nearest hit within maxDistance: the walk ends at the first leaf with a hit, and inside
  // a leaf every hit lowers the leaf's limit. Counts into counters.
  BOOL FindNearest(const KRay& ray, double maxDistance, KOctreeHit& hit, KWalkCounters& counters) const;
  BOOL FindNearest(const KRay& ray, double maxDistance, KOctreeHit& hit, KWalkCounters& counters,
                   LeafPath& path) const;
  // The hit record of an inside hit: polygon, layer, form, point, distance, barycentric part.
  void FillHitRecord(const KOctreeHit& hit, KHitRecord& record) const;
  // The same, with the statistics counted and the record filled.
  BOOL FindNearestHit(KHitRecord& record, const KRay& ray, double maxDistance, KRenderStats* stats) const;

  // The leaf walk with limit L. For every inside hit the visitor's OnHit(hit, leafLimit) is
  // called (it may lower the leaf's limit; TRUE ends the walk, kEnded); after each leaf
  // OnLeafEnd() (TRUE ends it, kEnded). kOutside when the ray does not start inside the scene
  // box, kRanOut when it leaves the box or reaches L.
  template <class Visitor>
  WalkResult Walk(const KRay& ray, double limit, KWalkCounters& counters, Visitor& visitor) const {
    LeafPath path;
    return Walk(ray, limit, counters, visitor, path);
  }
  // The same, starting from a path of an earlier walk of this tree (or an empty one).
  template <class Visitor>
  WalkResult Walk(const KRay& ray, double limit, KWalkCounters& counters, Visitor& visitor, LeafPath& path) const;

 private:
  // A branch has a centre and children, a leaf has items: the two share the node's space.
  struct Node {
    union {
      double centre[3];     // a branch's
      std::uint32_t first;  // a leaf's items in m_items
    };
    std::uint32_t child;  // first of eight children; 0 in a leaf
    std::uint32_t count;  // a leaf's items
  };
  // The plane test's values, apart from the rest so a leaf's scan reads them densely.
  struct Plane {
    double normal[3];
    double plane;
  };
  struct Polygon {
    // The corners' box in the two coordinates of the inside test (minimum i, j, maximum i, j),
    // rounded outward and widened by far more than the test's rounding: a point outside it
    // is outside the polygon, so the test need not run.
    float box[4];
    std::uint32_t source;  // the polygon's number in the geometry, which holds its corners
    std::uint32_t owner;
    BYTE i;  // the inside test's coordinates (0 x, 1 y, 2 z)
    BYTE j;
  };
  struct Owner {
    KObject* form;
    KLayer* layer;
  };
  class Builder;
  friend class Builder;

  // The distance at which the ray leaves a cube, ignoring the slab test's validity range (for
  // a leaf whose box test fails).
  static double ExitDistance(const KBox& cube, const KRay& ray);
  int FindLeaf(const double point[3], KBox& cube) const;

  // From the root, filling the path.
  int FindLeaf(const double point[3], KBox& cube, LeafPath& path) const;
  // From the deepest level of the path whose region holds the point.
  int RelocateLeaf(const double point[3], KBox& cube, LeafPath& path) const;
  int DescendFrom(int level, const double point[3], KBox& cube, LeafPath& path) const;
  bool Inside(const Polygon& p, const double point[3], KOctreeHit& hit) const;

  KBox m_box;
  KPodVector<Node> m_nodes;
  KPodVector<std::uint32_t> m_items;
  std::vector<Polygon> m_polygons;
  std::vector<Plane> m_planes;  // per polygon, as in m_polygons
  std::vector<Owner> m_owners;
  DWORD m_size = 0;
  std::size_t m_memoryLimit = 0;  // 0: half the machine's memory
  const KRenderGeometry* m_geometry = nullptr;
  std::unique_ptr<KRenderGeometry> m_ownGeometry;  // made from live forms
};

inline BOOL KBox::IntersectRay(const KBox& box, const KRay& ray, double& nearDistance, double& farDistance) {
  double nearT = 0.0;
  double farT = HUGE_VAL;
  const double o[3] = {ray.m_origin.x, ray.m_origin.y, ray.m_origin.z};
  const double d[3] = {ray.m_direction.x, ray.m_direction.y, ray.m_direction.z};
  const double lo[3] = {box.min.x, box.min.y, box.min.z};
  const double hi[3] = {box.max.x, box.max.y, box.max.z};
  for (int a = 0; a < 3; ++a) {
    double exit, entry;
    if (d[a] < -0.00001) {
      exit = (lo[a] - o[a]) / d[a];
      entry = (hi[a] - o[a]) / d[a];
    } else if (d[a] > 0.00001) {
      exit = (hi[a] - o[a]) / d[a];
      entry = (lo[a] - o[a]) / d[a];
    } else {
      if (o[a] < lo[a] || o[a] > hi[a]) return FALSE;
      continue;
    }
    if (exit < nearT) return FALSE;
    if (exit < farT) farT = exit;
    if (entry >= nearT) {
      if (entry > farT) return FALSE;
      nearT = entry;
    }
  }
  const bool nearValid = nearT >= 0.001 && nearT <= 10000000.0;
  const bool farValid = farT >= 0.001 && farT <= 10000000.0;
  if (nearValid && farValid) {
    nearDistance = nearT;
    farDistance = farT;
  } else if (nearValid) {
    nearDistance = farDistance = nearT;
  } else if (farValid) {
    nearDistance = farDistance = farT;
  } else {
    return FALSE;
  }
  return TRUE;
}

inline int KOctree::GetOctant(const double point[3], const double centre[3]) {
  // By the octant table: x upper 0-3, lower 4-7; then (y, z) upper-upper 0, lower-upper 1,
  // lower-lower 2, upper-lower 3. Computed rather than looked up, as it sits on the chain of
  // loads down the tree.
  const int x = point[0] > centre[0], y = point[1] > centre[1], z = point[2] > centre[2];
  return 4 * (1 - x) + 2 + y - z - 2 * y * z;
}

inline int KOctree::FindLeaf(const double point[3], KBox& cube) const {
  std::uint32_t node = 0;
  cube = m_box;
  for (;;) {
    const Node& n = m_nodes[node];
    if (n.child == 0) return int(node);
    // The child cube takes the centre as one bound and keeps the parent's other bound.
    if (point[0] > n.centre[0]) cube.min.x = n.centre[0]; else cube.max.x = n.centre[0];
    if (point[1] > n.centre[1]) cube.min.y = n.centre[1]; else cube.max.y = n.centre[1];
    if (point[2] > n.centre[2]) cube.min.z = n.centre[2]; else cube.max.z = n.centre[2];
    node = n.child + std::uint32_t(GetOctant(point, n.centre));
  }
}

inline int KOctree::FindLeaf(const double point[3], KBox& cube, LeafPath& path) const {
  LeafPath::Level& root = path.levels[0];
  root.node = 0;
  root.lo[0] = m_box.min.x;
  root.lo[1] = m_box.min.y;
  root.lo[2] = m_box.min.z;
  root.hi[0] = m_box.max.x;
  root.hi[1] = m_box.max.y;
  root.hi[2] = m_box.max.z;
  return DescendFrom(0, point, cube, path);
}

inline int KOctree::DescendFrom(int level, const double point[3], KBox& cube, LeafPath& path) const {
  const LeafPath::Level& start = path.levels[level];
  std::uint32_t node = start.node;
  double lo[3] = {start.lo[0], start.lo[1], start.lo[2]};
  double hi[3] = {start.hi[0], start.hi[1], start.hi[2]};
  for (;;) {
    const Node& n = m_nodes[node];
    if (n.child == 0) break;
    for (int a = 0; a < 3; ++a) {
      if (point[a] > n.centre[a]) lo[a] = n.centre[a];
      else hi[a] = n.centre[a];
    }
    node = n.child + std::uint32_t(GetOctant(point, n.centre));
    if (level + 1 < LeafPath::kLevels) {
      LeafPath::Level& next = path.levels[++level];
      next.node = node;
      for (int a = 0; a < 3; ++a) {
        next.lo[a] = lo[a];
        next.hi[a] = hi[a];
      }
    }
    // Deeper than the path keeps, the rest of the descent is not stored.
  }
  path.depth = level + 1;
  cube.min.x = lo[0];
  cube.min.y = lo[1];
  cube.min.z = lo[2];
  cube.max.x = hi[0];
  cube.max.y = hi[1];
  cube.max.z = hi[2];
  return int(node);
}

inline int KOctree::RelocateLeaf(const double point[3], KBox& cube, LeafPath& path) const {
  int level = path.depth - 1;
  // The root holds every point (also one with a NaN coordinate, which descends as lower).
  for (; level > 0; --level) {
    const LeafPath::Level& l = path.levels[level];
    if (point[0] > l.lo[0] && point[0] <= l.hi[0] && point[1] > l.lo[1] && point[1] <= l.hi[1] &&
        point[2] > l.lo[2] && point[2] <= l.hi[2])
      break;
  }
  return DescendFrom(level, point, cube, path);
}

inline bool KOctree::Inside(const Polygon& p, const double point[3], KOctreeHit& hit) const {
  if (point[p.i] < p.box[0] || point[p.j] < p.box[1] || point[p.i] > p.box[2] || point[p.j] > p.box[3])
    return false;
  // The barycentric test over the fan (first, k - 1, k) in the plane that drops the dominant
  // axis, exactly as the polygon's own test computes it.
  // The point and corner k relative to the first corner, in the two coordinates.
  const KRenderGeometry& g = *m_geometry;
  const std::uint32_t first = g.GetFirstCorner(p.source);
  const std::uint32_t cornerCount = g.GetCornerCount(p.source);
  double q0[2];
  {
    const KVectorValue& w = g.GetWorld(g.GetCornerAt(first));
    const double q[3] = {w.x, w.y, w.z};
    q0[0] = q[p.i];
    q0[1] = q[p.j];
  }
  const double a0 = point[p.i] - q0[0];
  const double b0 = point[p.j] - q0[1];
  auto relative = [&](std::uint32_t k, double& a, double& b) {
    const KVectorValue& w = g.GetWorld(g.GetCornerAt(first + k));
    const double q[3] = {w.x, w.y, w.z};
    a = q[p.i] - q0[0];
    b = q[p.j] - q0[1];
  };
  for (std::uint32_t k = 2; k < cornerCount; ++k) {
    double a1, b1, a2, b2;
    relative(k - 1, a1, b1);
    relative(k, a2, b2);
    double alpha, beta;
    if (a1 == 0.0) {
      if (a2 == 0.0 || b1 == 0.0) continue;
      beta = a0 / a2;
      if (!(beta >= 0.0 && beta <= 1.0)) continue;
      alpha = (b0 - beta * b2) / b1;
    } else {
      const double d = a1 * b2 - a2 * b1;
      if (d == 0.0) continue;
      beta = (a1 * b0 - b1 * a0) / d;
      if (!(beta >= 0.0 && beta <= 1.0)) continue;
      alpha = (a0 * b2 - a2 * b0) / d;  // not divided by a1, which can be rounding noise
    }
    if (alpha >= 0.0 && alpha + beta <= 1.0) {
      hit.corner = k;
      hit.u = alpha;
      hit.v = beta;
      return true;
    }
  }
  return false;
}

template <class Visitor>
KOctree::WalkResult KOctree::Walk(const KRay& ray, double limit, KWalkCounters& counters,
                                  Visitor& visitor, LeafPath& path) const {
  ++counters.octreeHits;
  double nearDistance, farDistance;
  if (m_nodes.empty() || !KBox::IntersectRay(m_box, ray, nearDistance, farDistance) ||
      nearDistance != farDistance)
    return kOutside;
  const double end = limit < farDistance ? limit : farDistance;
  const double o[3] = {ray.m_origin.x, ray.m_origin.y, ray.m_origin.z};
  const double d[3] = {ray.m_direction.x, ray.m_direction.y, ray.m_direction.z};
  KBox cube;
  int leaf = path.depth > 0 ? RelocateLeaf(o, cube, path) : FindLeaf(o, cube, path);
  double reached = 0.0;  // the distance of the point the current leaf was found from
  KOctreeHit hit;
  for (;;) {
    ++counters.octreeHits;
    // The leaf's exit: where its slab test is sure to give the smallest exit distance (in
    // the test's valid range), that distance is taken without the rest of the test.
    double exit = HUGE_VAL;
    if (d[0] < -0.00001) { const double e = (cube.min.x - o[0]) / d[0]; if (e < exit) exit = e; }
    else if (d[0] > 0.00001) { const double e = (cube.max.x - o[0]) / d[0]; if (e < exit) exit = e; }
    if (d[1] < -0.00001) { const double e = (cube.min.y - o[1]) / d[1]; if (e < exit) exit = e; }
    else if (d[1] > 0.00001) { const double e = (cube.max.y - o[1]) / d[1]; if (e < exit) exit = e; }
    if (d[2] < -0.00001) { const double e = (cube.min.z - o[2]) / d[2]; if (e < exit) exit = e; }
    else if (d[2] > 0.00001) { const double e = (cube.max.z - o[2]) / d[2]; if (e < exit) exit = e; }
    if (!(exit >= 0.001 && exit <= 10000000.0)) {
      double entry;
      if (!KBox::IntersectRay(cube, ray, entry, exit)) exit = ExitDistance(cube, ray);
    }
    double leafLimit = exit + 0.00001;
    if (limit < leafLimit) leafLimit = limit;

    const Node& n = m_nodes[leaf];
    const std::uint32_t* item = m_items.data() + n.first;
    const std::uint32_t* itemEnd = item + n.count;
    for (; item != itemEnd; ++item) {
      const Plane& p = m_planes[*item];
      const double dn = p.normal[0] * d[0] + p.normal[1] * d[1] + p.normal[2] * d[2];
      if (std::fabs(dn) < 0.00001) continue;
      const double num = p.plane - (p.normal[0] * o[0] + p.normal[1] * o[1] + p.normal[2] * o[2]);
      // Decided without the division where its sign or size already tells: a plane behind
      // the origin (num and dn of opposite signs, or num zero), or one surely beyond the
      // leaf's limit. Everything else takes the quotient as before.
      if ((num > 0.0) != (dn > 0.0) || num == 0.0) continue;
      if (std::fabs(num) >= std::fabs(dn) * leafLimit * 1.000000000001) continue;
      const double t = num / dn;
      if (!(t >= 0.00001 && t < leafLimit)) continue;
      ++counters.polygonHitTests;
      const double point[3] = {o[0] + d[0] * t, o[1] + d[1] * t, o[2] + d[2] * t};
      if (!Inside(m_polygons[*item], point, hit)) continue;
      ++counters.polygonHits;
      hit.polygon = *item;
      hit.t = t;
      hit.point[0] = point[0];
      hit.point[1] = point[1];
      hit.point[2] = point[2];
      if (visitor.OnHit(hit, leafLimit)) return kEnded;
    }
    if (visitor.OnLeafEnd()) return kEnded;

    // Never step back behind the point this leaf was found from: rounding near a face (or a
    // failed box test) must not send the walk back into a leaf it has left.
    const double exitOrReached = exit > reached ? exit : reached;
    if (end <= exitOrReached) return kRanOut;
    // The first point past the exit; should it still lie in this leaf (coordinates too large
    // for the step to move them), the step grows until the point leaves it or reaches the end.
    double step = 0.00001;
    for (;;) {
      const double t = exitOrReached + step;
      const double p[3] = {o[0] + d[0] * t, o[1] + d[1] * t, o[2] + d[2] * t};
      KBox next;
      const int nextLeaf = RelocateLeaf(p, next, path);
      if (nextLeaf != leaf) {
        leaf = nextLeaf;
        cube = next;
        reached = t;
        break;
      }
      if (t >= end) return kRanOut;
      step *= 2.0;
    }
  }
}
