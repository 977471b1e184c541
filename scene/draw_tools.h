// The shared pens and brush of the draw modes; the application owns one set and lends it to its views.
#pragma once
#include "platform/core/dc.h"

// Pen numbers of the draw modes (KViewTran::SetDrawMode).
enum : int {
  kPenBlack = 1,       // stock black pen, stock black brush
  kPenGrey = 2,        // solid 1-pixel grey pen
  kPenWhite = 3,       // stock white pen, stock white brush (erasing)
  kPenDashedGrey = 4,  // dashed 1-pixel grey pen
  kPenRed = 5,         // solid 1-pixel red pen, red brush (highlighted selection)
  kPenOlive = 6,       // solid 1-pixel olive pen (lights)
};

class KDrawTools {
 public:
  KDrawTools();
  KDrawTools(const KDrawTools&) = delete;
  KDrawTools& operator=(const KDrawTools&) = delete;

  // The tools' own pen of that number (2, 4, 5 or 6), null for the stock pens and unknown numbers.
  CPen* GetPen(int number);
  CBrush* GetRedBrush() { return &m_redBrush; }

  static constexpr COLORREF kGrey = RGB(128, 128, 128);
  static constexpr COLORREF kRed = RGB(255, 50, 50);
  static constexpr COLORREF kOlive = RGB(128, 128, 0);

 private:
  CPen m_greyPen;
  CPen m_dashedGreyPen;
  CPen m_redPen;
  CPen m_olivePen;
  CBrush m_redBrush;
};
