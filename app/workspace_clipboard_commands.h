// The workspace's clipboard, clone and join commands in the document command route.
#pragma once

// Adds their table to the workspace document's commands (once, however often it is called).
void AddWorkspaceClipboardCommands();
