// The render progress window fed by real renders on workers, the bar's texts, the statistics dialog, and the
// main frame's handling of the image, document-close and statistics messages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "app/render_messages.h"
#include "platform/core/archive.h"
#include "platform/core/display.h"
#include "platform/core/file.h"
#include "platform/core/message_box.h"
#include "platform/core/messages.h"
#include "platform/core/program_folder.h"
#include "platform/core/sync.h"
#include "platform/ui/app.h"
#include "platform/ui/controls_p.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame.h"
#include "platform/ui/modal.h"
#include "platform/ui/view.h"
#include "render/registration.h"
#include "render/render_doc.h"
#include "render/render_driver.h"
#include "render/render_job.h"
#include "render/render_progress_dlg.h"
#include "render/render_stats_dlg.h"
#include "resources/ids.h"
#include "resources/program_resources.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/light.h"
#include "scene/workspace.h"
#include "tests/common/temp_dir.h"

namespace {

// A main frame that hands the render messages, its close and Rendering Statistics to the
// render-message handling, as the program's main frame does.
class CRenderTestFrame : public CMDIFrameWnd {
  DECLARE_MESSAGE_MAP()
 public:
  CRenderMessages m_render{this};
  KESTRANE_RENDER_MESSAGE_HANDLERS(m_render)

 protected:
  void OnClose() {
    // Returning before the base handler runs is what refuses the close: the window stays, and the
    // only sign to the user is the message CanCloseProgram has already shown.
    if (!m_render.CanCloseProgram()) return;
    CMDIFrameWnd::OnClose();
  }
  // This is the point where the jobs held by the progress window are let go. Without it a worker
  // in WaitForRelease would wait on a window that no longer exists.
  void OnDestroy() { m_render.OnFrameDestroy(); }
  void OnStatistics() { m_render.OnRenderingStatistics(); }
  void OnUpdateStatistics(CCmdUI* ui) { m_render.OnUpdateRenderingStatistics(ui); }
};

BEGIN_MESSAGE_MAP(CRenderTestFrame, CMDIFrameWnd)
  KESTRANE_ON_RENDER_MESSAGES()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_COMMAND(ID_FILE_RENDERING_STATISTICS, OnStatistics)
  ON_UPDATE_COMMAND_UI(ID_FILE_RENDERING_STATISTICS, OnUpdateStatistics)
END_MESSAGE_MAP()

class CPictureDoc : public CDocument {
  DECLARE_DYNCREATE(CPictureDoc)
 public:
  // An empty Serialize lets a file open as a picture without decoding it, so the image test can
  // write the word "picture" as its file's content.
  void Serialize(CArchive&) override {}
};
IMPLEMENT_DYNCREATE(CPictureDoc, CDocument)

class CPlainView : public CView {
  DECLARE_DYNCREATE(CPlainView)
 public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CPlainView, CView)

class CPlainChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(CPlainChild)
};
IMPLEMENT_DYNCREATE(CPlainChild, CMDIChildWnd)

class CRenderTestApp : public CWinApp {
 public:
  CRenderTestApp() : CWinApp("Kestrane") {}
};

// Messages sent from the workers are handled only while this thread pumps, so a plain sleep here
// would hold up the very change being waited for. The condition is tested before the clock, so one
// that already holds returns true without pumping, even with a limit of 0.
bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    // The 10 ms cap brings the loop back to the condition and the time limit even when Qt events
    // keep arriving.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    PumpMessages();
  }
  return true;
}

void PumpFor(int milliseconds) {
  // The condition never holds, so pumping lasts for the whole time. The false result is expected
  // and dropped.
  PumpUntil([] { return false; }, milliseconds);
}

void WriteDocument(CDocument& doc, const std::string& path) {
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  CArchive ar(&file, CArchive::store, kDocumentArchiveBuffer);
  doc.Serialize(ar);
  // The archive buffers its output, so it must be closed while the file is still open. Closing the
  // file first would leave the last bytes with nowhere to go.
  ar.Close();
  file.Close();
}

// A ball over a floor with a light, seen by the workspace's render camera.
void FillWorkspace(CPrismalDoc& workspace, const char* title) {
  workspace.SetTitle(title);
  auto* floor = new KObject;
  floor->SetName("Floor");
  floor->AddPlane(200, 200, 4, 4);
  workspace.m_objects.AddTail(floor);
  auto* ball = new KObject;
  ball->SetName("Ball");
  ball->SetPosition(CVector(0, 0, 20));
  ball->AddSphere(20, 16, 8);
  workspace.m_objects.AddTail(ball);
  auto* light = new KLight;
  light->SetPosition(CVector(60, -40, 120));
  workspace.m_objects.AddTail(light);
  KCamera camera;
  camera.SetPosition(CVector(110, -30, 45));
  camera.SetLookAt(CVector(0, 0, 15));
  // This is a point in space, not a direction: it shares x and y with the camera position (110,
  // -30) and lies 55 above its z of 45, so up is straight up.
  camera.SetUpPoint(CVector(110, -30, 100));
  // The basis follows from the position, look-at and up points, so it is computed after all three
  // are set and before the camera is copied. The local camera ends with this function.
  camera.ComputeBasis();
  workspace.m_renderCamera.CopyFrom(camera);
}

// The texts the bar draws, with where they are centred.
struct BarText {
  CString text;
  int x;
  int y;
  // Memberwise equality lets a test compare a whole vector of texts with one EXPECT_EQ, covering
  // wording, place, order and count together.
  bool operator==(const BarText&) const = default;
};
// The test library picks this up when a comparison fails and prints the text with its place
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const BarText& t) {
  return out << '"' << t.text.c_str() << "\" at (" << t.x << ", " << t.y << ")";
}

// Draws the bar straight into a recording DC, with no paint event, and returns its texts in
// drawing order. The expected lists in the tests depend on that order: percentage, minutes spent,
// minutes to go.
std::vector<BarText> DrawBar(CProgressBarButton& bar, int width, int height, CRecordingDC& dc) {
  DRAWITEMSTRUCT item;
  item.pDC = &dc;
  item.rcItem = RECT{0, 0, width, height};
  item.itemState = ODS_DISABLED;
  bar.DrawItem(&item);
  std::vector<BarText> texts;
  for (const CRecordingDC::Record& r : dc.RecordsOf(CRecordingDC::Op::TextOut)) {
    // TA_CENTER shares a bit with TA_RIGHT, so the masked value is compared with the whole flag,
    // not just tested for nonzero. Without centring, the x returned would not be the middle of the
    // text. EXPECT is used because ASSERT cannot return from a function that yields a value.
    EXPECT_EQ(r.textAlign & TA_CENTER, UINT(TA_CENTER)) << r.text.c_str();
    EXPECT_EQ(r.bkMode, TRANSPARENT) << r.text.c_str();
    texts.push_back({r.text, int(r.points[0].x), int(r.points[0].y)});
  }
  return texts;
}

class RenderWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs before each test, but a static local is initialised once per process, so the
    // classes are registered a single time.
    static const bool registered = [] {
      RegisterRenderClasses();
      return true;
    }();
    (void)registered;
    ::setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1);
    std::filesystem::create_directories(m_folder / "OBJSTORE/RENDERED");
    SetProgramFolder(m_folder.path().c_str());
    // Large enough that a render is still tracing while the test acts on it; stopped early,
    // it costs little.
    CRenderDoc settings;
    settings.SetWidth(800);
    settings.SetHeight(600);
    settings.SetSupersampling(CRenderDoc::kSupersampleHigh);
    settings.SetShowWhenDone(0);
    WriteDocument(settings, m_folder / "OBJSTORE/RENDER.RDR");

    // Installed before the app and frame exist, so a modal run at any later point meets the
    // answerer. TearDown then checks that none went unanswered.
    m_modal = std::make_unique<ScopedModalAnswerer>();
    // The resources must be in place before LoadFrame looks up IDR_MAINFRAME, and TearDown takes
    // them away only after the app is deleted.
    SetResources(&ProgramResources());
    m_app = new CRenderTestApp;
    m_app->AttachPlatform();
    // Message boxes from any thread, the workers' confirmations among them, are answered here.
    m_previousHandler = SetMessageBoxHandler([this](const CString& text, UINT) {
      // The handler can run on several worker threads at once, hence the lock. Returning IDOK
      // immediately keeps a worker from blocking on a box nobody will press.
      std::lock_guard<std::mutex> lock(m_mutex);
      m_messages.push_back(text);
      return IDOK;
    });
    // Created with new and never deleted by the fixture, because the frame deletes itself along
    // with its window.
    m_frame = new CRenderTestFrame;
    // A failure here skips the test body but not TearDown. The app's main window is still unset at
    // that point, so TearDown has none to destroy.
    ASSERT_TRUE(m_frame->LoadFrame(IDR_MAINFRAME));
    m_app->m_pMainWnd = m_frame;
    m_frame->ShowWindow(SW_SHOWNORMAL);
    m_clock = T0;
    // The clock is read through m_clock on each call, so a test moves time by assigning to it and
    // never has to wait for real minutes.
    SetProgressClock([this] { return CTime(m_clock.load()); });
  }

  void TearDown() override {
    // The clock's lambda captures this fixture, so it is removed before anything it refers to goes
    // away.
    SetProgressClock(nullptr);
    if (m_app) {
      m_app->GetDocManager()->CloseAllDocuments();
      // The pointer is null when a test has already destroyed the frame, which keeps the window
      // from being destroyed twice.
      if (m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
      delete m_app;
    }
    SetResources(nullptr);
    // Qt postpones deleteLater until an event loop handles it, and no loop runs between tests.
    // Sending these events by hand makes the deletions happen now, not during a later test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_modal->Unexpected(), 0) << "a modal run the test did not answer";
    m_modal.reset();
    // Restored only after documents, frame and app are gone, so that a box raised while they close
    // still reaches the fixture's handler.
    SetMessageBoxHandler(m_previousHandler);
    SetProgramFolder("");
    ::unsetenv("XDG_CONFIG_HOME");
  }

  std::vector<CString> Messages() {
    // The list is copied under the lock, so callers can walk it while workers go on adding
    // messages.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
  }
  int CountOf(const char* text) {
    int n = 0;
    for (const CString& m : Messages()) n += m == CString(text) ? 1 : 0;
    return n;
  }
  // Null whenever no job is listed. Ask again after any pumping instead of keeping the pointer,
  // since the window goes with its last job.
  CRenderProgressDlg* Progress() { return m_frame->m_render.GetProgressDialog(); }
  // The message is handled before the call returns, so its effects can be checked on the next line
  // without pumping.
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) { return m_frame->SendMessage(message, wParam, lParam); }

  static constexpr std::int64_t T0 = 1'700'000'000;
  TempDir m_config;
  TempDir m_folder;
  std::atomic<std::int64_t> m_clock{T0};
  std::mutex m_mutex;
  std::vector<CString> m_messages;
  MessageBoxHandler m_previousHandler;
  std::unique_ptr<ScopedModalAnswerer> m_modal;
  CRenderTestApp* m_app = nullptr;
  CRenderTestFrame* m_frame = nullptr;
};

// One render on a worker as the launcher runs it: the driver, the wait for the progress window
// to let the job go, the statistics.
struct WorkerRender {
  CPrismalDoc workspace;
  KRenderJob job;
  CWorkerThread thread;
  KRenderResult result;
  // Set as the worker's last step. Once a test sees it true, result is complete and may be read
  // from the test's thread.
  std::atomic<bool> done{false};

  // The job's fields are filled in before the thread starts, since the worker reads them without a
  // lock. The lambda refers to this object, so the object must outlive the thread.
  void Start(HWND frame) {
    job.document = &workspace;
    job.mainFrame = frame;
    job.thread = &thread;
    thread.Start([this] {
      result = RenderWorkspace(workspace, job);
      // The progress window holds a pointer to the job, so the worker may not finish with it until
      // the window lets go. That needs the main thread to keep pumping: joining without it would
      // block both.
      job.WaitForRelease();
      job.PostStatistics();
      done = true;
    });
  }
};

TEST_F(RenderWindowsTest, TwoWorkerRendersListedSortedPausedStoppedAndTheWindowGoesWithTheLast) {
  ScopedBackgroundRendering threads(TRUE);
  WorkerRender b, a;
  FillWorkspace(b.workspace, "B.WSP");
  FillWorkspace(a.workspace, "A.WSP");

  b.Start(m_frame->GetSafeHwnd());
  ASSERT_TRUE(PumpUntil([&] { return Progress() && Progress()->GetJobCount() == 1; }));
  CRenderProgressDlg* dlg = Progress();
  EXPECT_EQ(dlg->GetWindowText(), CString("Rendering"));
  EXPECT_TRUE(dlg->IsWindowVisible());
  auto* list = dynamic_cast<CComboBox*>(dlg->GetDlgItem(IDC_RENDER_JOB_LIST));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->IsWindowEnabled());
  EXPECT_TRUE(dlg->GetDlgItem(IDC_RENDER_STOP)->IsWindowEnabled());
  EXPECT_TRUE(dlg->GetDlgItem(IDC_RENDER_PAUSE)->IsWindowEnabled());
  EXPECT_FALSE(dlg->GetDlgItem(IDC_RENDER_PROGRESS_BAR)->IsWindowEnabled());

  // A starts second but is listed first; the newest job is the one shown. A holds at its first
  // poll, so it is still there when B has been stopped, however fast the renders are.
  a.job.Pause();
  a.Start(m_frame->GetSafeHwnd());
  ASSERT_TRUE(PumpUntil([&] { return Progress() && Progress()->GetJobCount() == 2; }));
  ASSERT_EQ(Progress(), dlg);
  // The workspace title "A.WSP" is listed without its extension.
  EXPECT_EQ(list->GetLBText(0), CString("A"));
  EXPECT_EQ(list->GetLBText(1), CString("B"));
  // Each entry carries its job's pointer, which ties a row to a render whatever its place in the
  // sorted list.
  EXPECT_EQ(list->GetItemDataPtr(0), &a.job);
  EXPECT_EQ(list->GetItemDataPtr(1), &b.job);
  EXPECT_EQ(dlg->GetSelectedJob(), &a.job);
  EXPECT_FALSE(a.done || b.done) << "the renders ended before the test could act on them";

  // Choose B and pause it: the worker holds, its progress stands still.
  ASSERT_TRUE(UserSelect(list, 1));
  EXPECT_EQ(dlg->GetSelectedJob(), &b.job);
  EXPECT_EQ(dlg->GetDlgItemText(IDC_RENDER_PAUSE), CString("Pause"));
  ASSERT_TRUE(dlg->PressButton(IDC_RENDER_PAUSE));
  EXPECT_TRUE(b.job.paused);
  EXPECT_EQ(dlg->GetDlgItemText(IDC_RENDER_PAUSE), CString("Resume"));
  PumpFor(200);  // a row already under way may still report
  const double held = b.job.base + b.job.phaseWeight * b.job.phaseFraction;
  PumpFor(400);
  EXPECT_EQ(b.job.base + b.job.phaseWeight * b.job.phaseFraction, held);
  EXPECT_FALSE(b.done);
  // Exact equality works because the worker is holding: its last report has been pumped to the
  // bar, and both sides come from the same numbers.
  EXPECT_EQ(dlg->GetProgressBar().GetFraction(), held);

  // Esc and the close box do nothing while jobs run; the program refuses to close.
  EXPECT_TRUE(dlg->PressButton(IDCANCEL));
  EXPECT_EQ(Progress(), dlg);
  EXPECT_TRUE(dlg->IsWindowVisible());
  m_frame->SendMessage(WM_CLOSE);
  EXPECT_EQ(CountOf("You must stop rendering before closing the program."), 1);
  ASSERT_EQ(m_app->m_pMainWnd, m_frame);
  EXPECT_TRUE(m_frame->IsCreated());

  // Stop reaches the paused worker: it runs on, stops at its next poll, and writes its image.
  ASSERT_TRUE(dlg->PressButton(IDC_RENDER_STOP));
  EXPECT_EQ(dlg->GetDlgItemText(IDC_RENDER_PAUSE), CString("Pause"));
  // A worker still held by the pause would never reach the poll that notices the stop.
  EXPECT_FALSE(b.job.paused);
  ASSERT_TRUE(PumpUntil([&] { return b.done.load(); }));
  EXPECT_EQ(b.result.outcome, KRenderOutcome::kStopped);
  EXPECT_TRUE(b.result.imageWritten);
  ASSERT_EQ(Progress(), dlg);
  EXPECT_EQ(dlg->GetJobCount(), 1);
  EXPECT_EQ(dlg->GetSelectedJob(), &a.job);
  EXPECT_EQ(list->GetLBText(0), CString("A"));

  // The last job's end takes the window with it.
  ASSERT_TRUE(dlg->PressButton(IDC_RENDER_STOP));
  // The worker sets done only after its release, and the window closes on the main thread, so the
  // wait covers both instead of assuming which is seen first.
  ASSERT_TRUE(PumpUntil([&] { return a.done.load() && Progress() == nullptr; }));
  EXPECT_EQ(a.result.outcome, KRenderOutcome::kStopped);
  // done is set inside the thread's function, which may still be returning. Both threads are
  // joined before the locals they use go out of scope.
  a.thread.Join();
  b.thread.Join();
  // The statistics are posted, so they can still be queued after the threads have ended.
  ASSERT_TRUE(PumpUntil([&] { return m_frame->m_render.GetLastStatistics().HasStatistics(); }));
  const CString name = m_frame->m_render.GetLastStatistics().name;
  // The wait ends at the first record to arrive, while the other may still be on its way, so
  // either name is right.
  EXPECT_TRUE(name == CString("A") || name == CString("B")) << name.c_str();
  EXPECT_GT(m_frame->m_render.GetLastStatistics().primaryRays, 0u);

  // With no render left the program may close.
  EXPECT_TRUE(m_frame->m_render.CanCloseProgram());
  EXPECT_EQ(CountOf("You must stop rendering before closing the program."), 1);
}

TEST_F(RenderWindowsTest, BarShowsPercentageMinutesSpentAndMinutesToGo) {
  ScopedBackgroundRendering threads(TRUE);
  KRenderJob job;
  job.outputName = "SCENE";
  // Signalled beforehand so that the check below proves that the start message resets the event,
  // and not merely that it began unsignalled.
  job.releaseEvent.SetEvent();
  Send(WM_RENDER_START, 0, reinterpret_cast<LPARAM>(&job));
  ASSERT_NE(Progress(), nullptr);
  CProgressBarButton& bar = Progress()->GetProgressBar();
  EXPECT_FALSE(job.releaseEvent.IsSignalled()) << "the worker must wait while the window holds the job";
  EXPECT_EQ(job.progressStart, CTime(T0));

  {
    // Nothing done yet: no estimate of the time to go.
    CRecordingDC dc;
    // The percentage sits at half the width, 400 / 2 = 200, and the time spent at a quarter, 100.
    // The missing entry at 300 is the time to go.
    EXPECT_EQ(DrawBar(bar, 400, 24, dc), (std::vector<BarText>{{"0.0%", 200, 4}, {"0.00m", 100, 4}}));
    for (const CRecordingDC::Record& r : dc.RecordsOf(CRecordingDC::Op::FillRect))
      EXPECT_NE(r.brush.GetColor(), RGB(128, 128, 255)) << "no bar at zero";
  }

  // Setup, octree and half of the tracing, a minute after the start.
  struct Step {
    UINT message;
    WPARAM value;
  };
  // Values are in thousandths. The first phase weighs 0.5 and is completed by 1000. The second
  // takes that 0.5 as its base, and at progress 0 adds nothing: 0.5 + 0.5 x 0 = 0.5.
  const Step steps[] = {{WM_RENDER_PHASE, 500}, {WM_RENDER_PROGRESS, 1000}, {WM_RENDER_PHASE, 500},
                        {WM_RENDER_PROGRESS, 0}};
  for (const Step& s : steps) Send(s.message, s.value, reinterpret_cast<LPARAM>(&job));
  EXPECT_DOUBLE_EQ(bar.GetFraction(), 0.5);
  m_clock = T0 + 60;
  {
    CRecordingDC dc;
    // Half took 60 seconds, so the other half is estimated at 60 x 0.5 / 0.5 = 60 seconds, one
    // minute on each side.
    EXPECT_EQ(DrawBar(bar, 400, 24, dc),
              (std::vector<BarText>{{"50.0%", 200, 4}, {"1.00m", 100, 4}, {"1.00m", 300, 4}}));
    bool blue = false;
    for (const CRecordingDC::Record& r : dc.RecordsOf(CRecordingDC::Op::FillRect))
      if (r.brush.GetColor() == RGB(128, 128, 255)) {
        // Without this flag the test would pass even if no blue rectangle were drawn, since the
        // checks in the loop would never run.
        blue = true;
        EXPECT_EQ(r.points[0].x, 1);
        EXPECT_EQ(r.points[0].y, 1);
        EXPECT_EQ(r.points[1].x, 199);
        EXPECT_EQ(r.points[1].y, 23);
      }
    EXPECT_TRUE(blue);
  }

  // A quarter after 90 seconds (odd widths centre by integer division).
  Send(WM_RENDER_PROGRESS, 0, reinterpret_cast<LPARAM>(&job));
  Send(WM_RENDER_PHASE, 0, reinterpret_cast<LPARAM>(&job));
  m_clock = T0 + 90;
  Progress()->RefreshSelected();
  bar.SetFraction(0.25);
  {
    CRecordingDC dc;
    // A quarter took 90 seconds, leaving 90 x 0.75 / 0.25 = 270 seconds, or 4.50 minutes. For
    // width 301 the centres are 301 / 2 = 150, 301 / 4 = 75 and 903 / 4 = 225.
    EXPECT_EQ(DrawBar(bar, 301, 24, dc),
              (std::vector<BarText>{{"25.0%", 150, 4}, {"1.50m", 75, 4}, {"4.50m", 225, 4}}));
  }
  // A sliver of progress after a minute: the estimate stops at the largest integer of seconds
  // (2147483647 s = 35791394.1166... minutes) instead of wrapping round.
  bar.SetFraction(1e-9);
  m_clock = T0 + 60;
  {
    CRecordingDC dc;
    const std::vector<BarText> texts = DrawBar(bar, 400, 24, dc);
    // Fatal on purpose, because the next line indexes the third text.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].text, CString("35791394.12m"));
  }

  // A job the window does not hold changes nothing; the held one's end takes the window.
  KRenderJob stranger;
  // Left unsignalled, so a release wrongly given to a job the window does not know would show.
  stranger.releaseEvent.ResetEvent();
  Send(WM_RENDER_DONE, 0, reinterpret_cast<LPARAM>(&stranger));
  ASSERT_NE(Progress(), nullptr);
  EXPECT_EQ(Progress()->GetJobCount(), 1);
  EXPECT_FALSE(stranger.releaseEvent.IsSignalled());
  Send(WM_RENDER_DONE, 0, reinterpret_cast<LPARAM>(&job));
  EXPECT_EQ(Progress(), nullptr);
  EXPECT_TRUE(job.releaseEvent.IsSignalled());
}

TEST_F(RenderWindowsTest, WithoutThreadsTheWindowTellsToPressEscAndOffersNoButtons) {
  ScopedBackgroundRendering noThreads(FALSE);
  KRenderJob first, second, third;
  first.outputName = "ONE";
  second.outputName = "TWO";
  third.outputName = "THREE";
  Send(WM_RENDER_START, 0, reinterpret_cast<LPARAM>(&first));
  ASSERT_NE(Progress(), nullptr);
  CRenderProgressDlg* dlg = Progress();
  EXPECT_EQ(dlg->GetWindowText(), CString("Rendering - Press Esc to Stop"));
  for (UINT id : {UINT(IDC_RENDER_STOP), UINT(IDC_RENDER_PAUSE), UINT(IDC_RENDER_JOB_LIST), UINT(IDC_RENDER_PROGRESS_BAR)})
    EXPECT_FALSE(dlg->GetDlgItem(id)->IsWindowEnabled()) << id;
  // Pressing a disabled button is refused, so the stop event below stays unset.
  EXPECT_FALSE(dlg->PressButton(IDC_RENDER_STOP));
  EXPECT_FALSE(first.stopEvent.IsSignalled());

  // More jobs join the same window (listed ONE, THREE, TWO); when one ends the last entry is
  // selected, whichever was selected before.
  Send(WM_RENDER_START, 0, reinterpret_cast<LPARAM>(&second));
  Send(WM_RENDER_START, 0, reinterpret_cast<LPARAM>(&third));
  EXPECT_EQ(Progress(), dlg);
  EXPECT_EQ(dlg->GetSelectedJob(), &third);
  Send(WM_RENDER_DONE, 0, reinterpret_cast<LPARAM>(&first));
  // ONE has left THREE and TWO, and the last of those is the second job. When it ends too, only
  // THREE remains to be selected.
  EXPECT_EQ(dlg->GetSelectedJob(), &second);
  Send(WM_RENDER_DONE, 0, reinterpret_cast<LPARAM>(&second));
  EXPECT_EQ(dlg->GetSelectedJob(), &third);
  Send(WM_RENDER_DONE, 0, reinterpret_cast<LPARAM>(&third));
  EXPECT_EQ(Progress(), nullptr);
  // Phase and progress with no window are ignored.
  Send(WM_RENDER_PHASE, 10, reinterpret_cast<LPARAM>(&first));
  Send(WM_RENDER_PROGRESS, 10, reinterpret_cast<LPARAM>(&first));
  EXPECT_EQ(Progress(), nullptr);
}

TEST_F(RenderWindowsTest, FrameDestroyedUnderARenderLetsTheJobGo) {
  ScopedBackgroundRendering threads(TRUE);
  KRenderJob job;
  job.outputName = "LATE";
  Send(WM_RENDER_START, 0, reinterpret_cast<LPARAM>(&job));
  ASSERT_NE(Progress(), nullptr);
  job.Pause();
  ASSERT_FALSE(job.releaseEvent.IsSignalled());
  // The frame deletes itself with its window, and the progress window goes with it.
  m_frame->DestroyWindow();
  // The object is gone, so the fixture's pointer is cleared. Send and Progress must not be called
  // after this.
  m_frame = nullptr;
  EXPECT_EQ(m_app->m_pMainWnd, nullptr);
  // A worker waiting for the window, or held paused, can end.
  EXPECT_TRUE(job.releaseEvent.IsSignalled());
  EXPECT_FALSE(job.paused);
}

TEST_F(RenderWindowsTest, RenderingTimeCountsFullHours) {
  // Hours are not folded into days: 25 x 3600 = 90000 seconds gives 25, not 01, and 363599 seconds
  // gives 100:59:59. A negative span is shown as zero.
  const struct {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},          {59, "00:00:59"},          {3661, "01:01:01"},  {86399, "23:59:59"},
      {86400, "24:00:00"},      {25 * 3600, "25:00:00"},   {100 * 3600 + 3599, "100:59:59"},
      {-5, "00:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatRenderingTime(CTimeSpan(c.seconds)), CString(c.text)) << c.seconds;
}

TEST_F(RenderWindowsTest, StatisticsDialogShowsTheLastRenderAndTheCommandFollowsIt) {
  // Command states are refreshed at idle time, so an idle pass is forced before each check of
  // whether the command is enabled.
  m_app->RunIdleNow();
  EXPECT_FALSE(m_frame->IsCommandEnabled(ID_FILE_RENDERING_STATISTICS)) << "nothing rendered yet";

  auto* stats = new KRenderStats;
  stats->primaryRays = 3'000'000'000u;  // past 2^31
  // The largest 32-bit unsigned value; printed as signed it would read -1. In the same way the
  // 2147483648 below would turn negative.
  stats->reflectedRays = 4'294'967'295u;
  stats->transmittedRays = 7;
  stats->shadowRays = 0;
  stats->polygonHitTests = 2'147'483'648u;
  stats->polygonHits = 12;
  stats->octreeHits = 99;
  stats->octreeSize = 8;
  stats->start = CTime(T0);
  stats->end = CTime(T0 + 25 * 3600);
  stats->name = "SCENE";
  Send(WM_RENDER_STATISTICS, 0, reinterpret_cast<LPARAM>(stats));
  m_app->RunIdleNow();
  EXPECT_TRUE(m_frame->IsCommandEnabled(ID_FILE_RENDERING_STATISTICS));

  // The dialog shows the start in local time, so the expected text is worked out in the machine's
  // own zone instead of being written as a constant.
  std::time_t t = std::time_t(T0);
  std::tm local{};
  localtime_r(&t, &local);
  char start[16];
  std::strftime(start, sizeof start, "%H:%M:%S", &local);
  const std::vector<CString> expected = {
      "Rendering\tSCENE",
      CString("Start Time\t") + start,
      "Rendering Time\t25:00:00",
      "Primary Rays\t3000000000",
      "Reflected Rays\t4294967295",
      "Transmitted Rays\t7",
      "Shadow Rays\t0",
      "Polygon Hit Tests\t2147483648",
      "Polygon Hits\t12",
      "Octree Hits\t99",
      "Octree Size\t8",
  };
  // The expectations sit inside the callback, so this flag is what proves the dialog came up and
  // they were run.
  bool shown = false;
  // The answer is queued before the command is given, because the command does not return until
  // its dialog has ended.
  m_modal->Then([&](KModalRun& run) {
    shown = true;
    EXPECT_EQ(run.GetTemplateId(), UINT(IDD_RENDER_STATISTICS));
    EXPECT_EQ(run.GetCaption(), CString("Rendering Statistics"));
    EXPECT_EQ(run.GetItemStrings(IDC_RENDER_STATISTICS_LIST), expected);
    EXPECT_EQ(run.GetItemText(IDOK), CString("Ok"));
    EXPECT_EQ(run.GetItemText(ID_HELP), CString("&Help..."));
    return IDOK;
  });
  EXPECT_TRUE(m_frame->ExecuteCommand(ID_FILE_RENDERING_STATISTICS));
  EXPECT_TRUE(shown);

  // One tab stop at 70 dialog units.
  CRenderStatsDlg dlg(&m_frame->m_render.GetLastStatistics(), m_frame);
  m_modal->Then([&](KModalRun&) {
    auto* list = dynamic_cast<CListBox*>(dlg.GetDlgItem(IDC_RENDER_STATISTICS_LIST));
    EXPECT_NE(list, nullptr);
    // A fatal assertion cannot be used in a lambda that returns a value, so the null case is
    // guarded by hand.
    if (list) {
      RECT units{0, 0, 70, 8};
      // The size of a dialog unit depends on the font, so the expected pixels are converted here
      // instead of being fixed.
      MapDialogRect(&units);
      EXPECT_EQ(list->GetTabStopPixels(), std::vector<int>{int(units.right)});
    }
    return IDOK;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);

  // The statistics file round trip of the frame's record.
  m_frame->m_render.SaveStatistics();
  // The record is blanked between saving and loading, so the values checked below can only have
  // come from the file.
  m_frame->m_render.GetLastStatistics() = KRenderStats();
  m_frame->m_render.LoadStatistics();
  EXPECT_EQ(m_frame->m_render.GetLastStatistics().primaryRays, 3'000'000'000u);
  EXPECT_EQ(m_frame->m_render.GetLastStatistics().end, CTime(T0 + 25 * 3600));
  EXPECT_EQ(m_frame->m_render.GetLastStatistics().name, CString("SCENE"));
}

TEST_F(RenderWindowsTest, ShownImageOpensThroughTheDocumentManagerAndClosedDocumentsAreLeftAlone) {
  auto* pictures = new CMultiDocTemplate(IDR_IMAGE, RUNTIME_CLASS(CPictureDoc), RUNTIME_CLASS(CPlainChild),
                                         RUNTIME_CLASS(CPlainView));
  pictures->SetDocString("\nPicture\n\nPictures (*.jpg)\n.JPG\nPicture\nPicture");
  m_app->AddDocTemplate(pictures);
  auto* workspaces = new CMultiDocTemplate(IDR_WORKSPACE, RUNTIME_CLASS(CPrismalDoc), RUNTIME_CLASS(CPlainChild),
                                           RUNTIME_CLASS(CPlainView));
  workspaces->SetDocString("\nWorkspace\nWorkspace\nWorkspaces (*.wsp)\n.WSP\nWorkspace\nWorkspace");
  m_app->AddDocTemplate(workspaces);
  CDocManager* manager = m_app->GetDocManager();

  const std::string image = m_folder / "OBJSTORE/RENDERED/SHOT.JPG";
  std::ofstream(image) << "picture";
  auto copyOf = [](const std::string& s) {
    // One byte more than the text, for the closing zero. The copy is on the heap because the
    // receiver frees it, and because a posted message is handled after this call's temporaries are
    // gone.
    char* copy = new char[s.size() + 1];
    std::memcpy(copy, s.c_str(), s.size() + 1);
    return reinterpret_cast<LPARAM>(copy);
  };
  // Every copy is freed (the sanitizer build reports a leak otherwise), opened or not.
  Send(WM_RENDER_SHOW_IMAGE, 0, copyOf(image));
  ASSERT_EQ(manager->GetDocuments().size(), 1u);
  EXPECT_NE(dynamic_cast<CPictureDoc*>(manager->GetDocuments()[0]), nullptr);
  // No template takes .XYZ, so no document opens. The null pointer sent next must also be
  // tolerated.
  Send(WM_RENDER_SHOW_IMAGE, 0, copyOf((m_folder / "NOTHING.XYZ").c_str()));
  Send(WM_RENDER_SHOW_IMAGE, 0, 0);
  m_frame->PostMessage(WM_RENDER_SHOW_IMAGE, 0, copyOf((m_folder / "QUEUED.XYZ").c_str()));
  PumpFor(50);
  EXPECT_EQ(manager->GetDocuments().size(), 1u);

  // The caller's workspace closes without a question; one the user already closed is not touched.
  auto* kept = dynamic_cast<CPrismalDoc*>(workspaces->OpenDocumentFile(nullptr));
  auto* rendered = dynamic_cast<CPrismalDoc*>(workspaces->OpenDocumentFile(nullptr));
  auto* gone = dynamic_cast<CPrismalDoc*>(workspaces->OpenDocumentFile(nullptr));
  ASSERT_TRUE(kept && rendered && gone);
  // A modified document would normally ask about saving when closed; the empty message list at the
  // end shows that this one did not.
  rendered->SetModifiedFlag(TRUE);
  ASSERT_EQ(manager->GetDocuments().size(), 4u);
  m_frame->PostMessage(WM_RENDER_CLOSE_DOCUMENT, 0, reinterpret_cast<LPARAM>(rendered));
  m_frame->PostMessage(WM_RENDER_CLOSE_DOCUMENT, 0, reinterpret_cast<LPARAM>(gone));
  // Closed before anything is pumped, so the queued message carries a pointer to a document that
  // no longer exists. The handler must look for it among the open documents and not follow it.
  manager->CloseDocument(gone);
  ASSERT_TRUE(PumpUntil([&] { return manager->GetDocuments().size() == 2u; }));
  // The count is already right here. Pumping a little longer gives the stale message time to do
  // harm, if it were going to, before the final checks.
  PumpFor(50);
  const std::vector<CDocument*> left = manager->GetDocuments();
  EXPECT_EQ(left.size(), 2u);
  EXPECT_NE(std::find(left.begin(), left.end(), kept), left.end());
  EXPECT_TRUE(Messages().empty()) << "no question, no message";
}

}  // namespace
