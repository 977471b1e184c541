// CFormView: the template's controls on a view's client area.
#include "platform/ui/formview.h"

#include <QWidget>

#include "platform/ui/controls_p.h"
#include "platform/ui/frame.h"
#include "platform/ui/wnd_p.h"

// Builds a view's controls from a dialog template, moves values between members and controls, and
// fits the frame to the form. KSettingFormView adds the document's values and uses m_loading to
// tell its own filling from a user's edit.
IMPLEMENT_DYNAMIC(KSettingFormView, CFormView)
BEGIN_MESSAGE_MAP(KSettingFormView, CFormView)
END_MESSAGE_MAP()

void KSettingFormView::OnInitialUpdate() {
  // Filling the controls can fire their change handlers; the flag keeps OnFieldChanged from
  // marking the document modified.
  m_loading = true;
  CFormView::OnInitialUpdate();
  m_loading = false;
  ResizeParentToFit(FALSE);
  ResizeParentToFit(FALSE);
  LoadFromDocument();
}

void KSettingFormView::OnFieldChanged() {
  if (!m_loading) MarkDocumentModified();
}

IMPLEMENT_DYNAMIC(CFormView, CView)
BEGIN_MESSAGE_MAP(CFormView, CView)
  ON_WM_CREATE()
END_MESSAGE_MAP()

CFormView::CFormView(UINT templateId) : m_nIDTemplate(templateId) {}

CFormView::~CFormView() = default;

// Returning -1 for an unknown template makes the window's creation fail.
int CFormView::OnCreate() {
  const KDialogResource* res = GetResources().FindDialog(m_nIDTemplate);
  if (!res) return -1;
  CreateDialogControls(this, *res);
  const CSize size = GetFormSize();
  if (QWidget* c = ClientOf(this)) {
    c->setMinimumSize(1, 1);
    if (!WidgetOf(this)->parentWidget() || c->width() < 2) WidgetOf(this)->resize(size.cx, size.cy);
  }
  return 0;
}

CSize CFormView::GetFormSize() const {
  const KDialogResource* res = GetResources().FindDialog(m_nIDTemplate);
  if (!res) return CSize{};
  RECT r{0, 0, res->cx, res->cy};
  // Converts dialog units to pixels in place; as the origin is 0, right and bottom are the size.
  MapDialogRect(&r);
  return CSize{r.right, r.bottom};
}

void CFormView::OnDraw(CDC* dc) {
  RECT r;
  GetClientRect(&r);
  dc->FillSolidRect(r, kDialogGrey);
}

void CFormView::OnInitialUpdate() {
  UpdateData(FALSE);
  CView::OnInitialUpdate();
}

BOOL CFormView::UpdateData(BOOL saveAndValidate) {
  return RunDataExchange(this, saveAndValidate, [this](CDataExchange* dx) { DoDataExchange(dx); });
}

void CFormView::MarkDocumentModified() {
  CDocument* doc = GetDocument();
  if (!doc || doc->IsModified()) return;
  doc->SetModifiedFlag(TRUE);
  if (CFrameWnd* frame = GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
}

// With a 420x340 frame, a 400x300 client and a 500x200 form, the frame becomes 520x240, or 420x240
// when only shrinking.
void CFormView::ResizeParentToFit(BOOL shrinkOnly) {
  CWnd* frame = GetParentFrame();
  QWidget* client = ClientOf(this);
  if (!frame || !client) return;
  QWidget* fw = WidgetOf(frame);
  if (!fw) return;
  const CSize form = GetFormSize();
  // What the frame adds around the view's client area stays; the client takes the form's size.
  const int extraX = fw->width() - client->width();
  const int extraY = fw->height() - client->height();
  int w = form.cx + extraX;
  int h = form.cy + extraY;
  if (shrinkOnly) {
    w = std::min(w, fw->width());
    h = std::min(h, fw->height());
  }
  fw->resize(w, h);
}
