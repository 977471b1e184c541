// The material preview: its files in OBJSTORE (PREVIEW.MAT, PREV.ENV), which stay while any preview
// render is still pending, and the seam through which the window layer opens and renders a preview
// workspace.
#pragma once
#include <functional>

#include "platform/core/cstring.h"
#include "platform/core/types.h"

// The ready-made preview workspaces and the files a preview writes, all in OBJSTORE.
inline constexpr const char* kPreviewSphereWorkspace = "PREVSPH.WSP";
inline constexpr const char* kPreviewBoxWorkspace = "PREVBOX.WSP";
inline constexpr const char* kPreviewComplexWorkspace = "PREVCPX.WSP";
inline constexpr const char* kPreviewMaterialFile = "PREVIEW.MAT";
inline constexpr const char* kPreviewEnvironmentFile = "PREV.ENV";

// The background environment a preview copies to PREV.ENV: 1 "PREVBLK.ENV", 2 "PREVWHT.ENV",
// any other value "PREVCLR.ENV".
const char* PreviewBackgroundFile(BYTE background);
// OBJSTORE + the name: a path of this machine.
CString PreviewFilePath(const char* name);

// Opens the workspace file in a window of its own and asks its first view to render it with
// close document set and the completion as its callback. The window layer installs it; without
// one a preview writes its files and renders nothing. The completion may be copied; it is run at
// most once, on whichever thread the render ends; a renderer that starts no render simply lets
// it go.
using KPreviewRenderer = std::function<void(const CString& workspacePath, std::function<void()> completion)>;
// Installs the renderer; returns the one installed before.
KPreviewRenderer SetPreviewRenderer(KPreviewRenderer renderer);

// How many previews have written their files and not yet ended (tests).
int PendingPreviewCount();
