// Packed device-independent bitmaps: the 40-byte header, the colour table and pixel addressing.
#pragma once
#include <cstddef>

#include "platform/core/types.h"

// Compression, colour-table use and the copy raster operation of DIB drawing.
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD SRCCOPY = 0x00CC0020;

// The header at the start of a packed DIB, in the order and widths of its 40 bytes.
struct BITMAPINFOHEADER {
  DWORD biSize = 40;
  LONG biWidth = 0;
  LONG biHeight = 0;  // positive: the rows are stored bottom row first
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = BI_RGB;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;  // the exact number of colour-table entries (0 for 24 bits)
  DWORD biClrImportant = 0;
};

// A colour-table entry as it lies in the DIB: blue, green, red, a zero byte.
struct RGBQUAD {
  BYTE rgbBlue = 0;
  BYTE rgbGreen = 0;
  BYTE rgbRed = 0;
  BYTE rgbReserved = 0;
};

constexpr std::size_t kDibHeaderSize = 40;

// The header's fields read from / written to the first 40 bytes, little-endian, field by field.
BITMAPINFOHEADER ReadDibHeader(const void* dib);
void WriteDibHeader(void* dib, const BITMAPINFOHEADER& header);

// Bytes of one stored row: width * bits rounded up to whole 32-bit words.
constexpr std::size_t DibRowBytes(std::size_t width, unsigned bitCount) {
  return (width * bitCount + 31) / 32 * 4;
}

// The colour-table index of pixel x in a stored row of a 1-, 4- or 8-bit DIB (lower depths pack
// their pixels from the high bits of each byte down).
inline unsigned DibPaletteIndex(const BYTE* row, std::size_t x, unsigned bitCount) {
  if (bitCount == 8) return row[x];
  const std::size_t bit = x * bitCount;
  return (row[bit / 8] >> (8 - bitCount - unsigned(bit % 8))) & ((1u << bitCount) - 1);
}

// Whether the header describes a DIB this program reads: 40-byte header, positive width and
// height, one plane, uncompressed, 1, 4, 8 or 24 bits, a colour table that fits the depth.
bool IsSupportedDibHeader(const BITMAPINFOHEADER& header);

// The colour of pixel (x, y), y counted from the top row, of the DIB whose header and colour
// table are at info and whose rows are at bits; an index past the colour table gives black.
// The header must be supported and (x, y) inside the picture.
COLORREF DibPixelColor(const void* info, const void* bits, LONG x, LONG y);
