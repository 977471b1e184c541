// The imaging calls over GraphicsMagick: pictures read into packed device-independent bitmaps.
#pragma once
#include <cstdint>

#include "platform/core/dib.h"
#include "platform/core/palette.h"

// A packed DIB in one block: the 40-byte header, biClrUsed colour-table entries, then the rows,
// bottom row first, each padded to a multiple of 4 bytes. The handle is the block's address
// (callers read the header and pixels through it); null is no picture. Every handle these calls
// return is released once, with DIBFree.
using HDIB = BYTE*;

// The largest picture read: each side, and the pixel count. A file that declares more is
// refused before its pixels are allocated.
constexpr LONG kMaxImageSide = 65535;
constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 26;
// The largest image file read.
constexpr std::uint64_t kMaxImageFileBytes = std::uint64_t(1) << 30;

// Initialises the imaging library once, at start-up, before any thread reads a picture. Later
// calls do nothing. The calls below are then safe on several threads at once, each on its own
// DIB.
void InitializeImaging();

// A new DIB of the picture in the file (a stored name: backslashes and any case are resolved),
// or null when the file cannot be read as a picture. BMP, JPEG, PCX, TIFF and Photo CD files are
// known by their contents, Targa files (which carry no signature) by the extension ".tga"; any
// other kind is refused. Pictures with a palette of at most 256 colours become 8-bit DIBs with
// that colour table, all others 24-bit DIBs; 16-bit samples, grey and CMYK become 8-bit RGB and
// transparency is dropped. A damaged or truncated file gives null (a colour map that cannot be
// read included); stray bytes that the decoder skips whole, with every pixel decoded, do not.
HDIB ReadFileIntoDIB(const char* path);

// A 24-bit DIB of the same picture: the handle itself when it already is one, otherwise a new DIB
// (the caller frees the old one). Null on failure.
HDIB ExpandToTrueDIB(HDIB dib);

// A DIB of the same picture with at most maxColors colours (more than 256 count as 256), 1 bit per
// pixel for 2 colours, 4 for up to 16, otherwise 8. A picture that already has few enough colours
// keeps them exactly; others are quantised, with error diffusion when dither is nonzero. The
// handle itself when it already fits, otherwise a new DIB (the caller frees the old one). Null on
// failure or when maxColors is below 2.
HDIB ReduceDIB(HDIB dib, int maxColors, int dither);

// A new palette of the DIB's colour table, owned by the caller (DeleteObject); null for a DIB
// without colour table (24 bits) or on failure.
HPALETTE CreateDIBPalette(HDIB dib);

// Releases the DIB; null does nothing.
void DIBFree(HDIB dib);
