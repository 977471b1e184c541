// Events (manual- and auto-reset), worker threads and their owner list.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/sync.h"

TEST(Event, ManualResetReleasesEveryWaiterAndStaysSet) {
  CEvent event(TRUE, FALSE);
  EXPECT_FALSE(event.IsSignalled());
  EXPECT_FALSE(event.Lock(10));
  std::atomic<int> passed{0};
  {
    CWorkerThread a;
    CWorkerThread b;
    ASSERT_TRUE(a.Start([&] { if (event.Lock(5000)) ++passed; }));
    ASSERT_TRUE(b.Start([&] { if (event.Lock(5000)) ++passed; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(passed.load(), 0);
    event.SetEvent();
  }
  EXPECT_EQ(passed.load(), 2);
  EXPECT_TRUE(event.IsSignalled());
  EXPECT_TRUE(event.IsSignalled());
  event.ResetEvent();
  EXPECT_FALSE(event.IsSignalled());
  CEvent initiallySet(TRUE, TRUE);
  EXPECT_TRUE(initiallySet.Lock(0));
}

TEST(Event, AutoResetLetsOneWaiterThroughPerSet) {
  CEvent event(FALSE, FALSE);
  std::atomic<int> passed{0};
  CWorkerThread a;
  CWorkerThread b;
  ASSERT_TRUE(a.Start([&] { if (event.Lock(5000)) ++passed; }));
  ASSERT_TRUE(b.Start([&] { if (event.Lock(5000)) ++passed; }));
  event.SetEvent();
  for (int i = 0; i < 500 && passed.load() < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(passed.load(), 1);
  EXPECT_FALSE(event.IsSignalled()) << "the wait that passed clears the event";
  event.SetEvent();
  a.Join();
  b.Join();
  EXPECT_EQ(passed.load(), 2);

  CEvent once(FALSE, TRUE);
  EXPECT_TRUE(once.IsSignalled());
  EXPECT_FALSE(once.IsSignalled());
}

TEST(WorkerThread, RunsOnceAndIsJoinedByItsOwner) {
  std::atomic<int> runs{0};
  std::thread::id workerId;
  {
    CWorkerThread worker;
    EXPECT_FALSE(worker.IsStarted());
    ASSERT_TRUE(worker.Start([&] {
      workerId = std::this_thread::get_id();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++runs;
    }));
    EXPECT_FALSE(worker.Start([&] { ++runs; })) << "a second start while the first runs";
    worker.Join();
    EXPECT_TRUE(worker.IsFinished());
    EXPECT_NE(workerId, std::this_thread::get_id());
  }
  EXPECT_EQ(runs.load(), 1);

  // Destruction waits for a procedure still running.
  std::atomic<bool> done{false};
  {
    CWorkerThread worker;
    worker.Start([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      done = true;
    });
  }
  EXPECT_TRUE(done.load());
}

// The stack of a worker's thread, as the system reports it from inside that thread.
std::size_t WorkerStackSize() {
  std::size_t size = 0;
  CWorkerThread worker;
  EXPECT_TRUE(worker.Start([&] {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
  }));
  worker.Join();
  return size;
}

TEST(WorkerThread, StackHoldsTheDeepestRecursionWhateverTheSystemDefault) {
  // A render worker recurses as deep as the tracer and the file readers allow; a small default
  // thread stack (a low "ulimit -s", which new threads inherit) must not become the workers'.
  constexpr std::size_t kNeeded = std::size_t(8) << 20;
  pthread_attr_t saved;
  ASSERT_EQ(pthread_getattr_default_np(&saved), 0);
  pthread_attr_t small;
  pthread_attr_init(&small);
  ASSERT_EQ(pthread_attr_setstacksize(&small, std::size_t(256) << 10), 0);
  ASSERT_EQ(pthread_setattr_default_np(&small), 0);
  const std::size_t underSmallDefault = WorkerStackSize();
  ASSERT_EQ(pthread_setattr_default_np(&saved), 0);
  pthread_attr_destroy(&small);
  pthread_attr_destroy(&saved);
  EXPECT_GE(underSmallDefault, kNeeded);

  // A larger default is kept.
  pthread_attr_t large;
  ASSERT_EQ(pthread_getattr_default_np(&saved), 0);
  pthread_attr_init(&large);
  ASSERT_EQ(pthread_attr_setstacksize(&large, std::size_t(24) << 20), 0);
  ASSERT_EQ(pthread_setattr_default_np(&large), 0);
  const std::size_t underLargeDefault = WorkerStackSize();
  ASSERT_EQ(pthread_setattr_default_np(&saved), 0);
  pthread_attr_destroy(&large);
  pthread_attr_destroy(&saved);
  EXPECT_GE(underLargeDefault, std::size_t(24) << 20);
}

TEST(WorkerThreadList, JoinsFinishedWorkersAndKeepsRunningOnes) {
  CWorkerThreadList list;
  CEvent release(TRUE, FALSE);
  std::atomic<int> finished{0};
  CWorkerThread* quick = list.Start([&] { ++finished; });
  CWorkerThread* held = list.Start([&] {
    release.Lock(INFINITE);
    ++finished;
  });
  ASSERT_NE(quick, nullptr);
  ASSERT_NE(held, nullptr);
  for (int i = 0; i < 500 && !quick->IsFinished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(list.JoinFinished(), 1);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_FALSE(held->IsFinished());
  release.SetEvent();
  list.JoinAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(finished.load(), 2);
}

TEST(Event, AWaiterMayDeleteTheEventAsSoonAsItPasses) {
  // A worker deletes its job, events and all, right after its release wait passes, while the
  // thread that set the event may still be inside SetEvent. (A fault here shows as a
  // use-after-free under the sanitizers.)
  for (const BOOL manualReset : {TRUE, FALSE}) {
    for (int i = 0; i < 200; ++i) {
      auto* event = new CEvent(manualReset, FALSE);
      CWorkerThread waiter;
      ASSERT_TRUE(waiter.Start([event, i] {
        if (i % 2)
          event->Lock(INFINITE);
        else
          while (!event->IsSignalled()) std::this_thread::yield();
        delete event;
      }));
      event->SetEvent();
      waiter.Join();
    }
  }
}
