// The wait cursor of long document operations, shown while a scope lives, with a seam the window layer fills.
#pragma once
#include <functional>

// Called with TRUE when the first scope opens and FALSE when the last one closes.
using WaitCursorHandler = std::function<void(bool show)>;

// Installs the handler (the window layer's override cursor) and returns the one it replaces.
// Without a handler the scopes only count.
WaitCursorHandler SetWaitCursorHandler(WaitCursorHandler handler);

// Shows the wait cursor while it lives; nested scopes show it once. Being an object, it is
// restored on every way out of the operation, an exception included.
class KScopedWaitCursor {
 public:
  KScopedWaitCursor();
  ~KScopedWaitCursor();
  KScopedWaitCursor(const KScopedWaitCursor&) = delete;
  KScopedWaitCursor& operator=(const KScopedWaitCursor&) = delete;

  // How many scopes are open (user-interface thread only).
  static int Depth();
};
