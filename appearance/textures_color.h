// Procedural colour textures: wood, checkerboard, marble, clouds, granite, wood range, colour range.
#pragma once

#include "appearance/colormap.h"
#include "appearance/texture.h"

// The hit point brought into the layer's space (its frame's WorldToLocal). FALSE when the frame
// is degenerate (a zero scale gives no finite point): the procedural kinds then keep the
// results they were given.
BOOL ToTextureSpace(const KLayer& layer, const CVector& point, CVector& p);
// Whether all three components are finite.
bool IsFiniteVector(const CVector& v);

// Rings about the layer's Z axis, twisted along it, in a base and a grain colour.
class KWoodTexture : public KTexture {
  DECLARE_SERIAL(KWoodTexture)
 public:
  KColor m_baseColor{255, 128, 64};
  KColor m_grainColor{128, 64, 32};
  double m_radialWaves = 0.0;
  double m_lengthPerTwist = 1.0;
  double m_percentBase = 0.7;  // a fraction, not a percentage
  double m_ringSize = 0.2;

  CString GetName() const override;
  BOOL ModifiesColor() const override { return TRUE; }
  void Evaluate(const KLayer& layer, const CVector& point, const CVector& normal, KColor& color,
                KColor& filter, KColor& reflect, CVector& normalOut) const override;
  void Serialize(CArchive& ar) override;
};

// Cells of two colours over a (u, v) mapping, optionally twisted about the Z axis.
class KCheckTexture : public KTexture {
  DECLARE_SERIAL(KCheckTexture)
 public:
  WORD m_mapping = 0;
  WORD m_verticalRepetitions = 6;
  WORD m_horizontalRepetitions = 6;
  KColor m_color1{0, 0, 0};
  KColor m_color2{255, 255, 255};
  BYTE m_colorFlag = 1;
  BYTE m_filterFlag = 0;
  BYTE m_reflectFlag = 0;
  double m_twist = 0.0;  // degrees per unit of distance from the Z axis

  CString GetName() const override;
  BOOL ModifiesColor() const override { return m_colorFlag != 0; }
  BOOL ModifiesFilter() const override { return m_filterFlag != 0; }
  BOOL ModifiesReflect() const override { return m_reflectFlag != 0; }
  void Evaluate(const KLayer& layer, const CVector& point, const CVector& normal, KColor& color,
                KColor& filter, KColor& reflect, CVector& normalOut) const override;
  void Serialize(CArchive& ar) override;
};

// Veins: the x coordinate, disturbed by turbulence, folded into a colour-map lookup.
class KMarbleTexture : public KTexture {
  DECLARE_SERIAL(KMarbleTexture)
 public:
  double m_turbulence = 1.0;
  ColorMap m_colorMap;

  CString GetName() const override;
  BOOL ModifiesColor() const override { return TRUE; }
  void Evaluate(const KLayer& layer, const CVector& point, const CVector& normal, KColor& color,
                KColor& filter, KColor& reflect, CVector& normalOut) const override;
  void Serialize(CArchive& ar) override;
};

// The noise at a point displaced by vector turbulence, through a colour map.
class KCloudsTexture : public KTexture {
  DECLARE_SERIAL(KCloudsTexture)
 public:
  double m_turbulence = 1.0;
  ColorMap m_colorMap;

  CString GetName() const override;
  BOOL ModifiesColor() const override { return TRUE; }
  void Evaluate(const KLayer& layer, const CVector& point, const CVector& normal, KColor& color,
                KColor& filter, KColor& reflect, CVector& normalOut) const override;
  void Serialize(CArchive& ar) override;
};

// A colour darkened by six octaves of noise.
class KGraniteTexture : public KTexture {
  DECLARE_SERIAL(KGraniteTexture)
 public:
  KColor m_color{0, 0, 0};

  CString GetName() const override;
  BOOL ModifiesColor() const override { return TRUE; }
  void Evaluate(const KLayer& layer, const CVector& point, const CVector& normal, KColor& color,
                KColor& filter, KColor& reflect, CVector& normalOut) const override;
  void Serialize(CArchive& ar) override;
};

// Shells about the layer's origin, wavered by vector turbulence, through a colour map.
class KWoodRangeTexture : public KTexture {
  DECLARE_SERIAL(KWoodRangeTexture)
 public:
  double m_turbulence = 1.0;
  ColorMap m_colorMap;

  CString GetName() const override;
  BOOL ModifiesColor() const override { return TRUE; }
  void Evaluate(const KLayer& layer, const CVector& point, const CVector& normal, KColor& color,
                KColor& filter, KColor& reflect, CVector& normalOut) const override;
  void Serialize(CArchive& ar) override;
};

// Bands of a colour map by plane, cylinder, sphere or angle about the Z axis.
class KColorRangeTexture : public KTexture {
  DECLARE_SERIAL(KColorRangeTexture)
 public:
  // Areas of equal colour.
  enum : WORD { kXYPlanes = 0, kCylindersAroundZ = 1, kSpheresAtOrigin = 2, kRadialPlanesAroundZ = 3 };

  double m_turbulence = 0.0;
  ColorMap m_colorMap;
  WORD m_area = kXYPlanes;

  CString GetName() const override;
  BOOL ModifiesColor() const override { return TRUE; }
  void Evaluate(const KLayer& layer, const CVector& point, const CVector& normal, KColor& color,
                KColor& filter, KColor& reflect, CVector& normalOut) const override;
  void Serialize(CArchive& ar) override;
};

// Registers the seven colour kinds (after KTexture).
void RegisterColorTextureClasses();
