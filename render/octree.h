// KOctree: the render's adaptive octree over all polygons, its polygon-cube test, the slab test and the leaf walks.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <emmintrin.h>

#include "platform/core/types.h"
#include "render/pod_vector.h"
#include "scene/render_geometry.h"
#include "scene/polygon.h"
#include "scene/vector.h"

class CObList;
class KLayer;
class KObject;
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
    // The region in pairs, as the walks test and narrow it two bounds at a time.
    struct Level {
      alignas(16) double lowerXY[2];  // lower x, y
      double upperXY[2];  // upper x, y
      double z[2];  // lower z, upper z
      std::uint32_t node;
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
  KLayer* GetLayer(std::uint32_t index) const { return GetOwnerLayer(GetOwner(index)); }
  KObject* GetForm(std::uint32_t index) const { return m_geometry->GetOwner(GetOwner(index)).form; }
  // Form and layer pairs, the geometry's: every polygon belongs to one (GetOwner).
  int GetOwnerCount() const { return m_geometry ? int(m_geometry->GetOwnerCount()) : 0; }
  std::uint32_t GetOwner(std::uint32_t index) const { return m_polygons[index].owner; }
  KLayer* GetOwnerLayer(std::uint32_t owner) const { return m_geometry->GetOwner(owner).layer; }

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
  class Builder;
  friend class Builder;

  // The distance at which the ray leaves a cube, ignoring the slab test's validity range (for
  // a leaf whose box test fails).
  static double ExitDistance(const KBox& cube, const KRay& ray);
  int FindLeaf(const double point[3], KBox& cube) const;

  // The walks' descents: the point as x, y and z; the leaf's cube out as the path's pairs.
  // Always inlined, so that the walk keeps the cube in registers.
  // From the root, filling the path.
  int FindLeaf(__m128d pointXY, double pointZ, __m128d& lowerXY, __m128d& upperXY, __m128d& z,
               LeafPath& path) const;
  // From the deepest level of the path whose region holds the point.
  int RelocateLeaf(__m128d pointXY, double pointZ, __m128d& lowerXY, __m128d& upperXY, __m128d& z,
                   LeafPath& path) const;
  int DescendFrom(int level, __m128d pointXY, double pointZ, __m128d& lowerXY, __m128d& upperXY, __m128d& z,
                  LeafPath& path) const;
  bool Inside(const Polygon& p, const double point[3], KOctreeHit& hit) const;

  KBox m_box;
  KPodVector<Node> m_nodes;
  KPodVector<std::uint32_t> m_items;
  std::vector<Polygon> m_polygons;
  std::vector<Plane> m_planes;  // per polygon, as in m_polygons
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

[[gnu::always_inline]] inline int
KOctree::FindLeaf(__m128d pointXY, double pointZ, __m128d& lowerXY, __m128d& upperXY, __m128d& z,
                  LeafPath& path) const {
  LeafPath::Level& root = path.levels[0];
  root.node = 0;
  lowerXY = _mm_set_pd(m_box.min.y, m_box.min.x);
  upperXY = _mm_set_pd(m_box.max.y, m_box.max.x);
  z = _mm_set_pd(m_box.max.z, m_box.min.z);
  _mm_store_pd(root.lowerXY, lowerXY);
  _mm_store_pd(root.upperXY, upperXY);
  _mm_store_pd(root.z, z);
  return DescendFrom(0, pointXY, pointZ, lowerXY, upperXY, z, path);
}

// The region pairs start as the level's and end as the leaf's cube. Each branch's bounds are
// chosen by masks (a coordinate above the centre takes it as the lower bound, else as the
// upper), and the octant comes from the same comparisons.
[[gnu::always_inline]] inline int
KOctree::DescendFrom(int level, __m128d pointXY, double pointZ, __m128d& lowerXY, __m128d& upperXY,
                     __m128d& z, LeafPath& path) const {
  const LeafPath::Level& start = path.levels[level];
  std::uint32_t node = start.node;
  const Node* nodes = m_nodes.data();  // (the path's stores could otherwise alias the vector)
  __m128d lxy = _mm_load_pd(start.lowerXY);
  __m128d uxy = _mm_load_pd(start.upperXY);
  __m128d rz = _mm_load_pd(start.z);
  const __m128d pz = _mm_set1_pd(pointZ);
  const __m128d upperLane = _mm_castsi128_pd(_mm_set_epi64x(-1, 0));
  for (;;) {
    const Node& n = nodes[node];
    if (n.child == 0) break;
    const __m128d cxy = _mm_loadu_pd(n.centre);
    const __m128d cz = _mm_set1_pd(n.centre[2]);
    const __m128d aboveXY = _mm_cmplt_pd(cxy, pointXY);
    const __m128d aboveZ = _mm_cmplt_pd(cz, pz);
    // (x ^ ((x ^ c) & mask) is c where the mask is set, x elsewhere.)
    lxy = _mm_xor_pd(lxy, _mm_and_pd(aboveXY, _mm_xor_pd(lxy, cxy)));
    uxy = _mm_xor_pd(uxy, _mm_andnot_pd(aboveXY, _mm_xor_pd(uxy, cxy)));
    const __m128d takesZ = _mm_xor_pd(aboveZ, upperLane);  // lower when above, upper when not
    rz = _mm_xor_pd(rz, _mm_and_pd(takesZ, _mm_xor_pd(rz, cz)));
    // GetOctant's table by the above bits (x 1, y 2, z 12 from both lanes), four bits per entry.
    const int above = _mm_movemask_pd(aboveXY) + 4 * _mm_movemask_pd(aboveZ);
    node = n.child + std::uint32_t((0x0415000000003726ull >> (4 * above)) & 7u);
    if (level + 1 < LeafPath::kLevels) {
      LeafPath::Level& next = path.levels[++level];
      next.node = node;
      _mm_store_pd(next.lowerXY, lxy);
      _mm_store_pd(next.upperXY, uxy);
      _mm_store_pd(next.z, rz);
    }
    // Deeper than the path keeps, the rest of the descent is not stored.
  }
  path.depth = level + 1;
  lowerXY = lxy;
  upperXY = uxy;
  z = rz;
  return int(node);
}

[[gnu::always_inline]] inline int
KOctree::RelocateLeaf(__m128d pointXY, double pointZ, __m128d& lowerXY, __m128d& upperXY, __m128d& z,
                      LeafPath& path) const {
  const __m128d pz = _mm_set1_pd(pointZ);
  // The root holds every point (also one with a NaN coordinate, which descends as lower). The
  // deepest level is not tested: the regions nest (each centre lies in its cube), so from
  // any level that holds the point the descent reaches the same leaf, cube and path, and a
  // point that left its leaf (nearly every one asked about) is not held by the leaf's level.
  int level = path.depth > 1 ? path.depth - 2 : 0;
  for (; level > 0; --level) {
    const LeafPath::Level& l = path.levels[level];
    const __m128d xy = _mm_and_pd(_mm_cmplt_pd(_mm_load_pd(l.lowerXY), pointXY),
                                  _mm_cmple_pd(pointXY, _mm_load_pd(l.upperXY)));
    const __m128d rz = _mm_load_pd(l.z);
    // Lane 0 lower z < z, lane 1 z <= upper z.
    const __m128d inZ = _mm_shuffle_pd(_mm_cmplt_pd(rz, pz), _mm_cmple_pd(pz, rz), 2);
    if (_mm_movemask_pd(_mm_and_pd(xy, inZ)) == 3) break;
  }
  return DescendFrom(level, pointXY, pointZ, lowerXY, upperXY, z, path);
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
  const __m128d oXY = _mm_set_pd(o[1], o[0]);
  const __m128d dXY = _mm_set_pd(d[1], d[0]);
  // Per axis the face the ray leaves a cube by (none where the direction is within the
  // parallel tolerance); z as a pair for the lower and the upper face. An unused lane takes
  // its origin as minus infinity and divides by 1, so that it never leaves.
  const __m128d upXY = _mm_cmplt_pd(_mm_set1_pd(0.00001), dXY);
  const __m128d byXY = _mm_or_pd(upXY, _mm_cmplt_pd(dXY, _mm_set1_pd(-0.00001)));
  const __m128d byZ = _mm_castsi128_pd(_mm_set_epi64x(d[2] > 0.00001 ? -1 : 0, d[2] < -0.00001 ? -1 : 0));
  const __m128d one = _mm_set1_pd(1.0);
  const __m128d before = _mm_set1_pd(-HUGE_VAL);
  const __m128d fromXY = _mm_or_pd(_mm_and_pd(byXY, oXY), _mm_andnot_pd(byXY, before));
  const __m128d divXY = _mm_or_pd(_mm_and_pd(byXY, dXY), _mm_andnot_pd(byXY, one));
  const __m128d fromZ = _mm_or_pd(_mm_and_pd(byZ, _mm_set1_pd(o[2])), _mm_andnot_pd(byZ, before));
  const __m128d divZ = _mm_or_pd(_mm_and_pd(byZ, _mm_set1_pd(d[2])), _mm_andnot_pd(byZ, one));
  __m128d lowerXY, upperXY, rangeZ;  // the current leaf's cube
  int leaf = path.depth > 0 ? RelocateLeaf(oXY, o[2], lowerXY, upperXY, rangeZ, path)
                            : FindLeaf(oXY, o[2], lowerXY, upperXY, rangeZ, path);
  double reached = 0.0;  // the distance of the point the current leaf was found from
  KOctreeHit hit;
  const Plane* planes = m_planes.data();
  for (;;) {
    ++counters.octreeHits;
    // The leaf's exit: where its slab test is sure to give the smallest exit distance (in
    // the test's valid range), that distance is taken without the rest of the test.
    // (The smallest of the used faces' distances: none is NaN, so any order gives the same.)
    const __m128d faceXY = _mm_or_pd(_mm_and_pd(upXY, upperXY), _mm_andnot_pd(upXY, lowerXY));
    const __m128d e =
        _mm_min_pd(_mm_div_pd(_mm_sub_pd(faceXY, fromXY), divXY), _mm_div_pd(_mm_sub_pd(rangeZ, fromZ), divZ));
    double exit = _mm_cvtsd_f64(_mm_min_sd(e, _mm_unpackhi_pd(e, e)));
    if (!(exit >= 0.001 && exit <= 10000000.0)) {
      KBox cube;
      double lower[2], upper[2], rz[2];
      _mm_storeu_pd(lower, lowerXY);
      _mm_storeu_pd(upper, upperXY);
      _mm_storeu_pd(rz, rangeZ);
      cube.min = CVector(lower[0], lower[1], rz[0]);
      cube.max = CVector(upper[0], upper[1], rz[1]);
      double entry;
      if (!KBox::IntersectRay(cube, ray, entry, exit)) exit = ExitDistance(cube, ray);
    }
    double leafLimit = exit + 0.00001;
    if (limit < leafLimit) leafLimit = limit;

    const Node& n = m_nodes[leaf];
    const std::uint32_t* item = m_items.data() + n.first;
    const std::uint32_t* itemEnd = item + n.count;
    for (; item != itemEnd; ++item) {
      const Plane& p = planes[*item];
      const double dn = p.normal[0] * d[0] + p.normal[1] * d[1] + p.normal[2] * d[2];
      const double num = p.plane - (p.normal[0] * o[0] + p.normal[1] * o[1] + p.normal[2] * o[2]);
      const double t = num / dn;
      // One branch for the three conditions (a plane too nearly parallel to the ray gives a
      // quotient that is not used).
      if (!(std::fabs(dn) >= 0.00001) | !(t >= 0.00001) | !(t < leafLimit)) continue;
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
      const __m128d pXY = _mm_add_pd(oXY, _mm_mul_pd(dXY, _mm_set1_pd(t)));
      const double pZ = o[2] + d[2] * t;
      // A point still in this leaf finds it again, with the same cube.
      const int nextLeaf = RelocateLeaf(pXY, pZ, lowerXY, upperXY, rangeZ, path);
      if (nextLeaf != leaf) {
        leaf = nextLeaf;
        reached = t;
        break;
      }
      if (t >= end) return kRanOut;
      step *= 2.0;
    }
  }
}
