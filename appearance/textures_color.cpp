// Procedural colour textures: records and evaluation at a surface point.
#include "appearance/textures_color.h"

#include <cmath>

#include "appearance/noise.h"
#include "platform/core/archive.h"
#include "platform/core/numeric.h"
#include "scene/layer.h"

// Computes a colour from the position of a hit in the layer's space. Each Evaluate reduces the
// point, in several kinds stirred by noise, to a number or a pair of cell numbers, and then
// chooses between two colours, scales one or looks one up in a ColorMap. Where a point or value is
// checked and found not to be finite, the material's colour stays as it arrived. Patterns repeat
// because just the fractional part of the number counts, in some kinds folded at 0.5 so that the
// colours run up and back without a seam.
IMPLEMENT_SERIAL(KWoodTexture, KTexture, 0)
IMPLEMENT_SERIAL(KCheckTexture, KTexture, 0)
IMPLEMENT_SERIAL(KMarbleTexture, KTexture, 0)
IMPLEMENT_SERIAL(KCloudsTexture, KTexture, 0)
IMPLEMENT_SERIAL(KGraniteTexture, KTexture, 0)
IMPLEMENT_SERIAL(KWoodRangeTexture, KTexture, 0)
IMPLEMENT_SERIAL(KColorRangeTexture, KTexture, 0)

namespace {

constexpr WORD kRecordVersion = 1;

// The angle about the layer's Z axis that wood and checkerboard share (note atan2(x, y)).
double CommonAngle(const CVector& p) {
  if (p.y == 0.0) return 1.570796326795;
  // Adding π moves the range of atan2 to 0 to 2π, with the jump on the negative Y axis.
  return std::atan2(p.x, p.y) + 3.14159265359;
}

// fmod into [0, 1): a negative remainder is moved up by one.
double Wrap01(double t) {
  // fmod keeps the sign of its argument: -1.25 leaves -0.25, which becomes 0.75.
  double f = std::fmod(t, 1.0);
  if (f < 0.0) f = f + 1.0;
  return f;
}

// The record that marble, clouds and wood range share.
void SerializeTurbulenceAndMap(CArchive& ar, double& turbulence, ColorMap& map) {
  // Turbulence comes before the map in both directions; the version test stands ahead of both, so
  // a record of another version changes neither.
  if (ar.IsStoring()) {
    ar << kRecordVersion << turbulence;
    map.Archive(ar);
  } else {
    WORD version = 0;
    ar >> version;
    if (version != kRecordVersion) return;
    ar >> turbulence;
    map.Archive(ar);
  }
}

}  // namespace

bool IsFiniteVector(const CVector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

BOOL ToTextureSpace(const KLayer& layer, const CVector& point, CVector& p) {
  // p is written even when the result is FALSE, so a caller must not use it then.
  p = layer.WorldToLocal(point);
  return IsFiniteVector(p) ? TRUE : FALSE;
}

// ---- wood

CString KWoodTexture::GetName() const { return "Wood"; }

void KWoodTexture::Evaluate(const KLayer& layer, const CVector& point, const CVector&, KColor& color, KColor&,
                            KColor&, CVector&) const {
  CVector p;
  if (!ToTextureSpace(layer, point, p)) return;
  double r = std::sqrt(p.x * p.x + p.y * p.y);
  double a = CommonAngle(p);
  // The phase advances with the angle and with the height, which winds the waves round the Z axis.
  // A whole number of waves meets itself where the angle jumps by 2π.
  double t = m_radialWaves * a + p.z / m_lengthPerTwist;
  // The sine pushes the radius in or out by up to 2 units before rings are counted: r = 5, sin(t)
  // = 0.5 and a ring size of 4 give q = 1.5, the middle of a ring.
  double q = (2 * std::sin(t) + r) / m_ringSize;
  // A zero ring size or length per twist (possible only from a file) leaves no ring to find.
  if (!std::isfinite(q)) return;
  // trunc goes toward zero, so a negative q near the axis gives a negative f, which falls under
  // the base colour for any share that is not negative.
  double f = q - std::trunc(q);
  color = f < m_percentBase ? m_baseColor : m_grainColor;
}

void KWoodTexture::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kRecordVersion << m_radialWaves << m_lengthPerTwist << m_percentBase << m_ringSize;
    m_baseColor.Serialize(ar);
    m_grainColor.Serialize(ar);
  } else {
    WORD version = 0;
    ar >> version;
    if (version != kRecordVersion) return;
    ar >> m_radialWaves >> m_lengthPerTwist >> m_percentBase >> m_ringSize;
    m_baseColor.Serialize(ar);
    m_grainColor.Serialize(ar);
  }
}

// ---- checkerboard

CString KCheckTexture::GetName() const { return "Checkerboard"; }

void KCheckTexture::Evaluate(const KLayer& layer, const CVector& point, const CVector&, KColor& color,
                             KColor& filter, KColor& reflect, CVector&) const {
  CVector p;
  if (!ToTextureSpace(layer, point, p)) return;
  if (m_mapping > kMappingPlane) return;  // a damaged mapping code gives no cells
  double r = std::sqrt(p.x * p.x + p.y * p.y);
  double a = CommonAngle(p);
  // The twist is in degrees per unit of radius, so the cells wind into a spiral: a twist of 90
  // turns the pattern by a quarter turn at radius 1 and by a half turn at radius 2.
  double theta = m_twist * 0.017453292519944444 * r + a;
  // Only x and y turn; z keeps its value for the sphere and cylinder mappings.
  p.x = r * std::cos(theta);
  p.y = r * std::sin(theta);
  double u = 0.0, v = 0.0;
  KTexture::MapToUV(m_mapping, p, u, v);
  double cu = m_horizontalRepetitions * u;
  double cv = m_verticalRepetitions * v;
  if (!std::isfinite(cu) || !std::isfinite(cv)) return;
  // Cells by truncation toward zero; far-away points saturate rather than overflow.
  long long i = SaturateCast<long long>(cu);
  long long j = SaturateCast<long long>(cv);
  // The lowest bit is set when exactly one of the two cell numbers is odd: cell (2, 3) takes
  // m_color1 and cell (3, 3) takes m_color2.
  const KColor& chosen = ((i ^ j) & 1) != 0 ? m_color1 : m_color2;
  // All three results are written; which of them the material uses is for the Modifies functions
  // to say.
  color = chosen;
  filter = chosen;
  reflect = chosen;
}

void KCheckTexture::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // Vertical repetitions are stored ahead of horizontal ones, and loading depends on that order.
    ar << kRecordVersion << m_mapping << m_verticalRepetitions << m_horizontalRepetitions << m_colorFlag
       << m_filterFlag << m_reflectFlag << m_twist;
    m_color1.Serialize(ar);
    m_color2.Serialize(ar);
  } else {
    WORD version = 0;
    ar >> version;
    if (version != kRecordVersion) return;
    ar >> m_mapping >> m_verticalRepetitions >> m_horizontalRepetitions >> m_colorFlag >> m_filterFlag >>
        m_reflectFlag >> m_twist;
    m_color1.Serialize(ar);
    m_color2.Serialize(ar);
  }
}

// ---- marble

CString KMarbleTexture::GetName() const { return "Marble"; }

void KMarbleTexture::Evaluate(const KLayer& layer, const CVector& point, const CVector&, KColor& color,
                              KColor&, KColor&, CVector&) const {
  CVector p;
  if (!ToTextureSpace(layer, point, p)) return;
  // Without turbulence the veins are flat sheets across the X axis; the noise bends them.
  double t = p.x + m_turbulence * theNoise.Turbulence(p);
  if (!std::isfinite(t)) return;
  double f = Wrap01(t);
  // Folding runs the map up and back: 0.75 becomes 0.25 and looks up 0.5. Values on either side of
  // a whole number thus meet at the same end of the map.
  if (f > 0.5) f = 1 - f;
  color = m_colorMap.GetColor(2 * f);
}

void KMarbleTexture::Serialize(CArchive& ar) { SerializeTurbulenceAndMap(ar, m_turbulence, m_colorMap); }

// ---- clouds

CString KCloudsTexture::GetName() const { return "Clouds"; }

void KCloudsTexture::Evaluate(const KLayer& layer, const CVector& point, const CVector&, KColor& color,
                              KColor&, KColor&, CVector&) const {
  CVector p;
  if (!ToTextureSpace(layer, point, p)) return;
  if (m_turbulence != 0.0) p = p + theNoise.VectorTurbulence(p) * m_turbulence;
  // Checked again after the shift, because a huge turbulence can take a finite point out of range.
  if (!IsFiniteVector(p)) return;
  color = m_colorMap.GetColor(theNoise.Noise(p));
}

void KCloudsTexture::Serialize(CArchive& ar) { SerializeTurbulenceAndMap(ar, m_turbulence, m_colorMap); }

// ---- granite

CString KGraniteTexture::GetName() const { return "Granite"; }

void KGraniteTexture::Evaluate(const KLayer& layer, const CVector& point, const CVector&, KColor& color,
                               KColor&, KColor&, CVector&) const {
  CVector p;
  if (!ToTextureSpace(layer, point, p)) return;
  double s = 0.0;
  double f = 1.0;
  // Six layers of noise, each twice as fine and half as strong as the one before; the weights 1 +
  // 1/2 + ... + 1/32 add up to 1.96875. The absolute value puts a crease wherever the noise
  // crosses 0.5.
  for (int k = 0; k < 6; ++k) {
    s = s + std::fabs(0.5 - theNoise.Noise((p * 4.0) * f)) / f;
    f = f * 2;
  }
  color = m_color.Scale(s);
}

void KGraniteTexture::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kRecordVersion;
    m_color.Serialize(ar);
  } else {
    WORD version = 0;
    ar >> version;
    if (version != kRecordVersion) return;
    m_color.Serialize(ar);
  }
}

// ---- wood range

CString KWoodRangeTexture::GetName() const { return "Wood - Range"; }

void KWoodRangeTexture::Evaluate(const KLayer& layer, const CVector& point, const CVector&, KColor& color,
                                 KColor&, KColor&, CVector&) const {
  CVector p;
  if (!ToTextureSpace(layer, point, p)) return;
  CVector w = theNoise.VectorTurbulence(p);
  double a = Wrap01(w.y + p.y);
  double b = Wrap01(w.x + p.x);
  // Each of x and y is shifted by a sine of its own stirred coordinate, by at most the size of
  // m_turbulence; z stays.
  p = p + CVector(std::sin(6.28318530718 * b), std::sin(6.28318530718 * a), 0) * m_turbulence;
  double length = p.Length();
  if (!std::isfinite(length)) return;
  // A length is not negative, so fmod needs no wrapping here. A length of 2.7 leaves 0.7, folds to
  // 0.3 and looks up 0.6. As z counts in the length, the rings are shells about the origin.
  double f = std::fmod(length, 1.0);
  if (f > 0.5) f = 1 - f;
  color = m_colorMap.GetColor(2 * f);
}

void KWoodRangeTexture::Serialize(CArchive& ar) { SerializeTurbulenceAndMap(ar, m_turbulence, m_colorMap); }

// ---- colour range

CString KColorRangeTexture::GetName() const { return "Color Range"; }

void KColorRangeTexture::Evaluate(const KLayer& layer, const CVector& point, const CVector&, KColor& color,
                                  KColor&, KColor&, CVector&) const {
  CVector p;
  if (!ToTextureSpace(layer, point, p)) return;
  double t = 0.0;
  // The noise is sampled at ten times the coordinates, which makes the disturbance finer than the
  // bands it shifts.
  if (m_turbulence != 0.0) t = theNoise.Turbulence(p * 10.0) * m_turbulence;
  double g;
  switch (m_area) {
    case kXYPlanes:
      g = p.z + t;
      break;
    case kCylindersAroundZ:
      g = std::sqrt(p.x * p.x + p.y * p.y) + t;
      break;
    case kSpheresAtOrigin:
      g = std::sqrt(p.z * p.z + p.x * p.x + p.y * p.y) + t;
      break;
    case kRadialPlanesAroundZ:
      // The factor is 1/(2π), so the map is run through once in a full turn about Z.
      g = (std::atan2(p.x, p.y) + 3.14159265359) * 0.15915494309188485 + t;
      break;
    default:
      return;  // an unknown area changes nothing
  }
  if (!std::isfinite(g)) return;
  // There is no fold here: 2.25 looks up 0.25, and at each whole number the colour jumps from the
  // map's end to its start.
  color = m_colorMap.GetColor(Wrap01(g));
}

void KColorRangeTexture::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kRecordVersion << m_turbulence << m_area;
    m_colorMap.Archive(ar);
  } else {
    WORD version = 0;
    ar >> version;
    if (version != kRecordVersion) return;
    ar >> m_turbulence >> m_area;
    m_colorMap.Archive(ar);
  }
}

// CreateTextureByName finds only registered classes, so a new colour kind needs its own line here.
void RegisterColorTextureClasses() {
  CRuntimeClass::Register(RUNTIME_CLASS(KWoodTexture));
  CRuntimeClass::Register(RUNTIME_CLASS(KCheckTexture));
  CRuntimeClass::Register(RUNTIME_CLASS(KMarbleTexture));
  CRuntimeClass::Register(RUNTIME_CLASS(KCloudsTexture));
  CRuntimeClass::Register(RUNTIME_CLASS(KGraniteTexture));
  CRuntimeClass::Register(RUNTIME_CLASS(KWoodRangeTexture));
  CRuntimeClass::Register(RUNTIME_CLASS(KColorRangeTexture));
}
