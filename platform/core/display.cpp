// The display's colour depth and the background-rendering setting.
#include "platform/core/display.h"

#include <atomic>

namespace {
std::atomic<int> g_displayBits{24};
std::atomic<BOOL> g_backgroundRendering{TRUE};
}

int GetDisplayBitsPerPixel() { return g_displayBits.load(std::memory_order_relaxed); }

int SetDisplayBitsPerPixel(int bits) { return g_displayBits.exchange(bits, std::memory_order_relaxed); }

BOOL IsBackgroundRenderingSupported() { return g_backgroundRendering.load(); }

BOOL SetBackgroundRenderingSupported(BOOL supported) {
  return g_backgroundRendering.exchange(supported ? TRUE : FALSE);
}
