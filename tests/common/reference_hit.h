// A polygon's inside test done again for test oracles: the fan triangles across the polygon's
// dominant axis, decided by exact orientation signs, weights in long double.
#pragma once
#include <vector>

#include "scene/polygon.h"
#include "tests/common/exact_orientation.h"

namespace exact_test {

// The polygon's corners (world positions) in the plane across its dominant axis.
inline Point2 Across(const CVector& w, int dominantAxis) {
  switch (dominantAxis) {
    case 1: return {w.y, w.z};
    case 2: return {w.x, w.z};
    default: return {w.x, w.y};
  }
}

// Whether the point of the ray at t lies in the polygon (after its UpdateGeometry). When it
// does, the hit gets what the polygon's own test gives it: point, distance, and the weights and
// corners of the first fan triangle that holds the point.
inline bool ReferenceContainsHit(const KPolygon& polygon, const KRay& ray, double t, KHitRecord& hit) {
  const CVector P = ray.PointAt(t);
  const int axis = polygon.GetDominantAxis();
  std::vector<Point2> corners;
  std::vector<const KPoint*> points;
  for (POSITION pos = polygon.GetPoints().GetHeadPosition(); pos; pos = CObList::Next(pos)) {
    const auto* point = static_cast<const KPoint*>(pos->data);
    points.push_back(point);
    corners.push_back(Across(point->GetWorld(), axis));
  }
  const Point2 p = Across(P, axis);
  const int k = FanTriangleContaining(corners, p);
  if (k == 0) return false;
  double u, v;
  Barycentric(corners[0], corners[std::size_t(k - 1)], corners[std::size_t(k)], p, u, v);
  hit.m_point = P;
  hit.m_t = t;
  hit.SetBarycentric(u, v, points[0], points[std::size_t(k - 1)], points[std::size_t(k)]);
  return true;
}

}  // namespace exact_test
