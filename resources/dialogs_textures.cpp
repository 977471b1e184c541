// Dialog templates of "Color Map" and of the eleven texture property dialogs.
#include "resources/dialogs_textures.h"

#include "platform/core/message_box.h"
#include "platform/ui/controls.h"
#include "resources/ids.h"

namespace {
using K = KControlKind;
// The unnamed namespace keeps this constant apart from the one of the same name among the property
// pages.
constexpr DWORD kEdit = WS_TABSTOP | ES_AUTOHSCROLL;

// The strip across the top; the swatch and the segment type under it; the buttons on the right.
constexpr KDialogItem kColorMapItems[] = {
    {IDC_COLORMAP_STRIP, K::OwnerDrawButton, "COLORMAP", 7, 7, 177, 35, WS_TABSTOP},
    {0, K::Static, "&Color:", 7, 52, 24, 8, 0},
    {IDC_COLORMAP_COLOR, K::OwnerDrawButton, "Modify Color", 32, 48, 22, 15, WS_TABSTOP},
    {IDC_SEGMENT_SOLID, K::RadioButton, "&Solid", 64, 51, 36, 10, WS_GROUP | WS_TABSTOP},
    {IDC_SEGMENT_LINEAR, K::RadioButton, "&Linear", 102, 51, 38, 10, 0},
    {IDC_SEGMENT_EMPTY, K::RadioButton, "&Empty", 142, 51, 38, 10, 0},
    {IDOK, K::DefButton, "OK", 191, 7, 50, 14, WS_TABSTOP | WS_GROUP},
    {IDCANCEL, K::Button, "Cancel", 191, 24, 50, 14, WS_TABSTOP},
    {ID_HELP, K::Button, "&Help...", 191, 41, 50, 14, WS_TABSTOP},
};

// A macro because it has to expand to three initialisers inside a table's braces, where a function
// could supply only one. Use it as one element, followed by a comma. The dialog's width is x + 50
// + 7 throughout: 179 gives 236 for the bitmap dialog.
#define KESTRANE_TEXTURE_BUTTONS(x)                                     \
  {IDOK, K::DefButton, "OK", x, 6, 50, 14, WS_TABSTOP | WS_GROUP},      \
      {IDCANCEL, K::Button, "Cancel", x, 23, 50, 14, WS_TABSTOP},       \
      {ID_HELP, K::Button, "&Help...", x, 40, 50, 14, WS_TABSTOP}

// Sphere, cylinder, plane: the mapping codes 0, 1, 2 in this order.
#define KESTRANE_MAPPING_GROUP(x, y)                                                          \
  {0, K::GroupBox, "&Mapping:", x, y, 114, 26, 0},                                             \
      {IDC_MAP_SPHERE, K::RadioButton, "Sphere", x + 4, y + 12, 36, 10, WS_GROUP | WS_TABSTOP}, \
      {IDC_MAP_CYLINDER, K::RadioButton, "Cylinder", x + 40, y + 12, 42, 10, 0},               \
      {IDC_MAP_PLANE, K::RadioButton, "Plane", x + 82, y + 12, 30, 10, 0}

// WS_GROUP on the first check box ends the group of mapping buttons begun at "Sphere"; without it
// the arrow keys would run on from "Plane" into the flags. The mapping frame ends at 7 + 114 =
// 121, just left of the second frame at 125. The image path is disabled, so it changes only
// through code, with Browse beside it.
constexpr KDialogItem kBitmapItems[] = {
    {0, K::Static, "H&orizonal Repetitions:", 7, 9, 80, 8, 0},
    {IDC_TEX_HORIZONTAL_REPS, K::Edit, "", 90, 7, 36, 12, kEdit},
    {0, K::Static, "&Vertical Repetitions:", 7, 25, 80, 8, 0},
    {IDC_TEX_VERTICAL_REPS, K::Edit, "", 90, 23, 36, 12, kEdit},
    {0, K::Static, "Bump H&eight:", 7, 41, 80, 8, 0},
    {IDC_TEX_BUMP_HEIGHT, K::Edit, "", 90, 39, 36, 12, kEdit},
    KESTRANE_MAPPING_GROUP(7, 56),
    {0, K::GroupBox, "Object Modification:", 125, 56, 104, 36, 0},
    {IDC_TEX_COLOR_FLAG, K::CheckBox, "&Color", 130, 66, 40, 10, WS_TABSTOP | WS_GROUP},
    {IDC_TEX_FILTER_FLAG, K::CheckBox, "&Filter", 130, 78, 40, 10, WS_TABSTOP},
    {IDC_TEX_NORMAL_FLAG, K::CheckBox, "Bump &Normal", 172, 66, 54, 10, WS_TABSTOP},
    {IDC_TEX_REFLECT_FLAG, K::CheckBox, "&Reflect", 172, 78, 54, 10, WS_TABSTOP},
    {0, K::Static, "Bitmap Image:", 7, 98, 80, 8, 0},
    {IDC_TEX_IMAGE_FILE, K::Edit, "", 7, 109, 168, 12, ES_AUTOHSCROLL | WS_DISABLED},
    {IDC_TEX_BROWSE, K::Button, "&Browse...", 179, 108, 50, 14, WS_TABSTOP},
    KESTRANE_TEXTURE_BUTTONS(179),
};

// The mapping frame reaches 121 and the buttons start at 119, yet they do not collide: the buttons
// end at 40 + 14 = 54 and the frame begins at 74. Moving the frame up needs a look at both. Here
// OK's WS_GROUP closes the radio group.
constexpr KDialogItem kRollingBumpsItems[] = {
    {0, K::Static, "H&eight:", 7, 9, 50, 8, 0},
    {IDC_TEX_HEIGHT, K::Edit, "", 60, 7, 52, 12, kEdit},
    {0, K::Static, "&Wave Length:", 7, 25, 50, 8, 0},
    {IDC_TEX_WAVE_LENGTH, K::Edit, "", 60, 23, 52, 12, kEdit},
    {0, K::Static, "&X Phase:", 7, 41, 50, 8, 0},
    {IDC_TEX_X_PHASE, K::Edit, "", 60, 39, 52, 12, kEdit},
    {0, K::Static, "&Y Phase:", 7, 57, 50, 8, 0},
    {IDC_TEX_Y_PHASE, K::Edit, "", 60, 55, 52, 12, kEdit},
    KESTRANE_MAPPING_GROUP(7, 74),
    KESTRANE_TEXTURE_BUTTONS(119),
};

// The fields end at 62 + 52 = 114, 7 units before the buttons. The mapping frame covers 78 to 104
// in a height of 114.
constexpr KDialogItem kRadialWaveItems[] = {
    {0, K::Static, "H&eight:", 7, 9, 52, 8, 0},
    {IDC_TEX_HEIGHT, K::Edit, "", 62, 7, 52, 12, kEdit},
    {0, K::Static, "&Phase:", 7, 25, 52, 8, 0},
    {IDC_TEX_PHASE, K::Edit, "", 62, 23, 52, 12, kEdit},
    {0, K::Static, "&Radius at A/2:", 7, 41, 52, 8, 0},
    {IDC_TEX_RADIUS_HALF, K::Edit, "", 62, 39, 52, 12, kEdit},
    {0, K::Static, "&Wave Length:", 7, 57, 52, 8, 0},
    {IDC_TEX_WAVE_LENGTH, K::Edit, "", 62, 55, 52, 12, kEdit},
    KESTRANE_MAPPING_GROUP(7, 78),
    KESTRANE_TEXTURE_BUTTONS(121),
};

// Identify a swatch by its id and never by its text: "B" and "G" appear again on the
// checkerboard's two colours, and "B" on granite. The four fields are 16 units apart, the last one
// ending at 98 + 12 = 110.
constexpr KDialogItem kWoodItems[] = {
    {IDC_TEX_BASE_COLOR, K::OwnerDrawButton, "B", 7, 6, 22, 15, WS_TABSTOP},
    {0, K::Static, "&Base Color", 33, 10, 60, 8, 0},
    {IDC_TEX_GRAIN_COLOR, K::OwnerDrawButton, "G", 7, 26, 22, 15, WS_TABSTOP},
    {0, K::Static, "&Grain Color", 33, 30, 60, 8, 0},
    {0, K::Static, "&Percent Base:", 7, 52, 68, 8, 0},
    {IDC_TEX_PERCENT_BASE, K::Edit, "", 78, 50, 44, 12, kEdit},
    {0, K::Static, "&Radial Waves:", 7, 68, 68, 8, 0},
    {IDC_TEX_RADIAL_WAVES, K::Edit, "", 78, 66, 44, 12, kEdit},
    {0, K::Static, "&Length per Twist:", 7, 84, 68, 8, 0},
    {IDC_TEX_LENGTH_PER_TWIST, K::Edit, "", 78, 82, 44, 12, kEdit},
    {0, K::Static, "Radial Ring &Size:", 7, 100, 68, 8, 0},
    {IDC_TEX_RING_SIZE, K::Edit, "", 78, 98, 44, 12, kEdit},
    KESTRANE_TEXTURE_BUTTONS(127),
};

// The flags have the same ids as in the bitmap dialog, but there is no bump flag here, so shared
// code must allow for its absence. Their frame starts at 60, below the buttons' end at 54. As
// there, WS_GROUP on "Color" closes the mapping group.
constexpr KDialogItem kCheckerboardItems[] = {
    {0, K::Static, "&First Color:", 7, 10, 50, 8, 0},
    {IDC_TEX_FIRST_COLOR, K::OwnerDrawButton, "B", 60, 6, 22, 15, WS_TABSTOP},
    {0, K::Static, "&Second Color:", 7, 29, 50, 8, 0},
    {IDC_TEX_SECOND_COLOR, K::OwnerDrawButton, "G", 60, 25, 22, 15, WS_TABSTOP},
    {0, K::Static, "&Horizonal Repetitions:", 7, 48, 80, 8, 0},
    {IDC_TEX_HORIZONTAL_REPS, K::Edit, "", 90, 46, 40, 12, kEdit},
    {0, K::Static, "&Vertical Repetitions:", 7, 64, 80, 8, 0},
    {IDC_TEX_VERTICAL_REPS, K::Edit, "", 90, 62, 40, 12, kEdit},
    {0, K::Static, "&Twist per Radial Unit:", 7, 80, 80, 8, 0},
    {IDC_TEX_TWIST, K::Edit, "", 90, 78, 40, 12, kEdit},
    KESTRANE_MAPPING_GROUP(7, 96),
    {0, K::GroupBox, "Object Modification", 132, 60, 70, 50, 0},
    {IDC_TEX_COLOR_FLAG, K::CheckBox, "&Color", 138, 72, 58, 10, WS_TABSTOP | WS_GROUP},
    {IDC_TEX_FILTER_FLAG, K::CheckBox, "Fi&lter", 138, 84, 58, 10, WS_TABSTOP},
    {IDC_TEX_REFLECT_FLAG, K::CheckBox, "&Reflect", 138, 96, 58, 10, WS_TABSTOP},
    KESTRANE_TEXTURE_BUTTONS(150),
};

// Marble, clouds and wood range: the map's button on top, the turbulence under it.
#define KESTRANE_COLOR_MAP_FIELDS(turbulenceY)                                                  \
  {0, K::Static, "&Color Map:", 7, 6, 60, 8, 0},                                               \
      {IDC_TEX_COLOR_MAP, K::OwnerDrawButton, "Color Map", 7, 16, 115, 22, WS_TABSTOP},        \
      {0, K::Static, "&Turbulence:", 7, turbulenceY + 2, 50, 8, 0},                             \
      {IDC_TEX_TURBULENCE, K::Edit, "", 60, turbulenceY, 50, 12, kEdit}

// The argument is the top of the turbulence edit; its label goes 2 units lower, at 50. The edit
// ends at 60 in a height of 74.
constexpr KDialogItem kMarbleItems[] = {KESTRANE_COLOR_MAP_FIELDS(48), KESTRANE_TEXTURE_BUTTONS(129)};
// Turbulence is 2 units higher than for marble, and the dialog is 68 high instead of 74.
constexpr KDialogItem kCloudsItems[] = {KESTRANE_COLOR_MAP_FIELDS(46), KESTRANE_TEXTURE_BUTTONS(129)};
// The items equal those of marble, so only the dialog's id and title tell the two apart.
constexpr KDialogItem kWoodRangeItems[] = {KESTRANE_COLOR_MAP_FIELDS(48), KESTRANE_TEXTURE_BUTTONS(129)};

// Turbulence moves up to 42 and ends at 54 to make room for the frame at 58. The radio buttons are
// listed down the left column and then the right, and the arrow keys follow that order, not the
// rows. The frame's right edge, 7 + 172 = 179, lines up with that of the buttons.
constexpr KDialogItem kColorRangeItems[] = {
    KESTRANE_COLOR_MAP_FIELDS(42),
    {0, K::GroupBox, "&Areas Of Equal Color:", 7, 58, 172, 44, 0},
    {IDC_AREA_XY_PLANES, K::RadioButton, "XY Planes", 13, 70, 78, 10, WS_GROUP | WS_TABSTOP},
    {IDC_AREA_CYLINDERS, K::RadioButton, "Cylinders Around Z", 13, 85, 78, 10, 0},
    {IDC_AREA_SPHERES, K::RadioButton, "Spheres at Origin", 93, 70, 84, 10, 0},
    {IDC_AREA_RADIAL_PLANES, K::RadioButton, "Radial Planes Around Z", 93, 85, 84, 10, 0},
    KESTRANE_TEXTURE_BUTTONS(129),
};

// One swatch needs little room, so the buttons, ending at 54, decide the height of 64.
constexpr KDialogItem kGraniteItems[] = {
    {IDC_TEX_GRANITE_COLOR, K::OwnerDrawButton, "B", 7, 8, 22, 15, WS_TABSTOP},
    {0, K::Static, "&Color", 33, 12, 50, 8, 0},
    KESTRANE_TEXTURE_BUTTONS(99),
};

// The two kinds exclude each other: "Use Noise" opens the radio group and OK's WS_GROUP closes it.
// The frame ends at 26 + 38 = 64 in a height of 69.
constexpr KDialogItem kRoughnessItems[] = {
    {0, K::Static, "&Roughness:", 7, 9, 40, 8, 0},
    {IDC_TEX_ROUGHNESS, K::Edit, "", 48, 7, 36, 12, kEdit},
    {0, K::GroupBox, "&Type:", 7, 26, 80, 38, 0},
    {IDC_ROUGH_NOISE, K::RadioButton, "Use Noise", 13, 37, 70, 10, WS_GROUP | WS_TABSTOP},
    {IDC_ROUGH_TURBULENCE, K::RadioButton, "Use Turbulence", 13, 49, 70, 10, 0},
    KESTRANE_TEXTURE_BUTTONS(91),
};

#undef KESTRANE_TEXTURE_BUTTONS
#undef KESTRANE_MAPPING_GROUP
#undef KESTRANE_COLOR_MAP_FIELDS

// The table is private to this source and leaves it only through TextureDialogs(). It can be
// constexpr because the item tables have static storage, which makes their addresses constant. The
// macros may be undefined by now, as they were expanded where they were used.
constexpr KDialogResource kTextureDialogs[] = {
    {IDD_COLOR_MAP, "Color Map", 0, 0, 248, 81, kColorMapItems},
    {IDD_BITMAP_TEXTURE, "Bitmap Texture Properties", 0, 0, 236, 134, kBitmapItems},
    {IDD_ROLLING_BUMPS, "Rolling Bumps Properties", 0, 0, 176, 106, kRollingBumpsItems},
    {IDD_RADIAL_WAVE, "Radial Wave", 0, 0, 178, 114, kRadialWaveItems},
    {IDD_WOOD, "Wood Properties", 0, 0, 184, 130, kWoodItems},
    {IDD_CHECKERBOARD, "Checkerboard Properties", 0, 0, 207, 129, kCheckerboardItems},
    {IDD_MARBLE, "Marble Properties", 0, 0, 186, 74, kMarbleItems},
    {IDD_CLOUDS, "Clouds Properties", 0, 0, 186, 68, kCloudsItems},
    {IDD_GRANITE, "Granite Properties", 0, 0, 156, 64, kGraniteItems},
    {IDD_WOOD_RANGE, "Wood - Range Properties", 0, 0, 186, 74, kWoodRangeItems},
    {IDD_COLOR_RANGE, "Color Range Properties", 0, 0, 186, 107, kColorRangeItems},
    {IDD_ROUGHNESS, "Roughness Properties", 0, 0, 148, 69, kRoughnessItems},
};
}  // namespace

// The span takes its length from the array, so no separate count is exported. It owns nothing, and
// it stays valid for the whole run because the table is static.
std::span<const KDialogResource> TextureDialogs() { return kTextureDialogs; }
