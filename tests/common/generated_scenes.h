// Generated workspaces for whole renders: a field of sphere meshes, a room with a mirror and a
// glass ball, and a rolling height-field mesh of any size, with the setting and material files
// they link to. Shared by the render regression test and the render benchmarks.
#pragma once
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "appearance/environment.h"
#include "appearance/material.h"
#include "platform/core/archive.h"
#include "platform/core/document.h"
#include "platform/core/file.h"
#include "render/render_doc.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/layer.h"
#include "scene/light.h"
#include "scene/link.h"
#include "scene/point.h"
#include "scene/polygon.h"
#include "scene/workspace.h"

namespace generated_scenes {

inline void WriteDocument(CDocument& doc, const std::string& path) {
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  CArchive ar(&file, CArchive::store, kDocumentArchiveBuffer);
  doc.Serialize(ar);
  ar.Close();
  file.Close();
}

// The material files the scenes link to, by name.
struct MaterialValues {
  const char* name;
  KColor color;
  KColor reflect;
  KColor filter;
  double refraction;
  double hardness;
};
inline constexpr int kMaterialCount = 5;
inline const MaterialValues* Materials() {
  static const MaterialValues values[kMaterialCount] = {
      {"MATERIAL.MAT", KColor(180, 180, 170), KColor(), KColor(), 1.0, 20.0},
      {"RED.MAT", KColor(200, 60, 50), KColor(), KColor(), 1.0, 40.0},
      {"BLUE.MAT", KColor(60, 90, 200), KColor(), KColor(), 1.0, 10.0},
      {"MIRROR.MAT", KColor(30, 30, 40), KColor(170, 170, 170), KColor(), 1.0, 60.0},
      {"GLASS.MAT", KColor(10, 10, 10), KColor(25, 25, 25), KColor(225, 235, 230), 1.5, 80.0},
  };
  return values;
}

// Writes RENDER.RDR (width x height, the supersampling value, octree limit), ENVIRONM.ENV (ambient,
// a plain horizon, shadows on) and every material into the data folder objstore.
inline void WriteSettings(const std::string& objstore, WORD width, WORD height, WORD supersampling,
                          WORD octreeLimit = 0) {
  std::filesystem::create_directories(std::filesystem::path(objstore) / "RENDERED");
  CRenderDoc settings;
  settings.SetWidth(width);
  settings.SetHeight(height);
  settings.SetSupersampling(supersampling);
  settings.SetShowWhenDone(0);
  if (octreeLimit) settings.SetOctreeLimit(octreeLimit);
  WriteDocument(settings, objstore + "/RENDER.RDR");
  CEnvironment environment;
  environment.m_ambientColor = KColor(50, 50, 50);
  environment.m_horizonColor = KColor(150, 170, 210);
  environment.m_poles = 0;
  environment.m_stars = 0.0;
  environment.m_fogPerUnit = 0.0;
  environment.m_shadows = 1;
  WriteDocument(environment, objstore + "/ENVIRONM.ENV");
  for (int i = 0; i < kMaterialCount; ++i) {
    const MaterialValues& v = Materials()[i];
    CMaterialDoc m;
    m.m_color = v.color;
    m.m_specularColor = KColor(255, 255, 255);
    m.m_reflectColor = v.reflect;
    m.m_filterColor = v.filter;
    m.m_indexOfRefraction = v.refraction;
    m.m_hardness = v.hardness;
    m.m_phong = 1;
    WriteDocument(m, objstore + "/" + v.name);
  }
}

inline void LinkMaterial(KObject* form, const char* material) {
  for (POSITION pos = form->GetLayers().GetHeadPosition(); pos;)
    static_cast<KLayer*>(CObList::GetNext(pos))->GetMaterialLink().SetFileName(KMaterialFileName(material));
}

inline KObject* AddForm(CPrismalDoc& doc, const std::string& name, const CVector& position) {
  auto* form = new KObject;
  form->SetName(name.c_str());
  form->SetFileName((name + ".FRM").c_str());
  form->SetPosition(position);
  doc.m_objects.AddTail(form);
  return form;
}

inline void AddLight(CPrismalDoc& doc, const char* name, const CVector& position, const KColor& color) {
  auto* light = new KLight;
  light->SetName(name);
  light->SetPosition(position);
  light->SetColor(color);
  doc.m_objects.AddTail(light);
}

inline void SetCamera(CPrismalDoc& doc, const CVector& eye, const CVector& lookAt) {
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

// A floor and n x n sphere meshes (segments around, segments / 2 down), every third one a
// mirror, two of each three coloured.
inline std::unique_ptr<CPrismalDoc> SphereField(int n, int segments) {
  auto doc = std::make_unique<CPrismalDoc>();
  doc->SetTitle("SPHEREFIELD.WSP");
  KObject* floor = AddForm(*doc, "FLOOR", CVector(0, 0, 0));
  floor->AddPlane(40.0 * n + 60, 40.0 * n + 60, 6, 6);
  floor->UpdateWorld();
  static const char* const kinds[] = {"RED.MAT", "MIRROR.MAT", "BLUE.MAT"};
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      KObject* ball = AddForm(*doc, "BALL" + std::to_string(i * n + j),
                              CVector(40.0 * (i - (n - 1) / 2.0), 40.0 * (j - (n - 1) / 2.0), 13));
      ball->AddSphere(12, segments, segments / 2);
      ball->UpdateWorld();
      LinkMaterial(ball, kinds[(i + 2 * j) % 3]);
    }
  }
  AddLight(*doc, "Lht1", CVector(120, -160, 200), KColor(255, 255, 255));
  AddLight(*doc, "Lht2", CVector(-180, -60, 110), KColor(120, 120, 150));
  const double d = 28.0 * n + 50;
  SetCamera(*doc, CVector(0.7 * d, -d, 0.55 * d), CVector(0, 0, 0));
  return doc;
}

// A closed room (floor, ceiling, four walls) with a mirror on the back wall, a glass ball and
// an opaque ball in front of it, and one light under the ceiling.
inline std::unique_ptr<CPrismalDoc> MirrorRoom(int segments) {
  auto doc = std::make_unique<CPrismalDoc>();
  doc->SetTitle("MIRRORROOM.WSP");
  const double size = 200.0, half = size / 2;
  struct Wall {
    const char* name;
    CVector position;
    CVector rotation;
    const char* material;
  };
  const Wall walls[] = {
      {"FLOOR", CVector(0, 0, 0), CVector(0, 0, 0), "MATERIAL.MAT"},
      {"CEILING", CVector(0, 0, size), CVector(180, 0, 0), "MATERIAL.MAT"},
      {"BACK", CVector(0, half, half), CVector(90, 0, 0), "BLUE.MAT"},
      {"FRONT", CVector(0, -half, half), CVector(-90, 0, 0), "MATERIAL.MAT"},
      {"LEFT", CVector(-half, 0, half), CVector(0, 90, 0), "RED.MAT"},
      {"RIGHT", CVector(half, 0, half), CVector(0, -90, 0), "MATERIAL.MAT"},
  };
  for (const Wall& w : walls) {
    KObject* form = AddForm(*doc, w.name, w.position);
    form->AddPlane(size, size, 8, 8);
    form->SetRotation(w.rotation);
    form->UpdateWorld();
    LinkMaterial(form, w.material);
  }
  KObject* mirror = AddForm(*doc, "MIRROR", CVector(0, half - 2, 90));
  mirror->AddPlane(120, 90, 2, 2);
  mirror->SetRotation(CVector(90, 0, 0));
  mirror->UpdateWorld();
  LinkMaterial(mirror, "MIRROR.MAT");
  KObject* glass = AddForm(*doc, "GLASS", CVector(-25, 10, 35));
  glass->AddSphere(30, segments, segments / 2);
  glass->UpdateWorld();
  LinkMaterial(glass, "GLASS.MAT");
  KObject* ball = AddForm(*doc, "BALL", CVector(45, 40, 25));
  ball->AddSphere(22, segments, segments / 2);
  ball->UpdateWorld();
  LinkMaterial(ball, "RED.MAT");
  AddLight(*doc, "Lht1", CVector(30, -40, size - 15), KColor(255, 255, 250));
  SetCamera(*doc, CVector(40, -half + 5, 110), CVector(-10, half, 60));
  return doc;
}

// The height of the rolling ground at (x, y) (both in 0..1 over the mesh).
inline double TerrainHeight(double x, double y) {
  return 18.0 * std::sin(7.0 * x + 1.3) * std::cos(5.0 * y - 0.4) + 9.0 * std::sin(19.0 * x * y + 2.0) +
         4.0 * std::cos(31.0 * x - 23.0 * y);
}

// A rolling height field of quads x quads four-cornered polygons, 600 units across, made of
// tiles of at most 90 x 90 polygons each in a form of its own, with a mirror ball above it.
inline std::unique_ptr<CPrismalDoc> Terrain(int quads) {
  auto doc = std::make_unique<CPrismalDoc>();
  doc->SetTitle(("TERRAIN" + std::to_string(quads) + ".WSP").c_str());
  const double extent = 600.0;
  const int tile = 90;  // a form file holds fewer than 32767 objects
  static const char* const kinds[] = {"MATERIAL.MAT", "RED.MAT", "BLUE.MAT"};
  int tileIndex = 0;
  for (int ty = 0; ty < quads; ty += tile) {
    for (int tx = 0; tx < quads; tx += tile, ++tileIndex) {
      const int nx = std::min(tile, quads - tx);
      const int ny = std::min(tile, quads - ty);
      KObject* form = AddForm(*doc, "TILE" + std::to_string(tileIndex), CVector(0, 0, 0));
      auto* layer = new KLayer;
      form->GetLayers().AddTail(layer);
      std::vector<KPoint*> points;
      points.reserve(std::size_t(nx + 1) * std::size_t(ny + 1));
      for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) {
          const double u = double(tx + i) / quads, v = double(ty + j) / quads;
          auto* p = new KPoint(CVector((u - 0.5) * extent, (v - 0.5) * extent, TerrainHeight(u, v)));
          form->GetPoints().AddTail(p);
          points.push_back(p);
        }
      }
      for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
          auto* polygon = new KPolygon;
          layer->AddPolygon(polygon);
          const int a = j * (nx + 1) + i;
          for (int corner : {a, a + 1, a + nx + 2, a + nx + 1}) polygon->AddPoint(points[std::size_t(corner)]);
        }
      }
      form->UpdateWorld();
      LinkMaterial(form, kinds[tileIndex % 3]);
    }
  }
  KObject* ball = AddForm(*doc, "BALL", CVector(40, 60, 75));
  ball->AddSphere(35, 32, 16);
  ball->UpdateWorld();
  LinkMaterial(ball, "MIRROR.MAT");
  AddLight(*doc, "Lht1", CVector(250, -300, 400), KColor(255, 250, 240));
  AddLight(*doc, "Lht2", CVector(-300, -100, 200), KColor(90, 100, 130));
  SetCamera(*doc, CVector(120, -520, 260), CVector(0, 0, 0));
  return doc;
}

}  // namespace generated_scenes
