// Dialog templates of "Select Color" and of the environment and render-settings forms.
#include "resources/dialogs_settings.h"

#include "platform/core/message_box.h"
#include "platform/ui/controls.h"
#include "resources/ids.h"

namespace {
using K = KControlKind;

// Six columns of label, vertical bar (9 x 77) and edit; the swatch and the buttons on the right.
constexpr KDialogItem kSelectColorItems[] = {
    {0, K::Static, "&Red", 4, 4, 25, 8, 0},
    {IDC_SELCOLOR_RED_BAR, K::ScrollBar, "", 11, 14, 9, 77, SBS_VERT},
    {IDC_SELCOLOR_RED_EDIT, K::Edit, "", 4, 94, 23, 12, WS_TABSTOP | WS_GROUP},
    {0, K::Static, "&Green", 29, 4, 25, 8, 0},
    {IDC_SELCOLOR_GREEN_BAR, K::ScrollBar, "", 36, 14, 9, 77, SBS_VERT},
    {IDC_SELCOLOR_GREEN_EDIT, K::Edit, "", 29, 94, 23, 12, WS_TABSTOP},
    {0, K::Static, "&Blue", 54, 4, 25, 8, 0},
    {IDC_SELCOLOR_BLUE_BAR, K::ScrollBar, "", 61, 14, 9, 77, SBS_VERT},
    {IDC_SELCOLOR_BLUE_EDIT, K::Edit, "", 54, 94, 23, 12, WS_TABSTOP},
    {0, K::Static, "&Hue", 79, 4, 25, 8, 0},
    {IDC_SELCOLOR_HUE_BAR, K::ScrollBar, "", 86, 14, 9, 77, SBS_VERT},
    {IDC_SELCOLOR_HUE_EDIT, K::Edit, "", 79, 94, 23, 12, WS_TABSTOP},
    {0, K::Static, "&Sat.", 104, 4, 25, 8, 0},
    {IDC_SELCOLOR_SAT_BAR, K::ScrollBar, "", 111, 14, 9, 77, SBS_VERT},
    {IDC_SELCOLOR_SAT_EDIT, K::Edit, "", 104, 94, 23, 12, WS_TABSTOP},
    {0, K::Static, "&Level", 129, 4, 25, 8, 0},
    {IDC_SELCOLOR_LEVEL_BAR, K::ScrollBar, "", 136, 14, 9, 77, SBS_VERT},
    {IDC_SELCOLOR_LEVEL_EDIT, K::Edit, "", 129, 94, 23, 12, WS_TABSTOP},
    {IDC_SELCOLOR_SWATCH, K::OwnerDrawButton, "The Color", 160, 8, 42, 30, WS_DISABLED},
    {IDOK, K::DefButton, "OK", 158, 50, 46, 14, WS_TABSTOP | WS_GROUP},
    {IDCANCEL, K::Button, "Cancel", 158, 68, 46, 14, WS_TABSTOP},
    {ID_HELP, K::Button, "&Help...", 158, 86, 46, 14, WS_TABSTOP},
};

// The name on top; "Shell Effects" with the sky, "Space Effects" with ambient light, fog and shadows.
constexpr KDialogItem kEnvironmentItems[] = {
    {0, K::Static, "&Name:", 8, 7, 30, 8, 0},
    {IDC_ENV_NAME, K::Edit, "", 40, 5, 226, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    {0, K::GroupBox, "Shell Effects", 4, 22, 264, 94, 0},
    {IDC_ENV_POSITIVE_POLE, K::OwnerDrawButton, "P", 12, 34, 24, 18, WS_TABSTOP},
    {0, K::Static, "&Positive Pole", 40, 39, 70, 8, 0},
    {IDC_ENV_HORIZON, K::OwnerDrawButton, "H", 12, 60, 24, 18, WS_TABSTOP},
    {0, K::Static, "&Horizon", 40, 65, 70, 8, 0},
    {IDC_ENV_NEGATIVE_POLE, K::OwnerDrawButton, "N", 12, 86, 24, 18, WS_TABSTOP},
    {0, K::Static, "&Negative Pole", 40, 91, 70, 8, 0},
    {0, K::Static, "Shell Si&ze:", 118, 36, 92, 8, 0},
    {IDC_ENV_SHELL_SIZE, K::Edit, "", 212, 34, 50, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    {0, K::Static, "&Stars (%):", 118, 54, 92, 8, 0},
    {IDC_ENV_STARS, K::Edit, "", 212, 52, 50, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    {IDC_ENV_ENABLE_POLES, K::CheckBox, "&Enable Poles", 118, 72, 80, 10, WS_TABSTOP},
    {0, K::Static, "Pole &Tension:", 118, 90, 92, 8, 0},
    {IDC_ENV_POLE_TENSION, K::Edit, "", 212, 88, 50, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    {0, K::GroupBox, "Space Effects", 4, 120, 264, 64, 0},
    {IDC_ENV_AMBIENT, K::OwnerDrawButton, "A", 12, 132, 24, 18, WS_TABSTOP},
    {0, K::Static, "&Ambient Light", 40, 137, 70, 8, 0},
    {IDC_ENV_FOG_COLOR, K::OwnerDrawButton, "F", 12, 158, 24, 18, WS_TABSTOP},
    {0, K::Static, "Fog &Color", 40, 163, 70, 8, 0},
    {0, K::Static, "Fog &Occluded/Unit (%):", 118, 136, 92, 8, 0},
    {IDC_ENV_FOG_PER_UNIT, K::Edit, "", 212, 134, 50, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    {IDC_ENV_SHADOWS, K::CheckBox, "Shado&ws", 118, 160, 80, 10, WS_TABSTOP},
};

// The name on top; "Output Image" on the left, "Process" with the supersampling radios on the right.
constexpr KDialogItem kRenderItems[] = {
    {0, K::Static, "&Name:", 8, 7, 30, 8, 0},
    {IDC_RDR_NAME, K::Edit, "", 40, 5, 186, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    {0, K::GroupBox, "Output Image", 4, 22, 112, 96, 0},
    {0, K::Static, "&Width:", 10, 36, 50, 8, 0},
    {IDC_RDR_WIDTH, K::Edit, "", 64, 34, 44, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    {0, K::Static, "&Height:", 10, 52, 50, 8, 0},
    {IDC_RDR_HEIGHT, K::Edit, "", 64, 50, 44, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    {0, K::Static, "&Pixel Ratio:", 10, 68, 50, 8, 0},
    {IDC_RDR_PIXEL_RATIO, K::Edit, "", 64, 66, 44, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    {0, K::Static, "&JPeg Quality:", 10, 84, 52, 8, 0},
    {IDC_RDR_JPEG_QUALITY, K::Edit, "", 64, 82, 44, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    {IDC_RDR_AUTO_DISPLAY, K::CheckBox, "&Auto Display Render", 10, 100, 100, 10, WS_TABSTOP},
    {0, K::GroupBox, "Process", 120, 22, 106, 96, 0},
    {0, K::Static, "&Octree Limit:", 126, 36, 52, 8, 0},
    {IDC_RDR_OCTREE_LIMIT, K::Edit, "", 180, 34, 38, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    {0, K::Static, "&Depth Limit:", 126, 52, 52, 8, 0},
    {IDC_RDR_DEPTH_LIMIT, K::Edit, "", 180, 50, 38, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    {0, K::Static, "Supersampling:", 126, 68, 90, 8, 0},
    {IDC_RDR_SS_NONE, K::RadioButton, "None", 132, 80, 40, 10, WS_GROUP | WS_TABSTOP},
    {IDC_RDR_SS_LOW, K::RadioButton, "Low", 132, 92, 40, 10, 0},
    {IDC_RDR_SS_MEDIUM, K::RadioButton, "Medium", 172, 80, 50, 10, 0},
    {IDC_RDR_SS_HIGH, K::RadioButton, "High", 172, 92, 50, 10, 0},
};

// The table stays private to this file and leaves it only through SettingsDialogs. The order of
// the items is also the tab order, so a label must stand directly before the controls it names. In
// the colour dialog, column n starts at 4 + 25n with its bar 7 further right: for Hue, n is 3,
// which gives 79 and 86. In the render form WS_GROUP on "None" opens the radio group, which runs
// to the end of the table; a control added after "High" needs its own WS_GROUP, or it would join
// the group. The two forms have an empty caption.
constexpr KDialogResource kSettingsDialogs[] = {
    {IDD_SELECT_COLOR, "Select Color", 0, 0, 212, 125, kSelectColorItems},
    {IDD_ENVIRONMENT_FORM, "", 0, 0, 272, 189, kEnvironmentItems},
    {IDD_RENDER_FORM, "", 0, 0, 230, 124, kRenderItems},
};
}  // namespace

// The span takes its length from the array, so a new row in kSettingsDialogs is counted without a
// separate constant. The array is constexpr and has static storage: the span stays valid for the
// whole run, and the function may be called at any time, even while other files' static objects
// are being built. ProgramResources calls it twice, once for the address and once for the size,
// and gets the same table both times.
std::span<const KDialogResource> SettingsDialogs() { return kSettingsDialogs; }
