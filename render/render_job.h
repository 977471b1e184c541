// One render request shared by the launcher, the render driver, the tracer, the worker and the progress dialog.
#pragma once
#include <functional>

#include "platform/core/cstring.h"
#include "platform/core/datetime.h"
#include "platform/core/messages.h"
#include "platform/core/sync.h"
#include "platform/core/types.h"
#include "render/render_stats.h"

class CPrismalDoc;

// The render messages, all to the job's main frame.
constexpr UINT WM_RENDER_START = WM_USER + 1;           // wParam 0, lParam the job
constexpr UINT WM_RENDER_PHASE = WM_USER + 2;           // wParam phase weight in per mille
constexpr UINT WM_RENDER_PROGRESS = WM_USER + 3;        // wParam progress in per mille
constexpr UINT WM_RENDER_DONE = WM_USER + 4;            // wParam 0, lParam the job
constexpr UINT WM_RENDER_SHOW_IMAGE = WM_USER + 5;      // lParam new char[] image path, receiver frees
constexpr UINT WM_RENDER_CLOSE_DOCUMENT = WM_USER + 6;  // lParam the caller's workspace
constexpr UINT WM_RENDER_STATISTICS = WM_USER + 7;      // lParam new KRenderStats, receiver deletes

// Phase weights in per mille (wParam of WM_RENDER_PHASE).
constexpr WPARAM kRenderPhaseSetup = 10;
constexpr WPARAM kRenderPhaseOctree = 20;
constexpr WPARAM kRenderPhaseTracing = 940;
constexpr WPARAM kRenderPhaseCleanup = 10;
constexpr WPARAM kRenderPhaseOutput = 20;

struct KRenderJob {
  KRenderJob() = default;
  KRenderJob(const KRenderJob&) = delete;
  KRenderJob& operator=(const KRenderJob&) = delete;

  CPrismalDoc* document = nullptr;  // private copy on a worker; the view's own otherwise
  CWorkerThread* thread = nullptr;  // the worker (owned by the launcher's thread list)
  CEvent releaseEvent{TRUE, TRUE};  // manual reset; clear while the progress dialog holds the job
  CEvent stopEvent{TRUE, FALSE};    // manual reset; set by Stop
  HWND mainFrame = nullptr;         // every message goes here
  CString outputName;               // set by the render driver before WM_RENDER_START
  BOOL closeDocument = FALSE;
  std::function<void()> completionCallback;  // may be empty
  KRenderStats statistics;
  // Progress fields, written by the progress dialog on the user-interface thread.
  BOOL paused = FALSE;
  double phaseWeight = 0.0;
  double phaseFraction = 0.0;
  double base = 0.0;
  CTime progressStart;

  // Hands a message to the main frame: posted when renders run on workers, sent (handled
  // before this returns) otherwise. Posting WM_RENDER_START first clears the release event,
  // so the worker waits for the progress dialog even while the message is still queued.
  void Notify(UINT message, WPARAM wParam, LPARAM lParam);
  // The same with the job itself as lParam (the render driver's five messages).
  void Notify(UINT message, WPARAM wParam) { Notify(message, wParam, reinterpret_cast<LPARAM>(this)); }

  // WM_RENDER_SHOW_IMAGE through Notify, with a new zero-terminated copy of the path that the
  // receiver frees with delete[]; freed here when the main frame is gone.
  void NotifyShowImage(const CString& imagePath);
  // WM_RENDER_STATISTICS, always posted, with a new copy of the statistics that the receiver
  // deletes; deleted here when the main frame is gone.
  void PostStatistics();

  // Polled by the render once per pixel row and by the octree build once per octant. A paused
  // job waits here until it is resumed or stopped. With workers: TRUE once Stop was asked.
  // In the user-interface thread: TRUE when Esc was pressed since the previous reading and
  // is up now.
  BOOL IsStopRequested();
  // In the user-interface thread: reads and drops the Esc state, so a press before the
  // render does not stop it. With workers: nothing.
  void ClearEscapeKey();

  // The progress dialog's controls of a worker.
  void RequestStop();  // sets the stop event and lets a paused worker run on to see it
  void Pause();        // the worker holds at its next poll
  void Resume();
  // The progress dialog lets the job go (sets the release event); a job still paused runs on,
  // so it can always end.
  void Release();
  // The worker's wait (after the render) until the progress dialog lets the job go.
  void WaitForRelease() { releaseEvent.Lock(INFINITE); }

 private:
  CEvent m_runGate{TRUE, TRUE};  // set while the job may run; cleared by Pause
};

// Names how the payloads of the show-image and statistics messages are freed when their
// target is destroyed before it handles them; called once at start-up.
void RegisterRenderJobMessages();
