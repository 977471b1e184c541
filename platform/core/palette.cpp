// Logical palette objects.
#include "platform/core/palette.h"

// Copies entry ranges, clamped to the table's end, and deletes palettes: with 256 entries, start
// 250 and count 10 copy 6.
UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const {
  if (start >= m_entries.size()) return 0;
  const UINT n = count < m_entries.size() - start ? count : UINT(m_entries.size() - start);
  for (UINT i = 0; i < n; ++i) out[i] = m_entries[start + i];
  return n;
}

BOOL DeleteObject(HPALETTE palette) {
  if (!palette) return FALSE;
  delete palette;
  return TRUE;
}
