// The texture base: its defaults, creation by kind name, the (u, v) mappings and the bump frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "appearance/texture.h"
#include "appearance/textures_color.h"
#include "platform/core/edit_hook.h"
#include "scene/axis.h"
#include "scene/layer.h"
#include "texture_test_kinds.h"

IMPLEMENT_SERIAL(TFixedTexture, KTexture, 0)
IMPLEMENT_SERIAL(TLocalPointTexture, KTexture, 0)

void RegisterTestTextureKinds() {
  CRuntimeClass::Register(RUNTIME_CLASS(TFixedTexture));
  CRuntimeClass::Register(RUNTIME_CLASS(TLocalPointTexture));
}

namespace {
void ExpectVector(const CVector& actual, const CVector& expected, double tolerance, const char* what, int i) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " case " << i;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " case " << i;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what << " case " << i;
}
}  // namespace

TEST(Texture, BaseChangesNothing) {
  KTexture texture;
  EXPECT_TRUE(texture.GetName().IsEmpty());
  EXPECT_FALSE(texture.ModifiesColor());
  EXPECT_FALSE(texture.ModifiesFilter());
  EXPECT_FALSE(texture.ModifiesReflect());
  EXPECT_FALSE(texture.ModifiesNormal());
  KLayer layer;
  KColor c(1, 2, 3), f(4, 5, 6), r(7, 8, 9);
  CVector n(0, 1, 0);
  texture.Evaluate(layer, CVector(1, 1, 1), CVector(0, 1, 0), c, f, r, n);
  EXPECT_TRUE(c.IsEqual(KColor(1, 2, 3), 0) && f.IsEqual(KColor(4, 5, 6), 0) && r.IsEqual(KColor(7, 8, 9), 0));
  EXPECT_TRUE(n.IsEqual(CVector(0, 1, 0), 0));
  // Its record is empty.
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  texture.Serialize(ar);
  ar.Close();
  EXPECT_TRUE(file.Data().empty());
}

TEST(Texture, CreatedByKindNameOnlyForTextureKinds) {
  RegisterTestTextureKinds();
  std::unique_ptr<KTexture> fixed(CreateTextureByName("TFixedTexture"));
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(CString(fixed->GetName()), CString("Fixed"));
  // The base, other registered classes and unknown names make no texture.
  EXPECT_EQ(CreateTextureByName("KTexture"), nullptr);
  EXPECT_EQ(CreateTextureByName("CVector"), nullptr);
  EXPECT_EQ(CreateTextureByName("KMaterialLink"), nullptr);
  EXPECT_EQ(CreateTextureByName("KNoSuchTexture"), nullptr);
  const CRuntimeClass* base = CRuntimeClass::FromName("KTexture");
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->m_wSchema, 0);
}

TEST(Texture, MapToUVTable) {
  struct Case {
    int mapping;
    CVector p;
    double u, v;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      // Sphere: u once round Z (0.5 on +X, 0.75 on +Y, 1 on -X), v 0 at the +Z pole.
      {kMappingSphere, {1, 0, 0}, 0.5, 0.5},
      {kMappingSphere, {0, 1, 0}, 0.75, 0.5},
      {kMappingSphere, {0, -3, 0}, 0.25, 0.5},
      // The factors are 1/3.14159265359 and -2/3.14159265359, not 1/π: on -X u stays just
      // below 1 and at the poles v just off 0 and 1.
      {kMappingSphere, {-1, 0, 0}, 0.999999999999967, 0.5},
      {kMappingSphere, {0, 0, 2}, 0.5, 3.297362383136715e-14},
      {kMappingSphere, {0, 0, -0.5}, 0.5, 1.0 - 3.297362383136715e-14},
      {kMappingSphere, {1, 0, 1}, 0.5, 0.25},
      {kMappingSphere, {0, 0, 0}, 0.5, 0.5},  // no length: s = 0
      // Cylinder: the sphere's u, v from the height.
      {kMappingCylinder, {0, 2, 0.4}, 0.75, 0.3},
      {kMappingCylinder, {1, 0, -1}, 0.5, 1.0},
      {kMappingCylinder, {1, 0, 3}, 0.5, -1.0},
      // Plane: u from y, v from x.
      {kMappingPlane, {0, 0, 7}, 0.5, 0.5},
      {kMappingPlane, {0.999, 0.999, 0}, 0.9995, 0.9995},
      {kMappingPlane, {-1, -1, 0}, 0.0, 0.0},
      {kMappingPlane, {1, -0.5, 0}, 0.25, 1.0},
      // Other codes leave u and v as they were.
      {3, {1, 2, 3}, nan, nan},
      {65535, {1, 2, 3}, nan, nan},
  };
  double u = 0, v = 0;
  KTexture::MapToUV(kMappingSphere, CVector(-1, 0, 0), u, v);
  EXPECT_LT(u, 1.0);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    u = nan, v = nan;
    KTexture::MapToUV(cases[i].mapping, cases[i].p, u, v);
    if (std::isnan(cases[i].u)) {
      EXPECT_TRUE(std::isnan(u) && std::isnan(v)) << "case " << i;
      continue;
    }
    EXPECT_NEAR(u, cases[i].u, 2e-14) << "case " << i;
    EXPECT_NEAR(v, cases[i].v, 2e-14) << "case " << i;
  }
}

TEST(Texture, BumpFrameFollowsTheLayerAxes) {
  struct Case {
    CVector rotation, position, scale;
    CVector normal;
    CVector t1, t2;
  };
  const Case cases[] = {
      // t1 = Z × N, t2 = t1 × N.
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {{0, 0, 0}, {5, -3, 2}, {50, 50, 50}, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}},
      // A normal along the layer's Z axis takes the layer's Y axis instead.
      {{0, 0, 0}, {10, 20, 30}, {50, 50, 50}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
      {{0, 0, 0}, {0, 0, 0}, {1, 3, 1}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
      // Turned a quarter about Z: the Y axis is then world -X.
      {{0, 0, 90}, {0, 0, 0}, {1, 1, 1}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    KLayer layer;
    layer.SetScale(c.scale);
    layer.SetRotation(c.rotation);
    layer.SetPosition(c.position);
    const KBumpFrame frame(layer, c.normal);
    ExpectVector(frame.T1(), c.t1, 1e-12, "t1", int(i));
    ExpectVector(frame.T2(), c.t2, 1e-12, "t2", int(i));
    // (0, 0, c) is the normal itself; (a, 0, 0) is t2, (0, b, 0) is t1, each of unit length.
    ExpectVector(frame.Perturb(0, 0, 3), c.normal, 1e-12, "N", int(i));
    ExpectVector(frame.Perturb(2, 0, 0), c.t2, 1e-12, "a", int(i));
    ExpectVector(frame.Perturb(0, 0.5, 0), c.t1, 1e-12, "b", int(i));
    ExpectVector(frame.Perturb(1, 0, 1), (c.t2 + c.normal) * std::sqrt(0.5), 1e-12, "a+c", int(i));
  }
}

TEST(Texture, BumpFrameOfATiltedLayerIsOrthonormal) {
  KAxis frame;
  frame.SetRotation(CVector(30, -45, 60));
  frame.SetScale(CVector(2, 0.5, 7));
  CVector n(0.3, -0.2, 0.9);
  n.Normalize();
  const KBumpFrame bump(frame, n);
  CVector z = frame.LocalToWorld(CVector(0, 0, 1)) - frame.LocalToWorld(CVector(0, 0, 0));
  z.Normalize();
  EXPECT_NEAR(bump.T1().Length(), 1.0, 1e-12);
  EXPECT_NEAR(bump.T2().Length(), 1.0, 1e-12);
  EXPECT_NEAR(bump.T1().Dot(n), 0.0, 1e-12);
  EXPECT_NEAR(bump.T1().Dot(z), 0.0, 1e-12);
  EXPECT_NEAR(bump.T2().Dot(n), 0.0, 1e-12);
  EXPECT_NEAR(bump.T2().Dot(bump.T1()), 0.0, 1e-12);
}

TEST(Texture, EditPropertiesRunsTheDialogOfItsOwnKind) {
  std::vector<const KTexture*> checkSeen, woodSeen;
  ScopedEditHook<KTexture> check("KCheckTexture", [&](KTexture& t) {
    checkSeen.push_back(&t);
    return TRUE;
  });
  ScopedEditHook<KTexture> wood("KWoodTexture", [&](KTexture& t) {
    woodSeen.push_back(&t);
    return FALSE;
  });
  KCheckTexture checker;
  KWoodTexture woodTexture;
  KMarbleTexture marble;  // no dialog installed: nothing happens
  checker.EditProperties();
  woodTexture.EditProperties();
  checker.EditProperties();
  marble.EditProperties();
  EXPECT_EQ(checkSeen, (std::vector<const KTexture*>{&checker, &checker}));
  EXPECT_EQ(woodSeen, (std::vector<const KTexture*>{&woodTexture}));
}
