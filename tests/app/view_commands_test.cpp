// The modelling view's own commands in the running program: the zoom modes, view types, the
// property sheets, Notify All, Window > New, the arrow keys, centring on the selection, and the
// metafile export read back by an independent metafile reader.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "app/prismal_view.h"
#include "platform/core/status_text.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/frame.h"
#include "platform/ui/modal.h"
#include "platform/ui/wnd_p.h"
#include "resources/ids.h"
#include "scene/camera.h"
#include "scene/light.h"
#include "scene/workspace.h"
#include "tests/app/app_fixture.h"
#include "tests/scene/clipboard_test_util.h"

namespace {

void Pump() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

std::vector<CPrismalView*> ViewsOf(CDocument* doc) {
  std::vector<CPrismalView*> views;
  for (CFrameWnd* f : CDocManager::GetDocumentFrames(doc))
    if (auto* v = dynamic_cast<CPrismalView*>(f->GetActiveView())) views.push_back(v);
  return views;
}

// The command as the user gives it to the view's frame (refused while disabled).
BOOL Command(CPrismalView* view, UINT id) { return view->GetParentFrame()->ExecuteCommand(id); }

struct UiState {
  BOOL enabled;
  int check;
};
UiState StateOf(CPrismalView* view, UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  ui.DoUpdate(view->GetParentFrame(), TRUE);
  return UiState{ui.IsEnabled(), ui.GetCheck()};
}

// Whether running the step repainted the view: a pixel marked beforehand is painted over.
template <class Step>
bool Repaints(CPrismalView* view, Step step) {
  view->PaintNow();
  DWORD* bits = view->GetBufferBits();
  bits[1] = 0x123456;
  step();
  view->PaintNow();
  return view->GetBufferBits()[1] != 0x123456;
}

std::vector<BYTE> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

class ViewCommandsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The program makes its data folder the current folder, where the export goes.
    std::filesystem::create_directory(m_program.path() + "/OBJSTORE");
    m_app = Start();
    ASSERT_NE(MainOf(*m_app), nullptr);
    ASSERT_EQ(std::filesystem::current_path(), std::filesystem::path(m_program.path() + "/OBJSTORE"));
    CDocTemplate* workspace = nullptr;
    for (CDocTemplate* t : m_app->GetDocManager()->GetTemplates())
      if (t->GetResourceId() == IDR_WORKSPACE) workspace = t;
    ASSERT_NE(workspace, nullptr);
    m_doc = dynamic_cast<CPrismalDoc*>(workspace->OpenDocumentFile(nullptr));
    ASSERT_NE(m_doc, nullptr);
    Pump();
    m_views = ViewsOf(m_doc);
    ASSERT_EQ(m_views.size(), 4u);
    m_top = m_views[0];
    m_camera = m_views[3];
    ASSERT_EQ(m_top->GetProjection().GetViewType(), kViewTop);
    ASSERT_EQ(m_camera->GetProjection().GetViewType(), kViewCamera);
    m_doc->SetModifiedFlag(FALSE);
  }
  void TearDown() override {
    ScopedModalAnswerer answers;
    for (int i = 0; i < 8; ++i) answers.ThenButton(IDNO);
    Close(m_app);
    AppTest::TearDown();
  }

  std::unique_ptr<CKestraneApp> m_app;
  CPrismalDoc* m_doc = nullptr;
  std::vector<CPrismalView*> m_views;
  CPrismalView* m_top = nullptr;
  CPrismalView* m_camera = nullptr;
};

TEST_F(ViewCommandsTest, ZoomModesToggleExcludeEachOtherAndEndWithEsc) {
  ScopedStatusTextRecorder status;
  EXPECT_EQ(StateOf(m_top, ID_VIEW_ZOOM).check, 0);
  EXPECT_TRUE(Command(m_top, ID_VIEW_ZOOM));
  EXPECT_TRUE(m_top->GetZoomDragMode());
  EXPECT_EQ(StateOf(m_top, ID_VIEW_ZOOM).check, 1);
  EXPECT_EQ(StateOf(m_top, ID_VIEW_ZOOM_BOX).check, 0);
  // Zoom Box ends the drag mode first.
  Command(m_top, ID_VIEW_ZOOM_BOX);
  EXPECT_FALSE(m_top->GetZoomDragMode());
  EXPECT_TRUE(m_top->GetZoomBoxMode());
  EXPECT_EQ(StateOf(m_top, ID_VIEW_ZOOM_BOX).check, 1);
  // A second Zoom Box leaves it.
  Command(m_top, ID_VIEW_ZOOM_BOX);
  EXPECT_FALSE(m_top->GetZoomBoxMode());
  EXPECT_EQ(status.Texts(), (std::vector<CString>{"Click and drag to zoom the current view.", "Done Zooming",
                                                  "Click and drag out a box to zoom the current view.",
                                                  "Done Zooming"}));
  // Switching to the mode already on changes nothing and says nothing.
  status.Clear();
  m_top->SetZoomBoxMode(FALSE);
  EXPECT_TRUE(status.Texts().empty());

  // Esc ends the zoom modes of every view of the workspace.
  m_views[1]->SetZoomDragMode(TRUE);
  m_views[2]->SetZoomBoxMode(TRUE);
  status.Clear();
  m_doc->OnEndOperation();
  EXPECT_FALSE(m_views[1]->GetZoomDragMode());
  EXPECT_FALSE(m_views[2]->GetZoomBoxMode());
  EXPECT_EQ(status.Texts(), (std::vector<CString>{"Done Zooming", "Done Zooming"}));
  // Zooming is no change of the workspace.
  EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(ViewCommandsTest, ZoomDragWidensByAHundredthOfTheStartWidthPerPixelDown) {
  const struct {
    double start;
    int dy;
    double width;
  } cases[] = {
      {100.0, 50, 150.0},
      {100.0, -50, 50.0},
      {100.0, -100, 0.01},     // would be 0: clamped
      {100.0, 30000, 30000.0},  // would be 30100: clamped
      {40.0, 0, 40.0},
  };
  KViewTran& p = m_top->GetProjection();
  p.SetCenter(12.0, -7.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dy);
    m_doc->SetModifiedFlag(FALSE);
    m_top->ZoomByDrag(30, 40, 90, 40 + c.dy, c.start);
    EXPECT_DOUBLE_EQ(p.GetViewWidth(), c.width);
    EXPECT_DOUBLE_EQ(p.GetCenterX(), 12.0);
    EXPECT_DOUBLE_EQ(p.GetCenterY(), -7.0);
    // The placement bar shows (w, 0, 0); the quick picture is painted at once.
    CPlacementBar& bar = MainOf(*m_app)->GetPlacementBar();
    EXPECT_DOUBLE_EQ(std::atof(CString(bar.m_editX.GetWindowText())), c.width);
    EXPECT_DOUBLE_EQ(std::atof(CString(bar.m_editY.GetWindowText())), 0.0);
    EXPECT_DOUBLE_EQ(std::atof(CString(bar.m_editZ.GetWindowText())), 0.0);
    EXPECT_FALSE(m_top->GetFastRedraw());
    EXPECT_TRUE(m_doc->IsModified());
  }
}

TEST_F(ViewCommandsTest, ZoomBoxFitsTheBoxWidenedToTheWindowAndCentresOnIt) {
  const struct {
    RECT box;
    double start, width, centerX, centerY;
  } cases[] = {
      // A square box in a 400 x 200 window is widened to 200 pixels: 200 / 400 x 200 = 100. Its
      // middle (50, 50) is (50 - 200) / 2, (50 - 100) / 2 on the view plane at 2 pixels a unit.
      {{0, 0, 100, 100}, 200.0, 100.0, -75.0, -25.0},
      // Wider than the window: its own 200 pixels.
      {{0, 0, 200, 50}, 200.0, 100.0, -50.0, -37.5},
      {{150, 50, 250, 150}, 200.0, 100.0, 0.0, 0.0},
  };
  KViewTran& p = m_top->GetProjection();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box.left);
    p.SetClientRect(RECT{0, 0, 400, 200});
    p.SetCenter(0.0, 0.0);
    p.SetViewWidth(c.start);
    m_top->ZoomToBox(c.box.left, c.box.top, c.box.right, c.box.bottom);
    EXPECT_DOUBLE_EQ(p.GetViewWidth(), c.width);
    EXPECT_DOUBLE_EQ(p.GetCenterX(), c.centerX);
    EXPECT_DOUBLE_EQ(p.GetCenterY(), c.centerY);
  }
  // A box that would show less than 0.01 across leaves the view as it was.
  p.SetClientRect(RECT{0, 0, 400, 200});
  p.SetCenter(3.0, 4.0);
  p.SetViewWidth(1.0);
  m_top->ZoomToBox(10, 10, 11, 11);  // 1 / 400 x 2 = 0.005
  EXPECT_DOUBLE_EQ(p.GetViewWidth(), 1.0);
  EXPECT_DOUBLE_EQ(p.GetCenterX(), 3.0);
}

TEST_F(ViewCommandsTest, EachZoomDragServesOneDragEvenWhenTheBoxIsTooSmall) {
  ScopedStatusTextRecorder status;
  KViewTran& p = m_top->GetProjection();
  p.SetViewWidth(0.02);
  Command(m_top, ID_VIEW_ZOOM_BOX);
  m_top->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  m_top->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(23, 23));
  m_top->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(23, 23));
  EXPECT_FALSE(m_top->GetZoomBoxMode());
  EXPECT_DOUBLE_EQ(p.GetViewWidth(), 0.02);
  EXPECT_EQ(status.Texts().back(), CString("Done Zooming"));

  // A zoom drag: 50 pixels down from a width of 100.
  p.SetViewWidth(100.0);
  Command(m_top, ID_VIEW_ZOOM);
  m_top->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  m_top->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 70));
  m_top->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 70));
  EXPECT_DOUBLE_EQ(p.GetViewWidth(), 150.0);
  EXPECT_FALSE(m_top->GetZoomDragMode());
  EXPECT_EQ(StateOf(m_top, ID_VIEW_ZOOM).check, 0);
}

TEST_F(ViewCommandsTest, CameraViewsRefuseTheZoomsAndTypeItemsFollowTheView) {
  EXPECT_FALSE(StateOf(m_camera, ID_VIEW_ZOOM).enabled);
  EXPECT_FALSE(StateOf(m_camera, ID_VIEW_ZOOM_BOX).enabled);
  EXPECT_FALSE(Command(m_camera, ID_VIEW_ZOOM));
  EXPECT_FALSE(m_camera->GetZoomDragMode());
  EXPECT_TRUE(StateOf(m_top, ID_VIEW_ZOOM_BOX).enabled);

  const UINT types[] = {ID_VIEW_TYPE_TOP, ID_VIEW_TYPE_FRONT, ID_VIEW_TYPE_RIGHT, ID_VIEW_TYPE_CAMERA};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(StateOf(m_top, types[i]).check, i == 0 ? 1 : 0) << i;

  // The same type again is nothing.
  EXPECT_FALSE(Repaints(m_top, [&] { Command(m_top, ID_VIEW_TYPE_TOP); }));
  EXPECT_FALSE(m_doc->IsModified());
  // Another type is shown at once, named in the caption, and kept with the workspace.
  EXPECT_TRUE(Repaints(m_top, [&] { Command(m_top, ID_VIEW_TYPE_RIGHT); }));
  EXPECT_EQ(m_top->GetProjection().GetViewType(), kViewRight);
  EXPECT_EQ(StateOf(m_top, ID_VIEW_TYPE_RIGHT).check, 1);
  EXPECT_EQ(StateOf(m_top, ID_VIEW_TYPE_TOP).check, 0);
  EXPECT_NE(CString(m_top->GetParentFrame()->GetWindowText()).Find("Type:Right"), -1);
  EXPECT_TRUE(m_doc->IsModified());
  // Now a camera view: the zooms go.
  Command(m_top, ID_VIEW_TYPE_CAMERA);
  EXPECT_FALSE(StateOf(m_top, ID_VIEW_ZOOM).enabled);
}

TEST_F(ViewCommandsTest, ArrowKeysScrollATenthOfTheViewWidth) {
  KViewTran& p = m_top->GetProjection();
  p.SetViewWidth(100.0);
  p.SetCenter(0.5, 0.5);
  const struct {
    UINT id;
    double x, y;
  } steps[] = {
      {ID_SCROLL_RIGHT, 10.0, 0.0},  // the other coordinate is made whole at the same time
      {ID_SCROLL_DOWN, 10.0, 10.0},
      {ID_SCROLL_LEFT, 0.0, 10.0},
      {ID_SCROLL_UP, 0.0, 0.0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.id);
    EXPECT_TRUE(Command(m_top, s.id));
    EXPECT_DOUBLE_EQ(p.GetCenterX(), s.x);
    EXPECT_DOUBLE_EQ(p.GetCenterY(), s.y);
  }
  EXPECT_EQ(m_top->GetScrollPos(SB_HORZ), 0);
  EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(ViewCommandsTest, TheViewKeysReachTheActiveView) {
  auto* frame = dynamic_cast<CMDIChildWnd*>(m_top->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  frame->MDIActivate();
  Pump();
  auto send = [&](int key, Qt::KeyboardModifiers mods) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(ClientOf(m_top), &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(ClientOf(m_top), &release);
  };
  m_top->GetProjection().SetViewWidth(100.0);
  send(Qt::Key_Right, Qt::NoModifier);
  send(Qt::Key_Down, Qt::NoModifier);
  EXPECT_DOUBLE_EQ(m_top->GetProjection().GetCenterX(), 10.0);
  EXPECT_DOUBLE_EQ(m_top->GetProjection().GetCenterY(), 10.0);
  send(Qt::Key_Z, Qt::AltModifier);
  EXPECT_TRUE(m_top->GetZoomDragMode());
  send(Qt::Key_B, Qt::AltModifier);
  EXPECT_TRUE(m_top->GetZoomBoxMode());
  send(Qt::Key_Escape, Qt::NoModifier);
  EXPECT_FALSE(m_top->GetZoomBoxMode());
}

TEST_F(ViewCommandsTest, ParallelPropertiesRepaintOnlyWhenWidthOrGridChanged) {
  const struct {
    const char* what;
    UINT field;
    const char* text;
    bool repaint;
  } cases[] = {
      {"name only", IDC_PROP_NAME, "Plan", false},
      {"world width only", IDC_PROP_WORLD_WIDTH, "500", false},
      {"view width", IDC_PROP_VIEW_WIDTH, "150", true},
      {"grid", IDC_PROP_GRID_SIZE, "25", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_doc->SetModifiedFlag(FALSE);
    ScopedModalAnswerer answers;
    answers.Then([&](KModalRun& run) {
      EXPECT_EQ(run.GetCaption(), "Parallel View Properties");
      run.SetItemText(c.field, c.text);
      run.SetItemCheck(IDC_PROP_GRID_SNAP, 1);
      return int(IDOK);
    });
    EXPECT_EQ(Repaints(m_top, [&] { Command(m_top, ID_VIEW_PROPERTIES); }), c.repaint);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(m_top->GetGridSnap(), 1);
  }
  EXPECT_EQ(m_top->GetRecord().GetName(), CString("Plan"));
  EXPECT_NE(CString(m_top->GetParentFrame()->GetWindowText()).Find("Plan"), -1);
  EXPECT_DOUBLE_EQ(m_top->GetProjection().GetViewWidth(), 150.0);
  EXPECT_DOUBLE_EQ(m_top->GetRecord().GetGridSpacing(), 25.0);
  int low = 0, high = 0;
  m_top->GetScrollRange(SB_HORZ, &low, &high);
  EXPECT_EQ(low, -250);
  EXPECT_EQ(high, 250);

  // Cancel changes nothing.
  m_doc->SetModifiedFlag(FALSE);
  ScopedModalAnswerer cancel;
  cancel.Then([](KModalRun& run) {
    run.SetItemText(IDC_PROP_VIEW_WIDTH, "90");
    return int(IDCANCEL);
  });
  EXPECT_FALSE(Repaints(m_top, [&] { Command(m_top, ID_VIEW_PROPERTIES); }));
  EXPECT_DOUBLE_EQ(m_top->GetProjection().GetViewWidth(), 150.0);
  EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(ViewCommandsTest, CameraPropertiesLookThroughTheCameraChosen) {
  auto* camera = new KCamera;
  camera->SetName("Cam1");
  m_doc->m_objects.AddTail(camera);
  ScopedModalAnswerer answers;
  answers.Then([&](KModalRun& run) {
    EXPECT_EQ(run.GetCaption(), "Camera View Properties");
    EXPECT_EQ(run.GetItemSelection(IDC_PROP_CAMERA_LIST), -1);  // its own camera is not listed
    run.SetItemSelection(IDC_PROP_CAMERA_LIST, 0);
    run.SetItemText(IDC_PROP_NAME, "Lens");
    run.SetItemCheck(IDC_PROP_BACK_FACING, 1);
    return int(IDOK);
  });
  EXPECT_TRUE(Repaints(m_camera, [&] { Command(m_camera, ID_VIEW_PROPERTIES); }));
  EXPECT_EQ(m_camera->GetProjection().GetCamera(), camera);
  EXPECT_EQ(m_camera->GetProjection().GetBackFaceCulling(), 1);
  EXPECT_NE(CString(m_camera->GetParentFrame()->GetWindowText()).Find("Lens"), -1);
  EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(ViewCommandsTest, NotifyAllPassesWidthsGridAndCameraToViewsOfTheSameKind) {
  ScopedStatusTextRecorder status;
  KViewTran& top = m_top->GetProjection();
  top.SetViewWidth(80.0);
  top.SetWorldWidth(600.0);
  top.SetCenter(12.0, 34.0);
  m_top->GetRecord().SetGridSpacing(5.0);
  m_top->SetGridSnap(1);
  m_views[1]->GetRecord().SetName("Side");
  const double cameraWidth = m_camera->GetProjection().GetViewWidth();

  // The front view differs in width and grid: repainted; the right view already has both.
  m_views[2]->GetProjection().SetViewWidth(80.0);
  m_views[2]->GetRecord().SetGridSpacing(5.0);
  m_views[2]->PaintNow();
  m_views[2]->GetBufferBits()[1] = 0x123456;
  EXPECT_TRUE(Repaints(m_views[1], [&] { Command(m_top, ID_VIEW_NOTIFY_ALL); }));
  m_views[2]->PaintNow();
  EXPECT_EQ(m_views[2]->GetBufferBits()[1], 0x123456u);

  EXPECT_EQ(status.Texts(), (std::vector<CString>{"Notifying other views of this view's properties"}));
  for (CPrismalView* v : {m_views[1], m_views[2]}) {
    EXPECT_DOUBLE_EQ(v->GetProjection().GetViewWidth(), 80.0);
    EXPECT_DOUBLE_EQ(v->GetProjection().GetWorldWidth(), 600.0);
    EXPECT_DOUBLE_EQ(v->GetRecord().GetGridSpacing(), 5.0);
    EXPECT_EQ(v->GetGridSnap(), 1);
    EXPECT_DOUBLE_EQ(v->GetProjection().GetCenterX(), 0.0);  // centres stay
    int low = 0, high = 0;
    v->GetScrollRange(SB_VERT, &low, &high);
    EXPECT_EQ(high, 300);
  }
  EXPECT_EQ(m_views[1]->GetRecord().GetName(), CString("Side"));
  // The camera view is of the other kind.
  EXPECT_DOUBLE_EQ(m_camera->GetProjection().GetViewWidth(), cameraWidth);
  EXPECT_DOUBLE_EQ(m_camera->GetRecord().GetGridSpacing(), 10.0);
  // The other views' records are part of the workspace file.
  EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(ViewCommandsTest, WindowNewCopiesTheViewAndNotifyAllKeepsNoCameraViewsOnTheirOwn) {
  ScopedStatusTextRecorder status;
  KViewTran& top = m_top->GetProjection();
  top.SetCenter(-40.0, 25.0);
  top.SetViewWidth(70.0);
  top.SetWorldWidth(800.0);
  m_top->GetRecord().SetGridSpacing(4.0);
  m_top->GetRecord().SetName("Plan");
  m_top->SetGridSnap(1);
  EXPECT_TRUE(Command(m_top, ID_WINDOW_NEW));
  Pump();
  std::vector<CPrismalView*> views = ViewsOf(m_doc);
  ASSERT_EQ(views.size(), 5u);
  ASSERT_EQ(m_doc->GetViewCount(), 5);
  CPrismalView* added = nullptr;
  for (CPrismalView* v : views)
    if (std::find(m_views.begin(), m_views.end(), v) == m_views.end()) added = v;
  ASSERT_NE(added, nullptr);
  const KViewTran& copy = added->GetProjection();
  EXPECT_EQ(copy.GetViewType(), kViewTop);
  EXPECT_DOUBLE_EQ(copy.GetCenterX(), -40.0);
  EXPECT_DOUBLE_EQ(copy.GetCenterY(), 25.0);
  EXPECT_DOUBLE_EQ(copy.GetViewWidth(), 70.0);
  EXPECT_DOUBLE_EQ(copy.GetWorldWidth(), 800.0);
  EXPECT_DOUBLE_EQ(added->GetRecord().GetGridSpacing(), 4.0);
  EXPECT_EQ(added->GetGridSnap(), 1);
  EXPECT_EQ(added->GetRecord().GetName(), CString("Plan"));
  EXPECT_EQ(added->GetScrollPos(SB_HORZ), -40);
  EXPECT_EQ(status.Texts().back(), CString("New view added"));
  EXPECT_TRUE(m_doc->IsModified());

  // A second camera view, made from the one that looks through no camera of the workspace.
  auto* camera = new KCamera;
  camera->SetName("Cam1");
  m_doc->m_objects.AddTail(camera);
  Command(m_camera, ID_WINDOW_NEW);
  Pump();
  CPrismalView* second = nullptr;
  for (CPrismalView* v : ViewsOf(m_doc))
    if (v != added && std::find(m_views.begin(), m_views.end(), v) == m_views.end()) second = v;
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->GetProjection().HasDefaultCamera());
  EXPECT_EQ(second->GetProjection().GetCamera()->GetName(), CString("No Camera"));
  second->SetCamera(camera);
  // Notify All from the view without a camera: the other goes back to its own "No Camera".
  EXPECT_TRUE(Repaints(second, [&] { Command(m_camera, ID_VIEW_NOTIFY_ALL); }));
  EXPECT_TRUE(second->GetProjection().HasDefaultCamera());
  EXPECT_EQ(second->GetProjection().GetCamera()->GetName(), CString("No Camera"));
  // And from one looking through Cam1, the other looks through Cam1 too.
  m_camera->SetCamera(camera);
  Command(m_camera, ID_VIEW_NOTIFY_ALL);
  EXPECT_EQ(second->GetProjection().GetCamera(), camera);
}

TEST_F(ViewCommandsTest, CentreAndZoomObjectReportWhatTheyDid) {
  ScopedStatusTextRecorder status;
  // With nothing selected the document disables both.
  EXPECT_FALSE(Command(m_top, ID_OBJECT_ZOOM));
  EXPECT_FALSE(Command(m_top, ID_OBJECT_CENTER));
  EXPECT_TRUE(status.Texts().empty());
  m_top->OnZoomObject();
  m_top->OnCenterObject();
  auto* light = new KLight;
  light->SetPosition(CVector(30, 60, 0));
  m_doc->m_objects.AddTail(light);
  m_doc->m_objects.Select(light, TRUE);
  const double width = m_top->GetProjection().GetViewWidth();
  Command(m_top, ID_OBJECT_ZOOM);  // a single point has no extent
  EXPECT_TRUE(Repaints(m_top, [&] { Command(m_top, ID_OBJECT_CENTER); }));
  EXPECT_EQ(status.Texts(), (std::vector<CString>{"Not enough selected to center and zoom", "Not enough selected to center",
                                                  "Not enough selected to center and zoom",
                                                  "Centered current view onto the selection"}));
  // The top view looks at (y, x); the front view is not the one asked.
  EXPECT_DOUBLE_EQ(m_top->GetProjection().GetCenterX(), 60.0);
  EXPECT_DOUBLE_EQ(m_top->GetProjection().GetCenterY(), 30.0);
  EXPECT_DOUBLE_EQ(m_top->GetProjection().GetViewWidth(), width);
  EXPECT_EQ(m_top->GetScrollPos(SB_HORZ), 60);
  EXPECT_DOUBLE_EQ(m_views[1]->GetProjection().GetCenterX(), 0.0);

  auto* other = new KLight;
  other->SetPosition(CVector(-10, 20, 40));
  m_doc->m_objects.AddTail(other);
  m_doc->m_objects.Select(other, TRUE);
  status.Clear();
  Command(m_top, ID_OBJECT_ZOOM);
  EXPECT_EQ(status.Texts(), (std::vector<CString>{"Centered and zoomed current view onto the selection"}));
  EXPECT_DOUBLE_EQ(m_top->GetProjection().GetCenterX(), 40.0);
  EXPECT_DOUBLE_EQ(m_top->GetProjection().GetCenterY(), 10.0);
}

// ---- Metafile export ----

struct Segment {
  double x1, y1, x2, y2;
  COLORREF color = 0;
};

// The stroke colour of an SVG element: a colour name the reader uses or "#rrggbb".
COLORREF SvgColor(const std::string& stroke) {
  static const std::vector<std::pair<std::string, COLORREF>> names{
      {"black", RGB(0, 0, 0)}, {"white", RGB(255, 255, 255)}, {"gray", RGB(128, 128, 128)},
      {"navy", RGB(0, 0, 128)}, {"olive", RGB(128, 128, 0)}, {"red", RGB(255, 0, 0)}};
  for (const auto& [name, color] : names)
    if (stroke == name) return color;
  if (stroke.size() == 7 && stroke[0] == '#') {
    const unsigned long v = std::stoul(stroke.substr(1), nullptr, 16);
    return RGB(BYTE(v >> 16), BYTE(v >> 8), BYTE(v));
  }
  return 0xFFFFFFFFu;
}

// The lines of an SVG picture with their stroke colours, in order. (The view draws lines only:
// a polygon or polyline read back would fail the count.)
std::vector<Segment> SvgSegments(const std::string& svg) {
  std::vector<Segment> out;
  const std::regex line(
      R"re(<line x1="([-0-9.]+)" y1="([-0-9.]+)" x2="([-0-9.]+)" y2="([-0-9.]+)"\s*style="[^"]*stroke:([^;"]+))re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), line); it != std::sregex_iterator(); ++it)
    out.push_back(Segment{std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]),
                          SvgColor((*it)[5])});
  return out;
}

// The view's drawing as segments, from a DC that only records.
std::vector<Segment> DrawnSegments(CPrismalView* view) {
  CRecordingDC dc;
  view->OnDraw(&dc);
  std::vector<Segment> out;
  for (const CRecordingDC::Record& r : dc.Records()) {
    const auto& p = r.points;
    switch (r.op) {
      case CRecordingDC::Op::Line:
        out.push_back(Segment{double(p[0].x), double(p[0].y), double(p[1].x), double(p[1].y), r.pen.GetColor()});
        break;
      case CRecordingDC::Op::TextOut:
        break;
      default:
        ADD_FAILURE() << "the view drew something other than lines and text";
        break;
    }
  }
  return out;
}

struct Range {
  double lo = 1e300, hi = -1e300;
  void Add(double v) { lo = std::min(lo, v), hi = std::max(hi, v); }
};

TEST_F(ViewCommandsTest, MetafileExportReadsBackWithItsLinesWhereTheViewDrawsThem) {
  const char* tool = "/usr/bin/wmf2svg";
  if (!std::filesystem::exists(tool))
    GTEST_SKIP() << "wmf2svg is missing: install Debian's libwmf-bin (scripts/setup.sh does) to read the "
                    "exported metafile back";

  // A view with its grid, a form, a camera, a light and a selection (whose markers stay on the
  // screen).
  m_top->GetParentFrame()->MoveWindow(0, 0, 440, 360);
  Pump();
  KObject* form = clipboard_test::MakeForm("Box", "BOX.FRM", CVector(10, -20, 0), 40);
  m_doc->m_objects.AddTail(form);
  m_doc->m_objects.Select(form, TRUE);
  auto* camera = new KCamera;
  camera->SetName("Cam1");
  camera->SetPosition(CVector(-60, 50, 30));
  m_doc->m_objects.AddTail(camera);
  auto* light = new KLight;
  light->SetPosition(CVector(45, 70, 20));
  m_doc->m_objects.AddTail(light);
  const std::vector<Segment> drawn = DrawnSegments(m_top);
  ASSERT_GT(drawn.size(), 40u);

  const std::filesystem::path folder = std::filesystem::current_path();
  ASSERT_TRUE(Command(m_top, ID_VIEW_SAVE_METAFILE));
  const std::vector<BYTE> header = ReadBytes(folder / "view.hed");
  const std::vector<BYTE> expectedHeader{0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xEC,
                                         0x13, 0x00, 0x0F, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(header, expectedHeader);
  std::vector<BYTE> placeable = header;
  const std::vector<BYTE> body = ReadBytes(folder / "view.npm");
  ASSERT_GT(body.size(), 18u);
  // A disk metafile whose first records set the window (0, 0) and 1024 x 768.
  EXPECT_EQ(body[0], 2);
  EXPECT_EQ(std::vector<BYTE>(body.begin() + 18, body.begin() + 38),
            (std::vector<BYTE>{5, 0, 0, 0, 0x0B, 0x02, 0, 0, 0, 0, 5, 0, 0, 0, 0x0C, 0x02, 0, 3, 0, 4}));
  placeable.insert(placeable.end(), body.begin(), body.end());
  const std::filesystem::path wmf = m_program.path() + "/view.wmf";
  const std::filesystem::path svg = m_program.path() + "/view.svg";
  { std::ofstream(wmf, std::ios::binary).write(reinterpret_cast<const char*>(placeable.data()), std::streamsize(placeable.size())); }
  const std::string run = std::string(tool) + " -o '" + svg.string() + "' '" + wmf.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(run.c_str()), 0) << "wmf2svg refused the exported picture";
  std::ifstream in(svg);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  const std::vector<Segment> read = SvgSegments(text);
  ASSERT_EQ(read.size(), drawn.size());

  // The reader fits the picture to its page: one scale and offset per axis, taken from the
  // extremes of both drawings, carry every drawn line onto the line read back.
  Range dx, dy, rx, ry;
  for (const Segment& s : drawn) dx.Add(s.x1), dx.Add(s.x2), dy.Add(s.y1), dy.Add(s.y2);
  for (const Segment& s : read) rx.Add(s.x1), rx.Add(s.x2), ry.Add(s.y1), ry.Add(s.y2);
  const double sx = (rx.hi - rx.lo) / (dx.hi - dx.lo);
  const double sy = (ry.hi - ry.lo) / (dy.hi - dy.lo);
  auto mapX = [&](double x) { return rx.lo + (x - dx.lo) * sx; };
  auto mapY = [&](double y) { return ry.lo + (y - dy.lo) * sy; };
  // The reader places a pixel's middle, so ends may move by half a pixel of the page.
  const double tolerance = 0.5 + 0.5 * std::max(sx, sy);
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(read[i].x1, mapX(drawn[i].x1), tolerance);
    EXPECT_NEAR(read[i].y1, mapY(drawn[i].y1), tolerance);
    EXPECT_NEAR(read[i].x2, mapX(drawn[i].x2), tolerance);
    EXPECT_NEAR(read[i].y2, mapY(drawn[i].y2), tolerance);
    EXPECT_EQ(read[i].color, drawn[i].color);
  }
  // The grid's dotted pens came through as dashes.
  EXPECT_NE(text.find("stroke-dasharray:"), std::string::npos);
}

TEST_F(ViewCommandsTest, MetafileThatCannotBeWrittenFailsTheCommandAndWritesNoHeader) {
  // A folder where the picture should go: the file cannot take its place.
  const std::filesystem::path folder = std::filesystem::current_path();
  std::filesystem::create_directory(folder / "view.npm");
  ScopedMessageBoxAnswerer boxes;
  Command(m_top, ID_VIEW_SAVE_METAFILE);
  EXPECT_EQ(boxes.Messages().size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "view.npm"));
  EXPECT_FALSE(std::filesystem::exists(folder / "view.hed"));
  std::filesystem::remove(folder / "view.npm");
}

}  // namespace
