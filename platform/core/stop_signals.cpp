// Stop signals through a self-pipe: the handler writes a byte, the watcher thread calls back.
#include "platform/core/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <utility>

namespace {
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The watcher's own byte to end its loop (no signal has number 0).
constexpr unsigned char kQuit = 0;

std::atomic<int> g_writeEnd{-1};
std::atomic<bool> g_taken{false};
struct sigaction g_previous[std::size(kSignals)];

extern "C" void OnStopSignal(int signal) {
  const int saved = errno;
  const int fd = g_writeEnd.load();
  if (fd >= 0) {
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a request the watcher has still to read.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = saved;
}
}  // namespace

CStopSignals::CStopSignals(std::function<void(int signal)> onSignal) : m_onSignal(std::move(onSignal)) {
  if (g_taken.exchange(true)) return;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    g_taken = false;
    return;
  }
  // The handler must never block on a full pipe.
  ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  m_readEnd = fds[0];
  g_writeEnd = fds[1];
  try {
    m_watcher = std::thread([this] { Watch(); });
  } catch (...) {
    ::close(fds[0]);
    ::close(fds[1]);
    g_writeEnd = -1;
    m_readEnd = -1;
    g_taken = false;
    return;
  }
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &g_previous[i]);
  m_active = true;
}

CStopSignals::~CStopSignals() {
  if (!m_active) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
  const int writeEnd = g_writeEnd.exchange(-1);
  // Blocking again, so that the watcher's own byte always gets through.
  ::fcntl(writeEnd, F_SETFL, ::fcntl(writeEnd, F_GETFL) & ~O_NONBLOCK);
  while (::write(writeEnd, &kQuit, 1) < 0 && errno == EINTR) {
  }
  m_watcher.join();
  ::close(writeEnd);
  ::close(m_readEnd);
  g_taken = false;
}

void CStopSignals::Watch() {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t r = ::read(m_readEnd, &byte, 1);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || byte == kQuit) return;
    int expected = 0;
    m_first.compare_exchange_strong(expected, int(byte));
    if (m_onSignal) m_onSignal(int(byte));
  }
}
