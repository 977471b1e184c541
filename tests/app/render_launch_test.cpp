// Renders launched in the running program: closing is refused while any render exists, from its
// launch (its confirmation still open, its start message still queued) to its end, and no
// worker is left at exit.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "app/kestrane_app.h"
#include "app/mainfrm.h"
#include "app/prismal_view.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/frame.h"
#include "resources/ids.h"
#include "appearance/environment.h"
#include "appearance/material.h"
#include "platform/core/archive.h"
#include "platform/core/display.h"
#include "platform/core/file.h"
#include "platform/core/message_box.h"
#include "platform/core/messages.h"
#include "platform/core/sync.h"
#include "render/render_doc.h"
#include "render/render_launcher.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/light.h"
#include "scene/workspace.h"
#include "tests/app/app_fixture.h"

namespace {

constexpr const char* kConfirmation = "Ok To Proceed With Rendering?";
constexpr const char* kRefusal = "You must stop rendering before closing the program.";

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

void WriteDocument(CDocument& doc, const std::string& path) {
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  CArchive ar(&file, CArchive::store, kDocumentArchiveBuffer);
  doc.Serialize(ar);
  ar.Close();
  file.Close();
}

// Message boxes from every thread are answered here; a confirmation can be held open until the
// test lets it go, and the user-interface thread can act while it is open.
class Boxes {
 public:
  Boxes() {
    m_previous = SetMessageBoxHandler([this](const CString& text, UINT) {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_texts.push_back(text);
      }
      if (text == CString(kConfirmation)) {
        if (whileConfirming) whileConfirming();
        if (holdConfirmation) {
          confirming.SetEvent();
          letGo.Lock(INFINITE);
        }
      }
      return IDOK;
    });
  }
  ~Boxes() { SetMessageBoxHandler(std::move(m_previous)); }
  int CountOf(const char* text) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(std::count(m_texts.begin(), m_texts.end(), CString(text)));
  }

  bool holdConfirmation = false;
  std::function<void()> whileConfirming;  // on the thread that asks
  CEvent confirming{TRUE, FALSE};
  CEvent letGo{TRUE, FALSE};

 private:
  mutable std::mutex m_mutex;
  std::vector<CString> m_texts;
  MessageBoxHandler m_previous;
};

class RenderLaunchTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    std::filesystem::create_directories(ProgramFile("OBJSTORE/RENDERED"));
    CRenderDoc settings;
    settings.SetWidth(16);
    settings.SetHeight(12);
    settings.SetShowWhenDone(0);
    WriteDocument(settings, ProgramFile("OBJSTORE/RENDER.RDR"));
    CEnvironment environment;
    WriteDocument(environment, ProgramFile("OBJSTORE/ENVIRONM.ENV"));
    CMaterialDoc material;
    WriteDocument(material, ProgramFile("OBJSTORE/MATERIAL.MAT"));

    workspace.SetTitle("SCENE.WSP");
    camera = FillScene(workspace);
  }

  // A floor, a light and a camera; returns the camera.
  static KCamera* FillScene(CPrismalDoc& doc) {
    auto* floor = new KObject;
    floor->AddPlane(200, 200, 2, 2);
    doc.m_objects.AddTail(floor);
    auto* light = new KLight;
    light->SetPosition(CVector(60, -40, 120));
    doc.m_objects.AddTail(light);
    auto* cam = new KCamera;
    cam->SetPosition(CVector(110, -30, 45));
    cam->SetLookAt(CVector(0, 0, 0));
    cam->SetUpPoint(CVector(110, -30, 100));
    cam->ComputeBasis();
    doc.m_objects.AddTail(cam);
    return cam;
  }

  // A new workspace window of the running program with the scene; its view and camera.
  struct Window {
    CPrismalDoc* doc = nullptr;
    CPrismalView* view = nullptr;
    KCamera* camera = nullptr;
  };
  static Window OpenWorkspaceWindow(CKestraneApp& app, CMainFrame& main) {
    Window w;
    for (CDocTemplate* t : app.GetDocManager()->GetTemplates())
      if (t->GetResourceId() == IDR_WORKSPACE) w.doc = dynamic_cast<CPrismalDoc*>(t->OpenDocumentFile(nullptr, TRUE));
    if (!w.doc) return w;
    w.camera = FillScene(*w.doc);
    if (CMDIChildWnd* frame = main.MDIGetActive()) w.view = dynamic_cast<CPrismalView*>(frame->GetActiveView());
    return w;
  }

  // Asks the main frame to close; whether it is still there afterwards.
  bool CloseRefused(CKestraneApp& app) {
    CWnd* main = app.m_pMainWnd;
    main->SendMessage(WM_CLOSE);
    return app.m_pMainWnd == main;
  }

  // Closes the program as the fixture's Close does, the answerer of message boxes going before
  // the application (which then puts back the handler it found); whether the main window went.
  bool CloseAndExit(std::unique_ptr<CKestraneApp>& app, std::unique_ptr<Boxes>& boxes) {
    const bool closed = !CloseRefused(*app);
    if (closed) app->ExitInstance();
    workersAtExit = app->GetRenderWorkers().GetCount();
    boxes.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (closed) app.reset();
    return closed;
  }

  CPrismalDoc workspace;
  KCamera* camera = nullptr;
  int workersAtExit = -1;
};

TEST_F(RenderLaunchTest, OnAWorkerClosingIsRefusedFromTheConfirmationToTheStatistics) {
  ScopedBackgroundRendering threads(TRUE);
  auto app = Start();
  CMainFrame* main = MainOf(*app);
  auto owned = std::make_unique<Boxes>();
  Boxes& boxes = *owned;
  boxes.holdConfirmation = true;
  LaunchRender(workspace, *camera, main->GetSafeHwnd(), app->GetRenderWorkers(), FALSE, {});

  // The worker's confirmation is open.
  ASSERT_TRUE(boxes.confirming.Lock(20000));
  EXPECT_TRUE(CloseRefused(*app));
  EXPECT_EQ(boxes.CountOf(kRefusal), 1);

  // Confirmed; the start message is queued but not handled, so no progress window holds it.
  boxes.letGo.SetEvent();
  EXPECT_EQ(main->m_render.GetProgressDialog(), nullptr);
  EXPECT_TRUE(CloseRefused(*app));
  EXPECT_EQ(boxes.CountOf(kRefusal), 2);

  // Once the render has ended and its statistics are in, the program closes and the worker is
  // joined on the way out.
  ASSERT_TRUE(PumpUntil([&] { return main->m_lastStats.HasStatistics(); }));
  EXPECT_EQ(main->m_render.GetProgressDialog(), nullptr);
  EXPECT_EQ(main->m_lastStats.primaryRays, 16u * 12u);
  EXPECT_EQ(boxes.CountOf(kRefusal), 2);
  ASSERT_TRUE(CloseAndExit(app, owned));
  EXPECT_EQ(workersAtExit, 0);
}

TEST_F(RenderLaunchTest, InTheUserInterfaceThreadClosingIsRefusedWhileTheConfirmationIsOpen) {
  ScopedBackgroundRendering noThreads(FALSE);
  auto app = Start();
  CMainFrame* main = MainOf(*app);
  auto owned = std::make_unique<Boxes>();
  Boxes& boxes = *owned;
  bool refused = false;
  boxes.whileConfirming = [&] { refused = CloseRefused(*app); };
  LaunchRender(workspace, *camera, main->GetSafeHwnd(), app->GetRenderWorkers(), FALSE, {});
  EXPECT_TRUE(refused);
  EXPECT_EQ(boxes.CountOf(kRefusal), 1);
  // The render ran to its end inside the launch; no worker was used.
  EXPECT_EQ(app->GetRenderWorkers().GetCount(), 0);
  PumpMessages();
  EXPECT_TRUE(main->m_lastStats.HasStatistics());
  EXPECT_EQ(main->m_render.GetProgressDialog(), nullptr);
  EXPECT_EQ(main->GetStatusBarControl().GetPaneText(0), CString("Done Rendering"));
  EXPECT_EQ(boxes.CountOf(kRefusal), 1);
  ASSERT_TRUE(CloseAndExit(app, owned));
}

TEST_F(RenderLaunchTest, AltRRendersTheActiveViewOnlyWhenItIsACameraViewAndTheCommandIsEnabledThereOnly) {
  ScopedBackgroundRendering threads(TRUE);
  auto app = Start();
  CMainFrame* main = MainOf(*app);
  auto owned = std::make_unique<Boxes>();
  Boxes& boxes = *owned;
  const Window window = OpenWorkspaceWindow(*app, *main);
  CPrismalDoc* doc = window.doc;
  CPrismalView* view = window.view;
  KCamera* cam = window.camera;
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetDocument(), doc);

  const auto enabled = [&] {
    CCmdUI ui;
    ui.m_nID = ID_VIEW_RENDER;
    ui.DoUpdate(main);
    return ui.IsEnabled() != FALSE;
  };
  for (int type : {kViewTop, kViewFront, kViewRight}) {
    view->GetProjection().SetViewType(type);
    EXPECT_FALSE(enabled()) << "view type " << type;
    EXPECT_FALSE(view->Render(FALSE, {})) << "view type " << type;
    main->TranslateAccelerator('R', FALSE, FALSE, TRUE);
    EXPECT_EQ(boxes.CountOf(kConfirmation), 0) << "view type " << type;
    EXPECT_EQ(GetRenderJobCount(), 0) << "view type " << type;
  }

  view->GetProjection().SetViewType(kViewCamera);
  view->GetProjection().SetCamera(cam);
  EXPECT_TRUE(enabled());
  EXPECT_TRUE(main->TranslateAccelerator('R', FALSE, FALSE, TRUE));
  EXPECT_EQ(GetRenderJobCount(), 1);
  ASSERT_TRUE(PumpUntil([&] { return main->m_lastStats.HasStatistics(); }));
  EXPECT_EQ(boxes.CountOf(kConfirmation), 1);
  EXPECT_EQ(main->m_lastStats.primaryRays, 16u * 12u);
  // The workspace's own render camera took the view's camera; the workspace stays open.
  EXPECT_EQ(doc->m_renderCamera.GetEyePosition().x, cam->GetPosition().x);
  EXPECT_NE(std::find(app->GetDocManager()->GetDocuments().begin(), app->GetDocManager()->GetDocuments().end(), doc),
            app->GetDocManager()->GetDocuments().end());
  ASSERT_TRUE(PumpUntil([&] { return GetRenderJobCount() == 0; }));
  doc->SetModifiedFlag(FALSE);
  ASSERT_TRUE(CloseAndExit(app, owned));
  EXPECT_EQ(workersAtExit, 0);
}

TEST_F(RenderLaunchTest, AWorkspaceAskedToCloseGoesAtOnceWithAWorkerAndAfterTheRenderWithout) {
  for (BOOL threads : {TRUE, FALSE}) {
    SCOPED_TRACE(threads ? "worker" : "user-interface thread");
    ScopedBackgroundRendering mode(threads);
    auto app = Start();
    CMainFrame* main = MainOf(*app);
    // The statistics the first round left in the program folder do not count.
    main->m_lastStats = KRenderStats();
    auto owned = std::make_unique<Boxes>();
    Boxes& boxes = *owned;
    const Window window = OpenWorkspaceWindow(*app, *main);
    CPrismalDoc* doc = window.doc;
    CPrismalView* view = window.view;
    KCamera* cam = window.camera;
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetDocument(), doc);
    view->GetProjection().SetViewType(kViewCamera);
    view->GetProjection().SetCamera(cam);
    const auto isOpen = [&] {
      const std::vector<CDocument*> open = app->GetDocManager()->GetDocuments();
      return std::find(open.begin(), open.end(), doc) != open.end();
    };
    std::atomic<int> callbacks{0};
    bool openWhileConfirming = false;
    if (threads) {
      boxes.holdConfirmation = true;
    } else {
      // The render runs inside the launch: the workspace is still open during it.
      boxes.whileConfirming = [&] { openWhileConfirming = isOpen(); };
    }
    EXPECT_TRUE(view->Render(TRUE, [&] { ++callbacks; }));
    if (threads) {
      // The worker's confirmation is still open, and its window goes already.
      ASSERT_TRUE(boxes.confirming.Lock(20000));
      EXPECT_TRUE(PumpUntil([&] { return !isOpen(); }));
      boxes.letGo.SetEvent();
    } else {
      EXPECT_TRUE(openWhileConfirming);
      EXPECT_TRUE(isOpen());
      EXPECT_EQ(callbacks.load(), 1);
    }
    // The render of the copy (or of the workspace, before it closed) ends as usual.
    ASSERT_TRUE(PumpUntil([&] { return main->m_lastStats.HasStatistics() && GetRenderJobCount() == 0; }));
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(callbacks.load(), 1);
    EXPECT_EQ(main->m_lastStats.primaryRays, 16u * 12u);
    ASSERT_TRUE(CloseAndExit(app, owned));
    EXPECT_EQ(workersAtExit, 0);
  }
}

}  // namespace
