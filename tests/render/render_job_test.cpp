// Render jobs: messages posted from a worker or sent in the user-interface thread, release, stop, pause, Esc.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/core/display.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/sync.h"
#include "render/render_job.h"

namespace {

// Exercises the render job's handshake between the thread that renders and the thread that owns
// the main frame's window. Progress reaches the frame as window messages, queued when a worker
// renders and handled within the call when rendering runs in the calling thread. A worker then
// blocks until the frame has handled the done message and released the job, so a test must pump
// messages while it waits for that. Stop and pause act at the worker's polls; without threads, Esc
// takes the place of the stop event.
struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::thread::id thread;
};

// A stand-in for the main frame: records each message; on WM_RENDER_DONE lets the job go, as
// the progress dialog does.
class MainFrame {
 public:
  // Every message recorded here carries the job in lParam, so only job notifications may be sent
  // to this frame. Start closes the release event and done opens it, the pair that holds a worker
  // in WaitForRelease. The closing pump empties the thread's queue, so that later counts see only
  // the test's own messages.
  MainFrame()
      : hwnd(CreateMessageTarget([this](UINT m, WPARAM w, LPARAM l) -> LRESULT {
          received.push_back({m, w, l, std::this_thread::get_id()});
          auto* job = reinterpret_cast<KRenderJob*>(l);
          if (m == WM_RENDER_START) job->releaseEvent.ResetEvent();
          if (m == WM_RENDER_DONE) job->Release();
          return 0;
        })) {
    PumpMessages();
  }
  ~MainFrame() {
    DestroyMessageTarget(hwnd);
    PumpMessages();
  }
  HWND hwnd;
  std::vector<Received> received;
};

// The render driver's message sequence for a small render of the given rows.
void SendRenderMessages(KRenderJob& job, int rows) {
  job.Notify(WM_RENDER_START, 0);
  job.Notify(WM_RENDER_PHASE, kRenderPhaseTracing);
  // Progress is in thousandths with integer division: 4 rows give 250, 500, 750, 1000, and 3 rows
  // give 333, 666, 1000. The last row always yields 1000, and zero rows skip the loop and with it
  // the division.
  for (int r = 0; r < rows; ++r) job.Notify(WM_RENDER_PROGRESS, WPARAM((r + 1) * 1000 / rows));
  job.Notify(WM_RENDER_DONE, 0);
}

// Renders in the calling thread while it lives.
struct ThreadsOff : ScopedBackgroundRendering {
  // Declare it ahead of the frame and the job: locals are destroyed in reverse order, so the mode
  // then covers their whole lifetime.
  ThreadsOff() : ScopedBackgroundRendering(FALSE) {}
};

// Sleeps without pumping messages, so it suits only flags that a worker can set unaided. Where the
// worker depends on the frame's handler, use PumpMessagesUntil, or the wait just runs out.
bool WaitFor(const std::atomic<bool>& flag, int milliseconds = 5000) {
  for (int i = 0; i < milliseconds / 2 && !flag.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Reads once more, since the flag may have been set during the last sleep.
  return flag.load();
}

}  // namespace

TEST(RenderJob, MessagesMatchTheirValues) {
  const UINT values[] = {WM_RENDER_START, WM_RENDER_PHASE, WM_RENDER_PROGRESS, WM_RENDER_DONE,
                         WM_RENDER_SHOW_IMAGE, WM_RENDER_CLOSE_DOCUMENT, WM_RENDER_STATISTICS};
  // The values must be consecutive from WM_USER + 1, which puts the seventh, the statistics
  // message, at 0x407.
  for (UINT i = 0; i < 7; ++i) EXPECT_EQ(values[i], 0x401 + i) << "message " << i;
}

TEST(RenderJob, WorkerPostsInOrderAndWaitsUntilTheDoneMessageIsHandled) {
  MainFrame frame;
  auto* job = new KRenderJob;
  job->mainFrame = frame.hwnd;
  std::atomic<bool> released{false};
  CWorkerThread worker;
  ASSERT_TRUE(worker.Start([&] {
    SendRenderMessages(*job, 4);
    job->WaitForRelease();
    released = true;
  }));
  // The start message is only queued, yet the worker may not pass its wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(released.load());
  EXPECT_TRUE(frame.received.empty());
  // Pumping runs the frame's handler in this thread: done calls Release, which lets the worker
  // leave its wait and set the flag.
  ASSERT_TRUE(PumpMessagesUntil([&] { return released.load(); }, 5000));
  worker.Join();

  const UINT expected[] = {WM_RENDER_START, WM_RENDER_PHASE, WM_RENDER_PROGRESS, WM_RENDER_PROGRESS,
                           WM_RENDER_PROGRESS, WM_RENDER_PROGRESS, WM_RENDER_DONE};
  const WPARAM wParams[] = {0, 940, 250, 500, 750, 1000, 0};
  ASSERT_EQ(frame.received.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(frame.received[i].message, expected[i]) << "message " << i;
    EXPECT_EQ(frame.received[i].wParam, wParams[i]) << "message " << i;
    EXPECT_EQ(frame.received[i].lParam, reinterpret_cast<LPARAM>(job)) << "message " << i;
    // The worker posted the message, but the handler must run in the thread that created the
    // window.
    EXPECT_EQ(frame.received[i].thread, std::this_thread::get_id()) << "message " << i;
  }
  // Only now is the job free to go: the worker has been joined and the queued messages that point
  // to it have been handled.
  delete job;
}

TEST(RenderJob, ImagePathAndStatisticsTravelAsCopiesOwnedByTheReceiver) {
  for (BOOL threads : {TRUE, FALSE}) {
    SetBackgroundRenderingSupported(threads);
    std::vector<std::string> paths;
    std::vector<KRenderStats> stats;
    HWND frame = CreateMessageTarget([&](UINT m, WPARAM, LPARAM l) -> LRESULT {
      if (m == WM_RENDER_SHOW_IMAGE) {
        char* path = reinterpret_cast<char*>(l);
        paths.push_back(path);
        // The path arrives as a char array and the statistics as a single object, hence delete[]
        // here and delete below.
        delete[] path;
      } else if (m == WM_RENDER_STATISTICS) {
        auto* s = reinterpret_cast<KRenderStats*>(l);
        stats.push_back(*s);
        delete s;
      }
      return 0;
    });
    {
      KRenderJob job;
      job.mainFrame = frame;
      job.statistics.octreeSize = 8;
      job.statistics.name = "SCENE";
      job.NotifyShowImage("/p/OBJSTORE/RENDERED/SCENE.JPG");
      // With threads the path is still queued at this point; without them the handler has already
      // run.
      EXPECT_EQ(paths.size(), threads ? 0u : 1u) << "threads " << threads;
      job.PostStatistics();
      EXPECT_TRUE(stats.empty()) << "statistics are always posted";
      // The receiver must still see 8 after this change, and after the job itself is destroyed at
      // the end of the block, before the pump.
      job.statistics.octreeSize = 0;  // the message carries a copy
    }
    PumpMessages();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0], "/p/OBJSTORE/RENDERED/SCENE.JPG");
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].octreeSize, 8u);
    EXPECT_EQ(stats[0].name, "SCENE");

    // Without a main frame the copies are freed at once (the leak checker sees any that is not).
    DestroyMessageTarget(frame);
    KRenderJob orphan;
    // The handle is not null but belongs to a destroyed window, as when a frame closes while its
    // job still holds the handle.
    orphan.mainFrame = frame;
    orphan.NotifyShowImage("x");
    orphan.PostStatistics();
  }
  SetBackgroundRenderingSupported(TRUE);
}

TEST(RenderJob, CopiesQueuedForAFrameThatCloses) {
  // The main frame goes before it handles the posted copies: they are freed with it (a leak
  // checker sees any that is not).
  int handled = 0;
  HWND frame = CreateMessageTarget([&](UINT, WPARAM, LPARAM) -> LRESULT { return ++handled; });
  {
    KRenderJob job;
    job.mainFrame = frame;
    job.statistics.octreeSize = 8;
    job.NotifyShowImage("/p/OBJSTORE/RENDERED/SCENE.JPG");
    job.PostStatistics();
  }
  DestroyMessageTarget(frame);
  PumpMessages();
  EXPECT_EQ(handled, 0);
}

TEST(RenderJob, DeclinedRenderPassesTheReleaseWaitAtOnce) {
  KRenderJob job;
  std::atomic<bool> released{false};
  CWorkerThread worker;
  ASSERT_TRUE(worker.Start([&] {
    // No start message was sent, so nobody would ever call Release; the event must therefore begin
    // open or this worker would hang.
    job.WaitForRelease();
    released = true;
  }));
  EXPECT_TRUE(WaitFor(released));
}

TEST(RenderJob, InTheUserInterfaceThreadEachMessageIsHandledBeforeNotifyReturns) {
  ThreadsOff threadsOff;
  MainFrame frame;
  KRenderJob job;
  job.mainFrame = frame.hwnd;
  job.Notify(WM_RENDER_START, 0);
  ASSERT_EQ(frame.received.size(), 1u);
  job.Notify(WM_RENDER_PROGRESS, 500);
  ASSERT_EQ(frame.received.size(), 2u);
  EXPECT_EQ(frame.received[1].wParam, 500u);
  EXPECT_EQ(PumpMessages(), 0) << "nothing was queued";
}

TEST(RenderJob, StopIsSeenAtTheNextPoll) {
  KRenderJob job;
  EXPECT_FALSE(job.IsStopRequested());
  job.ClearEscapeKey();  // nothing with workers
  std::atomic<int> rows{0};
  std::atomic<bool> stopped{false};
  CWorkerThread worker;
  ASSERT_TRUE(worker.Start([&] {
    while (!job.IsStopRequested()) {
      ++rows;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stopped = true;
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(stopped.load());
  job.RequestStop();
  EXPECT_TRUE(WaitFor(stopped));
  EXPECT_TRUE(job.IsStopRequested()) << "the stop stays";
}

TEST(RenderJob, PauseHoldsTheWorkerAtItsPollsUntilResumeOrStop) {
  for (bool endWithStop : {false, true}) {
    KRenderJob job;
    std::atomic<int> polls{0};
    std::atomic<bool> finished{false};
    std::atomic<bool> quit{false};
    CWorkerThread worker;
    ASSERT_TRUE(worker.Start([&] {
      // A paused job blocks inside IsStopRequested, so the count stands still until that call
      // returns.
      while (!job.IsStopRequested() && !quit) {
        ++polls;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      finished = true;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    job.Pause();
    EXPECT_TRUE(job.paused);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int held = polls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    // One extra poll is allowed because the worker may have passed its check just before the count
    // was read. Left running, it would add far more in 40 ms.
    EXPECT_LE(polls.load(), held + 1) << "a paused worker goes on polling";
    if (endWithStop) {
      job.RequestStop();
      EXPECT_FALSE(job.paused);
      EXPECT_TRUE(WaitFor(finished)) << "stop releases a paused worker";
    } else {
      job.Resume();
      EXPECT_FALSE(job.paused);
      for (int i = 0; i < 1000 && polls.load() <= held + 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      EXPECT_GT(polls.load(), held + 2) << "resume lets it run on";
      // Resume requests no stop, so the loop needs this second way out.
      quit = true;
      EXPECT_TRUE(WaitFor(finished));
    }
  }
}

TEST(RenderJob, ReleasingAPausedJobLetsItEnd) {
  KRenderJob job;
  // Closes the event by hand, as the frame's start handler would; otherwise the second wait would
  // pass at once.
  job.releaseEvent.ResetEvent();
  // Pausing before the worker starts makes its first poll certain to block.
  job.Pause();
  std::atomic<bool> ended{false};
  CWorkerThread worker;
  ASSERT_TRUE(worker.Start([&] {
    job.IsStopRequested();
    job.WaitForRelease();
    ended = true;
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(ended.load());
  // One call must end both waits, the pause inside IsStopRequested and then the release wait.
  job.Release();
  EXPECT_TRUE(WaitFor(ended));
  EXPECT_FALSE(job.paused);
}

TEST(RenderJob, WithoutThreadsEscPressedAndReleasedDuringTheRenderStopsIt) {
  ThreadsOff threadsOff;
  KRenderJob job;
  // Reading the key clears its record of a press since the last reading, and that state outlives a
  // single test.
  GetAsyncKeyState(VK_ESCAPE);  // whatever earlier tests left

  // A press before the render is dropped.
  NoteKeyEvent(VK_ESCAPE, true);
  NoteKeyEvent(VK_ESCAPE, false);
  job.ClearEscapeKey();
  EXPECT_FALSE(job.IsStopRequested());

  // Held down at the reading: not yet; the press is used up by that reading.
  NoteKeyEvent(VK_ESCAPE, true);
  EXPECT_FALSE(job.IsStopRequested());
  NoteKeyEvent(VK_ESCAPE, false);
  EXPECT_FALSE(job.IsStopRequested());

  // Pressed and released between two readings: stop, once.
  NoteKeyEvent(VK_ESCAPE, true);
  NoteKeyEvent(VK_ESCAPE, false);
  // Stop needs a press since the last reading and a key that is now up. The reading consumes the
  // press, so the next call returns false and the caller must act on the first true, unlike the
  // lasting stop with workers.
  EXPECT_TRUE(job.IsStopRequested());
  EXPECT_FALSE(job.IsStopRequested());

  // The stop event means nothing without threads.
  job.RequestStop();
  EXPECT_FALSE(job.IsStopRequested());
}
