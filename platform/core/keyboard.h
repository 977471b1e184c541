// Asynchronous key state as the render in the user-interface thread reads it to see Esc.
#pragma once
#include <cstdint>

#include "platform/core/types.h"

constexpr int VK_ESCAPE = 0x1B;

// The key's state: bit 15 set while it is down, bit 0 set when it was pressed since the
// previous reading (which this reading clears).
std::int16_t GetAsyncKeyState(int virtualKey);
// The window layer (and tests) report key presses and releases here, from any thread.
void NoteKeyEvent(int virtualKey, bool down);
