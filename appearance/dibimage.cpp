// The bitmap wrapper: reading, widening, fitting to the display and drawing a packed DIB.
#include "appearance/dibimage.h"

// Holds at most one packed DIB and one palette, and every conversion replaces the held DIB with
// its result. Load empties the image first, so a failed read leaves nothing of the previous
// picture. Draw and the getters work on whichever DIB is held at that moment.
KDibImage::~KDibImage() { Free(); }

void KDibImage::Free() {
  if (m_hPalette) DeleteObject(m_hPalette);
  m_hPalette = nullptr;
  if (m_hDib) DIBFree(m_hDib);
  m_hDib = nullptr;
}

BOOL KDibImage::Load(const char* fullPath) {
  Free();
  m_hDib = ReadFileIntoDIB(fullPath);
  return m_hDib != nullptr;
}

BOOL KDibImage::ExpandToTrueColor() {
  if (!m_hDib) return FALSE;
  HDIB wide = ExpandToTrueDIB(m_hDib);
  if (!wide) return FALSE;
  // The result can be the very DIB passed in; freeing it then would leave m_hDib pointing at
  // released memory.
  if (wide != m_hDib) {
    DIBFree(m_hDib);
    m_hDib = wide;
  }
  return TRUE;
}

BOOL KDibImage::PrepareForDisplay(CDC& dc) {
  if (!m_hDib) return FALSE;
  const int depth = dc.GetDeviceCaps(BITSPIXEL) * dc.GetDeviceCaps(PLANES);
  if (depth > 8) return TRUE;
  // A device of no colour depth has no colours to reduce to: the reduction fails.
  if (depth < 1) return FALSE;
  // A display of 4 planes with 1 bit each has depth 4, so 1 << 4 = 16 colours are asked for.
  HDIB reduced = ReduceDIB(m_hDib, 1 << depth, 1);
  if (!reduced) return FALSE;
  if (reduced != m_hDib) {
    DIBFree(m_hDib);
    m_hDib = reduced;
  }
  if (m_hPalette) DeleteObject(m_hPalette);
  m_hPalette = CreateDIBPalette(m_hDib);
  return m_hPalette != nullptr;
}

void KDibImage::Draw(CDC& dc) {
  if (!m_hDib) return;
  CPalette* old = nullptr;
  if (m_hPalette) old = dc.SelectPalette(m_hPalette, TRUE);
  const LONG w = GetWidth();
  const LONG h = GetHeight();
  // The packed DIB begins with its header and colour table, so the same pointer also serves as the
  // bitmap info.
  dc.StretchDIBits(0, 0, w, h, 0, 0, w, h, GetBits(), m_hDib, DIB_RGB_COLORS, SRCCOPY);
  if (m_hPalette) dc.SelectPalette(old, TRUE);
}

LONG KDibImage::GetWidth() const { return m_hDib ? ReadDibHeader(m_hDib).biWidth : 0; }

LONG KDibImage::GetHeight() const { return m_hDib ? ReadDibHeader(m_hDib).biHeight : 0; }

const BYTE* KDibImage::GetBits() const {
  // With biClrUsed at 256 the rows start at 40 + 4 * 256 = 1064; after a count of 0 they follow
  // the header directly.
  return m_hDib ? m_hDib + kDibHeaderSize + 4 * std::size_t(ReadDibHeader(m_hDib).biClrUsed) : nullptr;
}
