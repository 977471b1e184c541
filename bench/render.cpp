// Whole renders of generated scenes through the headless runner at 640 x 480, without and with supersampling.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "appearance/environment.h"
#include "appearance/material.h"
#include "platform/core/program_folder.h"
#include "platform/imaging/imaging.h"
#include "render/registration.h"
#include "render/render_doc.h"
#include "render/render_runner.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/layer.h"
#include "scene/light.h"
#include "scene/workspace.h"

namespace {

// The static's initialiser runs on the first call only, so each benchmark case can call this
// freely.
void Start() {
  static const bool done = [] {
    InitializeImaging();
    RegisterRenderClasses();
    return true;
  }();
  (void)done;
}

bool Save(CDocument& doc, const std::string& path) { return doc.OnSaveDocument(path.c_str()) != FALSE; }

// A program folder of its own with the settings of one benchmark case.
class BenchFolder {
 public:
  // Makes the new folder the program folder before anything is saved. One instance at a time: a
  // second would redirect that process-wide setting, and the first to be destroyed would clear it.
  explicit BenchFolder(WORD supersampling) {
    char pattern[] = "/tmp/kestrane-bench-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
    // array and not a literal.
    m_path = ::mkdtemp(pattern);
    // Creating the inner folder creates OBJSTORE too, where the four files below go.
    std::filesystem::create_directories(m_path + "/OBJSTORE/RENDERED");
    SetProgramFolder(m_path.c_str());
    CRenderDoc settings;
    settings.SetWidth(640);
    settings.SetHeight(480);
    settings.SetSupersampling(supersampling);
    settings.SetShowWhenDone(0);
    CEnvironment environment;
    environment.m_ambientColor = KColor(50, 50, 50);
    environment.m_horizonColor = KColor(200, 210, 230);
    environment.m_positivePoleColor = KColor(40, 80, 190);
    environment.m_poles = 1;
    environment.m_shadows = 1;
    CMaterialDoc grey, mirror;
    grey.m_color = KColor(180, 180, 170);
    grey.m_specularColor = KColor(255, 255, 255);
    mirror.m_color = KColor(40, 40, 60);
    mirror.m_reflectColor = KColor(160, 160, 160);
    mirror.m_specularColor = KColor(255, 255, 255);
    // The chain stops at the first file that can't be saved and leaves m_ok false, which the
    // benchmark must test through ok() before it renders.
    m_ok = Save(settings, Store("RENDER.RDR")) && Save(environment, Store("ENVIRONM.ENV")) &&
           Save(grey, Store("MATERIAL.MAT")) && Save(mirror, Store("MIRROR.MAT"));
  }
  // The setting is cleared before the files go, so it never names a folder that has been removed.
  ~BenchFolder() {
    SetProgramFolder("");
    std::filesystem::remove_all(m_path);
  }
  // A copy would share the path, and the first destructor to run would remove the folder under the
  // other.
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  bool ok() const { return m_ok; }
  std::string Store(const std::string& name) const { return m_path + "/OBJSTORE/" + name; }

 private:
  std::string m_path;
  bool m_ok = false;
};

// A floor with n x n spheres on it, every other one a mirror, two lights and a camera view.
std::unique_ptr<CPrismalDoc> GeneratedScene(int n) {
  auto doc = std::make_unique<CPrismalDoc>();
  doc->SetTitle("BENCH.WSP");
  auto* floor = new KObject;
  floor->AddPlane(40.0 * n + 40, 40.0 * n + 40, 8, 8);
  doc->m_objects.AddTail(floor);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      auto* ball = new KObject;
      // Centres the grid on the origin: n = 3 gives -40, 0 and 40, and n = 2 gives -20 and 20,
      // which is why the division is by 2.0. Height 12 equals the sphere's size argument, so the
      // balls rest on the floor.
      ball->SetPosition(CVector(40.0 * (i - (n - 1) / 2.0), 40.0 * (j - (n - 1) / 2.0), 12));
      ball->AddSphere(12, 24, 12);
      // Odd sums form a checkerboard, 4 mirrors among 9 balls for n = 3. The layer is fetched from
      // the head of the list, so AddSphere has to come first.
      if ((i + j) % 2)
        static_cast<KLayer*>(ball->GetLayers().GetHead())->GetMaterialLink().SetFileName(KMaterialFileName("MIRROR.MAT"));
      doc->m_objects.AddTail(ball);
    }
  }
  for (const CVector& p : {CVector(100, -120, 160), CVector(-150, -40, 90)}) {
    auto* light = new KLight;
    light->SetPosition(p);
    doc->m_objects.AddTail(light);
  }
  auto* camera = new KCamera;
  // The camera backs off as the grid grows: n = 3 gives d = 150 and a position of (150, -150, 90).
  const double d = 30.0 * n + 60;
  camera->SetPosition(CVector(d, -d, 0.6 * d));
  camera->SetLookAt(CVector(0, 0, 0));
  // The up vector is given as a point, here 10 straight above the camera, not as a direction. The
  // basis is computed once all three points are set.
  camera->SetUpPoint(CVector(d, -d, 0.6 * d + 10));
  camera->ComputeBasis();
  doc->m_objects.AddTail(camera);
  KViewRecord& view = doc->AddViewRecord();
  view.GetProjection().SetViewType(kViewCamera);
  view.GetProjection().SetCamera(camera);
  return doc;
}

// Arguments: the supersampling value (0 none, 2 medium, 3 high) and the spheres along a side.
void BM_Render640x480(benchmark::State& state) {
  // The folder is declared before the scene, so it is also destroyed after it, and the files
  // outlast the document.
  Start();
  BenchFolder folder(WORD(state.range(0)));
  if (!folder.ok()) {
    state.SkipWithError("cannot write the settings");
    return;
  }
  std::unique_ptr<CPrismalDoc> scene = GeneratedScene(int(state.range(1)));
  KHeadlessRenderReport report;
  for (auto _ : state) {
    // Each pass overwrites the report, so the counters below describe the last render.
    report = RenderHeadless(*scene);
    if (!report.Succeeded()) {
      state.SkipWithError("the render failed");
      return;
    }
  }
  state.counters["primary_rays"] = double(report.statistics.primaryRays);
  // The report holds the rays of one render. This counter kind multiplies by the iterations and
  // divides by the time: 1,000,000 rays in each of 5 renders taking 10 s together give 500,000 per
  // second.
  state.counters["rays_per_s"] =
      benchmark::Counter(double(report.statistics.primaryRays + report.statistics.reflectedRays +
                                report.statistics.shadowRays + report.statistics.transmittedRays),
                         benchmark::Counter::kIsIterationInvariantRate);
  // Phases are picked by name, giving the counters Tracing_s and Output_s; a phase that is absent
  // from the report simply adds none.
  for (const KRenderPhaseTime& phase : report.phases)
    if (std::string(phase.name) == "Tracing" || std::string(phase.name) == "Output")
      state.counters[std::string(phase.name) + "_s"] = phase.seconds;
}

// Wall-clock time is used because the CPU time of the calling thread would leave out work done on
// other threads.
BENCHMARK(BM_Render640x480)
    ->ArgNames({"supersampling", "spheres"})
    ->Args({CRenderDoc::kSupersampleNone, 3})
    ->Args({CRenderDoc::kSupersampleMedium, 3})
    ->Args({CRenderDoc::kSupersampleHigh, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
