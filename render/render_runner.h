// The headless render: a workspace file rendered as the launcher renders a camera view, on a worker, without windows.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/cstring.h"
#include "render/render_driver.h"
#include "render/render_stats.h"

class CPrismalDoc;
class KCamera;

struct KHeadlessRenderOptions {
  // The workspace camera to render through (by name); empty: the camera of the first camera view.
  CString cameraName;
  // Keeps the raw render (before filtering) beside the image, as NAME.RAW.
  bool keepRaw = false;
  // The most memory the octree may take; 0: the tree's default.
  std::size_t octreeMemoryLimit = 0;
  // Every message box of the render is answered with its positive button (OK, Yes) and its
  // text handed here (may be empty). With answerMessages false the installed handler answers.
  bool answerMessages = true;
  std::function<void(const CString& text)> onMessage;
  // When set: once it holds true the render is asked to stop, as the progress dialog's Stop
  // asks; it then ends through its usual steps (white rows, image, temporary files removed).
  const std::atomic<bool>* stopRequest = nullptr;
};

// The five phases of a render in the order they come, with the time each took.
struct KRenderPhaseTime {
  const char* name;  // "Setup", "Octree", "Tracing", "Cleanup", "Output"
  double seconds;
};

struct KHeadlessRenderReport {
  // Why nothing was rendered (no such camera, no camera view); empty when the driver ran.
  CString error;
  KRenderResult result;
  // What WM_RENDER_STATISTICS delivered.
  KRenderStats statistics;
  bool statisticsDelivered = false;
  std::vector<KRenderPhaseTime> phases;
  double totalSeconds = 0.0;
  // The raw render kept (keepRaw), as a stored name.
  CString rawPath;
  // The path WM_RENDER_SHOW_IMAGE offered, if any.
  CString shownImage;

  // The driver ran to its end (finished or stopped) and wrote the image.
  bool Succeeded() const;
};

// Reads a workspace file into a document without windows; null (and the message in error)
// when it cannot be read.
std::unique_ptr<CPrismalDoc> LoadWorkspaceFile(const CString& path, CString& error);

// The camera a render goes through: the workspace camera of that name, or (empty name) the
// camera of the first camera view. Null, with the reason in error, when there is none.
KCamera* FindRenderCamera(CPrismalDoc& workspace, const CString& cameraName, CString& error);

// What the launcher does for a camera view, with this thread as the main frame: the clones
// brought up to date, the camera copied into the render camera, a private copy rendered on
// a worker thread, the messages handled as the main frame and progress dialog handle them
// (the job released at WM_RENDER_DONE), the statistics taken from WM_RENDER_STATISTICS.
KHeadlessRenderReport RenderHeadless(CPrismalDoc& workspace, const KHeadlessRenderOptions& options = {});
