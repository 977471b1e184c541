// The material window in the running program: its kind's view, and the preview keys that act only there.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "appearance/dibimage.h"
#include "appearance/material_preview.h"
#include "appearance/material_view.h"
#include "platform/core/message_box.h"
#include "platform/core/messages.h"
#include "platform/imaging/imaging.h"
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
  // The condition is tested before the clock, so one that already holds returns true without
  // pumping, and one that comes true during the last pass still counts. The wait ends with false
  // once the limit has passed, and callers assert on that.
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    // The 10 ms bound hands control back to the loop, so a steady stream of Qt events cannot keep
    // the condition and the timeout from being looked at.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    PumpMessages();
  }
  return true;
}

class MaterialWindowTest : public AppTest {
 protected:
  // Finds the template by its resource id and opens it without a path, which makes a new document.
  // The events are run so that its window is set up before a test uses it. Null means no template
  // has that id, so callers assert the result.
  CDocument* New(CKestraneApp& app, UINT kind) {
    for (CDocTemplate* t : app.GetDocManager()->GetTemplates())
      if (t->GetResourceId() == kind) {
        CDocument* doc = t->OpenDocumentFile(nullptr);
        QCoreApplication::processEvents();
        return doc;
      }
    return nullptr;
  }
  // Observers need not be views, hence the cast; the first view found is taken, and null is
  // returned for a document without one.
  static CView* ViewOf(CDocument* doc) {
    for (CDocumentObserver* o : doc->Observers())
      if (auto* v = dynamic_cast<CView*>(o)) return v;
    return nullptr;
  }
  // OBJSTORE as the build writes it, with the preview workspaces and backgrounds.
  fs::path MakeObjectStore() {
    const fs::path store = fs::path(m_program.path()) / "OBJSTORE";
    // The command goes through the shell, so the quotes keep a folder name with spaces in one
    // piece. Standard output is dropped while errors still reach the test log.
    const std::string command = std::string(KESTRANE_MAKE_OBJSTORE) + " '" + store.string() + "' > /dev/null";
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns a path.
    EXPECT_EQ(std::system(command.c_str()), 0);
    return store;
  }
  static std::vector<CPrismalDoc*> Workspaces(CKestraneApp& app) {
    std::vector<CPrismalDoc*> out;
    for (CDocument* doc : app.GetDocManager()->GetDocuments())
      if (auto* w = dynamic_cast<CPrismalDoc*>(doc)) out.push_back(w);
    return out;
  }
  // The events go straight to the view's client widget with Ctrl held, whichever window has the
  // focus. sendEvent delivers before it returns, so a test can check the effect of the key on the
  // next line.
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
  // Stands in for the real renderer: it notes the file name and reports completion at once, so no
  // worker has to be waited for. The lambda holds a reference to the local vector, which is why
  // the previous renderer is put back before the test ends.
  KPreviewRenderer previous = SetPreviewRenderer([&](const CString& path, std::function<void()> completion) {
    rendered.push_back(fs::path(path.c_str()).filename().string());
    completion();
  });

  CDocument* material = New(*app, IDR_MATERIAL);
  ASSERT_NE(material, nullptr);
  CView* view = ViewOf(material);
  ASSERT_NE(dynamic_cast<CMaterialView*>(view), nullptr) << "the material kind shows its form";
  // Ctrl+F1, Ctrl+F2 and Ctrl+F3 must ask for the sphere, box and complex workspaces in that
  // order; the expected list below checks order as well as names.
  for (int key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3}) SendKey(view, key);
  EXPECT_EQ(rendered, (std::vector<std::string>{"PREVSPH.WSP", "PREVBOX.WSP", "PREVCPX.WSP"}));
  EXPECT_FALSE(fs::exists(fs::path(m_program.path()) / "OBJSTORE" / "PREVIEW.MAT"));

  rendered.clear();
  // The same keys sent to the environment and render windows must leave the cleared list empty.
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
  ScopedMessageBoxAnswerer messages(IDOK);
  // The user has the sphere preview's workspace open, with changes.
  CDocument* users = app->OpenDocumentFile((store / "PREVSPH.WSP").c_str());
  ASSERT_NE(dynamic_cast<CPrismalDoc*>(users), nullptr);
  // The flag is set by hand as a marker: if the preview saved or reloaded this document instead of
  // opening its own, the check at the end could find it cleared.
  users->SetModifiedFlag(TRUE);

  CDocument* material = New(*app, IDR_MATERIAL);
  ASSERT_NE(material, nullptr);
  EXPECT_TRUE(MainOf(*app)->ExecuteCommand(ID_PREVIEW_SPHERE));
  // Counted before any pumping. The render ends through pumped events, so the preview's copy is
  // still open beside the user's.
  EXPECT_EQ(Workspaces(*app).size(), 2u) << "the preview opened a copy of its own";
  // The two files and the copy's window do not go in one step, so the wait covers all three before
  // anything else is checked.
  ASSERT_TRUE(PumpUntil([&] {
    return !fs::exists(store / "PREVIEW.MAT") && !fs::exists(store / "PREV.ENV") && Workspaces(*app).size() == 1;
  }));
  EXPECT_TRUE(fs::exists(store / "RENDERED" / "PREVSPH.JPG"));
  EXPECT_EQ(Workspaces(*app).front(), users) << "the user's copy stays open";
  EXPECT_TRUE(users->IsModified());

  users->SetModifiedFlag(FALSE);
  app->GetDocManager()->CloseAllDocuments();
  Close(app);
}

namespace {
// A pixel of a written picture: red, green, blue (row 0 at the top).
struct TPixel {
  int r, g, b;
};
TPixel PixelOf(const KDibImage& image, int x, int y) {
  // Rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of colour, and (15 +
  // 3) & ~3 makes 16. Rows are stored bottom up, so y = 0 of a picture 100 high is stored row 99.
  // Three bytes a pixel are assumed, so the image must be expanded to true colour first.
  const int stride = (int(image.GetWidth()) * 3 + 3) & ~3;
  const BYTE* p = image.GetBits() + std::ptrdiff_t(image.GetHeight() - 1 - y) * stride + x * 3;
  return {p[2], p[1], p[0]};
}
}  // namespace

TEST_F(MaterialWindowTest, PreviewsShowTheMaterialOnEachSceneAndBackgroundAndTheirFilesGo) {
  InitializeImaging();
  const fs::path store = MakeObjectStore();
  auto app = Start();
  // The render's question before it starts is answered OK.
  ScopedMessageBoxAnswerer messages(IDOK);
  auto* material = dynamic_cast<CMaterialDoc*>(New(*app, IDR_MATERIAL));
  ASSERT_NE(material, nullptr);
  // Red, shown by the window (the preview renders what the window shows).
  material->m_color = KColor(230, 20, 20);
  auto* view = dynamic_cast<CMaterialView*>(ViewOf(material));
  ASSERT_NE(view, nullptr);
  view->LoadFromDocument();

  const struct {
    UINT command;
    const char* picture;
  } scenes[] = {{ID_PREVIEW_SPHERE, "PREVSPH.JPG"}, {ID_PREVIEW_BOX, "PREVBOX.JPG"}, {ID_PREVIEW_COMPLEX, "PREVCPX.JPG"}};
  const UINT backgrounds[] = {ID_PREVIEW_BACKGROUND_BLACK, ID_PREVIEW_BACKGROUND_WHITE, ID_PREVIEW_BACKGROUND_GRADIENT};
  for (const auto& scene : scenes)
    for (UINT background : backgrounds) {
      SCOPED_TRACE(std::string(scene.picture) + " on " + std::to_string(background));
      const fs::path picture = store / "RENDERED" / scene.picture;
      // The three backgrounds of a scene write to the same picture name. Without the removal the
      // wait below could be met by the picture of the round before.
      fs::remove(picture);
      // The material window in front again (the last render's picture opened in front of it).
      dynamic_cast<CMDIChildWnd*>(CDocManager::GetDocumentFrames(material).front())->MDIActivate();
      QCoreApplication::processEvents();
      CMDIFrameWnd* main = MainOf(*app);
      // The background is chosen first, because the render started by the next command has to show
      // it.
      EXPECT_TRUE(main->ExecuteCommand(background));
      EXPECT_TRUE(main->ExecuteCommand(scene.command));
      ASSERT_TRUE(PumpUntil([&] {
        // The job's thread deletes the two preview files one after the other.
        return fs::exists(picture) && !fs::exists(store / "PREVIEW.MAT") && !fs::exists(store / "PREV.ENV") &&
               Workspaces(*app).empty();
      })) << "the render ends, its files go and its window closes: " << fs::exists(picture) << fs::exists(store / "PREVIEW.MAT") << Workspaces(*app).size()
         << (messages.Texts().empty() ? CString() : messages.Texts().front()).c_str();
      KDibImage image;
      ASSERT_TRUE(image.Load(picture.c_str()));
      ASSERT_TRUE(image.ExpandToTrueColor());
      // The red is compared with a margin and not as an exact value, since shading and JPEG
      // compression both shift the colours.
      const TPixel centre = PixelOf(image, int(image.GetWidth()) / 2, int(image.GetHeight()) / 2);
      EXPECT_GT(centre.r, centre.g + 40) << "the material's red in the middle";
      EXPECT_GT(centre.r, centre.b + 40);
      if (scene.command == ID_PREVIEW_COMPLEX) continue;  // its floor fills the corners
      // One pixel in from the top left corner, where the sphere and box scenes show the
      // background. The black limit of 60 is a sum, so it averages 20 a channel; the white limit
      // is 675, or 225 a channel.
      const TPixel corner = PixelOf(image, 1, 1);
      if (background == ID_PREVIEW_BACKGROUND_BLACK) {
        EXPECT_LT(corner.r + corner.g + corner.b, 60);
      } else if (background == ID_PREVIEW_BACKGROUND_WHITE) {
        EXPECT_GT(corner.r + corner.g + corner.b, 3 * 225);
      } else {
        EXPECT_GT(corner.b, corner.r) << "the sky's blue pole";
      }
    }
  // The colour was written straight into m_color, without SetModifiedFlag, so a set flag here
  // would come from one of the later steps.
  EXPECT_FALSE(material->IsModified()) << "previews and backgrounds change nothing of the material";
  app->GetDocManager()->CloseAllDocuments();
  Close(app);
}
