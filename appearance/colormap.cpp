// Colour-map lookup and records.
#include "appearance/colormap.h"

#include <climits>

#include "platform/core/numeric.h"

IMPLEMENT_SERIAL(ColorMapSegment, CObject, 0)
IMPLEMENT_SERIAL(ColorMap, CObject, 0)

void RegisterColorMapClasses() {
  CRuntimeClass::Register(RUNTIME_CLASS(ColorMapSegment));
  CRuntimeClass::Register(RUNTIME_CLASS(ColorMap));
}

void ColorMapSegment::Archive(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << WORD(1) << m_type;
    m_color.Serialize(ar);
    return;
  }
  WORD version = 0;
  ar >> version;
  if (version != 1) return;
  ar >> m_type;
  m_color.Serialize(ar);
}

void ColorMap::SetSegment(int i, int type, const KColor& color) {
  m_segments[i].SetType(WORD(type));
  m_segments[i].SetColor(color);
}

KColor ColorMap::GetColor(double t) const {
  KColor previous(0.0, 0.0, 0.0);
  double previousPosition = 0.0;
  bool found = false;
  // The positions are summed step by step as the maps were first drawn, not taken as i / 20:
  // segment 10 lies at 0.49999999999999994 and segment 20 at 1.0000000000000002.
  double position = 0.0;
  for (int i = 0; i < kSegments; ++i) {
    const ColorMapSegment& segment = m_segments[i];
    if (t <= position) found = true;
    const bool empty = segment.GetType() == ColorMapSegment::Empty;
    if (found && !empty) {
      const KColor& color = segment.GetColor();
      // Any type read from a file other than Solid and Empty blends like Linear.
      if (segment.GetType() == ColorMapSegment::Solid || position == 0.0) return color;
      const double f = (t - previousPosition) / (position - previousPosition);
      return KColor(previous.x * (1.0 - f) + color.x * f, previous.y * (1.0 - f) + color.y * f,
                    previous.z * (1.0 - f) + color.z * f);
    }
    if (!empty) {
      previous = segment.GetColor();
      previousPosition = position;
    }
    position = position + 0.05;
  }
  return KColor(0.0, 0.0, 0.0);
}

void ColorMap::Archive(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << WORD(1);
  } else {
    WORD version = 0;
    ar >> version;
    if (version != 1) return;
  }
  for (ColorMapSegment& segment : m_segments) segment.Archive(ar);
}

namespace {
// A colour component as a byte: its low 8 bits after truncation toward zero; values beyond an
// int saturate first.
inline BYTE LowByte(double component) { return BYTE(SaturateToInt(component) & 0xFF); }
}  // namespace

void ColorMap::Draw(CDC& dc, int left, int top, int right, int bottom) const {
  if (right <= left) return;
  const double step = 1.0 / (double(right) - double(left));
  double t = 0.0;
  for (int x = left; x < right; ++x) {
    const KColor c = GetColor(t);
    CBrush brush(RGB(LowByte(c.x), LowByte(c.y), LowByte(c.z)));
    // Rows top to bottom inclusive (a fill leaves out its bottom edge).
    RECT column{x, top, x + 1, bottom < INT_MAX ? bottom + 1 : bottom};
    dc.FillRect(column, &brush);
    t += step;
  }
}
