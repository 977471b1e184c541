// CFormView: a document's view made from a dialog template. The views of setting documents keep their own copy
// of the document's values and give them back through the CSettingView seam when the document is written.
#pragma once
#include "platform/core/setting_view.h"
#include "platform/ui/dialog.h"
#include "platform/ui/view.h"

class CFormView : public CView, public CSettingView {
  DECLARE_DYNAMIC(CFormView)
  DECLARE_MESSAGE_MAP()
 public:
  explicit CFormView(UINT templateId);
  ~CFormView() override;

  // The form's background: light grey.
  void OnDraw(CDC* dc) override;
  // The members go into the controls, then the view's own initial update.
  void OnInitialUpdate() override;
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx) {}
  // A setting view reads its controls (UpdateData(TRUE)) and copies its values into the document
  // only when every one passes; the form itself copies nothing.
  void SaveToDocument() override {}
  void OnDocumentUpdate(CDocumentObserver* sender, LPARAM hint, CObject* hintObject) override {
    CView::OnDocumentUpdate(sender, hint, hintObject);
  }
  // Both observer faces of the form answer as the view.
  CFrameWnd* GetParentFrame() const override { return CView::GetParentFrame(); }
  void DestroyFrame() override { CView::DestroyFrame(); }
  // Sizes the frame around the view so that the view's client area is the form's size (or only
  // shrinks it).
  void ResizeParentToFit(BOOL shrinkOnly = TRUE);
  // The form's size in pixels.
  CSize GetFormSize() const;
  // An edit of a setting window: the document is marked modified and the frame refreshes its
  // title, once (nothing when it already is modified).
  void MarkDocumentModified();
  UINT GetTemplateId() const { return m_nIDTemplate; }

  void SetDlgItemText(UINT id, const char* text) { ::SetDlgItemText(this, id, text); }
  CString GetDlgItemText(UINT id) const { return ::GetDlgItemText(this, id); }
  void CheckDlgButton(UINT id, UINT check) { ::CheckDlgButton(this, id, check); }
  UINT IsDlgButtonChecked(UINT id) const { return ::IsDlgButtonChecked(this, id); }
  LRESULT SendDlgItemMessage(UINT id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendDlgItemMessage(this, id, message, wParam, lParam);
  }

 protected:
  int OnCreate();

  UINT m_nIDTemplate;
};

// The form of a setting document (material, environment, render settings). Its values come from
// the document when the window is first shown; an edit of a field marks the document modified,
// but the view's own filling of its controls does not.
class KSettingFormView : public CFormView {
  DECLARE_DYNAMIC(KSettingFormView)
  DECLARE_MESSAGE_MAP()
 public:
  using CFormView::CFormView;

  // The form's own update, the frame fitted to the form, then the values from the document.
  void OnInitialUpdate() override;
  // The document's values into the view's members and its controls.
  virtual void LoadFromDocument() = 0;

 protected:
  // The members into the controls (and whatever else fill does), not taken for an edit.
  void FillControls() {
    FillControls([] {});
  }
  template <class Fill>
  void FillControls(Fill fill) {
    m_loading = true;
    fill();
    UpdateData(FALSE);
    m_loading = false;
  }
  // The fields' change handler: marks the document modified unless the view is filling them.
  void OnFieldChanged();

 private:
  bool m_loading = false;
};
