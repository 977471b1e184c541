// Stop signals: while watched they call back instead of ending the process; afterwards the old handling is back.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/stop_signals.h"

namespace {
std::atomic<int> g_oldHandlerCalls{0};
extern "C" void OldHandler(int) { ++g_oldHandlerCalls; }

bool WaitFor(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return condition();
}
}  // namespace

TEST(StopSignals, EachSignalCallsBackAndTheOldHandlersComeBack) {
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction old = {}, saved[3];
  old.sa_handler = OldHandler;
  sigemptyset(&old.sa_mask);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(::sigaction(signals[i], &old, &saved[i]), 0);
  {
    std::mutex lock;
    std::vector<int> seen;
    CStopSignals watch([&](int s) {
      std::lock_guard<std::mutex> hold(lock);
      seen.push_back(s);
    });
    ASSERT_TRUE(watch.IsActive());
    // Only one watcher at a time: a second one does nothing.
    CStopSignals second([](int) { ADD_FAILURE() << "the second watcher was called"; });
    EXPECT_FALSE(second.IsActive());
    EXPECT_EQ(watch.FirstSignal(), 0);
    for (int s : signals) ASSERT_EQ(::raise(s), 0);
    ASSERT_TRUE(WaitFor([&] {
      std::lock_guard<std::mutex> hold(lock);
      return seen.size() == 3;
    }));
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(seen, (std::vector<int>{SIGINT, SIGTERM, SIGHUP}));
    EXPECT_EQ(watch.FirstSignal(), SIGINT);
    EXPECT_EQ(g_oldHandlerCalls.load(), 0);
  }
  for (int s : signals) ASSERT_EQ(::raise(s), 0);
  EXPECT_EQ(g_oldHandlerCalls.load(), 3);
  for (int i = 0; i < 3; ++i) ::sigaction(signals[i], &saved[i], nullptr);
  // Once the first has gone, a new watcher may start.
  CStopSignals again([](int) {});
  EXPECT_TRUE(again.IsActive());
}
