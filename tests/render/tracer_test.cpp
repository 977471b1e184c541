// Tests of the tracer: shading by hand, shadows, mirrors, glass, fog, background, counters, and whole images against a brute-force tracer.
#include "render/tracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "appearance/random.h"
#include "platform/core/numeric.h"
#include "render/octree.h"
#include "tests/render/tracer_scene.h"

using tracer_test::MakeRay;
using tracer_test::Scene;
using tracer_test::Surface;

namespace {

void ExpectColor(const KColor& actual, const KColor& expected, const char* what, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " (red)";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " (green)";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what << " (blue)";
}

// A scene with a tree and a tracer made on demand, as a render makes them.
struct Render {
  explicit Render(Scene& scene, WORD depthLimit = 3, WORD octreeLimit = 6) : s(scene) {
    s.Prepare();
    EXPECT_TRUE(tree.Build(s.objects, octreeLimit, 4, nullptr));
    tracer = std::make_unique<KTracer>(tree, s.lights, s.environment, depthLimit, nullptr);
  }
  KColor Trace(const CVector& origin, const CVector& direction) { return tracer->TraceRay(MakeRay(origin, direction), 1); }
  const KRenderStats& Stats() const { return tracer->GetStatistics(); }

  Scene& s;
  KOctree tree;
  std::unique_ptr<KTracer> tracer;
};

// A square of side 4 at z = 0 (normal -z, so an opaque one is lit from above with its normal
// reversed), a point at z = 5 so rays from above start inside the scene box.
struct FloorScene : Scene {
  explicit FloorScene(const Surface& surface) {
    form = AddForm();
    floor = AddLayer(form, surface);
    AddSquare(form, floor, CVector(0, 0, 0), 0, 1, 2);
    AddPoint(form, CVector(0, 0, 5));
  }
  KObject* form;
  KLayer* floor;
};

const Surface kMatte = tracer_test::Paint(KColor(200, 100, 50), KColor(255, 255, 255));

}  // namespace

TEST(Tracer, DiffuseAndSpecularOfOnePolygonUnderOneLight) {
  FloorScene s(kMatte);
  s.environment.m_ambientColor = KColor(51, 51, 51);
  s.AddLight(CVector(0.5, 3.5, 3));  // at 45 degrees from the hit point (0.5, 0.5, 0)
  Render r(s);
  const KColor c = r.Trace(CVector(0.5, 0.5, 4), CVector(0, 0, -1));
  // ambient 200 * 51 / 255 = 40 ...; cos = 1/sqrt(2); H = (L + V) / 2, N . H = (1/sqrt(2) + 1) / 2.
  const double cosine = 1 / std::sqrt(2.0);
  const double specular = std::pow((cosine + 1) / 2, 10.0);
  ExpectColor(c, KColor(40 + 200 * cosine + 255 * specular, 20 + 100 * cosine + 255 * specular,
                        10 + 50 * cosine + 255 * specular),
              "ambient, diffuse and specular");
  EXPECT_EQ(r.Stats().shadowRays, 0u) << "shadows are off";

  // A light below the surface adds nothing; the light's colour scales what it adds.
  FloorScene below(kMatte);
  below.environment.m_ambientColor = KColor(51, 51, 51);
  below.AddLight(CVector(0.5, 0.5, -3));
  below.AddLight(CVector(0.5, 3.5, 3), KColor(127.5, 0, 255));
  Render rb(below);
  ExpectColor(rb.Trace(CVector(0.5, 0.5, 4), CVector(0, 0, -1)),
              KColor(40 + (200 * cosine + 255 * specular) * 0.5, 20, 10 + 50 * cosine + 255 * specular),
              "a light behind the surface and a coloured one");
}

TEST(Tracer, SmoothShadingInterpolatesVertexNormals) {
  for (WORD phong : {0, 1}) {
    Scene s;
    KObject* form = s.AddForm();
    Surface surface;
    surface.color = KColor(200, 200, 200);
    surface.phong = phong;
    KLayer* layer = s.AddLayer(form, surface);
    // Normal +z; the hit at (1, 1) has weights 0.25 on (0, 4) and 0.25 on (4, 0).
    KPolygon* triangle = s.AddPolygon(form, layer, {CVector(0, 0, 0), CVector(0, 4, 0), CVector(4, 0, 0)});
    s.AddPoint(form, CVector(0, 0, 5));
    s.AddLight(CVector(1, 1, 10));
    Render r(s);
    // Vertex normals of our own, after the render's preparation.
    KPoint* corners[3];
    POSITION pos = triangle->GetPoints().GetHeadPosition();
    for (KPoint*& corner : corners) corner = static_cast<KPoint*>(CObList::GetNext(pos));
    const double h = 1 / std::sqrt(2.0);
    corners[0]->SetCameraVector(CVector(0, 0, 1));
    corners[1]->SetCameraVector(CVector(0, h, h));
    corners[2]->SetCameraVector(CVector(h, 0, h));
    CVector n(0.25 * h, 0.25 * h, 0.5 + 0.5 * h);
    n.Normalize();
    const double expected = phong ? 200 * n.z : 200;
    ExpectColor(r.Trace(CVector(1, 1, 4), CVector(0, 0, -1)), KColor(expected, expected, expected),
                phong ? "smooth" : "flat");
  }
}

TEST(Tracer, BackFacesOfOpaqueAndTransparentPolygons) {
  // Seen from below, the floor's own normal (-z) faces the viewer; seen from above it faces
  // away. An opaque floor is lit from the viewer's side either way; a transparent one keeps
  // its normal and is lit only from below.
  struct Case {
    bool transparent;
    double viewZ;
    double lightZ;
    bool lit;
  } cases[] = {{false, 4, 3, true}, {false, -0.5, -0.3, true}, {true, 4, 3, false}, {true, -0.5, -0.3, true}};
  int i = 0;
  for (const Case& c : cases) {
    Surface surface = kMatte;
    surface.specular = KColor();
    if (c.transparent) surface.filter = KColor(255, 255, 255);
    FloorScene s(surface);
    s.AddPoint(s.form, CVector(0, 0, -1));
    s.AddLight(CVector(0.5, 0.5, c.lightZ));
    Render r(s, /*depthLimit=*/1);
    const KColor color = r.Trace(CVector(0.5, 0.5, c.viewZ), CVector(0, 0, c.viewZ > 0 ? -1 : 1));
    EXPECT_EQ(color.x, c.lit ? 200.0 : 0.0) << "case " << i++;
  }
}

TEST(Tracer, ShadowsBlockOrFilterTheLight) {
  const double cosine = 1 / std::sqrt(2.0);
  const double specular = std::pow((cosine + 1) / 2, 10.0);
  const double lit = 200 * cosine + 255 * specular;  // what the light adds to red
  struct Case {
    const char* what;
    bool shadows;
    bool occluder;
    KColor filter;
    KColor expected;
  } cases[] = {
      {"no occluder", true, false, KColor(), KColor(40 + lit, 20 + 100 * cosine + 255 * specular,
                                                    10 + 50 * cosine + 255 * specular)},
      {"opaque occluder", true, true, KColor(), KColor(40, 20, 10)},
      {"red filter", true, true, KColor(255, 0, 0), KColor(40 + lit, 20, 10)},
      {"shadows off", false, true, KColor(), KColor(40 + lit, 20 + 100 * cosine + 255 * specular,
                                                    10 + 50 * cosine + 255 * specular)},
  };
  int i = 0;
  for (const Case& c : cases) {
    FloorScene s(kMatte);
    s.environment.m_ambientColor = KColor(51, 51, 51);
    s.environment.m_shadows = c.shadows ? 1 : 0;
    s.AddLight(CVector(0.5, 3.5, 3));
    if (c.occluder) {
      Surface blocker;
      blocker.filter = c.filter;
      // Across the way to the light at z = 1.5, beside the primary ray.
      s.AddSquare(s.form, s.AddLayer(s.form, blocker), CVector(0.5, 2, 1.5), 0, 1, 0.5);
    }
    Render r(s, 1);
    ExpectColor(r.Trace(CVector(0.5, 0.5, 4), CVector(0, 0, -1)), c.expected, c.what);
    EXPECT_EQ(r.Stats().shadowRays, c.shadows ? 1u : 0u) << "case " << i++;
  }
}

TEST(Tracer, ShadowRayResults) {
  Scene s;
  KObject* form = s.AddForm();
  Surface glass;
  glass.filter = KColor(127.5, 255, 255);
  KLayer* layer = s.AddLayer(form, glass);
  s.AddPoint(form, CVector(-4, -4, -4));
  s.AddPoint(form, CVector(4, 4, 4));
  // Across the x = 0 plane of the root split: the shadow ray below hits it at x = -0.6 and
  // then crosses into the next leaf, which lists it as well.
  s.AddSquare(form, layer, CVector(0, 0, -2.8), 0, 1, 3);
  s.Prepare();
  KOctree tree;
  ASSERT_TRUE(tree.Build(s.objects, 1, 4, nullptr));
  KTracer tracer(tree, s.lights, s.environment, 3, nullptr);
  KColor transmission;
  const KRay through = MakeRay(CVector(-1, -1, -3), CVector(4, 0, 2));
  EXPECT_EQ(tracer.TraceShadowRay(through, 5, transmission), KTracer::kShadowFiltered);
  EXPECT_EQ(tracer.GetStatistics().polygonHits, 2u) << "the fixture must find the pane in two leaves";
  ExpectColor(transmission, KColor(0.5, 1, 1), "filtered once");
  // Stopping short of the pane; starting outside the scene box.
  EXPECT_EQ(tracer.TraceShadowRay(through, 0.2, transmission), KTracer::kShadowClear);
  ExpectColor(transmission, KColor(1, 1, 1), "nothing in the way");
  EXPECT_EQ(tracer.TraceShadowRay(MakeRay(CVector(-9, 0, -3), CVector(1, 0, 0.5)), 20, transmission),
            KTracer::kShadowOutside);
}

TEST(Tracer, MirrorReflectsUpToTheDepthLimit) {
  for (WORD limit : {1, 2}) {
    Scene s;
    KObject* form = s.AddForm();
    Surface mirror;
    mirror.reflect = KColor(127.5, 255, 255);
    s.AddSquare(form, s.AddLayer(form, mirror), CVector(2, 0, 0), 0, 1, 3);
    Surface wall;
    wall.color = KColor(100, 200, 50);
    s.AddSquare(form, s.AddLayer(form, wall), CVector(4, 0, 2), 1, 2, 1.5);
    s.AddPoint(form, CVector(0, 0, 4));
    s.environment.m_ambientColor = KColor(255, 255, 255);
    s.environment.m_horizonColor = KColor(7, 7, 7);
    Render r(s, limit);
    // Hits the mirror at (2, 0, 0); the reflection goes up at 45 degrees to the wall at (4, 0, 2).
    const KColor c = r.Trace(CVector(0, 0, 2), CVector(1, 0, -1));
    ExpectColor(c, limit == 2 ? KColor(50, 200, 50) : KColor(0, 0, 0), limit == 2 ? "reflection" : "no reflection");
    EXPECT_EQ(r.Stats().reflectedRays, limit == 2 ? 1u : 0u);
    EXPECT_EQ(r.Stats().transmittedRays, 0u);
  }
}

TEST(Tracer, GlassRefracts) {
  struct Case {
    const char* what;
    double index;
    bool normalUp;  // the pane's normal faces the incoming ray (the ray enters)
    CVector origin, direction;
    KColor expected;
    DWORD transmitted;
  } cases[] = {
      {"index 1 lets the ray straight through", 1.0, true, {-2, 0, 2}, {1, 0, -1}, KColor(0, 0, 200), 1},
      // Entering glass of 1.5 at 45 degrees bends the ray to sin = 0.4714: it meets z = -2 at
      // x = 1.07 instead of 2, on the near half of the floor.
      {"index 1.5 bends the ray", 1.5, true, {-2, 0, 2}, {1, 0, -1}, KColor(200, 0, 0), 1},
      {"straight down is not bent", 1.5, true, {1.7, 0, 2}, {0, 0, -1}, KColor(0, 0, 200), 1},
      // Leaving glass of 1.5 at 45 degrees: k = 1 - 0.5 * 2.25 < 0, total internal reflection.
      {"leaving at 45 degrees adds nothing", 1.5, false, {-2, 0, 2}, {1, 0, -1}, KColor(0, 0, 0), 0},
  };
  int i = 0;
  for (const Case& c : cases) {
    Scene s;
    KObject* form = s.AddForm();
    Surface pane;
    pane.filter = KColor(255, 255, 255);
    pane.index = c.index;
    s.AddSquare(form, s.AddLayer(form, pane), CVector(0, 0, 0), c.normalUp ? 1 : 0, c.normalUp ? 0 : 1, 3);
    Surface nearHalf, farHalf;
    nearHalf.color = KColor(200, 0, 0);
    farHalf.color = KColor(0, 0, 200);
    s.AddPolygon(form, s.AddLayer(form, nearHalf), {CVector(-3, -3, -2), CVector(1.5, -3, -2), CVector(1.5, 3, -2), CVector(-3, 3, -2)});
    s.AddPolygon(form, s.AddLayer(form, farHalf), {CVector(1.5, -3, -2), CVector(4, -3, -2), CVector(4, 3, -2), CVector(1.5, 3, -2)});
    s.AddPoint(form, CVector(0, 0, 3));
    s.environment.m_ambientColor = KColor(255, 255, 255);
    Render r(s, 3);
    ExpectColor(r.Trace(c.origin, c.direction), c.expected, c.what);
    EXPECT_EQ(r.Stats().transmittedRays, c.transmitted) << "case " << i++ << ": " << c.what;
  }
}

TEST(Tracer, FogByDistance) {
  struct Case {
    double fog;
    double height;  // of the ray's origin above the floor
    KColor expected;
  } cases[] = {
      {1, 50, KColor(100, 50, 127.5)},  // half fog, half surface
      {1, 100, KColor(0, 0, 255)},      // only fog
      {1, 150, KColor(0, 0, 255)},      // fog at most 1
      {0, 50, KColor(200, 100, 0)},     // no fog
  };
  int i = 0;
  for (const Case& c : cases) {
    Surface surface;
    surface.color = KColor(200, 100, 0);
    FloorScene s(surface);
    s.AddPoint(s.form, CVector(0, 0, 151));
    s.environment.m_ambientColor = KColor(255, 255, 255);
    s.environment.m_fogColor = KColor(0, 0, 255);
    s.environment.m_fogPerUnit = c.fog;
    Render r(s);
    ExpectColor(r.Trace(CVector(0.5, 0.5, c.height), CVector(0, 0, -1)), c.expected, "fog");
    ++i;
  }
}

TEST(Tracer, MissesSeeFogOrBackground) {
  FloorScene s(kMatte);
  s.environment.m_horizonColor = KColor(10, 20, 30);
  s.environment.m_fogColor = KColor(1, 2, 3);
  {
    Render r(s);
    ExpectColor(r.Trace(CVector(0.5, 0.5, 4), CVector(0, 0, 1)), KColor(10, 20, 30), "a miss");
    // A ray that starts outside the scene box sees nothing of the floor in its way.
    ExpectColor(r.Trace(CVector(0.5, 0.5, 9), CVector(0, 0, -1)), KColor(10, 20, 30), "starts outside");
  }
  s.environment.m_fogPerUnit = 0.5;
  Render fogged(s);
  ExpectColor(fogged.Trace(CVector(0.5, 0.5, 4), CVector(0, 0, 1)), KColor(1, 2, 3), "a miss in fog");
}

TEST(TracerBackground, PolesAndHorizon) {
  Scene s;
  s.environment.m_poles = 1;
  s.environment.m_positivePoleColor = KColor(255, 0, 0);
  s.environment.m_negativePoleColor = KColor(0, 0, 255);
  s.environment.m_horizonColor = KColor(0, 255, 0);
  struct Case {
    CVector origin, direction;
    double tension;
    KColor expected;
    double tolerance;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 1}, 1, KColor(255, 0, 0), 1e-9},             // straight up: e = 1
      {{0, 0, 0}, {0, 0, -1}, 1, KColor(0, 0, 255), 1e-9},            // straight down
      {{0, 0, 0}, {1, 0, 0}, 1, KColor(0, 255, 0), 1e-9},             // horizon: e = 0
      {{0, 0, 0}, {1, 1, std::sqrt(2.0)}, 1, KColor(127.5, 127.5, 0), 1e-6},  // 45 degrees: e = 0.5
      {{0, 0, 0}, {1, 1, std::sqrt(2.0)}, 2, KColor(63.75, 191.25, 0), 1e-6},
      {{0, 0, 100}, {0, 1, 0}, 1, KColor(0, 255, 0), 1e-9},           // outside a shell of 10, passing by
  };
  int i = 0;
  for (const Case& c : cases) {
    s.environment.m_poleTension = c.tension;
    s.environment.m_shellSize = c.origin.z > 0 ? 10 : 30000;
    KOctree tree;
    ASSERT_TRUE(tree.Build(s.objects, 6, 4, nullptr));
    KTracer tracer(tree, s.lights, s.environment, 3, nullptr);
    const KColor color = tracer.GetBackgroundColor(MakeRay(c.origin, c.direction));
    EXPECT_NEAR(color.x, c.expected.x, c.tolerance) << "case " << i;
    EXPECT_NEAR(color.y, c.expected.y, c.tolerance) << "case " << i;
    EXPECT_NEAR(color.z, c.expected.z, c.tolerance) << "case " << i;
    ++i;
  }
  // Near the horizon, from many points, the colour is never NaN.
  s.environment.m_poleTension = 0.5;
  s.environment.m_shellSize = 30000;
  KOctree tree;
  ASSERT_TRUE(tree.Build(s.objects, 6, 4, nullptr));
  KTracer tracer(tree, s.lights, s.environment, 3, nullptr);
  int bad = 0;
  for (int k = 0; k < 20000; ++k) {
    const double a = k * 0.000314159;
    const CVector origin(k % 97 * 13.7, k % 89 * -7.3, (k % 3 - 1) * 1e-12);
    const CVector direction(std::cos(a), std::sin(a), (k % 5 - 2) * 1e-17);
    const KColor color = tracer.GetBackgroundColor(KRay(origin, direction));
    if (!(color.x >= 0 && color.x <= 255 && color.y >= 0 && color.y <= 255 && color.z >= 0 && color.z <= 255)) ++bad;
  }
  EXPECT_EQ(bad, 0);
}

TEST(TracerBackground, Stars) {
  Scene s;
  s.environment.m_horizonColor = KColor(0, 0, 40);
  KOctree tree;
  ASSERT_TRUE(tree.Build(s.objects, 6, 4, nullptr));
  // No stars: no draws at all.
  {
    KTracer tracer(tree, s.lights, s.environment, 3, nullptr);
    const std::uint32_t state = GetRandomState();
    ExpectColor(tracer.GetBackgroundColor(MakeRay(CVector(), CVector(1, 0, 0))), KColor(0, 0, 40), "no stars");
    EXPECT_EQ(GetRandomState(), state);
  }
  // 100 per cent: every ray a grey star from 0.25 to 1 of white (two draws each).
  s.environment.m_stars = 100;
  KTracer all(tree, s.lights, s.environment, 3, nullptr);
  SetRandomState(1);
  std::vector<double> first;
  for (int k = 0; k < 500; ++k) {
    const KColor c = all.GetBackgroundColor(MakeRay(CVector(), CVector(1, 0, 0)));
    EXPECT_TRUE(c.x == c.y && c.y == c.z && c.x >= 0.25 * 255 && c.x <= 255) << "ray " << k;
    first.push_back(c.x);
  }
  // The field repeats from the same state.
  SetRandomState(1);
  for (int k = 0; k < 500; ++k) EXPECT_EQ(all.GetBackgroundColor(MakeRay(CVector(), CVector(1, 0, 0))).x, first[std::size_t(k)]);
  // Some per cent: some rays are stars, the others see the horizon.
  s.environment.m_stars = 20;
  KTracer some(tree, s.lights, s.environment, 3, nullptr);
  int stars = 0;
  for (int k = 0; k < 2000; ++k) stars += some.GetBackgroundColor(MakeRay(CVector(), CVector(1, 0, 0))).x > 0 ? 1 : 0;
  EXPECT_GT(stars, 300);
  EXPECT_LT(stars, 500);
}

// Every counter of one primary ray in a scene small enough to follow: the box spans z from 0
// to 5 (split at 2.5 with limit 1), the floor at z = 0, a light above, shadows on.
TEST(Tracer, CountersByHand) {
  for (bool mirror : {false, true}) {
    Surface surface = kMatte;
    if (mirror) surface.reflect = KColor(255, 255, 255);
    Scene s;
    KObject* form = s.AddForm();
    s.AddSquare(form, s.AddLayer(form, surface), CVector(0, 0, 0), 0, 1, 1);
    s.AddPoint(form, CVector(1, 1, 5));
    s.environment.m_shadows = 1;
    s.AddLight(CVector(0.5, 0.5, 3));
    Render r(s, /*depthLimit=*/2, /*octreeLimit=*/1);
    r.Trace(CVector(0.5, 0.5, 4), CVector(0, 0, -1));
    const KRenderStats& st = r.Stats();
    // Primary: tree box, the empty upper leaf, the floor's leaf (3). Shadow ray: tree box, the
    // floor's leaf (the floor at t = 0 does not count), the upper leaf (3). The reflected ray
    // walks like the shadow ray and finds nothing (3).
    EXPECT_EQ(st.octreeHits, mirror ? 9u : 6u) << (mirror ? "mirror" : "matte");
    EXPECT_EQ(st.polygonHitTests, 1u);
    EXPECT_EQ(st.polygonHits, 1u);
    EXPECT_EQ(st.shadowRays, 1u);
    EXPECT_EQ(st.reflectedRays, mirror ? 1u : 0u);
    EXPECT_EQ(st.transmittedRays, 0u);
    EXPECT_EQ(st.primaryRays, 0u) << "the render driver counts primary rays";
  }
}

// A generated scene traced pixel by pixel through the octree and by the brute-force tracer:
// every pixel must come out the same.
TEST(TracerImage, MatchesBruteForcePixelByPixel) {
  Scene s;
  const Surface ground = tracer_test::Paint(KColor(150, 150, 150), KColor(40, 40, 40));
  KObject* plane = s.AddForm();
  plane->AddPlane(40, 40, 1, 1);
  tracer_test::Scene::SetSurface(static_cast<KLayer*>(plane->GetLayers().GetHead()), ground);

  const struct {
    CVector at;
    double radius;
    Surface surface;
  } spheres[] = {
      {{-4, 2, 2.5}, 2.5, tracer_test::Paint(KColor(200, 40, 40), KColor(255, 255, 255), KColor(), KColor(), 30, 1, 1)},
      {{3, 4, 1.6}, 1.6, tracer_test::Paint(KColor(40, 200, 60), KColor(120, 120, 120), KColor(60, 60, 60), KColor(), 8, 1, 1)},
      {{1.5, -2, 1.2}, 1.2, tracer_test::Paint(KColor(30, 60, 220), KColor(255, 255, 255), KColor(), KColor(), 50, 1, 0)},
  };
  for (const auto& sp : spheres) {
    KObject* form = s.AddForm(sp.at);
    form->AddSphere(sp.radius, 14, 9);
    tracer_test::Scene::SetSurface(static_cast<KLayer*>(form->GetLayers().GetHead()), sp.surface);
  }
  // A mirror standing behind, a pane of glass in front.
  KObject* extras = s.AddForm();
  const Surface mirror = tracer_test::Paint(KColor(10, 10, 10), KColor(), KColor(230, 230, 230));
  s.AddSquare(extras, s.AddLayer(extras, mirror), CVector(0, 9, 4), 0, 2, 6);
  const Surface glass = tracer_test::Paint(KColor(5, 5, 5), KColor(200, 200, 200), KColor(), KColor(127.5, 255, 255), 20, 1.5, 0);
  s.AddPolygon(extras, s.AddLayer(extras, glass), {CVector(-2, -6, 0.5), CVector(-2, -6, 4.5), CVector(2, -4, 4.5), CVector(2, -4, 0.5)});

  s.AddLight(CVector(12, -14, 20));
  s.AddLight(CVector(-15, -6, 12), KColor(200, 180, 160));
  const CVector eye(2, -24, 9);
  s.AddCamera(eye, 4);  // its points put the image plane inside the scene box
  s.environment.m_ambientColor = KColor(30, 30, 40);
  s.environment.m_shadows = 1;
  s.environment.m_poles = 1;
  s.environment.m_positivePoleColor = KColor(40, 60, 160);
  s.environment.m_horizonColor = KColor(200, 190, 170);
  s.environment.m_negativePoleColor = KColor(20, 20, 20);
  s.environment.m_poleTension = 0.7;

  const WORD depthLimit = 3;
  Render r(s, depthLimit, 6);
  tracer_test::BruteForceTracer reference(s, r.tree.GetBox(), depthLimit);

  // Primary rays as the render lays them out: from the image plane 10 in front of the eye.
  CVector forward = CVector(0, 0, 2) - eye;
  forward.Normalize();
  CVector right = forward.Cross(CVector(0, 0, 1));
  right.Normalize();
  CVector up = right.Cross(forward);
  const int W = 120, H = 90;
  const double w = 10, h = double(H) / W * w;
  const CVector topLeft = eye + forward * 10 - right * (w / 2) + up * (h / 2);
  int mismatches = 0;
  std::set<std::uint32_t> distinct;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const CVector start = topLeft + right * (w * x / (W - 1)) - up * (h * y / (H - 1));
      CVector d = start - eye;
      d.Normalize();
      const KRay ray(start, d);
      const KColor a = r.tracer->TraceRay(ray, 1);
      const KColor b = reference.Trace(ray, 1);
      const std::uint32_t pa = std::uint32_t(SaturateToByte(a.x)) << 16 | std::uint32_t(SaturateToByte(a.y)) << 8 |
                               SaturateToByte(a.z);
      const std::uint32_t pb = std::uint32_t(SaturateToByte(b.x)) << 16 | std::uint32_t(SaturateToByte(b.y)) << 8 |
                               SaturateToByte(b.z);
      if (pa != pb && ++mismatches <= 10)
        ADD_FAILURE() << "pixel " << x << ", " << y << ": octree " << std::hex << pa << ", reference " << pb;
      distinct.insert(pa);
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(distinct.size(), 500u) << "the scene should show plenty of shading";
  const KRenderStats& st = r.Stats();
  EXPECT_GT(st.reflectedRays, 1000u);
  EXPECT_GT(st.transmittedRays, 100u);
  EXPECT_GT(st.shadowRays, 2u * W * H / 2);
}

// The star field takes its draws from the thread's generator: one draw per missed ray, a
// second for a star's brightness. From state 1 the draws are 41, 18467, 6334, 26500, 19169,
// 15724, 11478, 29358, 26962, 24464, 5705, 28145.
TEST(TracerBackground, StarsFollowTheGeneratorsDraws) {
  Scene s;
  s.environment.m_horizonColor = KColor(0, 0, 40);
  KOctree tree;
  ASSERT_TRUE(tree.Build(s.objects, 6, 4, nullptr));
  const KRay ray = MakeRay(CVector(), CVector(1, 0, 0));
  auto star = [](int r2) {
    const double v = 255 * (0.25 + 0.75 * r2 / 32767);
    return KColor(v, v, v);
  };
  const KColor horizon(0, 0, 40);

  s.environment.m_stars = 50;  // a star when the draw is below 16383.5
  KTracer half(tree, s.lights, s.environment, 3, nullptr);
  SetRandomState(1);
  const KColor expected[] = {star(18467), star(26500), horizon, star(11478), horizon, horizon, horizon, star(28145)};
  int i = 0;
  for (const KColor& e : expected) {
    const KColor c = half.GetBackgroundColor(ray);
    EXPECT_NEAR(c.x, e.x, 1e-9) << "ray " << i;
    EXPECT_NEAR(c.y, e.y, 1e-9) << "ray " << i;
    EXPECT_NEAR(c.z, e.z, 1e-9) << "ray " << i;
    ++i;
  }

  // With 100 per cent only a draw of exactly 32767 is no star; it costs one draw. This state
  // becomes 0x7FFF0000 at the next draw.
  s.environment.m_stars = 100;
  KTracer all(tree, s.lights, s.environment, 3, nullptr);
  SetRandomState(0xF01BF641u);
  ExpectColor(all.GetBackgroundColor(ray), horizon, "a draw of 32767");
  EXPECT_EQ(GetRandomState(), 0x7FFF0000u);
  SetRandomState(1);
}

// A hit's colour is clamped to 0..255 after the fog is blended in; a miss takes the fog or
// background colour as it is. Fog blends into hits only when the fog per unit is above 0, but
// any fog per unit but 0 makes misses take the fog colour.
TEST(Tracer, ClampingAfterFogAndNotOnMisses) {
  struct Case {
    const char* what;
    double fogPerUnit;
    KColor fog;
    bool miss;
    KColor expected;
  } cases[] = {
      {"a sum above 255", 0, KColor(), false, KColor(255, 200, 100)},
      {"negative fog blends nothing into a hit", -1, KColor(9, 9, 9), false, KColor(255, 200, 100)},
      {"half fog before the clamp", 1, KColor(0, 0, 0), false, KColor(200, 100, 50)},
      {"half fog, clamped both ways", 1, KColor(-600, 0, 600), false, KColor(0, 100, 255)},
      {"a miss sees the background unclamped", 0, KColor(), true, KColor(300, -5, 20)},
      {"a miss in negative fog sees the fog unclamped", -1, KColor(-600, 0, 600), true, KColor(-600, 0, 600)},
  };
  for (const Case& c : cases) {
    Surface surface;
    surface.color = KColor(200, 100, 50);
    FloorScene s(surface);
    s.AddPoint(s.form, CVector(0, 0, 51));
    s.AddLight(CVector(0.5, 0.5, 3));  // straight above: adds the surface colour once more
    s.environment.m_ambientColor = KColor(255, 255, 255);
    s.environment.m_horizonColor = KColor(300, -5, 20);
    s.environment.m_fogPerUnit = c.fogPerUnit;
    s.environment.m_fogColor = c.fog;
    Render r(s);
    ExpectColor(r.Trace(CVector(0.5, 0.5, 50), CVector(0, 0, c.miss ? 1 : -1)), c.expected, c.what);
  }
}

// Two mirrors facing each other: each hit below the depth limit spawns one reflected ray.
// A limit beyond what the render settings allow is held at the tracer's own maximum.
TEST(Tracer, DepthLimitBetweenFacingMirrors) {
  struct Case {
    WORD limit;
    DWORD reflected;
  } cases[] = {{1, 0}, {2, 1}, {3, 2}, {1000, KTracer::kMaxDepth - 1u}};
  for (const Case& c : cases) {
    Scene s;
    KObject* form = s.AddForm();
    Surface mirror;
    mirror.reflect = KColor(255, 255, 255);
    KLayer* layer = s.AddLayer(form, mirror);
    s.AddSquare(form, layer, CVector(0, 0, 0), 0, 1, 1);
    s.AddSquare(form, layer, CVector(0, 0, 2), 0, 1, 1);
    Render r(s, c.limit);
    r.Trace(CVector(0.2, 0.3, 1), CVector(0, 0, -1));
    EXPECT_EQ(r.Stats().reflectedRays, c.reflected) << "limit " << c.limit;
    EXPECT_EQ(r.Stats().polygonHits, c.reflected + 1) << "limit " << c.limit;
  }
}

// With shadows on, every light costs its shadow ray before its angle is looked at: a light
// behind the surface is counted too.
TEST(Tracer, EveryLightCostsAShadowRay) {
  FloorScene s(kMatte);
  s.environment.m_shadows = 1;
  s.AddLight(CVector(0.5, 0.5, -3));  // behind the floor as seen from above
  s.AddLight(CVector(0.5, 3.5, 3));
  Render r(s);
  r.Trace(CVector(0.5, 0.5, 4), CVector(0, 0, -1));
  EXPECT_EQ(r.Stats().shadowRays, 2u);
}
