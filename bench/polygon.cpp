// Speed of the polygon ray tests the tracer runs for every candidate polygon: plane test, then containment.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "scene/point.h"
#include "scene/polygon.h"

namespace {

struct Ngon {
  std::vector<std::unique_ptr<KPoint>> points;
  KPolygon polygon;
  explicit Ngon(int n) {
    for (int k = 0; k < n; ++k) {
      const double a = -2.0 * M_PI * k / n;
      points.push_back(std::make_unique<KPoint>());
      points.back()->SetWorld(CVector(std::cos(a), std::sin(a), 0.0));
      polygon.AddPoint(points.back().get());
    }
    polygon.UpdateGeometry();
  }
};

void BM_PolygonRayTest(benchmark::State& state) {
  Ngon shape(int(state.range(0)));
  // A fan of rays straight down over the polygon's square, about 3/4 of them hitting.
  std::vector<KRay> rays;
  for (int i = 0; i < 32; ++i)
    for (int j = 0; j < 32; ++j)
      rays.emplace_back(CVector(-1.0 + i / 16.0, -1.0 + j / 16.0, 5.0), CVector(0, 0, -1));
  KHitRecord hit;
  for (auto _ : state) {
    int hits = 0;
    for (const KRay& ray : rays) {
      double t;
      if (shape.polygon.IntersectPlane(ray, t) && shape.polygon.ContainsHit(hit, ray, t)) ++hits;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(rays.size()));
}
BENCHMARK(BM_PolygonRayTest)->Arg(3)->Arg(4)->Arg(16)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
