// The image view: drawing the picture and realizing its palette.
#include "app/imageview.h"

#include "app/imagedoc.h"
#include "platform/core/status_text.h"
#include "platform/ui/app.h"
#include "platform/ui/window_dc.h"

// Draws the document's picture and realizes its palette on the main window. Activation calls the
// message handler directly with the view's own handle, which selects the foreground; another
// handle selects the background.
IMPLEMENT_DYNCREATE(CImageView, CView)
BEGIN_MESSAGE_MAP(CImageView, CView)
  ON_MESSAGE(WM_USER, OnRealizePalette)
END_MESSAGE_MAP()

CImageView::CImageView() = default;
CImageView::~CImageView() = default;

// Null without a document or with one of another class; both callers test for it.
CImageDoc* CImageView::GetDocument() const { return dynamic_cast<CImageDoc*>(m_pDocument); }

void CImageView::OnDraw(CDC* dc) {
  SetStatusText("Displaying Image...");
  {
    CWaitCursor wait;
    if (CImageDoc* doc = GetDocument()) doc->m_image.Draw(*dc);
  }
  SetStatusText("Ready");
}

void CImageView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) {
  CView::OnActivateView(activate, activateView, deactiveView);
  if (activate && activateView == this) OnRealizePalette(reinterpret_cast<WPARAM>(GetSafeHwnd()), 0);
}

LRESULT CImageView::OnRealizePalette(WPARAM wParam, LPARAM) {
  CImageDoc* doc = GetDocument();
  if (!doc || !doc->m_image.m_hPalette) return 0;
  CWnd* main = AfxGetMainWnd();
  if (!main) return 0;
  CClientDC dc(main);
  const BOOL front = wParam == reinterpret_cast<WPARAM>(GetSafeHwnd());
  // The second argument asks for background use, hence the negation.
  CPalette* old = dc.SelectPalette(doc->m_image.m_hPalette, !front);
  // RealizePalette returns how many entries changed; with 0 nothing needs repainting.
  if (dc.RealizePalette() > 0) doc->UpdateAllViews(nullptr);
  // The old palette goes back before the context is destroyed on return.
  dc.SelectPalette(old, TRUE);
  return 0;
}
