// Events, worker threads and their owner.
#include "platform/core/sync.h"

#include <chrono>
#include <system_error>

void CEvent::SetEvent() {
  // Notified under the lock: a waiter that passes may destroy the event at once (a worker
  // deletes its job right after the release wait), so nothing may touch it after the unlock.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_set = true;
  m_signalled.store(true, std::memory_order_release);
  if (m_manualReset)
    m_cv.notify_all();
  else
    m_cv.notify_one();
}

void CEvent::ResetEvent() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_set = false;
  m_signalled.store(false, std::memory_order_release);
}

BOOL CEvent::Lock(DWORD milliseconds) {
  std::unique_lock<std::mutex> lock(m_mutex);
  auto isSet = [this] { return m_set; };
  if (milliseconds == INFINITE) {
    m_cv.wait(lock, isSet);
  } else if (!m_cv.wait_for(lock, std::chrono::milliseconds(milliseconds), isSet)) {
    return FALSE;
  }
  if (!m_manualReset) {
    m_set = false;
    m_signalled.store(false, std::memory_order_release);
  }
  return TRUE;
}

BOOL CWorkerThread::Start(std::function<void()> procedure) {
  if (m_thread.joinable()) return FALSE;
  m_finished.store(false);
  try {
    m_thread = std::thread([this, proc = std::move(procedure)] {
      proc();
      m_finished.store(true);
    });
  } catch (const std::system_error&) {
    return FALSE;
  }
  return TRUE;
}

CWorkerThread::~CWorkerThread() {
  if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id())
    m_thread.detach();
  else
    Join();
}

void CWorkerThread::Join() {
  if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id()) return;
  m_thread.join();
}

CWorkerThread* CWorkerThreadList::Start(std::function<void()> procedure) {
  auto worker = std::make_unique<CWorkerThread>();
  CWorkerThread* raw = worker.get();
  std::lock_guard<std::mutex> lock(m_mutex);
  // Listed before it starts, so the worker's pointer is valid as soon as it runs.
  m_threads.push_back(std::move(worker));
  if (!raw->Start(std::move(procedure))) {
    m_threads.pop_back();
    return nullptr;
  }
  return raw;
}

int CWorkerThreadList::JoinFinished() {
  std::list<std::unique_ptr<CWorkerThread>> finished;
  int remaining = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_threads.begin(); it != m_threads.end();) {
      if ((*it)->IsFinished()) {
        auto next = std::next(it);
        finished.splice(finished.end(), m_threads, it);
        it = next;
      } else {
        ++it;
      }
    }
    remaining = static_cast<int>(m_threads.size());
  }
  finished.clear();  // joins outside the lock
  return remaining;
}

void CWorkerThreadList::JoinAll() {
  std::list<std::unique_ptr<CWorkerThread>> all;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    all.swap(m_threads);
  }
  all.clear();
}

int CWorkerThreadList::GetCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(m_threads.size());
}

namespace {
std::atomic<BOOL> g_backgroundRendering{TRUE};
}

BOOL IsBackgroundRenderingSupported() { return g_backgroundRendering.load(); }
void SetBackgroundRenderingSupported(BOOL supported) {
  g_backgroundRendering.store(supported ? TRUE : FALSE);
}
