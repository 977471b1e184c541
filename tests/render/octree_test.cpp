// Tests of the octree: slab test, octants, polygon-cube test, build, leaf lists, walks and their counters.
#include "render/octree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/core/display.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/sync.h"
#include "render/render_job.h"
#include "render/render_stats.h"
#include "tests/render/tracer_scene.h"

using tracer_test::MakeRay;
using tracer_test::Scene;
using tracer_test::Surface;

namespace {

// A form whose box is [-4, 4] on every axis (two unused corner points), so the root splits at
// the origin and the root octants are the eight unit quadrants of the scene.
struct BoxScene : Scene {
  BoxScene(const CVector& position = CVector()) {
    form = AddForm(position);
    layer = AddLayer(form, Surface{});
    AddPoint(form, CVector(-4, -4, -4));
    AddPoint(form, CVector(4, 4, 4));
  }
  KObject* form;
  KLayer* layer;
};

KPolygon* Triangle(Scene& s, KObject* form, KLayer* layer, const CVector& at, double size = 0.25) {
  return s.AddPolygon(form, layer, {at, at + CVector(size, 0, 0), at + CVector(0, size, 0)});
}

}  // namespace

TEST(OctreeBox, SlabTestCases) {
  const KBox box(CVector(0, 0, 0), CVector(1, 1, 1));
  const double r3 = std::sqrt(3.0);
  struct Case {
    CVector origin, direction;
    BOOL hit;
    double nearT, farT;
  } cases[] = {
      {{-1, 0.5, 0.5}, {1, 0, 0}, TRUE, 1, 2},                       // enters and leaves
      {{0.5, 0.5, 0.5}, {1, 0, 0}, TRUE, 0.5, 0.5},                  // starts inside: near = far = exit
      {{0.5, 0.25, 0.75}, {0, 0, -1}, TRUE, 0.75, 0.75},             // inside, negative direction
      {{-1, 2, 0.5}, {1, 0, 0}, FALSE, 0, 0},                        // parallel to y, outside the slab
      {{-1, 1.000000001, 0.5}, {1, -0.00001, 0}, FALSE, 0, 0},       // 0.00001 still counts as parallel
      {{-1, 0.5, 0.5}, {1, 0.00001, 0}, TRUE, 1, 2},                 // parallel, inside the slab
      {{-1, 0.5, 0.5}, {1, 0.0000101, 0}, TRUE, 1, 2},               // just above the tolerance: y slab counted
      {{2, 0.5, 0.5}, {1, 0, 0}, FALSE, 0, 0},                       // box behind the ray
      {{-2e7, 0.5, 0.5}, {1, 0, 0}, FALSE, 0, 0},                    // box farther than 10^7
      {{1 - 1e7, 0.5, 0.5}, {1, 0, 0}, TRUE, 1e7 - 1, 1e7},          // 10^7 itself still valid
      {{-0.0005, 0.5, 0.5}, {1, 0, 0}, TRUE, 1.0005, 1.0005},        // entry below 0.001: treated as inside
      {{0.9995, 0.5, 0.5}, {1, 0, 0}, FALSE, 0, 0},                  // exit below 0.001
      {{-1, -1, -1}, {1 / r3, 1 / r3, 1 / r3}, TRUE, r3, 2 * r3},    // diagonal
      {{-1, 3.5, 0.5}, {1, -1, 0}, FALSE, 0, 0},                     // passes by an edge
  };
  int i = 0;
  for (const Case& c : cases) {
    double n = 123.0, f = 456.0;
    const BOOL hit = KBox::IntersectRay(box, KRay(c.origin, c.direction), n, f);
    EXPECT_EQ(hit, c.hit) << "case " << i;
    if (c.hit) {
      EXPECT_NEAR(n, c.nearT, 1e-9) << "case " << i;
      EXPECT_NEAR(f, c.farT, 1e-9) << "case " << i;
    } else {
      EXPECT_EQ(n, 123.0) << "case " << i << ": outputs are written only on a hit";
      EXPECT_EQ(f, 456.0) << "case " << i;
    }
    ++i;
  }
}

TEST(OctreeNode, OctantTableAndCentrePlanes) {
  const KBox parent(CVector(-2, -4, -6), CVector(2, 4, 6));
  const CVector centre(0, 0, 0);
  const double c[3] = {0, 0, 0};
  // Octant: x, y, z upper (1) or lower (0).
  const int table[8][3] = {{1, 1, 1}, {1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}, {0, 0, 1}, {0, 0, 0}, {0, 1, 0}};
  for (int k = 0; k < 8; ++k) {
    KBox child;
    KOctree::GetChildCube(parent, centre, k, child);
    const double lo[3] = {parent.min.x, parent.min.y, parent.min.z};
    const double hi[3] = {parent.max.x, parent.max.y, parent.max.z};
    const double cmin[3] = {child.min.x, child.min.y, child.min.z};
    const double cmax[3] = {child.max.x, child.max.y, child.max.z};
    double inside[3];
    for (int a = 0; a < 3; ++a) {
      EXPECT_EQ(cmin[a], table[k][a] ? 0.0 : lo[a]) << "octant " << k << " axis " << a;
      EXPECT_EQ(cmax[a], table[k][a] ? hi[a] : 0.0) << "octant " << k << " axis " << a;
      inside[a] = (cmin[a] + cmax[a]) / 2;
    }
    EXPECT_EQ(KOctree::GetOctant(inside, c), k);
  }
  // A coordinate on a centre plane belongs to the lower half.
  struct Case {
    double p[3];
    int octant;
  } cases[] = {{{0, 0, 0}, 6}, {{1, 0, 0}, 2}, {{0, 1, 0}, 7}, {{0, 0, 1}, 5}, {{0, 1, 1}, 4}, {{1, 1, 0}, 3}};
  int i = 0;
  for (const Case& cs : cases) EXPECT_EQ(KOctree::GetOctant(cs.p, c), cs.octant) << "case " << i++;
}

TEST(PolygonCube, Cases) {
  const double up[3] = {0, 0, 1};
  const double zero[3] = {0, 0, 0};
  struct Case {
    const char* what;
    std::vector<double> v;
    const double* normal;
    int expected;
  } cases[] = {
      {"a vertex inside", {0.2, 0.2, 0.2, 3, 0, 0.2, 0, 3, 0.2}, up, 1},
      {"all beyond the face x > 0.5", {0.6, -3, 0, 0.7, 3, 0, 0.8, 0, 3}, nullptr, 0},
      {"all beyond the edge plane x + y > 1", {0.9, 0.3, 0, 0.3, 0.9, 0, 1.5, 1.5, 0}, up, 0},
      {"all beyond the corner plane x + y + z > 1.5", {0.7, 0.45, 0.45, 0.45, 0.7, 0.45, 0.45, 0.45, 0.7}, nullptr, 0},
      {"an edge through the cube", {-2, 0, 0, 2, 0, 0, 2, 3, 0}, up, 1},
      {"an edge touching a face", {-2, 0.5, 0, 2, 0.5, 0, 0, 3, 0}, up, 1},
      {"the cube inside a big triangle", {-5, -5, 0, 5, -5, 0, 0, 5, 0}, up, 1},
      {"a big triangle beside the cube", {5, 5, 0, 15, 5, 0, 10, 15, 0}, up, 0},
      {"a big triangle above the cube", {-5, -5, 0.6, 5, -5, 0.6, 0, 5, 0.6}, up, 0},
      {"a big triangle through a corner region", {-5, -5, 1.2, 5, -5, 1.2, 0, 5, -1.8}, nullptr, 1},
      {"a zero normal rejects once no edge crosses", {-5, -5, 0, 5, -5, 0, 0, 5, 0}, zero, 0},
      {"no vertices", {}, up, 0},
      // Past the trivial tests with no edge through the cube: the cube diagonal decides.
      {"a U whose notch holds the cube", {-2, -2, 0, 2, -2, 0, 2, 2, 0, 1, 2, 0, 1, -1, 0, -1, -1, 0, -1, 2, 0, -2, 2, 0},
       up, 0},
      {"the U moved so its base covers the cube", {-2, -1, 0, 2, -1, 0, 2, 3, 0, 1, 3, 0, 1, 0.6, 0, -1, 0.6, 0, -1, 3, 0, -2, 3, 0},
       up, 1},
      {"a plane x + 2y = 1.6 that misses the cube", {-3, 2.3, -2, 3, -0.7, -2, 0, 0.8, 3}, nullptr, 0},
      {"a plane x + 2y = 1.4 through the cube", {-3, 2.2, -2, 3, -0.8, -2, 0, 0.7, 3}, nullptr, 1},
  };
  int i = 0;
  for (Case& c : cases) {
    double n[3];
    if (c.normal) {
      n[0] = c.normal[0];
      n[1] = c.normal[1];
      n[2] = c.normal[2];
    } else {
      const double* v = c.v.data();
      const CVector p0(v[0], v[1], v[2]), p1(v[3], v[4], v[5]), p2(v[6], v[7], v[8]);
      CVector nn = (p2 - p1).Cross(p1 - p0);
      nn.Normalize();
      n[0] = nn.x;
      n[1] = nn.y;
      n[2] = nn.z;
    }
    EXPECT_EQ(PolygonIntersectsCube(int(c.v.size() / 3), c.v.data(), n, 0, 0) != 0, c.expected != 0)
        << "case " << i << ": " << c.what;
    ++i;
  }
  // Polygons of more than 255 vertices: a circle around the cube and one inside it.
  for (double radius : {3.0, 0.3}) {
    std::vector<double> v;
    for (int k = 0; k < 400; ++k) {
      const double a = k * (6.283185307179586 / 400);
      v.insert(v.end(), {radius * std::cos(a), radius * std::sin(a), 0.1});
    }
    EXPECT_EQ(PolygonIntersectsCube(400, v.data(), up, 0, 0), 1) << "radius " << radius;
  }
}

TEST(OctreeBuild, WorkspaceWithoutFormsHasEightEmptyLeaves) {
  Scene s;
  s.AddCamera(CVector(1, 2, 3), 12);  // eye (1, 2, 3), look-at (-2, 2, 3), up (1, 2, 4)
  s.AddLight(CVector(50, 50, 50));    // lights do not count
  std::vector<WPARAM> progress;
  HWND frame = CreateMessageTarget([&](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message == WM_RENDER_PROGRESS) progress.push_back(wParam);
    return 0;
  });
  KRenderJob job;
  job.mainFrame = frame;
  KOctree tree;
  ASSERT_TRUE(tree.Build(s.objects, 6, 4, &job));
  PumpMessages();
  DestroyMessageTarget(frame);

  EXPECT_EQ(job.statistics.octreeSize, 8u);
  EXPECT_EQ(tree.GetSize(), 8u);
  EXPECT_EQ(tree.GetBox().min.x, -2 - 0.00001);
  EXPECT_EQ(tree.GetBox().min.y, 2 - 0.00001);
  EXPECT_EQ(tree.GetBox().min.z, 3 - 0.00001);
  EXPECT_EQ(tree.GetBox().max.x, 1 + 0.00001);
  EXPECT_EQ(tree.GetBox().max.y, 2 + 0.00001);
  EXPECT_EQ(tree.GetBox().max.z, 4 + 0.00001);
  ASSERT_FALSE(tree.IsLeaf(0));
  for (int k = 0; k < 8; ++k) {
    EXPECT_TRUE(tree.IsLeaf(tree.GetChild(0, k))) << "octant " << k;
    EXPECT_TRUE(tree.GetLeafPolygons(tree.GetChild(0, k)).empty()) << "octant " << k;
  }
  EXPECT_EQ(progress, (std::vector<WPARAM>{125, 250, 375, 500, 625, 750, 875, 1000}));
}

TEST(OctreeBuild, LeafListsAndTheirOrder) {
  BoxScene s;
  KPolygon* a = Triangle(s, s.form, s.layer, CVector(1, 1, 1));
  KPolygon* b = Triangle(s, s.form, s.layer, CVector(-2, -2, -2));
  // A big square at z = 2: upper z, every x and y quadrant.
  KPolygon* c = s.AddSquare(s.form, s.layer, CVector(0, 0, 2), 0, 1, 3);
  std::vector<KPolygon*> near3;  // four more in octant 0, in its upper sub-octant
  for (int k = 0; k < 4; ++k) near3.push_back(Triangle(s, s.form, s.layer, CVector(3 + 0.1 * k, 3, 3)));
  s.Prepare();

  // Limit 1: one split; depth-1 lists hold their polygons in creation order.
  KOctree one;
  KRenderJob job;
  ASSERT_TRUE(one.Build(s.objects, 1, 4, &job));
  EXPECT_EQ(job.statistics.octreeSize, 8u);
  const std::vector<KPolygon*> expected[8] = {
      {a, c, near3[0], near3[1], near3[2], near3[3]}, {c}, {}, {}, {c}, {c}, {b}, {}};
  for (int k = 0; k < 8; ++k) {
    ASSERT_TRUE(one.IsLeaf(one.GetChild(0, k)));
    EXPECT_EQ(one.GetLeafPolygons(one.GetChild(0, k)), expected[k]) << "octant " << k;
  }

  // Limit 2: octant 0 holds more than 4 and splits once more; its children list in reverse.
  KOctree two;
  KRenderJob job2;
  ASSERT_TRUE(two.Build(s.objects, 2, 4, &job2));
  EXPECT_EQ(job2.statistics.octreeSize, 16u);
  const int octant0 = two.GetChild(0, 0);
  ASSERT_FALSE(two.IsLeaf(octant0));
  EXPECT_EQ(two.GetLeafPolygons(two.GetChild(octant0, 0)),
            (std::vector<KPolygon*>{near3[3], near3[2], near3[1], near3[0]}));
  EXPECT_EQ(two.GetLeafPolygons(two.GetChild(octant0, 6)), (std::vector<KPolygon*>{c, a}));
  for (int k = 1; k < 8; ++k) EXPECT_TRUE(two.IsLeaf(two.GetChild(0, k))) << "octant " << k;

  // A point on a centre plane descends into the lower half.
  KBox cube;
  EXPECT_EQ(two.FindLeaf(CVector(0, 0, 0), cube), two.GetChild(0, 6));
  EXPECT_EQ(cube.max.x, 0.0);
  EXPECT_EQ(cube.max.y, 0.0);
  EXPECT_EQ(cube.max.z, 0.0);
  const CVector c0 = two.GetCentre(octant0);
  EXPECT_EQ(two.FindLeaf(c0, cube), two.GetChild(octant0, 6));
  EXPECT_EQ(two.FindLeaf(c0 + CVector(1e-9, 0, 1e-9), cube), two.GetChild(octant0, 1));
}

TEST(OctreeBuild, StopRequestEndsSplittingButKeepsTheTreeWhole) {
  BoxScene s;
  for (int k = 0; k < 40; ++k) Triangle(s, s.form, s.layer, CVector(-3.5 + 0.17 * k, 1 + 0.05 * k, -2 + 0.1 * k));
  s.Prepare();
  // Only the root's octants report progress, each once its whole subtree is built.
  std::vector<WPARAM> progress;
  HWND frame = CreateMessageTarget([&](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message == WM_RENDER_PROGRESS) progress.push_back(wParam);
    return 0;
  });
  KRenderJob running;
  running.mainFrame = frame;
  KOctree full;
  ASSERT_TRUE(full.Build(s.objects, 6, 4, &running));
  PumpMessages();
  DestroyMessageTarget(frame);
  EXPECT_GT(full.GetSize(), 8u);
  EXPECT_EQ(running.statistics.octreeSize, full.GetSize());
  EXPECT_EQ(progress, (std::vector<WPARAM>{125, 250, 375, 500, 625, 750, 875, 1000}));

  KRenderJob job;
  job.RequestStop();
  KOctree stopped;
  ASSERT_TRUE(stopped.Build(s.objects, 6, 4, &job));
  EXPECT_EQ(job.statistics.octreeSize, 8u);
  size_t listed = 0;
  for (int k = 0; k < 8; ++k) listed += stopped.GetLeafPolygons(stopped.GetChild(0, k)).size();
  EXPECT_GE(listed, 40u) << "every polygon still reaches the root's children";
}

// A node is split while its depth is below the limit and it holds more than the minimum, so
// with a negative minimum even empty nodes are split, 8 cells each, down to the limit.
TEST(OctreeBuild, SplitRuleOnAnEmptyWorkspace) {
  Scene s;
  s.AddCamera(CVector(1, 2, 3), 12);
  struct Case {
    WORD limit;
    int minItems;
    DWORD size;
  } cases[] = {{0, -1, 8}, {1, -1, 8}, {2, -1, 72}, {3, -1, 584}, {3, 0, 8}};
  int i = 0;
  for (const Case& c : cases) {
    KRenderJob job;
    KOctree tree;
    ASSERT_TRUE(tree.Build(s.objects, c.limit, c.minItems, &job)) << "case " << i;
    EXPECT_EQ(job.statistics.octreeSize, c.size) << "case " << i;
    ++i;
  }
}

namespace {

// Every subtree's leaf lists, depth first, for comparing two trees.
void CollectLeaves(const KOctree& tree, int node, std::vector<std::vector<KPolygon*>>& out) {
  if (tree.IsLeaf(node)) {
    out.push_back(tree.GetLeafPolygons(node));
    return;
  }
  for (int k = 0; k < 8; ++k) CollectLeaves(tree, tree.GetChild(node, k), out);
}

// Renders in the calling thread while it lives.
struct ThreadsOff : ScopedBackgroundRendering {
  ThreadsOff() : ScopedBackgroundRendering(FALSE) {}
};

}  // namespace

// Without threads the progress message is sent while the build runs; Esc pressed when the
// first root octant reports is seen by the next octant's poll. Octant 0's subtree is already
// whole; no later node splits, although later polls see no new press.
TEST(OctreeBuild, StopDuringTheBuildKeepsWhatWasSplit) {
  BoxScene s;
  // One small triangle in each of the 64 cubes of side 2: 8 per root octant, 1 per sub-octant.
  for (double x : {-3, -1, 1, 3})
    for (double y : {-3, -1, 1, 3})
      for (double z : {-3, -1, 1, 3}) Triangle(s, s.form, s.layer, CVector(x - 0.1, y - 0.1, z - 0.1));
  s.Prepare();
  ThreadsOff threadsOff;
  std::vector<WPARAM> progress;
  bool pressEsc = false;
  HWND frame = CreateMessageTarget([&](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message != WM_RENDER_PROGRESS) return 0;
    progress.push_back(wParam);
    if (pressEsc && wParam == 125) {
      NoteKeyEvent(VK_ESCAPE, true);
      NoteKeyEvent(VK_ESCAPE, false);
    }
    return 0;
  });
  GetAsyncKeyState(VK_ESCAPE);  // forget any earlier press

  KRenderJob fullJob;
  fullJob.mainFrame = frame;
  KOctree full;
  ASSERT_TRUE(full.Build(s.objects, 6, 4, &fullJob));
  EXPECT_EQ(fullJob.statistics.octreeSize, 72u);

  pressEsc = true;
  progress.clear();
  KRenderJob job;
  job.mainFrame = frame;
  KOctree stopped;
  ASSERT_TRUE(stopped.Build(s.objects, 6, 4, &job));
  DestroyMessageTarget(frame);
  EXPECT_EQ(job.statistics.octreeSize, 16u);
  EXPECT_EQ(progress, (std::vector<WPARAM>{125, 250, 375, 500, 625, 750, 875, 1000}));
  std::vector<std::vector<KPolygon*>> a, b;
  CollectLeaves(full, full.GetChild(0, 0), a);
  CollectLeaves(stopped, stopped.GetChild(0, 0), b);
  EXPECT_EQ(a.size(), 8u);
  EXPECT_EQ(a, b) << "octant 0 was split before the stop";
  for (int k = 1; k < 8; ++k) {
    const int child = stopped.GetChild(0, k);
    EXPECT_TRUE(stopped.IsLeaf(child)) << "octant " << k;
    EXPECT_EQ(stopped.GetLeafPolygons(child).size(), 8u) << "octant " << k;
  }
}

TEST(OctreeBuild, OutOfMemoryFailsCleanly) {
  BoxScene s;
  for (int k = 0; k < 200; ++k) Triangle(s, s.form, s.layer, CVector(-3.5 + 0.035 * k, 0.5, 0.5));
  s.Prepare();
  KOctree tree;
  tree.SetMemoryLimit(4096);
  KRenderJob job;
  EXPECT_FALSE(tree.Build(s.objects, 6, 4, &job));
  EXPECT_EQ(tree.GetNodeCount(), 0);
  KOctreeHit hit;
  KWalkCounters counters;
  EXPECT_FALSE(tree.FindNearest(MakeRay(CVector(0, 0.6, 2), CVector(0, 0, -1)), 1e14, hit, counters));
  // The same tree builds once it may have the memory.
  tree.SetMemoryLimit(0);
  EXPECT_TRUE(tree.Build(s.objects, 6, 4, &job));
  EXPECT_GT(tree.GetNodeCount(), 1);
}

// Counters of walks small enough to follow by hand (limit 1: eight leaves at the origin).
TEST(OctreeWalk, CountersByHand) {
  BoxScene s;
  // A square in the plane x = -2, y and z from -3 to 3: listed in the four x-lower octants.
  KPolygon* wall = s.AddSquare(s.form, s.layer, CVector(-2, 0, 0), 1, 2, 3);
  s.Prepare();
  KOctree tree;
  ASSERT_TRUE(tree.Build(s.objects, 1, 4, nullptr));
  for (int k = 4; k < 8; ++k) ASSERT_EQ(tree.GetLeafPolygons(tree.GetChild(0, k)).size(), 1u) << k;

  struct Case {
    const char* what;
    CVector origin, direction;
    bool found;
    DWORD octreeHits, hitTests, hits;
  } cases[] = {
      // Hit point in the first leaf (octant 6): the walk ends there.
      {"hit in the first leaf", {-3, -1, -1}, {1, 0.5, 0.5}, true, 2, 1, 1},
      // Leaves octant 6 at x = -2.5 into octant 4, where the wall is hit; in octant 6 the wall's
      // t lies beyond the leaf's limit and is not counted.
      {"listed in the first leaf, hit in the second", {-3, -0.5, -0.5}, {1, 1, 1}, true, 3, 1, 1},
      // Parallel to the wall: the plane test fails in both leaves it crosses (6, then 5).
      {"parallel to the wall", {-3, -1, -1}, {0, 0, 1}, false, 3, 0, 0},
      // Away from the wall (behind the origin): octant 6 and out of the box.
      {"away from the wall", {-3, -1, -1}, {-1, 0, 0}, false, 2, 0, 0},
      // Starts outside the scene box: only the tree's box test.
      {"starts outside", {-10, 0, 0}, {1, 0, 0}, false, 1, 0, 0},
  };
  int i = 0;
  for (const Case& c : cases) {
    KRenderStats stats;
    KHitRecord hit;
    const BOOL found = tree.FindNearestHit(hit, MakeRay(c.origin, c.direction), 1e14, &stats);
    EXPECT_EQ(found != FALSE, c.found) << "case " << i << ": " << c.what;
    EXPECT_EQ(stats.octreeHits, c.octreeHits) << "case " << i << ": " << c.what;
    EXPECT_EQ(stats.polygonHitTests, c.hitTests) << "case " << i << ": " << c.what;
    EXPECT_EQ(stats.polygonHits, c.hits) << "case " << i << ": " << c.what;
    if (c.found) {
      EXPECT_EQ(hit.m_polygon, wall) << "case " << i;
      EXPECT_EQ(hit.m_layer, s.layer) << "case " << i;
      EXPECT_EQ(hit.m_form, s.form) << "case " << i;
      EXPECT_NEAR(hit.GetPoint().x, -2.0, 1e-12) << "case " << i;
    }
    ++i;
  }
}

TEST(OctreeWalk, DistanceLimitAndNearestWithinALeaf) {
  BoxScene s;
  // Three parallel squares in one leaf region, made far to near.
  KPolygon* far = s.AddSquare(s.form, s.layer, CVector(-1, -2, -2), 1, 2, 1);
  KPolygon* mid = s.AddSquare(s.form, s.layer, CVector(-2, -2, -2), 1, 2, 1);
  KPolygon* near = s.AddSquare(s.form, s.layer, CVector(-3, -2, -2), 1, 2, 1);
  s.Prepare();
  KOctree tree;
  ASSERT_TRUE(tree.Build(s.objects, 1, 4, nullptr));
  const KRay ray = MakeRay(CVector(-3.5, -2, -2), CVector(1, 0, 0));
  struct Case {
    double limit;
    KPolygon* expected;
  } cases[] = {{1e14, near}, {0.5, nullptr}, {0.5000001, near}};
  int i = 0;
  for (const Case& c : cases) {
    KHitRecord hit;
    const BOOL found = tree.FindNearestHit(hit, ray, c.limit, nullptr);
    EXPECT_EQ(found ? hit.m_polygon : nullptr, c.expected) << "case " << i++;
  }
  // From between them the nearer ones behind the origin do not count.
  KHitRecord hit;
  ASSERT_TRUE(tree.FindNearestHit(hit, MakeRay(CVector(-2.5, -2, -2), CVector(1, 0, 0)), 1e14, nullptr));
  EXPECT_EQ(hit.m_polygon, mid);
  ASSERT_TRUE(tree.FindNearestHit(hit, MakeRay(CVector(-1.5, -2, -2), CVector(1, 0, 0)), 1e14, nullptr));
  EXPECT_EQ(hit.m_polygon, far);
}

// A ray with a y component below the parallel tolerance drifts across the plane y = 0: the
// leaf it drifts into fails its own box test (the origin is outside that leaf's y slab). The
// walk goes on past that leaf and still finds the wall beyond.
TEST(OctreeWalk, LeafWhoseBoxTestFailsIsPassed) {
  BoxScene s;
  KPolygon* wall = s.AddSquare(s.form, s.layer, CVector(3, 0, 0.5), 1, 2, 3);
  s.Prepare();
  KOctree tree;
  ASSERT_TRUE(tree.Build(s.objects, 1, 4, nullptr));
  const KRay ray(CVector(-3, -1e-9, 0.5), CVector(1, 0.000005, 0));
  KBox cube;
  const int second = tree.FindLeaf(ray.PointAt(3.00001), cube);
  double n, f;
  ASSERT_FALSE(KBox::IntersectRay(cube, ray, n, f)) << "the fixture must make the box test fail";
  ASSERT_NE(second, tree.FindLeaf(ray.GetOrigin(), cube));
  KHitRecord hit;
  KRenderStats stats;
  ASSERT_TRUE(tree.FindNearestHit(hit, ray, 1e14, &stats));
  EXPECT_EQ(hit.m_polygon, wall);
  EXPECT_NEAR(hit.m_t, 6.0, 1e-6);
  EXPECT_EQ(stats.octreeHits, 3u);
}

// Far from the world origin a step of 0.00001 past a leaf's exit does not move the point at
// all; the walk must still reach the next leaf and end.
TEST(OctreeWalk, HugeCoordinatesStillAdvance) {
  BoxScene s(CVector(1e12, 0, 0));
  KPolygon* wall = s.AddSquare(s.form, s.layer, CVector(3, 0.5, 0.5), 1, 2, 0.4);
  s.Prepare();
  KOctree tree;
  ASSERT_TRUE(tree.Build(s.objects, 3, 0, nullptr));
  KHitRecord hit;
  ASSERT_TRUE(tree.FindNearestHit(hit, MakeRay(CVector(1e12 - 3, 0.5, 0.5), CVector(1, 0, 0)), 1e14, nullptr));
  EXPECT_EQ(hit.m_polygon, wall);
  // Nothing along this one: the walk runs out of the box.
  EXPECT_FALSE(tree.FindNearestHit(hit, MakeRay(CVector(1e12 - 3, -0.5, -0.5), CVector(1, 0, 0)), 1e14, nullptr));
}

namespace {

// Ends a walk after its first leaf, so that the path holds that leaf's descent.
struct FirstLeafOnly {
  bool OnHit(const KOctreeHit&, double&) { return false; }
  bool OnLeafEnd() const { return true; }
};

}  // namespace

// A tree deeper than a leaf path keeps: two tiny triangles 2e-21 apart by the origin (where
// the cubes can halve far past 64 times) are split apart only at depth 70 or so. A path
// must hold the top levels of the descent exactly (nodes and regions, by a descent from the
// root here), and walks with a path kept from deep starting points must find what walks
// with a fresh path find.
TEST(OctreeWalk, PathOfATreeDeeperThanItKeeps) {
  BoxScene s;
  Triangle(s, s.form, s.layer, CVector(1e-21, 1e-21, 1e-21), 1e-22);
  Triangle(s, s.form, s.layer, CVector(3e-21, 1e-21, 1e-21), 1e-22);
  KPolygon* wall = s.AddSquare(s.form, s.layer, CVector(0, 0, 3), 0, 1, 3.5);
  s.Prepare();
  KOctree tree;
  ASSERT_TRUE(tree.Build(s.objects, 100, 1, nullptr));

  // The descent from the root by the public octant rule: nodes and cubes per depth.
  struct Step {
    int node;
    KBox cube;
  };
  const auto descend = [&](const CVector& point) {
    std::vector<Step> steps{{0, tree.GetBox()}};
    const double p[3] = {point.x, point.y, point.z};
    while (!tree.IsLeaf(steps.back().node)) {
      const CVector c = tree.GetCentre(steps.back().node);
      const double centre[3] = {c.x, c.y, c.z};
      const int octant = KOctree::GetOctant(p, centre);
      Step next{tree.GetChild(steps.back().node, octant), KBox()};
      KOctree::GetChildCube(steps.back().cube, c, octant, next.cube);
      steps.push_back(next);
    }
    return steps;
  };
  const CVector starts[] = {CVector(2e-21, 1.05e-21, 1.05e-21), CVector(1.04e-21, 1.04e-21, 1.02e-21),
                            CVector(3.03e-21, 1.02e-21, 1.01e-21), CVector(0.5, 0.5, -2)};
  KOctree::LeafPath path;
  int i = 0;
  for (const CVector& start : starts) {
    const std::vector<Step> steps = descend(start);
    if (i < 3) {
      ASSERT_GT(steps.size(), std::size_t(KOctree::LeafPath::kLevels)) << "start " << i;
    }
    // One leaf only: the path is then that of the start (from the last walk's path).
    KWalkCounters counters;
    FirstLeafOnly first;
    ASSERT_EQ(tree.Walk(MakeRay(start, CVector(0, 0, 1)), 1e14, counters, first, path), KOctree::kEnded);
    const std::size_t kept = std::min(steps.size(), std::size_t(KOctree::LeafPath::kLevels));
    ASSERT_EQ(std::size_t(path.depth), kept) << "start " << i;
    for (std::size_t k = 0; k < kept; ++k) {
      const KOctree::LeafPath::Level& level = path.levels[k];
      const KBox& cube = steps[k].cube;
      EXPECT_EQ(int(level.node), steps[k].node) << "start " << i << " level " << k;
      EXPECT_TRUE(level.lowerXY[0] == cube.min.x && level.lowerXY[1] == cube.min.y && level.z[0] == cube.min.z &&
                  level.upperXY[0] == cube.max.x && level.upperXY[1] == cube.max.y && level.z[1] == cube.max.z)
          << "start " << i << " level " << k;
    }
    ++i;
  }
  // Whole walks up to the wall, from the deep starts (and between them), with the path kept
  // from walk to walk and with a fresh one.
  i = 0;
  for (const CVector& start : starts) {
    for (const CVector& direction : {CVector(0, 0, 1), CVector(0.1, -0.05, 1), CVector(-0.2, 0.3, 1)}) {
      const KRay ray = MakeRay(start, direction);
      KOctreeHit kept, fresh;
      KWalkCounters keptCounts, freshCounts;
      ASSERT_TRUE(tree.FindNearest(ray, 1e14, kept, keptCounts, path)) << "start " << i;
      ASSERT_TRUE(tree.FindNearest(ray, 1e14, fresh, freshCounts)) << "start " << i;
      EXPECT_EQ(tree.GetPolygon(kept.polygon), wall) << "start " << i;
      EXPECT_EQ(kept.polygon, fresh.polygon) << "start " << i;
      EXPECT_EQ(kept.t, fresh.t) << "start " << i;
      EXPECT_EQ(keptCounts.octreeHits, freshCounts.octreeHits) << "start " << i;
      EXPECT_EQ(keptCounts.polygonHitTests, freshCounts.polygonHitTests) << "start " << i;
    }
    ++i;
  }
}

TEST(OctreeWalk, PolygonOfManyVertices) {
  BoxScene s;
  std::vector<CVector> circle;
  for (int k = 0; k < 600; ++k) {
    const double a = k * (-6.283185307179586 / 600);
    circle.emplace_back(3 * std::cos(a), 3 * std::sin(a), 1.5);
  }
  KPolygon* disk = s.AddPolygon(s.form, s.layer, circle);
  s.Prepare();
  KOctree tree;
  ASSERT_TRUE(tree.Build(s.objects, 4, 4, nullptr));
  struct Case {
    CVector origin;
    bool found;
  } cases[] = {{{0.1, 0.1, -3}, true}, {{2.9, 0.1, -3}, true}, {{-2.1, -2.1, -3}, true}, {{2.2, 2.2, -3}, false}};
  int i = 0;
  for (const Case& c : cases) {
    KHitRecord hit;
    const BOOL found = tree.FindNearestHit(hit, MakeRay(c.origin, CVector(0, 0, 1)), 1e14, nullptr);
    EXPECT_EQ(found != FALSE, c.found) << "case " << i;
    if (found) {
      EXPECT_EQ(hit.m_polygon, disk) << "case " << i;
    }
    ++i;
  }
}

namespace {

// The octree's nearest hits against the brute-force reference's for rays from anywhere inside
// the cube of half side `reach` about the origin, in every direction, for several octree
// limits. Returns how many rays found something.
int CompareNearestWithBruteForce(const Scene& s, std::mt19937& random, double reach) {
  std::uniform_real_distribution<double> coordinate(-reach, reach), unit(-1, 1);
  int found = 0;
  for (WORD limit : {1, 3, 6, 9}) {
    KOctree tree;
    EXPECT_TRUE(tree.Build(s.objects, limit, 4, nullptr));
    tracer_test::BruteForceTracer reference(s, tree.GetBox(), 3);
    int wrong = 0;
    for (int r = 0; r < 3000 && wrong < 10; ++r) {
      CVector d(unit(random), unit(random), unit(random));
      if (r % 7 == 0) d.y = 0.000004;  // nearly parallel to a slab
      const KRay ray = MakeRay(CVector(coordinate(random), coordinate(random), coordinate(random)), d);
      KHitRecord a, b;
      const bool fa = tree.FindNearestHit(a, ray, 1e14, nullptr) != FALSE;
      const bool fb = reference.Nearest(ray, 1e14, b);
      const ::testing::AssertionResult same =
          fa != fb ? (::testing::AssertionFailure() << (fa ? "a hit that is not there" : "a hit missed"))
          : !fa    ? ::testing::AssertionSuccess()
          : a.m_polygon != b.m_polygon || a.m_t != b.m_t || a.m_previous != b.m_previous || a.m_current != b.m_current
              ? (::testing::AssertionFailure() << "another polygon, distance or triangle")
          : std::fabs(a.m_u - b.m_u) > 1e-9 || std::fabs(a.m_v - b.m_v) > 1e-9
              ? (::testing::AssertionFailure() << "weights (" << a.m_u << ", " << a.m_v << ") for (" << b.m_u << ", "
                                               << b.m_v << ")")
              : ::testing::AssertionSuccess();
      EXPECT_TRUE(same) << "limit " << limit << " ray " << r;
      if (!same) ++wrong;
      if (!fa || !fb) continue;
      ++found;
      // The octree's own copy of the inside test gives the polygon's weights to the bit.
      KHitRecord c;
      EXPECT_TRUE(a.m_polygon->ContainsHit(c, ray, a.m_t)) << "limit " << limit << " ray " << r;
      EXPECT_EQ(a.m_u, c.m_u) << "limit " << limit << " ray " << r;
      EXPECT_EQ(a.m_v, c.m_v) << "limit " << limit << " ray " << r;
    }
  }
  return found;
}

}  // namespace

// The octree against a loop over all polygons on scenes of random triangles, with rays from
// anywhere inside the box in every direction, for several octree limits.
TEST(OctreeWalk, MatchesBruteForce) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> coordinate(-3.9, 3.9), offset(-0.8, 0.8);
  BoxScene s;
  for (int k = 0; k < 300; ++k) {
    const CVector at(coordinate(random), coordinate(random), coordinate(random));
    s.AddPolygon(s.form, s.layer,
                 {at, at + CVector(offset(random), offset(random), offset(random)),
                  at + CVector(offset(random), offset(random), offset(random))});
  }
  // A few large ones across many leaves.
  for (int k = 0; k < 6; ++k) {
    s.AddPolygon(s.form, s.layer,
                 {CVector(coordinate(random), coordinate(random), -3.9), CVector(coordinate(random), 3.9, 3.9),
                  CVector(3.9, coordinate(random), coordinate(random))});
  }
  s.Prepare();
  EXPECT_GT(CompareNearestWithBruteForce(s, random, 3.9), 4 * 1000);
}

// A field of generated sphere meshes, whose corners come from sines and cosines of multiples of
// 90 degrees: coordinates that should be 0 are rounding noise of about 1e-16, which must not
// make far polygons report hits.
TEST(OctreeWalk, SphereFieldMatchesBruteForce) {
  std::mt19937 random(777);
  BoxScene s;
  for (int i = -1; i <= 1; ++i) {
    for (int j = -1; j <= 1; ++j) {
      KObject* sphere = s.AddForm(CVector(2.6 * i, 2.6 * j, 0.7 * (i + j)));
      sphere->AddSphere(1.2, 8, 6);
      tracer_test::Scene::SetSurface(static_cast<KLayer*>(sphere->GetLayers().GetHead()), tracer_test::Surface{});
    }
  }
  s.Prepare();
  EXPECT_GT(CompareNearestWithBruteForce(s, random, 3.9), 4 * 300);
}
