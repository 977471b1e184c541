// The render messages in the main frame: progress window, image, document close, statistics.
#include "app/render_messages.h"

#include <algorithm>
#include <memory>

#include "platform/core/message_box.h"
#include "platform/ui/app.h"
#include "platform/ui/cmdtarget.h"
#include "render/render_job.h"
#include "render/render_launcher.h"
#include "render/render_progress_dlg.h"
#include "render/render_stats_dlg.h"
#include "scene/workspace.h"

namespace {
// For each message that reads it through this cast, lParam must carry a KRenderJob pointer;
// nothing here checks it.
KRenderJob* JobOf(LPARAM lParam) { return reinterpret_cast<KRenderJob*>(lParam); }
}  // namespace

CRenderMessages::CRenderMessages(CWnd* frame) : m_frame(frame) {}

CRenderMessages::~CRenderMessages() {
  // Lets go of the listed jobs even if the frame never forwarded its WM_DESTROY; a second run
  // finds nothing left to release.
  OnFrameDestroy();
  // Normally gone with the frame's windows already (clearing the pointer).
  if (m_progress) m_progress->DestroyWindow();
}

// The loop takes whichever job is selected and ends when none is, so it relies on RemoveJob moving
// the selection on.
void CRenderMessages::OnFrameDestroy() {
  // The window itself goes with the frame's other windows.
  if (m_progress)
    while (KRenderJob* job = m_progress->GetSelectedJob()) m_progress->RemoveJob(job);
}

LRESULT CRenderMessages::OnRenderMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_RENDER_START: return OnRenderStart(wParam, lParam);
    case WM_RENDER_PHASE: return OnRenderPhase(wParam, lParam);
    case WM_RENDER_PROGRESS: return OnRenderProgress(wParam, lParam);
    case WM_RENDER_DONE: return OnRenderDone(wParam, lParam);
    case WM_RENDER_SHOW_IMAGE: return OnRenderShowImage(wParam, lParam);
    case WM_RENDER_CLOSE_DOCUMENT: return OnRenderCloseDocument(wParam, lParam);
    case WM_RENDER_STATISTICS: return OnRenderStatistics(wParam, lParam);
    default: return 0;
  }
}

LRESULT CRenderMessages::OnRenderStart(WPARAM, LPARAM lParam) {
  if (!m_progress) {
    m_progress = new CRenderProgressDlg(m_frame);
    // The dialog gets the address of m_progress to clear it when its window goes, so this object
    // must stay in place while the dialog lives.
    m_progress->SetOwnerPointer(&m_progress);
  }
  m_progress->AddJob(JobOf(lParam));
  return 0;
}

LRESULT CRenderMessages::OnRenderPhase(WPARAM wParam, LPARAM lParam) {
  // A message that arrives after the window is gone is dropped, as it must not bring the window
  // back.
  if (m_progress) m_progress->BeginPhase(JobOf(lParam), double(wParam));
  return 0;
}

LRESULT CRenderMessages::OnRenderProgress(WPARAM wParam, LPARAM lParam) {
  if (m_progress) m_progress->SetPhaseProgress(JobOf(lParam), double(wParam));
  return 0;
}

LRESULT CRenderMessages::OnRenderDone(WPARAM, LPARAM lParam) {
  if (!m_progress) return 0;
  m_progress->RemoveJob(JobOf(lParam));
  if (m_progress->GetJobCount() == 0) {
    // The dialog deletes itself and clears the pointer as its window goes.
    m_progress->DestroyWindow();
    // With a null pointer the next start message builds a fresh dialog and CanCloseProgram allows
    // closing again.
    m_progress = nullptr;
  }
  return 0;
}

LRESULT CRenderMessages::OnRenderShowImage(WPARAM, LPARAM lParam) {
  // The message hands over a char array made with new[]; holding it here frees it on each way out,
  // also when there is no application object.
  std::unique_ptr<char[]> path(reinterpret_cast<char*>(lParam));
  if (path)
    if (CWinApp* app = AfxGetApp()) app->GetDocManager()->OpenDocumentFile(path.get());
  return 0;
}

LRESULT CRenderMessages::OnRenderCloseDocument(WPARAM, LPARAM lParam) {
  // The cast goes through CPrismalDoc, the type posted, so that the conversion to CDocument can
  // adjust the address; casting the integer straight to CDocument would skip that.
  CDocument* doc = reinterpret_cast<CPrismalDoc*>(lParam);
  CWinApp* app = AfxGetApp();
  if (!doc || !app) return 0;
  CDocManager* manager = app->GetDocManager();
  const std::vector<CDocument*> open = manager->GetDocuments();
  // Compared by address only: a document closed meanwhile is gone and is not touched.
  if (std::find(open.begin(), open.end(), doc) != open.end()) manager->CloseDocument(doc);
  return 0;
}

LRESULT CRenderMessages::OnRenderStatistics(WPARAM, LPARAM lParam) {
  // The message hands over the heap object too. Its contents are copied into the member, whose
  // address stays the same for the references and dialogs that use it.
  std::unique_ptr<KRenderStats> stats(reinterpret_cast<KRenderStats*>(lParam));
  if (stats) m_lastStatistics = *stats;
  return 0;
}

BOOL CRenderMessages::CanCloseProgram() {
  // A render counts from its launch: also before its start message is handled, and while its
  // confirmation is still open.
  if (!m_progress && GetRenderJobCount() == 0) return TRUE;
  AfxMessageBox("You must stop rendering before closing the program.");
  return FALSE;
}

void CRenderMessages::OnRenderingStatistics() {
  CRenderStatsDlg dlg(&m_lastStatistics, m_frame);
  dlg.DoModal();
}

void CRenderMessages::OnUpdateRenderingStatistics(CCmdUI* cmdUI) {
  cmdUI->Enable(m_lastStatistics.HasStatistics());
}

void CRenderMessages::LoadStatistics() {
  // Resetting first keeps earlier statistics from surviving a load that fails before it reads
  // anything.
  m_lastStatistics.Reset();
  m_lastStatistics.Load(GetRenderStatsFileName());
}

void CRenderMessages::SaveStatistics() const { m_lastStatistics.Save(GetRenderStatsFileName()); }
