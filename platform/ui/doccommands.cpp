// The registry of document command tables.
#include "platform/ui/doccommands.h"

#include <vector>

namespace {
struct Table {
  const CRuntimeClass* cls;
  std::span<const KDocCommand> commands;
};
std::vector<Table>& Tables() {
  static std::vector<Table> tables;
  return tables;
}
// The further tables, which a class's registered table never replaces.
std::vector<Table>& AddedTables() {
  static std::vector<Table> tables;
  return tables;
}

// The class's commands: its registered table first, then the added ones.
const KDocCommand* FindCommand(const CRuntimeClass* cls, UINT id) {
  for (const std::vector<Table>* list : {&Tables(), &AddedTables()})
    for (const Table& t : *list) {
      if (t.cls != cls) continue;
      for (const KDocCommand& c : t.commands)
        if (id >= c.idFirst && id <= c.idLast) return &c;
    }
  return nullptr;
}
}  // namespace

void RegisterDocumentCommands(const CRuntimeClass* docClass, std::span<const KDocCommand> commands) {
  for (Table& t : Tables())
    if (t.cls == docClass) {
      t.commands = commands;
      return;
    }
  Tables().push_back({docClass, commands});
}

void AddDocumentCommands(const CRuntimeClass* docClass, std::span<const KDocCommand> commands) {
  for (const Table& t : AddedTables())
    if (t.cls == docClass && t.commands.data() == commands.data()) return;  // already there
  AddedTables().push_back({docClass, commands});
}

void ClearDocumentCommands() {
  Tables().clear();
  AddedTables().clear();
}

BOOL RouteDocumentCommand(CDocument* doc, UINT id, int code, void* extra) {
  if (!doc || (code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI)) return FALSE;
  for (const CRuntimeClass* cls = doc->GetRuntimeClass(); cls; cls = cls->m_pBaseClass) {
    const KDocCommand* c = FindCommand(cls, id);
    if (!c) continue;
    if (code == CN_UPDATE_COMMAND_UI) {
      if (!c->update) return FALSE;  // no update handler: the command handler's existence decides
      c->update(*doc, *static_cast<CCmdUI*>(extra));
      return TRUE;
    }
    if (extra != kCmdHandlerQuery) c->run(*doc, id);
    return TRUE;
  }
  return FALSE;
}
