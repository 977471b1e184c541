// The clock of window timers and holds: the real one, or a manual one that tests advance.
#pragma once
#include "platform/core/types.h"

// Milliseconds of the layer's clock (steady; manual while a ScopedManualClock lives).
DWORD GetTickCount();

// While it lives, timers (CWnd::SetTimer) fire only when the test advances this clock: Advance
// delivers every WM_TIMER that falls due, in time order, on the calling (user-interface) thread.
// Timers already running keep their period and are moved onto the manual clock.
class ScopedManualClock {
 public:
  ScopedManualClock();
  ~ScopedManualClock();
  ScopedManualClock(const ScopedManualClock&) = delete;
  ScopedManualClock& operator=(const ScopedManualClock&) = delete;

  void Advance(DWORD milliseconds);
  DWORD Now() const;
};
