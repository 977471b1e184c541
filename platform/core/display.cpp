// The display's colour depth.
#include "platform/core/display.h"

#include <atomic>

namespace {
std::atomic<int> g_displayBits{24};
}

int GetDisplayBitsPerPixel() { return g_displayBits.load(std::memory_order_relaxed); }

int SetDisplayBitsPerPixel(int bits) { return g_displayBits.exchange(bits, std::memory_order_relaxed); }
