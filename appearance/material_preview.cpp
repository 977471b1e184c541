// The material preview: the background and material files it writes, the count of previews that still need
// them, and the hand-over to the window layer's renderer.
#include "appearance/material_preview.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#include "appearance/material.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/core/path.h"
#include "platform/core/setting_view.h"
#include "scene/filename.h"

namespace {
// Guards the count and the deletion of the files, so that a preview starting in the
// user-interface thread never has its fresh files deleted by a job ending on a worker.
std::mutex& PreviewMutex() {
  static std::mutex mutex;
  return mutex;
}
int g_pendingPreviews = 0;

KPreviewRenderer& Renderer() {
  static KPreviewRenderer renderer;
  return renderer;
}

void RemoveQuietly(const char* name) {
  std::error_code ec;
  std::filesystem::remove(ResolveFileName(PreviewFilePath(name)), ec);
}

// One preview's claim on PREVIEW.MAT and PREV.ENV, taken before it writes them. The render's
// completion ends it and deletes the files when no other preview still needs them; a claim
// let go without a render (a failed write, no workspace, not a camera view) deletes nothing,
// so the files stay as they were left.
class KPreviewClaim {
 public:
  KPreviewClaim() {
    std::lock_guard<std::mutex> lock(PreviewMutex());
    ++g_pendingPreviews;
  }
  ~KPreviewClaim() {
    std::lock_guard<std::mutex> lock(PreviewMutex());
    if (!m_ended) --g_pendingPreviews;
  }
  KPreviewClaim(const KPreviewClaim&) = delete;
  KPreviewClaim& operator=(const KPreviewClaim&) = delete;

  void Complete() {
    std::lock_guard<std::mutex> lock(PreviewMutex());
    if (m_ended) return;
    m_ended = true;
    if (--g_pendingPreviews == 0) CMaterialDoc::DeletePreviewFiles();
  }

 private:
  bool m_ended = false;
};
}  // namespace

const char* PreviewBackgroundFile(BYTE background) {
  switch (background) {
    case CMaterialDoc::kPreviewBlack: return "PREVBLK.ENV";
    case CMaterialDoc::kPreviewWhite: return "PREVWHT.ENV";
    default: return "PREVCLR.ENV";
  }
}

CString PreviewFilePath(const char* name) { return GetObjectStoreFolder() + name; }

KPreviewRenderer SetPreviewRenderer(KPreviewRenderer renderer) {
  KPreviewRenderer previous = std::move(Renderer());
  Renderer() = std::move(renderer);
  return previous;
}

int PendingPreviewCount() {
  std::lock_guard<std::mutex> lock(PreviewMutex());
  return g_pendingPreviews;
}

void CMaterialDoc::DeletePreviewFiles() {
  RemoveQuietly(kPreviewMaterialFile);
  RemoveQuietly(kPreviewEnvironmentFile);
}

void CMaterialDoc::RenderPreview(const char* workspacePath) {
  // The window's values first: one that does not validate has shown its message and ends the
  // command here, before any file is touched, so nothing old is rendered.
  if (CSettingView* view = GetFirstSettingView(*this)) view->SaveToDocument();

  auto claim = std::make_shared<KPreviewClaim>();
  // A missing background leaves PREV.ENV as it was; the environment link copes.
  std::error_code ec;
  std::filesystem::copy_file(ResolveFileName(PreviewFilePath(PreviewBackgroundFile(m_previewBackground))),
                             ResolveFileName(PreviewFilePath(kPreviewEnvironmentFile)),
                             std::filesystem::copy_options::overwrite_existing, ec);

  // Written in place through the archive; the document's path, title and flag stay as they are.
  // A file error leaves here, before any workspace is opened.
  {
    CFile file(PreviewFilePath(kPreviewMaterialFile).c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store, kDocumentArchiveBuffer);
    Serialize(ar);
    ar.Close();
    file.Close();
  }

  if (KPreviewRenderer renderer = Renderer())
    renderer(CString(workspacePath), [claim] { claim->Complete(); });
}
