// Context menus: the first pop-up of a menu resource tracked at a point, its commands sent
// through a frame's command routing.
#pragma once
#include "platform/core/types.h"

class CFrameWnd;

// Alignment flags of TrackPopupMenu (the menu's left edge at the point).
enum : UINT { TPM_LEFTALIGN = 0x0000 };

// Shows the first pop-up of the menu resource at the screen point and waits until it closes;
// the owner's command routing enables its items, and the chosen command is then carried out by
// the owner (ExecuteCommand). Returns the command chosen, 0 for none. A modal run of kind
// kPopupMenu: its template id is the menu id, its caption the pop-up's title, the strings of
// item 0 its commands' texts (key text after a tab) in menu order; a hook answers with the
// command id to choose (anything that is not one of them chooses none).
UINT TrackPopupMenu(UINT menuId, UINT flags, int screenX, int screenY, CFrameWnd* owner);
