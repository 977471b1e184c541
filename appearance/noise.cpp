// The gradient noise: table construction, lattice evaluation and the octave sums.
#include "appearance/noise.h"

#include <cmath>
#include <mutex>

#include "appearance/random.h"
#include "platform/core/numeric.h"

constinit KGradientNoise theNoise{KGradientNoise::Deferred{}};

void InitializeNoise() {
  static std::once_flag once;
  std::call_once(once, [] { theNoise.Init(); });
}

double KNoise::Noise(const CVector&) const { return 0.0; }

CVector KNoise::VectorNoise(const CVector& p) const {
  const CVector c(1000.2, 1000.5, 1000.8);
  const double x = Noise(p - c);
  const double y = Noise(p);
  const double z = Noise(p + c);
  return CVector(x, y, z);
}

double KNoise::Turbulence(const CVector& p) const {
  double sum = 0.0;
  double a = 1.0;
  do {
    sum += std::fabs(Noise(p / a)) * a;
    a = a * 0.5;
  } while (a > 0.1);
  return sum;
}

CVector KNoise::VectorTurbulence(const CVector& p) const {
  CVector sum(0.0, 0.0, 0.0);
  double a = 1.0;
  do {
    sum += VectorNoise(p / a) * a;
    a = a * 0.5;
  } while (a >= 0.01);
  return sum;
}

namespace {
// The tables were first built with the length summed as z² + x², then + y²; whether a
// gradient is drawn again hinges on the last bit of that sum, so the order is kept here
// (CVector::Length sums in its own order).
double TableLength(const double* g) { return std::sqrt(g[2] * g[2] + g[0] * g[0] + g[1] * g[1]); }

void TableNormalize(double* g) {
  double l = TableLength(g);
  if (l == 0.0) return;
  g[0] /= l;
  g[1] /= l;
  g[2] /= l;
}

// Bit 14 of the 15-bit draw is the sign.
double DrawComponent() {
  int r = RandomDraw();
  int s = r < 16384 ? r : r - 32768;
  return s * 3.051850947599719e-05;
}

// 2t³ − 3t² + 1 inside one lattice step, 0 from there on.
inline double Falloff(double t) { return t < 1.0 ? (2.0 * t - 3.0) * t * t + 1.0 : 0.0; }

inline std::int64_t Abs64(std::int64_t v) { return v < 0 ? -v : v; }
}  // namespace

void KGradientNoise::Init() {
  for (int i = 0; i < kTableSize; ++i) m_permutation[i] = i;
  for (int i = 0; i < kTableSize; ++i) {
    int j = RandomDraw() & kTableMask;
    int t = m_permutation[i];
    m_permutation[i] = m_permutation[j];
    m_permutation[j] = t;
  }
  for (int i = 0; i < kTableSize; ++i) {
    double* g = m_gradient[i];
    g[0] = g[1] = g[2] = 1.0;
    while (TableLength(g) > 1.0) {
      g[0] = DrawComponent();
      g[1] = DrawComponent();
      g[2] = DrawComponent();
      TableNormalize(g);
    }
  }
}

const double* KGradientNoise::GradientAt(std::int64_t i, std::int64_t j, std::int64_t k) const {
  std::int64_t h = m_permutation[Abs64(k) & kTableMask];
  h = m_permutation[Abs64(h + j) & kTableMask];
  h = m_permutation[Abs64(h + i) & kTableMask];
  return m_gradient[h];
}

CVector KGradientNoise::Gradient(int i, int j, int k) const {
  const double* g = GradientAt(i, j, k);
  return CVector(g[0], g[1], g[2]);
}

double KGradientNoise::Noise(const CVector& p) const {
  // Truncation toward zero, not rounding down: for a coordinate in (-1, 0) the corners
  // used on that axis are 0 and 1.
  const std::int64_t ix = SaturateToInt(p.x);
  const std::int64_t iy = SaturateToInt(p.y);
  const std::int64_t iz = SaturateToInt(p.z);
  double sum = 0.0;
  for (std::int64_t i = ix; i <= ix + 1; ++i) {
    for (std::int64_t j = iy; j <= iy + 1; ++j) {
      for (std::int64_t k = iz; k <= iz + 1; ++k) {
        // The gradient is dotted with the absolute offsets, not the signed ones.
        const double ax = std::fabs(p.x - double(i));
        const double ay = std::fabs(p.y - double(j));
        const double az = std::fabs(p.z - double(k));
        const double* g = GradientAt(i, j, k);
        const double dot = g[0] * ax + g[1] * ay + g[2] * az;
        sum += Falloff(az) * Falloff(ay) * Falloff(ax) * dot;
      }
    }
  }
  const double result = sum + 0.5;
  if (!(result > 0.0)) return 0.0;  // also a NaN point
  if (result > 1.0) return 1.0;
  return result;
}
