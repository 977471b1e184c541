// The workspace's Mode menu, selection, Delete and Redraw All commands as a command table of
// the workspace document.
#pragma once

// Adds the table to the workspace document's commands (once, however often it is called).
void AddWorkspaceModeCommands();
