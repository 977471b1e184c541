// Normal-perturbing textures: records, per-render wave numbers and evaluation at a surface point.
#include "appearance/textures_bump.h"

#include <cmath>

#include "appearance/noise.h"
#include "appearance/textures_color.h"
#include "platform/core/archive.h"
#include "scene/layer.h"

// Tilts the normal at a hit by slopes taken from waves or noise. The two wave kinds turn their
// settings into a wave number and a factor in PrepareForRender, so a setting changed later does
// not reach Evaluate until that is called again. Evaluate takes the hit into the layer's space,
// computes two slopes and passes them to SetPerturbed. A value found not to be finite on the way
// ends the evaluation with the incoming normal untouched.
IMPLEMENT_SERIAL(KRollingBumpsTexture, KTexture, 0)
IMPLEMENT_SERIAL(KRadialWaveTexture, KTexture, 0)
IMPLEMENT_SERIAL(KRoughnessTexture, KTexture, 0)

namespace {

constexpr WORD kRecordVersion = 1;

// (u, v) of the layer-space point; an unknown mapping code (a damaged file) gives none.
bool LayerUV(WORD mapping, const CVector& p, double& u, double& v) {
  if (mapping > kMappingPlane) return false;
  KTexture::MapToUV(mapping, p, u, v);
  return std::isfinite(u) && std::isfinite(v);
}

// On these mappings u covers a full turn from 0 to 1. Doubling it makes a rolling wave of length
// 0.2 repeat 10 times round the axis instead of 5.
bool DoublesU(WORD mapping) { return mapping == kMappingSphere || mapping == kMappingCylinder; }

// The perturbed normal, or the one that arrived when the perturbation is not finite.
void SetPerturbed(const KLayer& layer, const CVector& normal, double a, double b, double c,
                  CVector& normalOut) {
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) return;
  CVector n = KBumpFrame(layer, normal).Perturb(a, b, c);
  if (IsFiniteVector(n)) normalOut = n;
}

}  // namespace

// ---- rolling bumps

CString KRollingBumpsTexture::GetName() const { return "Rolling Bumps"; }

void KRollingBumpsTexture::PrepareForRender() {
  m_k = 6.28318530718 / m_waveLength;
  // The slope of a height m_height * cos(k * u + phase) is -k * m_height * sin(k * u + phase);
  // this is its constant part. The defaults 0.01 and 0.2 give k of about 31.4 and a slope of about
  // -0.314.
  m_slope = -(m_k * m_height);
  // A zero wave length has no wave: the texture then leaves the normal alone.
  m_prepared = std::isfinite(m_k) && std::isfinite(m_slope);
}

void KRollingBumpsTexture::Evaluate(const KLayer& layer, const CVector& point, const CVector& normal, KColor&,
                                    KColor&, KColor&, CVector& normalOut) const {
  if (!m_prepared) return;
  CVector p;
  double u = 0.0, v = 0.0;
  if (!ToTextureSpace(layer, point, p) || !LayerUV(m_mapping, p, u, v)) return;
  if (DoublesU(m_mapping)) u = 2 * u;
  double a = m_slope * std::sin(m_k * u + m_xPhase);
  double b = m_slope * std::sin(m_k * v + m_yPhase);
  // The normal itself weighs 1, so a slope of 0.314 in one direction alone tilts it by about 17
  // degrees.
  SetPerturbed(layer, normal, a, b, 1.0, normalOut);
}

void KRollingBumpsTexture::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // This order is the stored format: the loading branch must read the same fields in the same
    // order.
    ar << kRecordVersion << m_height << m_xPhase << m_yPhase << m_waveLength << m_mapping;
  } else {
    WORD version = 0;
    ar >> version;
    if (version != kRecordVersion) return;
    ar >> m_height >> m_xPhase >> m_yPhase >> m_waveLength >> m_mapping;
  }
}

// ---- radial wave

CString KRadialWaveTexture::GetName() const { return "Radial Wave"; }

void KRadialWaveTexture::PrepareForRender() {
  m_k = 6.28318530718 / (m_phase + m_waveLength);
  // The wave's height at distance r is m_amplitude * cos(k * r) / r. Half of height times radius
  // makes its envelope m_height / 2 at r = m_radiusAtHalfAmplitude; the defaults 0.01 and 0.2 give
  // 0.001.
  m_amplitude = m_height * m_radiusAtHalfAmplitude * 0.5;
  // A phase that cancels the wave length leaves no wave.
  m_prepared = std::isfinite(m_k) && std::isfinite(m_amplitude);
}

void KRadialWaveTexture::Evaluate(const KLayer& layer, const CVector& point, const CVector& normal, KColor&,
                                  KColor&, KColor&, CVector& normalOut) const {
  if (!m_prepared) return;
  CVector p;
  double u = 0.0, v = 0.0;
  if (!ToTextureSpace(layer, point, p) || !LayerUV(m_mapping, p, u, v)) return;
  // Moves the origin to the middle of the square; this must come before the doubling, or the
  // centre would shift.
  u = u - 0.5;
  v = v - 0.5;
  if (DoublesU(m_mapping)) u = 2 * u;
  double s = v * v + u * u;
  // The wave's centre has no slope of its own (the height there is unbounded).
  if (s == 0.0) return;
  double r = std::sqrt(s);
  double x = m_k * r;
  // The negated derivative of that height by r, divided by r once more, so that multiplying by u
  // and v splits the slope into its two directions.
  double f = (std::cos(x) / r + m_k * std::sin(x)) * m_amplitude / s;
  CVector n(f * u, f * v, 1.0);
  if (!IsFiniteVector(n)) return;
  n.Normalize();
  SetPerturbed(layer, normal, n.x, n.y, n.z, normalOut);
}

void KRadialWaveTexture::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kRecordVersion << m_height << m_phase << m_waveLength << m_mapping << m_radiusAtHalfAmplitude;
  } else {
    WORD version = 0;
    ar >> version;
    if (version != kRecordVersion) return;
    ar >> m_height >> m_phase >> m_waveLength >> m_mapping >> m_radiusAtHalfAmplitude;
  }
}

// ---- roughness

CString KRoughnessTexture::GetName() const { return "Roughness"; }

void KRoughnessTexture::Evaluate(const KLayer& layer, const CVector& point, const CVector& normal, KColor&,
                                 KColor&, KColor&, CVector& normalOut) const {
  CVector p;
  if (!ToTextureSpace(layer, point, p)) return;
  // Ten times the coordinates makes the pattern ten times finer than the layer's unit.
  CVector q = p * 10.0;
  // Any code other than kUseNoise selects turbulence, so an unknown one still gives a pattern.
  CVector d = m_type == kUseNoise ? theNoise.VectorNoise(q) * m_roughness
                                  : theNoise.VectorTurbulence(q) * m_roughness;
  // Written as a negated comparison so that a NaN length returns here too. The z part of d counts
  // in this test but not in the tilt.
  if (!(d.Length() > 1e-5)) return;
  SetPerturbed(layer, normal, d.x, d.y, 1.0, normalOut);
}

void KRoughnessTexture::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kRecordVersion << m_roughness << m_type;
  } else {
    WORD version = 0;
    ar >> version;
    if (version != kRecordVersion) return;
    ar >> m_roughness >> m_type;
  }
}

void RegisterBumpTextureClasses() {
  CRuntimeClass::Register(RUNTIME_CLASS(KRollingBumpsTexture));
  CRuntimeClass::Register(RUNTIME_CLASS(KRadialWaveTexture));
  CRuntimeClass::Register(RUNTIME_CLASS(KRoughnessTexture));
}
