// KDibImage: one picture read through the imaging calls as a packed DIB, with its palette, drawn on a DC.
#pragma once
#include "platform/core/dc.h"
#include "platform/core/object.h"
#include "platform/core/palette.h"
#include "platform/imaging/imaging.h"

// Held by value by the image document (read, prepared for the screen, drawn) and by the bitmap
// texture (read, widened to 24 bits, sampled during a render). One thread uses an image at a
// time; different images may be used on different threads at once.
//
// Empty (no DIB) -> loaded (Load) -> widened (ExpandToTrueColor) or prepared (PrepareForDisplay)
// -> empty again (Free, a new Load, destruction). A failed Load leaves the image empty.
class KDibImage : public CObject {
 public:
  KDibImage() = default;
  // Deletes the palette, then frees the DIB.
  ~KDibImage() override;
  KDibImage(const KDibImage&) = delete;
  KDibImage& operator=(const KDibImage&) = delete;

  // As the destructor, leaving the image empty.
  void Free();
  // Releases what is held, then reads the picture at the full path. FALSE (and empty) when the
  // file cannot be read as a picture.
  BOOL Load(const char* fullPath);
  // Widens the picture to 24 bits a pixel; FALSE (nothing changed) on failure or when empty.
  // The palette is not touched.
  BOOL ExpandToTrueColor();
  // Fits the picture to the colour depth of the DC: deeper than 8 bits nothing changes (TRUE);
  // otherwise the picture is reduced to 2^depth colours and given a palette, TRUE when a palette
  // was made. FALSE without a DIB or when the reduction fails (the picture then stays as it was).
  BOOL PrepareForDisplay(CDC& dc);
  // Draws the picture 1:1 at the DC's origin, with its palette selected as a background palette
  // for the copy; nothing without a DIB.
  void Draw(CDC& dc);

  // The picture's size in pixels; 0 when empty.
  LONG GetWidth() const;
  LONG GetHeight() const;
  // The pixel rows: 40 + 4 * biClrUsed bytes into the DIB; null when empty.
  const BYTE* GetBits() const;

  // Read directly by the users: the packed DIB (null when none) and the palette made for a
  // display of 256 colours or fewer (null when none). Both are owned by the image.
  HDIB m_hDib = nullptr;
  HPALETTE m_hPalette = nullptr;
};
