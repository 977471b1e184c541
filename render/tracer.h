// KTracer: the colour of a ray: nearest hit, material and textures, lights with shadows, reflection, refraction, fog, background.
#pragma once
#include <cstdint>
#include <vector>

#include "appearance/material.h"
#include "platform/core/types.h"
#include "render/octree.h"
#include "render/render_stats.h"
#include "scene/polygon.h"
#include "scene/vector.h"

class CEnvironment;
class CObList;
struct KRenderJob;

// One render's tracer. It reads the tree, the light list, the environment and the materials
// of the tree's layers (loaded by their links) for as long as it lives, and takes what it
// needs of them once, when it is made; none of them may change meanwhile. It runs on the
// render's own thread; it counts into the job's statistics ("Reflected Rays", "Transmitted
// Rays", "Shadow Rays", and through the walks "Octree Hits", "Polygon Hit Tests", "Polygon
// Hits"), or into statistics of its own when there is no job.
class KTracer {
 public:
  // Shadow-ray results.
  enum ShadowResult { kShadowOutside = 0, kShadowBlocked = 1, kShadowFiltered = 2, kShadowClear = 3 };

  // Secondary rays stop at this depth even when the render settings allow more, so that a
  // damaged settings file cannot recurse the render thread out of its stack.
  static constexpr WORD kMaxDepth = 256;

  // lights: the workspace's light list (KLight members, in list order; others are skipped).
  KTracer(const KOctree& tree, const CObList& lights, const CEnvironment& environment, WORD depthLimit,
          KRenderJob* job);
  KTracer(const KTracer&) = delete;
  KTracer& operator=(const KTracer&) = delete;

  // The colour of a ray, clamped to 0..255 when it hits something; primary rays have depth 1.
  KColor TraceRay(const KRay& ray, WORD depth);
  // The nearest hit within maxDistance, with the record filled.
  BOOL FindNearestHit(KHitRecord& hit, const KRay& ray, double maxDistance);
  // Whether the light at distance along the ray gets through: kShadowOutside (the ray does not
  // start inside the scene box), kShadowBlocked (an opaque polygon), kShadowFiltered (only
  // transparent ones: transmission says how much gets through), kShadowClear.
  int TraceShadowRay(const KRay& ray, double distance, KColor& transmission);
  // What a ray that hits nothing sees when there is no fog: a star, the horizon colour, or
  // the blend between horizon and pole.
  KColor GetBackgroundColor(const KRay& ray) const;

  const KRenderStats& GetStatistics() const { return *m_stats; }

 private:
  struct Light {
    CVector position;
    KColor color;  // light colour / 255
  };
  struct Material {
    const CMaterialDoc* doc;
    bool phong;
    bool transparent;
    double hardness;
    double index;
    KColor specular;
  };
  class ShadowVisitor;
  friend class ShadowVisitor;

  const Material& MaterialOf(std::uint32_t polygon) const { return m_materials[m_tree.GetOwner(polygon)]; }

  const KOctree& m_tree;
  // Where the previous walk ended: the next one starts from it (same leaves, fewer loads).
  KOctree::LeafPath m_path;
  KRenderStats m_ownStats;
  KRenderStats* m_stats;
  WORD m_depthLimit;
  std::vector<Light> m_lights;
  std::vector<Material> m_materials;  // per form and layer pair of the tree
  CMaterialDoc m_defaultMaterial;     // for a layer whose material is not loaded

  // The environment.
  KColor m_ambient;
  KColor m_fogColor;
  KColor m_horizon;
  KColor m_positivePole;
  KColor m_negativePole;
  bool m_shadows;
  bool m_poles;
  double m_fogPerUnit;
  double m_stars;
  double m_poleTension;
  double m_shellSize;

  // Transparent polygons already counted by the current shadow ray carry its stamp.
  std::vector<std::uint16_t> m_noted;
  std::uint16_t m_shadowStamp = 0;
};
