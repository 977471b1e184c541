// The display's colour depth and the background-rendering setting.
#include "platform/core/display.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

#include "platform/core/palette.h"

namespace {
// Atomic so that the depth can be read without g_paletteMutex; changing it still takes the mutex,
// because the palette table must change with it.
std::atomic<int> g_displayBits{24};
std::atomic<BOOL> g_backgroundRendering{TRUE};

// The entries of the system palette; an empty entry is free.
std::mutex g_paletteMutex;
std::vector<std::optional<COLORREF>> g_systemPalette;

// Depth 8 gives 256 entries and depth 4 gives 16; a depth outside 1 to 8 gives 0, meaning no
// system palette.
std::size_t PaletteSize(int bits) { return bits >= 1 && bits <= 8 ? std::size_t(1) << bits : 0; }
}  // namespace

int GetDisplayBitsPerPixel() { return g_displayBits.load(std::memory_order_relaxed); }

int SetDisplayBitsPerPixel(int bits) {
  std::lock_guard<std::mutex> lock(g_paletteMutex);
  const int previous = g_displayBits.exchange(bits, std::memory_order_relaxed);
  // Another depth is another display: its system palette starts free.
  g_systemPalette.assign(PaletteSize(bits), std::nullopt);
  return previous;
}

UINT RealizeOnSystemPalette(const CPalette& palette, BOOL background) {
  std::lock_guard<std::mutex> lock(g_paletteMutex);
  const std::size_t size = PaletteSize(g_displayBits.load(std::memory_order_relaxed));
  if (size == 0) return 0;
  if (g_systemPalette.size() != size) g_systemPalette.assign(size, std::nullopt);
  UINT changed = 0;
  const std::vector<PALETTEENTRY>& entries = palette.Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const COLORREF c = RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
    if (!background) {
      // In the foreground colour i goes to entry i, and colours past the table are dropped.
      // Entries that already match are not counted.
      if (i >= size) break;
      if (g_systemPalette[i] != c) {
        g_systemPalette[i] = c;
        ++changed;
      }
      continue;
    }
    // In the background a colour found anywhere is shared. With entries red, free, free, the
    // palette red, blue, blue fills one entry and returns 1.
    if (std::find(g_systemPalette.begin(), g_systemPalette.end(), std::optional<COLORREF>(c)) != g_systemPalette.end())
      continue;
    auto slot = std::find(g_systemPalette.begin(), g_systemPalette.end(), std::nullopt);
    // With no free entry left, later colours could not be placed either.
    if (slot == g_systemPalette.end()) break;
    *slot = c;
    ++changed;
  }
  return changed;
}

std::vector<COLORREF> GetSystemPaletteColors() {
  std::lock_guard<std::mutex> lock(g_paletteMutex);
  std::vector<COLORREF> out;
  // Free entries are skipped, so a position in the result need not be the entry's index.
  for (const auto& e : g_systemPalette)
    if (e) out.push_back(*e);
  return out;
}

BOOL IsBackgroundRenderingSupported() { return g_backgroundRendering.load(); }

BOOL SetBackgroundRenderingSupported(BOOL supported) {
  return g_backgroundRendering.exchange(supported ? TRUE : FALSE);
}
