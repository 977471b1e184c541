// The display's colour depth, as device contexts of the screen report it.
#pragma once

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
