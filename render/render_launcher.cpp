// The render launcher and the worker's procedure.
#include "render/render_launcher.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "platform/core/display.h"
#include "platform/core/exceptions.h"
#include "platform/core/message_box.h"
#include "platform/core/status_text.h"
#include "platform/core/sync.h"
#include "platform/core/wait_cursor.h"
#include "render/render_driver.h"
#include "render/render_job.h"
#include "scene/camera.h"
#include "scene/workspace.h"

namespace {
// The jobs not yet finished. A job leaves the list before its worker lets go of it, under the
// lock, so StopRenderJobs never touches a job that is being deleted.
std::mutex g_jobsMutex;
std::vector<KRenderJob*> g_jobs;

void AddJob(KRenderJob* job) {
  std::lock_guard<std::mutex> lock(g_jobsMutex);
  g_jobs.push_back(job);
}

void RemoveJob(KRenderJob* job) {
  std::lock_guard<std::mutex> lock(g_jobsMutex);
  g_jobs.erase(std::remove(g_jobs.begin(), g_jobs.end(), job), g_jobs.end());
}

// The end of a job that never reached its worker: as a declined render, the callback and the
// statistics (zero counters), then the job goes.
void EndUnstartedJob(std::unique_ptr<KRenderJob> job) {
  if (job->completionCallback) job->completionCallback();
  RemoveJob(job.get());
  job->PostStatistics();
}
}  // namespace

void LaunchRender(CPrismalDoc& workspace, const KCamera& viewCamera, HWND mainFrame, CWorkerThreadList& workers,
                  BOOL closeDocument, std::function<void()> completionCallback) {
  workspace.UpdateClones();
  workspace.m_renderCamera.CopyFrom(viewCamera);

  auto job = std::make_unique<KRenderJob>();
  job->document = &workspace;
  job->mainFrame = mainFrame;
  job->closeDocument = closeDocument;
  job->completionCallback = std::move(completionCallback);
  AddJob(job.get());

  if (IsBackgroundRenderingSupported()) {
    SetStatusText(kRenderSetupText);
    std::optional<KScopedWaitCursor> wait(std::in_place);
    // Workers of earlier renders that have ended are joined now.
    workers.JoinFinished();
    CPrismalDoc* copy = nullptr;
    try {
      copy = workspace.CloneForRender();
    } catch (const std::bad_alloc&) {
    } catch (const CMemoryException&) {
    }
    if (!copy) {
      wait.reset();
      AfxMessageBox(kRenderCopyMemoryText, MB_OK | MB_ICONEXCLAMATION);
      EndUnstartedJob(std::move(job));
      return;
    }
    job->document = copy;
    if (closeDocument) PostMessage(mainFrame, WM_RENDER_CLOSE_DOCUMENT, 0, reinterpret_cast<LPARAM>(&workspace));
    // The worker holds until its thread field is set, as a thread created suspended would.
    auto resume = std::make_shared<CEvent>(TRUE, FALSE);
    KRenderJob* started = job.get();
    CWorkerThread* thread = workers.Start([started, resume] {
      resume->Lock(INFINITE);
      RenderThreadProc(started);
    });
    if (!thread) {
      delete copy;
      job->document = &workspace;
      wait.reset();
      AfxMessageBox(kRenderThreadFailedText, MB_OK | MB_ICONEXCLAMATION);
      EndUnstartedJob(std::move(job));
      return;
    }
    job->thread = thread;
    job.release();  // the worker's from here on
    resume->SetEvent();
    wait.reset();
    SetStatusText(kRenderSentText);
    return;
  }

  SetStatusText(kRenderRunningText);
  std::optional<KScopedWaitCursor> wait(std::in_place);
  // The render's messages are sent: the main frame handles each before the render goes on.
  RenderWorkspace(workspace, *job);
  if (job->completionCallback) job->completionCallback();
  RemoveJob(job.get());
  if (closeDocument) PostMessage(mainFrame, WM_RENDER_CLOSE_DOCUMENT, 0, reinterpret_cast<LPARAM>(&workspace));
  job->PostStatistics();
  job.reset();
  wait.reset();
  SetStatusText(kRenderDoneText);
}

UINT RenderThreadProc(KRenderJob* job) {
  job->stopEvent.ResetEvent();
  job->releaseEvent.SetEvent();
  RenderWorkspace(*job->document, *job);
  // Posting WM_RENDER_START cleared the release event, so this holds until the main frame has
  // handled WM_RENDER_DONE; a render declined before it started passes at once.
  job->WaitForRelease();
  if (job->completionCallback) job->completionCallback();
  RemoveJob(job);
  job->PostStatistics();
  delete job->document;
  delete job;
  return 0;
}

int GetRenderJobCount() {
  std::lock_guard<std::mutex> lock(g_jobsMutex);
  return int(g_jobs.size());
}

void StopRenderJobs() {
  std::lock_guard<std::mutex> lock(g_jobsMutex);
  for (KRenderJob* job : g_jobs) {
    job->RequestStop();
    job->Release();
  }
}
