// The headless render: the launcher's steps for a camera view, a worker thread, and this thread standing in for the main frame.
#include "render/render_runner.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <new>

#include "platform/core/exceptions.h"
#include "platform/core/message_box.h"
#include "platform/core/messages.h"
#include "platform/core/path.h"
#include "platform/core/sync.h"
#include "render/render_job.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/workspace.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr const char* kPhaseNames[] = {"Setup", "Octree", "Tracing", "Cleanup", "Output"};
constexpr const char* kCopyMemoryMessage = "Insufficient memory to copy the workspace for rendering.";

// The button a user who agrees to everything presses.
int PositiveAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    case MB_ABORTRETRYIGNORE:
      return IDIGNORE;
    case MB_RETRYCANCEL:
      // Retrying would ask again for ever.
      return IDCANCEL;
    default:
      return IDOK;
  }
}

class ScopedAnswerer {
 public:
  ScopedAnswerer(bool active, std::function<void(const CString&)> onMessage) : m_active(active) {
    if (!m_active) return;
    m_previous = SetMessageBoxHandler([onMessage](const CString& text, UINT type) {
      if (onMessage) onMessage(text);
      return PositiveAnswer(type);
    });
  }
  ~ScopedAnswerer() {
    if (m_active) SetMessageBoxHandler(m_previous);
  }
  ScopedAnswerer(const ScopedAnswerer&) = delete;
  ScopedAnswerer& operator=(const ScopedAnswerer&) = delete;

 private:
  bool m_active;
  MessageBoxHandler m_previous;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
}  // namespace

bool KHeadlessRenderReport::Succeeded() const {
  return error.IsEmpty() &&
         (result.outcome == KRenderOutcome::kFinished || result.outcome == KRenderOutcome::kStopped) &&
         result.imageWritten;
}

std::unique_ptr<CPrismalDoc> LoadWorkspaceFile(const CString& path, CString& error) {
  // A folder (or a device, a pipe) of that name is no workspace: say so rather than what the
  // file layer makes of its failure to open it.
  struct stat st;
  if (::stat(ResolveFileName(path).c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = "Unable to open the workspace " + path + ": it is not a file.";
    return nullptr;
  }
  auto workspace = std::make_unique<CPrismalDoc>();
  if (!workspace->OnOpenDocument(path)) {
    error = "Unable to open the workspace " + PathForMessage(path) + ".";
    return nullptr;
  }
  workspace->SetPathName(path, FALSE);
  return workspace;
}

KCamera* FindRenderCamera(CPrismalDoc& workspace, const CString& cameraName, CString& error) {
  if (!cameraName.IsEmpty()) {
    for (POSITION pos = workspace.m_objects.GetHeadPosition(); pos;) {
      CObject* root = workspace.m_objects.GetNext(pos);
      if (root->IsKindOf(RUNTIME_CLASS(KCamera)) && static_cast<KCamera*>(root)->GetName() == cameraName)
        return static_cast<KCamera*>(root);
    }
    error = "The workspace has no camera named " + cameraName + ".";
    return nullptr;
  }
  for (int i = 0; i < workspace.GetViewCount(); ++i) {
    KViewTran& projection = workspace.GetViewRecord(i).GetProjection();
    if (projection.IsCameraView() && projection.GetCamera()) return projection.GetCamera();
  }
  error = "The workspace has no camera view.";
  return nullptr;
}

KHeadlessRenderReport RenderHeadless(CPrismalDoc& workspace, const KHeadlessRenderOptions& options) {
  KHeadlessRenderReport report;
  KCamera* camera = FindRenderCamera(workspace, options.cameraName, report.error);
  if (!camera) return report;

  // The launcher's first steps: clones up to date, the view's camera into the render camera.
  for (POSITION pos = workspace.m_objects.GetHeadPosition(); pos;) {
    auto* root = static_cast<KRoot*>(workspace.m_objects.GetNext(pos));
    if (root->IsClone() && root->GetMaster()) root->RefreshFromMaster();
  }
  workspace.m_renderCamera.CopyFrom(*camera);

  KRenderDriverOptions driverOptions;
  driverOptions.octreeMemoryLimit = options.octreeMemoryLimit;
  if (options.keepRaw) {
    const CString image = GetRenderImagePath(GetRenderOutputName(workspace.GetTitle()));
    report.rawPath = image.Left(image.GetLength() - 4) + ".RAW";
    driverOptions.keepRawFile = report.rawPath;
  }

  ScopedAnswerer answerer(options.answerMessages, options.onMessage);

  // This thread is the main frame: it times the phases, lets the job go at WM_RENDER_DONE as
  // the progress dialog does, and takes the statistics.
  const Clock::time_point begin = Clock::now();
  Clock::time_point phaseStart = begin;
  bool inPhase = false;
  auto endPhase = [&](Clock::time_point now) {
    if (inPhase && report.phases.size() <= std::size(kPhaseNames))
      report.phases.back().seconds = Seconds(now - phaseStart);
    inPhase = false;
  };
  HWND frame = CreateMessageTarget([&](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    const Clock::time_point now = Clock::now();
    switch (message) {
      case WM_RENDER_PHASE:
        endPhase(now);
        if (report.phases.size() < std::size(kPhaseNames)) {
          report.phases.push_back({kPhaseNames[report.phases.size()], 0.0});
          inPhase = true;
          phaseStart = now;
        }
        break;
      case WM_RENDER_DONE:
        endPhase(now);
        reinterpret_cast<KRenderJob*>(lParam)->Release();
        break;
      case WM_RENDER_SHOW_IMAGE: {
        char* path = reinterpret_cast<char*>(lParam);
        report.shownImage = path;
        delete[] path;
        break;
      }
      case WM_RENDER_STATISTICS: {
        auto* statistics = reinterpret_cast<KRenderStats*>(lParam);
        report.statistics = *statistics;
        report.statisticsDelivered = true;
        delete statistics;
        break;
      }
      default:
        break;
    }
    return 0;
  });

  // The worker's procedure: render the private copy, wait until the job is let go, post the
  // statistics, delete the copy and the job.
  // The copy may not fit in memory: that render is reported and ends; the program goes on.
  KRenderJob* job = nullptr;
  try {
    std::unique_ptr<KRenderJob> made(new KRenderJob);
    made->mainFrame = frame;
    made->document = workspace.CloneForRender();
    job = made.release();
  } catch (const std::bad_alloc&) {
  } catch (const CMemoryException&) {
  }
  if (!job) {
    DestroyMessageTarget(frame);
    AfxMessageBox(kCopyMemoryMessage, MB_OK | MB_ICONEXCLAMATION);
    report.result.outcome = KRenderOutcome::kFailed;
    report.totalSeconds = Seconds(Clock::now() - begin);
    return report;
  }
  std::atomic<bool> finished{false};
  // A stop request from this thread reaches the job only while the worker has not deleted it.
  std::mutex jobLock;
  bool jobGone = false;
  KRenderResult result;
  CWorkerThreadList threads;
  CWorkerThread* worker = threads.Start([job, &finished, &result, &jobLock, &jobGone, driverOptions] {
    result = RenderWorkspace(*job->document, *job, driverOptions);
    job->WaitForRelease();
    if (job->completionCallback) job->completionCallback();
    job->PostStatistics();
    {
      std::lock_guard<std::mutex> hold(jobLock);
      jobGone = true;
      delete job->document;
      delete job;
    }
    finished = true;
  });
  if (!worker) {
    delete job->document;
    delete job;
    DestroyMessageTarget(frame);
    report.error = "Unable to start the render thread.";
    return report;
  }
  // A stop request is looked at every tenth of a second, as a progress dialog's timer would.
  bool stopSent = false;
  // The statistics are posted before the worker finishes, so one more pump after it delivers them
  // (unless there was no memory to post them).
  while (!PumpMessagesUntil([&] { return finished.load(); }, 100)) {
    if (stopSent || !options.stopRequest || !options.stopRequest->load()) continue;
    std::lock_guard<std::mutex> hold(jobLock);
    if (!jobGone) job->RequestStop();
    stopSent = true;
  }
  PumpMessages();
  threads.JoinAll();
  DestroyMessageTarget(frame);
  PumpMessages();
  report.result = result;
  report.totalSeconds = Seconds(Clock::now() - begin);
  return report;
}
