// The layer keeps each frame's placement itself; Arrange Icons; the bar state round trip.
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QToolBar>

#include "platform/core/profile.h"
#include "platform/ui/frame_p.h"
#include "platform/ui/wnd_p.h"
#include "tests/ui/ui_fixture.h"

using FramesTest = UiTest;

namespace {
// Right and bottom are computed from the size because QRect::right() is left + width - 1, while a
// RECT's right edge lies just outside. A window at 20 with width 240 gives 260 here, not 259.
RECT GeometryOf(CWnd* wnd) {
  const QRect g = WidgetOf(wnd)->geometry();
  return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}
}  // namespace

TEST_F(FramesTest, NormalRectangleSurvivesMaximizeAndMinimize) {
  CDocument* doc = NewDocument(kAlpha);
  CMDIChildWnd* frame = FrameOf(doc);
  ASSERT_NE(frame, nullptr);
  // The arguments are a position and a size, so the rectangle expected below is 20 + 240 = 260 and
  // 30 + 180 = 210.
  frame->MoveWindow(20, 30, 240, 180);
  WINDOWPLACEMENT p;
  frame->GetWindowPlacement(&p);
  EXPECT_EQ(p.rcNormalPosition, (RECT{20, 30, 260, 210}));
  EXPECT_EQ(p.showCmd, UINT(SW_SHOWNORMAL));

  frame->ShowWindow(SW_SHOWMAXIMIZED);
  // The maximized state may arrive with later events, so the loop runs until the widget reports
  // it.
  ASSERT_TRUE(PumpUntil([&] { return WidgetOf(frame)->isMaximized(); }));
  frame->GetWindowPlacement(&p);
  EXPECT_EQ(p.showCmd, UINT(SW_SHOWMAXIMIZED));
  EXPECT_EQ(p.rcNormalPosition, (RECT{20, 30, 260, 210})) << "maximizing resized the window, not the normal rectangle";
  EXPECT_TRUE(frame->IsZoomed());

  // Minimized from maximized, Restore goes back to maximized, then to the normal rectangle.
  frame->ShowWindow(SW_SHOWMINIMIZED);
  frame->GetWindowPlacement(&p);
  EXPECT_EQ(p.showCmd, UINT(SW_SHOWMINIMIZED));
  // This flag is how the record remembers that the frame was maximized before it was minimized;
  // the first SW_RESTORE below depends on it.
  EXPECT_EQ(p.flags & WPF_RESTORETOMAXIMIZED, WPF_RESTORETOMAXIMIZED);
  frame->ShowWindow(SW_RESTORE);
  EXPECT_TRUE(frame->IsZoomed());
  // The second restore starts from maximized and so reaches the normal rectangle, which must still
  // be the one set at the start.
  frame->ShowWindow(SW_RESTORE);
  frame->GetWindowPlacement(&p);
  EXPECT_EQ(p.showCmd, UINT(SW_SHOWNORMAL));
  EXPECT_EQ(GeometryOf(frame), (RECT{20, 30, 260, 210}));
}

TEST_F(FramesTest, PlacementSetWhileMaximizedKeepsItForTheRestore) {
  CDocument* doc = NewDocument(kAlpha);
  CMDIChildWnd* frame = FrameOf(doc);
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  WINDOWPLACEMENT p;
  p.showCmd = SW_SHOWMAXIMIZED;
  p.rcNormalPosition = RECT{5, 6, 105, 86};
  // The frame stays maximized and the new rectangle, 100 by 80 at 5, 6, is just recorded. It
  // becomes the window's geometry when SW_SHOWNORMAL runs.
  frame->SetWindowPlacement(&p);
  WINDOWPLACEMENT got;
  frame->GetWindowPlacement(&got);
  EXPECT_EQ(got.rcNormalPosition, p.rcNormalPosition);
  EXPECT_EQ(got.showCmd, UINT(SW_SHOWMAXIMIZED));
  frame->ShowWindow(SW_SHOWNORMAL);
  EXPECT_EQ(GeometryOf(frame), p.rcNormalPosition);
}

TEST_F(FramesTest, SizingBeforeTheFirstShowIsIgnored) {
  CDocument* doc = Template(kAlpha)->CreateNewDocument();
  // Creating the document and frame separately leaves the frame hidden until InitialUpdateFrame,
  // which gives the test its time before the first show.
  CMDIChildWnd* frame = Template(kAlpha)->CreateNewFrame(doc, nullptr);
  ASSERT_NE(frame, nullptr);
  auto* view = static_cast<CTestView*>(frame->GetActiveView());
  WINDOWPLACEMENT before;
  frame->GetWindowPlacement(&before);
  // Layouts settling while the frame is hidden.
  WidgetOf(frame)->resize(333, 222);
  view->Impl()->client->resize(120, 90);
  // Collects the WM_SIZE messages the view has received so far, with the width from the low word
  // of lParam and the height from the high word. It is called again after the show, so it reads
  // the live message list each time.
  auto sizes = [&] {
    std::vector<CPoint> out;
    for (const MSG& m : view->m_messages)
      if (m.message == WM_SIZE) out.push_back(CPoint(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)));
    return out;
  };
  EXPECT_TRUE(sizes().empty());
  WINDOWPLACEMENT after;
  frame->GetWindowPlacement(&after);
  EXPECT_EQ(after.rcNormalPosition, before.rcNormalPosition);
  Template(kAlpha)->InitialUpdateFrame(frame, doc);
  // The window takes the recorded rectangle, not the 333 by 222 it was given while hidden.
  EXPECT_EQ(GeometryOf(frame), before.rcNormalPosition);
  // The size message may come after the show returns, so events are pumped until one is there.
  ASSERT_TRUE(PumpUntil([&] { return !sizes().empty(); }));
  RECT client;
  view->GetClientRect(&client);
  // A client rectangle starts at 0, 0, so its right and bottom equal the width and height in the
  // message. The last message counts, since earlier ones may carry sizes from an unfinished
  // layout.
  EXPECT_EQ(sizes().back().x, client.right);
  EXPECT_EQ(sizes().back().y, client.bottom);
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(FramesTest, ArrangeIconsLinesMinimizedFramesUpAlongTheBottom) {
  std::vector<CMDIChildWnd*> frames;
  for (int i = 0; i < 3; ++i) frames.push_back(FrameOf(NewDocument(kAlpha)));
  // The normal frame sits between the two minimized ones in creation order, so the row must skip
  // it without leaving a gap.
  frames[1]->MoveWindow(50, 60, 200, 150);
  frames[0]->ShowWindow(SW_SHOWMINIMIZED);
  frames[2]->ShowWindow(SW_SHOWMINIMIZED);
  ASSERT_TRUE(m_main->ExecuteCommand(ID_WINDOW_ARRANGE));
  RECT area;
  m_main->GetMDIClientRect(&area);
  const RECT a = GeometryOf(frames[0]);
  const RECT c = GeometryOf(frames[2]);
  EXPECT_EQ(a.left, 0);
  EXPECT_EQ(a.bottom, area.bottom);
  // The second icon begins exactly where the first ends: the right edge is exclusive, so equal
  // values mean that they touch.
  EXPECT_EQ(c.left, a.right);
  EXPECT_EQ(c.bottom, area.bottom);
  EXPECT_EQ(GeometryOf(frames[1]), (RECT{50, 60, 250, 210})) << "a normal frame stays where it is";
}

TEST_F(FramesTest, BarStateComesBackFromTheProfile) {
  QWidget* main = WidgetOf(m_main);
  auto* toolbar = dynamic_cast<QToolBar*>(WidgetOf(&m_main->m_toolBar));
  auto* dock = dynamic_cast<QDockWidget*>(WidgetOf(&m_main->m_dialogBar));
  ASSERT_TRUE(toolbar && dock);
  EXPECT_FALSE(dock->isAreaAllowed(Qt::TopDockWidgetArea));
  EXPECT_TRUE(dock->isAreaAllowed(Qt::RightDockWidgetArea));
  MainWindowOf(m_main)->addDockWidget(Qt::RightDockWidgetArea, dock);
  // Moving the dock and hiding the toolbar makes both differ from their starting state; otherwise
  // a load that did nothing would pass.
  toolbar->hide();
  m_main->SaveBarState("Tools");
  EXPECT_EQ(GetProfileInt("Tools-Summary", "Bars", 0), 3u);

  // Put back as they were made, then loaded.
  MainWindowOf(m_main)->addDockWidget(Qt::LeftDockWidgetArea, dock);
  // Undoes the changes after the save, so the state checked below can come only from LoadBarState.
  toolbar->show();
  m_main->LoadBarState("Tools");
  // isVisibleTo asks whether the bar would show if the main window were shown, so the check does
  // not depend on the main window being on screen.
  EXPECT_FALSE(toolbar->isVisibleTo(main));
  EXPECT_EQ(MainWindowOf(m_main)->dockWidgetArea(dock), Qt::RightDockWidgetArea);
  EXPECT_TRUE(m_main->m_statusBar.IsWindowVisible());
}

TEST_F(FramesTest, StatusBarToggleAddressesTheStatusBar) {
  EXPECT_TRUE(m_main->m_statusBar.IsWindowVisible());
  // Each command must hide its own bar and leave the other alone; the toolbar is checked as still
  // visible before its own turn.
  ASSERT_TRUE(m_main->ExecuteCommand(ID_VIEW_STATUS_BAR));
  EXPECT_FALSE(m_main->m_statusBar.IsWindowVisible());
  EXPECT_TRUE(m_main->m_toolBar.IsWindowVisible());
  ASSERT_TRUE(m_main->ExecuteCommand(ID_VIEW_TOOLBAR));
  EXPECT_FALSE(m_main->m_toolBar.IsWindowVisible());
}

TEST_F(FramesTest, ViewsHearWhenTheirFrameBecomesOrStopsBeingActive) {
  CDocument* a = NewDocument(kAlpha);
  CTestView* viewA = ViewOf(a);
  // The view records 1 when its frame becomes active and 0 when it stops, so the whole vector
  // shows both the order and that no notice came twice.
  EXPECT_EQ(viewA->m_activations, std::vector<int>{1});
  CDocument* b = NewDocument(kAlpha);
  CTestView* viewB = ViewOf(b);
  // Creating the second document activates its frame, so the first view gets a 0 and the new one a
  // 1.
  EXPECT_EQ(viewA->m_activations, (std::vector<int>{1, 0}));
  EXPECT_EQ(viewB->m_activations, std::vector<int>{1});
  FrameOf(a)->MDIActivate();
  EXPECT_EQ(viewA->m_activations, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(viewB->m_activations, (std::vector<int>{1, 0}));
  EXPECT_EQ(m_main->GetActiveDocument(), a);
  // The active frame's document closing leaves the other one active, which hears of it.
  m_app->GetDocManager()->CloseDocument(a);
  // The activation may pass on only after the close returns, so events are pumped until the other
  // frame is active.
  ASSERT_TRUE(PumpUntil([&] { return m_main->MDIGetActive() == FrameOf(b); }));
  EXPECT_EQ(viewB->m_activations, (std::vector<int>{1, 0, 1}));
}

TEST_F(FramesTest, NewFramesStepDownAndRightThenStartAgainAtTheTopLeft) {
  RECT area;
  m_main->GetMDIClientRect(&area);
  // Leaves room for several steps before the frames reach an edge.
  ASSERT_GT(area.right, 400);
  ASSERT_GT(area.bottom, 300);
  std::vector<RECT> placed;
  bool wrapped = false;
  // The limit of 60 ends the loop even if the frames never start again; the check of wrapped after
  // it then fails.
  for (int i = 0; i < 60 && !wrapped; ++i) {
    CMDIChildWnd* frame = FrameOf(NewDocument(kAlpha));
    ASSERT_NE(frame, nullptr);
    const RECT r = GeometryOf(frame);
    WINDOWPLACEMENT p;
    frame->GetWindowPlacement(&p);
    EXPECT_EQ(p.rcNormalPosition, r) << "frame " << i << ": the layer's record and the window disagree";
    EXPECT_LE(r.right, area.right) << "frame " << i << " runs out of the area";
    EXPECT_LE(r.bottom, area.bottom) << "frame " << i << " runs out of the area";
    // A left edge that does not move further right means the series has started again, and it must
    // do so exactly at 0, 0.
    if (!placed.empty() && r.left <= placed.back().left) {
      wrapped = true;
      EXPECT_EQ(r.left, 0);
      EXPECT_EQ(r.top, 0);
    } else if (!placed.empty()) {
      // A caption's height each way.
      const LONG dx = r.left - placed.back().left;
      const LONG dy = r.top - placed.back().top;
      // A range, because the caption's height depends on the style and font. The step down must
      // equal the step right whatever the height is.
      EXPECT_GE(dx, 16) << "frame " << i;
      EXPECT_LE(dx, 32) << "frame " << i;
      EXPECT_EQ(dy, dx) << "frame " << i;
    }
    placed.push_back(r);
  }
  // Guards the indexes 0 to 2 used below. The frame that started again is in the list too.
  ASSERT_GE(placed.size(), 3u);
  EXPECT_TRUE(wrapped) << "frames never came back to the top left";
  // The first three all show their captions: none sits on another.
  EXPECT_LT(placed[0].top, placed[1].top);
  EXPECT_LT(placed[1].top, placed[2].top);
}

TEST_F(FramesTest, AFrameSizedByItsDocumentKeepsItsPlace) {
  // Two frames first, so the third does not open at the top left.
  NewDocument(kAlpha);
  NewDocument(kAlpha);
  CDocument* doc = Template(kAlpha)->CreateNewDocument();
  CMDIChildWnd* frame = Template(kAlpha)->CreateNewFrame(doc, nullptr);
  ASSERT_NE(frame, nullptr);
  WINDOWPLACEMENT p;
  frame->GetWindowPlacement(&p);
  const RECT start = p.rcNormalPosition;
  // Unless the frame starts away from 0, 0, keeping its place would look the same as being put
  // back at the top left.
  ASSERT_GT(start.left, 0);
  ASSERT_GT(start.top, 0);
  // As a picture's document does before its frame shows: a new size where the frame is.
  frame->PlacementRecord().rcNormalPosition.right = start.left + 150;
  // Right and bottom are set from the recorded corner, so the size becomes 150 by 120 while left
  // and top stay untouched.
  frame->PlacementRecord().rcNormalPosition.bottom = start.top + 120;
  Template(kAlpha)->InitialUpdateFrame(frame, doc);
  // The first show must use the changed record as it is, without choosing a new place for the
  // frame.
  EXPECT_EQ(GeometryOf(frame), (RECT{start.left, start.top, start.left + 150, start.top + 120}));
  // And once shown.
  frame->MoveWindow(start.left, start.top, 260, 190);
  frame->GetWindowPlacement(&p);
  EXPECT_EQ(p.rcNormalPosition, (RECT{start.left, start.top, start.left + 260, start.top + 190}));
  // The record and the real window are compared, so neither may change without the other.
  EXPECT_EQ(GeometryOf(frame), p.rcNormalPosition);
}
