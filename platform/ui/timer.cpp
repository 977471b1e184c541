// Window timers on QTimer, or on a manual clock that tests advance.
#include "platform/ui/timer.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/ui/wnd_p.h"

namespace {
// Keeps one list of timers, keyed by window and id, and sends WM_TIMER for them from one of two
// sources. On the real clock each entry has its own running QTimer; on the manual clock there is
// none, and Advance picks entries by their due time. ScopedManualClock moves the whole list across
// when it is made and back when it goes. The list has no lock, so it belongs to one thread.
struct TimerEntry {
  CWnd* wnd;
  UINT id;
  UINT elapse;
  DWORD due;  // manual clock only
  QTimer* qt;
};
std::vector<TimerEntry> gTimers;
bool gManual = false;
DWORD gManualNow = 0;

std::vector<TimerEntry>::iterator Find(CWnd* wnd, UINT id) {
  return std::find_if(gTimers.begin(), gTimers.end(), [&](const TimerEntry& t) { return t.wnd == wnd && t.id == id; });
}

void StartQt(TimerEntry& t) {
  t.qt = new QTimer;
  CWnd* wnd = t.wnd;
  UINT id = t.id;
  // Captures the key, not the entry, because the vector moves its entries as it grows or shrinks.
  QObject::connect(t.qt, &QTimer::timeout, [wnd, id] {
    // The entry may have gone (killed by an earlier handler) while the timeout was queued.
    if (Find(wnd, id) != gTimers.end()) wnd->SendMessage(WM_TIMER, id, 0);
  });
  t.qt->start(int(t.elapse));
}

void StopQt(TimerEntry& t) {
  if (t.qt) {
    t.qt->stop();
    // A handler may kill its own timer, so the QTimer must outlive the signal it is still
    // emitting.
    t.qt->deleteLater();
    t.qt = nullptr;
  }
}
}  // namespace

DWORD GetTickCount() {
  if (gManual) return gManualNow;
  using namespace std::chrono;
  return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

UINT LayerSetTimer(CWnd* wnd, UINT id, UINT elapse) {
  LayerKillTimer(wnd, id);
  // A period of 0 becomes 1; otherwise Advance would find the same entry due forever.
  TimerEntry t{wnd, id, std::max(elapse, 1u), 0, nullptr};
  t.due = gManualNow + t.elapse;
  if (!gManual) StartQt(t);
  gTimers.push_back(t);
  return id == 0 ? 1 : id;
}

BOOL LayerKillTimer(CWnd* wnd, UINT id) {
  auto it = Find(wnd, id);
  if (it == gTimers.end()) return FALSE;
  StopQt(*it);
  gTimers.erase(it);
  return TRUE;
}

void LayerKillAllTimers(CWnd* wnd) {
  for (auto it = gTimers.begin(); it != gTimers.end();) {
    if (it->wnd == wnd) {
      StopQt(*it);
      it = gTimers.erase(it);
    } else {
      ++it;
    }
  }
}

ScopedManualClock::ScopedManualClock() {
  gManual = true;
  for (TimerEntry& t : gTimers) {
    StopQt(t);
    // A full period starts again: at 500 with a period of 200 the timer is next due at 700.
    t.due = gManualNow + t.elapse;
  }
}

ScopedManualClock::~ScopedManualClock() {
  gManual = false;
  for (TimerEntry& t : gTimers) StartQt(t);
}

void ScopedManualClock::Advance(DWORD milliseconds) {
  // With one timer of period 100 set at 0, Advance(250) fires at 100 and 200, then leaves the
  // clock at 250.
  const DWORD end = gManualNow + milliseconds;
  for (;;) {
    auto next = std::min_element(gTimers.begin(), gTimers.end(), [](const TimerEntry& a, const TimerEntry& b) {
      return a.due < b.due;
    });
    if (next == gTimers.end() || next->due > end) break;
    gManualNow = next->due;
    // Rescheduling and copying the key come before the message, since its handler may set or kill
    // timers and so invalidate the iterator.
    next->due += next->elapse;
    CWnd* wnd = next->wnd;
    UINT id = next->id;
    wnd->SendMessage(WM_TIMER, id, 0);
  }
  gManualNow = end;
}

DWORD ScopedManualClock::Now() const { return gManualNow; }
