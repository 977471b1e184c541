// Menus: one per document kind, each a table of {label, id, key text, kind} rows. The key text is
// the key of that kind's accelerator table (resources/accelerators.cpp).
#include <algorithm>
#include <array>

#include "resources/ids.h"
#include "resources/program_resources.h"

namespace {
using K = KMenuKind;

// Opens a level: the rows that follow belong to this pop-up until its own kEnd. It has no command,
// hence the id 0.
constexpr KMenuItem Popup(const char* label) { return {label, 0, nullptr, K::Popup}; }
// The key text is only data in this table and does not make the key work. When a key changes,
// change it in the accelerator table as well, or the menu will show a key that does something
// else.
constexpr KMenuItem Item(const char* label, UINT id, const char* key = nullptr) { return {label, id, key, K::Item}; }
// Separators have neither text nor id, so only the kind tells them from the other rows without a
// label.
constexpr KMenuItem kSeparator{nullptr, 0, nullptr, K::Separator};
// Closes the innermost open pop-up. Every Popup needs exactly one; with one too few, the rows
// after it would slip into the wrong menu.
constexpr KMenuItem kEnd{nullptr, 0, nullptr, K::End};
// Marks the place of the recent files and carries no label or command of its own. In the File
// menus it comes straight after Exit.
constexpr KMenuItem kRecentFiles{nullptr, 0, nullptr, K::RecentFiles};

// A menu put together from shared pieces (the Window and Help pop-ups recur in every menu).
template <std::size_t... N>
constexpr auto Join(const std::array<KMenuItem, N>&... parts) {
  // The sum of the part lengths is the exact size: 9 + 9 + 8 = 26 rows for the main menu. A fold
  // over + has no value for an empty pack, so at least one part is required.
  std::array<KMenuItem, (N + ...)> out{};
  // Start of the next part in the result. The comma fold runs from left to right, so each part is
  // copied before the offset moves: 0, 9 and 18 for the main menu, ending at 26.
  std::size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), out.begin() + at), at += N), ...);
  // The result is a copy made during compilation. Join does not check that pop-ups are closed,
  // which lets one part open a menu and a later one close it.
  return out;
}

// ---- File ----

constexpr std::array kFileNoDocument{
    Popup("&File"),
    Item("&New...", ID_FILE_NEW, "Ctrl+N"),
    Item("&Open...", ID_FILE_OPEN, "Ctrl+O"),
    kSeparator,
    Item("&Rendering Statistics...", ID_FILE_RENDERING_STATISTICS),
    kSeparator,
    Item("E&xit", ID_APP_EXIT),
    kRecentFiles,
    kEnd,
};

// Environment, material and render settings.
constexpr std::array kFileDocument{
    Popup("&File"),
    Item("&New...", ID_FILE_NEW, "Ctrl+N"),
    Item("&Open...", ID_FILE_OPEN, "Ctrl+O"),
    Item("&Close", ID_FILE_CLOSE, "Ctrl+K"),
    Item("&Save", ID_FILE_SAVE, "Ctrl+S"),
    Item("Save &As...", ID_FILE_SAVE_AS),
    kSeparator,
    Item("&Rendering Statistics...", ID_FILE_RENDERING_STATISTICS),
    kSeparator,
    Item("E&xit", ID_APP_EXIT),
    kRecentFiles,
    kEnd,
};

// The same as kFileDocument with the Properties item added. std::array deduces its length from the
// rows, so a new row needs no count, but a change to the common rows has to be repeated in the
// other File tables.
constexpr std::array kFileWorkspace{
    Popup("&File"),
    Item("&New...", ID_FILE_NEW, "Ctrl+N"),
    Item("&Open...", ID_FILE_OPEN, "Ctrl+O"),
    Item("&Close", ID_FILE_CLOSE, "Ctrl+K"),
    Item("&Save", ID_FILE_SAVE, "Ctrl+S"),
    Item("Save &As...", ID_FILE_SAVE_AS),
    kSeparator,
    Item("Propert&ies...", ID_WORKSPACE_PROPERTIES, "Ctrl+I"),
    kSeparator,
    Item("&Rendering Statistics...", ID_FILE_RENDERING_STATISTICS),
    kSeparator,
    Item("E&xit", ID_APP_EXIT),
    kRecentFiles,
    kEnd,
};

// An image is never saved: no Save items.
constexpr std::array kFileImage{
    Popup("&File"),
    Item("&New...", ID_FILE_NEW, "Ctrl+N"),
    Item("&Open...", ID_FILE_OPEN, "Ctrl+O"),
    Item("&Close", ID_FILE_CLOSE, "Ctrl+K"),
    kSeparator,
    Item("&Rendering Statistics...", ID_FILE_RENDERING_STATISTICS),
    kSeparator,
    Item("E&xit", ID_APP_EXIT),
    kRecentFiles,
    kEnd,
};

// ---- the workspace's own pop-ups ----

// The Object menu is replaced at idle time by the menu of the current editing level; until then it
// shows the one command every level's menu holds.
constexpr std::array kObjectWorkspace{
    Popup("&Object"),
    Item("Pa&ste", ID_EDIT_PASTE, "Ctrl+V"),
    kEnd,
};

// Two levels: the first kEnd closes "Restrict Drag", which puts "Curved Drag" back into Mode, and
// the second closes Mode itself.
constexpr std::array kModeWorkspace{
    Popup("&Mode"),
    Item("&1 Root", ID_LEVEL_ROOT, "Ctrl+1"),
    Item("&2 Point", ID_LEVEL_POINT, "Ctrl+2"),
    Item("&3 Layer", ID_LEVEL_LAYER, "Ctrl+3"),
    Item("&4 Polygon", ID_LEVEL_POLYGON, "Ctrl+4"),
    kSeparator,
    Item("&Add", ID_MODE_ADD, "Ctrl+["),
    Item("Se&lect", ID_MODE_SELECT, "Ctrl+]"),
    Item("&Rotate", ID_MODE_ROTATE, "Ctrl+R"),
    Item("&Scale", ID_MODE_SCALE, "Ctrl+F"),
    Item("&Move", ID_MODE_MOVE, "Ctrl+M"),
    kSeparator,
    Popup("Restrict &Drag"),
    Item("&No Restriction", ID_RESTRICT_NONE, "Ctrl+Down"),
    Item("&Horizontal Only", ID_RESTRICT_HORIZONTAL, "Ctrl+Left"),
    Item("&Vertical Only", ID_RESTRICT_VERTICAL, "Ctrl+Up"),
    kEnd,
    Item("Curved Dra&g...", ID_MODE_CURVED_DRAG, "Ctrl+G"),
    kEnd,
};

// The first kEnd closes only "Type". The keys here use Alt, and accelerators are normally tried
// before menu letters, so avoid F, O, M, V, W and H: they open the pop-ups of the workspace's menu
// bar.
constexpr std::array kViewWorkspace{
    Popup("&View"),
    Popup("&Type"),
    Item("&Top", ID_VIEW_TYPE_TOP),
    Item("&Front", ID_VIEW_TYPE_FRONT),
    Item("&Right", ID_VIEW_TYPE_RIGHT),
    Item("&Camera", ID_VIEW_TYPE_CAMERA),
    kEnd,
    Item("&Properties...", ID_VIEW_PROPERTIES, "Alt+P"),
    kSeparator,
    Item("&Zoom", ID_VIEW_ZOOM, "Alt+Z"),
    Item("Zoom &Box", ID_VIEW_ZOOM_BOX, "Alt+B"),
    kSeparator,
    Item("Re&draw", ID_VIEW_REDRAW, "Alt+D"),
    Item("Redraw &All", ID_VIEW_REDRAW_ALL, "Alt+A"),
    Item("Notif&y All", ID_VIEW_NOTIFY_ALL, "Alt+Y"),
    kSeparator,
    Item("&Render...", ID_VIEW_RENDER, "Alt+R"),
    kEnd,
};

// ---- the material's Preview pop-up ----

constexpr std::array kPreviewMaterial{
    Popup("&Preview"),
    Item("&Sphere", ID_PREVIEW_SPHERE, "Ctrl+F1"),
    Item("&Box", ID_PREVIEW_BOX, "Ctrl+F2"),
    Item("&Complex", ID_PREVIEW_COMPLEX, "Ctrl+F3"),
    kSeparator,
    Popup("&Background"),
    Item("&Black", ID_PREVIEW_BACKGROUND_BLACK),
    Item("&White", ID_PREVIEW_BACKGROUND_WHITE),
    Item("&Color Gradient", ID_PREVIEW_BACKGROUND_GRADIENT),
    kEnd,
    kEnd,
};

// ---- Window: three variants ----

constexpr std::array kWindowNoDocument{
    Popup("&Window"),
    Item("&Standard", ID_WINDOW_STANDARD),
    Item("&Object", ID_WINDOW_OBJECT),
    Item("&Mode", ID_WINDOW_MODE),
    Item("&View", ID_WINDOW_VIEW),
    Item("Stat&us", ID_WINDOW_STATUS),
    Item("&Placement", ID_WINDOW_PLACEMENT),
    Item("Object &List", ID_WINDOW_OBJECT_LIST),
    kEnd,
};

// The seven window items recur in all three variants; add or rename one in each. This one serves
// the environment, material, image and render menus.
constexpr std::array kWindowDocument{
    Popup("&Window"),
    Item("&Standard", ID_WINDOW_STANDARD),
    Item("&Object", ID_WINDOW_OBJECT),
    Item("&Mode", ID_WINDOW_MODE),
    Item("&View", ID_WINDOW_VIEW),
    Item("Stat&us", ID_WINDOW_STATUS),
    Item("&Placement", ID_WINDOW_PLACEMENT),
    Item("Object &List", ID_WINDOW_OBJECT_LIST),
    kSeparator,
    Item("Arrange &Icons", ID_WINDOW_ARRANGE, "F12"),
    kEnd,
};

// Snapshots belong to the inner "Arrange Windows" pop-up, whose kEnd comes before "Arrange Icons".
// Their keys are those of the two custom arrangements with Ctrl added.
constexpr std::array kWindowWorkspace{
    Popup("&Window"),
    Item("&New", ID_WINDOW_NEW, "Alt+N"),
    kSeparator,
    Item("&Standard", ID_WINDOW_STANDARD),
    Item("&Object", ID_WINDOW_OBJECT),
    Item("&Mode", ID_WINDOW_MODE),
    Item("&View", ID_WINDOW_VIEW),
    Item("Stat&us", ID_WINDOW_STATUS),
    Item("&Placement", ID_WINDOW_PLACEMENT),
    Item("Object &List", ID_WINDOW_OBJECT_LIST),
    kSeparator,
    Popup("&Arrange Windows"),
    Item("&1 Custom", ID_WINDOW_CUSTOM1, "F9"),
    Item("&2 Custom", ID_WINDOW_CUSTOM2, "F10"),
    Item("&3 Quad View", ID_WINDOW_QUAD_VIEW, "F11"),
    Item("&4 Restore", ID_WINDOW_RESTORE_ALL),
    Item("&5 Minimize", ID_WINDOW_MINIMIZE_ALL),
    kSeparator,
    Item("S&napshot 1...", ID_WINDOW_SNAPSHOT1, "Ctrl+F9"),
    Item("Sna&pshot 2...", ID_WINDOW_SNAPSHOT2, "Ctrl+F10"),
    kEnd,
    Item("Arrange &Icons", ID_WINDOW_ARRANGE, "F12"),
    kEnd,
};

// ---- Help: the same in every menu; the workspace has a key for Contents ----

constexpr std::array kHelp{
    Popup("&Help"),
    Item("Cont&ents", ID_HELP_INDEX),
    Item("Conte&xt Help", ID_HELP, "F1"),
    Item("Context Help &Cursor", ID_CONTEXT_HELP, "Shift+F1"),
    Item("&Using Windows Help", ID_HELP_USING),
    kSeparator,
    Item("&About Kestrane...", ID_APP_ABOUT),
    kEnd,
};

// Differs from kHelp only in the Ctrl+H beside Contents; keep the other rows equal.
constexpr std::array kHelpWorkspace{
    Popup("&Help"),
    Item("Cont&ents", ID_HELP_INDEX, "Ctrl+H"),
    Item("Conte&xt Help", ID_HELP, "F1"),
    Item("Context Help &Cursor", ID_CONTEXT_HELP, "Shift+F1"),
    Item("&Using Windows Help", ID_HELP_USING),
    kSeparator,
    Item("&About Kestrane...", ID_APP_ABOUT),
    kEnd,
};

// ---- the modelling views' context menus ----

constexpr std::array kContextEditing{
    Item("Cu&t", ID_EDIT_CUT, "Ctrl+X"),
    Item("&Copy", ID_EDIT_COPY, "Ctrl+C"),
    Item("Pa&ste", ID_EDIT_PASTE, "Ctrl+V"),
    Item("&Delete", ID_OBJECT_DELETE, "Ctrl+Del"),
};

// A complete pop-up with its own kEnd, so it can be put into any open menu without changing the
// level of the rows after it.
constexpr std::array kContextFindInView{
    Popup("Find In View"),
    Item("&Center Object", ID_OBJECT_CENTER, "Alt+C"),
    Item("Center Object A&ll", ID_OBJECT_CENTER_ALL, "Alt+L"),
    Item("Zoom Ob&ject", ID_OBJECT_ZOOM, "Alt+J"),
    Item("Zoom Obj&ect All", ID_OBJECT_ZOOM_ALL, "Alt+E"),
    kEnd,
};

// Bare rows without Popup or kEnd: they join whatever pop-up is open where they are placed.
constexpr std::array kContextSelection{
    Item("Select &All", ID_EDIT_SELECT_ALL, "Ctrl+A"),
    Item("In&vert Selection", ID_EDIT_INVERT_SELECTION),
    Item("&Update Clones", ID_EDIT_UPDATE_CLONES, "Ctrl+U"),
};

// Join accepts only std::array, so even a single row is wrapped in one; its length is deduced as
// 1.
constexpr std::array kContextProperties{Item("&Properties...", ID_OBJECT_PROPERTIES, "Ctrl+P")};
// Kept apart from the selection rows because the polygon menu leaves it out.
constexpr std::array kContextJoin{Item("&Join", ID_EDIT_JOIN, "Ctrl+J")};
// Used several times within one Join, since each argument is copied independently.
constexpr std::array kContextSeparator{kSeparator};
// Closes the pop-up opened by a head part, and therefore has to be the last argument.
constexpr std::array kContextEnd{kEnd};

// Opened here and closed by kContextEnd; on its own this part is unbalanced.
constexpr std::array kContextRootHead{Popup("Root Object Menu")};
// These commands have form ids, not the ID_FILE ones, so they stay separate from the document
// commands with the same labels.
constexpr std::array kContextRootFile{
    Popup("&File"),
    Item("&Open...", ID_FORM_OPEN),
    Item("&Save", ID_FORM_SAVE),
    Item("Save &As...", ID_FORM_SAVE_AS),
    kEnd,
};
// kEnd closes the primitives, so "Array" lands in the root menu itself, beside the pop-up.
constexpr std::array kContextRootAdd{
    Popup("Add P&rimitive"),
    Item("&Sphere...", ID_ADD_SPHERE),
    Item("&Cylinder...", ID_ADD_CYLINDER),
    Item("C&one...", ID_ADD_CONE),
    Item("&Disk...", ID_ADD_DISK),
    Item("&Plane...", ID_ADD_PLANE),
    kEnd,
    Item("Arra&y...", ID_OBJECT_ARRAY),
};
// Twelve parts make 33 rows. Four pop-ups are opened, by the head, File, Find In View and Add
// Primitive, and four kEnd rows close them.
constexpr auto kRootObjectMenu =
    Join(kContextRootHead, kContextEditing, kContextSeparator, kContextRootFile, kContextProperties, kContextSeparator,
         kContextFindInView, kContextSelection, kContextSeparator, kContextRootAdd, kContextJoin, kContextEnd);

// Points and layers: the same items.
template <std::size_t N>
constexpr auto ElementMenu(const std::array<KMenuItem, N>& head) {
  // Only the title row varies; with a head of one row the result has 20. The head must open a
  // pop-up, because kContextEnd closes one at the end.
  return Join(head, kContextEditing, kContextSeparator, kContextProperties, kContextSeparator, kContextFindInView,
              kContextSelection, kContextSeparator, kContextJoin, kContextEnd);
}
constexpr std::array kContextPointHead{Popup("Point Object")};
constexpr std::array kContextLayerHead{Popup("Layer Object")};
constexpr auto kPointObjectMenu = ElementMenu(kContextPointHead);
constexpr auto kLayerObjectMenu = ElementMenu(kContextLayerHead);

constexpr std::array kContextPolygonHead{Popup("Polygon Object")};
// Takes the place that Join has in the other object menus; that is why the polygon menu cannot
// come from ElementMenu.
constexpr std::array kContextPolygonTail{
    Item("Select All Compone&nts", ID_EDIT_SELECT_ALL_COMPONENTS, "Ctrl+Z"),
    Item("&Extrude...", ID_OBJECT_EXTRUDE, "Ctrl+E"),
    Item("&Lathe...", ID_OBJECT_LATHE, "Ctrl+L"),
};
// Follows the order of ElementMenu up to the last separator, so a change there usually has to be
// made here too. It comes to 22 rows.
constexpr auto kPolygonObjectMenu =
    Join(kContextPolygonHead, kContextEditing, kContextSeparator, kContextProperties, kContextSeparator,
         kContextFindInView, kContextSelection, kContextSeparator, kContextPolygonTail, kContextEnd);

// Holds no command for a single object. The last three rows repeat kContextSelection by hand and
// should be kept equal to it.
constexpr std::array kViewContextMenu{
    Popup("View"),
    Item("Pa&ste", ID_EDIT_PASTE, "Ctrl+V"),
    kSeparator,
    Item("Select &All", ID_EDIT_SELECT_ALL, "Ctrl+A"),
    Item("In&vert Selection", ID_EDIT_INVERT_SELECTION),
    Item("&Update Clones", ID_EDIT_UPDATE_CLONES, "Ctrl+U"),
    kEnd,
};

// A balanced menu of its own, passed to the table without Join.
constexpr std::array kResolveMenu{
    Popup("Resolve"),
    Item("Add &Form", ID_ADD_FORM),
    Item("Add &Light", ID_ADD_LIGHT),
    Item("Add &Camera", ID_ADD_CAMERA),
    kEnd,
};

// ---- the menus ----

constexpr auto kMainMenu = Join(kFileNoDocument, kWindowNoDocument, kHelp);
// The order of the arguments is the order on the menu bar, and each part is a closed pop-up, so
// parts can be moved without touching their rows.
constexpr auto kWorkspaceMenu =
    Join(kFileWorkspace, kObjectWorkspace, kModeWorkspace, kViewWorkspace, kWindowWorkspace, kHelpWorkspace);
// 12 + 11 + 8 = 31 rows, from the shared document parts alone.
constexpr auto kEnvironmentMenu = Join(kFileDocument, kWindowDocument, kHelp);
// Preview goes between File and Window; the other parts are those of the environment menu.
constexpr auto kMaterialMenu = Join(kFileDocument, kPreviewMaterial, kWindowDocument, kHelp);
constexpr auto kImageMenu = Join(kFileImage, kWindowDocument, kHelp);
// Has the same content as the environment menu but its own array, so one can change without the
// other.
constexpr auto kRenderMenu = Join(kFileDocument, kWindowDocument, kHelp);
}  // namespace

// Declares the table with external linkage before its definition. Without this line the const
// array below would be local to this source file and other files could not link to it.
extern const KMenuResource kProgramMenus[];
// Needed for the same reason as the line above: the definition at the end has no extern of its
// own.
extern const std::size_t kProgramMenuCount;
// Pairs each id with its rows: six menus for the document kinds, then six context menus. The
// joined arrays differ in length and type, yet all have static storage, so what a row refers to
// lasts as long as the program.
const KMenuResource kProgramMenus[] = {
    {IDR_MAINFRAME, kMainMenu},   {IDR_WORKSPACE, kWorkspaceMenu}, {IDR_ENVIRONMENT, kEnvironmentMenu},
    {IDR_MATERIAL, kMaterialMenu}, {IDR_IMAGE, kImageMenu},         {IDR_RENDER, kRenderMenu},
    // The modelling views' context menus.
    {IDR_MENU_ROOT_OBJECT, kRootObjectMenu}, {IDR_MENU_POINT_OBJECT, kPointObjectMenu},
    {IDR_MENU_LAYER_OBJECT, kLayerObjectMenu}, {IDR_MENU_POLYGON_OBJECT, kPolygonObjectMenu},
    {IDR_MENU_VIEW, kViewContextMenu}, {IDR_MENU_RESOLVE, kResolveMenu},
};
// Measured after the table is complete, which gives 12 at present; users of the unsized
// declaration rely on it to know where to stop.
const std::size_t kProgramMenuCount = std::size(kProgramMenus);
