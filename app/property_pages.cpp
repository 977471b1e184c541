// The property pages.
#include "app/property_pages.h"

#include <algorithm>

#include "appearance/select_color_dlg.h"
#include "platform/ui/app.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/filedialog.h"
#include "resources/ids.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/workspace.h"

// Moves settings between dialog controls and the public members that a page shares with its
// caller. The framework's data exchange does most of it: the base OnInitDialog fills the controls
// through DoDataExchange, and a saving exchange reads them back, with range checks on some
// numbers. Choices of a camera or a master go around the exchange: OnInitDialog stores object
// pointers as list item data, and OnOK turns the selection back into a pointer. Browse and Edit
// for setting files share two helpers that take the kind of file as a parameter. The form page
// also changes which sibling pages its sheet holds while the sheet is open.
IMPLEMENT_DYNAMIC(CViewGeneralPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CCameraViewGeneralPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CCameraGeneralPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CObjectGeneralPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CLightGeneralPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CExternalPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CLayerGeneralPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CWorkspaceGeneralPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CInfoPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CObjectGeneralPage, CPropertyPage)
  ON_BN_CLICKED(IDC_PROP_IS_CLONE, OnCloneClicked)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CLightGeneralPage, CPropertyPage)
  ON_BN_CLICKED(IDC_PROP_LIGHT_COLOR, OnColor)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CLayerGeneralPage, CPropertyPage)
  ON_BN_CLICKED(IDC_PROP_MATERIAL_BROWSE, OnBrowse)
  ON_BN_CLICKED(IDC_PROP_MATERIAL_EDIT, OnEdit)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CWorkspaceGeneralPage, CPropertyPage)
  ON_BN_CLICKED(IDC_PROP_RENDER_BROWSE, OnRenderBrowse)
  ON_BN_CLICKED(IDC_PROP_RENDER_EDIT, OnRenderEdit)
  ON_BN_CLICKED(IDC_PROP_ENVIRONMENT_BROWSE, OnEnvironmentBrowse)
  ON_BN_CLICKED(IDC_PROP_ENVIRONMENT_EDIT, OnEnvironmentEdit)
END_MESSAGE_MAP()

namespace {
// What Browse and Edit do with a file name, by the kind of file: the file dialog's default
// extension and filter, and the document template Edit opens the file through.
struct KSettingFileKind {
  // Appended by the file dialog when the user types a name without an extension.
  const char* defaultExt;
  // Pairs of shown text and pattern separated by bars; the double bar ends the list.
  const char* filter;
  // Must equal the resource id of a registered document template, since EditFile finds the
  // template by comparing the two.
  UINT templateId;
};
const KSettingFileKind kMaterialFiles{"mat", "Material Files (*.mat)|*.mat||", IDR_MATERIAL};
const KSettingFileKind kRenderFiles{"rdr", "Render Files (*.rdr)|*.rdr||", IDR_RENDER};
const KSettingFileKind kEnvironmentFiles{"env", "Environment Files (*.env)|*.env||", IDR_ENVIRONMENT};

// The folder part of a path: everything before its last separator; empty when it has none.
CString FolderOf(const CString& path) {
  // ReverseFind gives -1 for a separator that is absent, so the larger index is the last separator
  // of either sort. In "scenes\mats/wood.mat" the indexes are 6 and 11, the cut is 11 and the
  // result is "scenes\mats".
  const int cut = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return cut < 0 ? CString() : path.Left(cut);
}

// Browse: the page's controls are read, a file is picked starting from the name's full path,
// and the name becomes the picked path made relative to its store folder.
void BrowseForFile(CPropertyPage& page, KFileName& name, const KSettingFileKind& kind) {
  // Reading the controls first makes the dialog start from the name as typed, and keeps the page's
  // other unsaved edits from being overwritten by the UpdateData(FALSE) at the end. If a control
  // fails its check, no dialog opens.
  if (!page.UpdateData(TRUE)) return;
  const CString full = name.GetFullPath();
  CFileDialog dlg(TRUE, kind.defaultExt, full, OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                  kind.filter, &page);
  dlg.m_strInitialDir = FolderOf(full);
  // Cancel leaves the name as it was read from the control.
  if (dlg.DoModal() != IDOK) return;
  name.SetName(dlg.GetPathName());
  name.MakeRelative();
  page.UpdateData(FALSE);
}

// Edit: the file opens through its kind's document template in an ordinary, visible window.
// An empty name names no file, so nothing opens (the template would make a new document).
void EditFile(const KFileName& name, const KSettingFileKind& kind) {
  const CString full = name.GetFullPath();
  CWinApp* app = AfxGetApp();
  if (full.IsEmpty() || !app) return;
  // The first template with the kind's id takes the file; if none is registered under that id,
  // nothing opens.
  for (CDocTemplate* tmpl : app->GetDocManager()->GetTemplates())
    if (tmpl->GetResourceId() == kind.templateId) {
      tmpl->OpenDocumentFile(full, TRUE);
      return;
    }
}

// The entry of a list whose item data is the pointer; -1 when none has it.
int FindItemData(const CComboBox& list, const void* data) {
  // An entry without item data would compare equal to null, so a null pointer is answered before
  // the search. The -1 can go straight to SetCurSel, which then clears the selection.
  if (!data) return -1;
  for (int i = 0; i < list.GetCount(); ++i)
    if (list.GetItemDataPtr(i) == data) return i;
  return -1;
}
}  // namespace

// ---- CViewGeneralPage ----

CViewGeneralPage::CViewGeneralPage() : CPropertyPage(IDD_PAGE_VIEW_GENERAL) {}

// Each range check directly follows the transfer of its own value, because a failed check puts the
// focus back on the control exchanged last. A failure also ends the exchange, so the sheet stays
// open.
void CViewGeneralPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_PROP_GRID_SIZE, m_gridSpacing);
  DDV_MinMaxDouble(dx, m_gridSpacing, 0.0, 30000.0);
  DDX_Text(dx, IDC_PROP_VIEW_WIDTH, m_viewWidth);
  // Zero is accepted for the grid spacing and the world width but not here: 0 is refused, 0.01 is
  // the smallest view width.
  DDV_MinMaxDouble(dx, m_viewWidth, 0.01, 30000.0);
  DDX_Text(dx, IDC_PROP_WORLD_WIDTH, m_worldWidth);
  DDV_MinMaxDouble(dx, m_worldWidth, 0.0, 30000.0);
  DDX_Check(dx, IDC_PROP_GRID_SNAP, m_gridSnap);
  DDX_Text(dx, IDC_PROP_NAME, m_name);
}

// ---- CCameraViewGeneralPage ----

CCameraViewGeneralPage::CCameraViewGeneralPage() : CPropertyPage(IDD_PAGE_CAMERA_VIEW_GENERAL) {}

// The list is only attached here; which camera is selected is handled by OnInitDialog and OnOK.
void CCameraViewGeneralPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_PROP_CAMERA_LIST, m_cameraList);
  DDX_Check(dx, IDC_PROP_DISPLAY_EDITING, m_displayEditingObjects);
  DDX_Text(dx, IDC_PROP_NAME, m_name);
  DDX_Check(dx, IDC_PROP_BACK_FACING, m_removeBackFacing);
}

// The base call has to come first: its data exchange attaches m_cameraList to the control, and the
// list cannot be filled before that.
BOOL CCameraViewGeneralPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (m_pDocument)
    for (POSITION pos = m_pDocument->m_objects.GetHeadPosition(); pos;)
      if (auto* camera = dynamic_cast<KCamera*>(CObList::GetNext(pos))) {
        // The index holds only until the next insertion, so the pointer is stored at once. With
        // "B" added and then "A", both calls return 0 in a sorted list; "B" moves to 1 and takes
        // its pointer along.
        const int index = m_cameraList.AddString(camera->GetName());
        m_cameraList.SetItemDataPtr(index, camera);
      }
  // By the camera itself, not its name: names need not be unique.
  m_cameraList.SetCurSel(FindItemData(m_cameraList, m_pCamera));
  return TRUE;
}

// GetCurSel gives -1 when nothing is selected, which becomes a null camera. A view that came in
// without a listed camera therefore leaves with null unless the user picks one.
void CCameraViewGeneralPage::OnOK() {
  const int selected = m_cameraList.GetCurSel();
  m_pCamera = selected >= 0 ? static_cast<KCamera*>(m_cameraList.GetItemDataPtr(selected)) : nullptr;
  CPropertyPage::OnOK();
}

// ---- CCameraGeneralPage ----

CCameraGeneralPage::CCameraGeneralPage() : CPropertyPage(IDD_PAGE_CAMERA_GENERAL) {}

// Distance and width both have to be at least 0.1, so neither can come back as zero or negative.
void CCameraGeneralPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_PROP_NAME, m_name);
  DDX_Text(dx, IDC_PROP_VIEW_PLANE_DISTANCE, m_viewPlaneDistance);
  DDV_MinMaxDouble(dx, m_viewPlaneDistance, 0.1, 30000.0);
  DDX_Text(dx, IDC_PROP_VIEW_PLANE_WIDTH, m_viewPlaneWidth);
  DDV_MinMaxDouble(dx, m_viewPlaneWidth, 0.1, 30000.0);
}

// ---- CObjectGeneralPage ----

CObjectGeneralPage::CObjectGeneralPage() : CPropertyPage(IDD_PAGE_OBJECT_GENERAL) {}

// The clone box is bound twice: as a control, for enabling it and reading its live state, and as
// m_isClone, which sets its first check mark. ApplyCloneRule relies on that mark being in place
// when OnInitDialog calls it.
void CObjectGeneralPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_PROP_IS_CLONE, m_cloneBox);
  DDX_Control(dx, IDC_PROP_MASTER_LIST, m_masterList);
  DDX_Check(dx, IDC_PROP_QUICK_DRAW, m_quickDraw);
  DDX_Text(dx, IDC_PROP_FORM_NAME, m_name);
  DDX_Check(dx, IDC_PROP_IS_CLONE, m_isClone);
}

BOOL CObjectGeneralPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  for (KObject* form : m_masterChoices) {
    const int index = m_masterList.AddString(form->GetName());
    m_masterList.SetItemDataPtr(index, form);
  }
  m_masterList.SetCurSel(FindItemData(m_masterList, m_pMaster));
  // Runs after the base call and the selection, because it reads the check box and may disable the
  // list.
  ApplyCloneRule();
  return TRUE;
}

void CObjectGeneralPage::ApplyCloneRule() {
  m_cloneBox.EnableWindow(!m_hasClones);
  // Asks the control and not m_isClone, which a click does not change until the next saving
  // exchange.
  const bool clone = m_cloneBox.GetCheck() == BST_CHECKED;
  m_masterList.EnableWindow(clone);
  CPropertySheet* sheet = m_pSheet ? m_pSheet : GetSheet();
  // Without a sheet only the controls are adjusted; the page set is left alone.
  if (!sheet) return;
  for (CPropertyPage* page : {m_pExternalPage, m_pInfoPage}) {
    // Either page may be left null by the caller and is then passed over.
    if (!page) continue;
    if (clone) sheet->RemovePage(page);
    else sheet->AddPage(page);
  }
}

// A checked box with no entry selected still gives a null master, so callers that go by m_pMaster
// treat the form as no clone.
void CObjectGeneralPage::OnOK() {
  m_pMaster = nullptr;
  if (m_cloneBox.GetCheck() == BST_CHECKED)
    if (const int selected = m_masterList.GetCurSel(); selected >= 0)
      m_pMaster = static_cast<KObject*>(m_masterList.GetItemDataPtr(selected));
  CPropertyPage::OnOK();
}

// ---- CLightGeneralPage ----

CLightGeneralPage::CLightGeneralPage() : CPropertyPage(IDD_PAGE_LIGHT_GENERAL) {}

// The button holds the colour while the page is open. Saving copies it to m_color; loading goes
// the other way and repaints the swatch.
void CLightGeneralPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_PROP_LIGHT_COLOR, m_colorButton);
  if (dx->m_bSaveAndValidate) {
    m_color = m_colorButton.GetColor();
  } else {
    m_colorButton.m_color = m_color;
    m_colorButton.Invalidate(TRUE);
  }
  DDX_Text(dx, IDC_PROP_NAME, m_name);
}

// Changes the button alone, so m_color keeps its old value until a saving exchange. A second click
// starts from the colour picked last, not from the caller's.
void CLightGeneralPage::OnColor() {
  CSelectColorDlg dlg(m_colorButton.GetColor(), this);
  if (dlg.DoModal() != IDOK) return;
  m_colorButton.m_color = dlg.GetColor();
  m_colorButton.Invalidate(TRUE);
}

// ---- CExternalPage ----

CExternalPage::CExternalPage() : CPropertyPage(IDD_PAGE_EXTERNAL) {}

void CExternalPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_PROP_DESCRIPTION, m_description);
  DDX_Text(dx, IDC_PROP_EXTERNAL_NAME, m_name);
}

// ---- CLayerGeneralPage ----

CLayerGeneralPage::CLayerGeneralPage() : CPropertyPage(IDD_PAGE_LAYER_GENERAL) {}

void CLayerGeneralPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_PROP_MATERIAL_FILE, m_materialFileName.m_strName);
  DDX_Text(dx, IDC_PROP_LAYER_NAME, m_name);
}

void CLayerGeneralPage::OnBrowse() { BrowseForFile(*this, m_materialFileName, kMaterialFiles); }
void CLayerGeneralPage::OnEdit() { EditFile(m_materialFileName, kMaterialFiles); }

// ---- CWorkspaceGeneralPage ----

CWorkspaceGeneralPage::CWorkspaceGeneralPage() : CPropertyPage(IDD_PAGE_WORKSPACE_GENERAL) {}

// The file names are bound to their m_strName directly, so typed text goes in as it stands,
// without passing through SetName.
void CWorkspaceGeneralPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_PROP_ENVIRONMENT_FILE, m_environmentFileName.m_strName);
  DDX_Text(dx, IDC_PROP_RENDER_FILE, m_renderFileName.m_strName);
  DDX_Text(dx, IDC_PROP_DESCRIPTION, m_description);
  DDX_Text(dx, IDC_PROP_NAME, m_name);
}

void CWorkspaceGeneralPage::OnRenderBrowse() { BrowseForFile(*this, m_renderFileName, kRenderFiles); }
void CWorkspaceGeneralPage::OnRenderEdit() { EditFile(m_renderFileName, kRenderFiles); }
void CWorkspaceGeneralPage::OnEnvironmentBrowse() { BrowseForFile(*this, m_environmentFileName, kEnvironmentFiles); }
void CWorkspaceGeneralPage::OnEnvironmentEdit() { EditFile(m_environmentFileName, kEnvironmentFiles); }

// ---- CInfoPage ----

CInfoPage::CInfoPage() : CPropertyPage(IDD_PAGE_INFO) {}

// The list has no member of its own and is looked up by id; if the control is missing or is no
// list box, the page stays empty.
BOOL CInfoPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_PROP_INFO_LIST))) {
    list->SetTabStops(45);
    for (const CString& line : m_lines) list->AddString(line);
  }
  return TRUE;
}
