// The wait cursor as the program's operations show it around a long step, with a seam that tests record.
#pragma once
#include <functional>

// Called with true when the wait cursor goes on and false when it goes off again. The window
// layer installs one that changes the cursor; without one the calls go nowhere.
using WaitCursorHandler = std::function<void(bool on)>;

// Installs the handler and returns the one it replaces.
WaitCursorHandler SetWaitCursorHandler(WaitCursorHandler handler);

// Shows the wait cursor while it lives (on the user-interface thread); restored on every way out of its scope. Nested ones
// each switch it on and off again, as the handler counts them.
class KWaitCursor {
 public:
  KWaitCursor();
  ~KWaitCursor();
  KWaitCursor(const KWaitCursor&) = delete;
  KWaitCursor& operator=(const KWaitCursor&) = delete;
  // Ends the wait cursor before the scope does (later calls, and the destructor, do nothing).
  void Restore();

 private:
  bool m_on = false;
};
