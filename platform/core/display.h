// What the system offers the program: the display's colour depth, as device contexts of the
// screen report it, and whether renders may run on worker threads.
#pragma once
#include <vector>

#include "platform/core/types.h"

class CPalette;

// Bits per pixel of the display (one plane). 24 unless set: every display here is true colour.
int GetDisplayBitsPerPixel();

// Sets the depth that the display reports: the window layer from the screen, tests to take the
// palette paths of 8- and 4-bit displays. Returns the previous depth. Safe from any thread.
int SetDisplayBitsPerPixel(int bits);

// The system palette of a display of 8 bits or fewer: 2^depth entries, all free when the depth is
// set. Realizing a logical palette maps its colours into it: in the foreground its colours take
// the entries from the first on; in the background only colours not there yet take entries that
// are still free. Returns how many entries changed (always 0 on a deeper display). Safe from any
// thread.
UINT RealizeOnSystemPalette(const CPalette& palette, BOOL background);
// The colours of the system palette's used entries in entry order (empty on a deeper display).
std::vector<COLORREF> GetSystemPaletteColors();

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
