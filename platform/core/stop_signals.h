// The signals that ask a program to end (SIGINT, SIGTERM, SIGHUP) turned into a stop request that ordinary code handles.
#pragma once
#include <atomic>
#include <functional>
#include <thread>

// While it lives, SIGINT, SIGTERM and SIGHUP no longer end the process: the handler only writes
// the signal's number to a pipe (all it may safely do), and a watcher thread of this object
// reads it and calls onSignal with the number, once per signal. The callback runs on the watcher
// thread: it asks whatever runs to stop (an atomic flag, a posted message) and returns. One
// object at a time; the destructor restores the dispositions that were there before and joins
// the watcher.
class CStopSignals {
 public:
  explicit CStopSignals(std::function<void(int signal)> onSignal);
  ~CStopSignals();
  CStopSignals(const CStopSignals&) = delete;
  CStopSignals& operator=(const CStopSignals&) = delete;

  // FALSE when the handlers could not be installed (no pipe, or another object is active).
  bool IsActive() const { return m_active; }
  // The first signal received; 0 while none has come.
  int FirstSignal() const { return m_first.load(); }

 private:
  void Watch();

  std::function<void(int)> m_onSignal;
  std::atomic<int> m_first{0};
  int m_readEnd = -1;
  bool m_active = false;
  std::thread m_watcher;
};
