// The registry of document command tables.
#include "platform/ui/doccommands.h"

#include <vector>

namespace {
// Routes commands to a document through tables of id ranges registered per runtime class.
// Registering replaces a class's tables, adding appends one, and the search climbs from the
// document's own class to its bases, so a derived entry wins. Tables keep spans, not copies, so
// the arrays must outlive their registration.
struct Table {
  const CRuntimeClass* cls;
  std::span<const KDocCommand> commands;
};
std::vector<Table>& Tables() {
  static std::vector<Table> tables;
  return tables;
}
}  // namespace

void RegisterDocumentCommands(const CRuntimeClass* docClass, std::span<const KDocCommand> commands) {
  std::erase_if(Tables(), [docClass](const Table& t) { return t.cls == docClass; });
  Tables().push_back({docClass, commands});
}

void AddDocumentCommands(const CRuntimeClass* docClass, std::span<const KDocCommand> commands) {
  // Compares address and size, not contents: adding the same array twice has no effect.
  for (const Table& t : Tables())
    if (t.cls == docClass && t.commands.data() == commands.data() && t.commands.size() == commands.size()) return;
  Tables().push_back({docClass, commands});
}

void ClearDocumentCommands() { Tables().clear(); }

BOOL RouteDocumentCommand(CDocument* doc, UINT id, int code, void* extra) {
  if (!doc || (code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI)) return FALSE;
  for (const CRuntimeClass* cls = doc->GetRuntimeClass(); cls; cls = cls->m_pBaseClass) {
    for (const Table& t : Tables()) {
      if (t.cls != cls) continue;
      for (const KDocCommand& c : t.commands) {
        if (id < c.idFirst || id > c.idLast) continue;
        if (code == CN_UPDATE_COMMAND_UI) {
          // This also ends the search, so base class tables are not asked.
          if (!c.update) return FALSE;  // no update handler: the command handler's existence decides
          c.update(*doc, *static_cast<CCmdUI*>(extra));
          return TRUE;
        }
        // A handler query only learns that the command exists; nothing runs.
        if (extra != kCmdHandlerQuery) c.run(*doc, id);
        return TRUE;
      }
    }
  }
  return FALSE;
}
