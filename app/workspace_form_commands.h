// The workspace's form-file commands, Properties, Workspace Properties and centring every view
// on the selection, as a command table of the workspace document.
#pragma once

// Adds the table to the workspace document's commands (once, however often it is called).
void AddWorkspaceFormCommands();
