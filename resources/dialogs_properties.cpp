// Dialog templates of the property pages: views, cameras, forms, lights, layers, the workspace, and the
// page of information lines.
#include "platform/core/message_box.h"
#include "platform/ui/controls.h"
#include "resources/dialog_tables.h"
#include "resources/ids.h"

namespace {
using K = KControlKind;

// ES_AUTOHSCROLL lets the text run on past the visible width; without it typing would stop at the
// edge of the box.
constexpr DWORD kEdit = WS_TABSTOP | ES_AUTOHSCROLL;
// Without ES_AUTOHSCROLL a multi-line edit wraps its text at the border. ES_WANTRETURN is not set
// either, so in a dialog plain Enter goes to the default button and Ctrl+Enter starts a new line.
constexpr DWORD kMultiLine = WS_TABSTOP | WS_VSCROLL | ES_MULTILINE;

// Name on top; grid size with its snap box, then the two widths.
constexpr KDialogItem kViewGeneralItems[] = {
    {0, K::Static, "&Name:", 7, 9, 52, 8, 0},
    {IDC_PROP_NAME, K::Edit, "", 62, 7, 140, 12, kEdit},
    {0, K::Static, "&Grid Size:", 7, 29, 52, 8, 0},
    {IDC_PROP_GRID_SIZE, K::Edit, "", 62, 27, 60, 12, kEdit},
    {IDC_PROP_GRID_SNAP, K::CheckBox, "Grid &Snap", 132, 28, 70, 10, WS_TABSTOP},
    {0, K::Static, "&View Width:", 7, 49, 52, 8, 0},
    {IDC_PROP_VIEW_WIDTH, K::Edit, "", 62, 47, 60, 12, kEdit},
    {0, K::Static, "&World Width:", 7, 69, 52, 8, 0},
    {IDC_PROP_WORLD_WIDTH, K::Edit, "", 62, 67, 60, 12, kEdit},
};

// The camera is picked from a closed list, so no unknown name can be typed. CBS_SORT orders it by
// text; find the chosen camera by its text or item data, not by counting in the order of
// insertion.
constexpr KDialogItem kCameraViewGeneralItems[] = {
    {0, K::Static, "&Name:", 7, 9, 40, 8, 0},
    {IDC_PROP_NAME, K::Edit, "", 50, 7, 152, 12, kEdit},
    {0, K::Static, "&Camera:", 7, 29, 40, 8, 0},
    {IDC_PROP_CAMERA_LIST, K::DropDownList, "", 50, 27, 152, 14, CBS_SORT | WS_VSCROLL | WS_TABSTOP},
    {IDC_PROP_DISPLAY_EDITING, K::CheckBox, "&Display Editing Objects", 7, 51, 150, 10, WS_TABSTOP},
    {IDC_PROP_BACK_FACING, K::CheckBox, "&Remove Back-Facing Polygons", 7, 67, 150, 10, WS_TABSTOP},
};

// The longer labels take 80 units, so the edits start at 90 instead of 62 or 50. The name still
// ends at 90 + 112 = 202, the right edge shared with the other pages.
constexpr KDialogItem kCameraGeneralItems[] = {
    {0, K::Static, "&Name:", 7, 9, 80, 8, 0},
    {IDC_PROP_NAME, K::Edit, "", 90, 7, 112, 12, kEdit},
    {0, K::Static, "View Plane &Distance:", 7, 29, 80, 8, 0},
    {IDC_PROP_VIEW_PLANE_DISTANCE, K::Edit, "", 90, 27, 60, 12, kEdit},
    {0, K::Static, "View Plane &Width:", 7, 49, 80, 8, 0},
    {IDC_PROP_VIEW_PLANE_WIDTH, K::Edit, "", 90, 47, 60, 12, kEdit},
};

// The form's own page: name, quick draw, and the master it is a clone of.
constexpr KDialogItem kObjectGeneralItems[] = {
    {0, K::Static, "&Name:", 7, 9, 52, 8, 0},
    {IDC_PROP_FORM_NAME, K::Edit, "", 62, 7, 140, 12, kEdit},
    {IDC_PROP_QUICK_DRAW, K::CheckBox, "&Quick Draw", 7, 29, 100, 10, WS_TABSTOP},
    {IDC_PROP_IS_CLONE, K::CheckBox, "Is &Clone Of:", 7, 50, 54, 10, WS_TABSTOP},
    {IDC_PROP_MASTER_LIST, K::DropDownList, "", 62, 48, 140, 14, CBS_SORT | WS_VSCROLL | WS_TABSTOP},
};

// The swatch is owner-drawn: Windows paints nothing for it, and the owner has to draw the colour
// when asked, so the item's text does not appear by itself.
constexpr KDialogItem kLightGeneralItems[] = {
    {0, K::Static, "&Name:", 7, 9, 40, 8, 0},
    {IDC_PROP_NAME, K::Edit, "", 50, 7, 152, 12, kEdit},
    {IDC_PROP_LIGHT_COLOR, K::OwnerDrawButton, "C", 7, 27, 24, 18, WS_TABSTOP},
    {0, K::Static, "&Color", 36, 32, 60, 8, 0},
};

// The description box takes the rest of the page, 38 + 62 = 100 out of 106. Its id is also used on
// the workspace page, so look it up in the page's own window.
constexpr KDialogItem kExternalItems[] = {
    {0, K::Static, "&Name:", 7, 9, 52, 8, 0},
    {IDC_PROP_EXTERNAL_NAME, K::Edit, "", 62, 7, 140, 12, kEdit},
    {0, K::Static, "&Description:", 7, 27, 80, 8, 0},
    {IDC_PROP_DESCRIPTION, K::Edit, "", 7, 38, 195, 62, kMultiLine},
};

// The material file is shown, not typed: Browse picks it.
constexpr KDialogItem kLayerGeneralItems[] = {
    {0, K::Static, "&Name:", 7, 9, 52, 8, 0},
    {IDC_PROP_LAYER_NAME, K::Edit, "", 62, 7, 140, 12, kEdit},
    {0, K::Static, "&Material File Name:", 7, 29, 100, 8, 0},
    {IDC_PROP_MATERIAL_FILE, K::Edit, "", 7, 40, 195, 12, ES_AUTOHSCROLL | WS_DISABLED},
    {IDC_PROP_MATERIAL_BROWSE, K::Button, "&Browse...", 98, 57, 50, 14, WS_TABSTOP},
    {IDC_PROP_MATERIAL_EDIT, K::Button, "&Edit...", 152, 57, 50, 14, WS_TABSTOP},
};

constexpr KDialogItem kWorkspaceGeneralItems[] = {
    {0, K::Static, "&Name:", 7, 9, 52, 8, 0},
    {IDC_PROP_NAME, K::Edit, "", 62, 7, 140, 12, kEdit},
    {0, K::Static, "&Description:", 7, 25, 80, 8, 0},
    {IDC_PROP_DESCRIPTION, K::Edit, "", 7, 35, 195, 34, kMultiLine},
    {0, K::Static, "Render Settings File Name:", 7, 75, 140, 8, 0},
    {IDC_PROP_RENDER_FILE, K::Edit, "", 7, 85, 195, 12, ES_AUTOHSCROLL | WS_DISABLED},
    {IDC_PROP_RENDER_BROWSE, K::Button, "&Browse...", 98, 100, 50, 14, WS_TABSTOP},
    {IDC_PROP_RENDER_EDIT, K::Button, "&Edit...", 152, 100, 50, 14, WS_TABSTOP},
    {0, K::Static, "Environment Settings File Name:", 7, 120, 140, 8, 0},
    {IDC_PROP_ENVIRONMENT_FILE, K::Edit, "", 7, 130, 195, 12, ES_AUTOHSCROLL | WS_DISABLED},
    {IDC_PROP_ENVIRONMENT_BROWSE, K::Button, "Br&owse...", 98, 145, 50, 14, WS_TABSTOP},
    {IDC_PROP_ENVIRONMENT_EDIT, K::Button, "Ed&it...", 152, 145, 50, 14, WS_TABSTOP},
};

// Lines of "label<tab>value", kept sorted.
constexpr KDialogItem kInfoItems[] = {
    {0, K::Static, "&About:", 7, 7, 60, 8, 0},
    {IDC_PROP_INFO_LIST, K::ListBox, "", 7, 18, 195, 82, LBS_SORT | LBS_USETABSTOPS | WS_VSCROLL | WS_TABSTOP},
};
}  // namespace

// Seven of the pages share the title "General", so a page can be told apart only by its id. The
// width of 210 leaves 8 units beside controls that end at 202. The workspace page is taller than
// the others because its last buttons end at 145 + 14 = 159.
extern const KDialogResource kPropertyDialogs[] = {
    {IDD_PAGE_VIEW_GENERAL, "General", 0, 0, 210, 106, kViewGeneralItems},
    {IDD_PAGE_CAMERA_VIEW_GENERAL, "General", 0, 0, 210, 106, kCameraViewGeneralItems},
    {IDD_PAGE_CAMERA_GENERAL, "General", 0, 0, 210, 106, kCameraGeneralItems},
    {IDD_PAGE_OBJECT_GENERAL, "General", 0, 0, 210, 106, kObjectGeneralItems},
    {IDD_PAGE_LIGHT_GENERAL, "General", 0, 0, 210, 106, kLightGeneralItems},
    {IDD_PAGE_EXTERNAL, "External", 0, 0, 210, 106, kExternalItems},
    {IDD_PAGE_LAYER_GENERAL, "General", 0, 0, 210, 106, kLayerGeneralItems},
    {IDD_PAGE_WORKSPACE_GENERAL, "General", 0, 0, 210, 164, kWorkspaceGeneralItems},
    {IDD_PAGE_INFO, "About", 0, 0, 210, 106, kInfoItems},
};
// Computed from the table above, now 9, so adding a page needs no second edit. Whoever walks the
// table depends on it, as the header's declaration of the array gives no length.
extern const std::size_t kPropertyDialogCount = std::size(kPropertyDialogs);
