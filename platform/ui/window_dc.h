// Device contexts of a view's back buffer: drawing outside a paint (CClientDC) and inside one (CPaintDC).
#pragma once
#include "platform/core/dc.h"

class CWnd;
class CView;

// Draws into the view's back buffer; what it draws reaches the screen at the next copy.
class CViewDC : public CRecordingDC {
 public:
  explicit CViewDC(CWnd* wnd);
  ~CViewDC() override;
  int GetDeviceCaps(int index) const override { return CDC::GetDeviceCaps(index); }

 protected:
  CView* m_view;
};

class CClientDC : public CViewDC {
 public:
  explicit CClientDC(CWnd* wnd) : CViewDC(wnd) {}
};

class CPaintDC : public CViewDC {
 public:
  explicit CPaintDC(CWnd* wnd) : CViewDC(wnd) {}
};
