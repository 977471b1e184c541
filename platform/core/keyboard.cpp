// Asynchronous key state kept from the key events the window layer reports.
#include "platform/core/keyboard.h"

#include <mutex>

namespace {
// Keeps, for 256 key codes under one mutex, whether each is down and whether it went down since
// its last reading.
struct KeyState {
  bool down = false;
  bool pressedSinceReading = false;
};
std::mutex g_mutex;
KeyState g_keys[256];
}  // namespace

std::int16_t GetAsyncKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  std::lock_guard<std::mutex> lock(g_mutex);
  KeyState& key = g_keys[virtualKey];
  // A key tapped between readings gives 1, then 0; one still held gives 0x8001, then 0x8000.
  std::uint16_t state = (key.down ? 0x8000u : 0u) | (key.pressedSinceReading ? 1u : 0u);
  key.pressedSinceReading = false;
  return static_cast<std::int16_t>(state);
}

void NoteKeyEvent(int virtualKey, bool down) {
  if (virtualKey < 0 || virtualKey > 255) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  KeyState& key = g_keys[virtualKey];
  // Repeated down events of a held key are not new presses.
  if (down && !key.down) key.pressedSinceReading = true;
  key.down = down;
}
