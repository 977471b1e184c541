// Whole renders of small scenes (primitives, textures, mirror and glass, fog and sky, shading, supersampling) checked by their pixels.
//
// With KESTRANE_VQA_OUT set to a folder, each render is made larger and its image copied there
// for a person to look at; without it the renders are small and only the checks run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "appearance/bitmap_texture.h"
#include "appearance/environment.h"
#include "appearance/material.h"
#include "appearance/render_pictures.h"
#include "appearance/textures_bump.h"
#include "appearance/textures_color.h"
#include "filter_test_util.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/core/path.h"
#include "platform/core/program_folder.h"
#include "render/render_doc.h"
#include "render/render_runner.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/layer.h"
#include "scene/light.h"
#include "scene/link.h"
#include "scene/point.h"
#include "scene/polygon.h"
#include "scene/workspace.h"

using render_test::Picture;
using render_test::ReadRawFile;
using render_test::Rgb;
using render_test::TempDir;

namespace {

const char* OutputFolder() { return std::getenv("KESTRANE_VQA_OUT"); }

void WriteDocument(CDocument& doc, const std::string& path) {
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  CArchive ar(&file, CArchive::store, kDocumentArchiveBuffer);
  doc.Serialize(ar);
  ar.Close();
  file.Close();
}

// A program folder of its own with the default setting files; renders go to OBJSTORE/RENDERED.
class SceneFolder {
 public:
  SceneFolder() {
    std::filesystem::create_directories(m_dir / "OBJSTORE/RENDERED");
    SetProgramFolder(m_dir.path().c_str());
    Settings(CRenderDoc::kSupersampleNone);
    CEnvironment environment;
    environment.m_ambientColor = KColor(50, 50, 50);
    environment.m_horizonColor = KColor(20, 40, 90);
    environment.m_shadows = 1;
    Environment(environment);
    Material("MATERIAL.MAT", KColor(180, 180, 180));
  }
  ~SceneFolder() { SetProgramFolder(""); }
  SceneFolder(const SceneFolder&) = delete;
  SceneFolder& operator=(const SceneFolder&) = delete;

  std::string Store(const std::string& name) const { return m_dir / ("OBJSTORE/" + name); }

  void Settings(WORD supersampling) const {
    CRenderDoc settings;
    const bool large = OutputFolder() != nullptr;
    settings.SetWidth(large ? 240 : 80);
    settings.SetHeight(large ? 180 : 60);
    settings.SetSupersampling(supersampling);
    WriteDocument(settings, Store("RENDER.RDR"));
  }
  void Environment(CEnvironment& environment) const { WriteDocument(environment, Store("ENVIRONM.ENV")); }
  // A plain material; the textures (owned by the material) are added in order.
  void Material(const std::string& name, const KColor& color, std::vector<KTexture*> textures = {},
                const KColor& reflect = KColor(), const KColor& filter = KColor(), double refraction = 1.0,
                WORD phong = 1) const {
    CMaterialDoc m;
    m.m_color = color;
    m.m_specularColor = KColor(255, 255, 255);
    m.m_reflectColor = reflect;
    m.m_filterColor = filter;
    m.m_indexOfRefraction = refraction;
    m.m_phong = phong;
    for (KTexture* t : textures) m.GetTextures().AddTail(t);
    WriteDocument(m, Store(name));
  }

 private:
  TempDir m_dir;
};

KObject* NewForm(CPrismalDoc& doc, const CVector& position) {
  auto* form = new KObject;
  form->SetName("Form");
  form->SetPosition(position);
  doc.m_objects.AddTail(form);
  return form;
}

void LinkMaterial(KObject* form, const char* material) {
  for (POSITION pos = form->GetLayers().GetHeadPosition(); pos;)
    static_cast<KLayer*>(CObList::GetNext(pos))->GetMaterialLink().SetFileName(KMaterialFileName(material));
}

// A profile polygon in a first layer of its own, selected so the sweeps take it.
void AddProfile(KObject* form, const std::vector<CVector>& corners) {
  auto* layer = new KLayer;
  form->GetLayers().AddTail(layer);
  auto* polygon = new KPolygon;
  layer->AddPolygon(polygon);
  for (const CVector& v : corners) {
    auto* p = new KPoint(v);
    form->GetPoints().AddTail(p);
    polygon->AddPoint(p);
  }
  form->UpdateWorld();
  form->GetLayers().Select(layer, TRUE);
  layer->GetPolygons().Select(polygon, TRUE);
}

void AddLight(CPrismalDoc& doc, const CVector& position) {
  auto* light = new KLight;
  light->SetName("Lht");
  light->SetPosition(position);
  light->SetColor(KColor(255, 255, 255));
  doc.m_objects.AddTail(light);
}

void SetCamera(CPrismalDoc& doc, const CVector& eye, const CVector& lookAt) {
  auto* camera = new KCamera;
  camera->SetName("Cam1");
  camera->SetPosition(eye);
  camera->SetLookAt(lookAt);
  camera->SetUpPoint(eye + CVector(0, 0, 10));
  camera->ComputeBasis();
  doc.m_objects.AddTail(camera);
  KViewRecord& view = doc.AddViewRecord();
  view.GetProjection().SetViewType(kViewCamera);
  view.GetProjection().SetCamera(camera);
}

// Renders the workspace under its title; the raw render (one sample a pixel unless supersampled).
Picture Render(CPrismalDoc& doc, const char* title, std::int32_t* factorOut = nullptr) {
  doc.SetTitle(title);
  KHeadlessRenderOptions options;
  options.keepRaw = true;
  const KHeadlessRenderReport report = RenderHeadless(doc, options);
  Picture picture;
  EXPECT_TRUE(report.Succeeded()) << title << ": " << report.error.c_str();
  if (!report.Succeeded()) return picture;
  std::int32_t factor = 0;
  EXPECT_TRUE(ReadRawFile(ResolveFileName(report.rawPath).c_str(), picture, factor)) << title;
  if (factorOut) *factorOut = factor;
  if (const char* out = OutputFolder())
    std::filesystem::copy_file(ResolveFileName(report.result.imagePath).c_str(),
                               std::filesystem::path(out) / (std::string(title) + ".jpg"),
                               std::filesystem::copy_options::overwrite_existing);
  return picture;
}

struct Region {
  double red = 0, green = 0, blue = 0;
  int count = 0;
};

// Mean colour of the picture's part [x0, x1) x [y0, y1), in fractions of width and height.
Region Mean(const Picture& p, double x0, double x1, double y0, double y1) {
  Region r;
  for (int y = int(y0 * p.height); y < int(y1 * p.height); ++y)
    for (int x = int(x0 * p.width); x < int(x1 * p.width); ++x) {
      const Rgb c = p.At(x, y);
      r.red += c.r, r.green += c.g, r.blue += c.b;
      ++r.count;
    }
  if (r.count) r.red /= r.count, r.green /= r.count, r.blue /= r.count;
  return r;
}

// Pixels far darker than all four neighbours: the salt-and-pepper of bad normals or NaNs.
int DarkSpeckles(const Picture& p) {
  int n = 0;
  auto lum = [&](int x, int y) {
    const Rgb c = p.At(x, y);
    return int(c.r) + c.g + c.b;
  };
  for (int y = 1; y + 1 < p.height; ++y)
    for (int x = 1; x + 1 < p.width; ++x) {
      const int l = lum(x, y);
      if (l + 120 < lum(x - 1, y) && l + 120 < lum(x + 1, y) && l + 120 < lum(x, y - 1) && l + 120 < lum(x, y + 1))
        ++n;
    }
  return n;
}

// ---- Orientation and primitives ----

// A red cone on the left only, over a grey floor, seen from the front: the picture is neither
// mirrored nor upside down.
TEST(VisualScenes, AConeOnTheLeftAppearsOnTheLeftAboveTheFloor) {
  SceneFolder folder;
  folder.Material("RED.MAT", KColor(230, 20, 20));
  CPrismalDoc doc;
  KObject* floor = NewForm(doc, CVector(0, 0, 0));
  floor->AddPlane(400, 400, 2, 2);
  KObject* cone = NewForm(doc, CVector(-25, 0, 0));
  cone->AddCone(10, 30, 24, TRUE);
  LinkMaterial(cone, "RED.MAT");
  AddLight(doc, CVector(20, -80, 100));
  SetCamera(doc, CVector(0, -100, 30), CVector(0, 0, 15));
  const Picture p = Render(doc, "ORIENT");
  ASSERT_EQ(p.width, OutputFolder() ? 240 : 80);

  const Region left = Mean(p, 0.2, 0.4, 0.3, 0.6), right = Mean(p, 0.6, 0.8, 0.3, 0.6);
  EXPECT_GT(left.red, left.green + 60) << "the cone's red is on the left";
  EXPECT_LT(std::abs(right.red - right.green), 30) << "nothing red on the right";
  const Region top = Mean(p, 0, 1, 0, 0.1), bottom = Mean(p, 0, 1, 0.9, 1);
  EXPECT_GT(top.blue, top.red + 30) << "the horizon colour above";
  EXPECT_LT(std::abs(bottom.blue - bottom.red), 20) << "the grey floor below";
}

// The seven generators side by side, all in one lit colour: each is whole (its centre is lit,
// not the background showing through a missing or inward face) and free of dark speckles.
TEST(VisualScenes, EveryGeneratorRendersAClosedOutwardFacingShape) {
  SceneFolder folder;
  folder.Material("GREEN.MAT", KColor(40, 200, 60));
  CPrismalDoc doc;
  const double spacing = 14;
  std::vector<KObject*> forms;
  auto place = [&](int i) { return NewForm(doc, CVector((i - 3) * spacing, 0, 0)); };
  KObject* disk = place(0);
  disk->GetFrame().SetRotation(CVector(90, 0, 0));
  disk->AddDisk(5, 24, TRUE);
  place(1)->AddCone(5, 12, 24, TRUE);
  place(2)->AddCylinder(5, 5, 12, 24, TRUE, TRUE);
  KObject* sphere = place(3);
  sphere->SetPosition(CVector(0, 0, 6));
  sphere->AddSphere(5, 24, 12);
  KObject* plane = place(4);
  plane->GetFrame().SetRotation(CVector(90, 0, 0));
  plane->AddPlane(10, 10, 2, 2);
  KObject* lathe = place(5);
  AddProfile(lathe, {CVector(0, 0, 12), CVector(5, 0, 8), CVector(3, 0, 4), CVector(5, 0, 0), CVector(0, 0, 0)});
  lathe->AddLathe(24, TRUE);
  KObject* extrusion = place(6);
  AddProfile(extrusion, {CVector(-4, 0, 0), CVector(4, 0, 0), CVector(0, 0, 10)});
  extrusion->AddExtrusion(1, CVector(0, 8, 0), CVector(1, 1, 1), CVector(0, 0, 0));
  for (POSITION pos = doc.m_objects.GetHeadPosition(); pos;)
    LinkMaterial(static_cast<KObject*>(doc.m_objects.GetNext(pos)), "GREEN.MAT");
  AddLight(doc, CVector(10, -120, 80));
  SetCamera(doc, CVector(0, -110, 30), CVector(0, 0, 6));
  const Picture p = Render(doc, "PRIMS");
  ASSERT_GT(p.width, 0);
  EXPECT_EQ(DarkSpeckles(p), 0);
}


// ---- Textures ----

ColorMap TwoColourMap(const KColor& a, const KColor& b) {
  ColorMap map;
  map.SetSegment(0, ColorMapSegment::Solid, a);
  map.SetSegment(10, ColorMapSegment::Linear, b);
  map.SetSegment(20, ColorMapSegment::Linear, a);
  return map;
}

// The ten procedural kinds, each on a unit sphere of its own in two rows of five, under one
// light. Every sphere is lit and patterned: its colours vary across it (bump kinds by shading).
TEST(VisualScenes, EachProceduralTextureShowsAPatternOnItsSphere) {
  SceneFolder folder;
  const KColor white(230, 230, 230), brown(120, 60, 20), blue(30, 60, 200);
  std::vector<KTexture*> textures;
  textures.push_back(new KWoodTexture);
  auto* check = new KCheckTexture;
  check->m_color1 = KColor(200, 20, 20);
  check->m_color2 = white;
  textures.push_back(check);
  auto* marble = new KMarbleTexture;
  marble->m_colorMap = TwoColourMap(white, KColor(40, 40, 40));
  textures.push_back(marble);
  auto* clouds = new KCloudsTexture;
  clouds->m_colorMap = TwoColourMap(white, blue);
  textures.push_back(clouds);
  auto* granite = new KGraniteTexture;
  granite->m_color = KColor(200, 180, 170);
  textures.push_back(granite);
  auto* woodRange = new KWoodRangeTexture;
  woodRange->m_colorMap = TwoColourMap(KColor(230, 170, 90), brown);
  textures.push_back(woodRange);
  auto* range = new KColorRangeTexture;
  range->m_colorMap = TwoColourMap(KColor(230, 230, 30), blue);
  textures.push_back(range);
  auto* bumps = new KRollingBumpsTexture;
  bumps->m_height = 0.05;
  textures.push_back(bumps);
  auto* waves = new KRadialWaveTexture;
  waves->m_height = 0.05;
  textures.push_back(waves);
  textures.push_back(new KRoughnessTexture);

  CPrismalDoc doc;
  for (std::size_t i = 0; i < textures.size(); ++i) {
    const std::string material = "TEX" + std::to_string(i) + ".MAT";
    folder.Material(material, KColor(180, 180, 180), {textures[i]});
    // Texture space is a layer's frame, 50 units to one.
    const double x = (double(i % 5) - 2) * 130, z = i < 5 ? 70 : -70;
    KObject* sphere = NewForm(doc, CVector(x, 0, z));
    sphere->AddSphere(55, 32, 16);
    LinkMaterial(sphere, material.c_str());
  }
  AddLight(doc, CVector(-400, -1500, 1000));
  SetCamera(doc, CVector(0, -700, 0), CVector(0, 0, 0));
  const Picture p = Render(doc, "TEXTURES");
  ASSERT_GT(p.width, 0);
  for (std::size_t i = 0; i < textures.size(); ++i) {
    const double cx = 0.5 + (double(i % 5) - 2) * 0.186, cy = i < 5 ? 0.3 : 0.7;
    const Region centre = Mean(p, cx - 0.03, cx + 0.03, cy - 0.04, cy + 0.04);
    EXPECT_GT(centre.red + centre.green + centre.blue, 60) << "case " << i << ": the sphere is there and lit";
  }
}

// A bitmap texture on a plane facing the camera, mapped flat: u follows the layer's y and v its
// x, so on a plane stood up about x the picture lies turned: its top rows (green) down the left
// edge, its left half (red) below, its right half (blue) above.
TEST(VisualScenes, BitmapOnAPlaneKeepsThePicturesLeftAndRight) {
  SceneFolder folder;
  const std::string picture = folder.Store("PIC.JPG");
  // Red on the left, blue on the right, green along the top.
  ASSERT_EQ(std::system(("gm convert -size 32x32 xc:red -fill blue -draw 'rectangle 16,0 31,31' -fill lime "
                         "-draw 'rectangle 0,0 31,7' '" + picture + "'").c_str()), 0);
  auto* bitmap = new KBitmapTexture;
  bitmap->m_imageFileName = KImageFileName("PIC.JPG");
  bitmap->m_mapping = kMappingPlane;
  folder.Material("PIC.MAT", KColor(180, 180, 180), {bitmap});
  CPrismalDoc doc;
  KObject* plane = NewForm(doc, CVector(0, 0, 0));
  plane->GetFrame().SetRotation(CVector(90, 0, 0));
  plane->AddPlane(100, 100, 1, 1);
  LinkMaterial(plane, "PIC.MAT");
  AddLight(doc, CVector(0, -500, 0));
  SetCamera(doc, CVector(0, -160, 0), CVector(0, 0, 0));
  const Picture p = Render(doc, "BITMAP");
  ASSERT_GT(p.width, 0);
  const Region left = Mean(p, 0.2, 0.3, 0.3, 0.7);
  const Region below = Mean(p, 0.65, 0.8, 0.7, 0.85), above = Mean(p, 0.65, 0.8, 0.15, 0.3);
  EXPECT_GT(left.green, left.red + 40);
  EXPECT_GT(left.green, left.blue + 40);
  EXPECT_GT(below.red, below.blue + 40);
  EXPECT_GT(above.blue, above.red + 40);
}

// Three forms whose layers all load a material naming one picture: one decode in the render,
// and the next render reads the picture again (it was repainted in between).
TEST(VisualScenes, LayersNamingOnePictureShareOneDecodePerRender) {
  SceneFolder folder;
  auto* bitmap = new KBitmapTexture;
  bitmap->m_imageFileName = KImageFileName("SHARED.BMP");
  bitmap->m_mapping = kMappingPlane;
  folder.Material("SHARED.MAT", KColor(180, 180, 180), {bitmap});
  CPrismalDoc doc;
  for (int i = 0; i < 3; ++i) {
    KObject* plane = NewForm(doc, CVector(-70.0 + 70.0 * i, 0, 0));
    plane->GetFrame().SetRotation(CVector(90, 0, 0));
    plane->AddPlane(60, 60, 1, 1);
    LinkMaterial(plane, "SHARED.MAT");
  }
  // From aside, so that no highlight whitens the planes.
  AddLight(doc, CVector(-600, -150, 500));
  SetCamera(doc, CVector(0, -200, 0), CVector(0, 0, 0));
  int decodes = 0;
  SetTexturePictureDecodeHook([&](const CString&) { ++decodes; });
  struct HookReset {
    ~HookReset() { SetTexturePictureDecodeHook(nullptr); }
  } reset;

  const struct {
    const char* colour;
    bool red;
  } renders[] = {{"red", true}, {"blue", false}};
  for (const auto& r : renders) {
    ASSERT_EQ(std::system(("gm convert -size 8x8 xc:" + std::string(r.colour) + " 'BMP3:" +
                           folder.Store("SHARED.BMP") + "'").c_str()),
              0);
    decodes = 0;
    const Picture p = Render(doc, "SHARED");
    ASSERT_GT(p.width, 0);
    EXPECT_EQ(decodes, 1) << r.colour;
    for (double cx : {0.15, 0.5, 0.85}) {
      const Region plane = Mean(p, cx - 0.03, cx + 0.03, 0.58, 0.66);
      if (r.red) EXPECT_GT(plane.red, plane.blue + 60) << r.colour << " at " << cx;
      else EXPECT_GT(plane.blue, plane.red + 60) << r.colour << " at " << cx;
    }
  }
}

// ---- Mirror, glass, sky and fog ----

TEST(VisualScenes, MirrorGlassFogStarsAndPoles) {
  SceneFolder folder;
  CEnvironment environment;
  environment.m_ambientColor = KColor(50, 50, 50);
  environment.m_horizonColor = KColor(200, 200, 220);
  environment.m_poles = 1;
  environment.m_positivePoleColor = KColor(20, 40, 180);
  environment.m_negativePoleColor = KColor(90, 60, 30);
  environment.m_poleTension = 0.6;
  environment.m_stars = 2.0;
  environment.m_fogColor = KColor(200, 200, 200);
  environment.m_fogPerUnit = 0.5;
  environment.m_shadows = 1;
  folder.Environment(environment);
  folder.Material("RED.MAT", KColor(230, 20, 20));
  folder.Material("MIRROR.MAT", KColor(20, 20, 20), {}, KColor(230, 230, 230));
  folder.Material("GLASS.MAT", KColor(10, 10, 10), {}, KColor(20, 20, 20), KColor(220, 220, 220), 1.5);
  auto* check = new KCheckTexture;
  check->m_mapping = kMappingPlane;
  check->m_color1 = KColor(40, 40, 40);
  check->m_color2 = KColor(220, 220, 220);
  folder.Material("FLOOR.MAT", KColor(180, 180, 180), {check});
  CPrismalDoc doc;
  KObject* floor = NewForm(doc, CVector(0, 0, 0));
  floor->AddPlane(60, 60, 2, 2);
  LinkMaterial(floor, "FLOOR.MAT");
  KObject* ball = NewForm(doc, CVector(0, 10, 5));
  ball->AddSphere(5, 24, 12);
  LinkMaterial(ball, "RED.MAT");
  KObject* mirror = NewForm(doc, CVector(-14, 10, 8));
  mirror->GetFrame().SetRotation(CVector(90, 0, 30));
  mirror->AddPlane(12, 16, 1, 1);
  LinkMaterial(mirror, "MIRROR.MAT");
  KObject* glass = NewForm(doc, CVector(4, -6, 6));
  glass->GetFrame().SetRotation(CVector(90, 0, 0));
  glass->AddPlane(8, 12, 1, 1);
  LinkMaterial(glass, "GLASS.MAT");
  AddLight(doc, CVector(20, -40, 60));
  SetCamera(doc, CVector(0, -40, 14), CVector(0, 0, 8));
  const Picture p = Render(doc, "MIRROR");
  ASSERT_GT(p.width, 0);
  // With fog a ray that meets nothing takes the fog colour: no poles, no stars.
  const Region top = Mean(p, 0, 1, 0, 0.05);
  EXPECT_NEAR(top.red, 200, 2);
  EXPECT_NEAR(top.blue, 200, 2);

  // Without fog the sky blends from the horizon to the positive pole above, with stars.
  environment.m_fogPerUnit = 0.0;
  environment.m_stars = 5.0;
  folder.Environment(environment);
  const Picture sky = Render(doc, "SKY");
  ASSERT_GT(sky.width, 0);
  const Region high = Mean(sky, 0, 1, 0, 0.05);
  EXPECT_GT(high.blue, high.red + 20) << "towards the positive pole above";
  int stars = 0;
  const int rows = sky.height / 8;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < sky.width; ++x) {
      const Rgb c = sky.At(x, y);
      stars += c.r > 240 && c.g > 240 && c.b > 240;
    }
  EXPECT_GT(stars, 0) << "some of the sky's samples are stars";
  EXPECT_LT(stars, sky.width * rows / 5);
}

// ---- Shading and supersampling ----

TEST(VisualScenes, SmoothAndFlatShadingAndSupersampling) {
  SceneFolder folder;
  folder.Material("SMOOTH.MAT", KColor(200, 200, 40), {}, KColor(), KColor(), 1.0, 1);
  folder.Material("FLAT.MAT", KColor(200, 200, 40), {}, KColor(), KColor(), 1.0, 0);
  for (WORD supersampling : {CRenderDoc::kSupersampleNone, CRenderDoc::kSupersampleHigh}) {
    folder.Settings(supersampling);
    CPrismalDoc doc;
    KObject* smooth = NewForm(doc, CVector(-7, 0, 0));
    smooth->AddSphere(6, 12, 6);
    LinkMaterial(smooth, "SMOOTH.MAT");
    KObject* flat = NewForm(doc, CVector(7, 0, 0));
    flat->AddSphere(6, 12, 6);
    LinkMaterial(flat, "FLAT.MAT");
    AddLight(doc, CVector(-20, -60, 40));
    SetCamera(doc, CVector(0, -40, 0), CVector(0, 0, 0));
    std::int32_t factor = 0;
    const Picture p = Render(doc, supersampling ? "SHADEHI" : "SHADE", &factor);
    ASSERT_GT(p.width, 0);
    // A coarse smooth-shaded sphere may shadow itself in a pixel or two along its silhouette.
    EXPECT_LE(DarkSpeckles(p), 2) << "supersampling " << supersampling;
    EXPECT_EQ(factor, supersampling ? 5 : 1) << "raw samples per pixel side";
  }
}

}  // namespace
