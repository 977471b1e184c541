// Message targets, the posted-message queue and its pump.
#include "platform/core/messages.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/core/sync.h"

// Delivers messages to handlers through one process-wide queue, with the targets known by handle.
// PostMessage queues and returns; SendMessage calls the handler directly on the owner's thread,
// and from another thread queues an entry and waits until it is run, taken off or dropped.
// PumpMessages runs entries on whichever thread calls it, and some thread has to keep pumping for
// waiting senders to get answers. One mutex guards targets, queue and notifier, and is released
// before handlers, deleters or the notifier run, since these may call back in.
struct KMessageTarget {
  MessageHandler handler;
  std::thread::id owner;
};

namespace {

// A message sent from another thread: the sender waits for its result.
struct SentMessage {
  CEvent done{TRUE, FALSE};
  LRESULT result = 0;
};

struct QueuedMessage {
  MSG msg;
  // Null for a posted message; shared, so that the entry and the waiting sender both keep it
  // alive.
  std::shared_ptr<SentMessage> sent;
};

struct MessageSystem {
  std::mutex mutex;
  std::condition_variable queued;
  // Shared ownership keeps a target alive while its handler runs, even when that handler destroys
  // it.
  std::unordered_map<HWND, std::shared_ptr<KMessageTarget>> targets;
  std::deque<QueuedMessage> queue;
  std::function<void()> notifier;
};

MessageSystem& System() {
  static MessageSystem system;
  return system;
}

std::shared_ptr<KMessageTarget> FindTarget(HWND hwnd) {
  MessageSystem& s = System();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.targets.find(hwnd);
  return it == s.targets.end() ? nullptr : it->second;
}

BOOL Enqueue(QueuedMessage entry) {
  MessageSystem& s = System();
  std::function<void()> notifier;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // Checked under the same lock as the push, so DestroyMessageTarget cannot leave an entry
    // behind for a handle already gone.
    if (s.targets.find(entry.msg.hwnd) == s.targets.end()) return FALSE;
    s.queue.push_back(std::move(entry));
    notifier = s.notifier;
  }
  s.queued.notify_all();
  if (notifier) notifier();
  return TRUE;
}

bool TakeMessage(QueuedMessage* out, HWND hwnd, bool remove) {
  MessageSystem& s = System();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (hwnd != nullptr && it->msg.hwnd != hwnd) continue;
    *out = *it;
    if (remove) s.queue.erase(it);
    return true;
  }
  return false;
}

LRESULT Run(const MSG& msg) {
  std::shared_ptr<KMessageTarget> target = FindTarget(msg.hwnd);
  // The target may have gone since the message was taken off the queue; the answer is then 0.
  if (!target || !target->handler) return 0;
  return target->handler(msg.message, msg.wParam, msg.lParam);
}

void RunQueued(const QueuedMessage& entry) {
  LRESULT result = Run(entry.msg);
  if (entry.sent) {
    // The result must be stored before the event is set, since the sender reads it as soon as it
    // wakes.
    entry.sent->result = result;
    entry.sent->done.SetEvent();
  }
}

}  // namespace

HWND CreateMessageTarget(MessageHandler handler) {
  auto target = std::make_shared<KMessageTarget>();
  target->handler = std::move(handler);
  target->owner = std::this_thread::get_id();
  // The target's address serves as the handle; it is read here because the move below empties the
  // pointer.
  HWND hwnd = target.get();
  MessageSystem& s = System();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.targets.emplace(hwnd, std::move(target));
  return hwnd;
}

namespace {
std::mutex g_deleterMutex;
std::map<UINT, PostedPayloadDeleter>& Deleters() {
  static std::map<UINT, PostedPayloadDeleter> deleters;
  return deleters;
}
}  // namespace

void SetPostedPayloadDeleter(UINT message, PostedPayloadDeleter deleter) {
  std::lock_guard<std::mutex> lock(g_deleterMutex);
  if (deleter)
    Deleters()[message] = deleter;
  else
    Deleters().erase(message);
}

void DestroyMessageTarget(HWND hwnd) {
  MessageSystem& s = System();
  std::deque<QueuedMessage> dropped;
  std::shared_ptr<KMessageTarget> target;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.targets.find(hwnd);
    if (it == s.targets.end()) return;
    target = std::move(it->second);
    s.targets.erase(it);
    for (auto q = s.queue.begin(); q != s.queue.end();) {
      if (q->msg.hwnd == hwnd) {
        // Moved out and dealt with after the lock is released, because a deleter may itself post
        // or destroy.
        dropped.push_back(std::move(*q));
        q = s.queue.erase(q);
      } else {
        ++q;
      }
    }
  }
  // A sender waiting on a dropped message gets 0 rather than waiting for ever; what a posted
  // one carries for its receiver is freed here instead.
  for (QueuedMessage& entry : dropped) {
    if (entry.sent) {
      entry.sent->done.SetEvent();
      continue;
    }
    PostedPayloadDeleter deleter = nullptr;
    {
      std::lock_guard<std::mutex> lock(g_deleterMutex);
      auto it = Deleters().find(entry.msg.message);
      if (it != Deleters().end()) deleter = it->second;
    }
    if (deleter) deleter(entry.msg.wParam, entry.msg.lParam);
  }
}

BOOL IsWindow(HWND hwnd) { return FindTarget(hwnd) ? TRUE : FALSE; }

// TRUE means queued, not handled. On FALSE no deleter runs, so the payload stays with the caller.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return Enqueue(QueuedMessage{MSG{hwnd, message, wParam, lParam}, nullptr});
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<KMessageTarget> target = FindTarget(hwnd);
  if (!target) return 0;
  if (target->owner == std::this_thread::get_id())
    return target->handler ? target->handler(message, wParam, lParam) : 0;
  auto sent = std::make_shared<SentMessage>();
  if (!Enqueue(QueuedMessage{MSG{hwnd, message, wParam, lParam}, sent})) return 0;
  // Waits without a limit, until some thread pumps the entry, peeks it off the queue or destroys
  // the target.
  sent->done.Lock(INFINITE);
  return sent->result;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, BOOL remove) {
  QueuedMessage entry;
  if (!TakeMessage(&entry, hwnd, remove != FALSE)) return FALSE;
  if (msg != nullptr) *msg = entry.msg;
  // A cross-thread send taken off the queue without being run still frees its sender.
  if (remove && entry.sent) entry.sent->done.SetEvent();
  return TRUE;
}

LRESULT DispatchMessage(const MSG& msg) { return Run(msg); }

BOOL WaitMessage(DWORD milliseconds) {
  MessageSystem& s = System();
  std::unique_lock<std::mutex> lock(s.mutex);
  // Testing the queue again guards against spurious wake-ups; the message itself stays queued.
  auto any = [&s] { return !s.queue.empty(); };
  if (milliseconds == INFINITE) {
    s.queued.wait(lock, any);
    return TRUE;
  }
  return s.queued.wait_for(lock, std::chrono::milliseconds(milliseconds), any) ? TRUE : FALSE;
}

int PumpMessages() {
  int count = 0;
  QueuedMessage entry;
  // Messages that handlers post during the loop are run too, so a handler that keeps posting keeps
  // it going.
  while (TakeMessage(&entry, nullptr, true)) {
    RunQueued(entry);
    ++count;
  }
  return count;
}

BOOL PumpMessagesUntil(const std::function<bool()>& condition, DWORD milliseconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    PumpMessages();
    if (condition()) return TRUE;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return FALSE;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    // Waits at most 20 ms at a time, because the condition may come true without any message: with
    // 50 left it waits 20, with 7 it waits 7.
    WaitMessage(static_cast<DWORD>(left < 20 ? left : 20));
  }
}

std::function<void()> SetPostedMessageNotifier(std::function<void()> notifier) {
  MessageSystem& s = System();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::swap(s.notifier, notifier);
  return notifier;
}
