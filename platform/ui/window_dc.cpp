// Device contexts over a view's back buffer.
#include "platform/ui/window_dc.h"

#include <QWidget>

#include "platform/ui/view.h"
#include "platform/ui/wnd_p.h"

CViewDC::CViewDC(CWnd* wnd) : m_view(dynamic_cast<CView*>(wnd)) {}

CViewDC::~CViewDC() {
  if (QWidget* c = ClientOf(m_view)) c->update();
}
