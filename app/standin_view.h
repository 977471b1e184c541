// A plain view for the document kinds whose own view is not part of the program yet: it shows an
// empty white window so that the document can be made, opened, saved and closed.
#pragma once
#include "platform/ui/view.h"

class KStandInView : public CView {
  DECLARE_DYNCREATE(KStandInView)
 public:
  void OnDraw(CDC* dc) override {}
};
