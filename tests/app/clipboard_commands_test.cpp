// The clipboard commands through the running program: a form copied in one workspace window is pasted in another.
#include <QApplication>

#include "app/kestrane_app.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/frame.h"
#include "resources/ids.h"
#include "scene/form.h"
#include "scene/workspace.h"
#include "tests/app/app_fixture.h"

namespace {

// Checks copy and paste between two workspaces of one running program. Each command is queried and
// run through a frame of the workspace it is meant for, while the clipboard belongs to the
// application, which lets one workspace paste what the other copied.
CPrismalDoc* NewWorkspace(CKestraneApp& app) {
  for (CDocTemplate* t : app.GetDocManager()->GetTemplates())
    if (t->GetResourceId() == IDR_WORKSPACE) {
      auto* doc = dynamic_cast<CPrismalDoc*>(t->OpenDocumentFile(nullptr));
      QCoreApplication::processEvents();
      return doc;
    }
  return nullptr;
}

// The command through the route of one of the workspace's frames.
BOOL Enabled(CPrismalDoc* doc, UINT id) {
  CCmdUI state;
  state.m_nID = id;
  state.DoUpdate(CDocManager::GetDocumentFrames(doc).at(0));
  return state.IsEnabled();
}
void RunCommand(CPrismalDoc* doc, UINT id) { CDocManager::GetDocumentFrames(doc).at(0)->OnCmdMsg(id, CN_COMMAND, nullptr); }

TEST_F(AppTest, AFormCopiedInOneWorkspaceWindowIsPastedInAnother) {
  auto app = Start();
  CPrismalDoc* from = NewWorkspace(*app);
  CPrismalDoc* to = NewWorkspace(*app);
  ASSERT_TRUE(from && to);
  auto* form = new KObject;
  form->SetName("Vase");
  form->SetFileName("VASE.FRM");
  form->AddSphere(10, 8, 8);
  from->m_objects.AddTail(form);

  // Nothing is selected yet and the clipboard is still empty, so neither copy nor paste may be
  // offered.
  EXPECT_FALSE(Enabled(from, ID_EDIT_COPY));
  EXPECT_FALSE(Enabled(to, ID_EDIT_PASTE));
  EXPECT_TRUE(Enabled(to, ID_EDIT_UPDATE_CLONES));
  from->m_objects.Select(form, TRUE);
  ASSERT_TRUE(Enabled(from, ID_EDIT_COPY));
  RunCommand(from, ID_EDIT_COPY);
  EXPECT_EQ(app->m_clipboard.GetKind(), kClipboardRoots);

  ASSERT_TRUE(Enabled(to, ID_EDIT_PASTE));
  RunCommand(to, ID_EDIT_PASTE);
  ASSERT_EQ(to->m_objects.GetCount(), 1);
  auto* pasted = dynamic_cast<KObject*>(to->m_objects.GetHead());
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->GetPoints().GetCount(), form->GetPoints().GetCount());
  // The pasted form matches in its points but must not keep the file name VASE.FRM of the form it
  // came from.
  EXPECT_NE(pasted->GetFileName(), form->GetFileName());
  EXPECT_TRUE(to->IsModified());

  // The clipboard outlives the workspace it was copied from.
  from->SetModifiedFlag(FALSE);
  from->OnCloseDocument();
  QCoreApplication::processEvents();
  // With the source workspace closed, the second paste can draw only on what the clipboard itself
  // holds; it brings the count to two.
  RunCommand(to, ID_EDIT_PASTE);
  EXPECT_EQ(to->m_objects.GetCount(), 2);
  to->SetModifiedFlag(FALSE);  // closing asks nothing
  Close(app);
}

}  // namespace
