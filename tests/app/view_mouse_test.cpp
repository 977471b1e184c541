// Mouse editing in the running program: mouse messages to a workspace's views, the band read
// back from the back buffer, the context menus as the menu hook sees them, add mode's menu, the
// cursors, and a drag cut short by a message box.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "app/prismal_view.h"
#include "platform/core/message_box.h"
#include "platform/core/status_text.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/frame.h"
#include "platform/ui/modal.h"
#include "platform/ui/timer.h"
#include "platform/ui/ui_ids.h"
#include "resources/ids.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/workspace.h"
#include "tests/app/app_fixture.h"

namespace {

// Makes five passes over the event queue, so that an event posted while another is being handled
// still gets its turn before the checks go on.
void Pump() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Packs a client position as mouse messages carry it: x in the low word, y in the high word.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// Walks the document's frames and keeps the active view of each one where it is a CPrismalView; a
// frame showing another kind of view, or none, is skipped. The pointers are borrowed.
std::vector<CPrismalView*> ViewsOf(CDocument* doc) {
  std::vector<CPrismalView*> views;
  for (CFrameWnd* f : CDocManager::GetDocumentFrames(doc))
    if (auto* v = dynamic_cast<CPrismalView*>(f->GetActiveView())) views.push_back(v);
  return views;
}

// Copies the back buffer row by row, so pixel (x, y) lands at index y * width + x; in a buffer 200
// wide, (10, 12) would be at 2410. Tests compare whole copies, so the view has to be painted
// before the first one is taken.
std::vector<DWORD> Pixels(CView* view) {
  std::vector<DWORD> out;
  for (int y = 0; y < view->GetBufferHeight(); ++y)
    for (int x = 0; x < view->GetBufferWidth(); ++x) out.push_back(view->GetBufferPixel(x, y));
  return out;
}

// What a context menu showed: its id, title and items.
struct MenuSeen {
  UINT id = 0;
  CString title;
  std::vector<CString> items;
};

// Each test gets a running application with one new workspace and its four views. A fatal
// assertion in SetUp keeps the test body from running, so the bodies can use m_doc without
// checking it.
class ViewMouseTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    m_app = Start();
    ASSERT_NE(MainOf(*m_app), nullptr);
    // A null file name makes a new, untitled document. If no template has the workspace id, or the
    // document is of another class, m_doc stays null and the assertion below stops the test.
    for (CDocTemplate* t : m_app->GetDocManager()->GetTemplates())
      if (t->GetResourceId() == IDR_WORKSPACE) m_doc = dynamic_cast<CPrismalDoc*>(t->OpenDocumentFile(nullptr));
    ASSERT_NE(m_doc, nullptr);
    Pump();
    m_views = ViewsOf(m_doc);
    ASSERT_EQ(m_views.size(), 4u);
  }
  void TearDown() override {
    // Tests leave the workspace modified, so closing it can raise a prompt. The No answers must be
    // queued before Close, as nobody is there to press a button.
    ScopedModalAnswerer answers;
    for (int i = 0; i < 8; ++i) answers.ThenButton(IDNO);
    Close(m_app);
    AppTest::TearDown();
  }
  // Finds the first view whose projection has the given type, or null, which is why callers assert
  // on the result before using it.
  CPrismalView* ViewOfType(int type) {
    for (CPrismalView* v : m_views)
      if (v->GetProjection().GetViewType() == type) return v;
    return nullptr;
  }
  // The view's frame becomes the active one, as a click on it makes it.
  void Activate(CPrismalView* view) {
    if (auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())) frame->MDIActivate();
    Pump();
  }
  // Answers the next popup menu with the command, recording what it showed.
  void ThenMenu(ScopedModalAnswerer& answers, MenuSeen& seen, UINT command) {
    // The handler runs later, when the menu opens, and writes through the reference, so seen must
    // still be alive then; command is copied. The returned value stands for the item picked, and
    // IDCANCEL picks none.
    answers.Then([&seen, command](KModalRun& run) {
      EXPECT_EQ(run.GetKind(), KModalRun::kPopupMenu);
      seen.id = run.GetTemplateId();
      seen.title = run.GetCaption();
      seen.items = run.GetItemStrings(0);
      return int(command);
    });
  }

  // Owns the application. m_doc and the pointers in m_views are borrowed from it and must not be
  // used once TearDown has closed it.
  std::unique_ptr<CKestraneApp> m_app;
  CPrismalDoc* m_doc = nullptr;
  std::vector<CPrismalView*> m_views;
};

TEST_F(ViewMouseTest, AnInvertedBandDrawnTwiceLeavesTheBackBufferAsItWas) {
  CPrismalView* view = ViewOfType(kViewTop);
  ASSERT_NE(view, nullptr);
  // The paint gives the buffer a finished picture first, so that any later difference comes from
  // the band alone.
  view->Invalidate(TRUE);
  view->PaintNow();
  const std::vector<DWORD> before = Pixels(view);
  view->DrawRubberBand(10, 12, 90, 70);
  const std::vector<DWORD> drawn = Pixels(view);
  EXPECT_NE(drawn, before);
  // The outline's corner is inverted: on white it is black.
  EXPECT_EQ(view->GetBufferPixel(10, 12) ^ before[std::size_t(12 * view->GetBufferWidth() + 10)], 0xFFFFFFu);
  view->DrawRubberBand(10, 12, 90, 70);
  EXPECT_EQ(Pixels(view), before);
}

TEST_F(ViewMouseTest, SelectModeBandsAndDragsThroughMouseMessages) {
  CPrismalView* view = ViewOfType(kViewTop);
  ASSERT_NE(view, nullptr);
  Activate(view);
  // A form with a point in the middle of the view, selected, at the point level.
  auto* form = new KObject;
  form->SetName("box");
  // The position is worked back from pixel (60, 50), the exact centre of the band dragged below
  // from (40, 30) to (80, 70), so the band is sure to enclose the point.
  auto* point = new KPoint(view->GetProjection().ScreenToWorld(60, 50));
  form->GetPoints().AddTail(point);
  form->UpdateWorld();
  m_doc->m_objects.AddTail(form);
  m_doc->m_objects.Select(form, TRUE);
  m_doc->m_level = kLevelPoint;
  m_doc->m_editMode = kModeSelect;
  view->Invalidate(TRUE);
  view->PaintNow();
  const std::vector<DWORD> clean = Pixels(view);

  ScopedStatusTextRecorder status;
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(40, 30));
  // The view holds the capture from press to release, so it keeps getting the moves even when the
  // mouse leaves it.
  EXPECT_EQ(CWnd::GetCapture(), view);
  view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(80, 70));
  EXPECT_NE(Pixels(view), clean);  // the band is shown
  view->SendMessage(WM_LBUTTONUP, 0, At(80, 70));
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_TRUE(point->IsSelected());
  EXPECT_EQ(status.Texts().back(), "Selected Point ");

  // The selected point dragged by 20 pixels right.
  const CVector start = point->GetPosition();
  // The press lands on the point that the band has just selected, so it drags the selection
  // instead of starting another band. Two moves of 10 pixels check that steps add up: 60 + 10 + 10
  // = 80.
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(60, 50));
  view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(70, 50));
  view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(80, 50));
  view->SendMessage(WM_LBUTTONUP, 0, At(80, 50));
  // The result is compared in pixels, by projecting the new world position back to the screen.
  const POINT now = view->GetProjection().WorldToScreen(point->GetPosition());
  EXPECT_EQ(now.x, 80);
  EXPECT_EQ(now.y, 50);
  // Rightward in the top view is a change along world y, so the world position itself must differ.
  EXPECT_NE(point->GetPosition().y, start.y);
  EXPECT_TRUE(point->IsSelected());
  EXPECT_TRUE(m_doc->IsModified());
}

// Activate is not called here, so the camera's frame can only be the active one at the end if the
// right click made it so.
TEST_F(ViewMouseTest, ARightClickInACameraViewDeselectsAllAndShowsTheViewMenu) {
  CPrismalView* camera = ViewOfType(kViewCamera);
  ASSERT_NE(camera, nullptr);
  auto* form = new KObject;
  form->SetName("box");
  m_doc->m_objects.AddTail(form);
  m_doc->m_objects.Select(form, TRUE);
  m_doc->m_editMode = kModeSelect;
  ScopedStatusTextRecorder status;
  ScopedModalAnswerer answers;
  MenuSeen seen;
  // The menu opens and closes inside the SendMessage call below, so its answer has to be queued
  // beforehand.
  ThenMenu(answers, seen, IDCANCEL);
  camera->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(20, 20));
  EXPECT_EQ(answers.Runs(), 1);
  EXPECT_FALSE(form->IsSelected());
  EXPECT_EQ(status.Texts().back(), "Deselected All");
  EXPECT_EQ(seen.id, UINT(IDR_MENU_VIEW));
  EXPECT_EQ(seen.title, "View");
  EXPECT_EQ(seen.items, (std::vector<CString>{"Pa&ste\tCtrl+V", "Select &All\tCtrl+A", "In&vert Selection",
                                              "&Update Clones\tCtrl+U"}));
  // The frame was brought to the top.
  EXPECT_EQ(MainOf(*m_app)->MDIGetActive(), camera->GetParentFrame());
}

// The form starts unselected, so it is the right click itself that picks it, one pixel off in each
// direction, before the menu is chosen to suit the selection.
TEST_F(ViewMouseTest, ARightClickOnASelectionShowsTheLevelsMenuWithItsKeys) {
  CPrismalView* view = ViewOfType(kViewTop);
  ASSERT_NE(view, nullptr);
  auto* form = new KObject;
  form->SetName("box");
  form->SetPosition(view->GetProjection().ScreenToWorld(50, 50));
  form->UpdateWorld();
  m_doc->m_objects.AddTail(form);
  m_doc->m_editMode = kModeAdd;
  ScopedModalAnswerer answers;
  MenuSeen seen;
  ThenMenu(answers, seen, IDCANCEL);
  view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(51, 49));  // within the pick tolerance
  EXPECT_TRUE(form->IsSelected());
  EXPECT_EQ(seen.id, UINT(IDR_MENU_ROOT_OBJECT));
  EXPECT_EQ(seen.title, "Root Object Menu");
  // This has to be fatal, since the indexing below would read past the end of a shorter list.
  ASSERT_GE(seen.items.size(), 20u);
  EXPECT_EQ(seen.items.front(), "Cu&t\tCtrl+X");
  EXPECT_EQ(seen.items[3], "&Delete\tCtrl+Del");
  EXPECT_EQ(seen.items[4], "&Open...");  // the File pop-up's first item
  EXPECT_EQ(seen.items.back(), "&Join\tCtrl+J");
}

TEST_F(ViewMouseTest, AddCameraFromTheAddMenuPlacesItAtTheSnappedPressWithTheViewWidth) {
  CPrismalView* view = ViewOfType(kViewFront);
  ASSERT_NE(view, nullptr);
  Activate(view);
  view->SetGridSnap(TRUE);
  m_doc->m_editMode = kModeAdd;
  m_doc->m_level = kLevelRoot;
  // Taken before the press and left unsnapped, so the expected position can be worked out
  // independently below.
  const CVector pressed = view->GetProjection().ScreenToWorld(37, 23);
  ScopedModalAnswerer answers;
  MenuSeen seen;
  ThenMenu(answers, seen, ID_ADD_CAMERA);
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(37, 23));
  Pump();
  EXPECT_EQ(seen.id, UINT(IDR_MENU_RESOLVE));
  EXPECT_EQ(seen.title, "Resolve");
  EXPECT_EQ(seen.items, (std::vector<CString>{"Add &Form", "Add &Light", "Add &Camera"}));
  // The menu took the capture: the press ends there.
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  ASSERT_EQ(m_doc->m_objects.GetCount(), 1);
  auto* camera = dynamic_cast<KCamera*>(static_cast<KRoot*>(m_doc->m_objects.GetHead()));
  ASSERT_NE(camera, nullptr);
  const double g = view->GetRecord().GetGridSpacing();
  // Guards the divisions by the spacing that follow.
  ASSERT_GT(g, 0.0);
  const CVector at = camera->GetPosition();
  EXPECT_DOUBLE_EQ(at.x, 0.0);  // the front view's plane
  // Rounds to the nearest grid line: with a spacing of 10, a press at 37 would give round(3.7) *
  // 10 = 40.
  EXPECT_DOUBLE_EQ(at.y, std::round(pressed.y / g) * g);
  EXPECT_DOUBLE_EQ(at.z, std::round(pressed.z / g) * g);
  // The view width is the placement size: the look-at point a quarter of it away along -x.
  EXPECT_DOUBLE_EQ(camera->GetLookAt().x, at.x - view->GetProjection().GetViewWidth() / 4);
  EXPECT_TRUE(camera->IsSelected());
  // A release that arrives after the menu has ended the press must not add a second object.
  view->SendMessage(WM_LBUTTONUP, 0, At(37, 23));
  EXPECT_EQ(m_doc->m_objects.GetCount(), 1);
}

// The band from (20, 20) to (90, 90) encloses the form at (50, 50), so a drag that ran to its end
// would select it. That it stays unselected shows that the late release was ignored.
TEST_F(ViewMouseTest, AMessageBoxDuringADragEndsItWithoutSelecting) {
  CPrismalView* view = ViewOfType(kViewTop);
  ASSERT_NE(view, nullptr);
  auto* form = new KObject;
  form->SetName("box");
  form->SetPosition(view->GetProjection().ScreenToWorld(50, 50));
  form->UpdateWorld();
  m_doc->m_objects.AddTail(form);
  m_doc->m_editMode = kModeSelect;
  view->Invalidate(TRUE);
  view->PaintNow();
  const std::vector<DWORD> clean = Pixels(view);
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
  view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(90, 90));
  EXPECT_NE(Pixels(view), clean);
  {
    ScopedModalAnswerer answers;
    answers.ThenButton(IDOK);
    AfxMessageBox("Something else");
  }
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(Pixels(view), clean);  // the band went
  view->SendMessage(WM_LBUTTONUP, 0, At(90, 90));
  EXPECT_FALSE(form->IsSelected());
}

TEST_F(ViewMouseTest, ABandDraggedOutOfTheViewScrollsItEveryThirdOfASecond) {
  CPrismalView* view = ViewOfType(kViewTop);
  ASSERT_NE(view, nullptr);
  m_doc->m_editMode = kModeSelect;
  // Time moves only through Advance, so the scroll steps can be counted exactly. The clock is in
  // place before the drag starts its timer.
  ScopedManualClock clock;
  const RECT client = view->GetProjection().GetClientRect();
  const double w = view->GetProjection().GetViewWidth();
  const double x0 = view->GetProjection().GetCenterX();
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(40, 40));
  view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(client.right + 20, 60));
  EXPECT_TRUE(view->GetDragState().m_timerRunning);
  clock.Advance(333);
  // The centre and the step are both cut to whole numbers. With a centre of 10.7 and a width of
  // 410, the step is trunc(102.5) = 102, so the first tick gives 112 and the second 214.
  EXPECT_DOUBLE_EQ(view->GetProjection().GetCenterX(), std::trunc(x0) + std::trunc(0.25 * w));
  clock.Advance(333);
  EXPECT_DOUBLE_EQ(view->GetProjection().GetCenterX(), std::trunc(x0) + 2 * std::trunc(0.25 * w));
  // Back inside, the scrolling stops; the release removes the band from the scrolled picture.
  view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(60, 60));
  EXPECT_FALSE(view->GetDragState().m_timerRunning);
  // Long enough for three more ticks, had the timer still been running.
  clock.Advance(1000);
  EXPECT_DOUBLE_EQ(view->GetProjection().GetCenterX(), std::trunc(x0) + 2 * std::trunc(0.25 * w));
  view->SendMessage(WM_LBUTTONUP, 0, At(60, 60));
  // The picture after the release must equal a fresh repaint; any trace of the band left on the
  // scrolled picture would make them differ.
  const std::vector<DWORD> released = Pixels(view);
  view->Invalidate(TRUE);
  view->PaintNow();
  EXPECT_EQ(Pixels(view), released);
}

TEST_F(ViewMouseTest, TheCursorFollowsTheModeAndTheRestriction) {
  CPrismalView* view = ViewOfType(kViewTop);
  ASSERT_NE(view, nullptr);
  struct Case {
    int mode, restriction, index;
  };
  // The expected indices fit three cursors per mode, in the order free, horizontal, vertical: add
  // mode starts at 3, so its vertical cursor is 5.
  for (const Case& c : {Case{kModeSelect, kDragFree, 0}, Case{kModeAdd, kDragVerticalOnly, 5},
                        Case{kModeScale, kDragHorizontalOnly, 7}, Case{kModeRotate, kDragFree, 9},
                        Case{kModeMove, kDragVerticalOnly, 14}}) {
    m_doc->m_editMode = c.mode;
    m_doc->m_dragRestriction = c.restriction;
    EXPECT_TRUE(view->SendMessage(WM_SETCURSOR));
    // SetCursor returns the cursor it replaces, which is how the test reads what the message set.
    // Passing null also clears it, so a case can't pass on the cursor left by the one before.
    HCURSOR shown = SetCursor(nullptr);
    EXPECT_EQ(shown, m_app->m_cursors[c.index]) << c.mode << "/" << c.restriction;
  }
  // A camera view leaves the cursor to the default handling.
  EXPECT_FALSE(ViewOfType(kViewCamera)->SendMessage(WM_SETCURSOR));
}

TEST_F(ViewMouseTest, FocusAttachesTheObjectListToTheViewsWorkspace) {
  auto* form = new KObject;
  form->SetName("only");
  m_doc->m_objects.AddTail(form);
  CMainFrame* main = MainOf(*m_app);
  // Detached first, so that the match below can only come from the focus message.
  main->SetObjectListDocument(nullptr);
  ViewOfType(kViewTop)->SendMessage(WM_SETFOCUS);
  EXPECT_EQ(main->GetObjectListDocument(), m_doc);
}

}  // namespace
