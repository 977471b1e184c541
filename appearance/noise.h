// KNoise and KGradientNoise: the lattice gradient noise of every procedural texture, and theNoise.
#pragma once
#include <cstdint>

#include "scene/vector.h"

// Noise in [0, 1] at a point of a layer's space, and the sums built on it. Subclasses supply
// only Noise; the other three are built on it here.
class KNoise {
 public:
  KNoise() = default;
  virtual ~KNoise() = default;

  virtual double Noise(const CVector& p) const;
  // (Noise(p - c), Noise(p), Noise(p + c)) with c = (1000.2, 1000.5, 1000.8).
  virtual CVector VectorNoise(const CVector& p) const;
  // Four octaves of |Noise| at frequencies 1, 2, 4 and 8; between 0 and 1.875.
  virtual double Turbulence(const CVector& p) const;
  // Seven octaves of VectorNoise (amplitudes 1 to 1/64); each component 0 to 1.984375.
  virtual CVector VectorTurbulence(const CVector& p) const;
};

class KGradientNoise final : public KNoise {
 public:
  static constexpr int kTableSize = 2048;
  static constexpr int kTableMask = kTableSize - 1;

  // Builds both tables from the calling thread's generator (Init).
  KGradientNoise() { Init(); }
  // Empty tables, for the one global generator, which InitializeNoise builds at start-up.
  struct Deferred {
    explicit constexpr Deferred() = default;
  };
  explicit constexpr KGradientNoise(Deferred) {}
  ~KGradientNoise() override = default;

  double Noise(const CVector& p) const override;
  // The gradient of lattice point (i, j, k).
  CVector Gradient(int i, int j, int k) const;
  // Fills the permutation and the gradients from the next draws of the calling thread's
  // generator; the tables are those of the sequence's start only when nothing drew before.
  void Init();

  int Permutation(int i) const { return m_permutation[i & kTableMask]; }

 private:
  // Lattice coordinates are taken as 64-bit so that the corner above INT_MAX and the
  // absolute value of INT_MIN stay defined; in range they equal the 32-bit results.
  const double* GradientAt(std::int64_t i, std::int64_t j, std::int64_t k) const;

  int m_permutation[kTableSize] = {};
  double m_gradient[kTableSize][3] = {};
};

// The system's one noise generator: read-only once InitializeNoise has built it.
extern KGradientNoise theNoise;

// Builds theNoise from the calling thread's generator; later calls do nothing. Called by
// RegisterAppearanceClasses before anything else in the program draws a number.
void InitializeNoise();
