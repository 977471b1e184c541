// The workspace's adding commands in the window layer: the primitives, Lathe, Extrude and Array run their
// definition dialogs and hand the values to the document.
#pragma once

// Adds the commands to the workspace document's command table.
void AddWorkspaceAddCommands();
