// The workspace window's Object menu: the menu of the current editing level, rebuilt at idle time.
#pragma once
#include "platform/core/types.h"

class CPrismalDoc;

// The Object menu's resource for the workspace: in select or add mode with something selected
// at the current level, the root, point, layer or polygon object menu; otherwise the View menu.
UINT GetObjectMenuId(const CPrismalDoc& workspace);

// The main window's Object menu (the pop-up after File) becomes the first pop-up of that
// resource, titled "&Object". Left as it is while a menu is open, or when it already shows
// that resource.
void RebuildObjectMenu(const CPrismalDoc& workspace);
