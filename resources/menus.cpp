// Menus: one table per menu, {label, id, key text, kind}.
#include "resources/ids.h"
#include "resources/program_resources.h"

namespace {
using K = KMenuKind;

// No document open.
constexpr KMenuItem kMainMenu[] = {
    {"&File", 0, nullptr, K::Popup},
    {"&New...", ID_FILE_NEW, "Ctrl+N", K::Item},
    {"&Open...", ID_FILE_OPEN, "Ctrl+O", K::Item},
    {nullptr, 0, nullptr, K::Separator},
    {"&Rendering Statistics...", ID_FILE_RENDERING_STATISTICS, nullptr, K::Item},
    {nullptr, 0, nullptr, K::Separator},
    {"E&xit", ID_APP_EXIT, nullptr, K::Item},
    {nullptr, 0, nullptr, K::RecentFiles},
    {nullptr, 0, nullptr, K::End},
    {"&Window", 0, nullptr, K::Popup},
    {"&Standard", ID_WINDOW_STANDARD, nullptr, K::Item},
    {"&Object", ID_WINDOW_OBJECT, nullptr, K::Item},
    {"&Mode", ID_WINDOW_MODE, nullptr, K::Item},
    {"&View", ID_WINDOW_VIEW, nullptr, K::Item},
    {"Stat&us", ID_WINDOW_STATUS, nullptr, K::Item},
    {"&Placement", ID_WINDOW_PLACEMENT, nullptr, K::Item},
    {"Object &List", ID_WINDOW_OBJECT_LIST, nullptr, K::Item},
    {nullptr, 0, nullptr, K::End},
    {"&Help", 0, nullptr, K::Popup},
    {"Cont&ents", ID_HELP_INDEX, nullptr, K::Item},
    {"Conte&xt Help", ID_HELP, "F1", K::Item},
    {"Context Help &Cursor", ID_CONTEXT_HELP, "Shift+F1", K::Item},
    {"&Using Windows Help", ID_HELP_USING, nullptr, K::Item},
    {nullptr, 0, nullptr, K::Separator},
    {"&About Kestrane...", ID_APP_ABOUT, nullptr, K::Item},
    {nullptr, 0, nullptr, K::End},
};
}  // namespace

extern const KMenuResource kProgramMenus[];
extern const std::size_t kProgramMenuCount;
const KMenuResource kProgramMenus[] = {
    {IDR_MAINFRAME, kMainMenu},
};
const std::size_t kProgramMenuCount = std::size(kProgramMenus);
