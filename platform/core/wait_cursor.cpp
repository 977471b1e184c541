// The wait-cursor seam.
#include "platform/core/wait_cursor.h"

#include <mutex>

namespace {
std::mutex& HandlerMutex() {
  static std::mutex m;
  return m;
}
WaitCursorHandler& Handler() {
  static WaitCursorHandler handler;
  return handler;
}
void Show(bool on) {
  WaitCursorHandler handler;
  {
    std::lock_guard<std::mutex> lock(HandlerMutex());
    handler = Handler();
  }
  if (handler) handler(on);
}
}  // namespace

WaitCursorHandler SetWaitCursorHandler(WaitCursorHandler handler) {
  std::lock_guard<std::mutex> lock(HandlerMutex());
  WaitCursorHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

KWaitCursor::KWaitCursor() : m_on(true) { Show(true); }

KWaitCursor::~KWaitCursor() { Restore(); }

void KWaitCursor::Restore() {
  if (!m_on) return;
  m_on = false;
  Show(false);
}
