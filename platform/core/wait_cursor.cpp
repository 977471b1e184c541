// The wait-cursor scopes and their handler.
#include "platform/core/wait_cursor.h"

namespace {
WaitCursorHandler& Handler() {
  static WaitCursorHandler handler;
  return handler;
}
// A plain int without a lock, so scopes must open and close on one thread.
int g_depth = 0;
}  // namespace

// If swapped while a scope is open, the new handler gets the closing false without a true before
// it.
WaitCursorHandler SetWaitCursorHandler(WaitCursorHandler handler) {
  WaitCursorHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

KScopedWaitCursor::KScopedWaitCursor() {
  if (g_depth++ == 0 && Handler()) Handler()(true);
}

KScopedWaitCursor::~KScopedWaitCursor() {
  if (--g_depth == 0 && Handler()) Handler()(false);
}

int KScopedWaitCursor::Depth() { return g_depth; }
