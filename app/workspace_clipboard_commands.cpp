// Cut, Copy, Paste, Update Clones and Join of the workspace, routed to the document's members.
#include "app/workspace_clipboard_commands.h"

#include "platform/ui/doccommands.h"
#include "platform/ui/ui_ids.h"
#include "resources/ids.h"
#include "scene/workspace.h"

namespace {
// Connects the clipboard, clone and join commands to the workspace document. The wrappers hold no
// state: each casts the document, without a check, and forwards to a member that does the work or
// answers whether the command is enabled.
CPrismalDoc& Workspace(CDocument& doc) { return static_cast<CPrismalDoc&>(doc); }

void Cut(CDocument& doc, UINT) { Workspace(doc).OnEditCut(); }
void Copy(CDocument& doc, UINT) { Workspace(doc).OnEditCopy(); }
void Paste(CDocument& doc, UINT) { Workspace(doc).OnEditPaste(); }
void UpdateClones(CDocument& doc, UINT) { Workspace(doc).OnEditUpdateClones(); }
void Join(CDocument& doc, UINT) { Workspace(doc).OnEditJoin(); }

// Cut and Copy share this rule, as both need a selection that can be copied.
void UpdateCutCopy(CDocument& doc, CCmdUI& cmdUI) { cmdUI.Enable(Workspace(doc).CanCopySelection()); }
void UpdatePaste(CDocument& doc, CCmdUI& cmdUI) { cmdUI.Enable(Workspace(doc).CanPasteClipboard()); }
void UpdateJoin(CDocument& doc, CCmdUI& cmdUI) { cmdUI.Enable(Workspace(doc).CanJoinSelection()); }

// Each row covers a single id. Update Clones has no update rule, so nothing here disables it.
const KDocCommand kClipboardCommands[] = {
    {ID_EDIT_CUT, ID_EDIT_CUT, Cut, UpdateCutCopy},
    {ID_EDIT_COPY, ID_EDIT_COPY, Copy, UpdateCutCopy},
    {ID_EDIT_PASTE, ID_EDIT_PASTE, Paste, UpdatePaste},
    {ID_EDIT_UPDATE_CLONES, ID_EDIT_UPDATE_CLONES, UpdateClones, nullptr},
    {ID_EDIT_JOIN, ID_EDIT_JOIN, Join, UpdateJoin},
};
}  // namespace

void AddWorkspaceClipboardCommands() { AddDocumentCommands(RUNTIME_CLASS(CPrismalDoc), kClipboardCommands); }
