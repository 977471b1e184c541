// Test helpers of the octree and tracer: small scenes built by hand, and a brute-force reference tracer.
#pragma once
#include <cmath>
#include <initializer_list>
#include <vector>

#include "appearance/environment.h"
#include "appearance/material.h"
#include "platform/core/oblist.h"
#include "render/octree.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/layer.h"
#include "scene/light.h"
#include "scene/point.h"
#include "scene/polygon.h"
#include "tests/common/reference_hit.h"

namespace tracer_test {

// What a test layer's material holds (the rest keeps the material's defaults).
struct Surface {
  KColor color;
  KColor specular;
  KColor reflect;
  // Zero in all three channels makes the surface opaque; otherwise each channel passes its value /
  // 255, so 127.5 lets half through.
  KColor filter;
  double hardness = 10.0;
  // At 1 a transmitted ray goes straight on; the tracer uses 1 / index on entering and index on
  // leaving.
  double index = 1.0;
  WORD phong = 0;
};

inline Surface Paint(const KColor& color, const KColor& specular = KColor(), const KColor& reflect = KColor(),
                     const KColor& filter = KColor(), double hardness = 10.0, double index = 1.0, WORD phong = 0) {
  Surface s;
  s.color = color;
  s.specular = specular;
  s.reflect = reflect;
  s.filter = filter;
  s.hardness = hardness;
  s.index = index;
  s.phong = phong;
  return s;
}

// A workspace's object list with its forms, lights and cameras, owned here. Layers get a
// material document of their own, made by their link as a render would.
class Scene {
 public:
  Scene() = default;
  // The destructor deletes the listed objects, so a copy would delete them a second time.
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene() {
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
      // GetNext moves pos on before the object is deleted. Lights also stand in the second list
      // but are deleted only through this one.
      CObject* object = CObList::GetNext(pos);
      if (object->IsKindOf(RUNTIME_CLASS(KObject))) {
        static_cast<KObject*>(object)->UnloadLinks();
      }
      delete object;
    }
  }

  KObject* AddForm(const CVector& position = CVector()) {
    auto* form = new KObject;
    form->SetPosition(position);
    objects.AddTail(form);
    return form;
  }

  KLayer* AddLayer(KObject* form, const Surface& surface) {
    auto* layer = new KLayer;
    form->GetLayers().AddTail(layer);
    SetSurface(layer, surface);
    return layer;
  }

  // Also serves layers that a form made itself, such as those of AddPlane or AddSphere. The link
  // creates the document and keeps it reachable for MaterialOf.
  static void SetSurface(KLayer* layer, const Surface& surface) {
    auto* material = static_cast<CMaterialDoc*>(layer->GetMaterialLink().CreateDocument());
    material->m_color = surface.color;
    material->m_specularColor = surface.specular;
    material->m_reflectColor = surface.reflect;
    material->m_filterColor = surface.filter;
    material->m_hardness = surface.hardness;
    material->m_indexOfRefraction = surface.index;
    material->m_phong = surface.phong;
  }

  // A polygon with new points of its own at the corners (form coordinates).
  KPolygon* AddPolygon(KObject* form, KLayer* layer, std::initializer_list<CVector> corners) {
    // The explicit vector selects the other overload; passing the list on as it is would call this
    // function again without end.
    return AddPolygon(form, layer, std::vector<CVector>(corners));
  }
  KPolygon* AddPolygon(KObject* form, KLayer* layer, const std::vector<CVector>& corners) {
    auto* polygon = new KPolygon;
    // Corner order fixes the normal: it points to the side from which the corners run clockwise.
    // Points are not shared between polygons, so neighbours do not smooth each other's vertex
    // normals.
    for (const CVector& c : corners) polygon->AddPoint(AddPoint(form, c));
    layer->AddPolygon(polygon);
    return polygon;
  }
  // A square of side 2 * half around centre, across two axes (0 x, 1 y, 2 z).
  KPolygon* AddSquare(KObject* form, KLayer* layer, const CVector& centre, int axisA, int axisB, double half) {
    // Offsets two coordinates and leaves the third at the centre. Swapping the axes reverses the
    // corner order and so the normal: axes 0, 1 give -z, axes 1, 0 give +z.
    auto corner = [&](double a, double b) {
      double v[3] = {centre.x, centre.y, centre.z};
      v[axisA] += a;
      v[axisB] += b;
      return CVector(v[0], v[1], v[2]);
    };
    return AddPolygon(form, layer, {corner(-half, -half), corner(half, -half), corner(half, half), corner(-half, half)});
  }
  // A point without a polygon is useful too: it widens the scene box, so that rays can start
  // inside it.
  static KPoint* AddPoint(KObject* form, const CVector& local) {
    auto* point = new KPoint(local);
    form->GetPoints().AddTail(point);
    return point;
  }

  KLight* AddLight(const CVector& position, const KColor& color = KColor(255, 255, 255)) {
    auto* light = new KLight;
    light->SetPosition(position);
    light->SetColor(color);
    objects.AddTail(light);
    // The tracer reads its lights from this list, while the object list owns them.
    lights.AddTail(light);
    return light;
  }

  KCamera* AddCamera(const CVector& position, double size) {
    auto* camera = new KCamera;
    camera->PlaceAt(position, size);
    objects.AddTail(camera);
    return camera;
  }

  // World positions, polygon planes, vertex normals and boxes, as a render prepares them.
  void Prepare() {
    // Run this after the last change to the geometry and before building a tree or reading
    // polygons. World positions come first because planes and boxes follow from them. Vertex
    // normals set by hand must be set afterwards, or they are computed anew.
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
      CObject* object = CObList::GetNext(pos);
      if (!object->IsKindOf(RUNTIME_CLASS(KObject))) continue;
      auto* form = static_cast<KObject*>(object);
      form->UpdateWorld();
      form->UpdateGeometry();
      form->RecomputeBounds();
    }
  }

  // Every polygon of every form, in object, layer and polygon order, with its layer.
  struct Entry {
    KPolygon* polygon;
    KLayer* layer;
    KObject* form;
  };
  // The entries are plain pointers into the scene and must not outlive it. Their order decides
  // ties in the reference tracer.
  std::vector<Entry> Polygons() const {
    std::vector<Entry> out;
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
      CObject* object = CObList::GetNext(pos);
      if (!object->IsKindOf(RUNTIME_CLASS(KObject))) continue;
      auto* form = static_cast<KObject*>(object);
      for (POSITION lp = form->GetLayers().GetHeadPosition(); lp;) {
        auto* layer = static_cast<KLayer*>(CObList::GetNext(lp));
        for (POSITION pp = layer->GetPolygons().GetHeadPosition(); pp;)
          out.push_back({static_cast<KPolygon*>(CObList::GetNext(pp)), layer, form});
      }
    }
    return out;
  }

  CObList objects;
  CObList lights;
  CEnvironment environment;
};

inline KRay MakeRay(const CVector& origin, CVector direction) {
  // With a unit direction, t along the ray is a distance, which the shadow limit and the fog rely
  // on.
  direction.Normalize();
  return KRay(origin, direction);
}

// The tracer written again from its description, finding hits by testing every polygon: the
// polygon's plane test, then an inside test of its own with exact orientation signs (so that a
// rounding fault of the polygon's inside test shows). It shares only the scene box with the
// octree (rays that do not start inside it find nothing).
class BruteForceTracer {
 public:
  // Polygons and lights are listed once here, so later additions go unseen, but the environment is
  // held by reference and the scene must outlive the tracer. Pass the octree's own box, or the two
  // tracers disagree on which rays start inside. The depth limit is used as given, without the
  // tracer's maximum.
  BruteForceTracer(const Scene& scene, const KBox& sceneBox, WORD depthLimit)
      : m_polygons(scene.Polygons()), m_box(sceneBox), m_env(scene.environment), m_depthLimit(depthLimit) {
    for (POSITION pos = scene.lights.GetHeadPosition(); pos;) m_lights.push_back(static_cast<KLight*>(CObList::GetNext(pos)));
  }

  bool StartsInside(const KRay& ray) const {
    double n, f;
    return KBox::IntersectRay(m_box, ray, n, f) && n == f;
  }

  // The nearest inside hit at t in [0.00001, limit); ties go to the first polygon.
  bool Nearest(const KRay& ray, double limit, KHitRecord& best) const {
    if (!StartsInside(ray)) return false;
    bool found = false;
    double bestT = limit;
    for (const Scene::Entry& e : m_polygons) {
      double t;
      // The lower bound keeps a ray that leaves a surface from hitting it again at t near 0. The
      // strict upper bound lets the first of two equal hits win, and the negated form also rejects
      // a NaN.
      if (!e.polygon->IntersectPlane(ray, t) || !(t >= 0.00001 && t < bestT)) continue;
      // A record of its own, so a polygon that fails the inside test cannot spoil the best hit so
      // far.
      KHitRecord hit;
      if (!exact_test::ReferenceContainsHit(*e.polygon, ray, t, hit)) continue;
      hit.m_polygon = e.polygon;
      hit.m_layer = e.layer;
      hit.m_form = e.form;
      best = hit;
      bestT = t;
      found = true;
    }
    return found;
  }

  static const CMaterialDoc& MaterialOf(const KLayer* layer) {
    return *static_cast<const CMaterialDoc*>(layer->GetMaterialLink().GetDocument());
  }

  // 0 outside, 1 blocked, 2 filtered, 3 clear.
  int Shadow(const KRay& ray, double distance, KColor& transmission) const {
    // Set before the first return, so the caller gets a defined value for each result.
    transmission = KColor(1, 1, 1);
    if (!StartsInside(ray)) return 0;
    bool filtered = false;
    for (const Scene::Entry& e : m_polygons) {
      double t;
      // Polygons at or beyond the light cast no shadow.
      if (!e.polygon->IntersectPlane(ray, t) || !(t >= 0.00001 && t < distance)) continue;
      KHitRecord hit;
      if (!exact_test::ReferenceContainsHit(*e.polygon, ray, t, hit)) continue;
      KColor c, f, r;
      CVector n;
      MaterialOf(e.layer).ApplyTextures(*e.layer, hit.m_point, CVector(), c, f, r, n);
      // One opaque polygon settles it, wherever it lies along the ray; the caller then skips the
      // light and ignores the transmission.
      if (f.x == 0 && f.y == 0 && f.z == 0) return 1;
      // Each pane counts once: two panes with a red filter of 127.5 leave 0.25 of the red.
      transmission = transmission.Multiply(f / 255);
      filtered = true;
    }
    return filtered ? 2 : 3;
  }

  KColor Background(const KRay& ray) const {
    if (!m_env.m_poles) return m_env.m_horizonColor;
    const CVector O = ray.GetOrigin(), D = ray.GetDirection();
    // Coefficients of |O + tD| = shell size, a quadratic in t. The larger root is the point ahead
    // when the ray starts inside the shell. Stars are not drawn here, so compared scenes must have
    // none.
    const double a = D.Dot(D), b = 2 * D.Dot(O), c = O.Dot(O) - m_env.m_shellSize * m_env.m_shellSize;
    const double t = (std::sqrt(b * b - 4 * a * c) - b) / (2 * a);
    const CVector Q = O + D * t;
    // The elevation of Q above or below the horizontal plane, scaled by 2 / pi to 0 at the horizon
    // and 1 at a pole. The minimum keeps a cosine rounded above 1 from making acos return NaN.
    const double e = std::acos(std::min(1.0, Q.CosAngle(CVector(Q.x, Q.y, 0)))) * 0.6366197723675394;
    // At 45 degrees e is 0.5, so a tension of 2 gives the pole colour a weight of 0.25.
    const double w = std::pow(e, m_env.m_poleTension);
    const KColor pole = Q.z > 0 ? m_env.m_positivePoleColor : m_env.m_negativePoleColor;
    return pole * w + m_env.m_horizonColor * (1 - w);
  }

  KColor Trace(const KRay& ray, WORD depth) const {
    KHitRecord hit;
    // Misses return unclamped, and even negative fog replaces the background, although blending
    // below needs fog above 0.
    if (!Nearest(ray, 1e14, hit)) return m_env.m_fogPerUnit != 0 ? m_env.m_fogColor : Background(ray);
    const CMaterialDoc& m = MaterialOf(hit.m_layer);
    const CVector D = ray.GetDirection();
    const CVector V = D * -1.0;
    const CVector P = hit.GetPoint();
    CVector N = m.m_phong ? hit.InterpolateNormal() : hit.m_polygon->GetNormal();
    N.Normalize();
    // An opaque surface is lit from the viewer's side. A transparent one keeps its normal, whose
    // sign later tells entering from leaving.
    if (!m.IsTransparent() && hit.m_polygon->GetNormal().Dot(V) < 0) N = N * -1.0;
    KColor C, F, R;
    CVector Np;
    m.ApplyTextures(*hit.m_layer, P, N, C, F, R, Np);
    KColor A = C.Multiply(m_env.m_ambientColor) / 255;
    for (const KLight* light : m_lights) {
      CVector L = light->GetPosition() - P;
      const double dist = L.Length();
      L.Normalize();
      KColor transmission(1, 1, 1);
      int result = 3;
      if (m_env.m_shadows) {
        result = Shadow(KRay(P, L), dist, transmission);
        if (result == 1) continue;
      }
      const double c = Np.Dot(L);
      if (c <= 0) continue;
      // The half vector is not normalised, so the highlight weakens as L and V spread: with V
      // along the normal and L at 45 degrees, s is (0.707 + 1) / 2 = 0.854.
      const double s = Np.Dot((L + V) / 2);
      const double spec = s > 0 ? std::pow(s, m.m_hardness) : 0;
      KColor Lc = light->GetColor() / 255;
      // Only result 2 tints the light; 0 and 3 leave it at full strength.
      if (result == 2) Lc = Lc.Multiply(transmission);
      A += KColor(C.Scale(c) + m.GetSpecularColor().Scale(spec)).Multiply(Lc);
    }
    const KColor Rp = R / 255, Fp = F / 255;
    if (depth < m_depthLimit) {
      if (Rp.x != 0 || Rp.y != 0 || Rp.z != 0)
        A += Trace(KRay(P, D + Np * 2 * Np.CosAngle(V)), WORD(depth + 1)).Multiply(Rp);
      if (Fp.x != 0 || Fp.y != 0 || Fp.z != 0) {
        double c = Np.Dot(V), eta;
        CVector G;
        if (c > 0) {
          eta = 1 / m.m_indexOfRefraction;
          G = Np;
        } else {
          // The ray leaves through the back, so cosine and normal are turned to face it and the
          // index is not inverted.
          c = -c;
          eta = m.m_indexOfRefraction;
          G = Np * -1.0;
        }
        // The squared cosine of the refracted angle. Entering an index of 1.5 at 45 degrees gives
        // 1 - 0.5 / 2.25 = 0.778; at or below 0 nothing is transmitted.
        const double k = 1 - (1 - c * c) * (eta * eta);
        if (k > 0) A += Trace(KRay(P, D * eta + G * (c * eta - std::sqrt(k))), WORD(depth + 1)).Multiply(Fp);
      }
    }
    if (m_env.m_fogPerUnit > 0) {
      // Fog per unit is a percentage: 1 over 50 units gives 0.5. Each recursive ray is fogged over
      // its own length before its colour is scaled and added.
      const double f = std::min(1.0, m_env.m_fogPerUnit * hit.m_t * 0.01);
      A = m_env.m_fogColor * f + A * (1 - f);
    }
    // Clamping comes after the fog, so a sum above 255 still counts in full in the blend.
    A.Clamp();
    return A;
  }

 private:
  std::vector<Scene::Entry> m_polygons;
  std::vector<KLight*> m_lights;
  KBox m_box;
  const CEnvironment& m_env;
  WORD m_depthLimit;
};

}  // namespace tracer_test
