// CRenderView.
#include "render/render_view.h"

#include "resources/ids.h"

// Edits the render settings through a form that works on its own copy of the values.
// LoadFromDocument copies the document's settings into the members and fills the controls;
// SaveToDocument reads the controls back and then hands the members to the document.
// DoDataExchange ties the members to their controls for both directions, and a change or click in
// the controls listed here goes to the inherited OnFieldChanged.
IMPLEMENT_DYNCREATE(CRenderView, KSettingFormView)
BEGIN_MESSAGE_MAP(CRenderView, KSettingFormView)
  ON_EN_CHANGE(IDC_RDR_WIDTH, OnFieldChanged)
  ON_EN_CHANGE(IDC_RDR_HEIGHT, OnFieldChanged)
  ON_EN_CHANGE(IDC_RDR_PIXEL_RATIO, OnFieldChanged)
  ON_EN_CHANGE(IDC_RDR_JPEG_QUALITY, OnFieldChanged)
  ON_EN_CHANGE(IDC_RDR_OCTREE_LIMIT, OnFieldChanged)
  ON_EN_CHANGE(IDC_RDR_DEPTH_LIMIT, OnFieldChanged)
  ON_EN_CHANGE(IDC_RDR_NAME, OnFieldChanged)
  ON_BN_CLICKED(IDC_RDR_AUTO_DISPLAY, OnFieldChanged)
  ON_BN_CLICKED(IDC_RDR_SS_LOW, OnFieldChanged)
  ON_BN_CLICKED(IDC_RDR_SS_MEDIUM, OnFieldChanged)
  ON_BN_CLICKED(IDC_RDR_SS_HIGH, OnFieldChanged)
  ON_BN_CLICKED(IDC_RDR_SS_NONE, OnFieldChanged)
END_MESSAGE_MAP()

CRenderView::CRenderView() : KSettingFormView(IDD_RENDER_FORM) {}

// Null when there is no document or it is of another type; loading and saving then do nothing.
CRenderDoc* CRenderView::GetDocument() const { return dynamic_cast<CRenderDoc*>(CFormView::GetDocument()); }

void CRenderView::LoadFromDocument() {
  const CRenderDoc* doc = GetDocument();
  if (!doc) return;
  m_width = doc->GetWidth();
  m_height = doc->GetHeight();
  m_depthLimit = doc->GetDepthLimit();
  m_pixelRatio = doc->GetPixelRatio();
  m_octreeLimit = doc->GetOctreeLimit();
  m_jpegQuality = doc->GetJpegQuality();
  m_showWhenDone = doc->GetShowWhenDone();
  m_name = doc->GetName();
  m_supersampling = doc->GetSupersampling();
  FillControls();
}

void CRenderView::SaveToDocument() {
  CRenderDoc* doc = GetDocument();
  if (!doc) return;
  // Must come before the first setter: throwing here keeps the document from being half updated.
  if (!UpdateData(TRUE)) AfxThrowUserException();
  doc->SetWidth(WORD(m_width));
  doc->SetHeight(WORD(m_height));
  doc->SetDepthLimit(WORD(m_depthLimit));
  doc->SetPixelRatio(m_pixelRatio);
  doc->SetOctreeLimit(WORD(m_octreeLimit));
  doc->SetJpegQuality(WORD(m_jpegQuality));
  doc->SetShowWhenDone(BYTE(m_showWhenDone));
  doc->SetName(m_name);
  doc->SetSupersampling(WORD(m_supersampling));
}

void CRenderView::DoDataExchange(CDataExchange* dx) {
  CFormView::DoDataExchange(dx);
  DDX_Control(dx, IDC_RDR_WIDTH, m_widthEdit);
  DDX_Control(dx, IDC_RDR_HEIGHT, m_heightEdit);
  DDX_Text(dx, IDC_RDR_WIDTH, m_width);
  // A range check has to follow its own field's DDX call directly, because a failed check returns
  // the focus to the control exchanged last.
  DDV_MinMaxUInt(dx, m_width, CRenderDoc::kMinSize, CRenderDoc::kMaxSize);
  DDX_Text(dx, IDC_RDR_HEIGHT, m_height);
  DDV_MinMaxUInt(dx, m_height, CRenderDoc::kMinSize, CRenderDoc::kMaxSize);
  DDX_Text(dx, IDC_RDR_DEPTH_LIMIT, m_depthLimit);
  DDV_MinMaxUInt(dx, m_depthLimit, CRenderDoc::kMinDepthLimit, CRenderDoc::kMaxDepthLimit);
  DDX_Text(dx, IDC_RDR_PIXEL_RATIO, m_pixelRatio);
  DDV_MinMaxDouble(dx, m_pixelRatio, CRenderDoc::kMinPixelRatio, CRenderDoc::kMaxPixelRatio);
  DDX_Text(dx, IDC_RDR_OCTREE_LIMIT, m_octreeLimit);
  DDV_MinMaxUInt(dx, m_octreeLimit, CRenderDoc::kMinOctreeLimit, CRenderDoc::kMaxOctreeLimit);
  DDX_Text(dx, IDC_RDR_JPEG_QUALITY, m_jpegQuality);
  DDV_MinMaxInt(dx, m_jpegQuality, CRenderDoc::kMinJpegQuality, CRenderDoc::kMaxJpegQuality);
  DDX_Check(dx, IDC_RDR_AUTO_DISPLAY, m_showWhenDone);
  DDX_Text(dx, IDC_RDR_NAME, m_name);
  // Takes the first button of the group; the member holds the position within it, so the button
  // order must match the numbering the document stores.
  DDX_Radio(dx, IDC_RDR_SS_NONE, m_supersampling);
}
