// Document command tables: the tables that each area of a document class adds, and their replacement.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/doccommands.h"

namespace {

class CTableDoc : public CDocument {
  DECLARE_DYNCREATE(CTableDoc)
};
IMPLEMENT_DYNCREATE(CTableDoc, CDocument)

std::vector<UINT>& Ran() {
  // A function-local static, so the plain table callbacks, which carry no state of their own,
  // share one log; it outlives the test, hence the clear at its start.
  static std::vector<UINT> ran;
  return ran;
}
void Record(CDocument&, UINT id) { Ran().push_back(id); }
void Disable(CDocument&, CCmdUI& ui) { ui.Enable(FALSE); }

const KDocCommand kFirst[] = {{100, 100, Record, nullptr}};
// Overlaps kFirst at 100, so the order of adding shows in the answer; 200 to 201 is a range with
// both ends included, which leaves 202 unanswered.
const KDocCommand kSecond[] = {{100, 100, Record, Disable}, {200, 201, Record, Disable}};
const KDocCommand kReplacement[] = {{300, 300, Record, nullptr}};

TEST(DocumentCommands, EachAreaAddsItsTableAndRegisteringReplacesThemAll) {
  Ran().clear();
  CTableDoc doc;
  AddDocumentCommands(RUNTIME_CLASS(CTableDoc), kFirst);
  AddDocumentCommands(RUNTIME_CLASS(CTableDoc), kSecond);
  AddDocumentCommands(RUNTIME_CLASS(CTableDoc), kFirst);  // once only

  // The tables answer in the order they were added.
  CCmdUI ui;
  EXPECT_FALSE(RouteDocumentCommand(&doc, 100, CN_UPDATE_COMMAND_UI, &ui));  // kFirst's: no update rule
  ui.Enable(TRUE);
  EXPECT_TRUE(RouteDocumentCommand(&doc, 201, CN_UPDATE_COMMAND_UI, &ui));
  EXPECT_FALSE(ui.IsEnabled());
  EXPECT_TRUE(RouteDocumentCommand(&doc, 201, CN_COMMAND, nullptr));
  EXPECT_FALSE(RouteDocumentCommand(&doc, 202, CN_COMMAND, nullptr));

  RegisterDocumentCommands(RUNTIME_CLASS(CTableDoc), kReplacement);
  EXPECT_FALSE(RouteDocumentCommand(&doc, 100, CN_COMMAND, nullptr));
  EXPECT_FALSE(RouteDocumentCommand(&doc, 200, CN_COMMAND, nullptr));
  EXPECT_TRUE(RouteDocumentCommand(&doc, 300, CN_COMMAND, nullptr));
  // Holds 201 and 300: update requests and commands that found no entry ran nothing.
  EXPECT_EQ(Ran(), (std::vector<UINT>{201, 300}));
  // The tables belong to the class and not to doc, so an empty table clears them for whatever runs
  // next.
  RegisterDocumentCommands(RUNTIME_CLASS(CTableDoc), {});
}

}  // namespace
