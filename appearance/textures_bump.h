// Normal-perturbing textures: rolling bumps, radial wave and roughness.
#pragma once

#include "appearance/texture.h"

// Two crossing sine waves along u and v.
class KRollingBumpsTexture : public KTexture {
  DECLARE_SERIAL(KRollingBumpsTexture)
 public:
  double m_xPhase = 0.0;
  double m_yPhase = 0.0;
  double m_height = 0.01;
  double m_waveLength = 0.2;
  WORD m_mapping = kMappingPlane;

  CString GetName() const override;
  void PrepareForRender() override;
  BOOL ModifiesNormal() const override { return TRUE; }
  void Evaluate(const KLayer& layer, const CVector& point, const CVector& normal, KColor& color,
                KColor& filter, KColor& reflect, CVector& normalOut) const override;
  void Serialize(CArchive& ar) override;

  // Computed by PrepareForRender; until then (or with a wave length that gives no finite wave
  // number) the texture leaves the normal as it arrives.
  double WaveNumber() const { return m_k; }
  double Slope() const { return m_slope; }
  bool IsPrepared() const { return m_prepared; }

 private:
  double m_k = 0.0;
  double m_slope = 0.0;
  bool m_prepared = false;
};

// Concentric waves about the middle of the (u, v) square, fading with the distance.
class KRadialWaveTexture : public KTexture {
  DECLARE_SERIAL(KRadialWaveTexture)
 public:
  double m_phase = 0.0;
  double m_radiusAtHalfAmplitude = 0.2;
  double m_height = 0.01;
  double m_waveLength = 0.2;
  WORD m_mapping = kMappingPlane;

  CString GetName() const override;
  void PrepareForRender() override;
  BOOL ModifiesNormal() const override { return TRUE; }
  void Evaluate(const KLayer& layer, const CVector& point, const CVector& normal, KColor& color,
                KColor& filter, KColor& reflect, CVector& normalOut) const override;
  void Serialize(CArchive& ar) override;

  double WaveNumber() const { return m_k; }
  double Amplitude() const { return m_amplitude; }
  bool IsPrepared() const { return m_prepared; }

 private:
  double m_k = 0.0;
  double m_amplitude = 0.0;
  bool m_prepared = false;
};

// A random tilt of the normal from the noise or the turbulence.
class KRoughnessTexture : public KTexture {
  DECLARE_SERIAL(KRoughnessTexture)
 public:
  enum : WORD { kUseNoise = 0, kUseTurbulence = 1 };

  double m_roughness = 0.5;
  WORD m_type = kUseNoise;

  CString GetName() const override;
  BOOL ModifiesNormal() const override { return TRUE; }
  void Evaluate(const KLayer& layer, const CVector& point, const CVector& normal, KColor& color,
                KColor& filter, KColor& reflect, CVector& normalOut) const override;
  void Serialize(CArchive& ar) override;
};

// Registers the three normal kinds (after KTexture).
void RegisterBumpTextureClasses();
