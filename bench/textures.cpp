// Speed of the noise, its turbulence sums and a material's ApplyTextures with each procedural kind.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "appearance/colormap.h"
#include "appearance/material.h"
#include "appearance/noise.h"
#include "appearance/registration.h"
#include "appearance/textures_bump.h"
#include "appearance/textures_color.h"
#include "scene/layer.h"

namespace {

// Hit points spread over a few lattice cells on both sides of the origin, the way a textured
// sphere of radius 2 would give them.
const std::vector<CVector>& Points() {
  // The set is built on the first call, and the callers fetch it before their timed loop starts,
  // so its sines and cosines never enter a measurement.
  static const std::vector<CVector> points = [] {
    std::vector<CVector> p;
    for (int i = 0; i < 1024; ++i) {
      // One full turn is split into 1024 steps. At i = 256, t is π/2, which gives x = 0, y = -2
      // and z = -1.9 - 0.0125 = -1.9125.
      const double t = i * 0.0061359231515425647;  // 2π / 1024
      p.emplace_back(2.0 * std::cos(t * 7), 2.0 * std::sin(t * 3), 1.9 * std::sin(t * 11) - 0.05 * i / 1024);
    }
    return p;
  }();
  return points;
}

// Taking the callable as a template parameter lets the compiler inline it, so the loop times the
// noise call and not an indirect jump.
template <class Fn>
void RunOverPoints(benchmark::State& state, Fn fn) {
  const std::vector<CVector>& points = Points();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(points[i]));
    // The mask wraps 1023 to 0 and works only because Points() holds 1024 entries, a power of two.
    // A change to that count must change the mask here and in ApplyOne.
    i = (i + 1) & 1023;
  }
  // One point is evaluated per iteration, so the items-per-second figure reads as points per
  // second.
  state.SetItemsProcessed(state.iterations());
}

void BM_Noise(benchmark::State& state) {
  RunOverPoints(state, [](const CVector& p) { return theNoise.Noise(p); });
}
void BM_VectorNoise(benchmark::State& state) {
  RunOverPoints(state, [](const CVector& p) { return theNoise.VectorNoise(p); });
}
void BM_Turbulence(benchmark::State& state) {
  RunOverPoints(state, [](const CVector& p) { return theNoise.Turbulence(p); });
}
void BM_VectorTurbulence(benchmark::State& state) {
  RunOverPoints(state, [](const CVector& p) { return theNoise.VectorTurbulence(p); });
}
BENCHMARK(BM_Noise);
BENCHMARK(BM_VectorNoise);
BENCHMARK(BM_Turbulence);
BENCHMARK(BM_VectorTurbulence);

// A map with Solid and Linear stretches, so that a lookup walks part of the row.
ColorMap SampleMap() {
  ColorMap map;
  map.SetSegment(2, ColorMapSegment::Solid, KColor(250, 240, 230));
  map.SetSegment(8, ColorMapSegment::Linear, KColor(120, 90, 60));
  map.SetSegment(13, ColorMapSegment::Linear, KColor(40, 30, 20));
  map.SetSegment(20, ColorMapSegment::Solid, KColor(200, 180, 160));
  return map;
}

// ApplyTextures of a material holding one texture of kind T (set up by configure), on a layer
// moved, turned and scaled like a placed form's.
template <class T, class Configure>
void ApplyOne(benchmark::State& state, Configure configure) {
  // The texture is configured first, then added and prepared, all outside the timed loop. The
  // order matters for the two wave kinds: they compute their wave number in PrepareForRender and
  // leave the normal as it arrives until then, so an unprepared run would time almost nothing.
  CMaterialDoc material;
  material.m_color = KColor(128, 128, 128);
  T* texture = new T;
  configure(*texture);
  material.AddTexture(texture);
  KLayer layer;
  layer.SetPosition(CVector(0.5, -0.25, 1.0));
  layer.SetRotation(CVector(10, 20, 30));
  layer.SetScale(CVector(1.5, 1.5, 1.5));
  material.PrepareTexturesForRender();

  const std::vector<CVector>& points = Points();
  std::size_t i = 0;
  for (auto _ : state) {
    const CVector& p = points[i];
    // The normal is the point's own direction, as on a sphere about the origin. Normalizing
    // happens inside the loop, so its cost is part of each ApplyTextures figure.
    CVector normal = p;
    normal.Normalize();
    KColor color, filter, reflect;
    CVector normalOut;
    material.ApplyTextures(layer, p, normal, color, filter, reflect, normalOut);
    benchmark::DoNotOptimize(color);
    // Colour kinds and normal kinds write different results, so both are kept alive against
    // removal by the optimizer.
    benchmark::DoNotOptimize(normalOut);
    i = (i + 1) & 1023;
  }
  material.EndTexturesRender();
  state.SetItemsProcessed(state.iterations());
}

// Leaves the texture as constructed, for kinds whose default members already give visible waves
// (height 0.01, wave length 0.2).
template <class T>
void Defaults(T&) {}

void BM_ApplyWood(benchmark::State& state) {
  // The default of 0 radial waves would leave out the waviness of the rings.
  ApplyOne<KWoodTexture>(state, [](KWoodTexture& t) { t.m_radialWaves = 2.0; });
}
void BM_ApplyCheckerboard(benchmark::State& state) {
  // The default twist is 0; at 15 degrees per unit, a point 2 units from the Z axis is turned by
  // 30 degrees.
  ApplyOne<KCheckTexture>(state, [](KCheckTexture& t) { t.m_twist = 15.0; });
}
void BM_ApplyMarble(benchmark::State& state) {
  ApplyOne<KMarbleTexture>(state, [](KMarbleTexture& t) { t.m_colorMap = SampleMap(); });
}
void BM_ApplyClouds(benchmark::State& state) {
  ApplyOne<KCloudsTexture>(state, [](KCloudsTexture& t) { t.m_colorMap = SampleMap(); });
}
void BM_ApplyGranite(benchmark::State& state) {
  ApplyOne<KGraniteTexture>(state, [](KGraniteTexture& t) { t.m_color = KColor(220, 200, 190); });
}
void BM_ApplyWoodRange(benchmark::State& state) {
  ApplyOne<KWoodRangeTexture>(state, [](KWoodRangeTexture& t) { t.m_colorMap = SampleMap(); });
}
void BM_ApplyColorRange(benchmark::State& state) {
  // The lambda captures the state by reference to read the benchmark argument; ApplyOne calls it
  // once, before the loop.
  ApplyOne<KColorRangeTexture>(state, [&](KColorRangeTexture& t) {
    t.m_colorMap = SampleMap();
    t.m_turbulence = 0.3;
    t.m_area = WORD(state.range(0));
  });
}
void BM_ApplyRollingBumps(benchmark::State& state) {
  ApplyOne<KRollingBumpsTexture>(state, Defaults<KRollingBumpsTexture>);
}
void BM_ApplyRadialWave(benchmark::State& state) {
  ApplyOne<KRadialWaveTexture>(state, Defaults<KRadialWaveTexture>);
}
void BM_ApplyRoughness(benchmark::State& state) {
  ApplyOne<KRoughnessTexture>(state, [&](KRoughnessTexture& t) { t.m_type = WORD(state.range(0)); });
}
BENCHMARK(BM_ApplyWood);
BENCHMARK(BM_ApplyCheckerboard);
BENCHMARK(BM_ApplyMarble);
BENCHMARK(BM_ApplyClouds);
BENCHMARK(BM_ApplyGranite);
BENCHMARK(BM_ApplyWoodRange);
// DenseRange includes both ends, so this registers four runs, one for each value of the area enum.
BENCHMARK(BM_ApplyColorRange)->DenseRange(0, 3)->ArgName("area");
BENCHMARK(BM_ApplyRollingBumps);
BENCHMARK(BM_ApplyRadialWave);
BENCHMARK(BM_ApplyRoughness)
    ->Arg(KRoughnessTexture::kUseNoise)
    ->Arg(KRoughnessTexture::kUseTurbulence)
    ->ArgName("type");

}  // namespace

int main(int argc, char** argv) {
  RegisterAppearanceClasses();
  benchmark::Initialize(&argc, argv);
  // Initialize removes the flags it knows from argv; anything left over ends the program with 1
  // before a benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
