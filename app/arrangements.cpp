// Window arrangements of a workspace: quad view, snapshots and their application, restore and
// minimize all, routed from the workspace document's commands.
#include "app/arrangements.h"

#include <vector>

#include "app/definition_dialogs.h"
#include "app/kestrane_app.h"
#include "app/prismal_view.h"
#include "app/workspace_windows.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"
#include "platform/core/status_text.h"
#include "platform/ui/doccommands.h"
#include "platform/ui/frame.h"
#include "resources/ids.h"
#include "scene/workspace.h"

namespace {

// A stored name equal to this text marks an arrangement as not taken; the application's
// constructor and ReadSnapshots put the same "NONE" into empty slots, so all of them must change
// together.
const char* const kNeverTaken = "NONE";

// Null when there is no application or it is of another class; every caller here tests for that
// before touching the arrangement tables.
CKestraneApp* App() { return dynamic_cast<CKestraneApp*>(AfxGetApp()); }

CMDIFrameWnd* MainFrame() { return dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()); }

// The size of the main frame's document area now (0 x 0 without a main frame).
RECT DocumentArea() {
  // Zeroed first, so that without a main frame the caller sees an area without size and not
  // leftover values.
  RECT r{};
  if (CMDIFrameWnd* main = MainFrame()) main->GetMDIClientRect(&r);
  return r;
}

// The row of the arrangement tables that holds a view type's rectangles.
int ArrangedType(int viewType) {
  // Any view type not named here shares the camera row, so the result is a usable row index for
  // every input.
  switch (viewType) {
    case kViewTop: return kArrangedTop;
    case kViewFront: return kArrangedFront;
    case kViewRight: return kArrangedRight;
    default: return kArrangedCamera;
  }
}

// One frame paired with its table row, worked out once so that the loops below need no view
// records.
struct ViewFrame {
  int arrangedType;
  CMDIChildWnd* frame;
};

// The frames of the workspace's views in the order the views were added to it.
std::vector<ViewFrame> ViewFrames(CPrismalDoc& doc) {
  std::vector<ViewFrame> frames;
  // A workspace with no window layer, or one of another class, gives an empty list, and the
  // commands then leave all frames alone.
  auto* layer = dynamic_cast<KWorkspaceWindowLayer*>(doc.GetWindows());
  if (!layer) return frames;
  for (int i = 0; i < doc.GetViewCount(); ++i) {
    KViewRecord& record = doc.GetViewRecord(i);
    CPrismalView* view = layer->FindView(record);
    // A record without a view on screen is passed over and takes up no slot in an arrangement.
    if (!view) continue;
    if (auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()))
      frames.push_back({ArrangedType(record.GetProjection().GetViewType()), frame});
  }
  return frames;
}

// Guards every index into the arrangement tables; command ids and outside callers both supply the
// number unchecked.
BOOL IsValidArrangement(int arrangement) { return arrangement >= 0 && arrangement < kArrangements; }

}  // namespace

void SnapshotWindows(CPrismalDoc& doc, int arrangement) {
  CKestraneApp* app = App();
  if (!app || !IsValidArrangement(arrangement)) return;
  // Collected before the dialog opens: a workspace without frames ends here, and the user is not
  // asked for a name.
  const std::vector<ViewFrame> frames = ViewFrames(doc);
  if (frames.empty()) return;
  const RECT area = DocumentArea();
  // With the main window minimized the area has no size and the units would be infinite: the
  // arrangement stays as it was.
  if (area.right <= 0 || area.bottom <= 0) return;
  // Scale from pixels to 1/10000 of the area: in an area 800 wide fx is 12.5, so a left edge at
  // 200 is stored as 2500.
  const double fx = 10000.0 / area.right;
  const double fy = 10000.0 / area.bottom;

  // A reference into the application's table; the dialog works on its own copy, so Cancel leaves
  // the stored name alone.
  CString& name = app->m_snapshotNames[arrangement];
  CCustomArrangementDlg dlg(AfxGetMainWnd());
  dlg.m_name = name == kNeverTaken ? CString("Custom") : name;
  if (dlg.DoModal() != IDOK) return;

  name = dlg.m_name;
  // The counts of all types go back to zero first, including types this workspace has no view of;
  // otherwise old rectangles would be applied together with the new ones.
  for (int t = 0; t < kArrangedViewTypes; ++t) app->m_snapshotCounts[t][arrangement] = 0;
  for (const ViewFrame& v : frames) {
    // A reference, so the increment below updates the application's table and the next frame of
    // this type gets the next slot.
    int& count = app->m_snapshotCounts[v.arrangedType][arrangement];
    if (count >= kArrangedWindows) continue;
    WINDOWPLACEMENT wp;
    v.frame->GetWindowPlacement(&wp);
    // The normal rectangle, not the present one: a minimized or maximized frame is recorded at the
    // place it takes when restored.
    const RECT& r = wp.rcNormalPosition;
    app->m_snapshotRects[v.arrangedType][arrangement][count] =
        KSnapshotRect{SaturateToInt(r.left * fx), SaturateToInt(r.top * fy), SaturateToInt(r.right * fx),
                      SaturateToInt(r.bottom * fy)};
    ++count;
  }
}

void ArrangeFromSnapshot(CPrismalDoc& doc, int arrangement) {
  CKestraneApp* app = App();
  if (!app || !IsValidArrangement(arrangement)) return;
  // Shown before the frames are looked up, so the text appears even when the workspace has none to
  // arrange.
  SetStatusText("Arranging workspace windows into " + app->m_snapshotNames[arrangement] + " configuration");
  const std::vector<ViewFrame> frames = ViewFrames(doc);
  if (frames.empty()) return;
  const RECT area = DocumentArea();
  // The reverse of the scale in SnapshotWindows, with today's area: a stored 2500 taken at width
  // 800 lands near 300 in an area 1200 wide.
  const double sx = area.right * 0.0001;
  const double sy = area.bottom * 0.0001;

  // One running index for each type. With views Camera, Top, Camera the frames take camera
  // rectangle 0, top rectangle 0 and camera rectangle 1.
  int next[kArrangedViewTypes] = {};
  for (const ViewFrame& v : frames) {
    int& index = next[v.arrangedType];
    // Also covers an arrangement that was never taken: its counts are zero, so no frame moves.
    if (index >= app->m_snapshotCounts[v.arrangedType][arrangement]) continue;
    const KSnapshotRect& s = app->m_snapshotRects[v.arrangedType][arrangement][index++];
    const int left = SaturateToInt(s.left * sx);
    const int top = SaturateToInt(s.top * sy);
    const int right = SaturateToInt(s.right * sx);
    const int bottom = SaturateToInt(s.bottom * sy);
    // Width and height count both edges, as the arrangement's window system sized them.
    const int width = SaturateToInt(double(right) - left + 1.0);
    const int height = SaturateToInt(double(bottom) - top + 1.0);
    // Brought out of the minimized or maximized state first, so that the move below applies to a
    // normal frame.
    if (v.frame->IsIconic() || v.frame->IsZoomed()) v.frame->MDIRestore();
    // A frame that is not in its normal state (restored to maximized) takes the rectangle when
    // it is next restored.
    v.frame->PlacementRecord().rcNormalPosition = RECT{left, top, left + width, top + height};
    v.frame->MoveWindow(left, top, width, height);
  }
}

void OnWindowQuadView(CPrismalDoc& doc) {
  SetStatusText("Arranging workspace windows into a quad-view");
  // Works on the view records directly and leaves the placing to the window layer; without a layer
  // nothing is tiled, yet the document is still marked modified.
  if (KWorkspaceWindows* windows = doc.GetWindows())
    for (int i = 0; i < doc.GetViewCount(); ++i) windows->TileIntoQuadrant(doc.GetViewRecord(i));
  doc.MarkModified();
}

void OnWindowRestoreAll(CPrismalDoc& doc) {
  SetStatusText("Restoring all workspace windows");
  // ViewFrames returns its own list, so changing a window's state cannot disturb the loop.
  for (const ViewFrame& v : ViewFrames(doc)) v.frame->ShowWindow(SW_RESTORE);
  doc.MarkModified();
}

void OnWindowMinimizeAll(CPrismalDoc& doc) {
  SetStatusText("Minimizing all workspace windows");
  for (const ViewFrame& v : ViewFrames(doc)) v.frame->ShowWindow(SW_MINIMIZE);
  doc.MarkModified();
}

// Builds number, name and key in one string: arrangement 0 named "Edit" gives "&1 Edit\tF9". Any
// number but 0 gets the second item's prefix and key.
CString GetArrangementMenuText(int arrangement) {
  const CString number = arrangement == 0 ? "&1 " : "&2 ";
  const CString key = arrangement == 0 ? "\tF9" : "\tF10";
  CKestraneApp* app = App();
  // The order matters: the application and the range are tested before the name is indexed.
  if (!app || !IsValidArrangement(arrangement) || app->m_snapshotNames[arrangement] == kNeverTaken)
    return number + "Custom" + key;
  return number + app->m_snapshotNames[arrangement] + key;
}

namespace {
// An unchecked cast; it holds because the table below is registered for CPrismalDoc alone.
CPrismalDoc& Workspace(CDocument& doc) { return static_cast<CPrismalDoc&>(doc); }

// Relies on the two ids of a pair being consecutive: the second id gives 1. An id below the first
// gives a negative number, which IsValidArrangement refuses.
int ArrangementOf(UINT id, UINT first) { return int(id - first); }

void OnWindowCustom(CDocument& doc, UINT id) { ArrangeFromSnapshot(Workspace(doc), ArrangementOf(id, ID_WINDOW_CUSTOM1)); }
void OnWindowSnapshot(CDocument& doc, UINT id) { SnapshotWindows(Workspace(doc), ArrangementOf(id, ID_WINDOW_SNAPSHOT1)); }
void QuadView(CDocument& doc, UINT) { OnWindowQuadView(Workspace(doc)); }
void RestoreAll(CDocument& doc, UINT) { OnWindowRestoreAll(Workspace(doc)); }
void MinimizeAll(CDocument& doc, UINT) { OnWindowMinimizeAll(Workspace(doc)); }

// An arrangement that was never taken cannot be applied; the item shows the stored name.
void OnUpdateWindowCustom(CDocument&, CCmdUI& cmdUI) {
  const int arrangement = ArrangementOf(cmdUI.m_nID, ID_WINDOW_CUSTOM1);
  CKestraneApp* app = App();
  // The same test as in GetArrangementMenuText, so the item is enabled exactly when its text shows
  // a stored name and not the stand-by "Custom".
  cmdUI.Enable(app && IsValidArrangement(arrangement) && app->m_snapshotNames[arrangement] != kNeverTaken);
  cmdUI.SetText(GetArrangementMenuText(arrangement));
}

// The first two columns are the first and last id of a row; the paired commands share one handler,
// which recovers the arrangement from the id.
const KDocCommand kArrangementCommands[] = {
    {ID_WINDOW_CUSTOM1, ID_WINDOW_CUSTOM2, OnWindowCustom, OnUpdateWindowCustom},
    {ID_WINDOW_SNAPSHOT1, ID_WINDOW_SNAPSHOT2, OnWindowSnapshot, nullptr},
    {ID_WINDOW_QUAD_VIEW, ID_WINDOW_QUAD_VIEW, QuadView, nullptr},
    {ID_WINDOW_RESTORE_ALL, ID_WINDOW_RESTORE_ALL, RestoreAll, nullptr},
    {ID_WINDOW_MINIMIZE_ALL, ID_WINDOW_MINIMIZE_ALL, MinimizeAll, nullptr},
};
}  // namespace

void AddWorkspaceArrangementCommands() { AddDocumentCommands(RUNTIME_CLASS(CPrismalDoc), kArrangementCommands); }
