// The program's commands as a user meets them: every menu of every document kind, the keys of each
// kind, the toolbar buttons, the prompts and tooltips, and which commands the route offers. The
// expected tables are written out here from the design, with the ids as plain numbers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/kestrane_app.h"
#include "app/mainfrm.h"
#include "platform/ui/doccommands.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/modal.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/view.h"
#include "platform/ui/wnd_p.h"
#include "resources/ids.h"
#include "resources/program_resources.h"
#include "tests/common/temp_dir.h"

namespace {

// ---- the design's tables ----

// Menu rows: "[Title" opens a pop-up, "]" ends it, "-" a separator, "~" the recent-file list (which
// brings its own separator), otherwise "label|key text|id".
const std::map<UINT, std::vector<std::string>> kDesignMenus = {
    {2,
     {"[&File", "&New...|Ctrl+N|57600", "&Open...|Ctrl+O|57601", "-", "&Rendering Statistics...||32868", "-",
      "E&xit||57665", "~", "]",
      "[&Window", "&Standard||59392", "&Object||32879", "&Mode||32870", "&View||32875", "Stat&us||59393",
      "&Placement||32778", "Object &List||32779", "]",
      "[&Help", "Cont&ents||57666", "Conte&xt Help|F1|57669", "Context Help &Cursor|Shift+F1|57668",
      "&Using Windows Help||57667", "-", "&About Kestrane...||57664", "]"}},
    {3,
     {"[&File", "&New...|Ctrl+N|57600", "&Open...|Ctrl+O|57601", "&Close|Ctrl+K|57602", "&Save|Ctrl+S|57603",
      "Save &As...||57604", "-", "Propert&ies...|Ctrl+I|32855", "-", "&Rendering Statistics...||32868", "-",
      "E&xit||57665", "~", "]",
      "[&Object", "Pa&ste|Ctrl+V|57637", "]",
      "[&Mode", "&1 Root|Ctrl+1|32828", "&2 Point|Ctrl+2|32829", "&3 Layer|Ctrl+3|32830",
      "&4 Polygon|Ctrl+4|32831", "-", "&Add|Ctrl+[|32847", "Se&lect|Ctrl+]|32820", "&Rotate|Ctrl+R|32768",
      "&Scale|Ctrl+F|32816", "&Move|Ctrl+M|32770", "-", "[Restrict &Drag", "&No Restriction|Ctrl+Down|32849",
      "&Horizontal Only|Ctrl+Left|32850", "&Vertical Only|Ctrl+Up|32851", "]", "Curved Dra&g...|Ctrl+G|32819",
      "]",
      "[&View", "[&Type", "&Top||32871", "&Front||32872", "&Right||32873", "&Camera||32874", "]",
      "&Properties...|Alt+P|32800", "-", "&Zoom|Alt+Z|32853", "Zoom &Box|Alt+B|32854", "-",
      "Re&draw|Alt+D|32793", "Redraw &All|Alt+A|32801", "Notif&y All|Alt+Y|32822", "-",
      "&Render...|Alt+R|32794", "]",
      "[&Window", "&New|Alt+N|57648", "-", "&Standard||59392", "&Object||32879", "&Mode||32870",
      "&View||32875", "Stat&us||59393", "&Placement||32778", "Object &List||32779", "-", "[&Arrange Windows",
      "&1 Custom|F9|32812", "&2 Custom|F10|32813", "&3 Quad View|F11|32799", "&4 Restore||32833",
      "&5 Minimize||32834", "-", "S&napshot 1...|Ctrl+F9|32814", "Sna&pshot 2...|Ctrl+F10|32815", "]",
      "Arrange &Icons|F12|57649", "]",
      "[&Help", "Cont&ents|Ctrl+H|57666", "Conte&xt Help|F1|57669", "Context Help &Cursor|Shift+F1|57668",
      "&Using Windows Help||57667", "-", "&About Kestrane...||57664", "]"}},
};

// The File, Window and Help pop-ups of the environment, material, image and render settings menus.
const std::vector<std::string> kDocumentFile = {
    "[&File", "&New...|Ctrl+N|57600", "&Open...|Ctrl+O|57601", "&Close|Ctrl+K|57602", "&Save|Ctrl+S|57603",
    "Save &As...||57604", "-", "&Rendering Statistics...||32868", "-", "E&xit||57665", "~", "]"};
// Unlike the other document kinds, the image menu has no Save or Save As rows, although its key
// table still holds Ctrl+S (see kOtherDocumentKeys).
const std::vector<std::string> kImageFile = {
    "[&File", "&New...|Ctrl+N|57600", "&Open...|Ctrl+O|57601", "&Close|Ctrl+K|57602", "-",
    "&Rendering Statistics...||32868", "-", "E&xit||57665", "~", "]"};
// Used by menu 5 alone, where DesignMenu puts it between the File and Window pop-ups. The
// Background pop-up is nested, hence the two closing brackets at the end.
const std::vector<std::string> kPreview = {
    "[&Preview", "&Sphere|Ctrl+F1|32805", "&Box|Ctrl+F2|32806", "&Complex|Ctrl+F3|32807", "-", "[&Background",
    "&Black||32808", "&White||32809", "&Color Gradient||32810", "]", "]"};
// Differs from the workspace's own Window and Help rows: there is no New, no Arrange Windows
// pop-up, and Contents shows no key, since Ctrl+H is in the workspace's key table but not in the
// one these kinds share.
const std::vector<std::string> kDocumentWindowAndHelp = {
    "[&Window", "&Standard||59392", "&Object||32879", "&Mode||32870", "&View||32875", "Stat&us||59393",
    "&Placement||32778", "Object &List||32779", "-", "Arrange &Icons|F12|57649", "]",
    "[&Help", "Cont&ents||57666", "Conte&xt Help|F1|57669", "Context Help &Cursor|Shift+F1|57668",
    "&Using Windows Help||57667", "-", "&About Kestrane...||57664", "]"};

// Joins menu parts in the order given, without adding separators or brackets, so each part must be
// a complete run of pop-ups.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Menus 2 and 3 are written out whole in kDesignMenus; the other four are assembled from the
// shared parts. An id outside the six kinds reaches at(), which throws and fails the test that
// asked.
std::vector<std::string> DesignMenu(UINT id) {
  switch (id) {
    case 4: case 113: return Concat({kDocumentFile, kDocumentWindowAndHelp});
    case 5: return Concat({kDocumentFile, kPreview, kDocumentWindowAndHelp});
    case 110: return Concat({kImageFile, kDocumentWindowAndHelp});
    default: return kDesignMenus.at(id);
  }
}

// Accelerator tables as "key command" texts.
const std::multiset<std::string> kNoDocumentKeys = {"Ctrl+N 57600", "Ctrl+O 57601", "F1 57669", "Shift+F1 57668"};
// One table serves kinds 4, 5, 110 and 113. That is why it holds the preview keys Ctrl+F1 to
// Ctrl+F3 for kinds whose menu has no Preview pop-up, and Ctrl+S for the image kind.
const std::multiset<std::string> kOtherDocumentKeys = {
    "Ctrl+K 57602", "Ctrl+N 57600", "Ctrl+O 57601",  "Ctrl+S 57603",  "F1 57669",
    "Shift+F1 57668", "F12 57649",  "Ctrl+F1 32805", "Ctrl+F2 32806", "Ctrl+F3 32807"};
// A multiset compares without regard to order but still counts repeats, so a doubled entry in the
// program's table is a mismatch. Cut, Copy and Paste have two keys each, for example "Ctrl+C
// 57634" and "Ctrl+Ins 57634".
const std::multiset<std::string> kWorkspaceKeys = {
    "Ctrl+R 32768",    "Ctrl+M 32770",    "Alt+D 32793",     "Alt+R 32794",     "Ctrl+Del 32798",
    "F11 32799",       "Alt+P 32800",     "Alt+A 32801",     "Ctrl+P 32803",    "F9 32812",
    "F10 32813",       "Ctrl+F9 32814",   "Ctrl+F10 32815",  "Ctrl+F 32816",    "Ctrl+G 32819",
    "Ctrl+] 32820",    "Alt+Y 32822",     "Ctrl+A 32823",    "Ctrl+Z 32824",    "Ctrl+L 32826",
    "Ctrl+E 32827",    "Ctrl+1 32828",    "Ctrl+2 32829",    "Ctrl+3 32830",    "Ctrl+4 32831",
    "Alt+J 32835",     "Alt+C 32837",     "Alt+L 32838",     "Alt+E 32839",     "Ctrl+J 32840",
    "Ctrl+U 32841",    "Up 32843",        "Left 32844",      "Down 32845",      "Right 32846",
    "Ctrl+[ 32847",    "Esc 32848",       "Ctrl+Down 32849", "Ctrl+Left 32850", "Ctrl+Up 32851",
    "Alt+Z 32853",     "Alt+B 32854",     "Ctrl+I 32855",    "Ctrl+N 57600",    "Ctrl+O 57601",
    "Ctrl+K 57602",    "Ctrl+S 57603",    "Ctrl+C 57634",    "Ctrl+Ins 57634",  "Shift+Del 57635",
    "Ctrl+X 57635",    "Ctrl+V 57637",    "Shift+Ins 57637", "Alt+N 57648",     "F12 57649",
    "Ctrl+H 57666",    "Shift+F1 57668",  "F1 57669"};

// Commands whose keys act without a menu item of their own menu: the arrows and Esc, and the items
// of the Object menus that follow the editing level.
const std::set<UINT> kKeyOnly = {32843, 32844, 32845, 32846, 32848};
// Accepted for kind 3 only. Ctrl+L (32826), for instance, is in the workspace's key table but in
// no row of menu 3 and on no toolbar, so without this set the reachability test would report it.
const std::set<UINT> kLevelObjectMenus = {57635, 57634, 57637, 32798, 32803, 32823, 32824, 32826,
                                          32827, 32835, 32837, 32838, 32839, 32840, 32841};

// One row per command id. Both texts are non-null; an empty string means the command is known but
// has no such text, which differs from an id with no row at all.
struct Prompt {
  UINT id;
  const char* prompt;
  const char* tooltip;
};
// These texts are compared character for character with the program's strings, spelling included,
// so a change on one side has to be made on the other. Some ids, such as 32859, appear in none of
// the menus, key tables or toolbars above; their strings are checked all the same.
const Prompt kDesignPrompts[] = {
    {32768, "Enter into rotate mode", "Rotate Mode"},
    {32770, "Enter into move mode", "Move Mode"},
    {32778, "Show or hide the placement control bar", ""},
    {32779, "Show or hide the object list control bar", ""},
    {32793, "Redraw the current view", ""},
    {32794, "Start rendering the current camera view", "Render View"},
    {32798, "Delete the selection", "Delete"},
    {32799, "Arrange workspace windows into a quad-view", ""},
    {32800, "Set view properties for the current view", "View Properties"},
    {32801, "Redraw all views", "Redraw All Views"},
    {32803, "Edit the properties of the selection", "Properties"},
    {32805, "Renders material on a sphere", ""},
    {32806, "Renders material on a box", ""},
    {32807, "Renders material on a complex scene", ""},
    {32808, "Selects black background for preview render", ""},
    {32809, "Selects white backround for preview render", ""},
    {32810, "Selects color gradient background for preview render", ""},
    {32812, "Arange workspace windows as in store one", ""},
    {32813, "Arange workspace windows as in store two", ""},
    {32814, "Snapshot the current window arrangement using store one", ""},
    {32815, "Snapshot the current window arrangement using store two", ""},
    {32816, "Enter into scale mode", "Scale Mode"},
    {32819, "Setup magnetism effect for draging points", ""},
    {32820, "Enter into select and drag mode", "Select Mode"},
    {32822, "Notify other views of the same projection type of this view's properties", "Notify All Views"},
    {32823, "Select all at the current level", ""},
    {32824, "Select all componet points of the selected polygon", ""},
    {32826, "Lathe the selected polygon", ""},
    {32827, "Extrude the selected polygon", ""},
    {32828, "Change to the root editing level", "Root Level"},
    {32829, "Change to the point editing level", "Point Level"},
    {32830, "Change to the layer editing level", "Layer Level"},
    {32831, "Change to the polygon editing level", "Polygon Level"},
    {32833, "Arrange workspace windows into last non-minimized positions", ""},
    {32834, "Minimize all workspace windows", ""},
    {32835, "Center and zoom current view onto the selection", ""},
    {32837, "Center current view onto the selection", ""},
    {32838, "Center all views onto the selection", ""},
    {32839, "Center and zoom all views onto the selection", "Zoom Object All"},
    {32840, "Join selected points which share the same position, selected layers, or selected form objects", ""},
    {32841, "Update all clones", ""},
    {32843, "", ""},
    {32844, "", ""},
    {32845, "", ""},
    {32846, "", ""},
    {32847, "Enter into add mode", "Add Mode"},
    {32848, "", ""},
    {32849, "Allow mouse drags to occur in any direction", ""},
    {32850, "Allow mouse drags horizontally only", ""},
    {32851, "Allow mouse drags vertically only", ""},
    {32853, "Zoom the current view by mouse drag", "Zoom View"},
    {32854, "Zoom the current view by selection box", "Zoom Box View"},
    {32855, "Edit the properties of the workspace", "Workspace Properties"},
    {32859, "Add a sphere primitive to the current form object", ""},
    {32860, "Add a cylinder primitive to the current form object", ""},
    {32861, "Add a cone primitive to the current form object", ""},
    {32862, "Add a plane primitive to the current form object", ""},
    {32864, "Add a disk primitive to the current form object", ""},
    {32865, "Add a form object at the selected point", ""},
    {32866, "Add a light object at the selected point", ""},
    {32867, "Add a camera object at the selected point", ""},
    {32868, "View rendering statistics from the last rendering", ""},
    {32870, "Show or hide the mode tool bar", ""},
    {32871, "Change the current view type to top", ""},
    {32872, "Change the current view type to front", ""},
    {32873, "Change the current view type to right", ""},
    {32874, "Change the current view type to camera", ""},
    {32875, "Show or hide the view tool bar", ""},
    {32877, "Reverses which items are selected and which are not", ""},
    {32878, "Multiply replicate the selected form object to create a regular pattern", ""},
    {32879, "Show or hide the object tool bar", ""},
    {32880, "Open an existing form object file into the selected form object", ""},
    {32883, "Save selected form objects", ""},
    {32884, "Save selected form objects with new names", ""},
    {57600, "Create a new document", "New"},
    {57601, "Open an existing document", "Open"},
    {57602, "Close the active document", "Close"},
    {57603, "Save the active document", "Save"},
    {57604, "Save the active document with a new name", ""},
    {57616, "Open this document", ""},
    {57634, "Copy the selection and put it on the Clipboard", "Copy"},
    {57635, "Cut the selection and put it on the Clipboard", "Cut"},
    {57637, "Insert Clipboard contents", "Paste"},
    {57648, "Open a new view window for the active document", ""},
    {57649, "Arrange icons at the bottom of the window", ""},
    {57664, "Display information about Kestrane", ""},
    {57665, "Quit the application; prompts to save documents", ""},
    {57666, "List Help topics", ""},
    {57667, "Display instructions about how to use help", ""},
    {57668, "Display help for clicked on buttons, menus and windows", "Context Help Cursor"},
    {57669, "Display help for current task or command", ""},
    {59392, "Show or hide the standard tool bar", ""},
    {59393, "Show or hide the status bar", ""},
};

// Returns null for an id the design does not list, and an empty string for one listed without a
// prompt, such as 32843. The tests use that difference to find commands the design does not know.
const char* DesignPrompt(UINT id) {
  for (const Prompt& p : kDesignPrompts)
    if (p.id == id) return p.prompt;
  return nullptr;
}
// Follows the same rule as DesignPrompt: null for an unlisted id, empty for a listed command
// without a tooltip.
const char* DesignTooltip(UINT id) {
  for (const Prompt& p : kDesignPrompts)
    if (p.id == id) return p.tooltip;
  return nullptr;
}

// Toolbars by bar id: bitmap and buttons (0 a gap).
const std::map<UINT, std::pair<UINT, std::vector<UINT>>> kDesignToolbars = {
    {0xE800, {103, {57600, 57601, 57602, 57603, 0, 57668}}},
    {0xE801, {245, {32828, 32829, 32830, 32831, 0, 32847, 32820, 32768, 32816, 32770}}},
    {0xE802, {246, {57635, 57634, 57637, 32798, 0, 32803, 32855, 0, 32839}}},
    {0xE803, {248, {32800, 0, 32853, 32854, 0, 32801, 32822, 0, 32794}}},
};

// The same number names a kind's menu and its key table, and for the document kinds also its
// document template. Kind 2 is the state with no document open, so tests that open documents leave
// it out.
const UINT kKinds[] = {2, 3, 4, 5, 110, 113};

// ---- reading the program's tables in the same notation ----

std::string RowText(const KMenuItem& item) {
  // The pop-up, end, separator and recent-file rows return their mark at once. A command item
  // leaves the switch and is formatted below, so File New becomes "&New...|Ctrl+N|57600".
  switch (item.kind) {
    case KMenuKind::Popup: return std::string("[") + item.label;
    case KMenuKind::End: return "]";
    case KMenuKind::Separator: return "-";
    case KMenuKind::RecentFiles: return "~";
    case KMenuKind::Item: break;
  }
  // Null texts are replaced before they reach std::string, which must not be built from a null
  // pointer. A missing label shows up as "(null)" in the comparison, while a missing key text is
  // simply empty, as in the design's rows.
  return std::string(item.label ? item.label : "(null)") + "|" + (item.keyText ? item.keyText : "") + "|" +
         std::to_string(item.id);
}

// A menu that cannot be found gives an empty list, so the comparison with the design fails with a
// readable difference and no null pointer is followed.
std::vector<std::string> ProgramMenu(UINT id) {
  std::vector<std::string> out;
  if (const KMenuResource* menu = ProgramResources().FindMenu(id))
    for (const KMenuItem& item : menu->items) out.push_back(RowText(item));
  return out;
}

std::string KeyName(WORD vk) {
  // Virtual key codes of letters and digits equal their character codes, so they can be used as
  // text directly.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, char(vk));
  // The function keys are consecutive codes: VK_F10 is VK_F1 + 9, which gives "F10".
  if (vk >= VK_F1 && vk <= VK_F12) return "F" + std::to_string(vk - VK_F1 + 1);
  switch (vk) {
    case 0x1B: return "Esc";
    case VK_DELETE: return "Del";
    case VK_INSERT: return "Ins";
    case VK_UP: return "Up";
    case VK_DOWN: return "Down";
    case VK_LEFT: return "Left";
    case VK_RIGHT: return "Right";
    // An unlisted key gets a text no design table contains, so the mismatch shows its code.
    default: return "key" + std::to_string(vk);
  }
}

std::string AccelText(const KAccel& a) {
  std::string key;
  // The same key code means different things with and without FVIRTKEY. With the flag 0x1B is the
  // Esc key; without it, it is the control character that Ctrl+[ produces. The modifiers are added
  // in the fixed order Ctrl, Shift, Alt, which the design's texts must follow.
  if (a.flags & FVIRTKEY) {
    if (a.flags & FCONTROL) key += "Ctrl+";
    if (a.flags & FSHIFT) key += "Shift+";
    if (a.flags & FALT) key += "Alt+";
    key += KeyName(a.key);
  } else if (a.key < 0x20) {
    // A control character is its letter's code less 0x40, so adding it back recovers the key: 0x1B
    // + 0x40 is 0x5B, giving "Ctrl+[", and 0x1D + 0x40 is 0x5D, giving "Ctrl+]".
    key = "Ctrl+" + std::string(1, char(a.key + 0x40));
  } else {
    key = std::string(1, char(a.key));
  }
  return key;
}

// Writes each entry as key, space and command number, such as "Ctrl+N 57600". A missing table
// gives an empty set, which then differs from the design's.
std::multiset<std::string> ProgramKeys(UINT id) {
  std::multiset<std::string> out;
  if (const KAccelResource* table = ProgramResources().FindAccelerators(id))
    for (const KAccel& a : table->entries) out.insert(AccelText(a) + " " + std::to_string(a.cmd));
  return out;
}

// Returns a reference to one of the three constant tables; a kind other than 2 or 3 gets the
// shared document table.
const std::multiset<std::string>& DesignKeys(UINT kind) {
  return kind == 2 ? kNoDocumentKeys : kind == 3 ? kWorkspaceKeys : kOtherDocumentKeys;
}

// Every command id a user can reach in the program's tables.
std::set<UINT> AllCommands() {
  // Gathers the ids from menus, key tables and toolbars into a set, so a command found in several
  // places is checked once. The lookups are dereferenced directly, so each kind needs both its
  // tables and each bar its toolbar.
  std::set<UINT> ids;
  for (UINT kind : kKinds) {
    for (const KMenuItem& item : ProgramResources().FindMenu(kind)->items)
      if (item.kind == KMenuKind::Item) ids.insert(item.id);
    for (const KAccel& a : ProgramResources().FindAccelerators(kind)->entries) ids.insert(a.cmd);
  }
  // The bar numbers come from the design, but the buttons are read from the program. A zero is a
  // gap between buttons and not a command, so it is skipped.
  for (const auto& [bar, design] : kDesignToolbars)
    for (UINT id : FindProgramToolbar(bar)->buttons)
      if (id) ids.insert(id);
  return ids;
}

// Makes the program's resources the current set while a test runs, because CommandPrompt,
// CommandTooltip and LoadResourceString take an id but no resource set. Tests that read
// ProgramResources() directly do not need this fixture.
class ProgramResourcesInUse : public ::testing::Test {
 protected:
  // SetResources hands back the set it replaces, which TearDown puts back so that later tests see
  // what was there before.
  void SetUp() override { m_previous = SetResources(&ProgramResources()); }
  void TearDown() override { SetResources(m_previous); }
  const KResourceSet* m_previous = nullptr;
};
}  // namespace

// ---- the tables ----

TEST(DesignTables, EveryKindHasTheDesignsMenuRowForRow) {
  for (UINT kind : kKinds) EXPECT_EQ(ProgramMenu(kind), DesignMenu(kind)) << "menu " << kind;
}

TEST(DesignTables, EveryKindHasTheDesignsKeys) {
  for (UINT kind : kKinds) EXPECT_EQ(ProgramKeys(kind), DesignKeys(kind)) << "accelerator table " << kind;
}

TEST(DesignTables, KeyTextsOfMenuItemsAreKeysOfTheirKindAndEveryKeyLeadsSomewhere) {
  // Toolbar buttons count as a way to a command for every kind, because the toolbars stay shown
  // whichever document is active.
  std::set<UINT> onToolbars;
  for (const auto& [bar, design] : kDesignToolbars)
    for (UINT id : FindProgramToolbar(bar)->buttons) onToolbars.insert(id);
  for (UINT kind : kKinds) {
    const KAccelResource* table = ProgramResources().FindAccelerators(kind);
    ASSERT_NE(table, nullptr) << kind;
    // A command can have several keys while its menu item shows one. In the workspace, 57637 has
    // both Ctrl+V and Shift+Ins, and Paste showing "Ctrl+V" is enough.
    std::map<UINT, std::set<std::string>> keysOf;
    for (const KAccel& a : table->entries) keysOf[a.cmd].insert(AccelText(a));
    std::set<UINT> inMenu;
    for (const KMenuItem& item : ProgramResources().FindMenu(kind)->items) {
      if (item.kind != KMenuKind::Item) continue;
      inMenu.insert(item.id);
      const std::string shown = item.keyText ? item.keyText : "";
      // An item without a key text must have no key in this kind's table. Contents is the example:
      // it shows Ctrl+H in menu 3, where the table has that key, and nothing in the other menus,
      // where the table lacks it.
      if (shown.empty())
        EXPECT_EQ(keysOf.count(item.id), 0u) << item.label << " of menu " << kind << " hides its key";
      else
        EXPECT_EQ(keysOf[item.id].count(shown), 1u) << item.label << " shows " << shown << " in menu " << kind;
    }
    for (const KAccel& a : table->entries) {
      // A key may lead to a command found in the kind's own menu, on a toolbar or in one of the
      // listed exceptions. Ctrl+S in kind 110, for example, is accepted through the toolbar's Save
      // button, since the image menu has no Save.
      const bool reachable = inMenu.count(a.cmd) || onToolbars.count(a.cmd) || kKeyOnly.count(a.cmd) ||
                             (kind == 3 && kLevelObjectMenus.count(a.cmd)) ||
                             // The preview keys are in every document table but act only in a material window.
                             (kind != 2 && a.cmd >= 32805 && a.cmd <= 32807);
      EXPECT_TRUE(reachable) << AccelText(a) << " of table " << kind << " leads to " << a.cmd;
    }
  }
}

TEST_F(ProgramResourcesInUse, EveryCommandHasTheDesignsPromptAndTooltip) {
  for (const Prompt& p : kDesignPrompts) {
    EXPECT_EQ(CommandPrompt(p.id), CString(p.prompt)) << p.id;
    EXPECT_EQ(CommandTooltip(p.id), CString(p.tooltip)) << p.id;
    // Nothing more than prompt and tooltip in the string.
    CString whole = CString(p.prompt);
    // The string resource holds the prompt, a line feed and the tooltip, as in "Enter into rotate
    // mode\nRotate Mode". Without a tooltip the line feed must be absent too, which the two
    // separate checks above would not notice.
    if (*p.tooltip) whole += CString("\n") + p.tooltip;
    EXPECT_EQ(LoadResourceString(p.id), whole) << p.id;
  }
  // Every command a user reaches is one the design gives a text.
  for (UINT id : AllCommands()) EXPECT_NE(DesignPrompt(id), nullptr) << "command " << id << " is not the design's";
}

TEST(DesignTables, ToolbarsHoldTheDesignsButtonsWithDistinctPictures) {
  for (const auto& [bar, design] : kDesignToolbars) {
    const KToolbarResource* toolbar = FindProgramToolbar(bar);
    ASSERT_NE(toolbar, nullptr) << bar;
    EXPECT_EQ(toolbar->bitmap, design.first) << bar;
    // Compared as a sequence, so the order of the buttons and the position of the gaps count, not
    // just which commands are present.
    EXPECT_EQ(std::vector<UINT>(toolbar->buttons.begin(), toolbar->buttons.end()), design.second) << bar;
    const KBitmapResource* bmp = ProgramResources().FindBitmap(toolbar->bitmap);
    ASSERT_NE(bmp, nullptr) << bar;
    // The height and row count are fatal checks because the loop below takes the picture to be 15
    // rows of text, one character per pixel.
    ASSERT_EQ(bmp->height, 15);
    ASSERT_EQ(int(bmp->rows.size()), 15);
    // Each button's 16x15 cell is drawn (a third of its pixels or more is too much to be an
    // outline slip, a tenth or less too little to read) and differs from every other cell.
    std::set<std::string> cells;
    // Steps through the picture one 16-pixel cell at a time. Gaps have no cell, so the picture
    // index does not match the index in the button list. Each row needs 16 characters at every
    // step, so the width has to be a multiple of 16.
    for (int x = 0; x < bmp->width; x += 16) {
      std::string cell;
      int drawn = 0;
      for (const char* row : bmp->rows) {
        cell.append(row + x, 16);
        for (int i = 0; i < 16; ++i) drawn += row[x + i] != ' ';
      }
      // A cell has 16 * 15 = 240 pixels, so 24 is a tenth of it. A space is an undrawn pixel and
      // any other character a drawn one.
      EXPECT_GE(drawn, 24) << "button " << x / 16 << " of bitmap " << bmp->id << " is nearly empty";
      // The cell's 15 row pieces joined into one string identify the picture. insert reports false
      // when that string is already in the set, which means two buttons look the same.
      EXPECT_TRUE(cells.insert(cell).second) << "button " << x / 16 << " of bitmap " << bmp->id << " repeats";
    }
  }
}

// ---- the program's route ----

namespace {
// The commands that ran, in order. The handlers are plain functions with no test object to write
// to, so the record is shared by the whole program and CommandsTest::SetUp clears it before each
// test.
std::vector<UINT>& Ran() {
  static std::vector<UINT> ran;
  return ran;
}

// Stand-in documents of the six kinds: the workspace and material ones carry the few commands the
// key tests need (when a test registers them); the others carry none.
class CStandInDoc : public CDocument {
  DECLARE_DYNCREATE(CStandInDoc)
};
IMPLEMENT_DYNCREATE(CStandInDoc, CDocument)
class CStandInWorkspace : public CDocument {
  DECLARE_DYNCREATE(CStandInWorkspace)
};
IMPLEMENT_DYNCREATE(CStandInWorkspace, CDocument)
class CStandInMaterial : public CDocument {
  DECLARE_DYNCREATE(CStandInMaterial)
};
IMPLEMENT_DYNCREATE(CStandInMaterial, CDocument)

class CStandInView : public CView {
  DECLARE_DYNCREATE(CStandInView)
 public:
  // Nothing is drawn; the tests need the view for its widget, to which they send keys.
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CStandInView, CView)

class CStandInFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CStandInFrame)
};
IMPLEMENT_DYNCREATE(CStandInFrame, CMDIChildWnd)

void NoteRun(CDocument&, UINT id) { Ran().push_back(id); }
// The first two numbers of a row bound a range of ids, so the last row serves both 32847 and
// 32848. NoteRun receives the actual id, which lets the record tell the two apart.
constexpr KDocCommand kWorkspaceHandlers[] = {
    {32768, 32768, NoteRun, nullptr},  // Rotate
    {32820, 32820, NoteRun, nullptr},  // Select
    {32847, 32848, NoteRun, nullptr},  // Add, End Operation
};
constexpr KDocCommand kMaterialHandlers[] = {{32805, 32805, NoteRun, nullptr}};  // Sphere preview
// The other kinds would rotate too if their keys led there: what stops Ctrl+R is their table.
constexpr KDocCommand kOtherHandlers[] = {{32768, 32768, NoteRun, nullptr}};

// Delivers the key straight to the widget and returns once it has been handled, so a test can look
// at Ran() on the next line. The events may live on the stack because sendEvent, unlike postEvent,
// does not take ownership.
void SendKey(QWidget* to, int key, Qt::KeyboardModifiers mods) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods);
  QApplication::sendEvent(to, &release);
}

// Reads the top-level titles with their "&" marks, as the design writes them. The window must
// already have a menu bar.
std::vector<QString> MenuTitles(QWidget* window) {
  std::vector<QString> out;
  for (QAction* a : window->findChild<QMenuBar*>()->actions()) out.push_back(a->text());
  return out;
}

// The command items of the menu bar (and its sub-menus), in order.
void CollectItems(QMenu* menu, std::vector<std::pair<QMenu*, QAction*>>& out) {
  // Walks the menu depth first, so items of a nested pop-up appear where the pop-up stands. Each
  // action is kept with the menu that directly holds it, because the prompt test has to emit
  // hovered from that menu.
  for (QAction* a : menu->actions()) {
    // Separators and actions without a command id are left out; toUInt gives 0 for an action that
    // carries no data.
    if (a->menu()) CollectItems(a->menu(), out);
    else if (!a->isSeparator() && a->data().toUInt() != 0) out.emplace_back(menu, a);
  }
}
std::vector<std::pair<QMenu*, QAction*>> MenuItems(QWidget* window) {
  std::vector<std::pair<QMenu*, QAction*>> out;
  for (QAction* a : window->findChild<QMenuBar*>()->actions())
    if (a->menu()) CollectItems(a->menu(), out);
  return out;
}

class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old value is copied, as the setenv call that follows may invalidate the pointer getenv
    // returned.
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) m_oldConfig = c, m_hadConfig = true;
    ::setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1);
    Ran().clear();
    // In place before the application exists, so that a modal opened at any time up to the end of
    // TearDown is counted.
    m_guard = std::make_unique<ScopedModalAnswerer>();
    m_app = std::make_unique<CKestraneApp>();
    m_app->AttachPlatform();
    m_previous = SetResources(&ProgramResources());
    // Room for four recent files, matching the ids 57616 to 57619 that the prompt test treats as
    // one command.
    m_app->LoadStdProfileSettings(4);
    // Kinds 4, 110 and 113 share CStandInDoc, so handlers registered for it apply to all three.
    // Differences between those kinds in a test can then come only from their tables.
    for (UINT kind : {3u, 113u, 4u, 5u, 110u}) {
      const CRuntimeClass* doc = kind == 3 ? RUNTIME_CLASS(CStandInWorkspace)
                                 : kind == 5 ? RUNTIME_CLASS(CStandInMaterial)
                                             : RUNTIME_CLASS(CStandInDoc);
      m_app->AddDocTemplate(new CMultiDocTemplate(kind, doc, RUNTIME_CLASS(CStandInFrame), RUNTIME_CLASS(CStandInView)));
    }
    m_main = new CMainFrame;
    // Comes after the resources are set and the templates added. If it fails, SetUp ends here and
    // m_pMainWnd stays unset, which TearDown allows for.
    ASSERT_TRUE(m_main->LoadFrame(IDR_MAINFRAME));
    m_app->m_pMainWnd = m_main;
    m_main->ShowWindow(SW_SHOWNORMAL);
    WidgetOf(m_main)->activateWindow();
    // No event loop runs in these tests, so the events from showing and activating the window are
    // handled here before a test looks at it.
    QCoreApplication::processEvents();
  }

  void TearDown() override {
    // TearDown also runs after a fatal failure in SetUp, so neither the application nor its main
    // window is taken for granted. Documents are closed first, then the frame, then the
    // application goes.
    if (m_app) {
      m_app->GetDocManager()->CloseAllDocuments();
      if (m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
      m_app.reset();
    }
    // Registrations belong to the run-time class and not to the application, so they would carry
    // over into the next test. An empty list removes them;
    // CommandsOfLaterWorkStayDisabledInEveryKind depends on finding none.
    RegisterDocumentCommands(RUNTIME_CLASS(CStandInWorkspace), {});
    RegisterDocumentCommands(RUNTIME_CLASS(CStandInMaterial), {});
    RegisterDocumentCommands(RUNTIME_CLASS(CStandInDoc), {});
    SetResources(m_previous);
    // Objects given to deleteLater are normally freed by a running event loop. There is none here,
    // so their deletion is forced before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Checked after the shutdown, so a prompt raised while documents and windows close is counted
    // as well.
    EXPECT_EQ(m_guard->Unexpected(), 0) << "a modal run the test did not answer";
    m_guard.reset();
    if (m_hadConfig) ::setenv("XDG_CONFIG_HOME", m_oldConfig.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
  }

  // Opens a new, untitled document, as the null path asks for, and lets pending events run so that
  // the activation and the menu change are done on return. A kind without a template, such as 2,
  // gives null.
  CDocument* Open(UINT kind) {
    for (CDocTemplate* t : m_app->GetDocManager()->GetTemplates())
      if (t->GetResourceId() == kind) {
        CDocument* doc = t->OpenDocumentFile(nullptr);
        QCoreApplication::processEvents();
        return doc;
      }
    return nullptr;
  }

  // A document's observers need not all be views, so the first one that is a CView is used.
  // Returns null if there is none.
  QWidget* ViewWidget(CDocument* doc) {
    for (CDocumentObserver* o : doc->Observers())
      if (auto* v = dynamic_cast<CView*>(o)) return v->Impl()->client;
    return nullptr;
  }

  QWidget* Window() { return WidgetOf(m_main); }

  TempDir m_config;
  std::string m_oldConfig;
  // Tells a variable that was not set from one set to an empty value, so TearDown can restore
  // either state exactly.
  bool m_hadConfig = false;
  std::unique_ptr<ScopedModalAnswerer> m_guard;
  std::unique_ptr<CKestraneApp> m_app;
  CMainFrame* m_main = nullptr;
  const KResourceSet* m_previous = nullptr;
};
}  // namespace

TEST_F(CommandsTest, WithNoDocumentOnlyTheEmptyStatesCommandsAreOffered) {
  // New, Open, Rendering Statistics (only once there are statistics), Exit, the bar items and Help.
  const std::set<UINT> offered = {57600, 57601, 32868, 57665, 59392, 32879, 32870, 32875,
                                  59393, 32778, 32779, 57666, 57669, 57668, 57667, 57664};
  // Of those, the ones the window layer and the main frame's toolbars answer themselves.
  const std::set<UINT> always = {57600, 57601, 57665, 59392, 32879, 32870, 32875, 59393, 57666, 57669, 57668, 57667};
  // Reachable without a document: the items of the empty state's menu, its keys and every toolbar
  // button (the toolbars stay shown).
  std::set<UINT> reachable;
  for (const KMenuItem& item : ProgramResources().FindMenu(2)->items)
    if (item.kind == KMenuKind::Item) reachable.insert(item.id);
  for (const KAccel& a : ProgramResources().FindAccelerators(2)->entries) reachable.insert(a.cmd);
  for (const auto& [bar, design] : kDesignToolbars)
    for (UINT id : FindProgramToolbar(bar)->buttons)
      if (id) reachable.insert(id);
  // The idle work is run by hand, since no message loop is there to do it.
  m_app->RunIdleNow();
  // Sorts each reachable command into one of three cases. One outside offered must be disabled:
  // Close (57602) is a toolbar button but needs a document. One in always must be enabled. The
  // rest of offered, such as 57664, passes either way here, and 32868 is checked after the loop.
  for (UINT id : reachable) {
    if (!offered.count(id)) {
      EXPECT_FALSE(m_main->IsCommandEnabled(id)) << "command " << id << " is offered";
    }
    if (always.count(id)) {
      EXPECT_TRUE(m_main->IsCommandEnabled(id)) << "command " << id << " is not offered";
    }
  }
  // No statistics yet.
  EXPECT_FALSE(m_main->IsCommandEnabled(32868));
}

TEST_F(CommandsTest, MenusFollowTheActiveKindAndHoveredItemsShowTheirPrompt) {
  // The expected titles for each kind, in menu bar order. Kinds 4, 110 and 113 match the empty
  // state at this level, so for them a wrong menu is caught by the prompts or by the table tests,
  // not by the titles.
  const std::map<UINT, std::vector<QString>> titles = {
      {2, {QStringLiteral("&File"), QStringLiteral("&Window"), QStringLiteral("&Help")}},
      {3,
       {QStringLiteral("&File"), QStringLiteral("&Object"), QStringLiteral("&Mode"), QStringLiteral("&View"),
        QStringLiteral("&Window"), QStringLiteral("&Help")}},
      {4, {QStringLiteral("&File"), QStringLiteral("&Window"), QStringLiteral("&Help")}},
      {5, {QStringLiteral("&File"), QStringLiteral("&Preview"), QStringLiteral("&Window"), QStringLiteral("&Help")}},
      {110, {QStringLiteral("&File"), QStringLiteral("&Window"), QStringLiteral("&Help")}},
      {113, {QStringLiteral("&File"), QStringLiteral("&Window"), QStringLiteral("&Help")}},
  };
  // Hovers every command item of the current menu bar and compares the status bar's first pane
  // with the design. A fatal check inside a lambda leaves the lambda only, so the test goes on
  // with the next kind.
  auto checkPrompts = [&](UINT kind) {
    const auto items = MenuItems(Window());
    EXPECT_FALSE(items.empty()) << kind;
    for (const auto& [menu, action] : items) {
      const UINT id = action->data().toUInt();
      // Emitting the signal stands in for the mouse, so no menu has to be opened on the screen.
      emit menu->hovered(action);
      // The recent-file items have one id each, 57616 to 57619, but the design lists one text for
      // them under 57616. An item with id 57618 is therefore looked up as 57616.
      const char* prompt = DesignPrompt(id >= 57616 && id <= 57619 ? 57616 : id);
      ASSERT_NE(prompt, nullptr) << id;
      EXPECT_EQ(m_main->GetStatusBar()->GetPaneText(0), CString(prompt)) << "menu " << kind << " item " << id;
    }
    // Hiding a menu must bring back the idle text; otherwise the last prompt would stay in the
    // status bar.
    emit items.front().first->aboutToHide();
    EXPECT_EQ(m_main->GetStatusBar()->GetPaneText(0), CString("Ready"));
  };
  ASSERT_NE(m_main->GetStatusBar(), nullptr);
  EXPECT_EQ(MenuTitles(Window()), titles.at(2));
  checkPrompts(2);
  for (UINT kind : {3u, 4u, 5u, 110u, 113u}) {
    CDocument* doc = Open(kind);
    ASSERT_NE(doc, nullptr) << kind;
    EXPECT_EQ(MenuTitles(Window()), titles.at(kind)) << "menu " << kind;
    checkPrompts(kind);
    // Closing the only open document must return the window to the empty state's menu, so each
    // kind in turn starts from that state.
    m_app->GetDocManager()->CloseDocument(doc);
    QCoreApplication::processEvents();
    EXPECT_EQ(MenuTitles(Window()), titles.at(2)) << "after closing " << kind;
  }
}

// Registers handlers that record their id, then sends keys to the view of the active document. A
// command runs only if the kind's key table maps the key and the document's class has a handler,
// and the cases below take away one or the other.
TEST_F(CommandsTest, KeysFollowTheActiveKind) {
  RegisterDocumentCommands(RUNTIME_CLASS(CStandInWorkspace), kWorkspaceHandlers);
  RegisterDocumentCommands(RUNTIME_CLASS(CStandInMaterial), kMaterialHandlers);
  RegisterDocumentCommands(RUNTIME_CLASS(CStandInDoc), kOtherHandlers);
  CDocument* workspace = Open(3);
  ASSERT_NE(workspace, nullptr);
  QWidget* view = ViewWidget(workspace);
  ASSERT_NE(view, nullptr);
  // Ctrl+[ and Ctrl+] are matched by the key pressed; Esc (the same code as Ctrl+['s character)
  // ends the operation and is not Add.
  SendKey(view, Qt::Key_R, Qt::ControlModifier);
  SendKey(view, Qt::Key_BracketLeft, Qt::ControlModifier);
  SendKey(view, Qt::Key_BracketRight, Qt::ControlModifier);
  SendKey(view, Qt::Key_Escape, Qt::NoModifier);
  // These two must run nothing: a plain [ is not Ctrl+[, and the workspace's table has no Ctrl+F1.
  SendKey(view, Qt::Key_BracketLeft, Qt::NoModifier);
  SendKey(view, Qt::Key_F1, Qt::ControlModifier);
  // Six keys were sent and four ran: Ctrl+R gave 32768, Ctrl+[ gave 32847, Ctrl+] gave 32820 and
  // Esc gave 32848. The order is part of the check.
  EXPECT_EQ(Ran(), (std::vector<UINT>{32768, 32847, 32820, 32848}));

  // The render settings' and image tables have no Ctrl+R; the environment's Ctrl+F1 finds no handler.
  Ran().clear();
  // The workspace stays open behind this document. If keys still went to its table or its
  // handlers, Ctrl+R or Ctrl+[ would leave an entry in the record.
  CDocument* render = Open(113);
  ASSERT_NE(render, nullptr);
  SendKey(ViewWidget(render), Qt::Key_R, Qt::ControlModifier);
  SendKey(ViewWidget(render), Qt::Key_BracketLeft, Qt::ControlModifier);
  CDocument* image = Open(110);
  ASSERT_NE(image, nullptr);
  SendKey(ViewWidget(image), Qt::Key_R, Qt::ControlModifier);
  CDocument* environment = Open(4);
  ASSERT_NE(environment, nullptr);
  // The reverse case: this table does map Ctrl+F1 to 32805, but the handlers registered for
  // CStandInDoc cover 32768 alone.
  SendKey(ViewWidget(environment), Qt::Key_F1, Qt::ControlModifier);
  EXPECT_TRUE(Ran().empty());

  CDocument* material = Open(5);
  ASSERT_NE(material, nullptr);
  // Kind 5 uses the same key table as the environment, but its document class has a handler for
  // 32805, so the same key now runs the preview command. Ctrl+R after it finds no entry in the
  // table and adds nothing.
  SendKey(ViewWidget(material), Qt::Key_F1, Qt::ControlModifier);
  SendKey(ViewWidget(material), Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(Ran(), std::vector<UINT>{32805});
}

TEST_F(CommandsTest, CommandsOfLaterWorkStayDisabledInEveryKind) {
  // What the window layer, the main frame and the application carry today: File, Exit, the bar
  // items, Help, About and Arrange Icons. Everything else waits for its own handler.
  const std::set<UINT> handledNow = {57600, 57601, 57602, 57603, 57604, 57665, 59392, 32879, 32870,
                                     32875, 59393, 32778, 32779, 57666, 57669, 57668, 57667, 57664,
                                     57649, 32868};
  // This test registers no handlers, so a command that turns out enabled is answered by the window
  // layer, the frame or the application. When one of them gains a handler, its id belongs in
  // handledNow.
  for (UINT kind : {3u, 4u, 5u, 110u, 113u}) {
    CDocument* doc = Open(kind);
    ASSERT_NE(doc, nullptr) << kind;
    m_app->RunIdleNow();
    for (UINT id : AllCommands())
      if (!handledNow.count(id)) {
        EXPECT_FALSE(m_main->IsCommandEnabled(id)) << "command " << id << " in kind " << kind;
      }
    // A smaller list than handledNow: these must be enabled for all five kinds. The others in
    // handledNow, such as 57604 and 32868, are not checked in this test.
    for (UINT id : {57600u, 57601u, 57602u, 57603u, 57665u, 59392u, 57649u})
      EXPECT_TRUE(m_main->IsCommandEnabled(id)) << "command " << id << " in kind " << kind;
    // A click on a disabled toolbar button and its key run nothing either.
    m_main->ExecuteCommand(32768);
    SendKey(ViewWidget(doc), Qt::Key_R, Qt::ControlModifier);
    m_app->GetDocManager()->CloseDocument(doc);
  }
  EXPECT_TRUE(Ran().empty());
}

TEST_F(CommandsTest, ToolbarButtonsCarryTheirTooltipAndShowTheirPrompt) {
  // The bars are gathered as a set of button rows because the order in which findChildren returns
  // them is not the order of the design's map.
  std::set<std::vector<UINT>> shown;
  for (QToolBar* bar : Window()->findChildren<QToolBar*>()) {
    std::vector<UINT> buttons;
    for (QAction* a : bar->actions()) {
      // A separator is recorded as 0, the design's mark for a gap, so the two rows can be compared
      // directly.
      buttons.push_back(a->isSeparator() ? 0 : a->data().toUInt());
      if (a->isSeparator()) continue;
      const UINT id = a->data().toUInt();
      // Fatal, because the null returned for an unlisted id cannot stand for an expected text in
      // the checks below.
      ASSERT_NE(DesignTooltip(id), nullptr) << id;
      EXPECT_EQ(a->toolTip(), QString::fromUtf8(DesignTooltip(id))) << "button " << id;
      emit a->hovered();
      EXPECT_EQ(m_main->GetStatusBar()->GetPaneText(0), CString(DesignPrompt(id))) << "button " << id;
    }
    shown.insert(buttons);
  }
  std::set<std::vector<UINT>> design;
  for (const auto& [bar, toolbar] : kDesignToolbars) design.insert(toolbar.second);
  // The window's toolbars must have exactly the design's rows: a missing bar, an extra one, or a
  // button out of place makes the sets differ.
  EXPECT_EQ(shown, design);
}
