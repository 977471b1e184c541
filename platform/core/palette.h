// Logical palettes: the colours a picture wants the display to realize on 256-colour screens.
#pragma once
#include <utility>
#include <vector>

#include "platform/core/types.h"

struct PALETTEENTRY {
  BYTE peRed = 0;
  BYTE peGreen = 0;
  BYTE peBlue = 0;
  BYTE peFlags = 0;
};

class CPalette {
 public:
  explicit CPalette(std::vector<PALETTEENTRY> entries) : m_entries(std::move(entries)) {}
  CPalette(const CPalette&) = delete;
  CPalette& operator=(const CPalette&) = delete;

  UINT GetEntryCount() const { return UINT(m_entries.size()); }
  // Copies up to count entries from start; returns how many were copied.
  UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const;
  const std::vector<PALETTEENTRY>& Entries() const { return m_entries; }

 private:
  std::vector<PALETTEENTRY> m_entries;
};

// A palette handle is the palette object itself; whoever made it deletes it with DeleteObject.
using HPALETTE = CPalette*;

// Deletes the palette; FALSE for a null handle.
BOOL DeleteObject(HPALETTE palette);
