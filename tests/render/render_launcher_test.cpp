// The render launcher: where a render runs, the order of its messages, status texts and wait
// cursor, the document close, the statistics and callback of declined renders, jobs at shut-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "appearance/environment.h"
#include "appearance/material.h"
#include "platform/core/archive.h"
#include "platform/core/display.h"
#include "platform/core/file.h"
#include "platform/core/keyboard.h"
#include "platform/core/message_box.h"
#include "platform/core/messages.h"
#include "platform/core/program_folder.h"
#include "platform/core/status_text.h"
#include "platform/core/sync.h"
#include "platform/core/wait_cursor.h"
#include "render/render_doc.h"
#include "render/render_job.h"
#include "render/render_launcher.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/light.h"
#include "scene/workspace.h"
#include "tests/common/temp_dir.h"

namespace {

constexpr int kWidth = 12;
constexpr int kHeight = 8;

void WriteDocument(CDocument& doc, const std::string& path) {
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  CArchive ar(&file, CArchive::store, kDocumentArchiveBuffer);
  doc.Serialize(ar);
  ar.Close();
  file.Close();
}

// A program folder with OBJSTORE, RENDERED and small settings that ask to show the image.
class ProgramFolder {
 public:
  ProgramFolder() {
    std::filesystem::create_directories(m_dir / "OBJSTORE/RENDERED");
    SetProgramFolder(m_dir.path().c_str());
    CRenderDoc settings;
    settings.SetWidth(kWidth);
    settings.SetHeight(kHeight);
    settings.SetSupersampling(0);
    settings.SetShowWhenDone(1);
    WriteDocument(settings, m_dir / "OBJSTORE/RENDER.RDR");
    CEnvironment environment;
    WriteDocument(environment, m_dir / "OBJSTORE/ENVIRONM.ENV");
    CMaterialDoc material;
    WriteDocument(material, m_dir / "OBJSTORE/MATERIAL.MAT");
  }
  ~ProgramFolder() { SetProgramFolder(""); }
  std::string Image(const std::string& stem) const { return m_dir / ("OBJSTORE/RENDERED/" + stem + ".JPG"); }

 private:
  TempDir m_dir;
};

// A floor, a light and a camera; returns the camera.
KCamera* FillScene(CPrismalDoc& workspace) {
  auto* floor = new KObject;
  floor->SetName("Floor");
  floor->AddPlane(200, 200, 2, 2);
  workspace.m_objects.AddTail(floor);
  auto* light = new KLight;
  light->SetPosition(CVector(60, -40, 120));
  workspace.m_objects.AddTail(light);
  auto* camera = new KCamera;
  camera->SetName("Cam1");
  camera->SetPosition(CVector(110, -30, 45));
  camera->SetLookAt(CVector(0, 0, 0));
  camera->SetUpPoint(CVector(110, -30, 100));
  camera->ComputeBasis();
  workspace.m_objects.AddTail(camera);
  return camera;
}

// One log of what a launch does, from every thread: the main frame's messages, the status
// texts, the wait cursor and the completion callback.
class Log {
 public:
  Log() {
    m_oldStatus = SetStatusTextHandler([this](const CString& text) { Add("status " + std::string(text.c_str())); });
    m_oldCursor = SetWaitCursorHandler([this](bool on) { Add(on ? "cursor on" : "cursor off"); });
  }
  ~Log() {
    SetStatusTextHandler(std::move(m_oldStatus));
    SetWaitCursorHandler(std::move(m_oldCursor));
  }
  void Add(const std::string& entry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.push_back(entry);
  }
  std::vector<std::string> Entries() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
  }
  // The entries without the progress of the render (one per row), for comparing orders.
  std::vector<std::string> WithoutProgress() const {
    std::vector<std::string> out;
    for (const std::string& e : Entries())
      if (e != "PROGRESS" && e != "PHASE") out.push_back(e);
    return out;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<std::string> m_entries;
  StatusTextHandler m_oldStatus;
  WaitCursorHandler m_oldCursor;
};

const char* NameOf(UINT message) {
  switch (message) {
    case WM_RENDER_START: return "START";
    case WM_RENDER_PHASE: return "PHASE";
    case WM_RENDER_PROGRESS: return "PROGRESS";
    case WM_RENDER_DONE: return "DONE";
    case WM_RENDER_SHOW_IMAGE: return "SHOW";
    case WM_RENDER_CLOSE_DOCUMENT: return "CLOSE";
    case WM_RENDER_STATISTICS: return "STATISTICS";
    default: return "OTHER";
  }
}

// A stand-in for the main frame: logs each render message; registers the job at
// WM_RENDER_START and lets it go at WM_RENDER_DONE, as the progress dialog does.
class MainFrame {
 public:
  explicit MainFrame(Log& log)
      : m_log(log), hwnd(CreateMessageTarget([this](UINT m, WPARAM w, LPARAM l) -> LRESULT {
          m_log.Add(NameOf(m));
          auto* job = reinterpret_cast<KRenderJob*>(l);
          switch (m) {
            case WM_RENDER_START:
              job->releaseEvent.ResetEvent();
              startedJob = job;
              renderedDocument = job->document;
              threadAtStart = job->thread;
              break;
            case WM_RENDER_PHASE: phase = w; break;
            case WM_RENDER_PROGRESS:
              if (phase == kRenderPhaseTracing && onTracingProgress) onTracingProgress();
              break;
            case WM_RENDER_DONE: job->Release(); break;
            case WM_RENDER_SHOW_IMAGE: {
              std::unique_ptr<char[]> path(reinterpret_cast<char*>(l));
              shownImage = path.get();
              break;
            }
            case WM_RENDER_CLOSE_DOCUMENT: closedDocument = reinterpret_cast<CPrismalDoc*>(l); break;
            case WM_RENDER_STATISTICS: {
              std::unique_ptr<KRenderStats> stats(reinterpret_cast<KRenderStats*>(l));
              statistics = *stats;
              ++statisticsCount;
              break;
            }
            default: break;
          }
          return 0;
        })) {}
  ~MainFrame() {
    DestroyMessageTarget(hwnd);
    PumpMessages();
  }
  // Pumps until the statistics of a render have arrived.
  bool WaitForStatistics(int count = 1) {
    return PumpMessagesUntil([&] { return statisticsCount >= count; }, 20000) != FALSE;
  }

  Log& m_log;
  HWND hwnd;
  WPARAM phase = 0;
  KRenderJob* startedJob = nullptr;
  CPrismalDoc* renderedDocument = nullptr;
  CWorkerThread* threadAtStart = nullptr;
  CPrismalDoc* closedDocument = nullptr;
  std::string shownImage;
  KRenderStats statistics;
  int statisticsCount = 0;
  std::function<void()> onTracingProgress;
};

class RenderLauncherTest : public ::testing::Test {
 protected:
  RenderLauncherTest() : frame(log) {
    workspace.SetTitle("SCENE.WSP");
    camera = FillScene(workspace);
    log.Clear();
  }
  // A callback that logs itself and the thread it ran on.
  std::function<void()> Callback() {
    return [this] {
      callbackThread = std::this_thread::get_id();
      ++callbacks;
      log.Add("callback");
    };
  }

  ProgramFolder folder;
  Log log;
  MainFrame frame;
  CPrismalDoc workspace;
  KCamera* camera = nullptr;
  CWorkerThreadList workers;
  std::atomic<int> callbacks{0};
  std::thread::id callbackThread;
};

TEST_F(RenderLauncherTest, OnAWorkerTheCopyRendersAndTheMessagesComeInTheirOrder) {
  ScopedBackgroundRendering threads(TRUE);
  ScopedMessageBoxAnswerer answers(IDOK);
  // The view's camera becomes the render camera, with the render camera's own plane.
  camera->SetViewPlaneDistance(3.0);
  LaunchRender(workspace, *camera, frame.hwnd, workers, TRUE, Callback());

  // The launch returns at once, before any message is handled; the job exists until it ends.
  EXPECT_EQ(log.Entries(), (std::vector<std::string>{"status Setting up background thread for rendering...",
                                                     "cursor on", "cursor off",
                                                     "status Rendering sent to background thread"}));
  EXPECT_EQ(GetRenderJobCount(), 1);
  EXPECT_EQ(workspace.m_renderCamera.GetEyePosition().x, camera->GetPosition().x);
  EXPECT_EQ(workspace.m_renderCamera.GetViewPlaneDistance(), 10.0);
  log.Clear();

  ASSERT_TRUE(frame.WaitForStatistics());
  // The close comes first (the window goes at once); the callback runs after the job is let
  // go and before the statistics are posted.
  std::vector<std::string> order = log.WithoutProgress();
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "CLOSE");
  EXPECT_EQ(order.back(), "STATISTICS");
  const std::vector<std::string> frameOnly = [&] {
    std::vector<std::string> v;
    for (const std::string& e : order)
      if (e != "callback") v.push_back(e);
    return v;
  }();
  EXPECT_EQ(frameOnly, (std::vector<std::string>{"CLOSE", "START", "DONE", "SHOW", "STATISTICS"}));
  const auto at = [&](const std::string& e) { return std::find(order.begin(), order.end(), e) - order.begin(); };
  EXPECT_GT(at("callback"), at("DONE"));
  EXPECT_LT(at("callback"), at("STATISTICS"));
  EXPECT_EQ(callbacks.load(), 1);
  EXPECT_NE(callbackThread, std::this_thread::get_id());

  EXPECT_EQ(frame.closedDocument, &workspace);
  // The worker rendered a private copy, its thread field already set.
  EXPECT_NE(frame.renderedDocument, nullptr);
  EXPECT_NE(frame.renderedDocument, &workspace);
  EXPECT_NE(frame.threadAtStart, nullptr);
  EXPECT_EQ(frame.statistics.primaryRays, DWORD(kWidth * kHeight));
  EXPECT_TRUE(frame.statistics.HasStatistics());
  EXPECT_EQ(frame.statistics.name, CString("SCENE"));
  EXPECT_EQ(frame.shownImage, std::string((GetProgramFolder() + "OBJSTORE\\RENDERED\\SCENE.JPG").c_str()));
  EXPECT_TRUE(std::filesystem::exists(folder.Image("SCENE")));
  // The workspace itself was not rendered: its lights list stays as it was.
  EXPECT_TRUE(workspace.m_lights.IsEmpty());
  EXPECT_EQ(GetRenderJobCount(), 0);
  workers.JoinAll();
  EXPECT_EQ(workers.GetCount(), 0);
}

TEST_F(RenderLauncherTest, AStartMessageStillQueuedKeepsTheWorkerWaiting) {
  ScopedBackgroundRendering threads(TRUE);
  ScopedMessageBoxAnswerer answers(IDOK);
  LaunchRender(workspace, *camera, frame.hwnd, workers, FALSE, Callback());
  // Nothing is pumped: the worker renders, posts its messages and then must wait, however
  // long the start message stays queued.
  for (int i = 0; i < 200 && workers.JoinFinished() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(workers.JoinFinished(), 1);
  EXPECT_EQ(callbacks.load(), 0);
  EXPECT_EQ(GetRenderJobCount(), 1);
  ASSERT_TRUE(frame.WaitForStatistics());
  EXPECT_EQ(callbacks.load(), 1);
  EXPECT_EQ(GetRenderJobCount(), 0);
}

TEST_F(RenderLauncherTest, ADeclinedRenderSendsOnlyTheCloseAndZeroStatisticsAndRunsTheCallback) {
  struct Case {
    const char* name;
    BOOL threads;
    std::vector<int> answers;  // the confirmation, then the no-lights warning
    bool withLight;
  };
  const Case cases[] = {
      {"worker, declined", TRUE, {IDCANCEL}, true},
      {"worker, no lights declined", TRUE, {IDOK, IDCANCEL}, false},
      {"user-interface thread, declined", FALSE, {IDCANCEL}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedBackgroundRendering threads(c.threads);
    ScopedMessageBoxAnswerer answers(IDOK);
    answers.QueueAnswers(c.answers);
    CPrismalDoc doc;
    doc.SetTitle("DECLINED.WSP");
    KCamera* cam = FillScene(doc);
    if (!c.withLight) {
      for (POSITION pos = doc.m_objects.GetHeadPosition(); pos;) {
        POSITION here = pos;
        CObject* root = doc.m_objects.GetNext(pos);
        if (root->IsKindOf(RUNTIME_CLASS(KLight))) {
          doc.m_objects.RemoveAt(here);
          delete root;
        }
      }
    }
    // Statistics of an earlier render stay out of the declined one's record.
    frame.statistics.octreeSize = 99;
    frame.statistics.primaryRays = 99;
    const int before = frame.statisticsCount;
    callbacks = 0;
    log.Clear();
    LaunchRender(doc, *cam, frame.hwnd, workers, TRUE, Callback());
    ASSERT_TRUE(frame.WaitForStatistics(before + 1));
    workers.JoinAll();
    PumpMessages();

    std::vector<std::string> messages;
    for (const std::string& e : log.Entries())
      if (e.rfind("status", 0) != 0 && e.rfind("cursor", 0) != 0) messages.push_back(e);
    // No render message of the driver; close, callback and statistics only.
    std::vector<std::string> frameOnly;
    for (const std::string& e : messages)
      if (e != "callback") frameOnly.push_back(e);
    EXPECT_EQ(frameOnly, (std::vector<std::string>{"CLOSE", "STATISTICS"}));
    EXPECT_EQ(callbacks.load(), 1);
    EXPECT_EQ(frame.statistics.octreeSize, 0u);
    EXPECT_EQ(frame.statistics.primaryRays, 0u);
    EXPECT_FALSE(frame.statistics.HasStatistics());
    EXPECT_EQ(frame.closedDocument, &doc);
    EXPECT_EQ(answers.Texts().size(), c.answers.size());
    EXPECT_EQ(GetRenderJobCount(), 0);
  }
}

TEST_F(RenderLauncherTest, InTheUserInterfaceThreadTheRenderRunsInsideTheLaunchAndEscStopsIt) {
  ScopedBackgroundRendering noThreads(FALSE);
  ScopedMessageBoxAnswerer answers(IDOK);
  // An Esc pressed before the launch does not count.
  NoteKeyEvent(VK_ESCAPE, true);
  NoteKeyEvent(VK_ESCAPE, false);
  // Esc pressed and released while the first row is reported: the render stops after it.
  bool pressed = false;
  frame.onTracingProgress = [&] {
    if (pressed) return;
    pressed = true;
    NoteKeyEvent(VK_ESCAPE, true);
    NoteKeyEvent(VK_ESCAPE, false);
  };
  LaunchRender(workspace, *camera, frame.hwnd, workers, TRUE, Callback());

  // Every driver message was handled before the launch returned; the close and the statistics
  // are still queued.
  EXPECT_EQ(log.WithoutProgress(),
            (std::vector<std::string>{"status Rendering...", "cursor on", "START", "DONE", "SHOW", "callback",
                                      "cursor off", "status Done Rendering"}));
  EXPECT_EQ(frame.closedDocument, nullptr);
  EXPECT_EQ(frame.renderedDocument, &workspace);
  EXPECT_EQ(frame.threadAtStart, nullptr);
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
  EXPECT_EQ(GetRenderJobCount(), 0);
  EXPECT_EQ(workers.GetCount(), 0);
  log.Clear();

  PumpMessages();
  EXPECT_EQ(log.Entries(), (std::vector<std::string>{"CLOSE", "STATISTICS"}));
  EXPECT_EQ(frame.closedDocument, &workspace);
  // Stopped after its first row: one row of primary rays, the image still written.
  EXPECT_EQ(frame.statistics.primaryRays, DWORD(kWidth));
  EXPECT_TRUE(frame.statistics.HasStatistics());
  EXPECT_TRUE(std::filesystem::exists(folder.Image("SCENE")));
}

TEST_F(RenderLauncherTest, WithoutCloseOrCallbackNeitherComes) {
  const BOOL modes[] = {TRUE, FALSE};
  for (BOOL mode : modes) {
    SCOPED_TRACE(mode ? "worker" : "user-interface thread");
    ScopedBackgroundRendering threads(mode);
    ScopedMessageBoxAnswerer answers(IDOK);
    const int before = frame.statisticsCount;
    frame.closedDocument = nullptr;
    log.Clear();
    LaunchRender(workspace, *camera, frame.hwnd, workers, FALSE, {});
    ASSERT_TRUE(frame.WaitForStatistics(before + 1));
    const std::vector<std::string> entries = log.Entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "CLOSE"), 0);
    EXPECT_EQ(frame.closedDocument, nullptr);
    EXPECT_TRUE(frame.statistics.HasStatistics());
  }
}

TEST_F(RenderLauncherTest, ACopyThatDoesNotFitIsReportedAndTheJobEndsAsADeclinedOne) {
  ScopedBackgroundRendering threads(TRUE);
  ScopedMessageBoxAnswerer answers(IDOK);
  SetRenderCopyHook([](int index) {
    if (index == 1) throw std::bad_alloc();
  });
  LaunchRender(workspace, *camera, frame.hwnd, workers, FALSE, Callback());
  SetRenderCopyHook({});
  EXPECT_EQ(answers.Texts(), std::vector<CString>{"Insufficient memory to copy the workspace for rendering."});
  // The wait cursor is off before the message; no worker was started.
  const std::vector<std::string> entries = log.Entries();
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[1], "cursor on");
  EXPECT_EQ(entries[2], "cursor off");
  EXPECT_EQ(workers.GetCount(), 0);
  EXPECT_EQ(callbacks.load(), 1);
  ASSERT_TRUE(frame.WaitForStatistics());
  EXPECT_FALSE(frame.statistics.HasStatistics());
  EXPECT_EQ(GetRenderJobCount(), 0);
}

TEST_F(RenderLauncherTest, AtShutDownAWorkerWhoseFrameIsGoneIsStoppedAndLetGo) {
  ScopedBackgroundRendering threads(TRUE);
  ScopedMessageBoxAnswerer answers(IDOK);
  // A frame that goes before it handles anything: the start message is dropped with it, and
  // the worker would wait for ever to be let go.
  Log other;
  auto gone = std::make_unique<MainFrame>(other);
  LaunchRender(workspace, *camera, gone->hwnd, workers, FALSE, Callback());
  DestroyMessageTarget(gone->hwnd);
  for (int i = 0; i < 200 && GetRenderJobCount() > 0 && workers.JoinFinished() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(GetRenderJobCount(), 1);
  StopRenderJobs();
  workers.JoinAll();
  EXPECT_EQ(workers.GetCount(), 0);
  EXPECT_EQ(GetRenderJobCount(), 0);
  EXPECT_EQ(callbacks.load(), 1);
  PumpMessages();
}

}  // namespace
