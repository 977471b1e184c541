// The start-up box.
#include "app/splash.h"

#include "app/about.h"
#include "resources/ids.h"

IMPLEMENT_DYNAMIC(CSplashDlg, CDialog)

CSplashDlg::CSplashDlg() : CDialog(IDD_SPLASH) {
  // OnInitDialog runs inside Create, so the box is centred and filled before UpdateWindow paints
  // it without waiting.
  if (Create(IDD_SPLASH, nullptr)) UpdateWindow();
}

BOOL CSplashDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  FillProgramLines(this, m_picture);
  return TRUE;
}
