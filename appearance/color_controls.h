// The colour swatch (an owner-drawn button showing a colour) and the bevel drawing it shares with the
// colour-map controls.
#pragma once
#include "platform/ui/controls.h"
#include "scene/vector.h"

// A bevel around (left, top)..(right, bottom): raised has light left and top edges and dark right
// and bottom edges, sunken the reverse. The pen selected before is selected again.
void Draw3DFrame(CDC* dc, int raised, int left, int top, int right, int bottom);

// The focus mark of an owner-drawn colour control: a grey rectangle 2 pixels inside the item,
// nothing filled. The pen, brush and background mode selected before are selected again.
void DrawColorFocus(CDC* dc, const RECT& item);

// A colour as a brush takes it: each component truncated toward zero and its low 8 bits taken
// (a component that is not finite gives 0).
COLORREF BrushColor(const KColor& color);

// A push button (owner-draw style) that shows its colour. Owners set the colour by assigning the
// member and repaint the button.
class CColorButton : public CButton {
  DECLARE_DYNAMIC(CColorButton)
 public:
  KColor GetColor() const { return m_color; }
  // Enabled: a grey bevelled button (sunken while pressed) with the colour in a sunken well,
  // the focus as a dark grey frame. Disabled: the colour alone, outlined in black.
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  KColor m_color;  // components 0 to 255
};
