// Accelerator tables, one per document kind (the main frame's while no document is open). Ctrl+[
// and Ctrl+] are character entries (the control characters 0x1B and 0x1D); all others are keys.
#include "platform/core/keyboard.h"
#include "resources/ids.h"
#include "resources/program_resources.h"

namespace {
// FVIRTKEY makes the second column of a row a virtual-key code instead of a typed character.
// Letters and digits must therefore be written as 'N' or '1', because the codes of those keys
// equal the upper-case ASCII values. A lower-case 'p' would be 0x70, which is VK_F1.
constexpr BYTE kKey = FVIRTKEY;
// FVIRTKEY stays in each combined flag set. Without it the row would be matched as a character and
// the modifier bits would lose their meaning.
constexpr BYTE kCtrl = FVIRTKEY | FCONTROL;
constexpr BYTE kShift = FVIRTKEY | FSHIFT;
constexpr BYTE kAlt = FVIRTKEY | FALT;

// Each key text in kMainMenu (Ctrl+N, Ctrl+O, F1, Shift+F1) has its row here. There are no Close
// or Save rows, since this table serves when no document is open.
constexpr KAccel kMainAccelerators[] = {
    {kCtrl, 'N', ID_FILE_NEW},
    {kCtrl, 'O', ID_FILE_OPEN},
    {kKey, VK_F1, ID_HELP},
    {kShift, VK_F1, ID_CONTEXT_HELP},
};

// Environment, material, image and render settings; the preview keys act only in a material window.
constexpr KAccel kDocumentAccelerators[] = {
    {kCtrl, 'K', ID_FILE_CLOSE},
    {kCtrl, 'N', ID_FILE_NEW},
    {kCtrl, 'O', ID_FILE_OPEN},
    {kCtrl, 'S', ID_FILE_SAVE},
    {kKey, VK_F1, ID_HELP},
    {kShift, VK_F1, ID_CONTEXT_HELP},
    {kKey, VK_F12, ID_WINDOW_ARRANGE},
    {kCtrl, VK_F1, ID_PREVIEW_SPHERE},
    {kCtrl, VK_F2, ID_PREVIEW_BOX},
    {kCtrl, VK_F3, ID_PREVIEW_COMPLEX},
};

// Each pair of flags and key occurs once, so the order of the rows decides nothing. The same key
// may return with another modifier: plain Left scrolls while Ctrl+Left restricts the drag, and
// Shift+Delete cuts while Ctrl+Delete deletes. VK_ESCAPE is 0x1B too, so only the flags tell the
// ID_END_OPERATION row from the ID_MODE_ADD row. The Alt letters keep clear of F, O, M, V, W and
// H, which open the pop-ups of the workspace menu.
constexpr KAccel kWorkspaceAccelerators[] = {
    // File and Help, as in every document.
    {kCtrl, 'N', ID_FILE_NEW},
    {kCtrl, 'O', ID_FILE_OPEN},
    {kCtrl, 'K', ID_FILE_CLOSE},
    {kCtrl, 'S', ID_FILE_SAVE},
    {kCtrl, 'I', ID_WORKSPACE_PROPERTIES},
    {kCtrl, 'H', ID_HELP_INDEX},
    {kKey, VK_F1, ID_HELP},
    {kShift, VK_F1, ID_CONTEXT_HELP},
    // Levels and modes.
    {kCtrl, '1', ID_LEVEL_ROOT},
    {kCtrl, '2', ID_LEVEL_POINT},
    {kCtrl, '3', ID_LEVEL_LAYER},
    {kCtrl, '4', ID_LEVEL_POLYGON},
    {0, 0x1B, ID_MODE_ADD},     // Ctrl+[
    {0, 0x1D, ID_MODE_SELECT},  // Ctrl+]
    {kCtrl, 'R', ID_MODE_ROTATE},
    {kCtrl, 'F', ID_MODE_SCALE},
    {kCtrl, 'M', ID_MODE_MOVE},
    {kCtrl, VK_DOWN, ID_RESTRICT_NONE},
    {kCtrl, VK_LEFT, ID_RESTRICT_HORIZONTAL},
    {kCtrl, VK_UP, ID_RESTRICT_VERTICAL},
    {kCtrl, 'G', ID_MODE_CURVED_DRAG},
    {kKey, VK_ESCAPE, ID_END_OPERATION},
    // The Object menus.
    {kCtrl, 'X', ID_EDIT_CUT},
    {kShift, VK_DELETE, ID_EDIT_CUT},
    {kCtrl, 'C', ID_EDIT_COPY},
    {kCtrl, VK_INSERT, ID_EDIT_COPY},
    {kCtrl, 'V', ID_EDIT_PASTE},
    {kShift, VK_INSERT, ID_EDIT_PASTE},
    {kCtrl, VK_DELETE, ID_OBJECT_DELETE},
    {kCtrl, 'P', ID_OBJECT_PROPERTIES},
    {kCtrl, 'A', ID_EDIT_SELECT_ALL},
    {kCtrl, 'Z', ID_EDIT_SELECT_ALL_COMPONENTS},
    {kCtrl, 'L', ID_OBJECT_LATHE},
    {kCtrl, 'E', ID_OBJECT_EXTRUDE},
    {kCtrl, 'J', ID_EDIT_JOIN},
    {kCtrl, 'U', ID_EDIT_UPDATE_CLONES},
    {kAlt, 'J', ID_OBJECT_ZOOM},
    {kAlt, 'C', ID_OBJECT_CENTER},
    {kAlt, 'L', ID_OBJECT_CENTER_ALL},
    {kAlt, 'E', ID_OBJECT_ZOOM_ALL},
    // The view.
    {kAlt, 'P', ID_VIEW_PROPERTIES},
    {kAlt, 'Z', ID_VIEW_ZOOM},
    {kAlt, 'B', ID_VIEW_ZOOM_BOX},
    {kAlt, 'D', ID_VIEW_REDRAW},
    {kAlt, 'A', ID_VIEW_REDRAW_ALL},
    {kAlt, 'Y', ID_VIEW_NOTIFY_ALL},
    {kAlt, 'R', ID_VIEW_RENDER},
    {kKey, VK_UP, ID_SCROLL_UP},
    {kKey, VK_LEFT, ID_SCROLL_LEFT},
    {kKey, VK_DOWN, ID_SCROLL_DOWN},
    {kKey, VK_RIGHT, ID_SCROLL_RIGHT},
    // Windows and arrangements.
    {kAlt, 'N', ID_WINDOW_NEW},
    {kKey, VK_F9, ID_WINDOW_CUSTOM1},
    {kKey, VK_F10, ID_WINDOW_CUSTOM2},
    {kKey, VK_F11, ID_WINDOW_QUAD_VIEW},
    {kCtrl, VK_F9, ID_WINDOW_SNAPSHOT1},
    {kCtrl, VK_F10, ID_WINDOW_SNAPSHOT2},
    {kKey, VK_F12, ID_WINDOW_ARRANGE},
};
}  // namespace

// A const object at namespace scope is local to its file unless an extern declaration comes first.
// These two lines let program_resources.cpp link to the table and its count.
extern const KAccelResource kProgramAccelerators[];
extern const std::size_t kProgramAcceleratorCount;
// The ids are the same six as in kProgramMenus. Four document kinds share one table, so a key
// added to kDocumentAccelerators appears in all four.
const KAccelResource kProgramAccelerators[] = {
    {IDR_MAINFRAME, kMainAccelerators},       {IDR_WORKSPACE, kWorkspaceAccelerators},
    {IDR_ENVIRONMENT, kDocumentAccelerators}, {IDR_MATERIAL, kDocumentAccelerators},
    {IDR_IMAGE, kDocumentAccelerators},       {IDR_RENDER, kDocumentAccelerators},
};
// Other files declare the table without a bound and cannot work out its length, so the count is
// taken here, where the array is complete.
const std::size_t kProgramAcceleratorCount = std::size(kProgramAccelerators);
