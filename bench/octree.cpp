// Speed of the octree: build, nearest-hit and shadow walks, and whole traced rays, on generated meshes of 1,000 to 1,000,000 polygons.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "appearance/environment.h"
#include "appearance/material.h"
#include "platform/core/oblist.h"
#include "render/octree.h"
#include "render/registration.h"
#include "render/tracer.h"
#include "scene/form.h"
#include "scene/layer.h"
#include "scene/light.h"

namespace {

// A sphere of about `polygons` polygons (a square grid of columns and rows) on a floor, with
// a light: what a render prepares before it builds the tree.
struct MeshScene {
  // Builds everything outside the timed loops. The requested size is only a target: 1,000 gives a
  // square root of 31.6, rounded to 32 divisions, so a grid of 32 x 32 = 1,024 cells. What the
  // layers really hold is summed into count.
  explicit MeshScene(int polygons) {
    const int divisions = std::max(2, int(std::lround(std::sqrt(double(polygons)))));
    auto* sphere = new KObject;
    sphere->AddSphere(10.0, divisions, divisions);
    sphere->SetPosition(CVector(0, 0, 10));
    objects.AddTail(sphere);
    auto* floor = new KObject;
    floor->AddPlane(60, 60, 1, 1);
    objects.AddTail(floor);
    auto* light = new KLight;
    light->SetPosition(CVector(20, -30, 40));
    objects.AddTail(light);
    // The light stands in both lists, but the destructor deletes through objects alone, so it is
    // freed once.
    lights.AddTail(light);
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
      CObject* object = CObList::GetNext(pos);
      // The light is skipped here; the cast below is valid only after this test.
      if (!object->IsKindOf(RUNTIME_CLASS(KObject))) continue;
      auto* form = static_cast<KObject*>(object);
      form->UpdateWorld();
      form->UpdateGeometry();
      form->RecomputeBounds();
      for (POSITION lp = form->GetLayers().GetHeadPosition(); lp;) {
        auto* material =
            static_cast<CMaterialDoc*>(static_cast<KLayer*>(CObList::GetNext(lp))->GetMaterialLink().CreateDocument());
        material->m_color = KColor(180, 120, 90);
        material->m_specularColor = KColor(255, 255, 255);
      }
      // Adds the polygons of all this form's layers, so count covers the floor as well as the
      // sphere.
      count += [&] {
        int n = 0;
        for (POSITION lp = form->GetLayers().GetHeadPosition(); lp;)
          n += static_cast<KLayer*>(CObList::GetNext(lp))->GetPolygons().GetCount();
        return n;
      }();
    }
    environment.m_shadows = 1;
    environment.m_ambientColor = KColor(40, 40, 40);
    // Rays from inside the scene box toward the sphere, as primary rays from an image plane.
    const CVector eye(0, -10.5, 12);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        // Dividing by 63 makes the 64 steps reach both ends: x runs from -0.9 to 0.9, and z from
        // 0.6 in the first row down to -0.6 in the last. That makes 4,096 rays of unit length.
        CVector d(-0.9 + 1.8 * x / 63, 1.0, 0.6 - 1.2 * y / 63);
        d.Normalize();
        rays.emplace_back(eye, d);
      }
    }
  }
  // GetNext moves the position on before the object is deleted, so the walk never reads a freed
  // object through the list. A form unloads its links while it still exists.
  ~MeshScene() {
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
      CObject* object = CObList::GetNext(pos);
      if (object->IsKindOf(RUNTIME_CLASS(KObject))) static_cast<KObject*>(object)->UnloadLinks();
      delete object;
    }
  }

  CObList objects;
  CObList lights;
  CEnvironment environment;
  std::vector<KRay> rays;
  int count = 0;
};

// The reference holds only until a call with another size, which destroys the scene behind it.
// Calls with the same size share one scene, so nothing may change it.
MeshScene& SceneOf(int polygons) {
  // One scene at a time: the largest takes a good part of a gigabyte.
  static int current = -1;
  static std::unique_ptr<MeshScene> scene;
  if (current != polygons) {
    // The old scene goes first; assigning straight from make_unique would keep both in memory
    // while the new one is built.
    scene.reset();
    scene = std::make_unique<MeshScene>(polygons);
    current = polygons;
  }
  return *scene;
}

// The library may call a benchmark function several times to settle its iteration count, so
// registration is held to the first call.
void Register() {
  static bool done = false;
  if (!done) RegisterRenderClasses();
  done = true;
}

// The first argument is the polygon target, the second the limit given to Build. The tree lives
// inside the loop, so its destruction is timed along with its building.
void BM_OctreeBuild(benchmark::State& state) {
  Register();
  MeshScene& scene = SceneOf(int(state.range(0)));
  const WORD limit = WORD(state.range(1));
  for (auto _ : state) {
    KOctree tree;
    if (!tree.Build(scene.objects, limit, 4, nullptr)) state.SkipWithError("out of memory");
    benchmark::DoNotOptimize(tree.GetSize());
    state.counters["cells"] = double(tree.GetSize());
    state.counters["MB"] = double(tree.GetMemoryUsage()) / (1 << 20);
  }
  state.counters["polygons"] = scene.count;
  // Items are polygons, so the reported rate is polygons built into a tree per second.
  state.SetItemsProcessed(state.iterations() * scene.count);
}

// The tree is built once before the loop, so only the walks are timed. One iteration sends all the
// scene's rays.
void BM_OctreeNearest(benchmark::State& state) {
  Register();
  MeshScene& scene = SceneOf(int(state.range(0)));
  KOctree tree;
  tree.Build(scene.objects, WORD(state.range(1)), 4, nullptr);
  KWalkCounters counters;
  std::size_t hits = 0;
  for (auto _ : state) {
    for (const KRay& ray : scene.rays) {
      KOctreeHit hit;
      hits += tree.FindNearest(ray, 1e14, hit, counters) ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(hits);
  // The counters are never reset between iterations, so the total is divided by iterations times
  // rays to give the mean for one ray.
  state.counters["tests/ray"] = double(counters.polygonHitTests) / double(state.iterations() * scene.rays.size());
  state.SetItemsProcessed(state.iterations() * std::int64_t(scene.rays.size()));
}

void BM_TraceRay(benchmark::State& state) {
  Register();
  MeshScene& scene = SceneOf(int(state.range(0)));
  KOctree tree;
  tree.Build(scene.objects, WORD(state.range(1)), 4, nullptr);
  KTracer tracer(tree, scene.lights, scene.environment, 3, nullptr);
  double sum = 0;
  for (auto _ : state) {
    // Summing one component gives every result a use, so the compiler can't drop the calls.
    for (const KRay& ray : scene.rays) sum += tracer.TraceRay(ray, 1).x;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * std::int64_t(scene.rays.size()));
}

// Gives each benchmark four sizes at limit 6, then the largest again at limit 10 to show what the
// limit alone changes. Keeping the two runs of 1,000,000 together lets them share one scene.
void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000, 1000000}) b->Args({n, 6});
  b->Args({1000000, 10});
}

}  // namespace

BENCHMARK(BM_OctreeBuild)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OctreeNearest)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceRay)->Apply(Sizes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
