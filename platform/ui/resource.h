// Resource tables as plain data: menus, accelerators, toolbars, strings, dialog templates and cursors.
#pragma once
#include <span>

#include "platform/core/cstring.h"
#include "platform/core/types.h"

// One row of a menu table. A Popup row opens a sub-menu that runs to its matching End row; the
// menu bar's own pop-ups are Popup rows at the top level. A RecentFiles row stands for the
// recent-file entries (ID_FILE_MRU_FILE1 onwards), shown only when the list holds any.
enum class KMenuKind { Item, Separator, Popup, End, RecentFiles };
struct KMenuItem {
  const char* label;    // with "&" before the mnemonic
  UINT id;              // the command id (0 for pop-ups and separators)
  const char* keyText;  // shown after a tab ("Ctrl+N"); null or "" for none
  KMenuKind kind;
};
struct KMenuResource {
  UINT id;
  std::span<const KMenuItem> items;
};

// Accelerator flags: a virtual-key entry (the key code is a VK_ value) or a character entry
// (the key code is the character; control characters below 0x20 stand for Ctrl and the key
// 0x40 above them, so 0x1B is Ctrl+[, never Esc), with modifiers.
enum : BYTE { FVIRTKEY = 0x01, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10 };
struct KAccel {
  BYTE flags;
  WORD key;
  UINT cmd;
};
struct KAccelResource {
  UINT id;
  std::span<const KAccel> entries;
};

// A toolbar: its bitmap resource and the button ids left to right (ID_SEPARATOR for a gap).
struct KToolbarResource {
  UINT bitmap;
  std::span<const UINT> buttons;
};

// A bitmap as rows of characters over a palette: each character indexes the palette string
// ("K" black, "W" white, ...); rows top to bottom. Toolbar strips hold one 16x15 picture per
// button, side by side, in the order of the buttons (gaps take none).
struct KBitmapResource {
  UINT id;
  int width;
  int height;
  std::span<const char* const> rows;
};
// The colour a bitmap table's letter stands for; FALSE for a transparent one (" ", ".", or any
// letter outside the palette).
BOOL PictureLetterColour(char letter, COLORREF* colour);

// Strings by id; a command's string is "status-bar prompt\ntooltip".
struct KStringResource {
  UINT id;
  const char* text;
};

// Dialog templates: control kinds, and rectangles in dialog units (x, y, width, height).
enum class KControlKind {
  Static,
  Edit,
  Button,
  DefButton,
  CheckBox,
  RadioButton,
  GroupBox,
  ListBox,
  DropDownList,
  ScrollBar,
  OwnerDrawButton,
  PictureButton,
};
struct KDialogItem {
  UINT id;
  KControlKind kind;
  const char* text;
  int x, y, cx, cy;
  DWORD style;  // kind-specific flags (sorted list, multiple selection, tab stops, group start ...)
};
struct KDialogResource {
  UINT id;
  const char* caption;
  int x, y, cx, cy;
  std::span<const KDialogItem> items;
};

// A cursor: 32 rows of 32 characters ('X' black, '.' white, ' ' transparent) and its hot spot.
struct KCursorResource {
  UINT id;
  int hotX, hotY;
  const char* const* rows;
};

// Everything one program (or one test) gives the window layer.
struct KResourceSet {
  std::span<const KMenuResource> menus;
  std::span<const KAccelResource> accelerators;
  std::span<const KStringResource> strings;
  std::span<const KBitmapResource> bitmaps;
  std::span<const KDialogResource> dialogs;
  std::span<const KCursorResource> cursors;

  const KMenuResource* FindMenu(UINT id) const;
  const KAccelResource* FindAccelerators(UINT id) const;
  const KBitmapResource* FindBitmap(UINT id) const;
  const KDialogResource* FindDialog(UINT id) const;
  const KCursorResource* FindCursor(UINT id) const;
  // The string, or null when the table has none under that id.
  const char* FindString(UINT id) const;
};

// The resources the window layer reads (menus, strings ...): set by the application (or a
// test) before windows are made. Returns the set it replaces.
const KResourceSet* SetResources(const KResourceSet* set);
const KResourceSet& GetResources();

// The string of that id ("" when missing), like the class library's LoadString.
CString LoadResourceString(UINT id);
// The parts of a command's string: before the first newline (the prompt) and after (the tooltip).
CString CommandPrompt(UINT id);
CString CommandTooltip(UINT id);

// Virtual-key codes of the accelerator tables and key messages.
enum : WORD {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_CAPITAL = 0x14,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_F1 = 0x70,
  VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
  VK_NUMLOCK = 0x90,
  VK_SCROLL = 0x91,
};
