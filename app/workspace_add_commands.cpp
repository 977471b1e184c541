// The adding commands' dialogs, routed through the workspace document's command table.
#include "app/workspace_add_commands.h"

#include "app/definition_dialogs.h"
#include "appearance/random.h"
#include "platform/core/message_box.h"
#include "platform/ui/doccommands.h"
#include "resources/ids.h"
#include "scene/workspace.h"

namespace {
// Runs a dialog for each adding command and passes the entered values to the workspace document,
// which builds the geometry. A command arrives through the table at the end, keyed by its id, and
// goes to a run function, while an update rule asks the same document whether the command is
// enabled. Primitives, Lathe and Extrude hand the document a callback that shows the dialog when
// the document calls it; Array shows its dialog first and calls the document only after OK. The
// cast to the workspace type is unchecked and relies on the table being registered for that
// document class.
CPrismalDoc& Workspace(CDocument& doc) { return static_cast<CPrismalDoc&>(doc); }

// Builds the callback that AddPrimitive takes. Dialog is named by the caller and Read is deduced
// from the lambda, so one template serves the five primitives and each case supplies only its
// field copies.
template <class Dialog, class Read>
CPrismalDoc::DefinePrimitive Ask(Read read) {
  // The reader is captured by copy, because the callback is returned and outlives this function's
  // parameter.
  return [read](CPrismalDoc::PrimitiveValues& values) {
    // A new dialog is made on each call and receives nothing from values, so it opens on its own
    // initial settings.
    Dialog dlg;
    // Anything but OK answers FALSE before the reader runs, which leaves values as the document
    // passed it.
    if (dlg.DoModal() != IDOK) return FALSE;
    read(dlg, values);
    return TRUE;
  };
}

// Serves both primitive rows of the table and tells the shapes apart by id. Each reader fills only
// the fields its shape uses; the sphere, for example, sets a radius and two division counts and
// leaves height alone. An id without a case does nothing.
void OnAddPrimitive(CDocument& doc, UINT id) {
  using V = CPrismalDoc::PrimitiveValues;
  CPrismalDoc& workspace = Workspace(doc);
  switch (id) {
    case ID_ADD_SPHERE:
      workspace.AddPrimitive(CPrismalDoc::kSphere, Ask<CSphereDefDlg>([](const CSphereDefDlg& d, V& v) {
                               v.radius = d.m_radius;
                               v.horizontalDivisions = d.m_horizontalDivisions;
                               v.verticalDivisions = d.m_verticalDivisions;
                             }));
      break;
    case ID_ADD_CYLINDER:
      workspace.AddPrimitive(CPrismalDoc::kCylinder, Ask<CCylinderDefDlg>([](const CCylinderDefDlg& d, V& v) {
                               v.topRadius = d.m_topRadius;
                               v.bottomRadius = d.m_bottomRadius;
                               v.height = d.m_height;
                               v.divisions = d.m_divisions;
                               v.closeTop = d.m_closeTop;
                               v.closeBottom = d.m_closeBottom;
                             }));
      break;
    case ID_ADD_CONE:
      workspace.AddPrimitive(CPrismalDoc::kCone, Ask<CConeDefDlg>([](const CConeDefDlg& d, V& v) {
                               v.radius = d.m_radius;
                               v.height = d.m_height;
                               v.divisions = d.m_divisions;
                               v.closeBottom = d.m_closeBottom;
                             }));
      break;
    case ID_ADD_PLANE:
      workspace.AddPrimitive(CPrismalDoc::kPlane, Ask<CPlaneDefDlg>([](const CPlaneDefDlg& d, V& v) {
                               v.width = d.m_width;
                               v.height = d.m_height;
                               v.horizontalDivisions = d.m_horizontalDivisions;
                               v.verticalDivisions = d.m_verticalDivisions;
                             }));
      break;
    case ID_ADD_DISK:
      workspace.AddPrimitive(CPrismalDoc::kDisk, Ask<CDiskDefDlg>([](const CDiskDefDlg& d, V& v) {
                               v.radius = d.m_radius;
                               v.divisions = d.m_divisions;
                               v.makeCenterPoint = d.m_makeCenterPoint;
                             }));
      break;
  }
}

void OnLathe(CDocument& doc, UINT) {
  // Here the parameters work both ways: the document's current values seed the dialog, and the
  // references are written only after OK, so Cancel leaves them unchanged.
  Workspace(doc).Lathe([](int& divisions, BOOL& sealed) {
    CLatheDlg dlg;
    dlg.m_divisions = divisions;
    dlg.m_sealedCenter = sealed;
    if (dlg.DoModal() != IDOK) return FALSE;
    divisions = dlg.m_divisions;
    sealed = dlg.m_sealedCenter;
    return TRUE;
  });
}

void OnExtrude(CDocument& doc, UINT) {
  // Same exchange as for Lathe, with each vector split into three dialog fields on the way in and
  // put together again after OK. A field added to the dialog needs a line on both sides, or its
  // value is lost in one direction.
  Workspace(doc).Extrude([](int& divisions, CVector& translation, CVector& scale, CVector& rotation) {
    CExtrudeDlg dlg;
    dlg.m_divisions = divisions;
    dlg.m_translationX = translation.x;
    dlg.m_translationY = translation.y;
    dlg.m_translationZ = translation.z;
    dlg.m_scaleX = scale.x;
    dlg.m_scaleY = scale.y;
    dlg.m_scaleZ = scale.z;
    dlg.m_rotationX = rotation.x;
    dlg.m_rotationY = rotation.y;
    dlg.m_rotationZ = rotation.z;
    if (dlg.DoModal() != IDOK) return FALSE;
    divisions = dlg.m_divisions;
    translation = CVector(dlg.m_translationX, dlg.m_translationY, dlg.m_translationZ);
    scale = CVector(dlg.m_scaleX, dlg.m_scaleY, dlg.m_scaleZ);
    rotation = CVector(dlg.m_rotationX, dlg.m_rotationY, dlg.m_rotationZ);
    return TRUE;
  });
}

void OnArray(CDocument& doc, UINT) {
  CArrayDlg dlg;
  // Cancel returns before the document is called at all, unlike the callbacks above, where the
  // document is already at work when the dialog opens.
  if (dlg.DoModal() != IDOK) return;
  CPrismalDoc::ArrayValues values;
  values.kind = dlg.m_kind;
  values.countX = dlg.m_countX;
  values.countY = dlg.m_countY;
  values.countZ = dlg.m_countZ;
  values.spacing = CVector(dlg.m_spacingX, dlg.m_spacingY, dlg.m_spacingZ);
  values.positionJitter = CVector(dlg.m_positionJitterX, dlg.m_positionJitterY, dlg.m_positionJitterZ);
  values.rotationJitter = CVector(dlg.m_rotationJitterX, dlg.m_rotationJitterY, dlg.m_rotationJitterZ);
  // The jitter shares the user-interface thread's generator with the program's other draws.
  Workspace(doc).MakeArray(values, [] { return RandomDraw(); });
}

// The update rules only read the document's state. Lathe and Extrude share one rule, since both
// depend on CanSweepPolygon.
void UpdateAddPrimitive(CDocument& doc, CCmdUI& cmdUI) { cmdUI.Enable(Workspace(doc).CanAddPrimitive()); }
void UpdateSweep(CDocument& doc, CCmdUI& cmdUI) { cmdUI.Enable(Workspace(doc).CanSweepPolygon()); }
void UpdateArray(CDocument& doc, CCmdUI& cmdUI) { cmdUI.Enable(Workspace(doc).CanMakeArray()); }

// Each row gives a first and a last id, a run function and an update rule. The first row spans
// sphere to plane, so the cylinder and cone ids must stay between those two; the disk has a row of
// its own.
constexpr KDocCommand kAddCommands[] = {
    {ID_ADD_SPHERE, ID_ADD_PLANE, OnAddPrimitive, UpdateAddPrimitive},
    {ID_ADD_DISK, ID_ADD_DISK, OnAddPrimitive, UpdateAddPrimitive},
    {ID_OBJECT_LATHE, ID_OBJECT_LATHE, OnLathe, UpdateSweep},
    {ID_OBJECT_EXTRUDE, ID_OBJECT_EXTRUDE, OnExtrude, UpdateSweep},
    {ID_OBJECT_ARRAY, ID_OBJECT_ARRAY, OnArray, UpdateArray},
};
}  // namespace

void AddWorkspaceAddCommands() { AddDocumentCommands(RUNTIME_CLASS(CPrismalDoc), kAddCommands); }
