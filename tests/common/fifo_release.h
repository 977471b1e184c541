// A named pipe for tests, with a guard that frees a reader stuck opening it.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// Makes the pipe at path. If the test is still running after a few seconds, the guard opens
// the pipe's other end once, so that an open() waiting for a writer returns and the test
// fails on what it checks instead of hanging; Released() tells whether that was needed.
class FifoWithRelease {
 public:
  explicit FifoWithRelease(const std::string& path) : m_path(path) {
    m_made = ::mkfifo(path.c_str(), 0644) == 0;
    m_guard = std::thread([this] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!m_done && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (m_done) return;
      // Both ends, non-blocking: frees a waiting reader and a waiting writer alike.
      const int w = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      const int r = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      m_released = w >= 0 || r >= 0;
      // Closing the writing end soon ends a read with end of file; the reading end stays
      // open so that a small write goes into the pipe instead of raising SIGPIPE.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (w >= 0) ::close(w);
      while (!m_done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (r >= 0) ::close(r);
    });
  }
  ~FifoWithRelease() {
    m_done = true;
    m_guard.join();
  }
  FifoWithRelease(const FifoWithRelease&) = delete;
  FifoWithRelease& operator=(const FifoWithRelease&) = delete;

  bool Made() const { return m_made; }
  bool Released() const { return m_released; }

 private:
  std::string m_path;
  bool m_made = false;
  std::atomic<bool> m_done{false};
  std::atomic<bool> m_released{false};
  std::thread m_guard;
};
