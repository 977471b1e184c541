// make-objstore: writes the default data folder OBJSTORE with the program's own classes, each file only when it is missing.
//
//   make-objstore [--sample] FOLDER/OBJSTORE
//
// Writes the RENDERED folder, the default setting files (RENDER.RDR, ENVIRONM.ENV,
// MATERIAL.MAT), the material preview's backgrounds (PREVBLK.ENV, PREVWHT.ENV, PREVCLR.ENV),
// its workspaces (PREVSPH.WSP, PREVBOX.WSP, PREVCPX.WSP) with their form files and their
// render settings (PREVIEW.RDR), and PLAIN.JPG, the picture a new bitmap texture names.
// --sample adds SAMPLE.WSP, a small scene with coloured materials, for the render tests.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appearance/environment.h"
#include "appearance/material.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/core/message_box.h"
#include "platform/core/path.h"
#include "platform/core/program_folder.h"
#include "render/jpeg_output.h"
#include "render/registration.h"
#include "render/render_doc.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/layer.h"
#include "scene/light.h"
#include "scene/workspace.h"

namespace fs = std::filesystem;

namespace {

// Builds settings, materials, forms and workspaces in memory and saves them through the program's
// own document classes, leaving files that already exist alone. The main function checks the
// target, creates the folder, and then registers the classes, sets the program folder and installs
// the message box handler; these steps come before the first write. The writers then run one after
// another, and a failure they handle doesn't stop the next. Such failures, and messages the
// program shows, add to this counter, which decides the exit code. One failed save may count
// twice, so it tells whether something went wrong, not how many files are missing.
int g_failures = 0;

// ---- Setting files ----

CRenderDoc* RenderSettings(const char* name, WORD supersampling) {
  // The caller owns the new document, as with the other setting-file builders below; WriteDocument
  // takes it into a unique_ptr.
  auto* doc = new CRenderDoc;
  doc->SetName(name);
  doc->SetSupersampling(supersampling);
  return doc;
}

CEnvironment* Environment(const char* name, const KColor& horizon, const KColor& ambient) {
  auto* env = new CEnvironment;
  env->m_name = name;
  env->m_horizonColor = horizon;
  env->m_ambientColor = ambient;
  env->m_shadows = 1;
  return env;
}

CEnvironment* SkyEnvironment(const char* name) {
  // Starts from the plain environment, with its horizon, ambient colour and shadows, and adds the
  // colours of the two poles: blue for the positive one, brown for the negative one.
  CEnvironment* env = Environment(name, KColor(200, 210, 230), KColor(60, 60, 60));
  env->m_poles = 1;
  env->m_positivePoleColor = KColor(40, 80, 190);
  env->m_negativePoleColor = KColor(90, 70, 50);
  env->m_poleTension = 0.6;
  return env;
}

// The defaults suit a plain coloured material. Of the materials written here, Grey replaces the
// specular colour and Mirror passes all five values.
CMaterialDoc* Material(const char* name, const KColor& color, const KColor& specular = KColor(255, 255, 255),
                       const KColor& reflect = KColor(), double hardness = 20.0) {
  auto* m = new CMaterialDoc;
  m->m_name = name;
  m->m_color = color;
  m->m_specularColor = specular;
  m->m_reflectColor = reflect;
  m->m_hardness = hardness;
  m->m_phong = 1;
  return m;
}

// ---- Forms ----

KObject* NewForm(const char* name, const char* fileName, const CVector& position) {
  // The file name is merely stored here. The form file is written later, when the workspace is
  // saved or WriteWorkspace finds that file missing.
  auto* form = new KObject;
  form->SetName(name);
  form->SetFileName(fileName);
  form->SetPosition(position);
  return form;
}

// Changes the layers the form has at the time of the call, so it has to follow the call that adds
// the geometry. A layer added afterwards would keep its own link.
void LinkLayers(KObject* form, const char* material) {
  for (POSITION pos = form->GetLayers().GetHeadPosition(); pos;)
    static_cast<KLayer*>(CObList::GetNext(pos))->GetMaterialLink().SetFileName(KMaterialFileName(material));
}

// A box of the given size centred on the form's origin (bottom at z = 0): six faces with points
// of their own, so smooth shading keeps the edges sharp, each facing outward.
void AddBox(KObject* form, double sx, double sy, double sz) {
  auto* layer = new KLayer;
  layer->SetName("Box Group");
  form->GetLayers().AddTail(layer);
  layer->ComputeWorld(form->GetFrame());
  // The box reaches half its size to either side of the origin in x and y, but stands on z = 0: 14
  // x 14 x 14 spans -7 to 7 in x and y and 0 to 14 in z.
  const double x = sx / 2, y = sy / 2;
  const CVector faces[6][4] = {
      {{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}},      // bottom
      {{-x, -y, sz}, {x, -y, sz}, {x, y, sz}, {-x, y, sz}},  // top
      {{-x, -y, 0}, {x, -y, 0}, {x, -y, sz}, {-x, -y, sz}},  // front
      {{-x, y, 0}, {-x, y, sz}, {x, y, sz}, {x, y, 0}},      // back
      {{-x, -y, 0}, {-x, -y, sz}, {-x, y, sz}, {-x, y, 0}},  // left
      {{x, -y, 0}, {x, y, 0}, {x, y, sz}, {x, -y, sz}},      // right
  };
  // The centre lies inside the box, so the direction from it to the middle of a face points
  // outward and can be compared with the normal.
  const CVector centre(0, 0, sz / 2);
  for (const auto& face : faces) {
    std::vector<CVector> corners(face, face + 4);
    // The normal is (p2 - p1) x (p1 - p0); turn the face round when it would point inward.
    const CVector normal = (corners[2] - corners[1]).Cross(corners[1] - corners[0]);
    // Corners 0 and 2 are opposite, so their mean is the middle of the face, and it stays so when
    // corners 1 and 3 change places.
    const CVector middle = (corners[0] + corners[2]) / 2.0;
    // For the top of a 14-unit box the normal comes out as (0, 0, -196) while the middle lies (0,
    // 0, 7) from the centre. The product is negative, so the face is turned and its normal becomes
    // (0, 0, 196).
    if (normal.Dot(middle - centre) < 0) std::swap(corners[1], corners[3]);
    auto* polygon = new KPolygon;
    for (const CVector& c : corners) {
      auto* point = new KPoint(c);
      // The same point object goes into the form's list and into the polygon, so the two must not
      // be given separate copies. Six faces of four corners make 24 points, not 8.
      form->GetPoints().AddTail(point);
      // The world position comes from the form's frame as it stands now, so position and rotation
      // must be set before AddBox is called.
      point->ToWorld(form->GetFrame());
      polygon->AddPoint(point);
    }
    layer->AddPolygon(polygon);
  }
  // The points went straight into the form's list, so bounds worked out earlier no longer fit and
  // have to be dropped.
  form->InvalidateBounds();
}

KLight* NewLight(const char* name, const CVector& position, const KColor& color = KColor(255, 255, 255)) {
  auto* light = new KLight;
  light->SetName(name);
  light->SetPosition(position);
  light->SetColor(color);
  return light;
}

KCamera* NewCamera(const char* name, const CVector& eye, const CVector& lookAt) {
  auto* camera = new KCamera;
  camera->SetName(name);
  camera->SetPosition(eye);
  camera->SetLookAt(lookAt);
  // The up point is a position, not a direction: for an eye at (38, -14, 12) it is (38, -14, 22).
  // A camera looking straight up or down would have it on its line of sight, leaving no usable up
  // direction.
  camera->SetUpPoint(eye + CVector(0, 0, 10));
  // The basis depends on the eye, the target and the up point, so it is computed after all three
  // are set.
  camera->ComputeBasis();
  return camera;
}

// ---- Workspaces ----

// A workspace whose first view looks through the camera, followed by the top, front and right
// views in their quarters.
std::unique_ptr<CPrismalDoc> NewWorkspace(const char* name, KCamera* camera, const char* renderFile,
                                          const char* environmentFile) {
  auto doc = std::make_unique<CPrismalDoc>();
  doc->m_name = name;
  doc->m_renderLink.SetFileName(KRenderFileName(renderFile));
  doc->m_environmentLink.SetFileName(KEnvironmentFileName(environmentFile));
  doc->m_objects.AddTail(camera);
  // The order matters: the camera view must be the first record, since a render without a named
  // camera takes the camera of the workspace's first camera view.
  const int types[] = {kViewCamera, kViewTop, kViewFront, kViewRight};
  for (int type : types) {
    KViewRecord& view = doc->AddViewRecord();
    view.GetProjection().SetViewType(type);
    view.Reset();
    view.TileIntoQuadrant(KViewRecord::kDefaultClientWidth, KViewRecord::kDefaultClientHeight);
    // The view refers to the same camera object that was put into m_objects above, not to a copy.
    if (type == kViewCamera) view.GetProjection().SetCamera(camera);
  }
  return doc;
}

std::unique_ptr<CPrismalDoc> SphereWorkspace() {
  auto doc = NewWorkspace("Sphere Preview", NewCamera("Cam1", CVector(38, -14, 12), CVector(0, 0, 0)),
                          "PREVIEW.RDR", "PREV.ENV");
  KObject* sphere = NewForm("Sphere", "PREVSPH.FRM", CVector(0, 0, 0));
  sphere->AddSphere(10, 24, 12);
  LinkLayers(sphere, "PREVIEW.MAT");
  doc->m_objects.AddTail(sphere);
  doc->m_objects.AddTail(NewLight("Lht1", CVector(30, -40, 40)));
  return doc;
}

std::unique_ptr<CPrismalDoc> BoxWorkspace() {
  auto doc = NewWorkspace("Box Preview", NewCamera("Cam1", CVector(34, -22, 26), CVector(0, 0, 5)),
                          "PREVIEW.RDR", "PREV.ENV");
  // The box stands on its own z = 0, so at position z = -5 its 14 units reach from -5 to 9.
  KObject* box = NewForm("Box", "PREVBOX.FRM", CVector(0, 0, -5));
  // The rotation comes before AddBox, which computes the points' world positions from the frame.
  box->GetFrame().SetRotation(CVector(0, 0, 20));
  AddBox(box, 14, 14, 14);
  LinkLayers(box, "PREVIEW.MAT");
  doc->m_objects.AddTail(box);
  doc->m_objects.AddTail(NewLight("Lht1", CVector(30, -40, 50)));
  return doc;
}

// A floor with a sphere, a box, a cone and a cylinder on it; every layer links to material.
void AddComplexScene(CPrismalDoc& doc, const char* prefix, const char* floorMaterial, const char* sphereMaterial,
                     const char* boxMaterial, const char* coneMaterial, const char* cylinderMaterial) {
  // The prefix keeps the form files of the two scenes apart: "PREVCX" gives PREVCXFL.FRM for the
  // floor, "SAMPL" gives SAMPLFL.FRM. With a shared prefix one scene would find the other's files.
  auto file = [&](const char* part) { return std::string(prefix) + part + ".FRM"; };
  KObject* floor = NewForm("Floor", file("FL").c_str(), CVector(0, 0, 0));
  floor->AddPlane(120, 120, 4, 4);
  LinkLayers(floor, floorMaterial);
  // The sphere is raised by 9, the size passed to AddSphere, to rest on the floor at z = 0. The
  // box needs no such shift because its own bottom is at z = 0.
  KObject* sphere = NewForm("Sphere", file("SP").c_str(), CVector(0, -14, 9));
  sphere->AddSphere(9, 20, 10);
  LinkLayers(sphere, sphereMaterial);
  KObject* box = NewForm("Box", file("BX").c_str(), CVector(-16, 10, 0));
  box->GetFrame().SetRotation(CVector(0, 0, 30));
  AddBox(box, 12, 12, 12);
  LinkLayers(box, boxMaterial);
  KObject* cone = NewForm("Cone", file("CN").c_str(), CVector(12, 14, 0));
  cone->AddCone(7, 18, 16, TRUE);
  LinkLayers(cone, coneMaterial);
  KObject* cylinder = NewForm("Cylinder", file("CY").c_str(), CVector(18, -6, 0));
  cylinder->AddCylinder(5, 5, 14, 16, TRUE, TRUE);
  LinkLayers(cylinder, cylinderMaterial);
  for (KObject* form : {floor, sphere, box, cone, cylinder}) doc.m_objects.AddTail(form);
  doc.m_objects.AddTail(NewLight("Lht1", CVector(40, -50, 70)));
  doc.m_objects.AddTail(NewLight("Lht2", CVector(-50, -20, 40), KColor(120, 120, 140)));
}

std::unique_ptr<CPrismalDoc> ComplexWorkspace() {
  auto doc = NewWorkspace("Complex Preview", NewCamera("Cam1", CVector(62, -58, 38), CVector(0, 0, 6)),
                          "PREVIEW.RDR", "PREV.ENV");
  // All five forms link to the one previewed material, so it appears on every shape at once.
  AddComplexScene(*doc, "PREVCX", "PREVIEW.MAT", "PREVIEW.MAT", "PREVIEW.MAT", "PREVIEW.MAT", "PREVIEW.MAT");
  return doc;
}

std::unique_ptr<CPrismalDoc> SampleWorkspace() {
  auto doc = NewWorkspace("Sample", NewCamera("Cam1", CVector(62, -58, 38), CVector(0, 0, 6)), "SAMPLE.RDR",
                          "SAMPLE.ENV");
  // The same scene and camera as the complex preview, but with a material of its own for each
  // form; main writes those files before this workspace.
  AddComplexScene(*doc, "SAMPL", "SMPLGREY.MAT", "SMPLMIRR.MAT", "SMPLRED.MAT", "SMPLGRN.MAT", "SMPLBLUE.MAT");
  return doc;
}

// ---- Writing ----

struct Folder {
  fs::path objectStore;
  std::string Path(const std::string& name) const { return (objectStore / name).string(); }
  // Any entry with this name counts as present, whatever its content. To have a file written anew,
  // delete it first.
  bool Missing(const std::string& name) const { return !fs::exists(objectStore / name); }
};

void WriteDocument(const Folder& folder, const std::string& name, const std::function<CDocument*()>& make) {
  if (!folder.Missing(name)) return;
  // The document is built after the check, so an existing file costs nothing, and it is freed on
  // both ways out.
  std::unique_ptr<CDocument> doc(make());
  if (!doc->OnSaveDocument(folder.Path(name).c_str())) {
    ++g_failures;
    return;
  }
  std::printf("wrote %s\n", name.c_str());
}

// A workspace is saved whole when its file is missing (its forms write their files with it);
// otherwise only the form files that are missing are written.
void WriteWorkspace(const Folder& folder, const std::string& name,
                    const std::function<std::unique_ptr<CPrismalDoc>()>& make) {
  // The workspace is built even when its file exists, because the names of its form files are
  // known from the built document alone.
  std::unique_ptr<CPrismalDoc> doc = make();
  if (folder.Missing(name)) {
    if (!doc->OnSaveDocument(folder.Path(name).c_str())) {
      ++g_failures;
      return;
    }
    std::printf("wrote %s\n", name.c_str());
    return;
  }
  for (POSITION pos = doc->m_objects.GetHeadPosition(); pos;) {
    // GetNext moves pos on before the checks below, so the continue statements can't get stuck on
    // an entry.
    CObject* root = doc->m_objects.GetNext(pos);
    // The list also holds the camera and the lights, which have no form file; the cast below is
    // valid for forms only.
    if (!root->IsKindOf(RUNTIME_CLASS(KObject))) continue;
    auto* form = static_cast<KObject*>(root);
    if (!folder.Missing(form->GetFileName().c_str())) continue;
    // WriteFormFile reports failure by an exception. Catching it inside the loop lets the
    // remaining forms still be written.
    try {
      form->WriteFormFile(form->GetFilePath());
      std::printf("wrote %s\n", form->GetFileName().c_str());
    } catch (const CException&) {
      std::fprintf(stderr, "make-objstore: cannot write %s\n", form->GetFilePath().c_str());
      ++g_failures;
    }
  }
}

// A plain light grey picture, through the render's own JPEG writer.
void WritePlainPicture(const Folder& folder, const std::string& name) {
  if (!folder.Missing(name)) return;
  const std::string raw = folder.Path("PLAIN.RAW.TMP");
  try {
    CFile file(raw.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store, 5120);
    const LONG size = 64;
    // The header is width, height and supersampling factor, the order in which ReadRaw of
    // kestrane-render reads it. Factor 1 means one stored pixel per image pixel, so 64 x 64 x 3 =
    // 12288 bytes must follow.
    ar << size << size << LONG(1);
    const std::vector<BYTE> row(std::size_t(size) * 3, BYTE(192));
    for (LONG y = 0; y < size; ++y) ar.Write(row.data(), row.size());
    // The archive buffers its output, so it is closed before the file, and both before
    // WriteJpegFile reads the raw picture back.
    ar.Close();
    file.Close();
  } catch (const CException&) {
    std::fprintf(stderr, "make-objstore: cannot write %s\n", raw.c_str());
    ++g_failures;
    // The archive and the file were destroyed on the way into this handler, so the partial
    // temporary file is no longer open when it is removed.
    fs::remove(raw);
    return;
  }
  // The outcome of WriteJpegFile is judged from outside: a message it shows raises g_failures
  // through the handler set in main, and the picture must exist afterwards. The success line needs
  // both.
  const int before = g_failures;
  WriteJpegFile(folder.Path(name).c_str(), 90, raw.c_str());
  fs::remove(raw);
  if (g_failures == before && !folder.Missing(name)) std::printf("wrote %s\n", name.c_str());
}

int Usage() {
  std::fprintf(stderr, "usage: make-objstore [--sample] FOLDER/OBJSTORE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool sample = false;
  std::string target;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sample") == 0)
      sample = true;
    else if (argv[i][0] == '-' || !target.empty())
      return Usage();
    else
      target = argv[i];
  }
  if (target.empty()) return Usage();
  Folder folder{fs::absolute(target).lexically_normal()};
  // A trailing slash leaves an empty last part: "/data/OBJSTORE/" has no file name, and its parent
  // path is "/data/OBJSTORE". Without this step the name check below would refuse it.
  if (folder.objectStore.filename().empty()) folder.objectStore = folder.objectStore.parent_path();
  // The name is fixed because the program folder is set to the parent and stored names are
  // resolved against the OBJSTORE inside it. With another name the forms would not land beside the
  // workspaces.
  if (folder.objectStore.filename() != "OBJSTORE") {
    std::fprintf(stderr, "make-objstore: the folder must be named OBJSTORE: %s\n", target.c_str());
    return 2;
  }
  std::error_code ec;
  // Creates OBJSTORE and its parents along with RENDERED; folders that already exist are no error.
  fs::create_directories(folder.objectStore / "RENDERED", ec);
  if (ec) {
    std::fprintf(stderr, "make-objstore: cannot create %s: %s\n", folder.objectStore.c_str(), ec.message().c_str());
    return 1;
  }

  RegisterRenderClasses();
  // Stored names (form files, links) are relative to the OBJSTORE beside the program folder.
  SetProgramFolder(folder.objectStore.parent_path().string().c_str());
  // Nobody is there to answer, so each message is printed, answered with OK and counted as a
  // failure, whatever its type.
  SetMessageBoxHandler([](const CString& text, UINT) {
    std::fprintf(stderr, "make-objstore: %s\n", Utf8FromCp1252(text.str()).c_str());
    ++g_failures;
    return IDOK;
  });

  WriteDocument(folder, "RENDER.RDR", [] { return RenderSettings("Default", CRenderDoc::kSupersampleNone); });
  WriteDocument(folder, "ENVIRONM.ENV", [] { return SkyEnvironment("Default"); });
  WriteDocument(folder, "MATERIAL.MAT", [] { return Material("Default", KColor(192, 192, 192)); });
  WriteDocument(folder, "PREVIEW.RDR", [] { return RenderSettings("Material Preview", CRenderDoc::kSupersampleLow); });
  WriteDocument(folder, "PREVBLK.ENV", [] { return Environment("Black Background", KColor(0, 0, 0), KColor(50, 50, 50)); });
  WriteDocument(folder, "PREVWHT.ENV",
                [] { return Environment("White Background", KColor(255, 255, 255), KColor(50, 50, 50)); });
  WriteDocument(folder, "PREVCLR.ENV", [] { return SkyEnvironment("Color Gradient Background"); });
  WriteWorkspace(folder, "PREVSPH.WSP", SphereWorkspace);
  WriteWorkspace(folder, "PREVBOX.WSP", BoxWorkspace);
  WriteWorkspace(folder, "PREVCPX.WSP", ComplexWorkspace);
  WritePlainPicture(folder, "PLAIN.JPG");

  if (sample) {
    WriteDocument(folder, "SAMPLE.RDR", [] { return RenderSettings("Sample", CRenderDoc::kSupersampleMedium); });
    WriteDocument(folder, "SAMPLE.ENV", [] { return SkyEnvironment("Sample"); });
    WriteDocument(folder, "SMPLGREY.MAT", [] { return Material("Grey", KColor(170, 170, 160), KColor(80, 80, 80)); });
    WriteDocument(folder, "SMPLRED.MAT", [] { return Material("Red", KColor(210, 40, 30)); });
    WriteDocument(folder, "SMPLGRN.MAT", [] { return Material("Green", KColor(40, 180, 60)); });
    WriteDocument(folder, "SMPLBLUE.MAT", [] { return Material("Blue", KColor(40, 70, 200)); });
    // The mirror has a dark colour of its own and a strong reflect colour, and is the one material
    // here with a hardness other than the default.
    WriteDocument(folder, "SMPLMIRR.MAT", [] {
      return Material("Mirror", KColor(40, 40, 40), KColor(255, 255, 255), KColor(170, 170, 170), 60.0);
    });
    WriteWorkspace(folder, "SAMPLE.WSP", SampleWorkspace);
  }
  // After a failure the files already written stay, so another run skips them and tries those
  // still missing.
  return g_failures == 0 ? 0 : 1;
}
