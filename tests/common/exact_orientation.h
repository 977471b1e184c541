// Exact signs of 2D orientations of points given in doubles, and the fan-triangle containment
// and barycentric weights built on them: an oracle for ray-polygon tests that does not round.
#pragma once
#include <cmath>
#include <vector>

namespace exact_test {

struct Point2 {
  double x, y;
};

// hi + lo == a + b exactly (hi the rounded sum).
inline void TwoSum(double a, double b, double& hi, double& lo) {
  hi = a + b;
  const double bv = hi - a;
  const double av = hi - bv;
  lo = (a - av) + (b - bv);
}

// hi + lo == a * b exactly (barring underflow).
inline void TwoProduct(double a, double b, double& hi, double& lo) {
  hi = a * b;
  lo = std::fma(a, b, -hi);
}

// The sign (-1, 0, 1) of the exact sum of n terms (n at most 16). The terms are added into an
// expansion of non-overlapping components of growing magnitude by exact two-sums, whose sign is
// that of its largest component.
inline int SignOfExactSum(const double* terms, int n) {
  double e[16];
  int m = 0;
  for (int i = 0; i < n; ++i) {
    double q = terms[i];
    int grown = 0;
    for (int k = 0; k < m; ++k) {
      double hi, lo;
      TwoSum(q, e[k], hi, lo);
      if (lo != 0.0) e[grown++] = lo;
      q = hi;
    }
    if (q != 0.0) e[grown++] = q;
    m = grown;
  }
  if (m == 0) return 0;
  return e[m - 1] > 0.0 ? 1 : -1;
}

// Sign of (b - a) x (p - a), computed without rounding: positive when p lies to the left of
// the line from a to b.
inline int Orientation(Point2 a, Point2 b, Point2 p) {
  double ux, uxl, uy, uyl, vx, vxl, vy, vyl;  // u = b - a, v = p - a, each as two parts
  TwoSum(b.x, -a.x, ux, uxl);
  TwoSum(b.y, -a.y, uy, uyl);
  TwoSum(p.x, -a.x, vx, vxl);
  TwoSum(p.y, -a.y, vy, vyl);
  double terms[16];
  int n = 0;
  auto add = [&](double f, double g, double sign) {
    double hi, lo;
    TwoProduct(f, g, hi, lo);
    terms[n++] = sign * hi;
    terms[n++] = sign * lo;
  };
  // ux * vy - uy * vx, every part of each factor.
  for (double f : {ux, uxl})
    for (double g : {vy, vyl}) add(f, g, 1.0);
  for (double f : {uy, uyl})
    for (double g : {vx, vxl}) add(f, g, -1.0);
  return SignOfExactSum(terms, n);
}

// k (2 .. n - 1) of the first fan triangle (c[0], c[k - 1], c[k]) that holds p, edges and
// corners included, or 0 when none does. A triangle of exactly zero area holds nothing.
inline int FanTriangleContaining(const std::vector<Point2>& c, Point2 p) {
  if (c.size() < 3) return 0;
  // Every triangle lies within the corners' bounds: a point outside them is in none.
  double minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (const Point2& q : c) {
    minX = std::fmin(minX, q.x);
    maxX = std::fmax(maxX, q.x);
    minY = std::fmin(minY, q.y);
    maxY = std::fmax(maxY, q.y);
  }
  if (p.x < minX || p.x > maxX || p.y < minY || p.y > maxY) return 0;
  for (std::size_t k = 2; k < c.size(); ++k) {
    const Point2 q0 = c[0], q1 = c[k - 1], q2 = c[k];
    const int s = Orientation(q0, q1, q2);
    if (s == 0) continue;
    if (Orientation(q0, q1, p) * s >= 0 && Orientation(q1, q2, p) * s >= 0 && Orientation(q2, q0, p) * s >= 0)
      return int(k);
  }
  return 0;
}

// The weights (u, v) with p = q0 + u (q1 - q0) + v (q2 - q0), in long double from the
// triangle's signed areas.
inline void Barycentric(Point2 q0, Point2 q1, Point2 q2, Point2 p, double& u, double& v) {
  using L = long double;
  const L e1x = L(q1.x) - q0.x, e1y = L(q1.y) - q0.y;
  const L e2x = L(q2.x) - q0.x, e2y = L(q2.y) - q0.y;
  const L px = L(p.x) - q0.x, py = L(p.y) - q0.y;
  const L area = e1x * e2y - e1y * e2x;
  u = double((px * e2y - py * e2x) / area);
  v = double((e1x * py - e1y * px) / area);
}

}  // namespace exact_test
