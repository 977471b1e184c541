// Dialog templates of the modelling commands' definition dialogs: the five primitives, curved drag,
// lathe, extrude, the custom window arrangement and arrays.
#include "platform/core/message_box.h"
#include "platform/ui/controls.h"
#include "resources/dialog_tables.h"
#include "resources/ids.h"

namespace {
using K = KControlKind;

// One labelled field per row: the label on the left, the edit beside it.
constexpr int RowY(int row) { return 7 + 16 * row; }
// The text sits 2 units below the row's top, which centres its 8 units against the 12 of the edit:
// in row 1 the edit covers 23 to 35 and the label 25 to 33. The default width ends at 7 + 95 =
// 102, just short of the edit at 105. The id 0xFFFF marks a control that is not looked up.
constexpr KDialogItem Label(const char* text, int row, int width = 95) {
  return {0xFFFF, K::Static, text, 7, RowY(row) + 2, width, 8, 0};
}
// By default the edit ends at 105 + 50 = 155, clear of the button column at 162. Put the field
// directly after its label in a table, because a label's mnemonic goes to the next control that
// takes the focus.
constexpr KDialogItem Field(UINT id, int row, int x = 105, int width = 50) {
  return {id, K::Edit, "", x, RowY(row), width, 12, WS_TABSTOP | ES_AUTOHSCROLL};
}
// One unit below the row's top centres the 10 units of the box in the 12 of an edit row. The given
// style is added to WS_TABSTOP and does not replace it.
constexpr KDialogItem Check(UINT id, const char* text, int row, DWORD style = 0) {
  return {id, K::CheckBox, text, 7, RowY(row) + 1, 120, 10, WS_TABSTOP | style};
}
// OK (labelled "Create" or "OK"), Cancel and Help in a column at the right.
constexpr KDialogItem Ok(const char* text, int x) { return {IDOK, K::DefButton, text, x, 7, 50, 14, WS_TABSTOP | WS_GROUP}; }
// The three buttons keep fixed heights and ignore the rows: 7, 24 and 41, each 14 high with 3
// units between.
constexpr KDialogItem Cancel(int x) { return {IDCANCEL, K::Button, "Cancel", x, 24, 50, 14, WS_TABSTOP}; }
// The column ends at 41 + 14 = 55, so a dialog needs a height of 62 to keep 7 units below it, even
// with few fields.
constexpr KDialogItem Help(int x) { return {ID_HELP, K::Button, "&Help...", x, 41, 50, 14, WS_TABSTOP}; }

// Fields end at 155 and 7 units follow. With the button width and the right margin this gives 162
// + 50 + 7 = 219, the width of the dialogs that use it; change them together.
constexpr int kButtonX = 162;

// Three rows end at 40 + 10 = 50, above the end of the buttons at 55, so here the buttons decide
// the height of 62.
constexpr KDialogItem kDiskItems[] = {
    Label("&Radius:", 0),
    Field(IDC_DEF_RADIUS, 0),
    Label("&Number of Divisions:", 1),
    Field(IDC_DEF_DIVISIONS, 1),
    Check(IDC_DEF_CENTER_POINT, "&Make Center Point", 2),
    Ok("Create", kButtonX),
    Cancel(kButtonX),
    Help(kButtonX),
};

// A fourth row brings the lowest control to 56 + 10 = 66, past the buttons; hence the height of
// 74.
constexpr KDialogItem kConeItems[] = {
    Label("&Radius:", 0),
    Field(IDC_DEF_RADIUS, 0),
    Label("&Height:", 1),
    Field(IDC_DEF_HEIGHT, 1),
    Label("&Number of Divisions:", 2),
    Field(IDC_DEF_DIVISIONS, 2),
    Check(IDC_DEF_CLOSE_BOTTOM, "Close &Bottom", 3),
    Ok("Create", kButtonX),
    Cancel(kButtonX),
    Help(kButtonX),
};

// Six rows put the last box at 88 to 98 in a height of 106. The bottom box has the same id as in
// the cone dialog; ids need to be unique only within one dialog.
constexpr KDialogItem kCylinderItems[] = {
    Label("&Top Radius:", 0),
    Field(IDC_DEF_TOP_RADIUS, 0),
    Label("&Bottom Radius:", 1),
    Field(IDC_DEF_BOTTOM_RADIUS, 1),
    Label("&Height:", 2),
    Field(IDC_DEF_HEIGHT, 2),
    Label("&Number of Divisions:", 3),
    Field(IDC_DEF_DIVISIONS, 3),
    Check(IDC_DEF_CLOSE_TOP, "&Close Top", 4),
    Check(IDC_DEF_CLOSE_BOTTOM, "C&lose Bottom", 5),
    Ok("Create", kButtonX),
    Cancel(kButtonX),
    Help(kButtonX),
};

// Two counts are asked for here, so each has an id of its own instead of IDC_DEF_DIVISIONS. The
// horizontal label uses O as its mnemonic because H belongs to Help.
constexpr KDialogItem kSphereItems[] = {
    Label("&Radius:", 0),
    Field(IDC_DEF_RADIUS, 0),
    Label("H&orizontal Divisions:", 1),
    Field(IDC_DEF_HORIZONTAL_DIVISIONS, 1),
    Label("&Vertical Divisions:", 2),
    Field(IDC_DEF_VERTICAL_DIVISIONS, 2),
    Ok("Create", kButtonX),
    Cancel(kButtonX),
    Help(kButtonX),
};

// The last field covers 55 to 67, and 7 units of margin make the height of 74. Height and
// horizontal divisions use E and O, which leaves H to Help.
constexpr KDialogItem kPlaneItems[] = {
    Label("&Width:", 0),
    Field(IDC_DEF_WIDTH, 0),
    Label("H&eight:", 1),
    Field(IDC_DEF_HEIGHT, 1),
    Label("H&orizontal Divisions:", 2),
    Field(IDC_DEF_HORIZONTAL_DIVISIONS, 2),
    Label("&Vertical Divisions:", 3),
    Field(IDC_DEF_VERTICAL_DIVISIONS, 3),
    Ok("Create", kButtonX),
    Cancel(kButtonX),
    Help(kButtonX),
};

// The radius on top, the falloff kinds in a group, the exponent below.
constexpr KDialogItem kCurvedDragItems[] = {
    Label("&Radius of Influence:", 0),
    Field(IDC_CURVED_RADIUS, 0),
    {0xFFFF, K::GroupBox, "&Type:", 7, 24, 148, 50, 0},
    {IDC_CURVED_DISABLE, K::RadioButton, "Disable", 14, 36, 55, 10, WS_GROUP | WS_TABSTOP},
    {IDC_CURVED_LINEAR, K::RadioButton, "Linear", 14, 52, 55, 10, 0},
    {IDC_CURVED_EXPONENTIAL, K::RadioButton, "Exponential", 82, 36, 66, 10, 0},
    {IDC_CURVED_BELL, K::RadioButton, "Bell", 82, 52, 66, 10, 0},
    {0xFFFF, K::Static, "&Exponent:", 7, 84, 95, 8, WS_GROUP},
    {IDC_CURVED_EXPONENT, K::Edit, "", 105, 82, 50, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    Ok("OK", kButtonX),
    Cancel(kButtonX),
    Help(kButtonX),
};

// The count has the same id as in the extrude dialog, so one piece of code can read it from either
// window.
constexpr KDialogItem kLatheItems[] = {
    Label("Number Of &Divisions:", 0),
    Field(IDC_SWEEP_DIVISIONS, 0),
    Check(IDC_LATHE_SEALED_CENTER, "Sealed &Center", 1),
    Ok("OK", kButtonX),
    Cancel(kButtonX),
    Help(kButtonX),
};

// The divisions on top; below a grid of rotation, scale and translation by X, Y and Z.
constexpr int kGridX[3] = {105, 153, 201};
// The offset of 20 puts the letter near the middle of a 44-unit field: column 0 gives 105 + 20 =
// 125. A column must be 0 to 2; since the tables are constexpr, another value stops the
// compilation.
constexpr KDialogItem GridHeader(const char* text, int column, int row) {
  return {0xFFFF, K::Static, text, kGridX[column] + 20, RowY(row) + 2, 10, 8, 0};
}
// Columns are 48 apart and fields 44 wide, leaving a gap of 4. The last column ends at 201 + 44 =
// 245.
constexpr KDialogItem GridField(UINT id, int column, int row) { return Field(id, row, kGridX[column], 44); }
// Stands clear of the grid's end at 245, and 255 + 50 + 7 gives the width of 312 used by both grid
// dialogs.
constexpr int kWideButtonX = 255;

// The items run row by row, so Tab passes X, Y and Z before it goes down a row, and a row label's
// mnemonic reaches that row's X field. Listing them by column would change both.
constexpr KDialogItem kExtrudeItems[] = {
    Label("&Number Of Divisions:", 0),
    Field(IDC_SWEEP_DIVISIONS, 0, kGridX[0], 44),
    GridHeader("X", 0, 1),
    GridHeader("Y", 1, 1),
    GridHeader("Z", 2, 1),
    Label("&Rotation:", 2),
    GridField(IDC_EXTRUDE_ROTATION_X, 0, 2),
    GridField(IDC_EXTRUDE_ROTATION_Y, 1, 2),
    GridField(IDC_EXTRUDE_ROTATION_Z, 2, 2),
    Label("&Scale:", 3),
    GridField(IDC_EXTRUDE_SCALE_X, 0, 3),
    GridField(IDC_EXTRUDE_SCALE_Y, 1, 3),
    GridField(IDC_EXTRUDE_SCALE_Z, 2, 3),
    Label("&Translation:", 4),
    GridField(IDC_EXTRUDE_TRANSLATION_X, 0, 4),
    GridField(IDC_EXTRUDE_TRANSLATION_Y, 1, 4),
    GridField(IDC_EXTRUDE_TRANSLATION_Z, 2, 4),
    Ok("OK", kWideButtonX),
    Cancel(kWideButtonX),
    Help(kWideButtonX),
};

// Written out instead of using Label and Field because a name needs more room: the edit starts at
// 40 and still ends at 155. The heights 9 and 7 are those of row 0.
constexpr KDialogItem kCustomArrangementItems[] = {
    {0xFFFF, K::Static, "&Name:", 7, 9, 30, 8, 0},
    {IDC_ARRANGEMENT_NAME, K::Edit, "", 40, 7, 115, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    Ok("OK", kButtonX),
    Cancel(kButtonX),
    Help(kButtonX),
};

// Number, spacing and the two jitters by X, Y and Z; the kind of array below.
constexpr KDialogItem kArrayItems[] = {
    GridHeader("X", 0, 0),
    GridHeader("Y", 1, 0),
    GridHeader("Z", 2, 0),
    Label("Number", 1),
    GridField(IDC_ARRAY_NUMBER_X, 0, 1),
    GridField(IDC_ARRAY_NUMBER_Y, 1, 1),
    GridField(IDC_ARRAY_NUMBER_Z, 2, 1),
    Label("Spacing", 2),
    GridField(IDC_ARRAY_SPACING_X, 0, 2),
    GridField(IDC_ARRAY_SPACING_Y, 1, 2),
    GridField(IDC_ARRAY_SPACING_Z, 2, 2),
    Label("Pos Jitter", 3),
    GridField(IDC_ARRAY_POS_JITTER_X, 0, 3),
    GridField(IDC_ARRAY_POS_JITTER_Y, 1, 3),
    GridField(IDC_ARRAY_POS_JITTER_Z, 2, 3),
    Label("Rot Jitter", 4),
    GridField(IDC_ARRAY_ROT_JITTER_X, 0, 4),
    GridField(IDC_ARRAY_ROT_JITTER_Y, 1, 4),
    GridField(IDC_ARRAY_ROT_JITTER_Z, 2, 4),
    {IDC_ARRAY_POSITIONAL, K::RadioButton, "Positional Array", 7, RowY(5) + 4, 80, 10, WS_GROUP | WS_TABSTOP},
    {IDC_ARRAY_ROTATIONAL, K::RadioButton, "Rotational Array", 105, RowY(5) + 4, 80, 10, 0},
    Ok("OK", kWideButtonX),
    Cancel(kWideButtonX),
    Help(kWideButtonX),
};
}  // namespace

// Each row ties an id and a title to one item table, and the item tables are visible only in here,
// so a dialog without a row cannot be reached. The sizes do not follow the items: after adding a
// row of fields, raise the height by 16 where the fields are what decides it.
extern const KDialogResource kModellingDialogs[] = {
    {IDD_DISK_DEF, "Disk Definition", 0, 0, 219, 62, kDiskItems},
    {IDD_CONE_DEF, "Cone Definition", 0, 0, 219, 74, kConeItems},
    {IDD_CYLINDER_DEF, "Cylinder Definition", 0, 0, 219, 106, kCylinderItems},
    {IDD_SPHERE_DEF, "Sphere Definition", 0, 0, 219, 62, kSphereItems},
    {IDD_PLANE_DEF, "Plane Definition", 0, 0, 219, 74, kPlaneItems},
    {IDD_CURVED_DRAG, "Curved Drag", 0, 0, 219, 102, kCurvedDragItems},
    {IDD_LATHE, "Lathe", 0, 0, 219, 62, kLatheItems},
    {IDD_EXTRUDE, "Extrude", 0, 0, 312, 90, kExtrudeItems},
    {IDD_CUSTOM_ARRANGEMENT, "Custom Arrangement", 0, 0, 219, 62, kCustomArrangementItems},
    {IDD_ARRAY, "Array", 0, 0, 312, 106, kArrayItems},
};
// Other files see the table declared without a bound and cannot measure it, so the count has to be
// exported beside it.
extern const std::size_t kModellingDialogCount = std::size(kModellingDialogs);
