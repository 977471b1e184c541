// The workspace document's commands of levels, modes, restrictions, selection, Delete, Curved Drag
// and Redraw All: each runs a CPrismalDoc member; each update rule asks the document.
#include "app/workspace_mode_commands.h"

#include "app/definition_dialogs.h"
#include "platform/core/message_box.h"
#include "platform/ui/app.h"
#include "platform/ui/doccommands.h"
#include "resources/ids.h"
#include "scene/workspace.h"

namespace {

// Routes the mode, level, restriction, selection, delete and redraw commands to the workspace
// document and keeps their menu state in step with it. Run functions turn the command id into a
// value and call a document member; update rules read the document back to enable and check the
// item. No state is kept here, so a check mark follows the document even when something else
// changes the mode.
CPrismalDoc& Workspace(CDocument& doc) { return static_cast<CPrismalDoc&>(doc); }

// The level is the id's distance from ID_LEVEL_ROOT: the root id gives 0 and the id after it gives
// 1. The ids must therefore stay consecutive and in the order of the document's levels.
void RunLevel(CDocument& doc, UINT id) { Workspace(doc).SetLevel(int(id - ID_LEVEL_ROOT)); }
void UpdateLevel(CDocument& doc, CCmdUI& ui) {
  const int level = int(ui.m_nID - ID_LEVEL_ROOT);
  ui.Enable(Workspace(doc).CanSetLevel(level));
  ui.SetCheck(Workspace(doc).m_level == level ? 1 : 0);
}

// Move is the default, so ID_MODE_MOVE needs no case, but an id added to the table without a case
// here would also select Move.
int ModeOf(UINT id) {
  switch (id) {
    case ID_MODE_SELECT: return kModeSelect;
    case ID_MODE_ADD: return kModeAdd;
    case ID_MODE_SCALE: return kModeScale;
    case ID_MODE_ROTATE: return kModeRotate;
    default: return kModeMove;
  }
}
void RunMode(CDocument& doc, UINT id) { Workspace(doc).SetMode(ModeOf(id)); }
// For Add and Select, which are available whatever is selected; only the check mark depends on the
// document.
void UpdatePlainMode(CDocument& doc, CCmdUI& ui) {
  ui.Enable(TRUE);
  ui.SetCheck(Workspace(doc).m_editMode == ModeOf(ui.m_nID) ? 1 : 0);
}
// For Move, Rotate and Scale, which depend on the selection as well as on the current mode.
void UpdateTransformMode(CDocument& doc, CCmdUI& ui) {
  const CPrismalDoc& ws = Workspace(doc);
  const int mode = ModeOf(ui.m_nID);
  // Picks the question to put to the selected items as a pointer to a const KDrawable member, so
  // one ForEachSelected call serves the three modes.
  BOOL (KDrawable::*query)() const = mode == kModeScale    ? &KDrawable::CanScale
                                     : mode == kModeRotate ? &KDrawable::CanRotate
                                                           : &KDrawable::CanMove;
  ui.Enable(ws.ForEachSelected(query));
  ui.SetCheck(ws.m_editMode == mode ? 1 : 0);
}

// Uses the same id arithmetic as the levels: ID_RESTRICT_NONE gives 0, and the following ids count
// up from there.
void RunRestriction(CDocument& doc, UINT id) { Workspace(doc).SetDragRestriction(int(id - ID_RESTRICT_NONE)); }
void UpdateRestriction(CDocument& doc, CCmdUI& ui) {
  ui.Enable(TRUE);
  ui.SetCheck(Workspace(doc).m_dragRestriction == int(ui.m_nID - ID_RESTRICT_NONE) ? 1 : 0);
}

// The dialog opens on the document's values and gives them back on OK.
void RunCurvedDrag(CDocument& doc, UINT) {
  CPrismalDoc& ws = Workspace(doc);
  CCurvedDragDlg dlg(AfxGetMainWnd());
  dlg.m_falloffType = ws.m_falloffType;
  dlg.m_radius = ws.m_falloffRadius;
  dlg.m_exponent = ws.m_falloffExponent;
  // The three values reach the document together and only on OK; after Cancel its falloff settings
  // stay as they were.
  if (dlg.DoModal() == IDOK) ws.OnModeCurvedDrag(dlg.m_falloffType, dlg.m_radius, dlg.m_exponent);
}
void UpdateCurvedDrag(CDocument& doc, CCmdUI& ui) {
  ui.Enable(TRUE);
  // Falloff type 0 means curved drag is off, so any other type shows the check mark.
  ui.SetCheck(Workspace(doc).m_falloffType != 0 ? 1 : 0);
}

void RunEndOperation(CDocument& doc, UINT) { Workspace(doc).OnEndOperation(); }
void RunSelectAll(CDocument& doc, UINT) { Workspace(doc).OnEditSelectAll(); }
void UpdateSelectAll(CDocument& doc, CCmdUI& ui) { ui.Enable(Workspace(doc).CanSelectAll()); }
void RunInvert(CDocument& doc, UINT) { Workspace(doc).OnEditInvertSelection(); }
void UpdateInvert(CDocument& doc, CCmdUI& ui) { ui.Enable(Workspace(doc).CanInvertSelection()); }
void RunComponents(CDocument& doc, UINT) { Workspace(doc).OnSelectAllComponents(); }
// Asks the selected items themselves, through the same ForEachSelected query as the transform
// modes.
void UpdateComponents(CDocument& doc, CCmdUI& ui) {
  ui.Enable(Workspace(doc).ForEachSelected(&KDrawable::CanSelectComponents));
}
void RunDelete(CDocument& doc, UINT) { Workspace(doc).OnEditDelete(); }
void UpdateDelete(CDocument& doc, CCmdUI& ui) { ui.Enable(Workspace(doc).HasSelectedComponents()); }
void RunRedrawAll(CDocument& doc, UINT) { Workspace(doc).OnViewRedrawAll(); }

// The level and restriction rows span id ranges, and their functions work out the value from the
// id. End Operation and Redraw All have no update rule.
constexpr KDocCommand kModeCommands[] = {
    {ID_LEVEL_ROOT, ID_LEVEL_POLYGON, RunLevel, UpdateLevel},
    {ID_MODE_ADD, ID_MODE_ADD, RunMode, UpdatePlainMode},
    {ID_MODE_SELECT, ID_MODE_SELECT, RunMode, UpdatePlainMode},
    {ID_MODE_ROTATE, ID_MODE_ROTATE, RunMode, UpdateTransformMode},
    {ID_MODE_SCALE, ID_MODE_SCALE, RunMode, UpdateTransformMode},
    {ID_MODE_MOVE, ID_MODE_MOVE, RunMode, UpdateTransformMode},
    {ID_RESTRICT_NONE, ID_RESTRICT_VERTICAL, RunRestriction, UpdateRestriction},
    {ID_MODE_CURVED_DRAG, ID_MODE_CURVED_DRAG, RunCurvedDrag, UpdateCurvedDrag},
    {ID_END_OPERATION, ID_END_OPERATION, RunEndOperation, nullptr},
    {ID_EDIT_SELECT_ALL, ID_EDIT_SELECT_ALL, RunSelectAll, UpdateSelectAll},
    {ID_EDIT_INVERT_SELECTION, ID_EDIT_INVERT_SELECTION, RunInvert, UpdateInvert},
    {ID_EDIT_SELECT_ALL_COMPONENTS, ID_EDIT_SELECT_ALL_COMPONENTS, RunComponents, UpdateComponents},
    {ID_OBJECT_DELETE, ID_OBJECT_DELETE, RunDelete, UpdateDelete},
    {ID_VIEW_REDRAW_ALL, ID_VIEW_REDRAW_ALL, RunRedrawAll, nullptr},
};

}  // namespace

void AddWorkspaceModeCommands() { AddDocumentCommands(RUNTIME_CLASS(CPrismalDoc), kModeCommands); }
