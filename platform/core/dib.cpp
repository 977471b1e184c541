// Packed DIB header reading and writing and pixel lookup.
#include "platform/core/dib.h"

#include "platform/core/assert.h"

namespace {

// Each byte is widened before its shift, because a plain BYTE is promoted to int and a high top
// byte would reach the sign bit. The bytes 28 00 00 00 in hex give 40.
DWORD GetU32(const BYTE* p) {
  return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}
WORD GetU16(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }
void PutU32(BYTE* p, DWORD v) {
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
  p[2] = BYTE(v >> 16);
  p[3] = BYTE(v >> 24);
}
void PutU16(BYTE* p, WORD v) {
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
}

}  // namespace

// Reading by offset makes the result independent of alignment, struct padding and the machine's
// byte order. The caller must supply 40 readable bytes; the values are judged separately by
// IsSupportedDibHeader.
BITMAPINFOHEADER ReadDibHeader(const void* dib) {
  const BYTE* p = static_cast<const BYTE*>(dib);
  BITMAPINFOHEADER h;
  h.biSize = GetU32(p + 0);
  h.biWidth = LONG(GetU32(p + 4));
  h.biHeight = LONG(GetU32(p + 8));
  h.biPlanes = GetU16(p + 12);
  h.biBitCount = GetU16(p + 14);
  h.biCompression = GetU32(p + 16);
  h.biSizeImage = GetU32(p + 20);
  h.biXPelsPerMeter = LONG(GetU32(p + 24));
  h.biYPelsPerMeter = LONG(GetU32(p + 28));
  h.biClrUsed = GetU32(p + 32);
  h.biClrImportant = GetU32(p + 36);
  return h;
}

void WriteDibHeader(void* dib, const BITMAPINFOHEADER& h) {
  BYTE* p = static_cast<BYTE*>(dib);
  PutU32(p + 0, h.biSize);
  PutU32(p + 4, DWORD(h.biWidth));
  PutU32(p + 8, DWORD(h.biHeight));
  PutU16(p + 12, h.biPlanes);
  PutU16(p + 14, h.biBitCount);
  PutU32(p + 16, h.biCompression);
  PutU32(p + 20, h.biSizeImage);
  PutU32(p + 24, DWORD(h.biXPelsPerMeter));
  PutU32(p + 28, DWORD(h.biYPelsPerMeter));
  PutU32(p + 32, h.biClrUsed);
  PutU32(p + 36, h.biClrImportant);
}

bool IsSupportedDibHeader(const BITMAPINFOHEADER& h) {
  if (h.biSize != kDibHeaderSize || h.biWidth <= 0 || h.biHeight <= 0 || h.biPlanes != 1 ||
      h.biCompression != BI_RGB)
    return false;
  switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
      // An 8-bit picture may have 1 to 256 entries, a 1-bit one 1 or 2. Zero is refused because
      // DibPixelColor takes biClrUsed as the exact table length.
      return h.biClrUsed >= 1 && h.biClrUsed <= (DWORD(1) << h.biBitCount);
    case 24:
      return h.biClrUsed == 0;
    default:
      return false;
  }
}

COLORREF DibPixelColor(const void* info, const void* bits, LONG x, LONG y) {
  const BITMAPINFOHEADER h = ReadDibHeader(info);
  KASSERT(IsSupportedDibHeader(h) && x >= 0 && x < h.biWidth && y >= 0 && y < h.biHeight);
  // Rows lie bottom first: with height 3, y = 0 is stored row 2. A 24-bit row of width 5 takes 16
  // bytes, its 15 rounded up.
  const BYTE* row = static_cast<const BYTE*>(bits) +
                    std::size_t(h.biHeight - 1 - y) * DibRowBytes(std::size_t(h.biWidth), h.biBitCount);
  if (h.biBitCount == 24) {
    const BYTE* px = row + 3 * std::size_t(x);
    return RGB(px[2], px[1], px[0]);
  }
  const DWORD index = DibPaletteIndex(row, std::size_t(x), h.biBitCount);
  // A pixel can name an entry the table lacks, such as 12 in a 4-bit picture with 10 colours; this
  // test keeps the read inside the table.
  if (index >= h.biClrUsed) return RGB(0, 0, 0);
  const BYTE* entry = static_cast<const BYTE*>(info) + kDibHeaderSize + 4 * std::size_t(index);
  return RGB(entry[2], entry[1], entry[0]);
}
