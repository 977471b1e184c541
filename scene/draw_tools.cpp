// The shared pens and brush of the draw modes.
#include "scene/draw_tools.h"

// Creates the pens and the brush once and lends them out by pointer; they stay members of this
// object, so callers must not delete them.
KDrawTools::KDrawTools()
    : m_greyPen(PS_SOLID, 1, kGrey),
      m_dashedGreyPen(PS_DASH, 1, kGrey),
      m_redPen(PS_SOLID, 1, kRed),
      m_olivePen(PS_SOLID, 1, kOlive),
      m_redBrush(kRed) {}

CPen* KDrawTools::GetPen(int number) {
  switch (number) {
    case kPenGrey: return &m_greyPen;
    case kPenDashedGrey: return &m_dashedGreyPen;
    case kPenRed: return &m_redPen;
    case kPenOlive: return &m_olivePen;
    default: return nullptr;
  }
}
