// The Window > Arrange Windows commands of a workspace: the quad view, the two stored window
// arrangements (taken by Snapshot, applied by 1 and 2), and restoring or minimizing every
// window at once. The arrangements are the application's (CKestraneApp), shared by all
// workspaces; each command works on the frames of the workspace that receives it.
#pragma once
#include "platform/core/cstring.h"

class CPrismalDoc;

// Takes arrangement 0 or 1 from where the frames of the workspace's views stand, in units of
// 1/10000 of the document area, after the Custom Arrangement dialog has named it. Cancel, a
// workspace without views or a document area without size (its units would be infinite) keep
// the arrangement as it was. At most four frames of each view type are recorded, in view order.
void SnapshotWindows(CPrismalDoc& doc, int arrangement);
// Puts the frames of the workspace's views where arrangement 0 or 1 holds frames of their type,
// scaled to the document area's size now: the first frame of a type takes the type's first
// rectangle, and so on; a frame whose type has no rectangle left stays where it is.
void ArrangeFromSnapshot(CPrismalDoc& doc, int arrangement);

// Every view's frame into its quarter of the document area.
void OnWindowQuadView(CPrismalDoc& doc);
// Every view's frame shown restored / minimized.
void OnWindowRestoreAll(CPrismalDoc& doc);
void OnWindowMinimizeAll(CPrismalDoc& doc);

// The menu text of arrangement 0 or 1: "&1 Custom\tF9" while it has never been taken, else its
// name in place of "Custom" (the second with "&2" and F10).
CString GetArrangementMenuText(int arrangement);

// Adds the commands' table to the workspace document's commands (once, however often called).
void AddWorkspaceArrangementCommands();
