// The Object menu follows the workspace's level, mode and selection.
#include "app/object_menu.h"

#include "platform/ui/app.h"
#include "platform/ui/frame.h"
#include "resources/ids.h"
#include "scene/workspace.h"

namespace {
// Under this window layer a maximized document frame adds no system menu to the menu bar, so
// the Object menu always stands right after File.
constexpr int kObjectMenuPosition = 1;
}  // namespace

UINT GetObjectMenuId(const CPrismalDoc& workspace) {
  const BOOL editing = workspace.m_editMode == kModeSelect || workspace.m_editMode == kModeAdd;
  if (!editing || !workspace.HasSelectedComponents()) return IDR_MENU_VIEW;
  switch (workspace.m_level) {
    case kLevelRoot: return IDR_MENU_ROOT_OBJECT;
    case kLevelPoint: return IDR_MENU_POINT_OBJECT;
    case kLevelLayer: return IDR_MENU_LAYER_OBJECT;
    default: return IDR_MENU_POLYGON_OBJECT;
  }
}

void RebuildObjectMenu(const CPrismalDoc& workspace) {
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!main || !main->IsCreated()) return;
  // Replacing a menu while it is open would pull it from under the user's pointer.
  if (CMDIFrameWnd::IsMenuOpen()) return;
  const UINT id = GetObjectMenuId(workspace);
  if (main->GetMenuBarPopupResource(kObjectMenuPosition) == id) return;
  main->ReplaceMenuBarPopup(kObjectMenuPosition, id, "&Object");
}
