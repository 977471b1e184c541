// The modeless "Rendering" window: the running render jobs, the selected one's progress bar, Stop and Pause.
#pragma once
#include <functional>

#include "platform/core/datetime.h"
#include "platform/ui/dialog.h"

struct KRenderJob;

// The clock the progress window reads (registration times, minutes spent); the system's by
// default. Tests set their own; returns the one it replaces.
using KProgressClock = std::function<CTime()>;
KProgressClock SetProgressClock(KProgressClock clock);
CTime GetProgressTime();

// The bar: a sunken frame, the done part in blue with a raised edge, and three texts: minutes
// spent (a quarter across), the percentage (centre), minutes to go (three quarters, once any
// progress was made).
class CProgressBarButton : public CButton {
 public:
  void SetStartTime(const CTime& start) { m_start = start; }
  void SetFraction(double fraction) { m_fraction = fraction; }
  CTime GetStartTime() const { return m_start; }
  double GetFraction() const { return m_fraction; }
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 private:
  CTime m_start;
  double m_fraction = 0.0;
};

// Lives from the first registered job until the main frame destroys it; deletes itself when its
// window goes. It writes only a job's progress fields and acts on the worker through the job's
// Pause, Resume, RequestStop and Release.
class CRenderProgressDlg : public CDialog {
  DECLARE_MESSAGE_MAP()
 public:
  // Makes the window at once, shown.
  explicit CRenderProgressDlg(CWnd* parent);
  ~CRenderProgressDlg() override;

  // WM_RENDER_START: the job is listed under its output name and selected; its progress starts now.
  void AddJob(KRenderJob* job);
  // WM_RENDER_PHASE: the finished phase's weight joins the base; a new phase of that weight
  // (per mille) begins.
  void BeginPhase(KRenderJob* job, double perMille);
  // WM_RENDER_PROGRESS: progress within the phase (per mille).
  void SetPhaseProgress(KRenderJob* job, double perMille);
  // WM_RENDER_DONE: the job leaves the list (the last entry is selected) and is let go; the
  // dialog does not touch it again. A job the list does not hold changes nothing.
  void RemoveJob(KRenderJob* job);
  int GetJobCount() const;
  KRenderJob* GetSelectedJob() const;
  // Shows the selected job in the bar, repainted at once.
  void RefreshSelected();

  // The pointer that the owner keeps is cleared when the window goes, however it goes.
  void SetOwnerPointer(CRenderProgressDlg** owner) { m_owner = owner; }

  CProgressBarButton& GetProgressBar() { return m_progress; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  // Esc and the close box: ignored while any job is listed.
  void OnCancel() override;
  void PostNcDestroy() override;

  void OnPause();
  void OnStop();
  void OnSelChangeJob();
  // "Resume" when the selected job is paused, else "Pause".
  void ShowPauseState();

  CButton m_stop;
  CButton m_pause;
  CComboBox m_jobs;
  CProgressBarButton m_progress;
  CRenderProgressDlg** m_owner = nullptr;
  bool m_inDestructor = false;
};
