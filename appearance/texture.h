// KTexture: the base of the eleven texture kinds, their names, the (u, v) mappings and the bump frame.
#pragma once
#include "platform/core/archive.h"
#include "platform/core/cstring.h"
#include "platform/core/object.h"
#include "scene/vector.h"

class KAxis;
class KLayer;

// Mapping codes, stored as a WORD by the textures that map a picture or pattern.
enum KTextureMapping : WORD { kMappingSphere = 0, kMappingCylinder = 1, kMappingPlane = 2 };

// A texture varies some of a material's outputs over a surface. Each kind writes its own
// record beginning with WORD version 1 (not calling the base, which writes nothing); on
// loading it reads its fields only for version 1 and otherwise keeps its defaults.
//
// During a render a texture sees PrepareForRender, any number of Evaluate calls (from the
// render job's thread only) and EndRender; Evaluate allocates nothing and changes nothing.
class KTexture : public CObject {
  DECLARE_SERIAL(KTexture)
 public:
  KTexture() = default;
  ~KTexture() override = default;

  // The text shown for the texture in the material window's list; empty for the base.
  virtual CString GetName() const;
  // The kind's modal properties dialog: the EditHook<KTexture> that the window layer installs
  // under the kind's run-time class name (SetEditHook<KTexture>("KCheckTexture", dialog)); the
  // dialog copies the fields in, and back only on OK. Nothing happens for a kind without one.
  virtual void EditProperties();
  // After the material is loaded for a render, in list order; and before it is deleted.
  virtual void PrepareForRender();
  virtual void EndRender();
  // Which of Evaluate's results the material uses; all FALSE for the base.
  virtual BOOL ModifiesColor() const;
  virtual BOOL ModifiesFilter() const;
  virtual BOOL ModifiesReflect() const;
  virtual BOOL ModifiesNormal() const;
  // The texture's values at a hit. layer is the hit polygon's layer, whose frame takes the
  // world point into the texture's space (WorldToLocal) and gives its axes (LocalToWorld);
  // point is the hit point and normal the unit normal, both in world space. The four
  // results arrive holding the material's colour, filter colour, reflect colour and the
  // normal; a texture overwrites those it computes and leaves the others.
  virtual void Evaluate(const KLayer& layer, const CVector& point, const CVector& normal, KColor& color,
                        KColor& filter, KColor& reflect, CVector& normalOut) const;

  // Writes and reads nothing.
  void Serialize(CArchive& ar) override;

  // (u, v) of a point p of the layer's space: 0 sphere, 1 cylinder, 2 plane. Any other code
  // leaves u and v as they were.
  static void MapToUV(int mapping, const CVector& p, double& u, double& v);
};

// The tangent frame of the textures that bend the normal, at one hit: t1 = Z × N (the
// layer's Z axis in world space; its Y axis when N lies along Z), t2 = t1 × N, both unit.
class KBumpFrame {
 public:
  // frame is the hit layer's frame (a KLayer is a KAxis); normal the unit normal N.
  KBumpFrame(const KAxis& frame, const CVector& normal);

  // The normal t2 × a + t1 × b + N × c, normalised.
  CVector Perturb(double a, double b, double c) const;

  const CVector& T1() const { return m_t1; }
  const CVector& T2() const { return m_t2; }
  const CVector& N() const { return m_n; }

 private:
  CVector m_t1, m_t2, m_n;
};

// The eleven texture kinds by registered class name, in registration order, with the name
// each kind's GetName shows (the bitmap's is followed by its image file name).
struct KTextureKind {
  const char* className;
  const char* displayName;
};
inline constexpr int kTextureKindCount = 11;
inline constexpr KTextureKind kTextureKinds[kTextureKindCount] = {
    {"KBitmapTexture", "Bitmap "},
    {"KRollingBumpsTexture", "Rolling Bumps"},
    {"KRadialWaveTexture", "Radial Wave"},
    {"KWoodTexture", "Wood"},
    {"KCheckTexture", "Checkerboard"},
    {"KMarbleTexture", "Marble"},
    {"KCloudsTexture", "Clouds"},
    {"KGraniteTexture", "Granite"},
    {"KWoodRangeTexture", "Wood - Range"},
    {"KRoughnessTexture", "Roughness"},
    {"KColorRangeTexture", "Color Range"},
};

// A new texture of a registered kind with its defaults, or null when no texture kind of
// that name is registered.
KTexture* CreateTextureByName(const char* className);

// Registers KTexture; each kind's module registers its own classes after it.
void RegisterTextureClasses();
