// Dialog templates of the material form and of "Add Texture".
#include "platform/core/message_box.h"
#include "platform/ui/controls.h"
#include "resources/ids.h"

namespace {
using K = KControlKind;

// The name on top; the four swatches down the left; hardness, refraction, Phong and the texture
// list with its buttons on the right.
constexpr KDialogItem kMaterialItems[] = {
    {0, K::Static, "&Name:", 6, 7, 30, 8, 0},
    {IDC_MAT_NAME, K::Edit, "", 40, 5, 178, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    {IDC_MAT_COLOR, K::OwnerDrawButton, "C", 6, 24, 24, 18, WS_TABSTOP},
    {0, K::Static, "&Color", 34, 29, 48, 8, 0},
    {IDC_MAT_SPECULAR, K::OwnerDrawButton, "S", 6, 48, 24, 18, WS_TABSTOP},
    {0, K::Static, "&Specular", 34, 53, 48, 8, 0},
    {IDC_MAT_REFLECT, K::OwnerDrawButton, "R", 6, 72, 24, 18, WS_TABSTOP},
    {0, K::Static, "&Reflect", 34, 77, 48, 8, 0},
    {IDC_MAT_FILTER, K::OwnerDrawButton, "F", 6, 96, 24, 18, WS_TABSTOP},
    {0, K::Static, "&Filter", 34, 101, 48, 8, 0},
    {0, K::Static, "&Hardness:", 88, 24, 82, 8, 0},
    {IDC_MAT_HARDNESS, K::Edit, "", 172, 22, 46, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    {0, K::Static, "&Index Of Refraction:", 88, 40, 82, 8, 0},
    {IDC_MAT_INDEX_OF_REFRACTION, K::Edit, "", 172, 38, 46, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    {IDC_MAT_PHONG, K::CheckBox, "Phon&g", 88, 55, 60, 10, WS_TABSTOP},
    {0, K::Static, "&Textures:", 88, 70, 60, 8, 0},
    {IDC_MAT_TEXTURE_LIST, K::ListBox, "", 88, 80, 130, 48, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP},
    {IDC_MAT_ADD_TEXTURE, K::Button, "&Add", 88, 132, 42, 14, WS_TABSTOP},
    {IDC_MAT_DROP_TEXTURE, K::Button, "&Drop", 132, 132, 42, 14, WS_TABSTOP},
    {IDC_MAT_TEXTURE_PROPERTIES, K::Button, "&Properties", 176, 132, 42, 14, WS_TABSTOP},
};

// The static label stands directly before the list so that its mnemonic, Alt+T, moves the focus
// there; keep the two adjacent. LBS_SORT orders the rows by text, so a row's index says nothing
// about the order in which textures were added.
constexpr KDialogItem kAddTextureItems[] = {
    {0, K::Static, "&Texture List:", 6, 6, 90, 8, 0},
    {IDC_ADD_TEXTURE_LIST, K::ListBox, "", 6, 16, 96, 78, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP},
    {IDOK, K::DefButton, "OK", 108, 16, 46, 14, WS_TABSTOP | WS_GROUP},
    {IDCANCEL, K::Button, "Cancel", 108, 34, 46, 14, WS_TABSTOP},
    {ID_HELP, K::Button, "&Help...", 108, 52, 46, 14, WS_TABSTOP},
};
}  // namespace

// The word extern on the definition matters: a const at namespace scope is otherwise local to its
// source file, and the linker would not find the table. Sizes are kept by hand. The form's lowest
// buttons end at 132 + 14 = 146 within a height of 150.
extern const KDialogResource kMaterialDialogs[] = {
    {IDD_MATERIAL_FORM, "", 0, 0, 224, 150, kMaterialItems},
    {IDD_ADD_TEXTURE, "Add Texture", 0, 0, 160, 100, kAddTextureItems},
};
// Taken from the array, so a new row is counted by itself; with the two rows above it is 2. It
// must stand after the table, whose bound is not known earlier.
extern const std::size_t kMaterialDialogCount = std::size(kMaterialDialogs);
