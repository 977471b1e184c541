// Posted and sent messages: order across threads, direct sends, targets that go away, the pump.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/core/messages.h"
#include "platform/core/sync.h"

namespace {

// Exercises the message queue of the testing thread: targets are created here, workers post or
// send to them, and handlers run when this thread pumps, or at once when it sends to its own
// target. RecordingTarget keeps what arrived and on which thread, so the tests can compare order
// and ownership afterwards. Tests drain the queue first where they count pumped messages, because
// the queue is shared by everything that runs on this thread.
struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A target that records what its handler gets, on which thread, and answers wParam + 1.
class RecordingTarget {
 public:
  // The handler captures this, so the object must stay where it was built. m_hwnd is declared
  // after the two vectors, so they already exist when the target is created.
  RecordingTarget()
      : m_hwnd(CreateMessageTarget([this](UINT m, WPARAM w, LPARAM l) -> LRESULT {
          received.push_back({m, w, l});
          threads.push_back(std::this_thread::get_id());
          return LRESULT(w + 1);
        })) {}
  // The target goes first, and the pump then runs while both vectors are still alive, which keeps
  // leftovers in the queue from reaching the next test.
  ~RecordingTarget() {
    DestroyMessageTarget(m_hwnd);
    PumpMessages();
  }
  HWND hwnd() const { return m_hwnd; }
  std::vector<Received> received;
  std::vector<std::thread::id> threads;

 private:
  HWND m_hwnd;
};

}  // namespace

TEST(Messages, PostedFromWorkersArriveInOrderOnThePumpingThread) {
  PumpMessages();
  RecordingTarget target;
  constexpr int kPerWorker = 500;
  auto post = [&](UINT message) {
    for (int i = 0; i < kPerWorker; ++i)
      ASSERT_TRUE(PostMessage(target.hwnd(), message, WPARAM(i), LPARAM(-i)));
  };
  {
    // Both workers have to be finished at the closing brace: the count of 2 * 500 = 1000 below
    // holds only if every post is queued by then.
    CWorkerThread a;
    CWorkerThread b;
    ASSERT_TRUE(a.Start([&] { post(WM_USER + 1); }));
    ASSERT_TRUE(b.Start([&] { post(WM_USER + 2); }));
  }
  // Nothing runs until the owner pumps.
  EXPECT_TRUE(target.received.empty());
  EXPECT_EQ(PumpMessages(), 2 * kPerWorker);
  ASSERT_EQ(target.received.size(), std::size_t(2 * kPerWorker));
  // The two workers may interleave in any way, so order is checked for each sender by itself:
  // next[0] follows WM_USER + 1 and next[1] follows WM_USER + 2.
  WPARAM next[2] = {0, 0};
  for (std::size_t i = 0; i < target.received.size(); ++i) {
    const Received& r = target.received[i];
    ASSERT_TRUE(r.message == WM_USER + 1 || r.message == WM_USER + 2) << "message " << i;
    WPARAM& expected = next[r.message - (WM_USER + 1)];
    EXPECT_EQ(r.wParam, expected) << "message " << i;
    // WPARAM is unsigned, so it is converted before the minus: an expected 3 is compared with -3.
    EXPECT_EQ(r.lParam, -LPARAM(expected)) << "message " << i;
    ++expected;
    EXPECT_EQ(target.threads[i], std::this_thread::get_id()) << "message " << i;
  }
  EXPECT_EQ(PumpMessages(), 0);
}

TEST(Messages, SendRunsOnTheOwnerThreadAndReturnsTheResult) {
  PumpMessages();
  RecordingTarget target;
  PostMessage(target.hwnd(), WM_USER + 1, 10, 0);
  // A send on the owner's thread runs at once, ahead of what is queued.
  EXPECT_EQ(SendMessage(target.hwnd(), WM_USER + 2, 41, 0), 42);
  ASSERT_EQ(target.received.size(), 1u);
  EXPECT_EQ(target.received[0].message, WM_USER + 2u);

  // From another thread the sender waits for the owner's pump, behind the earlier post.
  std::atomic<LRESULT> result{0};
  // Set after result, so once this thread sees true the answer is already stored.
  std::atomic<bool> returned{false};
  CWorkerThread worker;
  ASSERT_TRUE(worker.Start([&] {
    result = SendMessage(target.hwnd(), WM_USER + 3, 6, 0);
    returned = true;
  }));
  // Pumping must come before Join: the worker sits in SendMessage until this thread handles the
  // message, and joining first would leave both waiting for each other.
  ASSERT_TRUE(PumpMessagesUntil([&] { return returned.load(); }, 5000));
  worker.Join();
  EXPECT_EQ(result.load(), 7);
  ASSERT_EQ(target.received.size(), 3u);
  EXPECT_EQ(target.received[1].message, WM_USER + 1u);
  EXPECT_EQ(target.received[2].message, WM_USER + 3u);
  EXPECT_EQ(target.threads[2], std::this_thread::get_id());
}

TEST(Messages, DestroyedTargetDropsItsMessagesAndReleasesWaitingSenders) {
  PumpMessages();
  RecordingTarget other;
  std::vector<UINT> seen;
  HWND doomed = CreateMessageTarget([&](UINT m, WPARAM, LPARAM) -> LRESULT {
    seen.push_back(m);
    return 1;
  });
  EXPECT_TRUE(IsWindow(doomed));

  std::atomic<bool> returned{false};
  // Starts at -1 so that the 0 of a released sender differs both from no answer yet and from the
  // handler's 1.
  std::atomic<LRESULT> result{-1};
  CWorkerThread sender;
  ASSERT_TRUE(sender.Start([&] {
    result = SendMessage(doomed, WM_USER + 3, 0, 0);
    returned = true;
  }));
  MSG queued;
  // Waits up to about 2 seconds (1000 rounds of 2 ms) for the send to show up in the queue. FALSE
  // leaves it there, since taking it out would spoil the case under test.
  for (int i = 0; i < 1000 && !PeekMessage(&queued, doomed, FALSE); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(queued.message, WM_USER + 3u) << "the cross-thread send was never queued";
  PostMessage(doomed, WM_USER + 1, 0, 0);
  PostMessage(other.hwnd(), WM_USER + 2, 0, 0);
  EXPECT_FALSE(returned.load());

  DestroyMessageTarget(doomed);
  // No pump runs before this Join, so it returns only because destroying the target let the sender
  // go.
  sender.Join();
  EXPECT_TRUE(returned.load());
  EXPECT_EQ(result.load(), 0);
  EXPECT_FALSE(IsWindow(doomed));
  EXPECT_FALSE(PostMessage(doomed, WM_USER + 4, 0, 0));
  EXPECT_EQ(SendMessage(doomed, WM_USER + 5, 0, 0), 0);
  // Three messages were queued and two of them belonged to the destroyed target, so one is left to
  // handle.
  EXPECT_EQ(PumpMessages(), 1);
  EXPECT_TRUE(seen.empty());
  ASSERT_EQ(other.received.size(), 1u);
  EXPECT_EQ(other.received[0].message, WM_USER + 2u);
}

TEST(Messages, PeekFiltersByTargetAndCanLeaveTheMessageQueued) {
  PumpMessages();
  RecordingTarget a;
  RecordingTarget b;
  PostMessage(a.hwnd(), WM_USER + 1, 1, 0);
  PostMessage(b.hwnd(), WM_USER + 2, 2, 0);
  PostMessage(a.hwnd(), WM_USER + 3, 3, 0);
  MSG msg;
  // The filter looks past the message for a at the front of the queue, and FALSE keeps the match
  // queued for the next call to find again.
  ASSERT_TRUE(PeekMessage(&msg, b.hwnd(), FALSE));
  EXPECT_EQ(msg.message, WM_USER + 2u);
  ASSERT_TRUE(PeekMessage(&msg, b.hwnd(), TRUE));
  EXPECT_EQ(msg.wParam, 2u);
  EXPECT_FALSE(PeekMessage(&msg, b.hwnd(), TRUE));
  // A null target matches messages of any target, so the oldest one left, the first for a, is
  // taken out.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, TRUE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  // A removed message reaches its handler only through this dispatch, which returns the handler's
  // answer, 1 + 1 = 2. One message for a then remains for the pump.
  EXPECT_EQ(DispatchMessage(msg), 2);
  EXPECT_EQ(PumpMessages(), 1);
  ASSERT_EQ(a.received.size(), 2u);
  EXPECT_EQ(a.received[1].message, WM_USER + 3u);
  EXPECT_TRUE(b.received.empty());
}

TEST(Messages, NotifierHearsEveryPostAndWaitMessageWakes) {
  PumpMessages();
  RecordingTarget target;
  // Atomic because the posts that trigger the notifier are made on the worker.
  std::atomic<int> notified{0};
  auto previous = SetPostedMessageNotifier([&] { ++notified; });
  // Nothing is queued yet, so the wait runs out and reports FALSE.
  EXPECT_FALSE(WaitMessage(10));
  CWorkerThread worker;
  ASSERT_TRUE(worker.Start([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PostMessage(target.hwnd(), WM_USER + 1, 0, 0);
    PostMessage(target.hwnd(), WM_USER + 1, 1, 0);
  }));
  EXPECT_TRUE(WaitMessage(5000));
  worker.Join();
  EXPECT_EQ(notified.load(), 2);
  // The notifier refers to a local counter and must be replaced before that goes out of scope.
  SetPostedMessageNotifier(previous);
  EXPECT_EQ(PumpMessages(), 2);
}

namespace {
// Global because the deleter below captures nothing and needs somewhere to record what it was
// given.
std::vector<LPARAM> g_freed;
}  // namespace

TEST(Messages, DroppedPostsFreeWhatTheyCarry) {
  constexpr UINT kCarrying = WM_USER + 100;
  constexpr UINT kPlain = WM_USER + 101;
  // The deleter is registered for a message number, not for a target, so it has to be taken off
  // again at the end of the test.
  SetPostedPayloadDeleter(kCarrying, [](WPARAM, LPARAM l) { g_freed.push_back(l); });
  g_freed.clear();
  int handled = 0;
  HWND target = CreateMessageTarget([&](UINT, WPARAM, LPARAM) -> LRESULT { return ++handled; });
  ASSERT_TRUE(PostMessage(target, kCarrying, 0, 11));
  ASSERT_TRUE(PostMessage(target, kPlain, 0, 12));
  ASSERT_TRUE(PostMessage(target, kCarrying, 0, 13));
  DestroyMessageTarget(target);
  PumpMessages();
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(g_freed, (std::vector<LPARAM>{11, 13})) << "only the kind that carries something, in order";

  // A handled message is the receiver's to free.
  g_freed.clear();
  // The handler raises handled from 0 to 1, and destroying the target afterwards must not free the
  // payload a second time.
  HWND live = CreateMessageTarget([&](UINT, WPARAM, LPARAM) -> LRESULT { return ++handled; });
  ASSERT_TRUE(PostMessage(live, kCarrying, 0, 21));
  PumpMessages();
  DestroyMessageTarget(live);
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(g_freed.empty());
  SetPostedPayloadDeleter(kCarrying, nullptr);
}
