// Dialog templates of the About box, the start-up box and the main frame's two dialog bars; the
// picture on the boxes' button and the strings they show.
#include "platform/core/message_box.h"
#include "platform/ui/controls.h"
#include "resources/ids.h"
#include "resources/program_resources.h"

namespace {
using K = KControlKind;

// About Kestrane: the picture button, the title and information lines, memory and disk space.
constexpr KDialogItem kAboutItems[] = {
    {IDC_PICTURE_BUTTON, K::PictureButton, "K3DBLOCK", 8, 8, 30, 30, 0},
    {IDC_TITLE_LINE, K::Static, "", 46, 8, 170, 10, 0},
    {IDC_INFO_LINE, K::Static, "", 46, 20, 170, 20, 0},
    {0, K::Static, "Physical Memory:", 46, 46, 76, 9, 0},
    {IDC_ABOUT_MEMORY, K::Static, "", 124, 46, 96, 9, 0},
    {0, K::Static, "Disk Space:", 46, 58, 76, 9, 0},
    {IDC_ABOUT_DISK, K::Static, "", 124, 58, 96, 9, 0},
    {IDOK, K::DefButton, "OK", 224, 8, 50, 14, WS_TABSTOP | WS_GROUP},
    {ID_HELP, K::Button, "&Help...", 224, 26, 50, 14, WS_TABSTOP},
};

// The start-up box has no title bar: the picture, the two lines and what the program is doing.
constexpr KDialogItem kSplashItems[] = {
    {IDC_PICTURE_BUTTON, K::PictureButton, "K3DBLOCK", 8, 8, 30, 30, 0},
    {IDC_TITLE_LINE, K::Static, "", 46, 8, 150, 10, 0},
    {IDC_INFO_LINE, K::Static, "", 46, 20, 150, 20, 0},
    {0, K::Static, "Initializing Program...", 46, 44, 150, 9, 0},
};

// A row reads id, kind, text, x, y, width, height, style. The coordinate edits are read-only and
// the program fills them, so only the check box is a tab stop. Rows are 16 units apart, and each
// label sits 2 lower than its edit to line up the text: "Y:" at 22, its edit at 20.
constexpr KDialogItem kPlacementItems[] = {
    {0, K::Static, "X:", 4, 6, 10, 9, 0},
    {IDC_PLACEMENT_X, K::Edit, "", 16, 4, 60, 12, ES_AUTOHSCROLL | ES_READONLY},
    {0, K::Static, "Y:", 4, 22, 10, 9, 0},
    {IDC_PLACEMENT_Y, K::Edit, "", 16, 20, 60, 12, ES_AUTOHSCROLL | ES_READONLY},
    {0, K::Static, "Z:", 4, 38, 10, 9, 0},
    {IDC_PLACEMENT_Z, K::Edit, "", 16, 36, 60, 12, ES_AUTOHSCROLL | ES_READONLY},
    {IDC_PLACEMENT_RELATIVE, K::CheckBox, "Relative", 16, 52, 60, 10, WS_TABSTOP},
};

// LBS_SORT orders the entries by their text, so an index in the list box says nothing about the
// order in which objects were added. LBS_EXTENDEDSEL allows several entries to be selected with
// Shift and Ctrl, so code reading the selection must expect more than one. Without LBS_NOTIFY the
// bar would not be told of selection changes or double clicks.
constexpr KDialogItem kObjectListItems[] = {
    {0, K::Static, "Objects:", 4, 4, 72, 9, 0},
    {IDC_OBJECT_LIST, K::ListBox, "", 4, 15, 72, 90,
     LBS_SORT | LBS_EXTENDEDSEL | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP},
};

// An isometric block: yellow top, blue sides, black edges.
constexpr const char* kBlockPicture[] = {
    "                                        ",
    "                                        ",
    "                                        ",
    "                    K                   ",
    "                  KKYKK                 ",
    "                KKYYYYYKK               ",
    "              KKYYYYYYYYYKK             ",
    "            KKYYYYYYYYYYYYYKK           ",
    "          KKYYYYYYYYYYYYYYYYYKK         ",
    "        KKYYYYYYYYYYYYYYYYYYYYYKK       ",
    "      KKYYYYYYYYYYYYYYYYYYYYYYYYYKK     ",
    "    KKYYYYYYYYYYYYYYYYYYYYYYYYYYYYYKK   ",
    "    KKKKYYYYYYYYYYYYYYYYYYYYYYYYYKKKK   ",
    "    KBBBKYYYYYYYYYYYYYYYYYYYYYYYKbbbK   ",
    "    KBBBBKKKYYYYYYYYYYYYYYYYYKKKbbbbK   ",
    "    KBBWWBBBKYYYYYYYYYYYYYYYKbbbbbbbK   ",
    "    KBBBBWWBBKKKYYYYYYYYYKKKbbbbbbbbK   ",
    "    KBBBBBBBBBBBKYYYYYYYKbbbbbbbbbbbK   ",
    "    KBBBBBBBBBBBBKKKYKKKbbbbbbbbbbbbK   ",
    "    KBBBBBBBBBBBBBBBKbbbbbbbbbbbbbbbK   ",
    "    KBBBBBBBBBBBBBBBKbbbbbbbbbbbbbbbK   ",
    "    KBBBBBBBBBBBBBBBKbbbbbbbbbbbbbbbK   ",
    "    KBBBBBBBBBBBBBBBKbbbbbbbbbbbbbbbK   ",
    "    KBBBBBBBBBBBBBBBKbbbbbbbbbbbbbbbK   ",
    "    KBBBBBBBBBBBBBBBKbbbbbbbbbbbbbbbK   ",
    "    KBBBBBBBBBBBBBBBKbbbbbbbbbbbbbbbK   ",
    "    KBBBBBBBBBBBBBBBKbbbbbbbbbbbbbbbK   ",
    "    KBBBBBBBBBBBBBBBKbbbbbbbbbbbbbbbK   ",
    "    KBBBBBBBBBBBBBBBKbbbbbbbbbbbbbbbK   ",
    "    KKBBBBBBBBBBBBBBKbbbbbbbbbbbbbbKK   ",
    "      KKBBBBBBBBBBBBKbbbbbbbbbbbbKK     ",
    "        KKBBBBBBBBBBKbbbbbbbbbbKK       ",
    "          KKBBBBBBBBKbbbbbbbbKK         ",
    "            KKBBBBBBKbbbbbbKK           ",
    "              KKBBBBKbbbbKK             ",
    "                KKBBKbbKK               ",
    "                  KKKKK                 ",
    "                    K                   ",
    "                                        ",
    "                                        ",
};
}  // namespace

// The extern declarations give the const tables below external linkage. Without them each table
// would stay private to this file and ProgramResources could not link to it.
extern const KDialogResource kAppDialogs[];
extern const std::size_t kAppDialogCount;
// A row reads id, caption, x, y, width, height, items. The start-up box and the two bars have a
// null caption, as they carry no title. The sizes are written by hand from the items and must grow
// with them: the About buttons end at 224 + 50 = 274, and a margin of 8 gives the width 282.
const KDialogResource kAppDialogs[] = {
    {IDD_ABOUTBOX, "About Kestrane", 0, 0, 282, 76, kAboutItems},
    {IDD_SPLASH, nullptr, 0, 0, 204, 60, kSplashItems},
    {IDD_PLACEMENT_BAR, nullptr, 0, 0, 80, 66, kPlacementItems},
    {IDD_OBJECT_LIST_BAR, nullptr, 0, 0, 80, 108, kObjectListItems},
};
// The count follows the array by itself, so a new row needs no other change.
const std::size_t kAppDialogCount = std::size(kAppDialogs);

extern const KBitmapResource kAppBitmaps[];
extern const std::size_t kAppBitmapCount;
// Width and height are stated apart from the picture and must agree with it: 40 strings of 40
// characters each. When the picture is redrawn at another size, change both numbers and keep all
// rows equally long.
const KBitmapResource kAppBitmaps[] = {
    {IDB_K3DBLOCKU, 40, 40, kBlockPicture},
};
// ProgramResources uses this count to append the row after those of kProgramBitmaps.
const std::size_t kAppBitmapCount = std::size(kAppBitmaps);

extern const KStringResource kAppStrings[];
extern const std::size_t kAppStringCount;
// This is a second string table beside kProgramStrings; the two are joined into one list, so an id
// used here should not be used there as well.
const KStringResource kAppStrings[] = {
    {IDS_UNAVAILABLE, "Unavailable"},
};
// Taken from the array, since the unbounded declaration in program_resources.cpp cannot give a
// length.
const std::size_t kAppStringCount = std::size(kAppStrings);
