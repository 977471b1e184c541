// Small texture kinds of the tests' own: fixed results by flag, and a pattern in the layer's space.
#pragma once
#include "appearance/texture.h"
#include "platform/core/archive.h"
#include "scene/layer.h"

// Writes fixed results and answers the Modifies questions with its flags. Counts its
// preparations and ends so that tests see who calls them.
class TFixedTexture : public KTexture {
  DECLARE_SERIAL(TFixedTexture)
 public:
  TFixedTexture() = default;
  TFixedTexture(BYTE flags, const KColor& value, const CVector& normal = CVector(0, 0, 1))
      : m_flags(flags), m_value(value), m_normal(normal) {}
  enum : BYTE { kColor = 1, kFilter = 2, kReflect = 4, kNormal = 8, kAll = 15 };

  CString GetName() const override { return "Fixed"; }
  BOOL ModifiesColor() const override { return (m_flags & kColor) != 0; }
  BOOL ModifiesFilter() const override { return (m_flags & kFilter) != 0; }
  BOOL ModifiesReflect() const override { return (m_flags & kReflect) != 0; }
  BOOL ModifiesNormal() const override { return (m_flags & kNormal) != 0; }
  void PrepareForRender() override { ++m_prepared; }
  void EndRender() override {
    ++m_ended;
    ++s_endedTotal;
  }
  // Writes every result whatever its flags: the material must use only the flagged ones.
  void Evaluate(const KLayer&, const CVector&, const CVector&, KColor& color, KColor& filter, KColor& reflect,
                CVector& normalOut) const override {
    if (m_leaveColors) return;
    color = m_value;
    filter = m_value;
    reflect = m_value;
    normalOut = m_normal;
  }
  // WORD 1, BYTE flags, the value's three doubles, the normal's three doubles.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << WORD(1) << m_flags;
      m_value.Serialize(ar);
      m_normal.Serialize(ar);
      return;
    }
    WORD version = 0;
    ar >> version;
    if (version != 1) return;
    ar >> m_flags;
    m_value.Serialize(ar);
    m_normal.Serialize(ar);
  }

  BYTE m_flags = 0;
  KColor m_value;
  CVector m_normal{0, 0, 1};
  bool m_leaveColors = false;  // leave the results as they arrived
  int m_prepared = 0;
  int m_ended = 0;
  static inline int s_endedTotal = 0;
};

// Colour = the hit point in the layer's own space (times 10), to show that Evaluate works in
// the layer's frame.
class TLocalPointTexture : public KTexture {
  DECLARE_SERIAL(TLocalPointTexture)
 public:
  CString GetName() const override { return "Local Point"; }
  BOOL ModifiesColor() const override { return TRUE; }
  void Evaluate(const KLayer& layer, const CVector& point, const CVector&, KColor& color, KColor&, KColor&,
                CVector&) const override {
    color = layer.WorldToLocal(point) * 10.0;
  }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << WORD(1);
    } else {
      WORD version = 0;
      ar >> version;
    }
  }
};

// Registers the two kinds (again, harmlessly) for the tests that read them by name.
void RegisterTestTextureKinds();
