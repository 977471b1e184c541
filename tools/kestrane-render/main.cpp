// kestrane-render: renders a workspace without windows, as the Render command of a camera view does, for tests and benchmarks.
//
//   kestrane-render [--folder DIR] [--camera NAME] [--keep-raw] [--check] WORKSPACE.wsp
//
// DIR is the program folder, holding OBJSTORE (by default this program's own folder); OBJSTORE
// becomes the current folder, as at the program's start-up. The render camera is the camera
// of the workspace's first camera view, or the workspace camera NAME. Every message box is
// answered with OK or Yes and its text printed to standard error. The image goes where the
// program writes it: OBJSTORE/RENDERED/<title>.JPG. --keep-raw keeps the raw render beside it
// as <title>.RAW; --check (implies --keep-raw) decodes the image again and compares it with the
// filtered raw render. Prints the statistics and the phases' times; exits 0 when the image was
// written (and matched), 1 when the render failed, 2 on a bad command line. SIGINT, SIGTERM and
// SIGHUP stop the render as its Stop button would: it ends through its usual steps (the image of
// the rows traced so far, no temporary file left) and the runner exits with 128 + the signal.
#include <setjmp.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// libjpeg's header needs size_t and FILE first.
#include <jpeglib.h>

#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/core/message_box.h"
#include "platform/core/path.h"
#include "platform/core/program_folder.h"
#include "platform/core/stop_signals.h"
#include "platform/imaging/imaging.h"
#include "render/filter.h"
#include "render/registration.h"
#include "render/render_runner.h"
#include "scene/workspace.h"

namespace fs = std::filesystem;

namespace {

struct Arguments {
  std::string folder;
  CString camera;
  bool keepRaw = false;
  bool check = false;
  std::string workspace;
};

int Usage() {
  std::fprintf(stderr, "usage: kestrane-render [--folder DIR] [--camera NAME] [--keep-raw] [--check] WORKSPACE.wsp\n");
  return 2;
}

bool Parse(int argc, char** argv, Arguments& args) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--folder" || a == "--camera") && i + 1 < argc) {
      (a == "--folder" ? args.folder : args.camera.str()) = argv[++i];
    } else if (a == "--keep-raw") {
      args.keepRaw = true;
    } else if (a == "--check") {
      args.check = true;
      args.keepRaw = true;
    } else if (!a.empty() && a[0] != '-' && args.workspace.empty()) {
      args.workspace = a;
    } else {
      return false;
    }
  }
  return !args.workspace.empty();
}

struct Image {
  int width = 0;
  int height = 0;
  std::vector<BYTE> rgb;
};

struct JpegErrors {
  jpeg_error_mgr base;
  jmp_buf escape;
};

// libjpeg's decompressor: what any viewer would see of the image.
bool DecodeJpeg(const std::string& path, Image& image) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = [](j_common_ptr c) { longjmp(reinterpret_cast<JpegErrors*>(c->err)->escape, 1); };
  if (setjmp(errors.escape)) {
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  image.width = int(info.output_width);
  image.height = int(info.output_height);
  image.rgb.assign(std::size_t(image.width) * std::size_t(image.height) * 3, 0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.rgb.data() + std::size_t(info.output_scanline) * std::size_t(image.width) * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return true;
}

bool ReadRaw(const std::string& path, Image& image, LONG& factor) {
  try {
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    LONG w = 0, h = 0;
    ar >> w >> h >> factor;
    if (w <= 0 || h <= 0 || !ar.CanRead(std::uint64_t(w) * std::uint64_t(h) * 3)) return false;
    image.width = w;
    image.height = h;
    image.rgb.resize(std::size_t(w) * std::size_t(h) * 3);
    ar.ReadExact(image.rgb.data(), image.rgb.size());
    return true;
  } catch (const CException&) {
    return false;
  }
}

// The image against the raw render filtered as the render filters it: the mean difference
// per component must stay within what the quality allows.
bool CheckImage(const KHeadlessRenderReport& report) {
  const std::string raw = ResolveFileName(report.rawPath);
  const std::string copy = raw + ".check";
  const std::string filtered = raw + ".filtered";
  Image expected, decoded;
  LONG factor = 0;
  bool ok = true;
  try {
    fs::copy_file(raw, copy, fs::copy_options::overwrite_existing);
    FilterRenderFile(copy.c_str(), filtered.c_str());
  } catch (const std::exception&) {
    ok = false;
  }
  ok = ok && ReadRaw(filtered, expected, factor) && factor == 1;
  fs::remove(copy);
  fs::remove(filtered);
  if (!ok) {
    std::fprintf(stderr, "kestrane-render: check: the raw render %s cannot be read\n",
                 ResolveFileName(report.rawPath).c_str());
    return false;
  }
  if (!DecodeJpeg(ResolveFileName(report.result.imagePath), decoded)) {
    std::fprintf(stderr, "kestrane-render: check: the image does not decode\n");
    return false;
  }
  if (decoded.width != report.result.width || decoded.height != report.result.height ||
      decoded.width != expected.width || decoded.height != expected.height) {
    std::fprintf(stderr, "kestrane-render: check: the image is %d x %d, the render %d x %d\n", decoded.width,
                 decoded.height, expected.width, expected.height);
    return false;
  }
  double sum = 0.0;
  for (std::size_t i = 0; i < decoded.rgb.size(); ++i) sum += std::abs(int(decoded.rgb[i]) - int(expected.rgb[i]));
  const double mean = sum / double(decoded.rgb.size());
  const double tolerance = 1.5 + (100 - report.result.jpegQuality) * 0.1;
  std::printf("Check: mean difference %.3f per component (tolerance %.2f at quality %d)\n", mean, tolerance,
              report.result.jpegQuality);
  return mean <= tolerance;
}

// A text for the terminal: stored names separate their parts with backslashes, this machine's
// paths with slashes; one path shows one separator, the slash.
std::string ForDisplay(const CString& text) {
  std::string shown = Utf8FromCp1252(text.str());
  for (char& c : shown)
    if (c == '\\') c = '/';
  return shown;
}

void PrintError(const CString& text) { std::fprintf(stderr, "kestrane-render: %s\n", ForDisplay(text).c_str()); }

void PrintReport(const KHeadlessRenderReport& report) {
  const KRenderStats& s = report.statistics;
  const KRenderResult& r = report.result;
  // Only an image that was written is named.
  if (report.Succeeded())
    std::printf("Image: %s (%d x %d, supersampling factor %d, quality %d)%s\n", ResolveFileName(r.imagePath).c_str(),
                r.width, r.height, r.factor, r.jpegQuality, r.outcome == KRenderOutcome::kStopped ? ", stopped" : "");
  if (!report.rawPath.IsEmpty() && std::filesystem::exists(ResolveFileName(report.rawPath)))
    std::printf("Raw: %s\n", ResolveFileName(report.rawPath).c_str());
  const struct {
    const char* name;
    DWORD value;
  } counters[] = {{"Primary Rays", s.primaryRays},         {"Reflected Rays", s.reflectedRays},
                  {"Transmitted Rays", s.transmittedRays}, {"Shadow Rays", s.shadowRays},
                  {"Polygon Hit Tests", s.polygonHitTests}, {"Polygon Hits", s.polygonHits},
                  {"Octree Hits", s.octreeHits},           {"Octree Size", s.octreeSize}};
  for (const auto& c : counters) std::printf("%-18s %u\n", c.name, c.value);
  std::printf("%-18s %s\n", "Name", Utf8FromCp1252(s.name.str()).c_str());
  std::printf("%-18s %s\n", "Start", s.start.Format("%Y-%m-%d %H:%M:%S").c_str());
  std::printf("%-18s %s\n", "End", s.end.Format("%Y-%m-%d %H:%M:%S").c_str());
  for (const KRenderPhaseTime& phase : report.phases) std::printf("Phase %-12s %.3f s\n", phase.name, phase.seconds);
  std::printf("Phase %-12s %.3f s\n", "(all)", report.totalSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  if (!Parse(argc, argv, args)) return Usage();

  // The workspace may be named from where the tool was started; otherwise it is looked for
  // in OBJSTORE, as the program's File Open would.
  std::error_code ec;
  std::string workspacePath = args.workspace;
  if (fs::exists(workspacePath, ec)) workspacePath = fs::absolute(workspacePath).string();

  InitializeImaging();
  RegisterRenderClasses();
  // From here on a stop signal asks the render to stop instead of ending the process.
  std::atomic<bool> stop{false};
  CStopSignals signals([&stop](int) { stop = true; });
  // Past a file-size limit a write fails with its error instead of ending the process, so the
  // render reports it and removes its temporary files.
  std::signal(SIGXFSZ, SIG_IGN);
  SetMessageBoxHandler([](const CString& text, UINT type) {
    std::fprintf(stderr, "kestrane-render: message: %s\n", ForDisplay(text).c_str());
    return (type & MB_TYPEMASK) == MB_YESNO || (type & MB_TYPEMASK) == MB_YESNOCANCEL ? IDYES : IDOK;
  });

  if (!args.folder.empty()) SetProgramFolder(fs::absolute(args.folder).string());
  const std::string objectStore = ResolveFileName(GetProgramFolder() + "OBJSTORE");
  if (!fs::is_directory(objectStore, ec) || ::chdir(objectStore.c_str()) != 0) {
    std::fprintf(stderr, "kestrane-render: no OBJSTORE folder in %s\n", ResolveFileName(GetProgramFolder()).c_str());
    return 1;
  }

  CString error;
  std::unique_ptr<CPrismalDoc> workspace = LoadWorkspaceFile(workspacePath, error);
  if (!workspace) {
    PrintError(error);
    return 1;
  }
  const auto stoppedExit = [&signals]() { return signals.FirstSignal() != 0 ? 128 + signals.FirstSignal() : 0; };
  if (stoppedExit()) return stoppedExit();

  KHeadlessRenderOptions options;
  options.cameraName = args.camera;
  options.keepRaw = args.keepRaw;
  options.onMessage = [](const CString& text) {
    std::fprintf(stderr, "kestrane-render: message: %s\n", ForDisplay(text).c_str());
  };
  options.stopRequest = &stop;
  const KHeadlessRenderReport report = RenderHeadless(*workspace, options);
  if (!report.error.IsEmpty()) {
    PrintError(report.error);
    return 1;
  }
  if (report.result.outcome == KRenderOutcome::kFailed || report.result.outcome == KRenderOutcome::kDeclined) {
    PrintError("the render failed");
    return stoppedExit() ? stoppedExit() : 1;
  }
  PrintReport(report);
  if (!report.Succeeded()) {
    PrintError("no image was written");
    return stoppedExit() ? stoppedExit() : 1;
  }
  if (stoppedExit()) {
    std::fprintf(stderr, "kestrane-render: stopped by signal %d\n", signals.FirstSignal());
    return stoppedExit();
  }
  if (args.check && !CheckImage(report)) {
    std::fprintf(stderr, "kestrane-render: check: the image does not match the raw render\n");
    return 1;
  }
  return 0;
}
