// Tests of KPolygon: records, normal and plane, planarity, fan split, ray tests and the wireframe.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "platform/core/edit_hook.h"
#include "drawable_test_util.h"
#include "scene/form.h"
#include "scene/layer.h"
#include "scene/polygon.h"
#include "tests/common/reference_hit.h"

using namespace drawables_test;

namespace {

// A triangle whose normal points along n: p0 = 0, p1 = u, p2 = u + u x n (u perpendicular to n),
// since ((u x n) x u) = |u|^2 n.
Shape TriangleWithNormal(const CVector& n, const CVector& u) {
  // For n = (2, 0, 2) and u = (0, 1, 0), u x n is (2, 0, -2), so the corners are (0, 0, 0), (0, 1,
  // 0) and (2, 1, -2). If u is not perpendicular to n, the normal no longer points along n.
  return Shape({CVector(), u, u + u.Cross(n)});
}

// A ray straight down -z onto the plane z = 0 at (x, y).
KRay Down(double x, double y) { return KRay(CVector(x, y, 5), CVector(0, 0, -1)); }

// A regular polygon of n corners of radius 10 about the origin in z = 0.
Shape RegularPolygon(int n) {
  std::vector<CVector> corners;
  for (int k = 0; k < n; ++k) {
    // The negative angle makes the corners run clockwise seen from +z, the order that gives a
    // normal along +z under the polygon's convention.
    const double a = -2.0 * M_PI * k / n;
    corners.emplace_back(10 * std::cos(a), 10 * std::sin(a), 0);
  }
  return Shape(corners);
}

}  // namespace

TEST(PolygonGeometry, NormalDominantAxisAndPlane) {
  // These corners run counter-clockwise seen from +z and give a normal along -z; the clockwise
  // triangle below gives +z. Axes are numbered 1, 2, 3 for x, y, z.
  Shape s({CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0)});
  s.polygon.UpdateGeometry();
  EXPECT_TRUE(s.polygon.GetNormal().IsEqual(CVector(0, 0, -1), 0.0));
  EXPECT_EQ(s.polygon.GetDominantAxis(), 3);
  EXPECT_EQ(s.polygon.GetPlaneConstant(), 0.0);

  Shape raised({CVector(0, 0, 2), CVector(0, 1, 2), CVector(1, 1, 2)});
  raised.polygon.UpdateGeometry();
  EXPECT_TRUE(raised.polygon.GetNormal().IsEqual(CVector(0, 0, 1), 0.0));
  // The constant is the dot product of the normal with a corner, here (0, 0, 1) . (0, 0, 2) = 2.
  // IntersectPlane relies on it.
  EXPECT_EQ(raised.polygon.GetPlaneConstant(), 2.0);
}

TEST(PolygonGeometry, DominantAxisTiesGoToTheEarlierAxis) {
  struct Case {
    CVector n, u;
    int axis;
  } cases[] = {
      {CVector(6, 6, 5), CVector(1, -1, 0), 1},  // normal (0.6, 0.6, 0.5) scaled: x and y tie
      {CVector(5, 6, 6), CVector(0, 1, -1), 2},  // y and z tie
      {CVector(2, 0, 2), CVector(0, 1, 0), 1},   // x and z tie
      {CVector(1, 2, 3), CVector(3, 0, -1), 3},
      {CVector(-3, 1, 1), CVector(0, 1, -1), 1},  // by absolute value
      {CVector(1, -3, 1), CVector(1, 0, -1), 2},
  };
  int i = 0;
  for (const Case& c : cases) {
    // The small integer vectors give exact corner coordinates, so rounding in the input does not
    // decide which of two tied components is larger.
    Shape s = TriangleWithNormal(c.n, c.u);
    s.polygon.UpdateGeometry();
    CVector unit = c.n;
    unit.Normalize();
    EXPECT_TRUE(s.polygon.GetNormal().IsEqual(unit, 1e-12)) << "case " << i;
    EXPECT_EQ(s.polygon.GetDominantAxis(), c.axis) << "case " << i;
    ++i;
  }
}

TEST(PolygonGeometry, ComputeNormalOfDegeneratePolygons) {
  Shape two({CVector(0, 0, 0), CVector(1, 0, 0)});
  // The odd starting normal proves that ComputeNormal writes a result even with fewer than three
  // corners: it falls back to (0, 0, 1).
  two.polygon.SetNormal(CVector(5, 5, 5));
  two.polygon.ComputeNormal();
  EXPECT_TRUE(two.polygon.GetNormal().IsEqual(CVector(0, 0, 1), 0.0));

  // Three corners on one line have a zero cross product. The normal then stays the zero vector,
  // with no division by its zero length.
  Shape collinear({CVector(0, 0, 0), CVector(1, 1, 1), CVector(2, 2, 2)});
  collinear.polygon.ComputeNormal();
  EXPECT_EQ(collinear.polygon.GetNormal().Length(), 0.0);
  // The renderer's parallel test then refuses every ray.
  collinear.polygon.UpdateGeometry();
  double t;
  EXPECT_FALSE(collinear.polygon.IntersectPlane(Down(0, 0), t));

  KPolygon empty;
  empty.UpdateGeometry();  // nothing to do, nothing to crash on
  KHitRecord hit;
  EXPECT_FALSE(empty.ContainsHit(hit, Down(0, 0), 1.0));
}

TEST(PolygonGeometry, UpdateGeometryAddsTheNormalToEveryCorner) {
  Shape s({CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0), CVector(0, 1, 0)});
  // One corner starts at (0, 0, 1) and ends at zero after (0, 0, -1) is added, while the others
  // start at zero. This tells adding from overwriting. Since the sum builds up, updating twice
  // without clearing the camera vectors would count the normal twice.
  s[0]->SetCameraVector(CVector(0, 0, 1));
  s.polygon.UpdateGeometry();
  EXPECT_TRUE(s[0]->GetCameraVector().IsEqual(CVector(0, 0, 0), 0.0));
  for (std::size_t i = 1; i < 4; ++i) EXPECT_TRUE(s[i]->GetCameraVector().IsEqual(CVector(0, 0, -1), 0.0)) << i;
}

TEST(PolygonGeometry, Centroids) {
  Shape s({CVector(0, 0, 0), CVector(3, 0, 0), CVector(3, 3, 0)});
  // Local positions are set to twice the world ones so that the two centroids differ: the world
  // average is (0 + 3 + 3) / 3 = 2 in x and 1 in y, the local one (4, 2, 0).
  for (std::size_t i = 0; i < 3; ++i) s[i]->SetLocal(s[i]->GetWorld() * 2.0);
  EXPECT_TRUE(s.polygon.GetPosition().IsEqual(CVector(2, 1, 0), 1e-12));
  EXPECT_TRUE(s.polygon.GetLocalCentroid().IsEqual(CVector(4, 2, 0), 1e-12));
  EXPECT_TRUE(s.polygon.HasPoint(s[1]));
  KPoint other;
  EXPECT_FALSE(s.polygon.HasPoint(&other));
}

TEST(PolygonGeometry, Planarity) {
  // Corners after the third are measured against the plane of the first three. A distance of 0.001
  // on either side still passes and 0.0011 does not. The five-corner row has a good fourth corner
  // and a bad fifth, so the check must go on to the end. Two corners are not planar.
  struct Case {
    std::vector<CVector> corners;
    BOOL planar;
  } cases[] = {
      {{CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0), CVector(0, 1, 0.001)}, TRUE},
      {{CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0), CVector(0, 1, -0.001)}, TRUE},
      {{CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0), CVector(0, 1, 0.0011)}, FALSE},
      {{CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0), CVector(0, 1, 0), CVector(-1, 0.5, 0.5)}, FALSE},
      {{CVector(0, 0, 0), CVector(1, 0, 0)}, FALSE},
      // Collinear first corners: a zero normal puts every further corner in the plane.
      {{CVector(0, 0, 0), CVector(1, 0, 0), CVector(2, 0, 0), CVector(7, 8, 9)}, TRUE},
  };
  int i = 0;
  for (const Case& c : cases) {
    Shape s(c.corners);
    EXPECT_EQ(s.polygon.IsPlanar(), c.planar) << "case " << i++;
  }
}

TEST(PolygonGeometry, PlanarityOfATriangleLeavesTheNormalAlone) {
  Shape s({CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0)});
  // The value (3, 4, 5) is a marker that no computation here would produce. A triangle is answered
  // without touching the normal, whereas a quad needs the plane and overwrites it, so callers
  // cannot count on the normal surviving IsPlanar.
  s.polygon.SetNormal(CVector(3, 4, 5));
  EXPECT_TRUE(s.polygon.IsPlanar());
  EXPECT_TRUE(s.polygon.GetNormal().IsEqual(CVector(3, 4, 5), 0.0));

  Shape quad({CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0), CVector(0, 1, 0)});
  quad.polygon.SetNormal(CVector(3, 4, 5));
  EXPECT_TRUE(quad.polygon.IsPlanar());
  EXPECT_TRUE(quad.polygon.GetNormal().IsEqual(CVector(0, 0, -1), 0.0));  // recomputed
}

namespace {
// Returns the corners in list order as pointers, so that comparisons check that the same point
// objects are shared and not merely equal positions.
std::vector<const KPoint*> Corners(const KPolygon& p) {
  std::vector<const KPoint*> out;
  for (POSITION pos = p.GetPoints().GetHeadPosition(); pos;) out.push_back(static_cast<const KPoint*>(CObList::GetNext(pos)));
  return out;
}
// Deletes the polygons that SplitIntoFan puts in the list, which nothing else in these tests does.
// GetNext moves the position on before the element is deleted, so the walk never reads a freed
// polygon. The corner points are not freed by this, as polygons do not own them.
struct OwnedPolygons {
  KObList list;
  ~OwnedPolygons() {
    for (POSITION pos = list.GetHeadPosition(); pos;) delete CObList::GetNext(pos);
  }
};
}  // namespace

TEST(PolygonFan, NonPlanarPentagonSplitsIntoTriangles) {
  // The last corner is lifted to z = 1, which takes it out of the plane of the first three; a
  // planar pentagon would be left whole.
  Shape s({CVector(0, 0, 0), CVector(1, 0, 0), CVector(2, 1, 0), CVector(1, 2, 0), CVector(0, 1, 1)});
  s.polygon.Select(TRUE);
  OwnedPolygons out;
  s.polygon.SplitIntoFan(out.list);
  // Five corners make a fan of three triangles. Two are new and go to the list in fan order, and
  // the polygon itself shrinks to the last one, (P0, P3, P4), so it keeps its identity and its
  // selection need not be copied to the new ones.
  ASSERT_EQ(out.list.GetCount(), 2);
  auto* first = static_cast<KPolygon*>(out.list.GetHead());
  auto* second = static_cast<KPolygon*>(out.list.GetTail());
  EXPECT_EQ(Corners(*first), (std::vector<const KPoint*>{s[0], s[1], s[2]}));
  EXPECT_EQ(Corners(*second), (std::vector<const KPoint*>{s[0], s[2], s[3]}));
  EXPECT_EQ(Corners(s.polygon), (std::vector<const KPoint*>{s[0], s[3], s[4]}));
  EXPECT_FALSE(first->IsSelected());
  EXPECT_EQ(first->GetNormal().Length(), 0.0);  // geometry not updated
}

TEST(PolygonFan, PlanarAndSmallPolygonsStayWhole) {
  // Three reasons for leaving a polygon alone: it is planar, it is already a triangle whatever its
  // heights, or it has too few corners to split.
  struct Case {
    std::vector<CVector> corners;
  } cases[] = {
      {{CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0), CVector(0, 1, 0)}},
      {{CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 5)}},
      {{CVector(0, 0, 0), CVector(1, 0, 0)}},
  };
  int i = 0;
  for (const Case& c : cases) {
    Shape s(c.corners);
    OwnedPolygons out;
    s.polygon.SplitIntoFan(out.list);
    EXPECT_TRUE(out.list.IsEmpty()) << "case " << i;
    EXPECT_EQ(s.polygon.GetPointCount(), int(c.corners.size())) << "case " << i;
    ++i;
  }
}

TEST(PolygonFan, ManyCornersSplitWithoutLimit) {
  Shape s = RegularPolygon(300);
  // Lifting a single corner in the middle of the ring makes the polygon non-planar, without which
  // no split would happen.
  s[150]->SetWorld(CVector(s[150]->GetWorld().x, s[150]->GetWorld().y, 1.0));
  OwnedPolygons out;
  s.polygon.SplitIntoFan(out.list);
  // A fan over 300 corners has 298 triangles, of which 297 go to the list and the last stays in
  // the polygon.
  ASSERT_EQ(out.list.GetCount(), 297);
  // The list entry for k holds (P0, Pk-1, Pk). k starts at 2, the first triangle, and reaches 298
  // at the tail.
  std::size_t k = 2;
  for (POSITION pos = out.list.GetHeadPosition(); pos; ++k) {
    auto* t = static_cast<KPolygon*>(CObList::GetNext(pos));
    ASSERT_EQ(Corners(*t), (std::vector<const KPoint*>{s[0], s[k - 1], s[k]})) << k;
  }
  EXPECT_EQ(Corners(s.polygon), (std::vector<const KPoint*>{s[0], s[298], s[299]}));
}

TEST(PolygonRay, PlaneTestRefusesNearlyParallelRays) {
  Shape s({CVector(0, 0, 2), CVector(0, 1, 2), CVector(1, 1, 2)});  // normal (0, 0, 1), constant 2
  s.polygon.UpdateGeometry();
  // With d the dot product of normal and direction, a ray is refused when |d| is below 0.00001,
  // and that value itself passes. Otherwise t = (constant - normal . origin) / d, so from z = 7
  // going up it is (2 - 7) / 1 = -5. A negative t is still reported as a hit, which leaves the
  // caller to discard it.
  struct Case {
    CVector origin, direction;
    BOOL hit;
    double t;
  } cases[] = {
      {CVector(0, 0, 0), CVector(1, 0, 0.000009), FALSE, 0.000009},  // t holds d
      {CVector(0, 0, 0), CVector(1, 0, 0.00001), TRUE, 2.0 / 0.00001},
      {CVector(0, 0, 0), CVector(1, 0, -0.00001), TRUE, -2.0 / 0.00001},
      {CVector(0, 0, 7), CVector(0, 0, 1), TRUE, -5.0},  // behind the origin: still answered
      {CVector(3, 4, 7), CVector(0, 0, -1), TRUE, 5.0},
  };
  int i = 0;
  for (const Case& c : cases) {
    // The preset 123 shows that t is written even on refusal, when it holds d and not a distance.
    // Callers must look at the return value before using t.
    double t = 123.0;
    EXPECT_EQ(s.polygon.IntersectPlane(KRay(c.origin, c.direction), t), c.hit) << "case " << i;
    EXPECT_DOUBLE_EQ(t, c.t) << "case " << i;
    ++i;
  }
}

TEST(PolygonRay, ContainmentInsideOnTheEdgeAndOutside) {
  // The unit square in z = 0 in two corner orders: the second starts along y, so that the first
  // fan triangle has a1 = 0 (the other branch of the test).
  const std::vector<CVector> alongX{CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0), CVector(0, 1, 0)};
  const std::vector<CVector> alongY{CVector(0, 0, 0), CVector(0, 1, 0), CVector(1, 1, 0), CVector(1, 0, 0)};
  // u weighs the previous corner and v the current one; P0 takes the rest. For (0.75, 0.25) in the
  // triangle (0, 0), (1, 0), (1, 1), y gives v = 0.25 and x gives u = 0.75 - 0.25 = 0.5.
  struct Case {
    const std::vector<CVector>* corners;
    double x, y;
    BOOL inside;
    int triangle;  // k of the fan triangle (P0, Pk-1, Pk) that holds the hit
    double u, v;
  } cases[] = {
      {&alongX, 0.75, 0.25, TRUE, 2, 0.5, 0.25},
      {&alongX, 0.25, 0.75, TRUE, 3, 0.25, 0.5},
      {&alongX, 0.5, 0.5, TRUE, 2, 0.0, 0.5},  // on the shared diagonal: the earlier triangle
      {&alongX, 0.0, 0.0, TRUE, 2, 0.0, 0.0},  // corners and edges are inside
      {&alongX, 1.0, 1.0, TRUE, 2, 0.0, 1.0},
      {&alongX, 0.0, 1.0, TRUE, 3, 0.0, 1.0},
      {&alongX, 0.5, 0.0, TRUE, 2, 0.5, 0.0},
      {&alongX, 1.0, 0.3, TRUE, 2, 0.7, 0.3},
      {&alongX, 1.0001, 0.5, FALSE, 0, 0, 0},
      {&alongX, 0.5, -0.0001, FALSE, 0, 0, 0},
      {&alongX, -0.5, 0.5, FALSE, 0, 0, 0},
      {&alongX, 2.0, 2.0, FALSE, 0, 0, 0},
      {&alongY, 0.25, 0.75, TRUE, 2, 0.5, 0.25},
      {&alongY, 0.75, 0.25, TRUE, 3, 0.25, 0.5},
      {&alongY, 0.0, 0.5, TRUE, 2, 0.5, 0.0},
      {&alongY, 0.5, 0.5, TRUE, 2, 0.0, 0.5},
      {&alongY, -0.01, 0.5, FALSE, 0, 0, 0},
      {&alongY, 0.5, 1.01, FALSE, 0, 0, 0},
  };
  int i = 0;
  for (const Case& c : cases) {
    Shape s(*c.corners);
    s.polygon.UpdateGeometry();
    KHitRecord hit;
    // A miss must leave the record as it was, so that testing one polygon cannot spoil a hit found
    // on another. The impossible distance -1 makes a stray write visible.
    hit.m_t = -1.0;
    const KRay ray = Down(c.x, c.y);
    double t;
    // The order matters: UpdateGeometry supplies the plane and dominant axis, IntersectPlane turns
    // them into t, and ContainsHit takes the point at t along the ray.
    ASSERT_TRUE(s.polygon.IntersectPlane(ray, t)) << "case " << i;
    EXPECT_DOUBLE_EQ(t, 5.0) << "case " << i;
    EXPECT_EQ(s.polygon.ContainsHit(hit, ray, t), c.inside) << "case " << i;
    if (c.inside) {
      EXPECT_TRUE(hit.GetPoint().IsEqual(CVector(c.x, c.y, 0), 1e-12)) << "case " << i;
      EXPECT_EQ(hit.m_t, t) << "case " << i;
      EXPECT_NEAR(hit.m_u, c.u, 1e-12) << "case " << i;
      EXPECT_NEAR(hit.m_v, c.v, 1e-12) << "case " << i;
      EXPECT_EQ(hit.m_first, s[0]) << "case " << i;
      EXPECT_EQ(hit.m_previous, s[std::size_t(c.triangle - 1)]) << "case " << i;
      EXPECT_EQ(hit.m_current, s[std::size_t(c.triangle)]) << "case " << i;
    } else {
      EXPECT_EQ(hit.m_t, -1.0) << "case " << i;  // untouched
      EXPECT_EQ(hit.m_first, nullptr) << "case " << i;
    }
    ++i;
  }
}

TEST(PolygonRay, ContainmentAcrossEachDominantAxis) {
  // Containment is decided in the two coordinates left after dropping the dominant axis. In the
  // plane x = 2 the triangle becomes (0, 0), (1, 0), (1, 1) in (y, z), so (0.8, 0.2) lies inside
  // and (0.2, 0.8), above the diagonal, lies outside.
  struct Case {
    std::vector<CVector> corners;
    KRay ray;
    int axis;
    BOOL inside;
  } cases[] = {
      {{CVector(2, 0, 0), CVector(2, 1, 0), CVector(2, 1, 1)}, KRay(CVector(0, 0.8, 0.2), CVector(1, 0, 0)), 1, TRUE},
      {{CVector(2, 0, 0), CVector(2, 1, 0), CVector(2, 1, 1)}, KRay(CVector(0, 0.2, 0.8), CVector(1, 0, 0)), 1, FALSE},
      {{CVector(0, 3, 0), CVector(1, 3, 0), CVector(1, 3, 1)}, KRay(CVector(0.8, 0, 0.2), CVector(0, 1, 0)), 2, TRUE},
      {{CVector(0, 3, 0), CVector(1, 3, 0), CVector(1, 3, 1)}, KRay(CVector(0.2, 0, 0.8), CVector(0, 1, 0)), 2, FALSE},
  };
  int i = 0;
  for (const Case& c : cases) {
    Shape s(c.corners);
    s.polygon.UpdateGeometry();
    EXPECT_EQ(s.polygon.GetDominantAxis(), c.axis) << "case " << i;
    double t;
    ASSERT_TRUE(s.polygon.IntersectPlane(c.ray, t)) << "case " << i;
    KHitRecord hit;
    EXPECT_EQ(s.polygon.ContainsHit(hit, c.ray, t), c.inside) << "case " << i;
    ++i;
  }
}

TEST(PolygonRay, ObliqueRaysHitWhereTheyMeetThePlane) {
  // Rays that cross the plane at a slant: the plane test gives the distance to the crossing
  // along the unit direction, and the containment test takes the point that far along the ray,
  // in every coordinate.
  const std::vector<CVector> square{CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0), CVector(0, 1, 0)};
  // The plane z = x / 2 (normal (2, 0, -4) normalised, dominant axis z): fan triangles over
  // (x, y) = (0, 0), (2, 0), (2, 2), (0, 2).
  const std::vector<CVector> tilted{CVector(0, 0, 0), CVector(2, 0, 1), CVector(2, 2, 1), CVector(0, 2, 0)};
  // In x = 2 (dominant axis x) and in y = 3 (dominant axis y).
  const std::vector<CVector> acrossX{CVector(2, 0, 0), CVector(2, 1, 0), CVector(2, 1, 1)};
  const std::vector<CVector> acrossY{CVector(0, 3, 0), CVector(1, 3, 0), CVector(1, 3, 1)};
  // Each origin differs from its target in at least two coordinates, so a containment test that
  // took one from the origin instead of the crossing point would give a wrong answer or wrong
  // weights.
  struct Case {
    const std::vector<CVector>* corners;
    CVector origin, target;  // the ray runs from origin through target, a point of the plane
    BOOL inside;
    int triangle;
    double u, v;
  } cases[] = {
      {&square, CVector(2, -1, 4), CVector(0.75, 0.25, 0), TRUE, 2, 0.5, 0.25},
      {&square, CVector(-3, 2, -5), CVector(0.25, 0.75, 0), TRUE, 3, 0.25, 0.5},
      {&square, CVector(0.5, 0.5, 4), CVector(1.1, 0.5, 0), FALSE, 0, 0, 0},
      {&square, CVector(0.5, 0.5, 4), CVector(0.5, -0.1, 0), FALSE, 0, 0, 0},
      {&tilted, CVector(-3, 4, 6), CVector(1.5, 0.5, 0.75), TRUE, 2, 0.5, 0.25},
      {&tilted, CVector(4, -1, -2), CVector(0.5, 1.5, 0.25), TRUE, 3, 0.25, 0.5},
      {&tilted, CVector(-3, 4, 6), CVector(2.5, 1, 1.25), FALSE, 0, 0, 0},
      {&acrossX, CVector(-1, 3, -2), CVector(2, 0.8, 0.2), TRUE, 2, 0.6, 0.2},
      {&acrossX, CVector(-1, 3, -2), CVector(2, 0.2, 0.8), FALSE, 0, 0, 0},
      {&acrossY, CVector(2, 0, 1), CVector(0.8, 3, 0.2), TRUE, 2, 0.6, 0.2},
      {&acrossY, CVector(2, 0, 1), CVector(0.2, 3, 0.8), FALSE, 0, 0, 0},
  };
  int i = 0;
  for (const Case& c : cases) {
    Shape s(*c.corners);
    s.polygon.UpdateGeometry();
    CVector direction = c.target - c.origin;
    const double distance = direction.Length();
    // The distance is taken before normalising, because t equals it only for a unit direction. In
    // the first row the step (-1.25, 1.25, -4) has length of about 4.37, which is the t expected.
    direction.Normalize();
    const KRay ray(c.origin, direction);
    double t = 0;
    ASSERT_TRUE(s.polygon.IntersectPlane(ray, t)) << "case " << i;
    EXPECT_NEAR(t, distance, 1e-12) << "case " << i;
    KHitRecord hit;
    hit.m_t = -1.0;
    EXPECT_EQ(s.polygon.ContainsHit(hit, ray, t), c.inside) << "case " << i;
    if (c.inside) {
      EXPECT_NEAR(hit.GetPoint().x, c.target.x, 1e-12) << "case " << i;
      EXPECT_NEAR(hit.GetPoint().y, c.target.y, 1e-12) << "case " << i;
      EXPECT_NEAR(hit.GetPoint().z, c.target.z, 1e-12) << "case " << i;
      EXPECT_EQ(hit.m_t, t) << "case " << i;
      EXPECT_NEAR(hit.m_u, c.u, 1e-12) << "case " << i;
      EXPECT_NEAR(hit.m_v, c.v, 1e-12) << "case " << i;
      EXPECT_EQ(hit.m_previous, s[std::size_t(c.triangle - 1)]) << "case " << i;
      EXPECT_EQ(hit.m_current, s[std::size_t(c.triangle)]) << "case " << i;
    } else {
      EXPECT_EQ(hit.m_t, -1.0) << "case " << i;
    }
    ++i;
  }
}

TEST(PolygonRay, ManyCornersAreTestedToTheLastTriangle) {
  Shape s = RegularPolygon(300);
  s.polygon.UpdateGeometry();
  // The centre of the last fan triangle (P0, P298, P299), a thin sliver along the rim.
  const CVector p = (s[0]->GetWorld() + s[298]->GetWorld() + s[299]->GetWorld()) / 3.0;
  KHitRecord hit;
  // IntersectPlane is skipped: the polygon lies in z = 0 and Down starts at z = 5, so t is known
  // to be 5.
  EXPECT_TRUE(s.polygon.ContainsHit(hit, Down(p.x, p.y), 5.0));
  EXPECT_EQ(hit.m_previous, s[298]);
  EXPECT_EQ(hit.m_current, s[299]);
  // The middle of the last rim edge is pushed outwards by 0.1 percent, just past the edge. A test
  // that was loose at the rim would still accept it.
  const CVector q = (s[298]->GetWorld() + s[299]->GetWorld()) * (0.5 * 1.001);
  EXPECT_FALSE(s.polygon.ContainsHit(hit, Down(q.x, q.y), 5.0));
}

namespace {

// The polygon's answer against the exact test for one ray at the plane distance t: the same
// verdict, and for a hit the same triangle with weights that agree. Empty when they agree.
std::string DisagreementWithExactTest(const KPolygon& polygon, const KRay& ray, double t) {
  KHitRecord got, want;
  const bool inside = polygon.ContainsHit(got, ray, t) != FALSE;
  const bool expected = exact_test::ReferenceContainsHit(polygon, ray, t, want);
  std::ostringstream out;
  out.precision(17);
  const CVector P = ray.PointAt(t);
  if (inside != expected) {
    out << (inside ? "a hit that is not there" : "a hit missed") << " at (" << P.x << ", " << P.y << ", " << P.z << ")";
  } else if (inside && (got.m_previous != want.m_previous || got.m_current != want.m_current ||
                        std::fabs(got.m_u - want.m_u) > 1e-9 || std::fabs(got.m_v - want.m_v) > 1e-9)) {
    out << "weights (" << got.m_u << ", " << got.m_v << ") for (" << want.m_u << ", " << want.m_v << ") at (" << P.x
        << ", " << P.y << ", " << P.z << ")";
  }
  return out.str();
}

}  // namespace

// A quad whose first edge runs 1e-15 off the y axis, so that the first fan triangle's extent in
// x along that edge is rounding noise beside its other extents. Rays onto the plane far beyond
// the quad must miss it; rays onto it hit where the exact test says.
TEST(PolygonRay, FirstEdgeAlmostAlongAnAxisGivesNoFarHits) {
  Shape s({CVector(0, 0, 0), CVector(1e-15, 100, 0), CVector(100, 100, 0), CVector(100, 0, 0)});
  s.polygon.UpdateGeometry();
  ASSERT_EQ(s.polygon.GetDominantAxis(), 3);
  std::string first, firstFar;
  int wrong = 0, farHits = 0;
  for (int a = 0; a <= 400; ++a) {
    const double x = a * 0.25 + 0.0123;
    for (double y : {-400.0, -0.5, 0.5, 33.3, 99.5, 100.5, 150.0, 300.0, 512.0, 1000.0, 5000.0}) {
      const std::string d = DisagreementWithExactTest(s.polygon, Down(x, y), 5.0);
      if (!d.empty() && wrong++ == 0) first = d;
      KHitRecord hit;
      if ((y < 0 || y > 100) && s.polygon.ContainsHit(hit, Down(x, y), 5.0) && farHits++ == 0)
        firstFar = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  EXPECT_EQ(farHits, 0) << "rays beyond the quad hit it, first at " << firstFar;
  EXPECT_EQ(wrong, 0) << "first: " << first;
}

// Sphere meshes as the generator makes them: their corners come from sines and cosines of
// multiples of 90 degrees, whose rounding leaves coordinates of about 1e-16 where the exact value
// is 0. Rays in every direction onto every polygon's plane, near the polygon and hundreds of
// units from it, must be answered as the exact test answers them.
TEST(PolygonRay, SphereMeshCornersAgreeWithTheExactTest) {
  const struct {
    double radius;
    int columns, rows;
    CVector at;
  } spheres[] = {
      {1, 4, 4, CVector(0, 0, 0)},
      {5, 8, 6, CVector(0, 0, 0)},
      {5, 8, 6, CVector(7, -3, 2)},
      {1, 16, 2, CVector(0, 0, 0)},
      {50, 4, 4, CVector(0, 0, 0)},
  };
  for (const auto& sphere : spheres) {
    KObject form;
    form.AddSphere(sphere.radius, sphere.columns, sphere.rows);
    form.SetPosition(sphere.at);
    form.UpdateWorld();
    form.UpdateGeometry();
    std::mt19937 random(99);
    std::uniform_real_distribution<double> spread(-1, 1);
    std::string first, firstFalse;
    int wrong = 0, falseHits = 0, hits = 0;
    const KLayer* layer = static_cast<const KLayer*>(form.GetLayers().GetHead());
    for (POSITION pos = layer->GetPolygons().GetHeadPosition(); pos; pos = CObList::Next(pos)) {
      const auto* polygon = static_cast<const KPolygon*>(pos->data);
      const CVector centre = polygon->GetPosition();
      for (int r = 0; r < 2000; ++r) {
        const double reach = (r % 3 == 0 ? 0.5 : r % 3 == 1 ? 3.0 : 100.0) * sphere.radius;
        const CVector target = centre + CVector(spread(random), spread(random), spread(random)) * reach;
        const CVector origin = sphere.at + CVector(spread(random), spread(random), spread(random)) * 4.0 * sphere.radius;
        CVector direction = target - origin;
        direction.Normalize();
        const KRay ray(origin, direction);
        double t;
        if (!polygon->IntersectPlane(ray, t) || t < 0.00001) continue;
        KHitRecord hit;
        const bool inside = polygon->ContainsHit(hit, ray, t) != FALSE;
        const bool expected = exact_test::ReferenceContainsHit(*polygon, ray, t, hit);
        hits += expected;
        if (inside && !expected && falseHits++ == 0) firstFalse = DisagreementWithExactTest(*polygon, ray, t);
        const std::string d = DisagreementWithExactTest(*polygon, ray, t);
        if (!d.empty() && wrong++ == 0) first = d;
      }
    }
    const std::string which = "sphere of radius " + std::to_string(sphere.radius) + ", " +
                              std::to_string(sphere.columns) + " by " + std::to_string(sphere.rows);
    EXPECT_EQ(falseHits, 0) << which << ", first: " << firstFalse;
    EXPECT_EQ(wrong, 0) << which << ", first: " << first;
    EXPECT_GT(hits, 1000) << which << ": the rays should hit the polygons often";
  }
}

TEST(PolygonRay, InterpolatedNormalWeighsTheTriangleCorners) {
  KPoint a, b, c;
  a.SetCameraVector(CVector(1, 0, 0));
  b.SetCameraVector(CVector(0, 1, 0));
  c.SetCameraVector(CVector(0, 0, 1));
  KHitRecord hit;
  // The corners carry unit vectors along different axes, so each component of the result shows one
  // weight: 1 - 0.25 - 0.5 = 0.25 for the first corner, then u = 0.25 and v = 0.5. The vectors
  // blended are the camera vectors, where UpdateGeometry sums the normals.
  hit.SetBarycentric(0.25, 0.5, &a, &b, &c);
  EXPECT_TRUE(hit.InterpolateNormal().IsEqual(CVector(0.25, 0.25, 0.5), 1e-15));
  CVector past;
  // PointPast goes 0.00001 beyond the given distance: z = 1 + 2 + 0.00001.
  KRay::PointPast(KRay(CVector(1, 1, 1), CVector(0, 0, 1)), 2.0, past);
  EXPECT_TRUE(past.IsEqual(CVector(1, 1, 3.00001), 1e-15));
}

// ---- Records ----

TEST(PolygonRecord, BytesFollowTheRecordTable) {
  KPoint a(1, 2, 3), b(4, 5, 6), c(7, 8, 9);
  KPolygon p;
  p.AddPoint(&a);
  p.AddPoint(&b);
  p.AddPoint(&c);
  p.AddPoint(&a);  // a corner used twice is a back-reference
  // Normal and mark get values here so that the byte comparison and the reloaded polygon can show
  // that neither is stored.
  p.UpdateGeometry();
  p.SetMark(5);
  const auto bytes = Store([&](CArchive& ar) { ar.WriteObject(&p); });
  // KPolygon takes class index 1 and the polygon 2; KPoint class 3, a 4, b 5, c 6.
  const auto expected = Bytes()
                            .NewClass("KPolygon")
                            .Word(1)
                            .Word(1)
                            .Word(4)
                            .NewClass("KPoint").Word(1).Word(1).Vector(1, 2, 3)
                            .Word(0x8003).Word(1).Word(1).Vector(4, 5, 6)
                            .Word(0x8003).Word(1).Word(1).Vector(7, 8, 9)
                            .Word(4)
                            .b;
  // The word 4 after the polygon's header is the corner count, which includes the repeat; the
  // final 4 is the object index of a. 0x8003 is the archive's tag for a class already written, the
  // high bit combined with class index 3.
  EXPECT_EQ(bytes, expected);

  std::unique_ptr<CObject> read;
  EXPECT_EQ(Load(bytes, [&](CArchive& ar) { read.reset(ar.ReadObject(RUNTIME_CLASS(KPolygon))); }), 0u);
  auto* q = static_cast<KPolygon*>(read.get());
  auto corners = Corners(*q);
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_EQ(corners[0], corners[3]);  // one shared point
  EXPECT_TRUE(corners[1]->GetLocal().IsEqual(CVector(4, 5, 6), 0.0));
  EXPECT_EQ(q->GetNormal().Length(), 0.0);  // derived values are not stored
  EXPECT_EQ(q->GetMark(), 0);
  // The polygon does not delete its corners, so the test does. The loop stops at 3 because the
  // fourth entry is the first point again and would be deleted twice.
  for (std::size_t i = 0; i < 3; ++i) delete corners[i];
}

TEST(PolygonRecord, LoadingAppendsAndSkipsOtherVersions) {
  KPoint kept;
  KPolygon p;
  p.AddPoint(&kept);
  std::unique_ptr<KPoint> added;
  Load(Bytes().Word(1).Word(1).Word(1).NewClass("KPoint").Word(1).Word(1).Vector(1, 1, 1).b,
       [&](CArchive& ar) { p.Serialize(ar); });
  ASSERT_EQ(p.GetPointCount(), 2);
  // The loaded point was appended, so it is the tail. The unique_ptr takes it over because the
  // polygon will not free it, while kept lives on the stack and must not be deleted.
  added.reset(static_cast<KPoint*>(p.GetPoints().GetTail()));
  EXPECT_EQ(p.GetPoints().GetHead(), &kept);

  KPolygon q;
  const auto other = Bytes().Word(2).Word(1).Word(0).b;
  // Only the version word is consumed: the count behind it is not read.
  EXPECT_EQ(Load(other, [&](CArchive& ar) { q.Serialize(ar); }), other.size() - 2);
  EXPECT_EQ(q.GetPointCount(), 0);
}

TEST(PolygonRecord, AMemberThatIsNotAPointIsADamagedFile) {
  // Each record has a valid header and then a bad corner. The first fails after one good point, so
  // the error must also be caught in mid-list.
  struct Case {
    Bytes bytes;
  } cases[] = {
      {Bytes().NewClass("KPolygon").Word(1).Word(1).Word(2).NewClass("KPoint").Word(1).Word(1).Vector(0, 0, 0)
           .NewClass("KLayer")},
      {Bytes().NewClass("KPolygon").Word(1).Word(1).Word(1).Word(0)},  // null corner
      {Bytes().NewClass("KPolygon").Word(1).Word(1).Word(1).Word(2)},  // the polygon itself
      {Bytes().NewClass("KPolygon").Word(1).Word(1).Word(1).NewClass("KVector")},  // unknown class
  };
  int i = 0;
  for (const Case& c : cases) {
    std::unique_ptr<CObject> read;
    EXPECT_EQ(LoadFailure(c.bytes.b, [&](CArchive& ar) { read.reset(ar.ReadObject(RUNTIME_CLASS(KPolygon))); }),
              CArchiveException::badClass)
        << "case " << i;
    // The exception leaves ReadObject before it returns, so reset never runs and no half-read
    // polygon reaches the caller.
    EXPECT_EQ(read, nullptr) << "case " << i;
    ++i;
  }
}

TEST(PolygonRecord, PointsMadeByAGoodRecordGoToTheLoadScope) {
  const auto bytes = Bytes()
                         .Word(1).Word(1).Word(3)
                         .NewClass("KPoint").Word(1).Word(1).Vector(1, 0, 0)
                         .Word(0x8001).Word(1).Word(1).Vector(2, 0, 0)
                         .Word(2)
                         .b;
  KPolygon p;
  // The scope has to exist before the load starts, as it collects the points while they are
  // created. Here KPoint is the first class in the archive, so its tag is 0x8001 and the word 2
  // refers back to the first point.
  KPointLoadScope scope;
  Load(bytes, [&](CArchive& ar) { p.Serialize(ar); });
  ASSERT_EQ(scope.GetPoints().size(), 2u);  // the back-reference is not a new point
  EXPECT_EQ(scope.GetPoints()[0], p.GetPoints().GetHead());
  // The polygon's list still holds these pointers afterwards, so its corners must not be read past
  // this line.
  scope.DeleteAll();
}

TEST(PolygonRecord, AFailedRecordKeepsNoPointItFreed) {
  // A new point, a corner naming it again, then the stream ends: the point the record made is
  // freed, and the polygon holds it in neither place (a sanitizer build sees a use of it).
  const auto bytes = Bytes()
                         .Word(1).Word(1).Word(3)
                         .NewClass("KPoint").Word(1).Word(1).Vector(1, 0, 0)
                         .Word(2)
                         .b;
  KPoint kept(5, 5, 5);
  KPolygon p;
  p.AddPoint(&kept);
  KPointLoadScope scope;
  EXPECT_EQ(LoadFailure(bytes, [&](CArchive& ar) { p.Serialize(ar); }), CArchiveException::endOfFile);
  EXPECT_TRUE(scope.GetPoints().empty());
  ASSERT_EQ(p.GetPointCount(), 1);
  EXPECT_EQ(p.GetPoints().GetHead(), &kept);
  p.UpdateGeometry();
}

// ---- Properties ----

TEST(PolygonProperties, SheetShowsThePointCount) {
  std::vector<KInfoSheet> shown;
  EditHook<KInfoSheet> old = SetEditHook<KInfoSheet>([&](KInfoSheet& s) {
    shown.push_back(s);
    return TRUE;
  });
  Shape s({CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0), CVector(0, 1, 0)});
  // ShowProperties returns FALSE even though the hook answers TRUE: showing the sheet does not
  // count as a change.
  EXPECT_FALSE(s.polygon.ShowProperties());
  SetEditHook<KInfoSheet>(old);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, CString("Polygon Properties"));
  EXPECT_EQ(shown[0].helpContext, 1004);
  EXPECT_EQ(shown[0].lines, (std::vector<CString>{"Points\t4"}));
  EXPECT_TRUE(s.polygon.CanSelectComponents() && s.polygon.HasProperties());
  EXPECT_FALSE(s.polygon.CanMove() || s.polygon.CanRotate() || s.polygon.CanScale() || s.polygon.HasInfo());
}
