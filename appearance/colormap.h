// ColorMap and ColorMapSegment: 21 segments at positions 0 to 1 that turn a value into a colour.
#pragma once
#include "platform/core/archive.h"
#include "platform/core/dc.h"
#include "platform/core/object.h"
#include "scene/vector.h"

class ColorMapSegment : public CObject {
  DECLARE_SERIAL(ColorMapSegment)
 public:
  enum Type : WORD { Solid = 0, Linear = 1, Empty = 2 };

  ColorMapSegment() = default;
  ColorMapSegment(const ColorMapSegment&) = default;
  ColorMapSegment& operator=(const ColorMapSegment&) = default;
  ~ColorMapSegment() override = default;

  KColor GetColor() const { return m_color; }
  void SetColor(const KColor& color) { m_color = color; }
  WORD GetType() const { return m_type; }
  void SetType(WORD type) { m_type = type; }

  // WORD version 1, WORD type, three doubles of the colour (28 bytes). Loading another
  // version reads nothing more and keeps the segment as it was.
  virtual void Archive(CArchive& ar);

 private:
  WORD m_type = Empty;
  KColor m_color;
};

class ColorMap : public CObject {
  DECLARE_SERIAL(ColorMap)
 public:
  static constexpr int kSegments = 21;

  // 21 Empty black segments: black for every value.
  ColorMap() = default;
  ColorMap(const ColorMap&) = default;
  ColorMap& operator=(const ColorMap&) = default;
  ~ColorMap() override = default;

  // The first non-Empty segment at or beyond t decides: Solid gives its colour, Linear blends
  // from the previous non-Empty segment (black at 0 when there is none); beyond the last
  // non-Empty segment the result is black. Allocates nothing.
  KColor GetColor(double t) const;
  // Segment i's colour (i from 0 to 20, not checked).
  KColor GetSegmentColor(int i) const { return m_segments[i].GetColor(); }
  void SetSegment(int i, int type, const KColor& color);
  const ColorMapSegment& GetSegment(int i) const { return m_segments[i]; }

  // Paints the map as a horizontal gradient: one solid column per x from left to right - 1,
  // rows top to bottom inclusive, t stepping by 1 / (right - left) from 0. Each component is
  // truncated toward zero (saturating) and its low 8 bits taken. Nothing when right <= left.
  void Draw(CDC& dc, int left, int top, int right, int bottom) const;

  // WORD version 1, then the 21 segment records (590 bytes); written inside the record of
  // the texture that holds the map, never as an object. Loading another version reads
  // nothing more and keeps the map as it was.
  virtual void Archive(CArchive& ar);

 private:
  ColorMapSegment m_segments[kSegments];
};

void RegisterColorMapClasses();
