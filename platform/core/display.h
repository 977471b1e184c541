// What the system offers the program: the display's colour depth, as device contexts of the
// screen report it, and whether renders may run on worker threads.
#pragma once
#include "platform/core/types.h"

// Bits per pixel of the display (one plane). 24 unless set: every display here is true colour.
int GetDisplayBitsPerPixel();

// Sets the depth that the display reports: the window layer from the screen, tests to take the
// palette paths of 8- and 4-bit displays. Returns the previous depth. Safe from any thread.
int SetDisplayBitsPerPixel(int bits);

// For tests: reports the depth while it lives, then the one before.
class ScopedDisplayBitsPerPixel {
 public:
  explicit ScopedDisplayBitsPerPixel(int bits) : m_previous(SetDisplayBitsPerPixel(bits)) {}
  ~ScopedDisplayBitsPerPixel() { SetDisplayBitsPerPixel(m_previous); }
  ScopedDisplayBitsPerPixel(const ScopedDisplayBitsPerPixel&) = delete;
  ScopedDisplayBitsPerPixel& operator=(const ScopedDisplayBitsPerPixel&) = delete;

 private:
  int m_previous;
};

// Whether renders run on worker threads (always on this platform). Asked anew at each use;
// tests turn it off to run renders in the calling thread. Returns the previous setting.
BOOL IsBackgroundRenderingSupported();
BOOL SetBackgroundRenderingSupported(BOOL supported);

// For tests: renders run on worker threads or not while it lives, then as before.
class ScopedBackgroundRendering {
 public:
  explicit ScopedBackgroundRendering(BOOL supported) : m_previous(SetBackgroundRenderingSupported(supported)) {}
  ~ScopedBackgroundRendering() { SetBackgroundRenderingSupported(m_previous); }
  ScopedBackgroundRendering(const ScopedBackgroundRendering&) = delete;
  ScopedBackgroundRendering& operator=(const ScopedBackgroundRendering&) = delete;

 private:
  BOOL m_previous;
};
