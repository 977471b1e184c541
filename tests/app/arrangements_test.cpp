// The Window > Arrange Windows commands in the running program: snapshots taken and applied at
// other document-area sizes and to other sets of views, the name dialog and the menu texts,
// quad view, restore and minimize. Frames are checked through the placement the window layer
// keeps (there is no window manager to ask).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <string>
#include <vector>

#include "app/arrangements.h"
#include "app/mainfrm.h"
#include "app/prismal_view.h"
#include "platform/core/status_text.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/frame.h"
#include "platform/ui/modal.h"
#include "platform/ui/wnd_p.h"
#include "resources/ids.h"
#include "scene/workspace.h"
#include "tests/app/app_fixture.h"
#include "tests/app/document_area.h"

namespace {

// Drives the window commands through the main frame and checks the frames' normal rectangles, the
// stored snapshots, the menu items and the status texts. The fixture starts a program for each
// test; a test sets the document area first, because stored units are fractions of it, then
// usually takes the four placed frames from PlacedWorkspace. FramesOf returns frames in view
// order, so indexes 0 to 3 are top, front, right and camera, and views added later follow. Pump
// runs after changes, before results are read.
std::vector<CFrameWnd*> FramesOf(CPrismalDoc* doc) {
  std::vector<CFrameWnd*> frames;
  for (int i = 0; i < doc->GetViewCount(); ++i)
    for (CFrameWnd* f : CDocManager::GetDocumentFrames(doc))
      if (auto* v = dynamic_cast<CPrismalView*>(f->GetActiveView()); v && &v->GetRecord() == &doc->GetViewRecord(i))
        frames.push_back(f);
  return frames;
}

// The normal position is the rectangle a frame returns to, so it can be compared even while the
// frame is minimized or maximized.
RECT NormalRect(CFrameWnd* frame) {
  WINDOWPLACEMENT wp;
  frame->GetWindowPlacement(&wp);
  return wp.rcNormalPosition;
}

void Place(CFrameWnd* frame, const RECT& r) { frame->MoveWindow(r); }

// The name dialog answered: what it opened with is kept, its name replaced by the one given.
ScopedModalAnswerer::Answer NameAnswer(CString* shown, const CString& name, int button = IDOK) {
  // The name and button are captured by value because the answer runs later, inside the dialog.
  // The shown pointer is captured as it is and must still be valid then; null means the caller
  // does not care for the opening text.
  return [shown, name, button](KModalRun& run) {
    EXPECT_EQ(run.GetTemplateId(), UINT(IDD_CUSTOM_ARRANGEMENT));
    if (shown) *shown = run.GetItemText(IDC_ARRANGEMENT_NAME);
    run.SetItemText(IDC_ARRANGEMENT_NAME, name);
    return button;
  };
}

struct ItemState {
  BOOL enabled;
  CString text;
};

// Frames placed at 1000 x 500 and what they store: units of 1/10000 of the area, by hand.
const RECT kTopRect{100, 50, 600, 300};
// On a 1000 x 500 area a horizontal pixel is 10 units and a vertical one 20: left 100 gives 1000,
// top 50 gives 1000, right 600 gives 6000 and bottom 300 gives 6000.
const KSnapshotRect kTopUnits{1000, 1000, 6000, 6000};
const RECT kFrontRect{20, 260, 420, 480};
const KSnapshotRect kFrontUnits{200, 5200, 4200, 9600};
const RECT kRightRect{510, 260, 990, 490};
const KSnapshotRect kRightUnits{5100, 5200, 9900, 9800};
const RECT kCameraRect{520, 10, 980, 240};
const KSnapshotRect kCameraUnits{5200, 200, 9800, 4800};

class ArrangementsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    m_app = Start();
    m_main = MainOf(*m_app);
    ASSERT_NE(m_main, nullptr);
  }
  void TearDown() override {
    ScopedModalAnswerer answers;
    // Moved or rearranged workspaces may ask to be saved at closing; the queued No answers let the
    // program exit without a user.
    for (int i = 0; i < 8; ++i) answers.ThenButton(IDNO);
    if (m_app) Close(m_app);
    AppTest::TearDown();
  }
  CPrismalDoc* NewWorkspace() {
    auto* doc = dynamic_cast<CPrismalDoc*>(WorkspaceTemplate(*m_app)->OpenDocumentFile(nullptr));
    Pump();
    return doc;
  }
  // One more view of the type, with its frame.
  CFrameWnd* AddView(CPrismalDoc* doc, int viewType) {
    KViewRecord& record = doc->AddViewRecord();
    record.GetProjection().SetViewType(BYTE(viewType));
    doc->GetWindows()->CreateFrame(record);
    Pump();
    // FramesOf follows the order of the view records and the new record is the last, so the last
    // frame is the one just created.
    return FramesOf(doc).back();
  }
  // A new workspace's four frames placed at the rectangles above.
  CPrismalDoc* PlacedWorkspace() {
    CPrismalDoc* doc = NewWorkspace();
    EXPECT_NE(doc, nullptr);
    std::vector<CFrameWnd*> frames = FramesOf(doc);
    // The function returns a value, so the ASSERT macros, which need a void function, cannot be
    // used here.
    EXPECT_EQ(frames.size(), 4u);
    Place(frames[0], kTopRect);
    Place(frames[1], kFrontRect);
    Place(frames[2], kRightRect);
    Place(frames[3], kCameraRect);
    Pump();
    return doc;
  }
  // Arrangement 0 goes to the first snapshot command, any other value to the second. The name is
  // typed even when the button is IDCANCEL, so a test can see that it is discarded. Exactly one
  // dialog must have opened.
  void Snapshot(int arrangement, const CString& name, CString* shown = nullptr, int button = IDOK) {
    ScopedModalAnswerer answers;
    answers.Then(NameAnswer(shown, name, button));
    ASSERT_TRUE(m_main->ExecuteCommand(arrangement == 0 ? ID_WINDOW_SNAPSHOT1 : ID_WINDOW_SNAPSHOT2));
    EXPECT_EQ(answers.Runs(), 1);
    Pump();
  }
  // The update is routed through the main frame on each call, so the state and text are those of
  // this moment and not of an earlier one.
  ItemState Item(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(m_main, TRUE);
    return {ui.IsEnabled(), ui.Text()};
  }
  // The first index is the view type, the second the arrangement: 0 belongs to the Custom 1
  // commands and 1 to the Custom 2 commands.
  int Count(int type, int arrangement) const { return m_app->m_snapshotCounts[type][arrangement]; }
  const KSnapshotRect& Stored(int type, int arrangement, int n) const {
    return m_app->m_snapshotRects[type][arrangement][n];
  }

  std::unique_ptr<CKestraneApp> m_app;
  // Points into the running program and does not own the frame, so it must be fetched again
  // whenever m_app is started anew.
  CMainFrame* m_main = nullptr;
};

TEST_F(ArrangementsTest, FourViewsSnapshottedRecordOneOfEachTypeAndMoveOnlyTheFirstTopViewOfAnother) {
  SetDocumentArea(m_main, 1000, 500);
  CPrismalDoc* doc = PlacedWorkspace();
  ASSERT_NE(doc, nullptr);
  // Cleared after the frames were placed, so that the later check sees only what the snapshot
  // itself does to the flag.
  doc->SetModifiedFlag(FALSE);
  CString shown;
  Snapshot(0, "Plan", &shown);
  EXPECT_EQ(shown, CString("Custom"));
  EXPECT_EQ(m_app->m_snapshotNames[0], CString("Plan"));
  // The loop uses the type as index, so this order must match the arranged type constants: top,
  // front, right, camera.
  const KSnapshotRect units[] = {kTopUnits, kFrontUnits, kRightUnits, kCameraUnits};
  for (int t = 0; t < kArrangedViewTypes; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(Count(t, 0), 1);
    EXPECT_EQ(Stored(t, 0, 0), units[t]);
  }
  // Taking an arrangement changes nothing of the workspace.
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(Count(kArrangedTop, 1), 0);

  // A second workspace with two top views: the first in view order takes the top rectangle (one
  // pixel larger each way, since the width counts both edges), the other stays put.
  CPrismalDoc* other = NewWorkspace();
  ASSERT_NE(other, nullptr);
  std::vector<CFrameWnd*> frames = FramesOf(other);
  ASSERT_EQ(frames.size(), 4u);
  // Only the first frame, a top view, is kept. With the one added next, the workspace has two top
  // views for a single recorded top rectangle.
  for (std::size_t i = 1; i < frames.size(); ++i) frames[i]->DestroyWindow();
  Pump();
  CFrameWnd* second = AddView(other, kViewTop);
  frames = FramesOf(other);
  ASSERT_EQ(frames.size(), 2u);
  ASSERT_EQ(frames[1], second);
  Place(frames[0], RECT{300, 200, 500, 400});
  Place(frames[1], RECT{10, 20, 210, 170});
  // Minimized on purpose: applying the arrangement has to bring the frame back as well as move it.
  frames[0]->ShowWindow(SW_MINIMIZE);
  Pump();
  ScopedStatusTextRecorder texts;
  ASSERT_TRUE(m_main->ExecuteCommand(ID_WINDOW_CUSTOM1));
  Pump();
  EXPECT_FALSE(frames[0]->IsIconic());
  // Left 1000 units of 1000 pixels is 100; the width of 5000 units is 500 plus 1, so the right
  // edge is 601. Likewise the top is 50 and the bottom 50 + 250 + 1 = 301.
  EXPECT_EQ(NormalRect(frames[0]), (RECT{100, 50, 601, 301}));
  EXPECT_EQ(NormalRect(frames[1]), (RECT{10, 20, 210, 170}));
  EXPECT_EQ(texts.Texts(), std::vector<CString>{"Arranging workspace windows into Plan configuration"});
  // The first workspace's frames are not touched.
  EXPECT_EQ(NormalRect(FramesOf(doc)[0]), kTopRect);
}

TEST_F(ArrangementsTest, AtMostFourFramesOfATypeAreRecordedAndAppliedBackOnePixelLarger) {
  SetDocumentArea(m_main, 1000, 500);
  CPrismalDoc* doc = PlacedWorkspace();
  ASSERT_NE(doc, nullptr);
  // With the top view of the new workspace these make five. The last, at {60, 70, 260, 170}, is
  // beyond the four that are recorded.
  const RECT moreTops[] = {{30, 30, 330, 230}, {40, 40, 340, 240}, {50, 60, 250, 160}, {60, 70, 260, 170}};
  for (const RECT& r : moreTops) Place(AddView(doc, kViewTop), r);
  Pump();
  std::vector<CFrameWnd*> frames = FramesOf(doc);
  ASSERT_EQ(frames.size(), 8u);
  Snapshot(1, "Many");
  EXPECT_EQ(Count(kArrangedTop, 1), 4);
  EXPECT_EQ(Stored(kArrangedTop, 1, 0), kTopUnits);
  EXPECT_EQ(Stored(kArrangedTop, 1, 1), (KSnapshotRect{300, 600, 3300, 4600}));
  EXPECT_EQ(Stored(kArrangedTop, 1, 2), (KSnapshotRect{400, 800, 3400, 4800}));
  EXPECT_EQ(Stored(kArrangedTop, 1, 3), (KSnapshotRect{500, 1200, 2500, 3200}));
  EXPECT_EQ(Count(kArrangedFront, 1), 1);
  EXPECT_EQ(Count(kArrangedCamera, 1), 1);

  // Everything moved away and back at the same size: each recorded frame returns one pixel wider
  // and taller; the fifth top view stays where it was moved.
  for (CFrameWnd* f : frames) Place(f, RECT{0, 0, 100, 100});
  // One frame is maximized so that the test also shows that applying an arrangement ends that
  // state.
  frames[1]->ShowWindow(SW_SHOWMAXIMIZED);
  Pump();
  ASSERT_TRUE(m_main->ExecuteCommand(ID_WINDOW_CUSTOM2));
  Pump();
  // Listed in view order: the four first frames, then the added top views. The last entry is the
  // unrecorded fifth top view, still at the place it was moved to.
  const RECT expected[] = {{100, 50, 601, 301}, {20, 260, 421, 481}, {510, 260, 991, 491}, {520, 10, 981, 241},
                           {30, 30, 331, 231},  {40, 40, 341, 241},  {50, 60, 251, 161},  {0, 0, 100, 100}};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(NormalRect(frames[i]), expected[i]);
    EXPECT_FALSE(frames[i]->IsZoomed());
  }
}

TEST_F(ArrangementsTest, ASnapshotAtOneAreaSizeAppliesScaledAtAnother) {
  SetDocumentArea(m_main, 1000, 500);
  CPrismalDoc* doc = PlacedWorkspace();
  ASSERT_NE(doc, nullptr);
  Snapshot(0, "Quarter");
  SetDocumentArea(m_main, 2000, 1000);
  std::vector<CFrameWnd*> frames = FramesOf(doc);
  for (CFrameWnd* f : frames) Place(f, RECT{5, 5, 55, 55});
  Pump();
  ASSERT_TRUE(m_main->ExecuteCommand(ID_WINDOW_CUSTOM1));
  Pump();
  // Twice the coordinates; the extra pixel of width and height is not scaled.
  EXPECT_EQ(NormalRect(frames[0]), (RECT{200, 100, 1201, 601}));
  EXPECT_EQ(NormalRect(frames[1]), (RECT{40, 520, 841, 961}));
  EXPECT_EQ(NormalRect(frames[2]), (RECT{1020, 520, 1981, 981}));
  EXPECT_EQ(NormalRect(frames[3]), (RECT{1040, 20, 1961, 481}));
}

TEST_F(ArrangementsTest, TheNameDialogAndTheMenuItemsFollowTheStoredNames) {
  SetDocumentArea(m_main, 1000, 500);
  CPrismalDoc* doc = PlacedWorkspace();
  ASSERT_NE(doc, nullptr);
  ItemState one = Item(ID_WINDOW_CUSTOM1);
  ItemState two = Item(ID_WINDOW_CUSTOM2);
  EXPECT_FALSE(one.enabled);
  EXPECT_EQ(one.text, CString("&1 Custom\tF9"));
  EXPECT_FALSE(two.enabled);
  EXPECT_EQ(two.text, CString("&2 Custom\tF10"));
  EXPECT_TRUE(Item(ID_WINDOW_SNAPSHOT1).enabled);
  EXPECT_TRUE(Item(ID_WINDOW_QUAD_VIEW).enabled);

  CString shown;
  Snapshot(1, "Side by side", &shown);
  EXPECT_EQ(shown, CString("Custom"));
  two = Item(ID_WINDOW_CUSTOM2);
  EXPECT_TRUE(two.enabled);
  EXPECT_EQ(two.text, CString("&2 Side by side\tF10"));
  // The two arrangements are independent: naming the second leaves the first disabled.
  EXPECT_FALSE(Item(ID_WINDOW_CUSTOM1).enabled);

  // Taken again, the dialog opens on the stored name; Cancel keeps the name and the rectangles.
  Place(FramesOf(doc)[0], RECT{0, 0, 200, 100});
  Pump();
  // The top frame now stands at {0, 0, 200, 100}, which would be stored as {0, 0, 2000, 2000}. A
  // cancelled dialog that still recorded would therefore show in the checks below.
  Snapshot(1, "Other", &shown, IDCANCEL);
  EXPECT_EQ(shown, CString("Side by side"));
  EXPECT_EQ(m_app->m_snapshotNames[1], CString("Side by side"));
  EXPECT_EQ(Count(kArrangedTop, 1), 1);
  EXPECT_EQ(Stored(kArrangedTop, 1, 0), kTopUnits);
  EXPECT_EQ(Item(ID_WINDOW_CUSTOM2).text, CString("&2 Side by side\tF10"));

  // A workspace without views (as the renderer's copies are) takes nothing and asks nothing.
  CPrismalDoc bare;
  ScopedModalAnswerer none;
  SnapshotWindows(bare, 0);
  EXPECT_EQ(none.Runs(), 0);
  EXPECT_EQ(m_app->m_snapshotNames[0], CString("NONE"));
}

TEST_F(ArrangementsTest, ArrangementsAreKeptInTheProfileAcrossRuns) {
  SetDocumentArea(m_main, 1000, 500);
  ASSERT_NE(PlacedWorkspace(), nullptr);
  Snapshot(0, "Wide");
  {
    ScopedModalAnswerer answers;
    answers.ThenButton(IDNO);
    Close(m_app);
  }
  const std::string ini = IniText();
  // The profile keys join view type, edge and frame number: TopLeft0 holds the left edge of
  // kTopUnits and CameraBottom0 the bottom edge of kCameraUnits.
  EXPECT_NE(ini.find("Name=Wide"), std::string::npos);
  EXPECT_NE(ini.find("TopLeft0=1000"), std::string::npos);
  EXPECT_NE(ini.find("CameraBottom0=4800"), std::string::npos);

  // The second run uses the same profile folder, which belongs to the test and outlives the first
  // program. The main frame pointer of the closed run must be replaced before use.
  m_app = Start();
  m_main = MainOf(*m_app);
  ASSERT_NE(m_main, nullptr);
  ASSERT_NE(NewWorkspace(), nullptr);
  const ItemState one = Item(ID_WINDOW_CUSTOM1);
  EXPECT_TRUE(one.enabled);
  EXPECT_EQ(one.text, CString("&1 Wide\tF9"));
  EXPECT_EQ(Stored(kArrangedCamera, 0, 0), kCameraUnits);
}

TEST_F(ArrangementsTest, MinimizeRestoreAndQuadViewActOnTheReceivingWorkspaceAndMarkItModified) {
  SetDocumentArea(m_main, 802, 602);
  // This workspace is there only to show that commands meant for the other one leave its frames
  // alone.
  CPrismalDoc* first = NewWorkspace();
  ASSERT_NE(first, nullptr);
  CPrismalDoc* doc = PlacedWorkspace();
  ASSERT_NE(doc, nullptr);
  std::vector<CFrameWnd*> frames = FramesOf(doc);
  std::vector<RECT> before;
  for (CFrameWnd* f : frames) before.push_back(NormalRect(f));
  doc->SetModifiedFlag(FALSE);

  ScopedStatusTextRecorder texts;
  ASSERT_TRUE(m_main->ExecuteCommand(ID_WINDOW_MINIMIZE_ALL));
  Pump();
  for (CFrameWnd* f : frames) EXPECT_TRUE(f->IsIconic());
  EXPECT_TRUE(doc->IsModified());
  EXPECT_NE(CString(frames[0]->GetWindowText()).Find('*'), -1);
  for (CFrameWnd* f : FramesOf(first)) EXPECT_FALSE(f->IsIconic());

  doc->SetModifiedFlag(FALSE);
  // One of the minimized frames is activated, so that the restore command is received by this
  // workspace and not by the first.
  m_main->MDIActivate(frames[2]);
  Pump();
  ASSERT_TRUE(m_main->ExecuteCommand(ID_WINDOW_RESTORE_ALL));
  Pump();
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(frames[i]->IsIconic());
    EXPECT_EQ(NormalRect(frames[i]), before[i]);
  }
  EXPECT_TRUE(doc->IsModified());

  // Quad view, with one frame maximized first: the quarters of an 802 x 602 area.
  doc->SetModifiedFlag(FALSE);
  frames[1]->ShowWindow(SW_SHOWMAXIMIZED);
  Pump();
  ASSERT_TRUE(m_main->ExecuteCommand(ID_WINDOW_QUAD_VIEW));
  Pump();
  // Each quarter is 400 x 300: across, 1 to 401 and 402 to 802; down, 1 to 301 and 302 to 602. In
  // view order they go top left, bottom left, bottom right and top right.
  EXPECT_EQ(NormalRect(frames[0]), (RECT{1, 1, 401, 301}));
  EXPECT_EQ(NormalRect(frames[1]), (RECT{1, 302, 401, 602}));
  EXPECT_EQ(NormalRect(frames[2]), (RECT{402, 302, 802, 602}));
  EXPECT_EQ(NormalRect(frames[3]), (RECT{402, 1, 802, 301}));
  EXPECT_FALSE(frames[1]->IsZoomed());
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(texts.Texts(), (std::vector<CString>{"Minimizing all workspace windows", "Restoring all workspace windows",
                                                 "Arranging workspace windows into a quad-view"}));
}

TEST_F(ArrangementsTest, ASnapshotWhileTheDocumentAreaHasNoSizeIsRefused) {
  SetDocumentArea(m_main, 1000, 500);
  CPrismalDoc* doc = PlacedWorkspace();
  ASSERT_NE(doc, nullptr);
  Snapshot(0, "Plan");
  // The area squeezed to no height, as when the main window is minimized on a desktop.
  QMdiArea* area = WidgetOf(m_main)->findChild<QMdiArea*>();
  ASSERT_NE(area, nullptr);
  area->setMaximumHeight(0);
  Pump();
  RECT r;
  m_main->GetMDIClientRect(&r);
  // Without this check the test could pass on an area that still had a height, proving nothing
  // about the refusal.
  ASSERT_EQ(r.bottom, 0);
  {
    ScopedModalAnswerer none;
    // The command still counts as handled; the refusal shows only in that no name is asked and,
    // below, that the earlier snapshot is unchanged.
    ASSERT_TRUE(m_main->ExecuteCommand(ID_WINDOW_SNAPSHOT1));
    EXPECT_EQ(none.Runs(), 0);
  }
  // QWIDGETSIZE_MAX is Qt's default limit, so this lifts the squeeze again.
  area->setMaximumHeight(QWIDGETSIZE_MAX);
  Pump();
  EXPECT_EQ(m_app->m_snapshotNames[0], CString("Plan"));
  for (int t = 0; t < kArrangedViewTypes; ++t) EXPECT_EQ(Count(t, 0), 1) << t;
  EXPECT_EQ(Stored(kArrangedTop, 0, 0), kTopUnits);
}

TEST_F(ArrangementsTest, TheKeysOfTheMenuItemsReachTheCommands) {
  SetDocumentArea(m_main, 1000, 500);
  ASSERT_NE(PlacedWorkspace(), nullptr);
  // The events go straight to the main frame's widget, press and release, so the commands are
  // reached through their keys and not through ExecuteCommand as in the other tests.
  auto key = [&](int code, Qt::KeyboardModifiers mods) {
    QKeyEvent press(QEvent::KeyPress, code, mods);
    QApplication::sendEvent(WidgetOf(m_main), &press);
    QKeyEvent release(QEvent::KeyRelease, code, mods);
    QApplication::sendEvent(WidgetOf(m_main), &release);
    Pump();
  };
  {
    ScopedModalAnswerer answers;
    answers.Then(NameAnswer(nullptr, "Keys"));
    // Ctrl+F10 takes the second arrangement; F10 alone applies it and F11 asks for the quad view,
    // as the two status texts confirm in that order.
    key(Qt::Key_F10, Qt::ControlModifier);
    EXPECT_EQ(answers.Runs(), 1);
  }
  EXPECT_EQ(m_app->m_snapshotNames[1], CString("Keys"));
  ScopedStatusTextRecorder texts;
  key(Qt::Key_F10, Qt::NoModifier);
  key(Qt::Key_F11, Qt::NoModifier);
  EXPECT_EQ(texts.Texts(), (std::vector<CString>{"Arranging workspace windows into Keys configuration",
                                                 "Arranging workspace windows into a quad-view"}));
}

}  // namespace
