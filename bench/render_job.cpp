// Whole renders of generated scenes through a worker render job (workspace read from its files, private copy, octree, trace, filter, JPEG) at 640 x 480.
//
//   bench_render_job [benchmark flags]      times each scene's whole render, phase by phase
//   bench_render_job --write-scenes DIR     writes every scene as DIR/<scene>/OBJSTORE/<SCENE>.WSP
//                                           (with its form, setting and material files) and the
//                                           same scene for POV-Ray as DIR/<scene>.pov; prints
//                                           "<scene> <workspace path>" per line
//
// The scenes: a field of sphere meshes, a closed room with a mirror and glass, and rolling
// height-field meshes of about 20k, 180k and 800k polygons. bench/povray_compare.sh renders both.
#include <benchmark/benchmark.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/program_folder.h"
#include "platform/imaging/imaging.h"
#include "render/registration.h"
#include "render/render_runner.h"
#include "tests/common/generated_scenes.h"

namespace fs = std::filesystem;
namespace gs = generated_scenes;

namespace {

// The size goes into the saved settings and also into the POV-Ray camera's aspect ratio, so both
// renderers must take it from here.
constexpr WORD kWidth = 640;
constexpr WORD kHeight = 480;

// The name serves as benchmark name, folder name and, in capitals, workspace title, so it must be
// unique and fit for a file name. The function builds a new document on each call, so no mesh
// exists until its scene is needed.
struct Scene {
  const char* name;
  WORD octreeLimit;
  std::function<std::unique_ptr<CPrismalDoc>()> make;
};

// The vector is static and constant because main hands pointers to its elements to the registered
// benchmarks. The terrain arguments are grid sides: 141² = 19,881, 424² = 179,776 and 894² =
// 799,236.
const std::vector<Scene>& Scenes() {
  static const std::vector<Scene> scenes = {
      {"sphere_field", 6, [] { return gs::SphereField(8, 32); }},
      {"mirror_room", 6, [] { return gs::MirrorRoom(48); }},
      {"mesh_20k", 7, [] { return gs::Terrain(141); }},
      {"mesh_180k", 8, [] { return gs::Terrain(424); }},
      {"mesh_800k", 9, [] { return gs::Terrain(894); }},
  };
  return scenes;
}

// Both modes of main come through here, and the static makes repeated calls harmless.
void Start() {
  static const bool done = [] {
    InitializeImaging();
    RegisterRenderClasses();
    return true;
  }();
  (void)done;
}

// ---- The same scene for POV-Ray (left-handed, y up: Kestrane's (x, y, z) is POV-Ray's (x, z, y)).

void Vec(std::ostream& out, const CVector& v) { out << '<' << v.x << ',' << v.z << ',' << v.y << '>'; }

// Turns a file name into a POV-Ray identifier: "Mirror.mat" becomes "M_MIRROR_MAT". Declarations
// and uses must both pass through here to match. Names that differ only in case or punctuation
// would collide.
std::string MaterialId(const CString& fileName) {
  std::string id = "M_";
  // The character functions are undefined for negative values, hence the casts to unsigned char.
  for (char c : std::string(fileName.c_str()))
    id += (std::isalnum(static_cast<unsigned char>(c)) ? char(std::toupper(static_cast<unsigned char>(c))) : '_');
  return id;
}

// Must run before any mesh is written, as POV-Ray needs an identifier declared before its use.
// Colour components go from 0..255 to 0..1, so 50 becomes 0.196.
void WriteMaterials(std::ostream& out) {
  for (int i = 0; i < gs::kMaterialCount; ++i) {
    const gs::MaterialValues& m = gs::Materials()[i];
    // One flag governs three pieces of output that belong together: the f of rgbf, the fourth
    // colour component and the interior with its refraction index.
    const bool glass = m.filter.x != 0.0;
    out << "#declare " << MaterialId(m.name) << " = material { texture { pigment { rgb";
    if (glass) out << 'f';
    out << " <" << m.color.x / 255 << ',' << m.color.y / 255 << ',' << m.color.z / 255;
    if (glass) out << ',' << m.filter.y / 255;
    out << "> } finish { ambient rgb <" << 50.0 / 255 << ',' << 50.0 / 255 << ',' << 50.0 / 255
        << "> diffuse 1 phong 1 phong_size " << m.hardness;
    if (m.reflect.x != 0.0) out << " reflection " << m.reflect.x / 255;
    out << " } }";
    if (glass) out << " interior { ior " << m.refraction << " }";
    out << " }\n";
  }
}

// Each layer of each form becomes one smooth mesh2 of its polygons' fan triangles.
void WriteForm(std::ostream& out, KObject& form) {
  for (POSITION lp = form.GetLayers().GetHeadPosition(); lp;) {
    KLayer* layer = static_cast<KLayer*>(CObList::GetNext(lp));
    // Points are told apart by address, not by position. Polygons that share a KPoint share one
    // vertex and are smoothed across it, while separate points at the same place keep a crease.
    std::map<const KPoint*, int> index;
    std::vector<const KPoint*> points;
    std::vector<CVector> normals;
    std::vector<std::array<int, 3>> faces;
    for (POSITION pp = layer->GetPolygons().GetHeadPosition(); pp;) {
      const KPolygon* polygon = static_cast<const KPolygon*>(CObList::GetNext(pp));
      std::vector<int> corners;
      for (POSITION qp = polygon->GetPoints().GetHeadPosition(); qp;) {
        const KPoint* p = static_cast<const KPoint*>(CObList::GetNext(qp));
        // For a point already seen, emplace changes nothing and returns the earlier entry. A new
        // one gets the next free number, which is its place in points.
        auto [it, added] = index.emplace(p, int(points.size()));
        if (added) {
          points.push_back(p);
          // Grows in step with points, so one index serves both lists.
          normals.emplace_back(0, 0, 0);
        }
        corners.push_back(it->second);
      }
      CVector n(0, 0, 0);  // Newell's normal
      // Sums over the edges, the modulo closing the last back to the first. The unit square (0,0),
      // (1,0), (1,1), (0,1) at z = 0 gives (0, 0, 2): the direction is the normal and the length
      // twice the area.
      for (std::size_t k = 0; k < corners.size(); ++k) {
        const CVector& a = points[std::size_t(corners[k])]->GetWorld();
        const CVector& b = points[std::size_t(corners[(k + 1) % corners.size()])]->GetWorld();
        n += CVector((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
      }
      // Added before normalising, so a large polygon pulls the shared normal further than a small
      // one.
      for (int c : corners) normals[std::size_t(c)] += n;
      // A fan from the first corner: four corners give (0, 1, 2) and (0, 2, 3), and fewer than
      // three give nothing. It covers the polygon exactly only if that is convex.
      for (std::size_t k = 2; k < corners.size(); ++k) faces.push_back({corners[0], corners[k - 1], corners[k]});
    }
    // A layer without triangles writes no mesh at all rather than one with empty lists.
    if (faces.empty()) continue;
    // Each mesh2 list starts with its length, and every entry brings its own leading comma, so the
    // last needs no special case.
    out << "mesh2 {\n vertex_vectors { " << points.size();
    for (const KPoint* p : points) {
      out << ',';
      Vec(out, p->GetWorld());
    }
    out << " }\n normal_vectors { " << normals.size();
    // Taken by value, since Normalize changes the vector. Vec swaps the axes of normals just as it
    // does for positions, which keeps the two consistent.
    for (CVector n : normals) {
      n.Normalize();
      out << ',';
      Vec(out, n);
    }
    out << " }\n face_indices { " << faces.size();
    for (const auto& f : faces) out << ",<" << f[0] << ',' << f[1] << ',' << f[2] << '>';
    out << " }\n material { " << MaterialId(layer->GetMaterialLink().m_fileName.GetName()) << " }\n}\n";
  }
}

void WritePov(const std::string& path, CPrismalDoc& doc, WORD depthLimit) {
  std::ofstream out(path);
  // The stream's default of six significant digits would turn 123.456789 into 123.457 and shift
  // vertices.
  out.precision(9);
  out << "#version 3.7;\nglobal_settings { assumed_gamma 1.0 max_trace_level " << depthLimit
      << " ambient_light rgb <1,1,1> }\n";
  out << "background { rgb <" << 150.0 / 255 << ',' << 170.0 / 255 << ',' << 210.0 / 255 << "> }\n";
  WriteMaterials(out);
  for (POSITION pos = doc.m_objects.GetHeadPosition(); pos;) {
    CObject* object = doc.m_objects.GetNext(pos);
    // Objects of any other class are passed over and don't appear in the output.
    if (object->IsKindOf(RUNTIME_CLASS(KObject))) {
      WriteForm(out, *static_cast<KObject*>(object));
    } else if (object->IsKindOf(RUNTIME_CLASS(KLight))) {
      const KLight* light = static_cast<const KLight*>(object);
      const KColor c = light->GetColor();
      out << "light_source { ";
      Vec(out, light->GetPosition());
      out << " color rgb <" << c.x / 255 << ',' << c.y / 255 << ',' << c.z / 255 << "> }\n";
    } else if (object->IsKindOf(RUNTIME_CLASS(KCamera))) {
      const KCamera* camera = static_cast<const KCamera*>(object);
      out << "camera { perspective location ";
      Vec(out, camera->GetPosition());
      out << " look_at ";
      Vec(out, camera->GetLookAt());
      // POV-Ray's angle is the horizontal one: 2 atan(0.5) = 53.13 degrees makes the view as wide
      // as its distance from the camera. The right vector carries the aspect ratio, 640 / 480 =
      // 1.333.
      out << " right x*" << double(kWidth) / kHeight << " up y angle " << 2 * std::atan(0.5) * 180 / M_PI << " }\n";
    }
  }
}

// Writes the scene's program folder (settings, materials, workspace and form files) under
// root/<name>; returns the workspace's path.
std::string WriteScene(const std::string& root, const Scene& scene, bool withPov) {
  const std::string folder = root + "/" + scene.name;
  const std::string objstore = folder + "/OBJSTORE";
  fs::create_directories(objstore);
  // Stays set on return, because the benchmark goes on to load and render from this folder.
  // Clearing it is left to the caller.
  SetProgramFolder(folder.c_str());
  gs::WriteSettings(objstore, kWidth, kHeight, CRenderDoc::kSupersampleNone, scene.octreeLimit);
  std::unique_ptr<CPrismalDoc> doc = scene.make();
  std::string title = scene.name;
  for (char& c : title) c = char(std::toupper(static_cast<unsigned char>(c)));
  // The scene mesh_20k ends up as mesh_20k/OBJSTORE/MESH_20K.WSP under the root.
  const std::string path = objstore + "/" + title + ".WSP";
  doc->SetTitle((title + ".WSP").c_str());
  // An empty path is the only sign of failure, and both callers test for it.
  if (!doc->OnSaveDocument(path.c_str())) return std::string();
  if (withPov) WritePov(root + "/" + scene.name + ".pov", *doc, 3);
  return path;
}

// Generating and saving the scene happens before the loop, so the timed part is reading the
// workspace, rendering it and freeing the document.
void BM_RenderJob(benchmark::State& state, const Scene* scene) {
  Start();
  char pattern[] = "/tmp/kestrane-bench-job-XXXXXX";
  const std::string root = ::mkdtemp(pattern);
  const std::string path = WriteScene(root, *scene, false);
  if (path.empty()) {
    state.SkipWithError("cannot write the scene");
    return;
  }
  KHeadlessRenderReport report;
  double loadSeconds = 0.0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    CString error;
    // Read from the files again in each pass. The document belongs to the loop body, so its
    // destruction counts in the benchmark's time but not in load_s.
    std::unique_ptr<CPrismalDoc> doc = LoadWorkspaceFile(path.c_str(), error);
    loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (!doc) {
      state.SkipWithError(error.c_str());
      // Leaves the loop rather than the function, so the folder below is still cleared and
      // removed.
      break;
    }
    report = RenderHeadless(*doc);
    if (!report.Succeeded()) {
      state.SkipWithError("the render failed");
      break;
    }
  }
  SetProgramFolder("");
  fs::remove_all(root);
  state.counters["load_s"] = loadSeconds;
  // The phases are added up so that the remainder of the job's total can be shown as a counter of
  // its own: phases of 2.5 s in a total of 2.75 s leave 0.25 s.
  double phases = 0.0;
  for (const KRenderPhaseTime& phase : report.phases) {
    state.counters[std::string(phase.name) + "_s"] = phase.seconds;
    phases += phase.seconds;
  }
  // What the job spent outside its phases: mostly the private copy and its freeing.
  state.counters["copy_free_s"] = report.totalSeconds - phases;
  state.counters["polygon_tests"] = double(report.statistics.polygonHitTests);
  state.counters["octree_size"] = double(report.statistics.octreeSize);
}

}  // namespace

int main(int argc, char** argv) {
  // Only the exact form with one directory writes scenes. Without the directory, the option falls
  // through to the benchmark library, is reported as unrecognised and ends the program with 1.
  if (argc == 3 && std::strcmp(argv[1], "--write-scenes") == 0) {
    Start();
    fs::create_directories(argv[2]);
    // Made absolute so that the printed workspace paths hold from any working directory.
    const std::string root = fs::absolute(argv[2]).string();
    for (const Scene& scene : Scenes()) {
      const std::string path = WriteScene(root, scene, true);
      // The first failure ends the run; scenes written before it stay on disk.
      if (path.empty()) {
        std::fprintf(stderr, "cannot write %s\n", scene.name);
        return 1;
      }
      // Paths go to standard output and errors to standard error, so a script can read the list
      // undisturbed.
      std::printf("%s %s\n", scene.name, path.c_str());
    }
    SetProgramFolder("");
    return 0;
  }
  // Registered at run time because the cases come from the table. A single iteration is fixed for
  // each, so its counters describe exactly the render that was timed.
  for (const Scene& scene : Scenes())
    benchmark::RegisterBenchmark(scene.name, BM_RenderJob, &scene)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
  // Initialize takes out the flags it knows; whatever is left in argv is then reported as an
  // error.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
