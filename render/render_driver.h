// The render driver: one workspace into one JPEG image through the octree, the tracer, the filter and the JPEG writer.
#pragma once
#include <cstddef>

#include "platform/core/cstring.h"

class CObList;
class CPrismalDoc;
class KCamera;
class KEnvironmentLink;
class KRenderGeometry;
class KRenderLink;
struct KRenderJob;

// What a render reads and writes of a workspace.
struct KRenderScene {
  CString title;                               // the output is named after it
  CObList* objects = nullptr;                  // the roots: forms, cameras, lights
  CObList* lights = nullptr;                   // rebuilt by the render: references, not owned
  KRenderLink* renderLink = nullptr;
  KEnvironmentLink* environmentLink = nullptr;
  KCamera* camera = nullptr;                   // the render camera
  // The forms' polygons when a render copy holds them apart (CloneForRender); null: the forms'
  // own, as UpdateGeometry leaves them.
  const KRenderGeometry* geometry = nullptr;
};

// What the tools and tests ask of a render beyond the workspace.
struct KRenderDriverOptions {
  // When set, the raw render file (before filtering) is copied to this name.
  CString keepRawFile;
  // The most memory (bytes) the octree may take; 0: the tree's default.
  std::size_t octreeMemoryLimit = 0;
};

// How a render ended.
enum class KRenderOutcome {
  kDeclined,  // a confirmation was declined: nothing was sent or written
  kFinished,  // every row traced
  kStopped,   // stopped: the rows after the stop are white
  kFailed     // ended early with a message; no image
};
struct KRenderResult {
  KRenderOutcome outcome = KRenderOutcome::kDeclined;
  // Whether the JPEG writer replaced the image (it reports its own failures and leaves an
  // older image as it was).
  bool imageWritten = false;
  CString imagePath;
  // The settings the render used (once they were loaded and found valid).
  int width = 0;
  int height = 0;
  int factor = 0;
  int jpegQuality = 0;
};

// The stem of the image's name: the title without directory, extension and a trailing "*".
CString GetRenderOutputName(const CString& title);
// The program folder + "OBJSTORE\RENDERED\" + output name + ".JPG" (a stored name).
CString GetRenderImagePath(const CString& outputName);

// The whole render, on the calling thread, reporting through the job: confirmations, lights,
// links, image plane, octree, one primary ray per sample into a raw temporary file, filter,
// JPEG, statistics and the render messages. A declined confirmation ends it silently. Once
// WM_RENDER_START is sent, WM_RENDER_DONE always follows: settings out of the form's ranges,
// a file error, a damaged temporary file or a lack of memory are reported in a message box,
// the temporary files are removed and the render ends without an image.
KRenderResult RenderScene(const KRenderScene& scene, KRenderJob& job, const KRenderDriverOptions& options = {});

// The workspace's render (its render camera, links, roots and lights): what the launcher runs
// for a job, on the job's private copy on a worker or on the workspace itself.
KRenderResult RenderWorkspace(CPrismalDoc& workspace, KRenderJob& job, const KRenderDriverOptions& options = {});
