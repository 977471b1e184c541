// Document command tables: a class's further tables beside its registered one.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/doccommands.h"

namespace {

class CTableDoc : public CDocument {
  DECLARE_DYNCREATE(CTableDoc)
};
IMPLEMENT_DYNCREATE(CTableDoc, CDocument)

std::vector<UINT>& Ran() {
  static std::vector<UINT> ran;
  return ran;
}
void Record(CDocument&, UINT id) { Ran().push_back(id); }
void Disable(CDocument&, CCmdUI& ui) { ui.Enable(FALSE); }

const KDocCommand kFirst[] = {{100, 100, Record, nullptr}};
const KDocCommand kReplacement[] = {{101, 101, Record, nullptr}};
const KDocCommand kAdded[] = {{100, 100, Record, Disable}, {200, 201, Record, Disable}};

TEST(DocumentCommands, AddedTablesStayWhenTheRegisteredTableIsReplaced) {
  Ran().clear();
  CTableDoc doc;
  AddDocumentCommands(RUNTIME_CLASS(CTableDoc), kAdded);
  AddDocumentCommands(RUNTIME_CLASS(CTableDoc), kAdded);  // once only
  RegisterDocumentCommands(RUNTIME_CLASS(CTableDoc), kFirst);
  RegisterDocumentCommands(RUNTIME_CLASS(CTableDoc), kReplacement);

  // The registered table answers first; an id only it held before is gone with it.
  EXPECT_TRUE(RouteDocumentCommand(&doc, 101, CN_COMMAND, nullptr));
  EXPECT_TRUE(RouteDocumentCommand(&doc, 201, CN_COMMAND, nullptr));
  EXPECT_TRUE(RouteDocumentCommand(&doc, 100, CN_COMMAND, nullptr));  // the added table's
  EXPECT_FALSE(RouteDocumentCommand(&doc, 202, CN_COMMAND, nullptr));
  EXPECT_EQ(Ran(), (std::vector<UINT>{101, 201, 100}));

  CCmdUI ui;
  ui.Enable(TRUE);
  EXPECT_TRUE(RouteDocumentCommand(&doc, 200, CN_UPDATE_COMMAND_UI, &ui));
  EXPECT_FALSE(ui.IsEnabled());

  RegisterDocumentCommands(RUNTIME_CLASS(CTableDoc), {});
}

}  // namespace
