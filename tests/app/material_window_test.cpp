// The material window in the running program: its kind's view, and the preview keys that act only there.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "appearance/material_preview.h"
#include "appearance/material_view.h"
#include "platform/core/messages.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/view.h"
#include "platform/ui/wnd_p.h"
#include "resources/ids.h"
#include "scene/workspace.h"
#include "tests/app/app_fixture.h"

namespace {
namespace fs = std::filesystem;

// Qt and the posted messages until the condition holds (a worker's render ends through them).
bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    PumpMessages();
  }
  return true;
}

class MaterialWindowTest : public AppTest {
 protected:
  CDocument* New(CKestraneApp& app, UINT kind) {
    for (CDocTemplate* t : app.GetDocManager()->GetTemplates())
      if (t->GetResourceId() == kind) {
        CDocument* doc = t->OpenDocumentFile(nullptr);
        QCoreApplication::processEvents();
        return doc;
      }
    return nullptr;
  }
  static CView* ViewOf(CDocument* doc) {
    for (CDocumentObserver* o : doc->Observers())
      if (auto* v = dynamic_cast<CView*>(o)) return v;
    return nullptr;
  }
  // OBJSTORE as the build writes it, with the preview workspaces and backgrounds.
  fs::path MakeObjectStore() {
    const fs::path store = fs::path(m_program.path()) / "OBJSTORE";
    const std::string command = std::string(KESTRANE_MAKE_OBJSTORE) + " '" + store.string() + "' > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return store;
  }
  static std::vector<CPrismalDoc*> Workspaces(CKestraneApp& app) {
    std::vector<CPrismalDoc*> out;
    for (CDocument* doc : app.GetDocManager()->GetDocuments())
      if (auto* w = dynamic_cast<CPrismalDoc*>(doc)) out.push_back(w);
    return out;
  }
  static void SendKey(CView* view, int key) {
    QWidget* to = view->Impl()->client;
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
    QApplication::sendEvent(to, &release);
  }
};
}  // namespace

TEST_F(MaterialWindowTest, PreviewKeysRenderOnlyFromAMaterialWindow) {
  fs::create_directories(fs::path(m_program.path()) / "OBJSTORE");
  auto app = Start();
  std::vector<std::string> rendered;
  KPreviewRenderer previous = SetPreviewRenderer([&](const CString& path, std::function<void()> completion) {
    rendered.push_back(fs::path(path.c_str()).filename().string());
    completion();
  });

  CDocument* material = New(*app, IDR_MATERIAL);
  ASSERT_NE(material, nullptr);
  CView* view = ViewOf(material);
  ASSERT_NE(dynamic_cast<CMaterialView*>(view), nullptr) << "the material kind shows its form";
  for (int key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3}) SendKey(view, key);
  EXPECT_EQ(rendered, (std::vector<std::string>{"PREVSPH.WSP", "PREVBOX.WSP", "PREVCPX.WSP"}));
  EXPECT_FALSE(fs::exists(fs::path(m_program.path()) / "OBJSTORE" / "PREVIEW.MAT"));

  rendered.clear();
  for (UINT kind : {UINT(IDR_ENVIRONMENT), UINT(IDR_RENDER)}) {
    CDocument* other = New(*app, kind);
    ASSERT_NE(other, nullptr);
    for (int key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3}) SendKey(ViewOf(other), key);
  }
  EXPECT_TRUE(rendered.empty());

  SetPreviewRenderer(std::move(previous));
  app->GetDocManager()->CloseAllDocuments();
  Close(app);
}

TEST_F(MaterialWindowTest, PreviewRendersAWorkspaceOfItsOwnAndLeavesTheUsersCopyAlone) {
  const fs::path store = MakeObjectStore();
  auto app = Start();
  // The user has the sphere preview's workspace open, with changes.
  CDocument* users = app->OpenDocumentFile((store / "PREVSPH.WSP").c_str());
  ASSERT_NE(dynamic_cast<CPrismalDoc*>(users), nullptr);
  users->SetModifiedFlag(TRUE);

  CDocument* material = New(*app, IDR_MATERIAL);
  ASSERT_NE(material, nullptr);
  EXPECT_TRUE(MainOf(*app)->ExecuteCommand(ID_PREVIEW_SPHERE));
  PumpUntil([&] { return !fs::exists(store / "PREVIEW.MAT"); });
  EXPECT_FALSE(fs::exists(store / "PREVIEW.MAT"));
  EXPECT_FALSE(fs::exists(store / "PREV.ENV"));
  const std::vector<CPrismalDoc*> open = Workspaces(*app);
  ASSERT_FALSE(open.empty());
  EXPECT_EQ(open.front(), users);
  EXPECT_TRUE(users->IsModified());
  for (CPrismalDoc* other : open)
    if (other != users) EXPECT_FALSE(other->IsModified());

  users->SetModifiedFlag(FALSE);
  app->GetDocManager()->CloseAllDocuments();
  Close(app);
}
