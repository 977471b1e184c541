// The image view: the document's picture drawn 1:1 at the view's origin, with its palette in the
// display's palette protocol.
#pragma once
#include "platform/ui/view.h"

class CImageDoc;

class CImageView : public CView {
  DECLARE_DYNCREATE(CImageView)
  DECLARE_MESSAGE_MAP()
 public:
  CImageView();
  ~CImageView() override;

  CImageDoc* GetDocument() const;
  // "Displaying Image..." with the wait cursor while the picture is drawn, then "Ready".
  void OnDraw(CDC* dc) override;
  // Being activated puts this view's palette in front.
  void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
  // The private palette message (WM_USER): the picture's palette is realized on the main
  // window, in the foreground when wParam is this view's own window handle, otherwise in the
  // background; when that changed system colours, every view of the document repaints. 0.
  LRESULT OnRealizePalette(WPARAM wParam, LPARAM lParam);
};
