// Commands of document classes: a table per document class, which the window layer routes command ids
// to (documents stay free of the window layer; their operations are tested without a display).
#pragma once
#include <span>

#include "platform/core/document.h"
#include "platform/ui/cmdtarget.h"

struct KDocCommand {
  UINT idFirst;
  UINT idLast;
  // Runs the command on the document (id: the command's id, for ranges).
  void (*run)(CDocument& doc, UINT id);
  // Sets the command's state; null: enabled whenever the document is active.
  void (*update)(CDocument& doc, CCmdUI& cmdUI);
};

// Registers the table of a document class (replacing an earlier one of that class). The route
// asks the document's own class first, then its base classes.
void RegisterDocumentCommands(const CRuntimeClass* docClass, std::span<const KDocCommand> commands);
// Adds a further table for the class (areas of one document class each add their own); the
// route asks a class's tables in the order they were added. Register replaces them all.
void AddDocumentCommands(const CRuntimeClass* docClass, std::span<const KDocCommand> commands);
void ClearDocumentCommands();
// The document's step of the command route (CCmdTarget::OnCmdMsg's meaning of code and extra).
BOOL RouteDocumentCommand(CDocument* doc, UINT id, int code, void* extra);
