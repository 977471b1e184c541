// The render driver: confirmations, links, image plane, pixel loop into the raw file, filter and JPEG output, with clean-up on failure.
#include "render/render_driver.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "appearance/environment.h"
#include "appearance/render_pictures.h"
#include "platform/core/archive.h"
#include "platform/core/datetime.h"
#include "platform/core/document.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"
#include "platform/core/path.h"
#include "platform/core/program_folder.h"
#include "platform/core/temp_file.h"
#include "render/filter.h"
#include "render/jpeg_output.h"
#include "render/octree.h"
#include "render/render_doc.h"
#include "render/render_job.h"
#include "render/tracer.h"
#include "scene/camera.h"
#include "scene/drawable.h"
#include "scene/light.h"
#include "scene/link.h"
#include "scene/workspace.h"

namespace {
constexpr int kRawArchiveBuffer = 5120;
constexpr int kOctreeMinItems = 4;
constexpr const char* kMemoryMessage = "Insufficient memory to perform operation.";

// A failure the render has already described; the text is shown once the render is undone.
struct RenderFailure {
  // Complete text for the user: Run passes it to Fail as it stands, while the other exceptions are
  // first wrapped by Failed with the output name.
  CString message;
};

// Calls one method on each drawable at the top level of the list, in list order; null entries and
// objects of other kinds are skipped. GetNext moves pos on before the call is made.
void ForEachRoot(const CObList& objects, void (KDrawable::*call)()) {
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    CObject* object = objects.GetNext(pos);
    if (object && object->IsKindOf(RUNTIME_CLASS(KDrawable))) (static_cast<KDrawable*>(object)->*call)();
  }
}

// An empty name means there is no file to remove: none was made yet, or the filter has already
// taken it. File system errors are dropped, so a file that cannot be deleted does not change the
// outcome of the render.
void RemoveIfPresent(const CString& name) {
  if (name.IsEmpty()) return;
  std::error_code ignored;
  std::filesystem::remove(ResolveFileName(name), ignored);
}

// Enough of a file's identity to tell whether it was replaced.
struct FileStamp {
  // Stays false, with the other fields at zero, when the file cannot be examined, so two stamps of
  // an absent file compare equal.
  bool exists = false;
  ino_t inode = 0;
  std::int64_t seconds = 0;
  long nanoseconds = 0;
  off_t size = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp StampOf(const CString& name) {
  FileStamp stamp;
  struct stat st;
  if (::stat(ResolveFileName(name).c_str(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.inode = st.st_ino;
  stamp.seconds = st.st_mtim.tv_sec;
  stamp.nanoseconds = st.st_mtim.tv_nsec;
  stamp.size = st.st_size;
  return stamp;
}

// The text for an exception that ended the render (file and archive errors of the temporary
// files and of the filter).
CString DescribeException(const CException& e) {
  // Tested first because the memory message needs no file name; the two casts below fetch the name
  // for the exception kinds that carry one.
  if (dynamic_cast<const CMemoryException*>(&e)) return kMemoryMessage;
  CString file;
  if (auto* fe = dynamic_cast<const CFileException*>(&e)) file = fe->m_strFileName;
  if (auto* ae = dynamic_cast<const CArchiveException*>(&e)) file = ae->m_strFileName;
  CString text = CDocument::SaveLoadMessage(file, &e, TRUE, "An unexpected error occurred while writing %1.");
  // "Unexpected file format." does not say which file.
  if (!file.IsEmpty() && text.Find(GetFullFileName(file)) < 0) text = GetFullFileName(file) + ": " + text;
  return text.IsEmpty() ? CString("An unexpected error occurred.") : text;
}

// One render from the first confirmation to its last message.
class RenderRun {
 public:
  // Scene, job and options are kept as references, so the caller's objects have to outlive the
  // run.
  RenderRun(const KRenderScene& scene, KRenderJob& job, const KRenderDriverOptions& options)
      : m_scene(scene), m_job(job), m_options(options) {}
  RenderRun(const RenderRun&) = delete;
  RenderRun& operator=(const RenderRun&) = delete;

  KRenderResult Run();

 private:
  bool Confirm();
  void Setup();
  void PrepareImagePlane();
  void OpenRawFile();
  void BuildOctree();
  void TracePixels();
  void Cleanup();
  void Output();
  void Finish();
  void Fail(const CString& message);
  CString Failed(const CString& reason) const { return "Rendering " + PathForMessage(m_outputName) + " failed: " + reason; }

  void Phase(WPARAM weight) { m_job.Notify(WM_RENDER_PHASE, weight); }
  // Thousandths of the current phase, not of the whole render: each phase counts up to 1000 again.
  void Progress(WPARAM perMille) { m_job.Notify(WM_RENDER_PROGRESS, perMille); }
  CRenderDoc& Settings() const { return *m_settings; }

  const KRenderScene& m_scene;
  KRenderJob& m_job;
  const KRenderDriverOptions& m_options;

  CString m_outputName;
  CString m_imagePath;
  // Both temporary names are empty until OpenRawFile fills them. Fail deletes whatever they name
  // at that moment, so a name must be emptied once its file belongs to someone else.
  CString m_rawName;
  CString m_filteredName;
  // Borrowed from the render link, like m_environment from its own link; neither may be used after
  // the links are unloaded in Finish or Fail.
  CRenderDoc* m_settings = nullptr;
  CEnvironment* m_environment = nullptr;
  // Tells Fail whether the objects' links still have to be unloaded.
  bool m_rootsLoaded = false;
  bool m_stopped = false;
  bool m_imageWritten = false;

  // Image plane.
  LONG m_factor = 1;
  LONG m_width = 0;   // samples across
  LONG m_height = 0;  // samples down
  CVector m_eye;
  CVector m_dx;
  CVector m_dy;
  CVector m_topLeft;

  // Declared before the archive that writes to it, so that the archive is destroyed first.
  CFile m_rawFile;
  std::unique_ptr<CArchive> m_rawArchive;
  std::unique_ptr<KOctree> m_tree;
  // The pictures of the materials' bitmap textures, one decode per file; let go with the links.
  KRenderPictures m_pictures;
};

// Runs the phases in order; each relies on what the earlier ones left in the members. After
// WM_RENDER_START, either Finish or Fail sends WM_RENDER_DONE. A refused confirmation returns the
// default result before the job or its statistics are touched.
KRenderResult RenderRun::Run() {
  KRenderResult result;
  if (!Confirm()) return result;

  m_job.ClearEscapeKey();
  m_job.statistics.Reset();
  m_outputName = GetRenderOutputName(m_scene.title);
  m_imagePath = GetRenderImagePath(m_outputName);
  m_job.outputName = m_outputName;
  result.imagePath = m_imagePath;

  m_job.Notify(WM_RENDER_START, 0);
  try {
    Phase(kRenderPhaseSetup);
    m_job.statistics.start = CTime::GetCurrentTime();
    Setup();
    PrepareImagePlane();
    ForEachRoot(*m_scene.objects, &KDrawable::UpdateGeometry);
    OpenRawFile();
    Progress(1000);

    Phase(kRenderPhaseOctree);
    BuildOctree();
    Progress(1000);

    Phase(kRenderPhaseTracing);
    TracePixels();

    Phase(kRenderPhaseCleanup);
    Cleanup();

    Phase(kRenderPhaseOutput);
    Output();
  } catch (const RenderFailure& failure) {
    Fail(failure.message);
    result.outcome = KRenderOutcome::kFailed;
    return result;
  } catch (const CException& e) {
    // Covers file, archive and memory exceptions thrown by any phase. std::bad_alloc has its own
    // handler ahead of std::exception, its base class, which would otherwise catch it and give the
    // general text.
    Fail(Failed(DescribeException(e)));
    result.outcome = KRenderOutcome::kFailed;
    return result;
  } catch (const std::bad_alloc&) {
    Fail(Failed(kMemoryMessage));
    result.outcome = KRenderOutcome::kFailed;
    return result;
  } catch (const std::exception& e) {
    Fail(Failed(CString("An unexpected error occurred (") + e.what() + ")."));
    result.outcome = KRenderOutcome::kFailed;
    return result;
  }
  // The settings go with the render link in Finish.
  result.width = Settings().GetWidth();
  // The size in the settings, not the sample count: at 160 by 120 with factor 3 the result says
  // 160 by 120, while m_width and m_height are 480 and 360.
  result.height = Settings().GetHeight();
  result.factor = m_factor;
  result.jpegQuality = Settings().GetJpegQuality();
  Finish();
  result.outcome = m_stopped ? KRenderOutcome::kStopped : KRenderOutcome::kFinished;
  result.imageWritten = m_imageWritten;
  return result;
}

bool RenderRun::Confirm() {
  if (AfxMessageBox("Ok To Proceed With Rendering?", MB_OKCANCEL) != IDOK) return false;
  // Rebuilt from the objects for each render, so a second render does not list a light twice. The
  // list shares its pointers with the object list and holds only lights at the top level. It has
  // already been rebuilt if the user then declines the warning.
  m_scene.lights->RemoveAll();
  for (POSITION pos = m_scene.objects->GetHeadPosition(); pos;) {
    CObject* object = m_scene.objects->GetNext(pos);
    if (object && object->IsKindOf(RUNTIME_CLASS(KLight))) m_scene.lights->AddTail(object);
  }
  if (m_scene.lights->IsEmpty() &&
      AfxMessageBox("Warning: There are no lights in this workspace.  Ok To Proceed With Rendering?", MB_OKCANCEL) !=
          IDOK)
    return false;
  return true;
}

void RenderRun::Setup() {
  m_scene.renderLink->Load();
  CDocument* settings = m_scene.renderLink->GetDocument();
  if (!settings || !settings->IsKindOf(RUNTIME_CLASS(CRenderDoc)))
    throw RenderFailure{"The render settings could not be loaded."};
  m_settings = static_cast<CRenderDoc*>(settings);
  // The link reads the file into a document without a path: name it, so that a message about
  // its values says which file holds them.
  if (m_settings->GetPathName().IsEmpty()) m_settings->SetPathName(m_scene.renderLink->GetFilePath(), FALSE);
  // A file written elsewhere can hold values the settings form refuses (a zero size divides
  // by zero, a huge depth recurses without end): stop before any file is made.
  const CString invalid = m_settings->GetValidationError();
  if (!invalid.IsEmpty()) throw RenderFailure{invalid};
  Progress(200);

  m_scene.environmentLink->Load();
  CDocument* environment = m_scene.environmentLink->GetDocument();
  if (!environment || !environment->IsKindOf(RUNTIME_CLASS(CEnvironment)))
    throw RenderFailure{"The environment settings could not be loaded."};
  m_environment = static_cast<CEnvironment*>(environment);
  Progress(400);

  // Set before the call, so that if one object throws while loading, Fail still unloads those
  // loaded before it.
  m_rootsLoaded = true;
  ForEachRoot(*m_scene.objects, &KDrawable::LoadLinks);
  Progress(600);
}

// Lays a grid of samples over the view plane, with the outermost samples exactly on its edges. It
// needs the validated settings, and has to run before OpenRawFile, which writes the grid's size
// into the header.
void RenderRun::PrepareImagePlane() {
  const KCamera& camera = *m_scene.camera;
  const CVector A = camera.GetRight();
  const CVector B = camera.GetUpVector();
  const CVector F = camera.GetForward();
  m_eye = camera.GetEyePosition();
  const double d = camera.GetViewPlaneDistance();
  const double w = camera.GetViewPlaneWidth();
  m_factor = Settings().GetSupersamplingFactor();
  m_width = LONG(Settings().GetWidth()) * m_factor;
  m_height = LONG(Settings().GetHeight()) * m_factor;
  // Plane height that gives the image its shape: 160 by 120 at pixel ratio 1.0 makes h 0.75 of w,
  // and ratio 2.0 halves that to 0.375.
  const double h = double(m_height) / (Settings().GetPixelRatio() * double(m_width)) * w;
  const CVector C = m_eye + F * d;
  // N samples have N - 1 gaps: 160 samples step by w / 159, so the last lands on the right edge.
  // The minimum size of 2 keeps both divisors from being zero.
  m_dx = A * w / double(m_width - 1);
  // The divisor is negative, so the step runs against the up vector and rows go from top to
  // bottom.
  m_dy = B * h / double(1 - m_height);
  m_topLeft = C - A * w / 2.0 + B * h / 2.0;
  Progress(800);
}

void RenderRun::OpenRawFile() {
  const CString folder = GetProgramFolder();
  // GetTempFileName creates the file as well as naming it. The names go straight into the members,
  // so if the second call fails, Fail still removes the first file.
  if (GetTempFileName(folder, "dms", 0, m_rawName) == 0 || GetTempFileName(folder, "dmp", 0, m_filteredName) == 0)
    throw RenderFailure{"Unable to create the temporary files of the render in " + GetFullFileName(folder) + "."};
  CFileException error;
  if (!m_rawFile.Open(m_rawName, CFile::modeCreate | CFile::modeWrite, &error)) throw error;
  m_rawArchive = std::make_unique<CArchive>(&m_rawFile, CArchive::store, kRawArchiveBuffer);
  *m_rawArchive << m_width << m_height << m_factor;
}

void RenderRun::BuildOctree() {
  m_tree = std::make_unique<KOctree>();
  // Zero leaves the tree's own limit in force.
  if (m_options.octreeMemoryLimit != 0) m_tree->SetMemoryLimit(m_options.octreeMemoryLimit);
  if (!m_tree->Build(*m_scene.objects, m_scene.geometry, Settings().GetOctreeLimit(), kOctreeMinItems, &m_job))
    throw RenderFailure{"Insufficient memory to build the octree.  Try a lower octree limit."};
}

// Writes m_height rows of m_width samples, three bytes each, after the header. At 160 by 120 with
// factor 2 that is 240 rows of 960 bytes. The row count must match the header even when the render
// is stopped.
void RenderRun::TracePixels() {
  KTracer tracer(*m_tree, *m_scene.lights, *m_environment, Settings().GetDepthLimit(), &m_job);
  std::vector<BYTE> row(std::size_t(m_width) * 3);
  bool stop = false;
  LONG r = 0;
  // Each row starts from its own running position, so the steps added along one row do not carry
  // over into the next.
  CVector rowStart = m_topLeft;
  for (; r < m_height && !stop; ++r) {
    CVector S = rowStart;
    BYTE* out = row.data();
    for (LONG c = 0; c < m_width; ++c) {
      CVector direction = S - m_eye;
      direction.Normalize();
      // The primary ray counts as depth 1 against the depth limit given to the tracer.
      const KColor color = tracer.TraceRay(KRay(S, direction), 1);
      *out++ = SaturateToByte(color.x);
      *out++ = SaturateToByte(color.y);
      *out++ = SaturateToByte(color.z);
      S += m_dx;
    }
    m_rawArchive->Write(row.data(), row.size());
    m_job.statistics.primaryRays += DWORD(m_width);
    rowStart += m_dy;
    Progress(WPARAM((std::int64_t(r) + 1) * 1000 / m_height));
    // Checked after the row is written, so a stop never leaves a partial row. The loop still
    // increments r before it ends: a stop seen after row 9 leaves r at 10, the first row to fill
    // with white.
    if (m_job.IsStopRequested()) stop = true;
  }
  m_stopped = stop;
  // A stopped render still gives a whole file: the rows not traced are white.
  if (r < m_height) {
    std::fill(row.begin(), row.end(), BYTE(255));
    for (; r < m_height; ++r) m_rawArchive->Write(row.data(), row.size());
  }
}

void RenderRun::Cleanup() {
  // Closing the archive flushes its buffer into the file, so it must come before the file is
  // closed. Both must be closed before Output, where the filter opens the raw file by name.
  m_rawArchive->Close();
  m_rawArchive.reset();
  m_rawFile.Close();
  Progress(330);
  // Cleared before the unloading, so that an exception from it does not make Fail unload the
  // objects a second time.
  m_rootsLoaded = false;
  ForEachRoot(*m_scene.objects, &KDrawable::UnloadLinks);
  m_pictures.Clear();
  Progress(660);
  m_tree.reset();
  Progress(1000);
}

void RenderRun::Output() {
  // The copy has to be taken before the filter runs, because the raw file is gone afterwards. A
  // failed copy ends the render before the image is written.
  if (!m_options.keepRawFile.IsEmpty()) {
    std::error_code ec;
    std::filesystem::copy_file(ResolveFileName(m_rawName), ResolveFileName(m_options.keepRawFile),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) CFileException::ThrowOsError(ec.value(), m_options.keepRawFile);
  }
  FilterRenderFile(m_rawName, m_filteredName);
  m_rawName.Empty();  // the filter removed or moved it
  Progress(500);
  // The stamps on either side of the write show whether an image was really produced: an older
  // image left untouched gives equal stamps and counts as not written, as does a file that is
  // absent afterwards.
  const FileStamp before = StampOf(m_imagePath);
  WriteJpegFile(m_imagePath, Settings().GetJpegQuality(), m_filteredName);
  const FileStamp after = StampOf(m_imagePath);
  m_imageWritten = after.exists && !(before == after);
}

void RenderRun::Finish() {
  // The name is shown and kept in the statistics file as text; the output name itself is a
  // path of this machine.
  m_job.statistics.name = PathForMessage(m_outputName);
  RemoveIfPresent(m_filteredName);
  m_job.statistics.end = CTime::GetCurrentTime();
  Progress(1000);
  m_job.Notify(WM_RENDER_DONE, 0);
  // Read before the render link is unloaded, since the settings go with it.
  const bool show = Settings().GetShowWhenDone() != 0;
  m_scene.renderLink->Unload();
  m_scene.environmentLink->Unload();
  if (show) m_job.NotifyShowImage(m_imagePath);
}

// Undoes a render that failed in any phase, so each step allows for work not yet begun. The
// archive is dropped before the file it writes to, and the files are closed before they are
// deleted. The message appears only after that.
void RenderRun::Fail(const CString& message) {
  if (m_rawArchive) {
    m_rawArchive->Abort();
    m_rawArchive.reset();
  }
  m_rawFile.Abort();
  m_tree.reset();
  if (m_rootsLoaded) {
    m_rootsLoaded = false;
    ForEachRoot(*m_scene.objects, &KDrawable::UnloadLinks);
  }
  m_pictures.Clear();
  RemoveIfPresent(m_rawName);
  RemoveIfPresent(m_filteredName);
  AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
  m_job.statistics.name = PathForMessage(m_outputName);
  m_job.statistics.end = CTime::GetCurrentTime();
  m_job.Notify(WM_RENDER_DONE, 0);
  m_scene.renderLink->Unload();
  // Also reached when Setup failed before loading this link, so Unload has to accept a link that
  // was never loaded.
  m_scene.environmentLink->Unload();
}
}  // namespace

CString GetRenderOutputName(const CString& title) {
  CString name = title;
  // ReverseFind gives -1 for a missing character, so a title without a separator yields -1 and
  // Mid(0) keeps all of it.
  const int slash = std::max({name.ReverseFind('\\'), name.ReverseFind('/'), name.ReverseFind(':')});
  name = name.Mid(slash + 1);
  // Drops one trailing star before the extension is cut, which matters for a title with no dot.
  // "C:\Work\Room.v2.abc*" becomes "Room.v2.abc" and then "Room.v2", as only the last extension
  // goes.
  if (!name.IsEmpty() && name[name.GetLength() - 1] == '*') name = name.Left(name.GetLength() - 1);
  const int dot = name.ReverseFind('.');
  if (dot >= 0) name = name.Left(dot);
  return name;
}

CString GetRenderImagePath(const CString& outputName) {
  // The folder is joined without a separator, so GetProgramFolder has to return one at its end.
  return GetProgramFolder() + "OBJSTORE\\RENDERED\\" + outputName + ".JPG";
}

KRenderResult RenderScene(const KRenderScene& scene, KRenderJob& job, const KRenderDriverOptions& options) {
  RenderRun run(scene, job, options);
  return run.Run();
}

// Fills the scene with pointers into the workspace, which must stay alive and unchanged in place
// until the render returns. Its m_lights list is overwritten by the confirmation step.
KRenderResult RenderWorkspace(CPrismalDoc& workspace, KRenderJob& job, const KRenderDriverOptions& options) {
  KRenderScene scene;
  scene.title = workspace.GetTitle();
  scene.objects = &workspace.m_objects;
  scene.lights = &workspace.m_lights;
  scene.renderLink = &workspace.m_renderLink;
  scene.environmentLink = &workspace.m_environmentLink;
  scene.camera = &workspace.m_renderCamera;
  scene.geometry = workspace.GetRenderGeometry();
  return RenderScene(scene, job, options);
}
