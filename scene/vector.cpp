// Vector, colour and matrix arithmetic.
#include "scene/vector.h"

#include <algorithm>
#include <cmath>

#include "platform/core/archive.h"
#include "platform/core/numeric.h"

// Implements vector length and comparison, conversion between RGB and hue, saturation and
// lightness, and small matrices. A KColor holds either kind of triple in the same x, y and z, so
// the caller must know which one it has: GetHSL expects RGB, SetFromHSL expects its result and
// turns it back. Degenerate input gives a fixed result, such as a zero cosine or an empty matrix,
// rather than an exception.
IMPLEMENT_SERIAL(CVector, CObject, 0)

double CVector::Length() const { return std::sqrt(x * x + y * y + z * z); }

double CVector::CosAngle(const CVector& b) const {
  double l = Length() * b.Length();
  if (l == 0.0) return 0.0;
  return Dot(b) / l;
}

void CVector::Normalize() {
  double l = Length();
  // A zero vector stays zero instead of becoming NaN; KPolygon::CornerNormal relies on this for
  // collinear corners.
  if (l == 0.0) return;
  x /= l;
  y /= l;
  z /= l;
}

BOOL CVector::IsEqual(const CVector& b, double tolerance) const {
  // The tolerance applies per axis, so the accepted region is a box, not a sphere.
  return std::fabs(x - b.x) <= tolerance && std::fabs(y - b.y) <= tolerance && std::fabs(z - b.z) <= tolerance;
}

void CVector::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << x << y << z;
  else
    ar >> x >> y >> z;
}

void KColor::Clamp() {
  for (double* c : {&x, &y, &z}) {
    if (*c <= 0.0) *c = 0.0;
    else if (*c > 255.0) *c = 255.0;
  }
}

KColor KColor::Clamped() const {
  KColor c(*this);
  c.Clamp();
  return c;
}

KColor KColor::GetHSL() const {
  constexpr double k = 0.00392156862745098;
  double r = x * k, g = y * k, b = z * k;
  double v = std::max({r, g, b});
  double m = std::min({r, g, b});
  double l = (m + v) / 2;
  // Black leaves here, before v + m could be a zero divisor; greys leave below, before d could be
  // one.
  if (l <= 0) return KColor(0, 0, 0);
  double d = v - m;
  if (d <= 0) return KColor(0, 0, v * 255);
  double s = l <= 0.5 ? d / (v + m) : d / (2 - v - m);
  double r2 = (v - r) / d, g2 = (v - g) / d, b2 = (v - b) / d;
  // Hue is counted in sixths of a turn. Pure green (0, 255, 0) has r2 = 1, so h = 1 + 1 = 2 and
  // the stored hue is 2 / 6 * 255 = 85.
  double h;
  if (r == v)
    h = g == m ? 5 + b2 : 1 - g2;
  else if (g == v)
    h = b == m ? 1 + r2 : 3 - b2;
  else
    h = r == m ? 3 + g2 : 5 - r2;
  return KColor(h * 0.16666666666666666 * 255, s * 255, l * 255);
}

void KColor::SetFromHSL(const KColor& hsl) {
  constexpr double k = 0.00392156862745098;
  double h = hsl.x == 255.0 ? 0.0 : hsl.x * k;
  double s = hsl.y * k;
  double l = hsl.z * k;
  double v = l <= 0.5 ? l * (1 + s) : (1 - l) * s + l;
  if (v <= 0) {
    Set(0, 0, 0);
    return;
  }
  double m = 2 * l - v;
  // Hue 63.75, saturation 255 and lightness 127.5 give h * 6 = 1.5, so sector 1 with f = 0.5; v =
  // 1 and m = 0 make mid2 0.5, and the colour is (127.5, 255, 0).
  int i = SaturateToInt(h * 6);
  double f = h * 6 - i;
  double w = v * ((v - m) / v) * f;
  double mid1 = m + w, mid2 = v - w;
  double r, g, b;
  switch (i) {
    case 0: r = v; g = mid1; b = m; break;
    case 1: r = mid2; g = v; b = m; break;
    case 2: r = m; g = v; b = mid1; break;
    case 3: r = m; g = mid2; b = v; break;
    case 4: r = mid1; g = m; b = v; break;
    default: r = v; g = m; b = mid2; break;
  }
  Set(r * 255, g * 255, b * 255);
}

KMatrix::KMatrix(int rows, int columns)
    : m_rows(std::max(rows, 0)), m_columns(std::max(columns, 0)), m_e(std::size_t(m_rows) * std::size_t(m_columns)) {}

KMatrix& KMatrix::operator=(const KMatrix& o) {
  // The size is fixed at construction: assigning a matrix of another size changes nothing.
  if (o.m_rows == m_rows && o.m_columns == m_columns) m_e = o.m_e;
  return *this;
}

double& KMatrix::Element(int r, int c) {
  static thread_local double empty;
  // An empty matrix has no element to refer to, so a per-thread dummy is returned, zeroed on each
  // such call so that earlier writes do not show.
  if (m_e.empty()) return empty = 0.0;
  if (r < 0 || r >= m_rows || c < 0 || c >= m_columns) return m_e[0];
  // With 3 rows, element (1, 2) is at 2 * 3 + 1 = 7.
  return m_e[std::size_t(c) * std::size_t(m_rows) + std::size_t(r)];
}

double KMatrix::Element(int r, int c) const { return const_cast<KMatrix*>(this)->Element(r, c); }

void KMatrix::SetIdentity() {
  std::fill(m_e.begin(), m_e.end(), 0.0);
  if (m_rows == m_columns)
    for (int i = 0; i < m_rows; ++i) Element(i, i) = 1.0;
}

KMatrix KMatrix::operator*(const KMatrix& b) const {
  if (m_rows != b.m_rows || m_columns != b.m_columns) return KMatrix(0, 0);
  KMatrix out(m_rows, m_columns);
  for (int i = 0; i < m_rows; ++i)
    for (int j = 0; j < m_columns; ++j) {
      double sum = 0.0;
      for (int k = 0; k < m_columns; ++k) sum += Element(i, k) * b.Element(k, j);
      out.Element(i, j) = sum;
    }
  return out;
}

int RoundHalfToZero(double value) {
  // Exact halves go toward zero: 2.5 gives 2, -2.5 gives -2, and 2.7 gives 3.
  double t = std::trunc(value);
  double f = value - t;
  int ti = SaturateToInt(t);
  if (f < -0.5) return ti - 1;
  if (f > 0.5) return ti + 1;
  return ti;
}

void RegisterVectorClasses() { CRuntimeClass::Register(RUNTIME_CLASS(CVector)); }
