// The Mode menu's commands, the selection commands and their update rules through the program's
// command route, Curved Drag's dialog, and the main frame's bars following the workspace.
#include <QCoreApplication>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <algorithm>

#include "app/kestrane_app.h"
#include "app/mainfrm.h"
#include "app/prismal_view.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/modal.h"
#include "platform/ui/wnd_p.h"
#include "resources/ids.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/workspace.h"
#include "tests/app/app_fixture.h"

namespace {

// The main frame's bars, as the window layer gives them to a workspace.
class BarWindows : public KWorkspaceWindows {
 public:
  explicit BarWindows(CMainFrame* main) : m_main(main) {}
  // The calls that concern frames and views do nothing; only the two bar getters below give a real
  // result. A workspace lent this object therefore reaches the bars and leaves its frames alone.
  void CreateFrame(KViewRecord&) override {}
  void ApplyViewRecord(KViewRecord&) override {}
  void SaveViewPlacement(KViewRecord&) override {}
  void TileIntoQuadrant(KViewRecord&) override {}
  void ResetView(KViewRecord&) override {}
  void UpdateFrameTitles() override {}
  void InvalidateView(KViewRecord&) override {}
  void RefillObjectBar() override {}
  void DetachObjectBar() override {}
  void CloseFrames() override {}
  KPlacementBar* GetPlacementBar() override { return &m_main->GetPlacementBar(); }
  KObjectListBox* GetObjectListBox() override { return &m_main->GetObjectListBar(); }

 private:
  // Not owned. The frame must outlive this object.
  CMainFrame* m_main;
};

// Starts the program and opens one new workspace for each test, then puts back the workspace's own
// window layer and closes the program. The document and the frame are plain pointers into the
// running program and are not deleted here.
class WorkspaceModesTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app = Start();
    main = MainOf(*app);
    for (CDocTemplate* t : app->GetDocManager()->GetTemplates())
      if (t->GetResourceId() == IDR_WORKSPACE) doc = dynamic_cast<CPrismalDoc*>(t->OpenDocumentFile(nullptr));
    // A failure here ends SetUp, but GoogleTest still runs TearDown, which is why TearDown checks
    // the pointer again.
    ASSERT_NE(doc, nullptr);
    realWindows = doc->GetWindows();
  }
  void TearDown() override {
    if (doc) {
      // The workspace's own window layer closes its frames (a test may have lent it bars).
      doc->SetWindows(realWindows);
      // A test's selections and mode changes mark the workspace modified. Clearing the flag lets
      // the program close without a question.
      doc->SetModifiedFlag(FALSE);
    }
    Close(app);
    AppTest::TearDown();
  }

  // The state the route gives the command now: enabled, checked.
  std::pair<bool, bool> State(UINT id) {
    // Asks through the main frame, as a menu would, so the answer comes from whichever handler on
    // the command route takes the id.
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(main, TRUE);
    return {ui.IsEnabled() != FALSE, ui.GetCheck() != 0};
  }

  std::unique_ptr<CKestraneApp> app;
  CMainFrame* main = nullptr;
  CPrismalDoc* doc = nullptr;
  // The window layer the workspace was opened with, kept because a test may swap in a BarWindows
  // from its own stack, which is gone by the time TearDown runs.
  KWorkspaceWindows* realWindows = nullptr;
};

TEST_F(WorkspaceModesTest, TheModeMenuChangesLevelAndModeWithItsChecksAndEnables) {
  // The three states a command may be in here. A disabled but checked command matches none of them
  // and fails the comparison.
  const std::pair<bool, bool> on{true, true}, offered{true, false}, off{false, false};
  // A new workspace: root level, add mode, no restriction; nothing to select or transform.
  EXPECT_EQ(State(ID_LEVEL_ROOT), on);
  EXPECT_EQ(State(ID_LEVEL_POINT), off);
  EXPECT_EQ(State(ID_MODE_ADD), on);
  EXPECT_EQ(State(ID_MODE_SELECT), offered);
  EXPECT_EQ(State(ID_MODE_MOVE), off);
  EXPECT_EQ(State(ID_RESTRICT_NONE), on);
  EXPECT_EQ(State(ID_MODE_CURVED_DRAG), offered);
  EXPECT_EQ(State(ID_EDIT_SELECT_ALL), off);
  EXPECT_EQ(State(ID_OBJECT_DELETE), off);
  EXPECT_EQ(State(ID_VIEW_REDRAW_ALL), offered);
  EXPECT_EQ(State(ID_END_OPERATION), offered);

  auto* form = new KObject;
  form->SetName("Ball");
  doc->m_objects.AddTail(form);
  EXPECT_EQ(State(ID_EDIT_SELECT_ALL), offered);
  EXPECT_EQ(State(ID_EDIT_INVERT_SELECTION), offered);
  // Being in the workspace is enough for Select All; the point level, Move and Delete need a
  // selected form. This form is empty, and the polygon level and component selection stay off.
  doc->m_objects.Select(form, TRUE);
  EXPECT_EQ(State(ID_LEVEL_POINT), offered);
  EXPECT_EQ(State(ID_LEVEL_POLYGON), off);
  EXPECT_EQ(State(ID_MODE_MOVE), offered);
  EXPECT_EQ(State(ID_OBJECT_DELETE), offered);
  EXPECT_EQ(State(ID_EDIT_SELECT_ALL_COMPONENTS), off);

  EXPECT_TRUE(main->ExecuteCommand(ID_MODE_MOVE));
  EXPECT_EQ(doc->m_editMode, kModeMove);
  EXPECT_EQ(State(ID_MODE_MOVE), on);
  EXPECT_EQ(State(ID_MODE_ADD), offered);
  EXPECT_TRUE(doc->IsModified());

  EXPECT_TRUE(main->ExecuteCommand(ID_LEVEL_POINT));
  EXPECT_EQ(doc->m_level, kLevelPoint);
  // A level change also ends Move and returns to Select mode.
  EXPECT_EQ(doc->m_editMode, kModeSelect);
  EXPECT_EQ(State(ID_LEVEL_POINT), on);
  EXPECT_EQ(State(ID_LEVEL_ROOT), offered);
  EXPECT_EQ(State(ID_MODE_SELECT), on);

  // The restrictions: one checked at a time, the document not marked.
  doc->SetModifiedFlag(FALSE);
  // The flag was cleared just above, so the check after this command shows that a restriction,
  // unlike the mode change earlier, does not mark the document.
  EXPECT_TRUE(main->ExecuteCommand(ID_RESTRICT_VERTICAL));
  EXPECT_EQ(doc->m_dragRestriction, kDragVerticalOnly);
  EXPECT_EQ(State(ID_RESTRICT_VERTICAL), on);
  EXPECT_EQ(State(ID_RESTRICT_NONE), offered);
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(WorkspaceModesTest, CurvedDragTakesTheDialogsValuesOnOkOnly) {
  ScopedModalAnswerer answers;
  // Answers are used in the order they are queued: this one serves the first command and presses
  // OK, the next serves the second and cancels.
  answers.Then([](KModalRun& run) {
    EXPECT_EQ(run.GetTemplateId(), UINT(IDD_CURVED_DRAG));
    EXPECT_EQ(run.GetItemCheck(IDC_CURVED_DISABLE), 1);
    // Both checks are set by hand, so exactly one of the pair is on when OK reads them, whether or
    // not the dialog clears the other itself.
    run.SetItemCheck(IDC_CURVED_DISABLE, 0);
    run.SetItemCheck(IDC_CURVED_BELL, 1);
    run.SetItemText(IDC_CURVED_RADIUS, "75");
    run.SetItemText(IDC_CURVED_EXPONENT, "2");
    return IDOK;
  });
  answers.Then([](KModalRun& run) {
    // Chooses the opposite of what was accepted before. If Cancel stored anything, the type would
    // no longer be 3 after the second command.
    run.SetItemCheck(IDC_CURVED_BELL, 0);
    run.SetItemCheck(IDC_CURVED_DISABLE, 1);
    return IDCANCEL;
  });
  EXPECT_TRUE(main->ExecuteCommand(ID_MODE_CURVED_DRAG));
  EXPECT_EQ(doc->m_falloffType, 3);
  EXPECT_EQ(doc->m_falloffRadius, 75.0);
  EXPECT_EQ(doc->m_falloffExponent, 2.0);
  // The command's check shows that a falloff is active; in a new workspace it is enabled but
  // unchecked.
  EXPECT_EQ(State(ID_MODE_CURVED_DRAG), (std::pair<bool, bool>{true, true}));
  EXPECT_EQ(main->GetStatusBar()->GetPaneText(0), CString("Curved drag enabled"));
  EXPECT_TRUE(main->ExecuteCommand(ID_MODE_CURVED_DRAG));
  EXPECT_EQ(doc->m_falloffType, 3);
  EXPECT_EQ(answers.Unexpected(), 0);
}

TEST_F(WorkspaceModesTest, TheObjectListBarFollowsTheSelectionBothWays) {
  BarWindows windows(main);
  doc->SetWindows(&windows);
  auto* form = new KObject;
  form->SetName("Ball");
  auto* camera = new KCamera;
  camera->SetName("Cam1");
  doc->m_objects.AddTail(form);
  doc->m_objects.AddTail(camera);
  // Only the second entry is selected, so the bar must copy the selection itself and not simply
  // mark its first entry.
  doc->m_objects.Select(camera, TRUE);

  main->SetObjectListDocument(doc);
  CObjectListBar& bar = main->GetObjectListBar();
  ASSERT_EQ(bar.GetCount(), 2);
  EXPECT_EQ(bar.m_list.GetText(0), "Ball");
  EXPECT_EQ(bar.GetSelectedData(), (std::vector<KRoot*>{camera}));

  // A click on the form's entry selects it in the workspace.
  auto* widget = dynamic_cast<QListWidget*>(WidgetOf(&bar.m_list));
  ASSERT_NE(widget, nullptr);
  // Changes the selection in the Qt widget, not in the document, so the change has to travel from
  // the bar to the workspace. Events are then processed so that anything queued arrives before the
  // checks.
  widget->item(0)->setSelected(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->IsSelected());
  // The camera stays selected: the bar adds to the selection and does not replace it.
  EXPECT_EQ(doc->m_objects.GetSelectedCount(), 2);

  // The workspace's Select All and level changes show in the bar.
  main->ExecuteCommand(ID_EDIT_INVERT_SELECTION);
  // Form and camera were both selected, so inverting leaves nothing selected.
  EXPECT_TRUE(bar.GetSelectedData().empty());
  // The layer level needs a selected form, and the inversion has just cleared the selection.
  doc->m_objects.Select(form, TRUE);
  main->ExecuteCommand(ID_LEVEL_LAYER);
  EXPECT_EQ(doc->m_level, kLevelLayer);
  // The list shows roots, so it accepts input only at the root level.
  EXPECT_FALSE(bar.m_list.IsWindowEnabled());
  main->ExecuteCommand(ID_LEVEL_ROOT);
  EXPECT_TRUE(bar.m_list.IsWindowEnabled());

  // Relative refreshes the placement bar from the selection.
  main->ExecuteCommand(ID_MODE_MOVE);
  form->SetPosition(CVector(4, 5, 6));
  doc->UpdatePlacementBar();
  EXPECT_EQ(main->GetPlacementBar().m_editX.GetWindowText(), "4.000000");
  main->GetPlacementBar().m_relative.SetCheck(BST_CHECKED);
  // Setting the check from code sends no click, so the notification is sent by hand, with the
  // control's id in the low word and BN_CLICKED in the high word.
  main->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLACEMENT_RELATIVE, BN_CLICKED), 0);
  // In relative mode the field holds an offset, which starts at 0, and no longer the position 4.
  EXPECT_EQ(main->GetPlacementBar().m_editX.GetWindowText(), "0.000000");

  // Another workspace, at the layer level: the bar shows its roots, disabled; back again, enabled.
  CPrismalDoc* other = nullptr;
  for (CDocTemplate* t : app->GetDocManager()->GetTemplates())
    if (t->GetResourceId() == IDR_WORKSPACE) other = dynamic_cast<CPrismalDoc*>(t->OpenDocumentFile(nullptr));
  ASSERT_NE(other, nullptr);
  KWorkspaceWindows* otherWindows = other->GetWindows();
  // One BarWindows can serve both workspaces, since it holds nothing but the main frame.
  other->SetWindows(&windows);
  auto* lamp = new KObject;
  lamp->SetName("Lamp");
  other->m_objects.AddTail(lamp);
  other->m_level = kLevelLayer;
  // Its view's focus attached it to the bar when it opened; it is attached again now that it
  // holds the lamp.
  main->SetObjectListDocument(nullptr);
  main->SetObjectListDocument(other);
  EXPECT_EQ(bar.GetCount(), 1);
  EXPECT_FALSE(bar.m_list.IsWindowEnabled());
  // Going back changes both the count, from 1 to 2, and the enabled state, because the first
  // workspace is at the root level again.
  main->SetObjectListDocument(doc);
  EXPECT_EQ(bar.GetCount(), 2);
  EXPECT_TRUE(bar.m_list.IsWindowEnabled());
  // TearDown restores only the fixture's own workspace, so this one gets its window layer and a
  // clear flag back here, before the local BarWindows is destroyed.
  other->SetWindows(otherWindows);
  other->SetModifiedFlag(FALSE);

  // Detaches the bar while the lent window layer still exists.
  main->SetObjectListDocument(nullptr);
}

}  // namespace

namespace {

// Returns the picture of the cursor set on the view's client widget. The image is null when the
// widget has no cursor of its own, since Qt would then report an inherited one, and also for a
// standard shape such as the arrow, which has no pixmap.
QImage CursorImage(CWnd& wnd) {
  QWidget* client = ClientOf(&wnd);
  if (!client || !client->testAttribute(Qt::WA_SetCursor)) return QImage();
  return client->cursor().pixmap().toImage();
}

TEST_F(WorkspaceModesTest, EachViewsCursorFollowsTheModeAndTheRestriction) {
  std::vector<CPrismalView*> views;
  for (CDocumentObserver* o : doc->Observers())
    if (auto* view = dynamic_cast<CPrismalView*>(o)) views.push_back(view);
  ASSERT_FALSE(views.empty());
  CPrismalView& view = *views.front();
  // Set explicitly, because the first view found could be the camera view, which has no mode
  // cursors.
  view.GetProjection().SetViewType(kViewTop);

  // Each mode and restriction has a picture of its own.
  std::vector<QImage> seen;
  for (int mode = kModeSelect; mode <= kModeMove; ++mode)
    for (int restriction = kDragFree; restriction <= kDragVerticalOnly; ++restriction) {
      // The fields are written directly, so no command refreshes the view and RefreshCursor alone
      // must pick up the new state.
      doc->m_editMode = mode;
      doc->m_dragRestriction = restriction;
      view.RefreshCursor();
      const QImage image = CursorImage(view);
      ASSERT_FALSE(image.isNull()) << mode << " " << restriction;
      // Compares with the pictures of all earlier combinations, so two that share a cursor fail at
      // the second one.
      EXPECT_EQ(std::find(seen.begin(), seen.end(), image), seen.end()) << mode << " " << restriction;
      seen.push_back(image);
    }
  doc->m_editMode = kModeSelect;
  doc->m_dragRestriction = kDragFree;
  view.RefreshCursor();
  // Back at the first combination the first picture must return, so the cursor depends on the
  // current state and not on what was shown before.
  EXPECT_EQ(CursorImage(view), seen.front());

  // A camera view keeps the arrow; ending zoom modes that are off writes nothing.
  view.GetProjection().SetViewType(kViewCamera);
  view.RefreshCursor();
  EXPECT_TRUE(CursorImage(view).isNull());
  // A known text to compare with: had EndZoomModes written to the pane, it would be gone.
  main->GetStatusBar()->SetPaneText(0, "Ready");
  view.EndZoomModes();
  EXPECT_EQ(main->GetStatusBar()->GetPaneText(0), CString("Ready"));
}

TEST_F(WorkspaceModesTest, ModeAndRestrictionCommandsRefreshEveryViewsCursor) {
  std::vector<CPrismalView*> views;
  for (CDocumentObserver* o : doc->Observers())
    if (auto* view = dynamic_cast<CPrismalView*>(o))
      if (view->GetProjection().GetViewType() != kViewCamera) views.push_back(view);
  // With a single view the test could not tell refreshing every view from refreshing one. Camera
  // views are left out above because their cursor does not follow the mode.
  ASSERT_GE(views.size(), 2u);
  auto* form = new KObject;
  form->SetName("Ball");
  doc->m_objects.AddTail(form);
  // Move is enabled only with a selection, so without this the command below would not run.
  doc->m_objects.Select(form, TRUE);
  ASSERT_TRUE(main->ExecuteCommand(ID_MODE_SELECT));
  const QImage select = CursorImage(*views.front());
  ASSERT_TRUE(main->ExecuteCommand(ID_MODE_MOVE));
  for (CPrismalView* view : views) EXPECT_NE(CursorImage(*view), select);
  const QImage move = CursorImage(*views.back());
  // The mode is still Move, so any difference from the picture just taken comes from the
  // restriction.
  ASSERT_TRUE(main->ExecuteCommand(ID_RESTRICT_HORIZONTAL));
  for (CPrismalView* view : views) EXPECT_NE(CursorImage(*view), move);
}

TEST_F(WorkspaceModesTest, OnlyTheAttachedWorkspaceWritesIntoTheObjectList) {
  CPrismalDoc* other = nullptr;
  for (CDocTemplate* t : app->GetDocManager()->GetTemplates())
    if (t->GetResourceId() == IDR_WORKSPACE) other = dynamic_cast<CPrismalDoc*>(t->OpenDocumentFile(nullptr));
  ASSERT_NE(other, nullptr);
  main->SetObjectListDocument(doc);
  // The attached workspace is empty, so a lamp that reached the bar by mistake would raise the
  // count to 1.
  ASSERT_EQ(main->GetObjectListBar().GetCount(), 0);
  // Here both workspaces keep their own window layers, which hand out the list box only to the
  // attached one. AddToObjectList below must cope with this null.
  EXPECT_EQ(other->GetWindows()->GetObjectListBox(), nullptr);
  auto* lamp = new KObject;
  lamp->SetName("Lamp");
  other->m_objects.AddTail(lamp);
  other->AddToObjectList(lamp);
  EXPECT_EQ(main->GetObjectListBar().GetCount(), 0);
  EXPECT_NE(doc->GetWindows()->GetObjectListBox(), nullptr);
  other->SetModifiedFlag(FALSE);
}

}  // namespace

namespace {

void SendKey(QWidget* to, int key, Qt::KeyboardModifiers mods) {
  // sendEvent delivers at once and does not take ownership, so the events can live on the stack
  // and the key's effect can be checked as soon as this returns.
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods);
  QApplication::sendEvent(to, &release);
}

TEST_F(WorkspaceModesTest, TheModeKeysReachTheWorkspace) {
  QWidget* view = nullptr;
  for (CDocumentObserver* o : doc->Observers())
    if (auto* v = dynamic_cast<CView*>(o)) view = ClientOf(v);
  ASSERT_NE(view, nullptr);
  auto* form = new KObject;
  doc->m_objects.AddTail(form);
  doc->m_objects.Select(form, TRUE);

  // A key press and the level, mode and restriction the workspace must have after it.
  struct Key {
    int key;
    Qt::KeyboardModifiers mods;
    int level, mode, restriction;
  };
  // The rows depend on their order, as each starts from the state the one before left. Ctrl+Down,
  // for example, shows something only because Ctrl+Up has just set the vertical restriction, and
  // Ctrl+2 must turn Move back into Select.
  const Key keys[] = {
      {Qt::Key_M, Qt::ControlModifier, kLevelRoot, kModeMove, kDragFree},
      {Qt::Key_Left, Qt::ControlModifier, kLevelRoot, kModeMove, kDragHorizontalOnly},
      {Qt::Key_Up, Qt::ControlModifier, kLevelRoot, kModeMove, kDragVerticalOnly},
      {Qt::Key_Down, Qt::ControlModifier, kLevelRoot, kModeMove, kDragFree},
      {Qt::Key_2, Qt::ControlModifier, kLevelPoint, kModeSelect, kDragFree},
      {Qt::Key_BracketLeft, Qt::ControlModifier, kLevelPoint, kModeAdd, kDragFree},
      {Qt::Key_BracketRight, Qt::ControlModifier, kLevelPoint, kModeSelect, kDragFree},
      {Qt::Key_1, Qt::ControlModifier, kLevelRoot, kModeSelect, kDragFree},
      {Qt::Key_F, Qt::ControlModifier, kLevelRoot, kModeScale, kDragFree},
      {Qt::Key_R, Qt::ControlModifier, kLevelRoot, kModeRotate, kDragFree},
  };
  for (const Key& k : keys) {
    SendKey(view, k.key, k.mods);
    EXPECT_EQ(doc->m_level, k.level) << "key " << k.key;
    EXPECT_EQ(doc->m_editMode, k.mode) << "key " << k.key;
    EXPECT_EQ(doc->m_dragRestriction, k.restriction) << "key " << k.key;
  }
  SendKey(view, Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(main->GetStatusBar()->GetPaneText(0), CString("Redrawing all views"));
}

}  // namespace
