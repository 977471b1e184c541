// Ray tracing: shading with ambient, diffuse and specular light, shadow rays, reflection, refraction, fog and background.
#include "render/tracer.h"

#include <algorithm>
#include <cmath>

#include "appearance/environment.h"
#include "appearance/random.h"
#include "platform/core/oblist.h"
#include "render/render_job.h"
#include "scene/layer.h"
#include "scene/light.h"

// Computes the colour seen along a ray by recursive ray tracing. The constructor turns the lights
// and layer materials into flat tables that the later steps read. TraceRay finds the nearest hit,
// adds ambient light and the light of the sources that shadow rays let through, then calls itself
// for reflection and refraction and blends in fog; a ray that hits nothing takes the fog colour or
// the background. TraceRay and TraceShadowRay share m_path and the shadow stamps from one ray to
// the next, so one tracer must not serve two threads at once.
KTracer::KTracer(const KOctree& tree, const CObList& lights, const CEnvironment& environment, WORD depthLimit,
                 KRenderJob* job)
    : m_tree(tree),
      m_stats(job ? &job->statistics : &m_ownStats),
      m_depthLimit(std::min(depthLimit, kMaxDepth)),
      m_ambient(environment.GetAmbientColor()),
      m_fogColor(environment.GetFogColor()),
      m_horizon(environment.GetHorizonColor()),
      m_positivePole(environment.GetPositivePoleColor()),
      m_negativePole(environment.GetNegativePoleColor()),
      m_shadows(environment.m_shadows != 0),
      m_poles(environment.m_poles != 0),
      m_fogPerUnit(environment.m_fogPerUnit),
      m_stars(environment.m_stars),
      m_poleTension(environment.m_poleTension),
      m_shellSize(environment.m_shellSize) {
  for (POSITION pos = lights.GetHeadPosition(); pos;) {
    const CObject* object = CObList::GetNext(pos);
    if (!object || !object->IsKindOf(RUNTIME_CLASS(KLight))) continue;
    const KLight* light = static_cast<const KLight*>(object);
    m_lights.push_back(Light{light->GetPosition(), light->GetColor() / 255});
  }
  m_materials.reserve(std::size_t(tree.GetOwnerCount()));
  for (int i = 0; i < tree.GetOwnerCount(); ++i) {
    // A layer with no loaded material, or one linked to another kind of document, takes the
    // default material, so doc is never null. Entries must stay in owner order, because MaterialOf
    // indexes the table by owner number.
    const CDocument* document = tree.GetOwnerLayer(std::uint32_t(i))->GetMaterialLink().GetDocument();
    const CMaterialDoc* doc = document && document->IsKindOf(RUNTIME_CLASS(CMaterialDoc))
                                  ? static_cast<const CMaterialDoc*>(document)
                                  : &m_defaultMaterial;
    m_materials.push_back(Material{doc, doc->m_phong != 0, doc->IsTransparent() != FALSE, doc->m_hardness,
                                   doc->m_indexOfRefraction, doc->GetSpecularColor()});
  }
  // Stamp 0 means not yet met: TraceShadowRay steps its stamp before use and skips 0.
  m_noted.assign(std::size_t(tree.GetPolygonCount()), 0);
}

BOOL KTracer::FindNearestHit(KHitRecord& hit, const KRay& ray, double maxDistance) {
  return m_tree.FindNearestHit(hit, ray, maxDistance, m_stats);
}

// A shadow ray's visit: an opaque polygon ends the walk; each transparent one filters the
// light once, however many leaves along the way list it.
class KTracer::ShadowVisitor {
 public:
  ShadowVisitor(KTracer& tracer, KColor& transmission) : m_tracer(tracer), m_transmission(transmission) {}

  bool OnHit(const KOctreeHit& hit, double& /*leafLimit*/) {
    std::uint32_t& stamp = m_tracer.m_noted[hit.polygon];
    if (stamp == m_tracer.m_shadowStamp) return false;
    const KLayer& layer = *m_tracer.m_tree.GetLayer(hit.polygon);
    const CVector point(hit.point[0], hit.point[1], hit.point[2]);
    KColor color, filter, reflect;
    CVector normal;
    // Only filter is used here, so a zero normal is passed and the other results are dropped.
    m_tracer.MaterialOf(hit.polygon).doc->ApplyTextures(layer, point, CVector(), color, filter, reflect, normal);
    if (filter.x == 0.0 && filter.y == 0.0 && filter.z == 0.0) {
      blocked = true;
      return true;
    }
    // Filters multiply along the ray: two panes of 127.5 let through 0.5 * 0.5 = 0.25 of that
    // channel.
    m_transmission = m_transmission.Multiply(filter / 255);
    stamp = m_tracer.m_shadowStamp;
    noted = true;
    return false;
  }
  bool OnLeafEnd() const { return false; }

  bool blocked = false;
  bool noted = false;

 private:
  KTracer& m_tracer;
  KColor& m_transmission;
};

// Read transmission only when the ray is not blocked: a blocked one may leave the product of the
// panes met before the opaque polygon.
int KTracer::TraceShadowRay(const KRay& ray, double distance, KColor& transmission) {
  transmission = KColor(1.0, 1.0, 1.0);
  // Once the counter wraps to 0, stamps of long-past rays could match new ones and hide a pane, so
  // all are cleared and counting restarts at 1.
  if (++m_shadowStamp == 0) {
    std::fill(m_noted.begin(), m_noted.end(), 0);
    m_shadowStamp = 1;
  }
  ShadowVisitor visitor(*this, transmission);
  KWalkCounters counters;
  const KOctree::WalkResult result = m_tree.Walk(ray, distance, counters, visitor, m_path);
  counters.AddTo(*m_stats);
  if (result == KOctree::kOutside) return kShadowOutside;
  if (visitor.blocked) return kShadowBlocked;
  return visitor.noted ? kShadowFiltered : kShadowClear;
}

// Up to two rays leave a hit, so the work can double with each level: a depth limit of 3 allows 1
// + 2 + 4 = 7 rays per primary ray, shadow rays aside.
KColor KTracer::TraceRay(const KRay& ray, WORD depth) {
  KOctreeHit nearest;
  KWalkCounters counters;
  const BOOL found = m_tree.FindNearest(ray, 1e14, nearest, counters, m_path);
  counters.AddTo(*m_stats);
  if (!found) return m_fogPerUnit != 0.0 ? m_fogColor : GetBackgroundColor(ray);

  const Material& material = MaterialOf(nearest.polygon);
  const CVector& D = ray.Direction();
  const CVector V = D * -1.0;
  const CVector P(nearest.point[0], nearest.point[1], nearest.point[2]);

  const CVector normal = m_tree.GetNormal(nearest.polygon);
  CVector N = material.phong ? m_tree.InterpolateNormal(nearest) : normal;
  N.Normalize();
  // Opaque polygons are lit from whichever side is seen. Transparent ones keep their normal, since
  // its side tells the refraction step whether the ray enters or leaves.
  if (!material.transparent && normal.Dot(V) < 0.0) N = N * -1.0;

  KColor C, F, R;
  CVector shading;
  material.doc->ApplyTextures(*m_tree.GetLayer(nearest.polygon), P, N, C, F, R, shading);

  KColor A = C.Multiply(m_ambient) / 255;
  for (const Light& light : m_lights) {
    CVector L = light.position - P;
    const double distance = L.Length();
    L.Normalize();
    KColor transmission(1.0, 1.0, 1.0);
    bool filtered = false;
    if (m_shadows) {
      ++m_stats->shadowRays;
      const int result = TraceShadowRay(KRay(P, L), distance, transmission);
      // kShadowOutside goes on with the light at full strength, just as kShadowClear does.
      if (result == kShadowBlocked) continue;
      filtered = result == kShadowFiltered;
    }
    const double c = shading.Dot(L);
    if (c <= 0.0) continue;
    // H is halved, not normalized, so it shortens as L and V spread apart and the highlight
    // weakens with it.
    const CVector H = (L + V) / 2;
    const double s = shading.Dot(H);
    const double specular = s > 0.0 ? std::pow(s, material.hardness) : 0.0;
    KColor Lc = light.color;
    if (filtered) Lc = Lc.Multiply(transmission);
    A += KColor(C.Scale(c) + material.specular.Scale(specular)).Multiply(Lc);
  }

  const KColor Rp = R / 255;
  const KColor Fp = F / 255;
  if (depth < m_depthLimit) {
    const WORD next = WORD(depth + 1);
    if (Rp.x != 0.0 || Rp.y != 0.0 || Rp.z != 0.0) {
      // Mirrors D about the shading normal: V is -D, so adding twice the cosine with V reverses
      // the part of D along the normal.
      const CVector direction = D + shading * 2 * shading.CosAngle(V);
      ++m_stats->reflectedRays;
      A += TraceRay(KRay(P, direction), next).Multiply(Rp);
    }
    if (Fp.x != 0.0 || Fp.y != 0.0 || Fp.z != 0.0) {
      double c = shading.Dot(V);
      double eta;
      CVector G;
      // A positive cosine means the ray enters the material. Otherwise it leaves: the ratio is
      // inverted, and cosine and normal are turned so that one formula serves both cases.
      if (c > 0.0) {
        eta = 1 / material.index;
        G = shading;
      } else {
        c = -c;
        eta = material.index;
        G = shading * -1.0;
      }
      // By Snell's law k is the squared cosine of the refracted ray; at 0 or below there is total
      // internal reflection and nothing is added. Leaving index 1.5 at c = 0.6 gives 1 - 0.64 *
      // 2.25 = -0.44, so no ray.
      const double k = 1 - (1 - c * c) * (eta * eta);
      if (k > 0.0) {
        const CVector direction = D * eta + G * (c * eta - std::sqrt(k));
        ++m_stats->transmittedRays;
        A += TraceRay(KRay(P, direction), next).Multiply(Fp);
      }
    }
  }

  if (m_fogPerUnit > 0.0) {
    // The fog setting is a percentage per unit of t: 2 at t = 30 gives f = 0.6, and from t = 50 on
    // only fog shows.
    double f = m_fogPerUnit * nearest.t * 0.01;
    if (f > 1.0) f = 1.0;
    A = m_fogColor * f + A * (1 - f);
  }
  A.Clamp();
  return A;
}

KColor KTracer::GetBackgroundColor(const KRay& ray) const {
  if (m_stars != 0.0) {
    const int r = RandomDraw();
    // m_stars is a percentage: at 1, draws up to 327 give a star.
    if (r / 32767.0 < m_stars * 0.01) {
      const int r2 = RandomDraw();
      // The fixed quarter keeps a star from coming out black: a second draw of 0 still gives 63.75
      // per channel.
      return KColor(255.0, 255.0, 255.0) * (0.25 + 0.75 * r2 / 32767);
    }
  }
  if (!m_poles) return m_horizon;

  // The far intersection with the sky shell around the world origin.
  const CVector& O = ray.Origin();
  const CVector& D = ray.Direction();
  const double a = D.Dot(D);
  const double b = 2 * D.Dot(O);
  const double c = O.Dot(O) - m_shellSize * m_shellSize;
  const double discriminant = b * b - 4 * a * c;
  // A ray from outside the shell that passes it by (or a zero direction) sees the horizon.
  if (!(discriminant >= 0.0) || a == 0.0) return m_horizon;
  // The larger root is the far crossing. From inside the shell c is negative, so the square root
  // exceeds b and t is positive, ahead of the ray.
  const double t = (std::sqrt(discriminant) - b) / (2 * a);
  const CVector Q = O + D * t;
  // Rounding can take the cosine a hair past 1, where acos gives NaN.
  double cosine = Q.CosAngle(CVector(Q.x, Q.y, 0.0));
  if (!(cosine <= 1.0)) cosine = 1.0;
  if (cosine < -1.0) cosine = -1.0;
  // The angle between Q and the horizontal plane, scaled so that a quarter turn becomes 1. At 45
  // degrees e = 0.5, and a tension of 2 gives w = 0.25: a quarter pole colour, the rest horizon.
  const double e = std::acos(cosine) * 0.6366197723675394;
  const double w = std::pow(e, m_poleTension);
  const KColor& pole = Q.z > 0.0 ? m_positivePole : m_negativePole;
  return pole * w + m_horizon * (1 - w);
}
