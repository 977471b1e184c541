// Dialog templates of the render progress window and the statistics of the last render.
#include "platform/core/message_box.h"
#include "platform/ui/controls.h"
#include "resources/dialog_tables.h"
#include "resources/ids.h"

namespace {
using K = KControlKind;

// CBS_SORT orders the jobs by text, so a position in the list is not the order in which they were
// started. The progress bar is an owner-drawn button: its parent paints it, and WS_DISABLED keeps
// it from taking clicks or the focus.
constexpr KDialogItem kProgressItems[] = {
    {IDC_RENDER_JOB_LIST, K::DropDownList, "", 7, 6, 150, 14, CBS_SORT | WS_VSCROLL | WS_TABSTOP},
    {IDC_RENDER_STOP, K::Button, "Stop", 164, 6, 50, 14, WS_TABSTOP},
    {IDC_RENDER_PAUSE, K::Button, "Pause", 218, 6, 50, 14, WS_TABSTOP},
    {IDC_RENDER_PROGRESS_BAR, K::OwnerDrawButton, "", 7, 26, 261, 14, WS_DISABLED},
};

// LBS_USETABSTOPS makes the list box expand tab characters, so an entry can be laid out in
// columns.
constexpr KDialogItem kStatisticsItems[] = {
    {0xFFFF, K::Static, "Information:", 7, 7, 60, 8, 0},
    {IDC_RENDER_STATISTICS_LIST, K::ListBox, "", 7, 18, 170, 110, LBS_USETABSTOPS | WS_VSCROLL | WS_TABSTOP},
    {IDOK, K::DefButton, "Ok", 184, 18, 50, 14, WS_TABSTOP},
    {ID_HELP, K::Button, "&Help...", 184, 36, 50, 14, WS_TABSTOP},
};
}  // namespace

// With an initializer, extern still makes this a definition.
extern const KDialogResource kRenderDialogs[] = {
    {IDD_RENDER_STATISTICS, "Rendering Statistics", 0, 0, 241, 135, kStatisticsItems},
    {IDD_RENDER_PROGRESS, "Rendering", 0, 0, 275, 47, kProgressItems},
};
extern const std::size_t kRenderDialogCount = std::size(kRenderDialogs);
