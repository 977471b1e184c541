// Device contexts of a view's back buffer: drawing outside a paint (CClientDC) and inside one (CPaintDC).
// The pixel rules are the raster DC's; text and DIB copies are drawn with Qt.
#pragma once
#include "platform/core/raster_dc.h"

class CWnd;
class CView;

class CViewDC : public CRasterDC {
 public:
  // Over the view's back buffer (a window without one draws nothing).
  explicit CViewDC(CWnd* wnd);
  // What was drawn reaches the screen at the next copy.
  ~CViewDC() override;

 protected:
  void DoTextOut(POINT at, const CString& text) override;
  int DoStretchDIBits(const RECT& dest, const RECT& src, const void* bits, const void* info, UINT usage,
                      DWORD rop) override;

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
