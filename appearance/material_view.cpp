// CMaterialView, CAddTextureDlg and the material window's Preview commands.
#include "appearance/material_view.h"

#include <utility>

#include "appearance/material_preview.h"
#include "appearance/select_color_dlg.h"
#include "appearance/texture.h"
#include "platform/core/message_box.h"
#include "platform/ui/doccommands.h"
#include "resources/ids.h"

namespace {
// These limits serve both DoDataExchange, which reports a bad value with a message, and
// FieldsValidate, which checks silently. Both must use the same numbers, or a value could pass the
// silent check and still raise a message while the window is being destroyed.
constexpr double kMinHardness = 0.01, kMaxHardness = 30000.0;
constexpr double kMinIndexOfRefraction = 0.01, kMaxIndexOfRefraction = 100.0;

// The kinds "Add Texture" offers: entry text, code, class.
struct KOfferedKind {
  const char* text;
  int code;
  const char* className;
};
// The code travels as item data from the dialog to CreateTextureOfCode, so it is independent of an
// entry's position. Codes may have gaps: 6 finds KCheckTexture, while 2 matches no row and gives
// null.
constexpr KOfferedKind kOfferedKinds[] = {
    {"Bitmap", 1, "KBitmapTexture"},      {"Radial Wave", 3, "KRadialWaveTexture"},
    {"Wood", 4, "KWoodTexture"},          {"Marble", 5, "KMarbleTexture"},
    {"Checkerboard", 6, "KCheckTexture"}, {"Color Range", 7, "KColorRangeTexture"},
    {"Clouds", 8, "KCloudsTexture"},      {"Granite", 9, "KGraniteTexture"},
    {"Roughness", 12, "KRoughnessTexture"},
};
}  // namespace

KTexture* CreateTextureOfCode(int code) {
  for (const KOfferedKind& kind : kOfferedKinds)
    if (kind.code == code) return CreateTextureByName(kind.className);
  return nullptr;
}

// ---- CMaterialView ----

IMPLEMENT_DYNCREATE(CMaterialView, KSettingFormView)
BEGIN_MESSAGE_MAP(CMaterialView, KSettingFormView)
  ON_BN_CLICKED(IDC_MAT_COLOR, OnColor)
  ON_BN_CLICKED(IDC_MAT_FILTER, OnFilterColor)
  ON_BN_CLICKED(IDC_MAT_SPECULAR, OnSpecularColor)
  ON_BN_CLICKED(IDC_MAT_REFLECT, OnReflectColor)
  ON_EN_CHANGE(IDC_MAT_HARDNESS, OnFieldChanged)
  ON_EN_CHANGE(IDC_MAT_INDEX_OF_REFRACTION, OnFieldChanged)
  ON_EN_CHANGE(IDC_MAT_NAME, OnFieldChanged)
  ON_BN_CLICKED(IDC_MAT_PHONG, OnFieldChanged)
  ON_BN_CLICKED(IDC_MAT_ADD_TEXTURE, OnAddTexture)
  ON_BN_CLICKED(IDC_MAT_DROP_TEXTURE, OnDropTexture)
  ON_BN_CLICKED(IDC_MAT_TEXTURE_PROPERTIES, OnTextureProperties)
  ON_LBN_DBLCLK(IDC_MAT_TEXTURE_LIST, OnTextureProperties)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMaterialView::CMaterialView() : KSettingFormView(IDD_MATERIAL_FORM) {}

// Null when there is no document or it is of another class. CopyValuesToDocument and
// TakeTextureList use the result unchecked, so their callers test it first.
CMaterialDoc* CMaterialView::GetDocument() const { return dynamic_cast<CMaterialDoc*>(CFormView::GetDocument()); }

void CMaterialView::LoadFromDocument() {
  CMaterialDoc* doc = GetDocument();
  if (!doc) return;
  m_phong = doc->m_phong;
  m_hardness = doc->m_hardness;
  m_indexOfRefraction = doc->m_indexOfRefraction;
  m_name = doc->m_name;
  m_specularColor = doc->GetSpecularColor();
  m_reflectColor = doc->GetReflectColor();
  m_filterColor = doc->GetFilterColor();
  m_color = doc->GetColor();
  FillControls([&] {
    // Emptied first, because a second load would otherwise list each texture twice and
    // TakeTextureList would then put the duplicates into the document.
    m_textureList.ResetContent();
    for (POSITION pos = doc->GetTextures().GetHeadPosition(); pos;) {
      auto* texture = static_cast<KTexture*>(CObList::GetNext(pos));
      // The entry's data is set at the index AddString returns, not at a running count, so text
      // and texture stay paired wherever the list box places the entry.
      const int index = m_textureList.AddString(texture->GetName());
      m_textureList.SetItemDataPtr(index, texture);
    }
  });
}

void CMaterialView::CopyValuesToDocument() {
  CMaterialDoc* doc = GetDocument();
  doc->m_phong = WORD(m_phong);
  doc->m_hardness = m_hardness;
  doc->m_indexOfRefraction = m_indexOfRefraction;
  doc->m_specularColor = m_specularColor;
  doc->m_reflectColor = m_reflectColor;
  doc->m_filterColor = m_filterColor;
  doc->m_color = m_color;
  doc->m_name = m_name;
}

void CMaterialView::TakeTextureList() {
  CObList& textures = GetDocument()->GetTextures();
  // Drops just the pointers; the textures live on through the list box's item data. This relies on
  // every texture of the document having an entry: one without would be lost to the document and
  // never deleted by it.
  textures.RemoveAll();
  const int count = m_textureList.GetCount();
  for (int i = 0; i < count; ++i) textures.AddTail(static_cast<KTexture*>(m_textureList.GetItemDataPtr(i)));
}

void CMaterialView::SaveToDocument() {
  // Before the form is filled (a failed open) the list holds nothing of the document's.
  if (!GetDocument() || !m_textureList.IsCreated()) return;
  // A failed exchange can leave some members new and others old, which is why nothing is copied to
  // the document until the whole exchange has succeeded.
  const BOOL valid = UpdateData(TRUE);
  if (valid) CopyValuesToDocument();
  TakeTextureList();
  // Thrown last, since leaving earlier would skip the rebuilding of the texture list.
  if (!valid) AfxThrowUserException();
}

bool CMaterialView::FieldsValidate() const {
  const std::pair<UINT, std::pair<double, double>> fields[] = {
      {IDC_MAT_HARDNESS, {kMinHardness, kMaxHardness}},
      {IDC_MAT_INDEX_OF_REFRACTION, {kMinIndexOfRefraction, kMaxIndexOfRefraction}}};
  for (const auto& [id, range] : fields) {
    double value = 0;
    // Both limits are inclusive: a hardness of 30000 passes, 0.005 fails. Written as a negated
    // range test, so a NaN, which compares false with everything, is rejected too.
    if (!ParseDouble(GetDlgItemText(id), &value) || !(value >= range.first && value <= range.second)) return false;
  }
  return true;
}

void CMaterialView::OnDestroy() {
  // No message box while the window goes: a field that does not validate is dropped (the
  // document keeps its own values), the texture list is always taken.
  if (!GetDocument() || !m_textureList.IsCreated()) return;
  // FieldsValidate must come first, as UpdateData would show a message for a bad field. One bad
  // field holds back all the values, name and colours included.
  if (FieldsValidate() && UpdateData(TRUE)) CopyValuesToDocument();
  TakeTextureList();
}

void CMaterialView::DoDataExchange(CDataExchange* dx) {
  CFormView::DoDataExchange(dx);
  // The controls are attached before anything else, because the colour code at the end works on
  // the button objects.
  DDX_Control(dx, IDC_MAT_TEXTURE_LIST, m_textureList);
  DDX_Control(dx, IDC_MAT_SPECULAR, m_specularButton);
  DDX_Control(dx, IDC_MAT_REFLECT, m_reflectButton);
  DDX_Control(dx, IDC_MAT_FILTER, m_filterButton);
  DDX_Control(dx, IDC_MAT_COLOR, m_colorButton);
  DDX_Text(dx, IDC_MAT_HARDNESS, m_hardness);
  // The range check directly follows its field's DDX_Text: on failure the focus goes to the
  // control exchanged last.
  DDV_MinMaxDouble(dx, m_hardness, kMinHardness, kMaxHardness);
  DDX_Text(dx, IDC_MAT_INDEX_OF_REFRACTION, m_indexOfRefraction);
  DDV_MinMaxDouble(dx, m_indexOfRefraction, kMinIndexOfRefraction, kMaxIndexOfRefraction);
  DDX_Check(dx, IDC_MAT_PHONG, m_phong);
  DDX_Text(dx, IDC_MAT_NAME, m_name);
  // Colours have no DDX call of their own. Saving reads them from the swatches; showing writes
  // them there and repaints, as setting m_color alone draws nothing.
  if (dx->m_bSaveAndValidate) {
    m_color = m_colorButton.GetColor();
    m_specularColor = m_specularButton.GetColor();
    m_filterColor = m_filterButton.GetColor();
    m_reflectColor = m_reflectButton.GetColor();
  } else {
    const std::pair<CColorButton*, const KColor*> swatches[] = {{&m_colorButton, &m_color},
                                                                {&m_specularButton, &m_specularColor},
                                                                {&m_filterButton, &m_filterColor},
                                                                {&m_reflectButton, &m_reflectColor}};
    for (auto [button, colour] : swatches) {
      button->m_color = *colour;
      button->Invalidate(TRUE);
    }
  }
}

void CMaterialView::PickColor(CColorButton& swatch) {
  // Just the swatch holds the new colour at this point; the view's own colour member follows at
  // the next saving exchange.
  if (PickSwatchColor(swatch)) MarkDocumentModified();
}

void CMaterialView::ListAgain(int index, KTexture* texture) {
  // A list box cannot change an entry's text in place, so the entry is removed and added anew. Its
  // position may change, hence the data and the selection go to the new index. The texture itself
  // is untouched.
  m_textureList.DeleteString(index);
  const int again = m_textureList.AddString(texture->GetName());
  m_textureList.SetItemDataPtr(again, texture);
  m_textureList.SetCurSel(again);
}

void CMaterialView::OnAddTexture() {
  CMaterialDoc* doc = GetDocument();
  if (!doc) return;
  CAddTextureDlg dlg(this);
  if (dlg.DoModal() != IDOK) return;
  KTexture* texture = CreateTextureOfCode(dlg.m_textureCode);
  if (!texture) return;
  // The document owns the texture at once (the list's order is taken at the next store), so
  // it is deleted exactly once whatever ends the window.
  doc->AddTexture(texture);
  // Listed before its properties are edited, so that a TakeTextureList running meanwhile finds the
  // texture and keeps it in the document.
  const int index = m_textureList.AddString(texture->GetName());
  m_textureList.SetItemDataPtr(index, texture);
  texture->EditProperties();
  ListAgain(index, texture);
  MarkDocumentModified();
}

void CMaterialView::OnDropTexture() {
  const int index = m_textureList.GetCurSel();
  if (index == LB_ERR) return;
  // The pointer is read before the entry goes, since its item data goes with it. The entry must go
  // as well, or the next TakeTextureList would hand the document a deleted texture.
  auto* texture = static_cast<KTexture*>(m_textureList.GetItemDataPtr(index));
  m_textureList.DeleteString(index);
  m_textureList.SetCurSel(-1);
  // Out of the document's list before it is deleted: nothing can reach or delete it again.
  if (CMaterialDoc* doc = GetDocument())
    if (POSITION pos = doc->GetTextures().Find(texture)) doc->GetTextures().RemoveAt(pos);
  delete texture;
  MarkDocumentModified();
}

void CMaterialView::OnTextureProperties() {
  const int index = m_textureList.GetCurSel();
  if (index == LB_ERR) return;
  auto* texture = static_cast<KTexture*>(m_textureList.GetItemDataPtr(index));
  texture->EditProperties();
  ListAgain(index, texture);
  // EditProperties reports nothing back here, so the document is marked modified even if the edit
  // was cancelled.
  MarkDocumentModified();
}

// ---- CAddTextureDlg ----

IMPLEMENT_DYNAMIC(CAddTextureDlg, CDialog)
BEGIN_MESSAGE_MAP(CAddTextureDlg, CDialog)
  ON_LBN_DBLCLK(IDC_ADD_TEXTURE_LIST, OnOK)
  ON_LBN_SELCHANGE(IDC_ADD_TEXTURE_LIST, OnSelectionChanged)
END_MESSAGE_MAP()

CAddTextureDlg::CAddTextureDlg(CWnd* parent) : CDialog(IDD_ADD_TEXTURE, parent) {}

void CAddTextureDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_ADD_TEXTURE_LIST, m_textureList);
}

BOOL CAddTextureDlg::OnInitDialog() {
  // The base call runs the data exchange that attaches m_textureList; before it there is no list
  // box to fill.
  CDialog::OnInitDialog();
  for (const KOfferedKind& kind : kOfferedKinds) {
    const int index = m_textureList.AddString(kind.text);
    m_textureList.SetItemData(index, DWORD_PTR(kind.code));
  }
  m_textureList.SetCurSel(-1);
  // Called by hand because SetCurSel sends no selection-change notice; without it OK would start
  // out enabled with nothing selected.
  OnSelectionChanged();
  return TRUE;
}

void CAddTextureDlg::OnSelectionChanged() {
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(m_textureList.GetCurSel() != LB_ERR);
}

void CAddTextureDlg::OnOK() {
  const int index = m_textureList.GetCurSel();
  // A double-click on the list comes straight here without passing the OK button, so the disabled
  // button alone does not rule out an empty selection.
  if (index == LB_ERR) return;
  // Stored before the dialog ends, as OnAddTexture reads it once DoModal has returned.
  m_textureCode = int(m_textureList.GetItemData(index));
  EndDialog(IDOK);
}

// ---- the Preview commands ----

namespace {
void RunPreview(CDocument& doc, UINT id) {
  const char* workspace = id == ID_PREVIEW_SPHERE ? kPreviewSphereWorkspace
                          : id == ID_PREVIEW_BOX  ? kPreviewBoxWorkspace
                                                  : kPreviewComplexWorkspace;
  // The cast relies on these handlers being registered for CMaterialDoc alone. The temporary path
  // lives until RenderPreview returns, and the renderer is given its own CString copy.
  static_cast<CMaterialDoc&>(doc).RenderPreview(PreviewFilePath(workspace));
}

// Maps a menu id to the document's background value by its distance from the black id: black gives
// 0 + 1 = 1, the id two above it gives 3. The ids must therefore be consecutive and in the same
// order as the enum.
BYTE BackgroundOf(UINT id) { return BYTE(id - ID_PREVIEW_BACKGROUND_BLACK + CMaterialDoc::kPreviewBlack); }

void SetBackground(CDocument& doc, UINT id) { static_cast<CMaterialDoc&>(doc).m_previewBackground = BackgroundOf(id); }

void UpdateBackground(CDocument& doc, CCmdUI& cmdUI) {
  cmdUI.Enable(TRUE);
  // Each menu item compares its own value with the document's, so choosing another background
  // moves the check mark without any item being cleared explicitly.
  cmdUI.SetCheck(static_cast<CMaterialDoc&>(doc).m_previewBackground == BackgroundOf(cmdUI.m_nID) ? 1 : 0);
}

// Each row covers a range from first to last id, so the ids between them must belong to the same
// group. RunPreview treats any id other than sphere and box as the complex workspace.
constexpr KDocCommand kMaterialCommands[] = {
    {ID_PREVIEW_SPHERE, ID_PREVIEW_COMPLEX, RunPreview, nullptr},
    {ID_PREVIEW_BACKGROUND_BLACK, ID_PREVIEW_BACKGROUND_GRADIENT, SetBackground, UpdateBackground},
};
}  // namespace

void RegisterMaterialCommands() { RegisterDocumentCommands(RUNTIME_CLASS(CMaterialDoc), kMaterialCommands); }
