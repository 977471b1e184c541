// CRenderView: the form in which render settings are edited. It keeps its own copy of the values, filled
// from the document when first shown and given back when the document is stored.
#pragma once
#include "platform/ui/formview.h"
#include "render/render_doc.h"

class CRenderView : public KSettingFormView {
  DECLARE_DYNCREATE(CRenderView)
  DECLARE_MESSAGE_MAP()
 public:
  CRenderView();

  CRenderDoc* GetDocument() const;
  void LoadFromDocument() override;
  // Reads the controls with validation and only then copies the values into the document (the
  // integers cut to 16 bits). A value that fails shows its message, keeps the focus on its field
  // and ends the store (CUserException): the document stays modified and its file untouched.
  void SaveToDocument() override;
  void DoDataExchange(CDataExchange* dx) override;

  CEdit m_widthEdit;
  CEdit m_heightEdit;
  UINT m_width = 160;
  UINT m_height = 120;
  UINT m_depthLimit = 3;
  UINT m_octreeLimit = 6;
  int m_jpegQuality = 80;
  double m_pixelRatio = 1.0;
  int m_showWhenDone = 1;
  CString m_name;
  int m_supersampling = 0;  // index in the radio group: None, Low, Medium, High

};
