// Starting the render of a camera view and carrying it to its end: on a worker thread of its
// own with a private copy of the workspace, or in the user-interface thread.
#pragma once
#include <functional>

#include "platform/core/messages.h"
#include "platform/core/types.h"

class CPrismalDoc;
class CWorkerThreadList;
class KCamera;
struct KRenderJob;

// The status texts of a launch.
inline constexpr const char* kRenderSetupText = "Setting up background thread for rendering...";
inline constexpr const char* kRenderSentText = "Rendering sent to background thread";
inline constexpr const char* kRenderRunningText = "Rendering...";
inline constexpr const char* kRenderDoneText = "Done Rendering";
// A worker's render that cannot start: the copy does not fit in memory, or no thread is given.
inline constexpr const char* kRenderCopyMemoryText = "Insufficient memory to copy the workspace for rendering.";
inline constexpr const char* kRenderThreadFailedText = "Unable to start the render thread.";

// Renders the workspace through the view's camera: the clones brought up to date, the camera
// copied into the render camera, then a job for the main frame. Where renders run on workers
// (asked anew here), a private copy renders on a new worker of the list and this returns at
// once; WM_RENDER_CLOSE_DOCUMENT (when asked) is posted before the worker starts. Otherwise the
// render runs here, its messages sent to the main frame, and the completion callback, the
// document close and the statistics follow it. Either way the callback runs once and a
// statistics record is posted, with zero counters when the render was declined.
void LaunchRender(CPrismalDoc& workspace, const KCamera& viewCamera, HWND mainFrame, CWorkerThreadList& workers,
                  BOOL closeDocument, std::function<void()> completionCallback);

// The worker's procedure: renders the job's private copy, waits until the main frame has let
// the job go (at once when the render never started), runs the callback, posts the
// statistics, deletes the copy and the job. Returns 0.
UINT RenderThreadProc(KRenderJob* job);

// How many jobs made by LaunchRender have not yet finished (their callback not yet run), on
// any thread: the program must not close while there are any.
int GetRenderJobCount();

// At shut-down: every job still unfinished is asked to stop and let go, so its worker can
// end and be joined.
void StopRenderJobs();
