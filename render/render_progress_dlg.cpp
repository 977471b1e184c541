// The render progress window: job list, progress bar, Stop and Pause/Resume.
#include "render/render_progress_dlg.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "appearance/color_controls.h"
#include "platform/core/display.h"
#include "render/render_job.h"
#include "resources/ids.h"

namespace {
// Shows how far the render jobs are and passes the user's Stop and Pause on to them. The list
// entries carry job pointers; phase and progress calls update the fields of their job, and
// RefreshSelected carries those of the selected job to the bar, which draws them. A job must be
// added before its phases begin, and RemoveJob releases it as its last use of it. The window ends
// through PostNcDestroy, which clears the owner's pointer and deletes the dialog unless its
// destructor is already running.
KProgressClock& Clock() {
  static KProgressClock clock;
  return clock;
}

constexpr COLORREF kBarColour = RGB(128, 128, 255);

}  // namespace

KProgressClock SetProgressClock(KProgressClock clock) { return std::exchange(Clock(), std::move(clock)); }

// An empty function, the initial state, stands for the system clock.
CTime GetProgressTime() { return Clock() ? Clock()() : CTime::GetCurrentTime(); }

// ---- CProgressBarButton ----

void CProgressBarButton::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = item->pDC;
  const RECT r = item->rcItem;
  CBrush* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(LTGRAY_BRUSH));
  dc->Rectangle(r);
  dc->SelectObject(oldBrush);
  Draw3DFrame(dc, FALSE, r.left, r.top, r.right - 1, r.bottom - 1);

  // A sum of phase weights may stray just outside 0..1; the bar stays inside its frame.
  const double fraction = std::clamp(m_fraction, 0.0, 1.0);
  // Taken from r.right, so the rectangle is expected to start at 0. With a width of 200, half done
  // gives a bar from 1 to 99; at 0 the right edge is -1 and the bar is left out.
  const RECT bar{r.left + 1, r.top + 1, int(r.right * fraction) - 1, r.bottom - 1};
  if (bar.right > bar.left) {
    CBrush blue(kBarColour);
    dc->FillRect(bar, &blue);
    Draw3DFrame(dc, TRUE, bar.left, bar.top, bar.right - 1, bar.bottom - 1);
  }

  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const UINT oldAlign = dc->SetTextAlign(TA_CENTER | TA_TOP);
  CString text;
  text.Format("%.1f%%", m_fraction * 100.0);
  dc->TextOut(r.right / 2, 4, text);
  // A clock set back shows no time spent rather than a negative one.
  const long long seconds = std::max<long long>(0, (GetProgressTime() - m_start).GetTotalSeconds());
  // Decimal minutes, not minutes and seconds: 90 seconds show as "1.50m".
  text.Format("%.2fm", double(seconds) / 60.0);
  dc->TextOut(r.right / 4, 4, text);
  // Guards the division below. With a quarter done after 90 seconds, the estimate is (4 - 1) * 90
  // = 270 seconds, shown as "4.50m".
  if (m_fraction != 0.0) {
    // A tiny fraction gives an estimate beyond any integer: it stops at the largest one.
    const double toGo = (1.0 / m_fraction - 1.0) * double(seconds);
    const double limit = double(std::numeric_limits<int>::max());
    // The range is checked before the conversion, because a double outside the range of int has no
    // defined result. NaN fails both comparisons and needs its own test; a fraction above 1 gives
    // a negative estimate, shown as 0.
    const int toGoSeconds = std::isnan(toGo) || toGo < 0.0 ? 0 : toGo >= limit ? std::numeric_limits<int>::max() : int(toGo);
    text.Format("%.2fm", double(toGoSeconds) / 60.0);
    dc->TextOut(3 * r.right / 4, 4, text);
  }
  dc->SetTextAlign(oldAlign);
  dc->SetBkMode(oldMode);
}

// ---- CRenderProgressDlg ----

BEGIN_MESSAGE_MAP(CRenderProgressDlg, CDialog)
  ON_BN_CLICKED(IDC_RENDER_PAUSE, OnPause)
  ON_BN_CLICKED(IDC_RENDER_STOP, OnStop)
  ON_CBN_SELCHANGE(IDC_RENDER_JOB_LIST, OnSelChangeJob)
END_MESSAGE_MAP()

CRenderProgressDlg::CRenderProgressDlg(CWnd* parent) : CDialog(IDD_RENDER_PROGRESS, parent) {
  // Create leads into OnInitDialog, so the controls are attached by the time the constructor
  // returns and AddJob can follow at once.
  Create(IDD_RENDER_PROGRESS, parent);
}

CRenderProgressDlg::~CRenderProgressDlg() {
  // Deleted directly (not through its window): the window goes without a second delete.
  m_inDestructor = true;
  // When the dialog deletes itself from PostNcDestroy, its window is already gone and this is
  // skipped.
  if (IsCreated()) DestroyWindow();
}

void CRenderProgressDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_RENDER_STOP, m_stop);
  DDX_Control(dx, IDC_RENDER_PAUSE, m_pause);
  DDX_Control(dx, IDC_RENDER_JOB_LIST, m_jobs);
  DDX_Control(dx, IDC_RENDER_PROGRESS_BAR, m_progress);
}

BOOL CRenderProgressDlg::OnInitDialog() {
  // Has to come first: the base call attaches the controls through DoDataExchange, and the lines
  // below use them.
  CDialog::OnInitDialog();
  // Without workers the render occupies this thread, so the buttons could not answer; the job
  // polls Esc instead.
  if (!IsBackgroundRenderingSupported()) {
    m_pause.EnableWindow(FALSE);
    m_stop.EnableWindow(FALSE);
    m_jobs.EnableWindow(FALSE);
    SetWindowText("Rendering - Press Esc to Stop");
  }
  CenterWindow();
  return TRUE;
}

void CRenderProgressDlg::OnCancel() {
  if (m_jobs.GetCount() > 0) return;
  DestroyWindow();
}

void CRenderProgressDlg::PostNcDestroy() {
  // The owner's pointer is cleared just if it still refers to this dialog, so a successor stored
  // there is kept.
  if (m_owner && *m_owner == this) *m_owner = nullptr;
  if (!m_inDestructor) delete this;
}

void CRenderProgressDlg::AddJob(KRenderJob* job) {
  // Keeps the worker in WaitForRelease until RemoveJob lets the job go.
  if (IsBackgroundRenderingSupported()) job->releaseEvent.ResetEvent();
  const int index = m_jobs.AddString(job->outputName);
  m_jobs.SetItemDataPtr(index, job);
  // Selecting from code sends no selection message, so the bar and the Pause text are brought up
  // to date by hand below.
  m_jobs.SetCurSel(index);
  job->phaseWeight = 0.0;
  job->phaseFraction = 0.0;
  job->base = 0.0;
  job->paused = FALSE;
  job->progressStart = GetProgressTime();
  RefreshSelected();
  m_pause.SetWindowText("Pause");
}

void CRenderProgressDlg::BeginPhase(KRenderJob* job, double perMille) {
  // The old weight must be added before it is replaced. With phases of 10, 20 and 940, the base is
  // 0, then 0.01, then 0.03; the first call adds the 0 set by AddJob.
  job->base += job->phaseWeight;
  job->phaseFraction = 0.0;
  job->phaseWeight = perMille * 0.001;
  if (job == GetSelectedJob()) RefreshSelected();
}

void CRenderProgressDlg::SetPhaseProgress(KRenderJob* job, double perMille) {
  job->phaseFraction = perMille * 0.001;
  // Fields of unselected jobs are updated too, just not drawn, so choosing such a job later shows
  // its current state.
  if (job == GetSelectedJob()) RefreshSelected();
}

void CRenderProgressDlg::RemoveJob(KRenderJob* job) {
  int index = 0;
  const int count = m_jobs.GetCount();
  while (index < count && m_jobs.GetItemDataPtr(index) != job) ++index;
  if (index == count) return;
  m_jobs.DeleteString(index);
  // For an emptied list this passes -1, which clears the selection, and GetSelectedJob then
  // returns null.
  m_jobs.SetCurSel(m_jobs.GetCount() - 1);
  if (GetSelectedJob()) RefreshSelected();
  // From here on the worker may delete the job.
  if (IsBackgroundRenderingSupported()) job->Release();
  if (GetSelectedJob()) ShowPauseState();
}

int CRenderProgressDlg::GetJobCount() const { return m_jobs.GetCount(); }

KRenderJob* CRenderProgressDlg::GetSelectedJob() const {
  const int index = m_jobs.GetCurSel();
  return index == CB_ERR ? nullptr : static_cast<KRenderJob*>(m_jobs.GetItemDataPtr(index));
}

void CRenderProgressDlg::RefreshSelected() {
  KRenderJob* job = GetSelectedJob();
  if (!job) return;
  m_progress.SetStartTime(job->progressStart);
  m_progress.SetFraction(job->base + job->phaseWeight * job->phaseFraction);
  m_progress.Invalidate(TRUE);
  // Paints at once instead of waiting for the message loop, which does not run between messages
  // sent by a render in this thread.
  m_progress.UpdateWindow();
}

void CRenderProgressDlg::ShowPauseState() {
  KRenderJob* job = GetSelectedJob();
  m_pause.SetWindowText(job && job->paused ? "Resume" : "Pause");
}

void CRenderProgressDlg::OnSelChangeJob() {
  RefreshSelected();
  ShowPauseState();
}

void CRenderProgressDlg::OnPause() {
  KRenderJob* job = GetSelectedJob();
  if (!job) return;
  if (job->paused) {
    job->Resume();
    m_pause.SetWindowText("Pause");
  } else {
    // The worker goes on until its next poll, so a row being traced is still finished.
    job->Pause();
    m_pause.SetWindowText("Resume");
  }
}

void CRenderProgressDlg::OnStop() {
  KRenderJob* job = GetSelectedJob();
  if (!job) return;
  // The job stays listed until its WM_RENDER_DONE arrives. RequestStop also ends a pause, hence
  // the "Pause" text.
  job->RequestStop();
  m_pause.SetWindowText("Pause");
}
