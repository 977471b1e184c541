// Where the workspace's commands live: document operations in Qt-free code, beside the workspace.
//
// The decision, for every later workspace command (SetLevel, SetMode, OnEndOperation,
// MarkModified, UpdatePlacementBar, FillObjectList, SyncObjectListSelection, AddToObjectList,
// GetSelectionExtent, UpdateClones, the camera, light and form-file name counters, the
// clipboard, join, arrays, lathe and extrusion, centring and zoom on the selection ...):
//
// - Each is a member of CPrismalDoc, declared in scene/workspace.h, as the design names them,
//   and defined in Qt-free files beside the workspace (this file's workspace_commands.cpp, and
//   siblings by menu as they grow: workspace_clipboard.cpp, workspace_add.cpp ...). The name
//   counters are program-wide and live in one place of their own beside them, not in a window.
// - A command takes what the user chose as arguments (a dialog's values are read by the
//   window layer first) and reaches windows only through KWorkspaceWindows, KPlacementBar and
//   KObjectListBox (scene/workspace.h), the status-text sink (platform/core/status_text.h)
//   and the message-box seam, so every one is tested headless with fakes of those interfaces.
// - Enable and check rules are document queries here too (HasSelectedComponents,
//   ForEachSelected ...), so the update handlers of the window layer only forward them.
// - The window layer routes command ids to these members through one table per document class
//   (its message map for CPrismalDoc: {command id, member, update rule}), in the class
//   library's order view, document, document frame, main frame, application.
#pragma once

#include "scene/workspace.h"
