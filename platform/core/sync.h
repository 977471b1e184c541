// Threads the program owns and joins, events (manual- and auto-reset), and the threads query.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include <pthread.h>

#include "platform/core/types.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;

// A signalled-or-clear flag that threads wait on. A manual-reset event stays signalled
// until Reset; an auto-reset event lets exactly one waiter through per Set.
class CEvent {
 public:
  explicit CEvent(BOOL manualReset = TRUE, BOOL initiallySet = FALSE)
      : m_manualReset(manualReset != FALSE), m_set(initiallySet != FALSE) {}
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  // Waits until the event is signalled or the time (milliseconds; INFINITE for no limit) runs
  // out; TRUE when signalled. An auto-reset event is cleared by the wait that passes.
  BOOL Lock(DWORD milliseconds = INFINITE);
  // The state, tested without waiting or sleeping (an auto-reset event is cleared when it
  // was set). Cheap enough to poll in tight loops.
  BOOL IsSignalled() {
    if (!m_signalled.load(std::memory_order_acquire)) return FALSE;
    return m_manualReset ? TRUE : Lock(0);
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  const bool m_manualReset;
  bool m_set;
  std::atomic<bool> m_signalled{m_set};  // m_set, for the test without the lock
};

// One worker thread. Start runs the procedure on a new thread; the object joins it on
// destruction, so a thread never outlives its owner. Its stack is never smaller than
// kMinStackSize, whatever default the process got (a low "ulimit -s" becomes the default of
// every new thread): a render recurses as deep as the tracer's and the file readers' limits.
class CWorkerThread {
 public:
  static constexpr std::size_t kMinStackSize = std::size_t(8) << 20;

  CWorkerThread() = default;
  // Joins the thread; a worker that ends its own object is detached instead.
  ~CWorkerThread();
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;

  // FALSE when a thread was already started (or the system refused a new one).
  BOOL Start(std::function<void()> procedure);
  // TRUE once the procedure has returned (the thread may still need joining).
  BOOL IsFinished() const { return m_finished->load() ? TRUE : FALSE; }
  BOOL IsStarted() const { return m_joinable ? TRUE : FALSE; }
  // Waits for the procedure to return; does nothing when called on the thread itself or
  // when no thread runs.
  void Join();

 private:
  static void* Run(void* self);
  bool IsCurrentThread() const;

  pthread_t m_thread{};
  bool m_joinable = false;
  std::function<void()> m_procedure;
  // Shared with the thread, which sets it after the procedure even when that ended this object.
  std::shared_ptr<std::atomic<bool>> m_finished = std::make_shared<std::atomic<bool>>(false);
};

// The owner of every worker the program starts (render jobs): threads whose procedure has
// returned are joined by JoinFinished, the rest by JoinAll at shut-down.
class CWorkerThreadList {
 public:
  CWorkerThreadList() = default;
  ~CWorkerThreadList() { JoinAll(); }
  CWorkerThreadList(const CWorkerThreadList&) = delete;
  CWorkerThreadList& operator=(const CWorkerThreadList&) = delete;

  // Starts a worker; the pointer stays valid until the worker is joined here. Null when the
  // thread could not be started.
  CWorkerThread* Start(std::function<void()> procedure);
  // Joins and drops the workers that have finished; returns how many remain.
  int JoinFinished();
  void JoinAll();
  int GetCount() const;

 private:
  mutable std::mutex m_mutex;
  std::list<std::unique_ptr<CWorkerThread>> m_threads;
};
