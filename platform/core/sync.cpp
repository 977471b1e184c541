// Events, worker threads and their owner.
#include "platform/core/sync.h"

#include <algorithm>
#include <chrono>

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
  if (m_joinable) return FALSE;
  m_finished->store(false);
  m_procedure = std::move(procedure);
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return FALSE;
  // The process default, raised to the minimum when it is smaller.
  std::size_t stack = 0;
  pthread_attr_t defaults;
  if (pthread_getattr_default_np(&defaults) == 0) {
    pthread_attr_getstacksize(&defaults, &stack);
    pthread_attr_destroy(&defaults);
  }
  int rc = pthread_attr_setstacksize(&attr, std::max(stack, kMinStackSize));
  if (rc == 0) rc = pthread_create(&m_thread, &attr, &CWorkerThread::Run, this);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    m_procedure = nullptr;
    return FALSE;
  }
  m_joinable = true;
  return TRUE;
}

void* CWorkerThread::Run(void* self) {
  auto* worker = static_cast<CWorkerThread*>(self);
  // The procedure may end this object (a worker that deletes its own): nothing of the object
  // is touched once it runs.
  std::function<void()> procedure = std::move(worker->m_procedure);
  std::shared_ptr<std::atomic<bool>> finished = worker->m_finished;
  procedure();
  finished->store(true);
  return nullptr;
}

bool CWorkerThread::IsCurrentThread() const { return m_joinable && pthread_equal(m_thread, pthread_self()) != 0; }

CWorkerThread::~CWorkerThread() {
  if (IsCurrentThread())
    pthread_detach(m_thread);
  else
    Join();
}

void CWorkerThread::Join() {
  if (!m_joinable || IsCurrentThread()) return;
  pthread_join(m_thread, nullptr);
  m_joinable = false;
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
