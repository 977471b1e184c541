// The start-up box: shown modeless, without a title bar, while the program starts.
#pragma once
#include "platform/ui/dialog.h"

class CSplashDlg : public CDialog {
  DECLARE_DYNAMIC(CSplashDlg)
 public:
  // Makes the box at once, centred on the screen, and paints it.
  CSplashDlg();
  BOOL OnInitDialog() override;

  CBitmapButton m_picture;
};
