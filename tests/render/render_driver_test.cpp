// The render driver: raw file and image, stop and white rows, temporary files, message order, failures, output names.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "appearance/environment.h"
#include "appearance/material.h"
#include "filter_test_util.h"
#include "platform/core/archive.h"
#include "platform/core/display.h"
#include "platform/core/file.h"
#include "platform/core/keyboard.h"
#include "platform/core/message_box.h"
#include "platform/core/messages.h"
#include "platform/core/path.h"
#include "platform/core/program_folder.h"
#include "platform/core/sync.h"
#include "render/filter.h"
#include "render/jpeg_output.h"
#include "render/octree.h"
#include "render/render_doc.h"
#include "render/render_driver.h"
#include "render/render_job.h"
#include "render/render_runner.h"
#include "render/tracer.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/layer.h"
#include "scene/light.h"
#include "scene/link.h"
#include "scene/workspace.h"

using render_test::Picture;
using render_test::ReadAll;
using render_test::ReadRawFile;
using render_test::Rgb;
using render_test::TempDir;
using render_test::WriteAll;

namespace {

// Writes the document through Serialize alone. The archive is closed before the file, since its
// buffered bytes still have to go into the open file.
void WriteDocument(CDocument& doc, const std::string& path) {
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  CArchive ar(&file, CArchive::store, kDocumentArchiveBuffer);
  doc.Serialize(ar);
  ar.Close();
  file.Close();
}

// Returns a heap object that the caller owns; the callers here hold it in a unique_ptr.
CMaterialDoc* NewMaterial(const KColor& color, const KColor& specular = KColor(255, 255, 255)) {
  auto* m = new CMaterialDoc;
  m->m_color = color;
  m->m_specularColor = specular;
  m->m_phong = 1;
  return m;
}

// A program folder in a temporary folder, with OBJSTORE, its RENDERED folder and the default
// setting files, made the program folder while it lives.
class ProgramFolder {
 public:
  // The folders must exist before the files are written into them. A test that needs other
  // settings calls WriteSettings again, which replaces the default RENDER.RDR of 160 by 120
  // pixels.
  ProgramFolder() {
    std::filesystem::create_directories(m_dir / "OBJSTORE/RENDERED");
    SetProgramFolder(m_dir.path().c_str());
    CRenderDoc settings;
    WriteSettings(settings);
    CEnvironment environment;
    environment.m_ambientColor = KColor(40, 40, 40);
    // Rays that hit nothing near the top of the picture show this colour, so the tests look for
    // exactly (30, 60, 120) as sky.
    environment.m_horizonColor = KColor(30, 60, 120);
    environment.m_shadows = 1;
    WriteDocument(environment, Store("ENVIRONM.ENV"));
    // MATERIAL.MAT is what a layer uses when no other file is named, as the floor's layer in
    // FillScene; the ball names RED.MAT.
    std::unique_ptr<CMaterialDoc> grey(NewMaterial(KColor(180, 180, 180)));
    WriteDocument(*grey, Store("MATERIAL.MAT"));
    std::unique_ptr<CMaterialDoc> red(NewMaterial(KColor(220, 30, 20)));
    WriteDocument(*red, Store("RED.MAT"));
  }
  // The program folder is reset in the destructor's body, before the member m_dir is destroyed, so
  // it does not go on naming this folder afterwards.
  ~ProgramFolder() { SetProgramFolder(""); }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  std::string Store(const std::string& name) const { return m_dir / ("OBJSTORE/" + name); }
  std::string Image(const std::string& stem) const { return Store("RENDERED/" + stem + ".JPG"); }
  void WriteSettings(CRenderDoc& settings) const { WriteDocument(settings, Store("RENDER.RDR")); }

  // The temporary files left in the program folder.
  std::vector<std::string> TemporaryFiles() const {
    std::vector<std::string> left;
    // The comparison is case-sensitive. Raw files that the tests keep end in .raw and so do not
    // count as left-over temporary files.
    for (const std::string& name : m_dir.Entries())
      if (name.size() > 4 && name.substr(name.size() - 4) == ".TMP") left.push_back(name);
    return left;
  }
  const TempDir& Dir() const { return m_dir; }

 private:
  TempDir m_dir;
};

// A red sphere on a grey floor, a light and a camera (a root, as a workspace's cameras are,
// so its points lie in the scene box). Returns the camera.
KCamera* FillScene(CObList& objects, bool withLight, KObject** ballOut = nullptr) {
  auto* floor = new KObject;
  floor->SetName("Floor");
  floor->AddPlane(200, 200, 4, 4);
  objects.AddTail(floor);
  auto* ball = new KObject;
  ball->SetName("Ball");
  ball->SetPosition(CVector(0, 0, 20));
  ball->AddSphere(20, 16, 8);
  // The sphere's layer exists only once AddSphere has run, so the material can be named only after
  // it.
  static_cast<KLayer*>(ball->GetLayers().GetHead())->GetMaterialLink().SetFileName(KMaterialFileName("RED.MAT"));
  objects.AddTail(ball);
  if (ballOut) *ballOut = ball;
  if (withLight) {
    auto* light = new KLight;
    light->SetPosition(CVector(60, -40, 120));
    objects.AddTail(light);
  }
  auto* camera = new KCamera;
  camera->SetPosition(CVector(110, -30, 45));
  camera->SetLookAt(CVector(0, 0, 15));
  camera->SetUpPoint(CVector(110, -30, 100));
  // The basis is derived from the position, the look-at point and the up point, so all three are
  // set first. The up point lies straight above the camera, at height 100 over 45.
  camera->ComputeBasis();
  objects.AddTail(camera);
  return camera;
}

// A workspace's render data around that scene.
class Workspace {
 public:
  explicit Workspace(bool withLight = true) {
    viewCamera = FillScene(objects, withLight, &ball);
    // The render goes through this copy and not through the view camera in the object list.
    renderCamera.CopyFrom(*viewCamera);
  }
  // The object list owns its objects. The list of lights only borrows pointers from it, so
  // deleting its members too would free each light twice. GetNext moves pos on before the object
  // it returns is deleted.
  ~Workspace() {
    for (POSITION pos = objects.GetHeadPosition(); pos;) delete objects.GetNext(pos);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // The scene holds pointers to this workspace's members, so the workspace must outlive the render
  // that uses it.
  KRenderScene Scene() {
    KRenderScene scene;
    scene.title = title;
    scene.objects = &objects;
    scene.lights = &lights;
    scene.renderLink = &renderLink;
    scene.environmentLink = &environmentLink;
    scene.camera = &renderCamera;
    return scene;
  }

  CString title{"SCENE.WSP"};
  CObList objects;
  CObList lights;
  KRenderLink renderLink;
  KEnvironmentLink environmentLink;
  KObject* ball;
  KCamera* viewCamera;
  KCamera renderCamera;
};

struct Received {
  UINT message;
  WPARAM wParam;
};

// A stand-in for the main frame: records the render messages and lets the job go on WM_RENDER_DONE, as the progress dialog does.
class MainFrame {
 public:
  MainFrame()
      : hwnd(CreateMessageTarget([this](UINT m, WPARAM w, LPARAM l) -> LRESULT {
          if (m == WM_RENDER_SHOW_IMAGE) {
            // The path arrives as a character array that now belongs to the receiver: it is copied
            // into shownImage and released with delete[], once.
            char* path = reinterpret_cast<char*>(l);
            shownImage = path;
            delete[] path;
          }
          // Noted before onMessage runs, so that a handler can ask which phase a progress message
          // belongs to.
          if (m == WM_RENDER_PHASE) phase = w;
          received.push_back({m, w});
          if (onMessage) onMessage(m, w);
          // Released last, after the message is recorded and the handler has run, so that both
          // still find the job waiting.
          if (m == WM_RENDER_DONE) reinterpret_cast<KRenderJob*>(l)->Release();
          return 0;
        })) {}
  ~MainFrame() {
    DestroyMessageTarget(hwnd);
    // Deals with messages still queued when the window goes, so that they do not carry over into
    // the next test.
    PumpMessages();
  }
  MainFrame(const MainFrame&) = delete;
  MainFrame& operator=(const MainFrame&) = delete;

  HWND hwnd;
  WPARAM phase = 0;
  std::vector<Received> received;
  CString shownImage;
  std::function<void(UINT, WPARAM)> onMessage;
};

// Messages may still be queued when RenderScene returns. They are pumped here, so the tests can
// look at the frame's complete record straight after the call.
KRenderResult Render(Workspace& workspace, KRenderJob& job, const KRenderDriverOptions& options = {}) {
  KRenderResult result = RenderScene(workspace.Scene(), job, options);
  PumpMessages();
  return result;
}

// ok turns true only after the last row is read and the decompressor finished; until then the
// picture may be empty or partial.
struct DecodedJpeg {
  bool ok = false;
  Picture picture;
};

struct JpegErrorManager {
  // Must stay the first member: libjpeg passes back a pointer to base, and the error handler casts
  // it to the whole structure to reach escape.
  jpeg_error_mgr base;
  jmp_buf escape;
};

// libjpeg's own decompressor, independent of the writer's code.
DecodedJpeg DecodeJpeg(const std::string& path) {
  DecodedJpeg out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return out;
  jpeg_decompress_struct info;
  JpegErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  // libjpeg's default handler ends the process. This one jumps back to the setjmp below instead,
  // so that a damaged image fails one test. The library does not allow error_exit to return.
  errors.base.error_exit = [](j_common_ptr c) { longjmp(reinterpret_cast<JpegErrorManager*>(c->err)->escape, 1); };
  if (setjmp(errors.escape)) {
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return out;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  // Set between reading the header, which fills in the default output format, and the start of
  // decompression, which puts it into effect. It makes each pixel three bytes, as the row buffer
  // expects.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  out.picture.width = std::int32_t(info.output_width);
  out.picture.height = std::int32_t(info.output_height);
  std::vector<JSAMPLE> row(std::size_t(info.output_width) * 3);
  // The library advances output_scanline itself with each row read, so the loop needs no counter
  // of its own.
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (std::size_t x = 0; x < info.output_width; ++x)
      out.picture.pixels.push_back({row[3 * x], row[3 * x + 1], row[3 * x + 2]});
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  out.ok = true;
  return out;
}

// The mean absolute difference per colour component. Both pictures must have the same size and at
// least one pixel. For single pixels (10, 20, 30) and (13, 20, 33) the sum is 6 and the result 6 /
// 3 = 2.0.
double MeanError(const Picture& a, const Picture& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    sum += std::abs(a.pixels[i].r - b.pixels[i].r) + std::abs(a.pixels[i].g - b.pixels[i].g) +
           std::abs(a.pixels[i].b - b.pixels[i].b);
  return sum / (3.0 * double(a.pixels.size()));
}

// The raw file filtered as the render filters it, read back.
Picture Filtered(const TempDir& dir, const std::string& raw) {
  // The filter gets a copy, so the kept raw file stays as it was for further checks, whatever
  // happens to the filter's input.
  std::filesystem::copy_file(raw, dir / "copy.raw", std::filesystem::copy_options::overwrite_existing);
  FilterRenderFile((dir / "copy.raw").c_str(), (dir / "filtered.raw").c_str());
  Picture picture;
  std::int32_t factor = 0;
  EXPECT_TRUE(ReadRawFile(dir / "filtered.raw", picture, factor));
  // After filtering, one sample is left per pixel, and the file's own factor has to say so.
  EXPECT_EQ(factor, 1);
  std::filesystem::remove(dir / "filtered.raw");
  return picture;
}

bool RowIsWhite(const Picture& p, int y) {
  for (int x = 0; x < p.width; ++x)
    if (!(p.At(x, y) == Rgb{255, 255, 255})) return false;
  return true;
}

// The messages of a render of `rows` sample rows that traces `traced` of them.
std::vector<Received> ExpectedMessages(int rows, int traced, bool showImage) {
  // Progress is counted in thousandths and starts anew in each phase: setup has five steps of 200.
  // The octree phase is reduced to its closing 1000, as WithoutOctreeReports leaves it.
  std::vector<Received> m = {{WM_RENDER_START, 0},      {WM_RENDER_PHASE, kRenderPhaseSetup},
                             {WM_RENDER_PROGRESS, 200}, {WM_RENDER_PROGRESS, 400},
                             {WM_RENDER_PROGRESS, 600}, {WM_RENDER_PROGRESS, 800},
                             {WM_RENDER_PROGRESS, 1000}, {WM_RENDER_PHASE, kRenderPhaseOctree},
                             {WM_RENDER_PROGRESS, 1000}, {WM_RENDER_PHASE, kRenderPhaseTracing}};
  // Integer division: with 120 rows the first reports 1000 / 120 = 8, the second 16 and the last
  // 1000. A stopped render sends only the reports of the rows it traced.
  for (int r = 0; r < traced; ++r) m.push_back({WM_RENDER_PROGRESS, WPARAM((r + 1) * 1000 / rows)});
  // The clean-up and output phases follow in full even after a stop. The offer to show the image
  // comes after the done message.
  const std::vector<Received> tail = {
      {WM_RENDER_PHASE, kRenderPhaseCleanup}, {WM_RENDER_PROGRESS, 330},  {WM_RENDER_PROGRESS, 660},
      {WM_RENDER_PROGRESS, 1000},             {WM_RENDER_PHASE, kRenderPhaseOutput},
      {WM_RENDER_PROGRESS, 500},              {WM_RENDER_PROGRESS, 1000}, {WM_RENDER_DONE, 0}};
  m.insert(m.end(), tail.begin(), tail.end());
  if (showImage) m.push_back({WM_RENDER_SHOW_IMAGE, 0});
  return m;
}

std::string Describe(const std::vector<Received>& messages) {
  std::string s;
  // WM_USER is subtracted to keep the numbers in a failure text short.
  for (const Received& r : messages) s += std::to_string(r.message - WM_USER) + ":" + std::to_string(r.wParam) + " ";
  return s;
}

// The octree reports its root octants' progress itself (how many depends on the tree): of the
// progress messages of the octree phase only the driver's closing one is kept.
std::vector<Received> WithoutOctreeReports(const std::vector<Received>& messages) {
  std::vector<Received> out;
  int phases = 0;  // the octree's is the second (the output phase has the same weight)
  bool inOctree = false;
  bool pending = false;
  Received last{};
  for (const Received& r : messages) {
    if (r.message == WM_RENDER_PHASE) {
      if (pending) out.push_back(last);
      pending = false;
      // The count goes up for every phase message, and the flag holds only while it is 2, so it
      // clears itself when tracing begins.
      inOctree = ++phases == 2;
    } else if (inOctree && r.message == WM_RENDER_PROGRESS) {
      last = r;
      pending = true;
      continue;
    }
    out.push_back(r);
  }
  // Needed for a record that ends within the octree phase, where no further phase message comes to
  // release the last progress.
  if (pending) out.push_back(last);
  return out;
}

// Compares messages and their wParam in order. The lParam is not recorded, since it carries a
// pointer that differs from run to run.
bool SameMessages(const std::vector<Received>& a, const std::vector<Received>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].message != b[i].message || a[i].wParam != b[i].wParam) return false;
  return true;
}

}  // namespace

TEST(RenderDriver, MediumSupersamplingWritesTripleRawAndImageOfTheSettingsSize) {
  ProgramFolder folder;
  CRenderDoc settings;
  // Medium stands for 3 samples per pixel in each direction, so the default 160 by 120 becomes a
  // raw picture of 480 by 360.
  settings.SetSupersampling(CRenderDoc::kSupersampleMedium);
  settings.SetJpegQuality(90);
  folder.WriteSettings(settings);
  Workspace workspace;
  MainFrame frame;
  KRenderJob job;
  job.mainFrame = frame.hwnd;
  KRenderDriverOptions options;
  options.keepRawFile = (folder.Dir() / "kept.raw").c_str();
  ScopedMessageBoxAnswerer answerer(IDOK);

  const KRenderResult result = Render(workspace, job, options);

  EXPECT_EQ(result.outcome, KRenderOutcome::kFinished);
  EXPECT_TRUE(result.imageWritten);
  EXPECT_EQ(result.imagePath, GetProgramFolder() + "OBJSTORE\\RENDERED\\SCENE.JPG");
  // Just one question is asked, because the scene has a light; without one a second question would
  // follow.
  ASSERT_EQ(answerer.Texts(), std::vector<CString>{"Ok To Proceed With Rendering?"});
  EXPECT_EQ(answerer.Messages()[0].type, UINT(MB_OKCANCEL));

  Picture raw;
  std::int32_t factor = 0;
  ASSERT_TRUE(ReadRawFile(folder.Dir() / "kept.raw", raw, factor));
  EXPECT_EQ(raw.width, 480);
  EXPECT_EQ(raw.height, 360);
  EXPECT_EQ(factor, 3);

  const DecodedJpeg image = DecodeJpeg(folder.Image("SCENE"));
  ASSERT_TRUE(image.ok);
  ASSERT_EQ(image.picture.width, 160);
  ASSERT_EQ(image.picture.height, 120);
  const Picture filtered = Filtered(folder.Dir(), folder.Dir() / "kept.raw");
  // JPEG changes the values a little even at quality 90, so the image is compared by its mean
  // error, here at most 2 of 255 levels, and not pixel by pixel.
  EXPECT_LE(MeanError(image.picture, filtered), 2.0) << "quality 90";
  // The scene shows: the red ball near the middle, the floor below it, sky at the top.
  const Rgb centre = filtered.At(80, 60);
  EXPECT_GT(centre.r, 2 * centre.g) << int(centre.r) << " " << int(centre.g);
  // All samples of this pixel are sky, so averaging them leaves the horizon colour exact.
  EXPECT_EQ(filtered.At(80, 0), (Rgb{30, 60, 120}));

  EXPECT_EQ(job.outputName, CString("SCENE"));
  EXPECT_EQ(job.statistics.name, CString("SCENE"));
  // One primary ray for each sample, not for each pixel: 480 x 360 = 172800.
  EXPECT_EQ(job.statistics.primaryRays, DWORD(480 * 360));
  EXPECT_GT(job.statistics.octreeSize, 0u);
  EXPECT_GT(job.statistics.shadowRays, 0u);
  EXPECT_GE(job.statistics.end.GetTime(), job.statistics.start.GetTime());
  EXPECT_GT(job.statistics.start.GetTime(), 0);
  EXPECT_TRUE(folder.TemporaryFiles().empty());
  // The render fills this list from the object list and leaves it filled; the test began with it
  // empty.
  EXPECT_EQ(workspace.lights.GetCount(), 1);
  EXPECT_EQ(frame.shownImage, result.imagePath);
  // Everything loaded for the render is unloaded again.
  EXPECT_EQ(workspace.renderLink.GetDocument(), nullptr);
  EXPECT_EQ(workspace.environmentLink.GetDocument(), nullptr);
  // The material links hang on the layers and not on the scene, so the ball's is checked as an
  // example of them.
  EXPECT_EQ(static_cast<const KLayer*>(workspace.ball->GetLayers().GetHead())->GetMaterialLink().GetDocument(), nullptr);
}

TEST(RenderDriver, RawSamplesAreTheTracersColoursAcrossTheImagePlane) {
  // Pixel ratio 2 halves the plane's height; the samples span the plane width exactly.
  ProgramFolder folder;
  CRenderDoc settings;
  settings.SetWidth(48);
  settings.SetHeight(40);
  settings.SetPixelRatio(2.0);
  settings.SetShowWhenDone(0);
  folder.WriteSettings(settings);
  Workspace workspace;
  KRenderJob job;
  KRenderDriverOptions options;
  options.keepRawFile = (folder.Dir() / "kept.raw").c_str();
  ScopedMessageBoxAnswerer answerer(IDOK);
  ASSERT_EQ(Render(workspace, job, options).outcome, KRenderOutcome::kFinished);
  Picture raw;
  std::int32_t factor = 0;
  ASSERT_TRUE(ReadRawFile(folder.Dir() / "kept.raw", raw, factor));
  ASSERT_EQ(raw.width, 48);
  ASSERT_EQ(raw.height, 40);

  // The same scene traced here: each sample's point on the plane computed from its column
  // and row directly.
  CEnvironment environment;
  {
    CFile file(folder.Store("ENVIRONM.ENV").c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    environment.Serialize(ar);
  }
  // The render unloaded its links, so the materials have to be loaded again before tracing here.
  // The geometry is brought up to date before the tree is built from it.
  for (POSITION pos = workspace.objects.GetHeadPosition(); pos;) {
    auto* root = static_cast<KDrawable*>(workspace.objects.GetNext(pos));
    root->LoadLinks();
    root->UpdateGeometry();
  }
  KOctree tree;
  // 6 is the default octree limit and 3, given to the tracer below, the default depth limit; the
  // settings file of this test leaves both as they are. The list of lights is the one the render
  // has just filled, so the render must come first.
  ASSERT_TRUE(tree.Build(workspace.objects, 6, 4, nullptr));
  KTracer tracer(tree, workspace.lights, environment, 3, nullptr);
  const KCamera& camera = workspace.renderCamera;
  const double w = 10.0;
  // The plane is 10 wide. Its height follows from the picture's shape and the pixel ratio: 40 / (2
  // x 48) x 10 = 4.17.
  const double h = 40.0 / (2.0 * 48.0) * w;
  const CVector centre = camera.GetEyePosition() + camera.GetForward() * 10.0;
  int differing = 0;
  for (int r = 0; r < 40; ++r) {
    for (int c = 0; c < 48; ++c) {
      // Divided by 47 and not 48, so that column 0 lies at -5 and column 47 at +5, both edges of
      // the plane. Likewise row 0 is at v = +2.08, the top, and row 39 at -2.08.
      const double u = -w / 2 + w * c / 47.0;
      const double v = h / 2 - h * r / 39.0;
      const CVector s = centre + camera.GetRight() * u + camera.GetUpVector() * v;
      CVector d = s - camera.GetEyePosition();
      d.Normalize();
      // The ray starts at the point on the image plane and not at the eye, so anything between the
      // two is not seen. It enters at depth level 1.
      const KColor expected = tracer.TraceRay(KRay(s, d), 1);
      const Rgb got = raw.At(c, r);
      // A difference of 1 is allowed: a component close to a whole number can be truncated to
      // either side of it.
      if (std::abs(got.r - int(expected.x)) > 1 || std::abs(got.g - int(expected.y)) > 1 ||
          std::abs(got.b - int(expected.z)) > 1)
        ++differing;
    }
  }
  for (POSITION pos = workspace.objects.GetHeadPosition(); pos;)
    static_cast<KDrawable*>(workspace.objects.GetNext(pos))->UnloadLinks();
  // Only a sample on a silhouette may go either way with the rounding of the plane's steps.
  EXPECT_LE(differing, 10) << "of " << 48 * 40;
}

TEST(RenderDriver, MessageOrderOfNormalDeclinedAndStoppedRenders) {
  // The answers are given in the order of the questions. sent tells whether the main frame hears
  // of the render at all.
  struct Case {
    const char* name;
    bool withLight;
    std::vector<int> answers;
    bool stop;
    int traced;  // rows of 120
    bool sent;
  };
  const Case cases[] = {
      {"normal", true, {IDOK}, false, 120, true},
      {"declined", true, {IDCANCEL}, false, 0, false},
      {"no lights, accepted", false, {IDOK, IDOK}, false, 120, true},
      {"no lights, declined", false, {IDOK, IDCANCEL}, false, 0, false},
      {"stopped", true, {IDOK}, true, 1, true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    ProgramFolder folder;
    Workspace workspace(k.withLight);
    MainFrame frame;
    KRenderJob job;
    job.mainFrame = frame.hwnd;
    // A value that no render here would produce, so that a declined render can be shown to leave
    // the statistics alone.
    job.statistics.primaryRays = 7;
    // The stop is requested before the render even begins, yet one row is expected: the request is
    // looked at only after a row is done.
    if (k.stop) job.RequestStop();
    ScopedMessageBoxAnswerer answerer(IDCANCEL);
    answerer.QueueAnswers(k.answers);

    const KRenderResult result = Render(workspace, job);

    std::vector<CString> texts = {"Ok To Proceed With Rendering?"};
    // The warning about missing lights is the second question and appears only once the first is
    // accepted.
    if (!k.withLight && k.answers[0] == IDOK)
      texts.push_back("Warning: There are no lights in this workspace.  Ok To Proceed With Rendering?");
    EXPECT_EQ(answerer.Texts(), texts) << "case " << k.name;
    for (const auto& shown : answerer.Messages()) EXPECT_EQ(shown.type, UINT(MB_OKCANCEL)) << "case " << k.name;
    const std::vector<Received> got = WithoutOctreeReports(frame.received);
    if (!k.sent) {
      // A declined render sends nothing, not even start and done, so no progress dialog would open
      // for it.
      EXPECT_TRUE(got.empty()) << "case " << k.name << ": " << Describe(got);
      EXPECT_EQ(result.outcome, KRenderOutcome::kDeclined) << "case " << k.name;
      EXPECT_EQ(job.statistics.primaryRays, 7u) << "case " << k.name << ": statistics untouched";
      EXPECT_FALSE(std::filesystem::exists(folder.Image("SCENE"))) << "case " << k.name;
      continue;
    }
    // The last argument is true because these settings are the defaults, which show the image when
    // done.
    const std::vector<Received> expected = ExpectedMessages(120, k.traced, true);
    EXPECT_TRUE(SameMessages(got, expected)) << "case " << k.name << "\n got " << Describe(got) << "\nwant "
                                             << Describe(expected);
    EXPECT_EQ(result.outcome, k.stop ? KRenderOutcome::kStopped : KRenderOutcome::kFinished) << "case " << k.name;
    // 160 samples in each traced row: 19200 for a whole picture, 160 for the stopped one.
    EXPECT_EQ(job.statistics.primaryRays, DWORD(160 * k.traced)) << "case " << k.name;
    EXPECT_TRUE(result.imageWritten) << "case " << k.name;
    EXPECT_TRUE(folder.TemporaryFiles().empty()) << "case " << k.name;
  }
}

TEST(RenderDriver, StopAfterTheFirstRowGivesWhiteRowsAndStillAnImage) {
  // With workers the stop event is seen after the first row; in the user-interface thread
  // an Esc pressed and released during the first row.
  for (const bool workers : {true, false}) {
    SCOPED_TRACE(workers ? "workers" : "user-interface thread");
    ProgramFolder folder;
    Workspace workspace;
    MainFrame frame;
    KRenderJob job;
    job.mainFrame = frame.hwnd;
    KRenderDriverOptions options;
    options.keepRawFile = (folder.Dir() / "stopped.raw").c_str();
    ScopedMessageBoxAnswerer answerer(IDOK);
    // Chooses between the two ways to render. The choice is not tied to the job, so it is set back
    // right after the render, before an assertion can leave the test.
    SetBackgroundRenderingSupported(workers ? TRUE : FALSE);
    if (workers) {
      job.RequestStop();
    } else {
      NoteKeyEvent(VK_ESCAPE, true);  // before the render: dropped by the render's start
      NoteKeyEvent(VK_ESCAPE, false);
      frame.onMessage = [&](UINT m, WPARAM w) {
        // 1000 / 120 is 8 in integer division, the report of the first row. The phase is checked
        // too, so that a report from an earlier phase cannot trigger the key.
        if (m == WM_RENDER_PROGRESS && frame.phase == kRenderPhaseTracing && w == 1000 / 120) {
          // Pressed and released at once: by the time the render looks, the key is up again. The
          // press itself has to be remembered; asking for the key's present state would miss it.
          NoteKeyEvent(VK_ESCAPE, true);
          NoteKeyEvent(VK_ESCAPE, false);
        }
      };
    }
    const KRenderResult result = Render(workspace, job, options);
    SetBackgroundRenderingSupported(TRUE);

    EXPECT_EQ(result.outcome, KRenderOutcome::kStopped);
    EXPECT_TRUE(result.imageWritten);
    Picture raw;
    std::int32_t factor = 0;
    ASSERT_TRUE(ReadRawFile(folder.Dir() / "stopped.raw", raw, factor));
    ASSERT_EQ(raw.height, 120);
    // The first row must hold real samples, since a stop leaves white only in rows that were not
    // traced.
    EXPECT_FALSE(RowIsWhite(raw, 0));
    EXPECT_EQ(raw.At(80, 0), (Rgb{30, 60, 120})) << "the first row is traced: sky";
    int whiteRows = 0;
    for (int y = 1; y < raw.height; ++y) whiteRows += RowIsWhite(raw, y) ? 1 : 0;
    // Every row but the first, 120 - 1 = 119, is filled with white, so the raw file keeps its full
    // size and the filter can read it as usual.
    EXPECT_EQ(whiteRows, 119);
    EXPECT_EQ(job.statistics.primaryRays, 160u);
    const DecodedJpeg image = DecodeJpeg(folder.Image("SCENE"));
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.picture.width, 160);
    EXPECT_TRUE(folder.TemporaryFiles().empty());
    // Even a stopped render ends by offering its image.
    EXPECT_EQ(frame.received.back().message, UINT(WM_RENDER_SHOW_IMAGE));
  }
}

TEST(RenderDriver, FailuresEndTheProtocolWithAMessageAndLeaveNoFiles) {
  // An octreeMemory of 0 does not hinder the build: the raw file case uses it and has to get past
  // the octree.
  struct Case {
    const char* name;
    void (*settings)(CRenderDoc&);
    std::size_t octreeMemory;
    rlim_t fileSizeLimit;  // 0: none
    const char* message;   // the start of the message
  };
  // The last case allows 20000 bytes a file, while the default picture has 160 x 120 x 3 = 57600
  // bytes of samples, so writing the raw file fails part of the way.
  const Case cases[] = {
      {"width 0", [](CRenderDoc& s) { s.SetWidth(0); }, 0, 0, "The render settings "},
      {"height 30001", [](CRenderDoc& s) { s.SetHeight(30001); }, 0, 0, "The render settings "},
      {"pixel ratio 0", [](CRenderDoc& s) { s.SetPixelRatio(0.0); }, 0, 0, "The render settings "},
      {"depth 0", [](CRenderDoc& s) { s.SetDepthLimit(0); }, 0, 0, "The render settings "},
      {"octree 60000", [](CRenderDoc& s) { s.SetOctreeLimit(60000); }, 0, 0, "The render settings "},
      {"quality 0", [](CRenderDoc& s) { s.SetJpegQuality(0); }, 0, 0, "The render settings "},
      {"octree memory", [](CRenderDoc&) {}, 64, 0, "Insufficient memory to build the octree."},
      {"raw file too large", [](CRenderDoc&) {}, 0, 20000, "Rendering SCENE failed: "},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    ProgramFolder folder;
    CRenderDoc settings;
    k.settings(settings);
    folder.WriteSettings(settings);
    Workspace workspace;
    MainFrame frame;
    KRenderJob job;
    job.mainFrame = frame.hwnd;
    KRenderDriverOptions options;
    options.octreeMemoryLimit = k.octreeMemory;
    ScopedMessageBoxAnswerer answerer(IDOK);

    rlimit previous{};
    void (*previousHandler)(int) = SIG_DFL;
    if (k.fileSizeLimit) {
      // Writes past the limit fail with EFBIG instead of raising SIGXFSZ.
      previousHandler = signal(SIGXFSZ, SIG_IGN);
      getrlimit(RLIMIT_FSIZE, &previous);
      rlimit limit = previous;
      // Only the soft limit is lowered, so the process may raise it again afterwards. It is set
      // after the test's own files are written.
      limit.rlim_cur = k.fileSizeLimit;
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    const KRenderResult result = Render(workspace, job, options);
    if (k.fileSizeLimit) {
      // Put back before the first check, because a failing assertion leaves the function and the
      // limit would then hold for the tests that follow. The limit goes first, then the signal
      // handler.
      setrlimit(RLIMIT_FSIZE, &previous);
      signal(SIGXFSZ, previousHandler);
    }

    EXPECT_EQ(result.outcome, KRenderOutcome::kFailed) << "case " << k.name;
    EXPECT_FALSE(result.imageWritten) << "case " << k.name;
    const auto messages = answerer.Messages();
    // The question and then the error: the failure appears only after the user has agreed to the
    // render.
    ASSERT_EQ(messages.size(), 2u) << "case " << k.name;
    // Only the beginning is compared, as many characters as the table gives, since the rest holds
    // paths or the system's reason.
    EXPECT_EQ(messages[1].text.Left(int(std::strlen(k.message))), CString(k.message))
        << "case " << k.name << ": " << messages[1].text.c_str();
    EXPECT_EQ(messages[1].type, UINT(MB_OK | MB_ICONEXCLAMATION)) << "case " << k.name;
    if (CString(k.message) == "The render settings ") {
      EXPECT_GE(messages[1].text.Find("OBJSTORE/RENDER.RDR cannot be used: "), 0) << messages[1].text.c_str();
    }
    // Start and done frame the job for the progress dialog; no image is offered.
    ASSERT_FALSE(frame.received.empty()) << "case " << k.name;
    EXPECT_EQ(frame.received.front().message, UINT(WM_RENDER_START)) << "case " << k.name;
    EXPECT_EQ(frame.received.back().message, UINT(WM_RENDER_DONE)) << "case " << k.name;
    // The name is filled in even when the render fails at once, so the statistics can still be
    // told apart.
    EXPECT_EQ(job.statistics.name, CString("SCENE")) << "case " << k.name;
    EXPECT_FALSE(std::filesystem::exists(folder.Image("SCENE"))) << "case " << k.name;
    EXPECT_TRUE(folder.TemporaryFiles().empty()) << "case " << k.name;
    EXPECT_EQ(workspace.renderLink.GetDocument(), nullptr) << "case " << k.name;
    EXPECT_EQ(workspace.environmentLink.GetDocument(), nullptr) << "case " << k.name;
  }
}

TEST(RenderDriver, TemporaryFilesThatCannotBeMadeEndTheRenderBeforeTracing) {
  // Every linked file named by its full path, and a program folder that does not exist: only
  // the temporary files fail.
  ProgramFolder folder;
  Workspace workspace;
  // Links normally carry a bare file name that is looked up under the program folder. With full
  // paths they still load after that folder is changed below.
  workspace.renderLink.SetFileName(KRenderFileName(folder.Store("RENDER.RDR").c_str()));
  workspace.environmentLink.SetFileName(KEnvironmentFileName(folder.Store("ENVIRONM.ENV").c_str()));
  for (POSITION pos = workspace.objects.GetHeadPosition(); pos;) {
    CObject* root = workspace.objects.GetNext(pos);
    // Lights and cameras are roots as well, but only a KObject has the layers that the cast below
    // needs.
    if (!root->IsKindOf(RUNTIME_CLASS(KObject))) continue;
    for (POSITION lp = static_cast<KObject*>(root)->GetLayers().GetHeadPosition(); lp;) {
      KMaterialLink& link = static_cast<KLayer*>(CObList::GetNext(lp))->GetMaterialLink();
      // Store puts the folder's path before the name the link already has, so the ball keeps
      // RED.MAT and the floor its default material.
      link.SetFileName(KMaterialFileName(folder.Store(link.m_fileName.GetName().c_str()).c_str()));
    }
  }
  const std::string gone = folder.Dir() / "gone";
  // The folder named here is never created. The fixture's destructor resets the program folder, so
  // nothing has to be undone in the test.
  SetProgramFolder(gone.c_str());
  MainFrame frame;
  KRenderJob job;
  job.mainFrame = frame.hwnd;
  ScopedMessageBoxAnswerer answerer(IDOK);
  const KRenderResult result = Render(workspace, job);
  EXPECT_EQ(result.outcome, KRenderOutcome::kFailed);
  const std::vector<CString> texts = answerer.Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1], CString("Unable to create the temporary files of the render in " + gone + "/."));
  EXPECT_EQ(frame.received.back().message, UINT(WM_RENDER_DONE));
  // No ray was traced: the temporary files are made before the tracing, so their failure costs no
  // rendering time.
  EXPECT_EQ(job.statistics.primaryRays, 0u);
}

TEST(RenderDriver, DamagedLinkedFilesAreNamedAndReplacedByDefaults) {
  struct Case {
    const char* file;
    char version;
  };
  // One file is damaged in each case. The version must be one its reader knows, since RENDER.RDR
  // with an unknown version falls back to the defaults without any message.
  const Case cases[] = {{"RENDER.RDR", 2}, {"ENVIRONM.ENV", 1}, {"RED.MAT", 1}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ProgramFolder folder;
    // A version word that promises a record, then too little of it.
    WriteAll(folder.Store(cases[i].file), std::string{cases[i].version, '\0', '\x10'});
    Workspace workspace;
    KRenderJob job;
    ScopedMessageBoxAnswerer answerer(IDOK);
    const KRenderResult result = Render(workspace, job);
    // A damaged link is reported but does not fail the render, which goes on to the end with
    // default values.
    EXPECT_EQ(result.outcome, KRenderOutcome::kFinished) << "case " << i;
    const std::vector<CString> texts = answerer.Texts();
    ASSERT_EQ(texts.size(), 2u) << "case " << i;
    EXPECT_EQ(texts[1], "Unable to load " + GetProgramFolder() + "OBJSTORE/" + cases[i].file + ".  Using defaults.")
        << "case " << i;
    const DecodedJpeg image = DecodeJpeg(folder.Image("SCENE"));
    ASSERT_TRUE(image.ok) << "case " << i;
    EXPECT_EQ(image.picture.width, 160) << "case " << i << ": the default size";
  }
}

TEST(RenderDriver, OutputNameDropsDirectoryExtensionAndTrailingAsterisk) {
  struct Case {
    const char* title;
    const char* name;
  };
  // Only the last extension goes, so A.B.WSP keeps A.B, and the dot of the folder b.c is not taken
  // for one. Both kinds of slash end the directory, and a title without any of these parts stays
  // whole.
  const Case cases[] = {{"SCENE.WSP", "SCENE"},       {"SCENE.WSP*", "SCENE"},
                        {"SCENE*", "SCENE"},          {"C:\\WORK\\SCENE.WSP", "SCENE"},
                        {"/home/a/b.c/SCENE.WSP*", "SCENE"}, {"A.B.WSP", "A.B"},
                        {"Untitled", "Untitled"}};
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(GetRenderOutputName(cases[i].title), CString(cases[i].name)) << "case " << i;

  // A modified workspace renders to the image of its saved title.
  ProgramFolder folder;
  CRenderDoc settings;
  settings.SetWidth(16);
  settings.SetHeight(12);
  folder.WriteSettings(settings);
  Workspace workspace;
  // The asterisk marks unsaved changes. If it reached the output name, a modified workspace would
  // write to another image than the saved one.
  workspace.title = "BOX.WSP*";
  KRenderJob job;
  ScopedMessageBoxAnswerer answerer(IDOK);
  const KRenderResult result = Render(workspace, job);
  EXPECT_EQ(result.imagePath, GetProgramFolder() + "OBJSTORE\\RENDERED\\BOX.JPG");
  EXPECT_EQ(job.outputName, CString("BOX"));
  EXPECT_TRUE(std::filesystem::exists(folder.Image("BOX")));
}

TEST(HeadlessRender, RendersTheFirstCameraViewOrANamedCameraWithTheRenderCamerasOwnPlane) {
  ProgramFolder folder;
  CRenderDoc settings;
  settings.SetWidth(40);
  settings.SetHeight(30);
  folder.WriteSettings(settings);
  CPrismalDoc workspace;
  workspace.SetTitle("RUNNER.WSP");
  KCamera* front = FillScene(workspace.m_objects, true);
  front->SetName("Front");
  // The view cameras' own plane values never reach the render camera.
  front->SetViewPlaneDistance(3.0);
  front->SetViewPlaneWidth(30.0);
  auto* side = new KCamera;
  side->SetName("Side");
  side->SetPosition(CVector(0, -120, 30));
  side->SetLookAt(CVector(0, 0, 20));
  side->SetUpPoint(CVector(0, -120, 90));
  side->ComputeBasis();
  workspace.m_objects.AddTail(side);
  // A view without a camera comes first, so an empty camera name has to pick the first camera view
  // and not simply the first view.
  workspace.AddViewRecord().GetProjection().SetViewType(kViewTop);
  KViewRecord& view = workspace.AddViewRecord();
  view.GetProjection().SetViewType(kViewCamera);
  view.GetProjection().SetCamera(front);

  struct Case {
    const char* camera;
    KCamera* expected;
  };
  const Case cases[] = {{"", front}, {"Side", side}};
  std::string firstRaw;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::vector<CString> texts;
    KHeadlessRenderOptions options;
    // An empty name asks for the first camera view. A name is looked up among the cameras
    // themselves: Side has no view and is still found.
    options.cameraName = cases[i].camera;
    options.keepRaw = true;
    // The question goes to this callback, and the render proceeds without an answer from the test.
    options.onMessage = [&](const CString& text) { texts.push_back(text); };
    const KHeadlessRenderReport report = RenderHeadless(workspace, options);

    ASSERT_TRUE(report.Succeeded()) << "case " << i << ": " << report.error.c_str();
    EXPECT_EQ(texts, std::vector<CString>{"Ok To Proceed With Rendering?"}) << "case " << i;
    EXPECT_TRUE(report.statisticsDelivered) << "case " << i;
    EXPECT_EQ(report.statistics.primaryRays, 40u * 30u) << "case " << i;
    EXPECT_EQ(report.statistics.name, CString("RUNNER")) << "case " << i;
    // The five phases are setup, octree, tracing, clean-up and output, so index 2 is the tracing.
    ASSERT_EQ(report.phases.size(), 5u) << "case " << i;
    EXPECT_STREQ(report.phases[2].name, "Tracing") << "case " << i;
    EXPECT_EQ(report.shownImage, report.result.imagePath) << "case " << i;
    EXPECT_EQ(report.rawPath, GetProgramFolder() + "OBJSTORE\\RENDERED\\RUNNER.RAW") << "case " << i;
    // The position tells the cameras apart: x is 110 for Front and 0 for Side.
    EXPECT_EQ(workspace.m_renderCamera.GetEyePosition().x, cases[i].expected->GetPosition().x) << "case " << i;
    EXPECT_EQ(workspace.m_renderCamera.GetForward().y, cases[i].expected->GetForward().y) << "case " << i;
    // Every render sees 2 x atan(0.5) across, whatever the view's camera says.
    EXPECT_EQ(workspace.m_renderCamera.GetViewPlaneDistance(), 10.0) << "case " << i;
    EXPECT_EQ(workspace.m_renderCamera.GetViewPlaneWidth(), 10.0) << "case " << i;
    EXPECT_TRUE(folder.TemporaryFiles().empty()) << "case " << i;
    // The worker renders a copy; the workspace's own light list stays as it was.
    EXPECT_TRUE(workspace.m_lights.IsEmpty()) << "case " << i;
    // The reported path contains backslashes and has to be resolved before it can be opened as a
    // file.
    const std::string raw = ReadAll(ResolveFileName(report.rawPath));
    // Both cases write to the same RUNNER.RAW, so the first picture is kept in memory before the
    // second render replaces it.
    if (i == 0) firstRaw = raw;
    else EXPECT_NE(raw, firstRaw) << "another camera, another picture";
  }

  // The copy renders exactly what the workspace itself renders through the same camera.
  KRenderJob job;
  KRenderDriverOptions options;
  options.keepRawFile = (folder.Dir() / "direct.raw").c_str();
  // The last case left the render camera looking through Side. It is set to Front again, as the
  // raw picture in firstRaw came from there.
  workspace.m_renderCamera.CopyFrom(*front);
  ScopedMessageBoxAnswerer answerer(IDOK);
  ASSERT_EQ(RenderWorkspace(workspace, job, options).outcome, KRenderOutcome::kFinished);
  PumpMessages();
  // Compared as a plain truth value, so that a mismatch does not print two binary files.
  EXPECT_TRUE(ReadAll(folder.Dir() / "direct.raw") == firstRaw);

  // Without the camera asked for, nothing is rendered.
  const struct {
    const char* camera;
    const char* error;
  } missing[] = {{"NOPE", "The workspace has no camera named NOPE."}};
  for (const auto& m : missing) {
    KHeadlessRenderOptions o;
    o.cameraName = m.camera;
    const KHeadlessRenderReport report = RenderHeadless(workspace, o);
    EXPECT_EQ(report.error, CString(m.error));
    EXPECT_FALSE(report.Succeeded());
  }
  // This workspace has a camera among its objects but no view record, and an empty camera name
  // searches the views only.
  CPrismalDoc withoutViews;
  FillScene(withoutViews.m_objects, true);
  EXPECT_EQ(RenderHeadless(withoutViews).error, CString("The workspace has no camera view."));
}

TEST(RenderDriver, EachSettingReachesItsPartOfTheRender) {
  // Rendered in the user-interface thread, so that each message is handled while the render
  // is at that step.
  struct Case {
    WORD depthLimit;
    WORD octreeLimit;
    WORD quality;
    BYTE show;
  };
  // One case at the low end and one well above it, so that each setting has a visible effect to
  // compare.
  const Case cases[] = {{1, 1, 30, 0}, {4, 7, 95, 1}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    ProgramFolder folder;
    CRenderDoc settings;
    settings.SetWidth(40);
    settings.SetHeight(30);
    settings.SetDepthLimit(k.depthLimit);
    settings.SetOctreeLimit(k.octreeLimit);
    settings.SetJpegQuality(k.quality);
    settings.SetShowWhenDone(k.show);
    folder.WriteSettings(settings);
    std::unique_ptr<CMaterialDoc> mirror(NewMaterial(KColor(60, 60, 60)));
    // Without a reflecting material neither depth limit would give reflected rays, and the check
    // of the depth would prove nothing.
    mirror->m_reflectColor = KColor(200, 200, 200);
    WriteDocument(*mirror, folder.Store("MIRROR.MAT"));

    Workspace workspace;
    static_cast<KLayer*>(workspace.ball->GetLayers().GetHead())
        ->GetMaterialLink()
        .SetFileName(KMaterialFileName("MIRROR.MAT"));
    auto* second = new KLight;
    second->SetPosition(CVector(-80, 20, 90));
    workspace.objects.AddTail(second);
    // It lives on the stack and is not in the object list, so the workspace never deletes it. It
    // is destroyed before the workspace, whose list must have dropped it by then.
    KLight stale;  // left from an earlier render
    workspace.lights.AddTail(&stale);

    MainFrame frame;
    KRenderJob job;
    job.mainFrame = frame.hwnd;
    CString nameAtStart;
    std::vector<std::string> filesWhileTracing;
    // The temporary files exist only while the render runs, so they are listed from inside the
    // handler at the start of tracing.
    frame.onMessage = [&](UINT m, WPARAM w) {
      if (m == WM_RENDER_START) nameAtStart = job.outputName;
      if (m == WM_RENDER_PHASE && w == kRenderPhaseTracing) filesWhileTracing = folder.TemporaryFiles();
    };
    KRenderDriverOptions options;
    options.keepRawFile = (folder.Dir() / "kept.raw").c_str();
    ScopedMessageBoxAnswerer answerer(IDOK);
    SetBackgroundRenderingSupported(FALSE);
    const KRenderResult result = Render(workspace, job, options);
    SetBackgroundRenderingSupported(TRUE);
    ASSERT_EQ(result.outcome, KRenderOutcome::kFinished) << "case " << i;

    EXPECT_EQ(nameAtStart, CString("SCENE")) << "case " << i << ": the name is set before the start";
    ASSERT_EQ(filesWhileTracing.size(), 2u) << "case " << i;
    // Sorted because a folder gives its entries in no fixed order; dmp then comes before dms.
    std::sort(filesWhileTracing.begin(), filesWhileTracing.end());
    EXPECT_EQ(filesWhileTracing[0].substr(0, 3), "dmp") << "case " << i;
    EXPECT_EQ(filesWhileTracing[1].substr(0, 3), "dms") << "case " << i;
    EXPECT_TRUE(folder.TemporaryFiles().empty()) << "case " << i;

    // The lights of the object list, in its order, replace whatever the list held.
    ASSERT_EQ(workspace.lights.GetCount(), 2) << "case " << i;
    EXPECT_NE(workspace.lights.GetHead(), &stale) << "case " << i;
    EXPECT_EQ(workspace.lights.GetTail(), second) << "case " << i;

    // Depth 1 traces primary rays only; octree limit 1 splits the root once.
    if (k.depthLimit == 1)
      EXPECT_EQ(job.statistics.reflectedRays, 0u) << "case " << i;
    else
      EXPECT_GT(job.statistics.reflectedRays, 0u) << "case " << i;
    // Splitting the root once gives its 8 octants and nothing below them.
    if (k.octreeLimit == 1)
      EXPECT_EQ(job.statistics.octreeSize, 8u) << "case " << i;
    else
      EXPECT_GT(job.statistics.octreeSize, 8u) << "case " << i;

    // The image is the filtered raw render compressed at the settings' quality.
    const std::string again = folder.Dir() / "again.jpg";
    // Repeats the output phase by hand from the kept raw file. The result can match byte for byte
    // only if the render used the same filter and the same quality.
    std::filesystem::copy_file(folder.Dir() / "kept.raw", folder.Dir() / "copy.raw");
    FilterRenderFile((folder.Dir() / "copy.raw").c_str(), (folder.Dir() / "filtered.raw").c_str());
    WriteJpegFile(again.c_str(), k.quality, (folder.Dir() / "filtered.raw").c_str());
    EXPECT_TRUE(ReadAll(folder.Image("SCENE")) == ReadAll(again)) << "case " << i;

    // With the setting off the done message is the last one; with it on the offer to show the
    // image follows.
    const bool shown = !frame.received.empty() && frame.received.back().message == WM_RENDER_SHOW_IMAGE;
    EXPECT_EQ(shown, k.show != 0) << "case " << i;
    EXPECT_EQ(frame.received.back().message == WM_RENDER_DONE, k.show == 0) << "case " << i;
  }
}

TEST(RenderDriver, FailuresOfTheOutputPhaseStillEndTheRenderCleanly) {
  // Sabotaged at the start of the output phase, once the raw file is closed.
  struct Case {
    // One sabotage fails the filter and the other the JPEG writer. They end differently: the first
    // fails the render, the second counts as finished without an image.
    const char* name;
    bool truncateRaw;       // the filter finds the raw file cut short
    bool removeRendered;    // the JPEG writer finds no RENDERED folder
    KRenderOutcome outcome;
    const char* message;    // the start of the last message
    bool shown;
  };
  const Case cases[] = {
      {"raw file cut short", true, false, KRenderOutcome::kFailed, "Rendering SCENE failed: ", false},
      {"no RENDERED folder", false, true, KRenderOutcome::kFinished, "Can't open ", true},
  };
  for (const Case& k : cases) {
    ProgramFolder folder;
    CRenderDoc settings;
    settings.SetWidth(20);
    settings.SetHeight(16);
    settings.SetSupersampling(CRenderDoc::kSupersampleLow);
    folder.WriteSettings(settings);
    // An old image of the same name must survive a failure of the filter, so the image file may
    // not be opened before the filtering has succeeded.
    if (!k.removeRendered) WriteAll(folder.Image("SCENE"), "previous image");
    Workspace workspace;
    MainFrame frame;
    KRenderJob job;
    job.mainFrame = frame.hwnd;
    int phases = 0;
    frame.onMessage = [&](UINT m, WPARAM) {
      // The fifth phase message announces the output. The short-circuit keeps other messages from
      // raising the count, and later phases would not match again.
      if (m != WM_RENDER_PHASE || ++phases != 5) return;
      // The low setting doubles 20 pixels to 40 samples of 3 bytes. With the 12 bytes before the
      // samples, 12 + 120 = 132 bytes remain: one complete row of the 32 that the file promises.
      if (k.truncateRaw)
        for (const std::string& name : folder.TemporaryFiles())
          if (name.substr(0, 3) == "dms") std::filesystem::resize_file(folder.Dir() / name, 12 + 3 * 40);
      if (k.removeRendered) std::filesystem::remove_all(folder.Store("RENDERED"));
    };
    ScopedMessageBoxAnswerer answerer(IDOK);
    SetBackgroundRenderingSupported(FALSE);
    const KRenderResult result = Render(workspace, job);
    SetBackgroundRenderingSupported(TRUE);

    EXPECT_EQ(phases, 5) << k.name;
    EXPECT_EQ(result.outcome, k.outcome) << k.name;
    // Checked apart from the outcome: without the RENDERED folder the render counts as finished
    // although no image was written, so a caller must look at both values.
    EXPECT_FALSE(result.imageWritten) << k.name;
    const std::vector<CString> texts = answerer.Texts();
    ASSERT_EQ(texts.size(), 2u) << k.name;
    EXPECT_EQ(texts[1].Left(int(std::strlen(k.message))), CString(k.message)) << k.name << ": " << texts[1].c_str();
    if (k.removeRendered)
      EXPECT_EQ(texts[1], "Can't open " + result.imagePath + " to write image to.") << k.name;
    else
      EXPECT_EQ(ReadAll(folder.Image("SCENE")), "previous image") << k.name;
    EXPECT_TRUE(folder.TemporaryFiles().empty()) << k.name;
    ASSERT_FALSE(frame.received.empty()) << k.name;
    // When the writer fails, the image is still offered after the done message; when the filter
    // fails, done is the last message.
    EXPECT_EQ(frame.received.back().message, UINT(k.shown ? WM_RENDER_SHOW_IMAGE : WM_RENDER_DONE)) << k.name;
    EXPECT_EQ(job.statistics.name, CString("SCENE")) << k.name;
    EXPECT_EQ(workspace.renderLink.GetDocument(), nullptr) << k.name;
    EXPECT_EQ(workspace.environmentLink.GetDocument(), nullptr) << k.name;
  }
}

TEST(RenderDriver, WithoutLightsSurfacesShowTheirAmbientColourTruncated) {
  ProgramFolder folder;
  CRenderDoc settings;
  settings.SetWidth(40);
  settings.SetHeight(30);
  folder.WriteSettings(settings);
  Workspace workspace(false);
  KRenderJob job;
  KRenderDriverOptions options;
  options.keepRawFile = (folder.Dir() / "kept.raw").c_str();
  ScopedMessageBoxAnswerer answerer(IDOK);
  ASSERT_EQ(Render(workspace, job, options).outcome, KRenderOutcome::kFinished);
  // The question and the warning about missing lights, both answered with OK.
  EXPECT_EQ(answerer.Texts().size(), 2u) << "the warning was accepted";
  EXPECT_EQ(job.statistics.shadowRays, 0u);
  Picture raw;
  std::int32_t factor = 0;
  // With the default factor of 1 each sample is one ray, so no pixel mixes two surfaces and exact
  // colours can be compared.
  ASSERT_TRUE(ReadRawFile(folder.Dir() / "kept.raw", raw, factor));
  // Ambient (40, 40, 40) over the materials: grey 180 * 40 / 255 = 28.2, red (220, 30, 20)
  // gives (34.5, 4.7, 3.1); each component truncated, never rounded.
  const Rgb sky{30, 60, 120}, floor{28, 28, 28}, ball{34, 4, 3};
  int counts[3] = {0, 0, 0};
  int other = 0;
  for (const Rgb& p : raw.pixels) {
    if (p == sky) ++counts[0];
    else if (p == floor) ++counts[1];
    else if (p == ball) ++counts[2];
    else ++other;
  }
  EXPECT_EQ(other, 0) << "only sky, floor and ball";
  // Each of the three colours must occur; otherwise a picture of nothing but sky would pass the
  // check above.
  for (int c : counts) EXPECT_GT(c, 0);
}
