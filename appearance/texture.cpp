// The texture base, the (u, v) mappings and the bump tangent frame.
#include "appearance/texture.h"

#include <cmath>

#include "platform/core/edit_hook.h"
#include "scene/axis.h"

// Holds what the texture kinds share: a base that changes nothing, creation by class name, the
// projection of a point onto (u, v) and the frame for bending normals. MapToUV expects a point in
// the layer's space, while KBumpFrame takes and returns normals in world space. A kind turns its
// pattern into weights and hands them to Perturb, which mixes them with the frame's three vectors.
IMPLEMENT_SERIAL(KTexture, CObject, 0)

void RegisterTextureClasses() { CRuntimeClass::Register(RUNTIME_CLASS(KTexture)); }

KTexture* CreateTextureByName(const char* className) {
  const CRuntimeClass* cls = CRuntimeClass::FromName(className);
  // The derivation check is what makes the cast below valid for a name taken from outside.
  if (!cls || cls == RUNTIME_CLASS(KTexture) || !cls->IsDerivedFrom(RUNTIME_CLASS(KTexture))) return nullptr;
  return static_cast<KTexture*>(cls->CreateObject());
}

CString KTexture::GetName() const { return CString(); }
void KTexture::EditProperties() { RunEditHook<KTexture>(*this, GetRuntimeClass()->m_lpszClassName); }
void KTexture::PrepareForRender() {}
void KTexture::EndRender() {}
BOOL KTexture::ModifiesColor() const { return FALSE; }
BOOL KTexture::ModifiesFilter() const { return FALSE; }
BOOL KTexture::ModifiesReflect() const { return FALSE; }
BOOL KTexture::ModifiesNormal() const { return FALSE; }
void KTexture::Evaluate(const KLayer&, const CVector&, const CVector&, KColor&, KColor&, KColor&, CVector&) const {}
void KTexture::Serialize(CArchive&) {}

void KTexture::MapToUV(int mapping, const CVector& p, double& u, double& v) {
  // The factors are 1/π and −2/π as the textures were first written.
  switch (mapping) {
    case kMappingSphere: {
      // A point on the +X axis gets u = 0.5 and one on +Y gets 0.75.
      u = (std::atan2(p.y, p.x) * 0.3183098861837697 + 1.0) * 0.5;
      const double length = p.Length();
      const double s = length == 0.0 ? 0.0 : std::asin(p.z / length);
      // The +Z pole gives v = 0, the equator 0.5 and the -Z pole 1.
      v = (s * -0.6366197723675394 + 1.0) * 0.5;
      break;
    }
    case kMappingCylinder:
      u = (std::atan2(p.y, p.x) * 0.3183098861837697 + 1.0) * 0.5;
      v = (1.0 - p.z) * 0.5;
      break;
    case kMappingPlane:
      u = (1.0 + p.y) * 0.5;
      v = (1.0 + p.x) * 0.5;
      break;
    default:
      break;
  }
}

KBumpFrame::KBumpFrame(const KAxis& frame, const CVector& normal) : m_n(normal) {
  const CVector o = frame.LocalToWorld(CVector(0.0, 0.0, 0.0));
  // Subtracting the transformed origin removes the frame's translation and leaves a direction.
  CVector z = frame.LocalToWorld(CVector(0.0, 0.0, 1.0)) - o;
  z.Normalize();
  m_t1 = z.Cross(m_n);
  // With the normal along Z the product has almost no length, so normalising it would give no
  // usable direction.
  if (m_t1.Length() < 1e-9) m_t1 = frame.LocalToWorld(CVector(0.0, 1.0, 0.0)) - o;
  m_t1.Normalize();
  m_t2 = m_t1.Cross(m_n);
  m_t2.Normalize();
}

CVector KBumpFrame::Perturb(double a, double b, double c) const {
  CVector n = m_t2 * a + m_t1 * b + m_n * c;
  n.Normalize();
  return n;
}
