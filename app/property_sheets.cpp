// KPropertySheet and the Properties sheets.
#include "app/property_sheets.h"

#include "app/property_pages.h"
#include "platform/core/edit_hook.h"
#include "platform/ui/app.h"
#include "scene/view_record.h"
#include "scene/workspace.h"

// Runs the modal Properties sheets for forms, layers, cameras, lights, views and the workspace.
// Each run builds its sheet and pages as local objects, copies the data into the pages, and writes
// it back only after OK, so Cancel leaves the caller's data untouched. Some runners are reached
// through edit hooks: InstallPropertySheets puts them in place and keeps the earlier hooks in
// gBefore, and RemovePropertySheets puts those back. The view and workspace editors are called
// directly and write to the record, projection or document themselves.
IMPLEMENT_DYNAMIC(KPropertySheet, CPropertySheet)
BEGIN_MESSAGE_MAP(KPropertySheet, CPropertySheet)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

KPropertySheet::KPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage) {}

KPropertySheet::KPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : CPropertySheet(captionId, parent, selectPage) {}

// Passes the sheet's Help command on to the main window as if it had been chosen there; without a
// main window nothing happens.
void KPropertySheet::OnHelp() {
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_HELP, 0);
}

// ---- the scene's sheets ----

BOOL RunFormSheet(KFormSheet& data) {
  KPropertySheet sheet("Form Properties");
  CObjectGeneralPage general;
  CExternalPage external;
  CInfoPage info;
  general.m_name = data.name;
  general.m_quickDraw = data.quickDraw ? TRUE : FALSE;
  general.m_isClone = data.master ? TRUE : FALSE;
  general.m_pMaster = data.master;
  general.m_masterChoices = data.masterChoices;
  general.m_hasClones = data.hasClones;
  // The page needs these pointers before DoModal, because its OnInitDialog already applies the
  // clone rule to the sheet. The pages are locals of this function, so one taken out of the sheet
  // still exists and can be added again.
  general.m_pSheet = &sheet;
  general.m_pExternalPage = &external;
  general.m_pInfoPage = &info;
  external.m_name = data.externalName;
  external.m_description = data.externalDescription;
  info.m_lines = data.infoLines;
  info.m_helpContext = kHelpFormInfo;
  sheet.AddPage(&general);
  // A form that is already a clone starts with the General page alone; the other two join if the
  // user clears the box.
  if (!general.m_isClone) {
    sheet.AddPage(&external);
    sheet.AddPage(&info);
  }
  if (sheet.DoModal() != IDOK) return FALSE;
  data.name = general.m_name;
  data.quickDraw = general.m_quickDraw;
  // The master alone tells the caller whether the form is a clone; the check box state is not
  // passed back. Null means it is none.
  data.master = general.m_pMaster;
  // Read back even if the page was taken out of the sheet, since its members outlive the removal.
  data.externalName = external.m_name;
  data.externalDescription = external.m_description;
  return TRUE;
}

BOOL RunLayerSheet(KLayerSheet& data) {
  KPropertySheet sheet("Layer Properties");
  CLayerGeneralPage general;
  CInfoPage info;
  general.m_name = data.name;
  general.m_materialFileName.SetName(data.materialFile);
  info.m_lines = data.lines;
  info.m_helpContext = kHelpLayerInfo;
  sheet.AddPage(&general);
  sheet.AddPage(&info);
  if (sheet.DoModal() != IDOK) return FALSE;
  data.name = general.m_name;
  // The name may have changed by typing or by Browse; both end up in the same member.
  data.materialFile = general.m_materialFileName.GetName();
  return TRUE;
}

BOOL RunCameraSheet(KCamera::Properties& data) {
  KPropertySheet sheet("Camera Properties");
  CCameraGeneralPage general;
  general.m_name = data.name;
  general.m_viewPlaneDistance = data.viewPlaneDistance;
  general.m_viewPlaneWidth = data.viewPlaneWidth;
  sheet.AddPage(&general);
  // The page checks its ranges before OK goes through, so the distance and width copied back lie
  // between 0.1 and 30000.
  if (sheet.DoModal() != IDOK) return FALSE;
  data.name = general.m_name;
  data.viewPlaneDistance = general.m_viewPlaneDistance;
  data.viewPlaneWidth = general.m_viewPlaneWidth;
  return TRUE;
}

BOOL RunLightSheet(KLight::Properties& data) {
  KPropertySheet sheet("Light Properties");
  CLightGeneralPage general;
  general.m_name = data.name;
  general.m_color = data.color;
  sheet.AddPage(&general);
  if (sheet.DoModal() != IDOK) return FALSE;
  data.name = general.m_name;
  // Holds the swatch's last colour, which the page copied over in its saving exchange.
  data.color = general.m_color;
  return TRUE;
}

// Nothing on this sheet can be edited, so the result is FALSE whichever button closes it, and the
// data is not written.
BOOL RunInfoPropertySheet(KInfoSheet& data) {
  KPropertySheet sheet(data.title);
  CInfoPage info;
  info.m_lines = data.lines;
  info.m_helpContext = data.helpContext;
  sheet.AddPage(&info);
  sheet.DoModal();
  return FALSE;
}

namespace {
// The hooks that were in place before the sheets took over, one for each kind of data.
struct KInstalledSheets {
  EditHook<KFormSheet> form;
  EditHook<KLayerSheet> layer;
  EditHook<KCamera::Properties> camera;
  EditHook<KLight::Properties> light;
  EditHook<KInfoSheet> info;
  // True between an install and the matching removal; both functions test it, so repeated calls do
  // nothing.
  bool installed = false;
};
KInstalledSheets gBefore;
}  // namespace

// Without the guard a second call would save this file's own runners as the earlier hooks, and the
// removal would then put those back instead of the real ones.
void InstallPropertySheets() {
  if (gBefore.installed) return;
  gBefore.form = SetEditHook<KFormSheet>(&RunFormSheet);
  gBefore.layer = SetEditHook<KLayerSheet>(&RunLayerSheet);
  gBefore.camera = SetEditHook<KCamera::Properties>(&RunCameraSheet);
  gBefore.light = SetEditHook<KLight::Properties>(&RunLightSheet);
  gBefore.info = SetEditHook<KInfoSheet>(&RunInfoPropertySheet);
  gBefore.installed = true;
}

// Puts the saved hooks back over whatever is set at that moment, including a hook that someone
// else set after the install.
void RemovePropertySheets() {
  if (!gBefore.installed) return;
  SetEditHook<KFormSheet>(std::move(gBefore.form));
  SetEditHook<KLayerSheet>(std::move(gBefore.layer));
  SetEditHook<KCamera::Properties>(std::move(gBefore.camera));
  SetEditHook<KLight::Properties>(std::move(gBefore.light));
  SetEditHook<KInfoSheet>(std::move(gBefore.info));
  // Clears the moved-from hooks and the flag together, so a later install starts fresh.
  gBefore = KInstalledSheets{};
}

// ---- views and the workspace ----

BOOL EditParallelViewProperties(KViewRecord& record, BYTE& gridSnap, BOOL& redraw) {
  // Set before the sheet runs, so the caller gets a defined answer on Cancel as well.
  redraw = FALSE;
  KViewTran& projection = record.GetProjection();
  KPropertySheet sheet("Parallel View Properties");
  CViewGeneralPage general;
  general.m_worldWidth = projection.GetWorldWidth();
  general.m_viewWidth = projection.GetViewWidth();
  general.m_gridSpacing = record.GetGridSpacing();
  general.m_gridSnap = gridSnap ? TRUE : FALSE;
  general.m_name = record.GetName();
  sheet.AddPage(&general);
  if (sheet.DoModal() != IDOK) return FALSE;
  // Has to be worked out before the setters below, after which old and new values would no longer
  // differ. A view width going from 100 to 120 gives TRUE; a new name alone gives FALSE.
  redraw = general.m_viewWidth != projection.GetViewWidth() || general.m_gridSpacing != record.GetGridSpacing();
  projection.SetWorldWidth(general.m_worldWidth);
  projection.SetViewWidth(general.m_viewWidth);
  record.SetGridSpacing(general.m_gridSpacing);
  gridSnap = general.m_gridSnap ? 1 : 0;
  record.SetName(general.m_name);
  return TRUE;
}

BOOL EditCameraViewProperties(CPrismalDoc& workspace, KViewRecord& record) {
  KViewTran& projection = record.GetProjection();
  KPropertySheet sheet("Camera View Properties");
  CCameraViewGeneralPage general;
  general.m_pDocument = &workspace;
  general.m_pCamera = projection.GetCamera();
  general.m_name = record.GetName();
  general.m_displayEditingObjects = projection.GetDisplayEditingObjects() ? TRUE : FALSE;
  general.m_removeBackFacing = projection.GetBackFaceCulling() ? TRUE : FALSE;
  sheet.AddPage(&general);
  if (sheet.DoModal() != IDOK) return FALSE;
  // Null arrives here when no entry was selected; CPrismalView::Render then looks through the
  // projection's default camera.
  projection.SetCamera(general.m_pCamera);
  projection.SetDisplayEditingObjects(general.m_displayEditingObjects ? 1 : 0);
  projection.SetBackFaceCulling(general.m_removeBackFacing ? 1 : 0);
  record.SetName(general.m_name);
  return TRUE;
}

// Counts once over the workspace's root objects. One form with 8 points and one layer of 6
// polygons, plus one camera, gives Points 8, Polygons 6, Layers 1, Objects 2, Cameras 1, Lights 0,
// Forms 1.
std::vector<CString> WorkspaceInfoLines(const CPrismalDoc& workspace) {
  int points = 0, polygons = 0, layers = 0, objects = 0, cameras = 0, lights = 0, forms = 0;
  for (POSITION pos = workspace.m_objects.GetHeadPosition(); pos;) {
    CObject* root = CObList::GetNext(pos);
    ++objects;
    if (auto* form = dynamic_cast<KObject*>(root)) {
      ++forms;
      points += form->GetPoints().GetCount();
      layers += form->GetLayers().GetCount();
      // The unchecked cast relies on a form's layer list holding nothing but KLayer objects.
      for (POSITION l = form->GetLayers().GetHeadPosition(); l;)
        polygons += static_cast<KLayer*>(CObList::GetNext(l))->GetPolygons().GetCount();
    } else if (dynamic_cast<KLight*>(root)) {
      ++lights;
    } else {
      // There is no test for the camera type: a root that is neither form nor light counts as a
      // camera. A new kind of root object would need its own branch above.
      ++cameras;
    }
  }
  std::vector<CString> lines;
  // The element type is deduced from the first entry, which spells out std::pair; the bare braces
  // after it are converted to that type.
  for (auto [label, count] : {std::pair{"Points", points}, {"Polygons", polygons}, {"Layers", layers},
                              {"Objects", objects}, {"Cameras", cameras}, {"Lights", lights}, {"Forms", forms}}) {
    CString line;
    line.Format("%s\t%d", label, count);
    lines.push_back(line);
  }
  return lines;
}

BOOL EditWorkspaceProperties(CPrismalDoc& workspace) {
  KPropertySheet sheet("Workspace Properties");
  CWorkspaceGeneralPage general;
  CInfoPage info;
  // Works on copies of the links' paths, made relative for display, so the links themselves stay
  // unchanged until OK.
  KRenderFileName render(workspace.m_renderLink.GetFilePath());
  render.MakeRelative();
  KEnvironmentFileName environment(workspace.m_environmentLink.GetFilePath());
  environment.MakeRelative();
  general.m_renderFileName = render;
  general.m_environmentFileName = environment;
  general.m_name = workspace.m_name;
  general.m_description = workspace.m_description;
  // The counts are taken once, before the sheet opens.
  info.m_lines = WorkspaceInfoLines(workspace);
  sheet.AddPage(&general);
  sheet.AddPage(&info);
  if (sheet.DoModal() != IDOK) return FALSE;
  workspace.m_renderLink.SetFileName(general.m_renderFileName);
  workspace.m_environmentLink.SetFileName(general.m_environmentFileName);
  workspace.m_name = general.m_name;
  workspace.m_description = general.m_description;
  // Set on every OK, even when no field was changed.
  workspace.SetModifiedFlag(TRUE);
  return TRUE;
}
