// The colour swatch and the bevel drawing.
#include "appearance/color_controls.h"

#include <algorithm>
#include <cmath>

// Paints the colour swatch button and supplies the bevel, focus mark and colour conversion that
// other owner-drawn colour controls reuse. CColorButton::DrawItem builds the button from these
// helpers in layers, each covering part of the one before. The drawing functions reselect the
// caller's pens and brushes before returning, so DrawItem can call them between its own steps.
IMPLEMENT_DYNAMIC(CColorButton, CButton)

void Draw3DFrame(CDC* dc, int raised, int left, int top, int right, int bottom) {
  CGdiObject* previous = dc->SelectStockObject(raised ? WHITE_PEN : BLACK_PEN);
  dc->MoveTo(left, bottom);
  dc->LineTo(left, top);
  dc->LineTo(right, top);
  dc->SelectStockObject(raised ? BLACK_PEN : WHITE_PEN);
  dc->LineTo(right, bottom);
  // LineTo leaves out its end point, so the bottom left pixel keeps the first pen's colour, while
  // the top right pixel takes the second's.
  dc->LineTo(left, bottom);
  dc->SelectObject(previous);
}

void DrawColorFocus(CDC* dc, const RECT& item) {
  CPen focusPen(PS_INSIDEFRAME, 1, RGB(96, 96, 96));
  CPen* oldPen = dc->SelectObject(&focusPen);
  CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  dc->Rectangle(item.left + 2, item.top + 2, item.right - 2, item.bottom - 2);
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

namespace {
// A component as the brush takes it: truncated toward zero, its low 8 bits.
BYTE ComponentByte(double v) {
  if (!std::isfinite(v)) return 0;
  // The clamp keeps the conversion to long long defined. Out-of-range components wrap: 300.7 gives
  // 300, then 44.
  return BYTE(static_cast<long long>(std::clamp(v, -1e15, 1e15)) & 0xFF);
}
}  // namespace

COLORREF BrushColor(const KColor& c) { return RGB(ComponentByte(c.x), ComponentByte(c.y), ComponentByte(c.z)); }

void CColorButton::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = item->pDC;
  if (!dc) return;
  CBrush colour(BrushColor(m_color));
  CBrush* oldBrush = dc->SelectObject(&colour);
  CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
  RECT r = item->rcItem;

  if (item->itemState & ODS_DISABLED) {
    dc->Rectangle(r);
  } else {
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    dc->SelectStockObject(LTGRAY_BRUSH);
    dc->Rectangle(r);
    Draw3DFrame(dc, pressed ? FALSE : TRUE, r.left, r.top, r.right - 1, r.bottom - 1);
    RECT well{r.left + 5, r.top + 5, r.right - 5, r.bottom - 5};
    // The well moves one pixel right and down without changing size.
    if (pressed) {
      ++well.left;
      ++well.right;
      ++well.top;
      ++well.bottom;
    }
    dc->SelectObject(&colour);
    dc->Rectangle(well);
    Draw3DFrame(dc, FALSE, well.left, well.top, well.right - 1, well.bottom - 1);
    if (item->itemState & ODS_FOCUS) DrawColorFocus(dc, r);
  }
  // The local brush must be deselected before it is destroyed.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}
