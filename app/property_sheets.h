// KPropertySheet, the sheet of every Properties command, and the Properties sheets themselves: those the scene
// asks for through its sheet hooks (forms, layers, points, polygons, cameras, lights), and those of views and
// of the workspace, which their commands run.
#pragma once
#include "platform/ui/propsheet.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/layer.h"
#include "scene/light.h"

class CPrismalDoc;
class KViewRecord;

// A property sheet whose Help (the button, F1) goes to the application's main window as its
// WM_COMMAND ID_HELP.
class KPropertySheet : public CPropertySheet {
  DECLARE_DYNAMIC(KPropertySheet)
  DECLARE_MESSAGE_MAP()
 public:
  explicit KPropertySheet(const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);
  explicit KPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);

 protected:
  void OnHelp();
};

// Help topics of the information pages.
enum : int { kHelpFormInfo = 1001, kHelpLayerInfo = 1002, kHelpPointInfo = 1003, kHelpPolygonInfo = 1004 };

// The sheets behind the scene's hooks: each shows its data and, on OK, leaves the new values in
// it and answers TRUE (the information sheet has nothing to give back and answers FALSE).
BOOL RunFormSheet(KFormSheet& data);
BOOL RunLayerSheet(KLayerSheet& data);
BOOL RunCameraSheet(KCamera::Properties& data);
BOOL RunLightSheet(KLight::Properties& data);
BOOL RunInfoPropertySheet(KInfoSheet& data);

// Installs those sheets as the scene's hooks (program start); RemovePropertySheets puts back
// what was installed before (program end).
void InstallPropertySheets();
void RemovePropertySheets();

// "Parallel View Properties" for a view of type top, front or right: its record's world width,
// view width, grid spacing and name, and the view's grid-snap flag. On OK they are stored
// (TRUE); redraw then says whether the view width or the grid spacing changed. The view itself
// then sets its scroll ranges and scroll bars, repaints when asked and marks the document
// modified. Cancel changes nothing (FALSE).
BOOL EditParallelViewProperties(KViewRecord& record, BYTE& gridSnap, BOOL& redraw);

// "Camera View Properties" for a camera view of the workspace: the camera it looks through
// (one of the workspace's cameras), the name and the two display flags of its projection. On
// OK the projection looks through the camera chosen (its own default camera when none is) and
// takes the flags and the name (TRUE); the view then updates its scroll bars, repaints and
// marks the document modified. Cancel changes nothing (FALSE).
BOOL EditCameraViewProperties(CPrismalDoc& workspace, KViewRecord& record);

// "Workspace Properties": the setting files, name and description, and the counts of the
// workspace's points, polygons, layers, objects, cameras, lights and forms. On OK the links take
// the file names, the name and description are stored and the document is marked modified
// (TRUE); Cancel changes nothing (FALSE).
BOOL EditWorkspaceProperties(CPrismalDoc& workspace);
// The information page's lines of the workspace, in that order ("Points\t16" ...). Clones count
// as forms, with the geometry they hold.
std::vector<CString> WorkspaceInfoLines(const CPrismalDoc& workspace);
