// The Properties sheets and their pages, run through the modal hook as a user fills them: ranges, the
// camera list, the clone box, Browse and Edit, the information lines, Help, and the sheets the scene's
// objects show through their hooks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/property_pages.h"
#include "app/property_sheets.h"
#include "appearance/environment.h"
#include "appearance/material.h"
#include "platform/core/edit_hook.h"
#include "platform/core/message_box.h"
#include "platform/core/program_folder.h"
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/frame.h"
#include "platform/ui/modal.h"
#include "resources/ids.h"
#include "resources/program_resources.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/layer.h"
#include "scene/light.h"
#include "scene/point.h"
#include "scene/polygon.h"
#include "scene/view_record.h"
#include "scene/workspace.h"
#include "tests/app/app_fixture.h"
#include "tests/common/temp_dir.h"

namespace {

// The program's templates and the sheets installed; every modal run must be answered.
class PropertySheetTest : public ::testing::Test {
 protected:
  // The resources and the sheets go in before the answerers, and TearDown takes them away in the
  // opposite order. The former resource set is kept so that it can be put back.
  void SetUp() override {
    m_previous = SetResources(&ProgramResources());
    InstallPropertySheets();
    m_modal = std::make_unique<ScopedModalAnswerer>();
    m_messages = std::make_unique<ScopedMessageBoxAnswerer>(IDOK);
  }
  void TearDown() override {
    // Objects waiting for a deferred delete are destroyed here, while the hooks and the resources
    // are still installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_modal->Unexpected(), 0) << "a modal run the test did not answer";
    m_messages.reset();
    m_modal.reset();
    RemovePropertySheets();
    SetResources(m_previous);
  }

  // Answers are queued and used in order, one for each modal run. A dialog opened from within an
  // answer takes the next one in the queue, so a sheet's answer is queued before those of the
  // dialogs it opens. A sheet that refuses OK runs again and also takes the next answer.
  std::unique_ptr<ScopedModalAnswerer> m_modal;
  std::unique_ptr<ScopedMessageBoxAnswerer> m_messages;
  const KResourceSet* m_previous = nullptr;
};

// The texts are compared whole, so the limit in the message shows which range a field was checked
// against: this one for world width and grid size, 0.01 for a view width, 0.1 for a camera's view
// plane.
const char* const kBetween0 = "Please enter a number between 0 and 30000.";
const char* const kBetween001 = "Please enter a number between 0.01 and 30000.";
const char* const kBetween01 = "Please enter a number between 0.1 and 30000.";

std::vector<CString> Tabs(KModalRun& run) { return run.GetItemStrings(AFX_IDC_TAB_CONTROL); }

KCamera* AddCamera(CPrismalDoc& doc, const char* name) {
  auto* camera = new KCamera;
  camera->SetName(name);
  doc.m_objects.AddTail(camera);
  return camera;
}

// A form with the given numbers of points and of polygons in one layer.
KObject* MakeForm(const char* name, int points, int polygons) {
  // Only the counts matter to the sheets, so the points simply lie along the x axis and the
  // polygons stay empty.
  auto* form = new KObject;
  form->SetName(name);
  for (int i = 0; i < points; ++i) form->GetPoints().AddTail(new KPoint(i, 0, 0));
  auto* layer = new KLayer;
  for (int i = 0; i < polygons; ++i) layer->GetPolygons().AddTail(new KPolygon);
  form->GetLayers().AddTail(layer);
  return form;
}

// As a vector, the three channels are compared and printed together when an expectation fails.
std::vector<double> Rgb(const KColor& c) { return {c.x, c.y, c.z}; }

// The file only has to exist, since Browse asks for an existing file and the tests that use this
// check the stored name, not the content. The temporary stream closes at the end of its statement,
// so the file is complete on return.
void WriteFile(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

}  // namespace

// ---- views ----

TEST_F(PropertySheetTest, ParallelViewPageTakesOnlyValuesInItsRanges) {
  // One field is typed in each case. Redraw is expected when the view width or the grid size
  // really changes: a grid of 0 asks for it, a grid of 10 equals the value already there and does
  // not, and neither a world width nor a name does.
  struct Case {
    UINT field;
    const char* text;
    const char* message;  // null: accepted
    BOOL redraw;
  };
  const Case cases[] = {
      {IDC_PROP_VIEW_WIDTH, "0.005", kBetween001, FALSE},
      {IDC_PROP_VIEW_WIDTH, "30000.5", kBetween001, FALSE},
      {IDC_PROP_VIEW_WIDTH, "0.01", nullptr, TRUE},
      {IDC_PROP_WORLD_WIDTH, "0", nullptr, FALSE},
      {IDC_PROP_WORLD_WIDTH, "-0.5", kBetween0, FALSE},
      {IDC_PROP_GRID_SIZE, "0", nullptr, TRUE},
      {IDC_PROP_GRID_SIZE, "30001", kBetween0, FALSE},
      {IDC_PROP_GRID_SIZE, "10", nullptr, FALSE},
      {IDC_PROP_NAME, "Plan", nullptr, FALSE},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // A fresh record for each case, so that no value typed in one case reaches the next. The view
    // type is set before Reset, and the sheet must then show the defaults checked below, with the
    // name Top.
    KViewRecord record;
    record.GetProjection().SetViewType(kViewTop);
    record.Reset();
    BYTE snap = 0;
    // Starts as neither TRUE nor FALSE, so the comparison after an accepted OK passes only if the
    // call has written it.
    BOOL redraw = -1;
    m_messages->Clear();
    m_modal->Then([&](KModalRun& run) {
      EXPECT_EQ(run.GetCaption(), "Parallel View Properties");
      EXPECT_EQ(Tabs(run), (std::vector<CString>{"General"}));
      EXPECT_EQ(run.GetItemText(IDC_PROP_GRID_SIZE), "10");
      EXPECT_EQ(run.GetItemText(IDC_PROP_VIEW_WIDTH), "200");
      EXPECT_EQ(run.GetItemText(IDC_PROP_WORLD_WIDTH), "1000");
      EXPECT_EQ(run.GetItemText(IDC_PROP_NAME), "Top");
      EXPECT_EQ(run.GetItemCheck(IDC_PROP_GRID_SNAP), 0);
      EXPECT_TRUE(run.SetItemText(c.field, c.text));
      return int(IDOK);
    });
    // A refused value keeps the sheet open for another run, which this answer cancels. It is
    // queued for refused cases alone, because an unused answer would stay in the queue and be
    // taken by the next case's sheet.
    if (c.message) m_modal->ThenButton(IDCANCEL);
    const BOOL ok = EditParallelViewProperties(record, snap, redraw);
    const KViewTran& p = record.GetProjection();
    if (c.message) {
      EXPECT_FALSE(ok) << "case " << i;
      EXPECT_EQ(m_messages->Texts(), (std::vector<CString>{c.message})) << "case " << i;
      // A refused OK followed by Cancel must leave all three numbers at their defaults, not just
      // the one that was refused.
      EXPECT_EQ(p.GetViewWidth(), 200.0) << "case " << i;
      EXPECT_EQ(p.GetWorldWidth(), 1000.0) << "case " << i;
      EXPECT_EQ(record.GetGridSpacing(), 10.0) << "case " << i;
      continue;
    }
    EXPECT_TRUE(ok) << "case " << i;
    EXPECT_TRUE(m_messages->Texts().empty()) << "case " << i;
    EXPECT_EQ(redraw, c.redraw) << "case " << i;
    // The typed field must hold the typed number and the other fields their defaults. With "0.01"
    // as view width, the view is 0.01 wide while the world stays at 1000 and the grid at 10. For
    // the name case the parsed number is not used.
    const double typed = std::strtod(c.text, nullptr);
    EXPECT_EQ(p.GetViewWidth(), c.field == IDC_PROP_VIEW_WIDTH ? typed : 200.0) << "case " << i;
    EXPECT_EQ(p.GetWorldWidth(), c.field == IDC_PROP_WORLD_WIDTH ? typed : 1000.0) << "case " << i;
    EXPECT_EQ(record.GetGridSpacing(), c.field == IDC_PROP_GRID_SIZE ? typed : 10.0) << "case " << i;
    EXPECT_EQ(record.GetName(), c.field == IDC_PROP_NAME ? CString(c.text) : CString("Top")) << "case " << i;
  }
}

TEST_F(PropertySheetTest, ParallelViewPageReportsTheFirstBadFieldInExchangeOrderAndKeepsSnap) {
  KViewRecord record;
  record.GetProjection().SetViewType(kViewFront);
  record.Reset();
  BYTE snap = 0;
  BOOL redraw = FALSE;
  // Three fields are wrong at once. They are typed world width first, but the page reads the grid
  // size first, then the view width, then the world width, so the order of the messages is the
  // page's and not the user's.
  m_modal->Then([&](KModalRun& run) {
    run.SetItemText(IDC_PROP_NAME, "Elevation");
    run.SetItemText(IDC_PROP_WORLD_WIDTH, "-1");
    run.SetItemText(IDC_PROP_VIEW_WIDTH, "0.005");
    run.SetItemText(IDC_PROP_GRID_SIZE, "-1");
    run.SetItemCheck(IDC_PROP_GRID_SNAP, 1);
    return int(IDOK);
  });
  // This and the two answers after it correct just the field refused last. The name and the snap
  // box are set in the first answer alone, so finding them in the record at the end shows that a
  // refusal does not throw away what was typed.
  m_modal->Then([&](KModalRun& run) {
    run.SetItemText(IDC_PROP_GRID_SIZE, "5");
    return int(IDOK);
  });
  m_modal->Then([&](KModalRun& run) {
    run.SetItemText(IDC_PROP_VIEW_WIDTH, "50");
    return int(IDOK);
  });
  m_modal->Then([&](KModalRun& run) {
    run.SetItemText(IDC_PROP_WORLD_WIDTH, "400");
    return int(IDOK);
  });
  ASSERT_TRUE(EditParallelViewProperties(record, snap, redraw));
  // The messages in turn: grid size -1 against 0, view width 0.005 against 0.01, world width -1
  // against 0.
  EXPECT_EQ(m_messages->Texts(), (std::vector<CString>{kBetween0, kBetween001, kBetween0}));
  EXPECT_EQ(record.GetGridSpacing(), 5.0);
  EXPECT_EQ(record.GetProjection().GetViewWidth(), 50.0);
  EXPECT_EQ(record.GetProjection().GetWorldWidth(), 400.0);
  EXPECT_EQ(record.GetName(), "Elevation");
  EXPECT_EQ(snap, 1);
  EXPECT_TRUE(redraw);
}

TEST_F(PropertySheetTest, CameraViewPageSelectsTheViewsCameraByItselfNotByItsName) {
  // Cameras in list order, the one the view looks through (-1: its own default camera), the
  // entry expected selected.
  struct Case {
    // Cam1 is also the beginning of Cam10, so a selection made by matching the start of a name
    // could land on the wrong entry. Both creation orders are tried with both cameras.
    std::vector<const char*> names;
    int looking;
    const char* selected;
  };
  const Case cases[] = {
      {{"Cam1", "Cam10"}, 0, "Cam1"},
      {{"Cam10", "Cam1"}, 1, "Cam1"},
      {{"Cam1", "Cam10"}, 1, "Cam10"},
      {{"Cam10", "Cam1"}, 0, "Cam10"},
      {{"Cam1", "Cam10"}, -1, nullptr},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    CPrismalDoc doc;
    std::vector<KCamera*> cameras;
    for (const char* name : cases[i].names) cameras.push_back(AddCamera(doc, name));
    // An object that is no camera, which must not turn up in the camera list.
    doc.m_objects.AddTail(new KLight);
    KViewRecord record;
    record.GetProjection().SetViewType(kViewCamera);
    // In the second case the cameras are created as Cam10, Cam1 and the view looks through index
    // 1, which is Cam1. The list on the page is sorted, so the entry expected selected is 0 there:
    // positions in the document and in the list must not be mixed up.
    if (cases[i].looking >= 0) record.GetProjection().SetCamera(cameras[std::size_t(cases[i].looking)]);
    // Taken before the sheet runs. For a view without a chosen camera this is its own default
    // camera, so the comparison after OK covers that case too.
    KCamera* before = record.GetProjection().GetCamera();
    m_modal->Then([&](KModalRun& run) {
      EXPECT_EQ(run.GetCaption(), "Camera View Properties");
      EXPECT_EQ(run.GetItemStrings(IDC_PROP_CAMERA_LIST), (std::vector<CString>{"Cam1", "Cam10"})) << "case " << i;
      const int sel = run.GetItemSelection(IDC_PROP_CAMERA_LIST);
      if (cases[i].selected) {
        // The answer returns an int, so ASSERT cannot be used to leave it; the index is tested
        // again before it is used on the list.
        EXPECT_GE(sel, 0) << "case " << i;
        if (sel >= 0) {
          EXPECT_EQ(run.GetItemStrings(IDC_PROP_CAMERA_LIST)[std::size_t(sel)], cases[i].selected) << "case " << i;
        }
      } else {
        EXPECT_EQ(sel, -1) << "case " << i;
      }
      return int(IDOK);
    });
    ASSERT_TRUE(EditCameraViewProperties(doc, record)) << "case " << i;
    // OK without a change keeps the view's camera (the default one when nothing was selected).
    EXPECT_EQ(record.GetProjection().GetCamera(), before) << "case " << i;
  }
}

TEST_F(PropertySheetTest, CameraViewPageTakesTheChosenCameraTheFlagsAndTheName) {
  CPrismalDoc doc;
  // Both cameras have the same name, so only the pointer tells them apart, and a page that looked
  // the choice up by name could return the wrong one.
  KCamera* first = AddCamera(doc, "Same");
  KCamera* second = AddCamera(doc, "Same");
  KViewRecord record;
  // A reference into the record, so the checks after each run of the sheet read what that run
  // stored.
  KViewTran& p = record.GetProjection();
  p.SetViewType(kViewCamera);
  p.SetCamera(second);
  p.SetDisplayEditingObjects(0);
  p.SetBackFaceCulling(0);
  record.SetName("Camera");
  // Two entries with one name: OK keeps the second camera, the one the view looks through.
  m_modal->Then([&](KModalRun& run) {
    EXPECT_EQ(run.GetItemText(IDC_PROP_NAME), "Camera");
    EXPECT_EQ(run.GetItemCheck(IDC_PROP_DISPLAY_EDITING), 0);
    EXPECT_EQ(run.GetItemCheck(IDC_PROP_BACK_FACING), 0);
    run.SetItemCheck(IDC_PROP_DISPLAY_EDITING, 1);
    run.SetItemCheck(IDC_PROP_BACK_FACING, 1);
    run.SetItemText(IDC_PROP_NAME, "Through");
    return int(IDOK);
  });
  ASSERT_TRUE(EditCameraViewProperties(doc, record));
  EXPECT_EQ(p.GetCamera(), second);
  EXPECT_EQ(p.GetDisplayEditingObjects(), 1);
  EXPECT_EQ(p.GetBackFaceCulling(), 1);
  EXPECT_EQ(record.GetName(), "Through");

  // Choosing the other entry, then none.
  m_modal->Then([&](KModalRun& run) {
    const int sel = run.GetItemSelection(IDC_PROP_CAMERA_LIST);
    // With two entries, 1 - sel names the other one whichever way the two equal names were sorted:
    // 0 becomes 1 and 1 becomes 0.
    run.SetItemSelection(IDC_PROP_CAMERA_LIST, 1 - sel);
    return int(IDOK);
  });
  ASSERT_TRUE(EditCameraViewProperties(doc, record));
  EXPECT_EQ(p.GetCamera(), first);
  m_modal->Then([&](KModalRun& run) {
    EXPECT_EQ(run.GetItemCheck(IDC_PROP_DISPLAY_EDITING), 1);
    // OK with nothing selected takes the view back to its default camera, which is the reverse of
    // choosing an entry.
    run.SetItemSelection(IDC_PROP_CAMERA_LIST, -1);
    return int(IDOK);
  });
  ASSERT_TRUE(EditCameraViewProperties(doc, record));
  EXPECT_TRUE(p.HasDefaultCamera());

  // Cancel changes nothing.
  m_modal->Then([&](KModalRun& run) {
    // Entry 0 is a real camera, so if Cancel stored the selection the view would no longer have
    // its default camera.
    run.SetItemSelection(IDC_PROP_CAMERA_LIST, 0);
    run.SetItemText(IDC_PROP_NAME, "Lost");
    return int(IDCANCEL);
  });
  EXPECT_FALSE(EditCameraViewProperties(doc, record));
  EXPECT_TRUE(p.HasDefaultCamera());
  EXPECT_EQ(record.GetName(), "Through");
}

// ---- cameras and lights ----

TEST_F(PropertySheetTest, CameraSheetRefusesAViewPlaneBelowATenthAndAnswersTrueAfterOk) {
  KCamera camera;
  camera.SetName("CAMERA1");
  m_modal->Then([&](KModalRun& run) {
    EXPECT_EQ(run.GetCaption(), "Camera Properties");
    EXPECT_EQ(Tabs(run), (std::vector<CString>{"General"}));
    EXPECT_EQ(run.GetItemText(IDC_PROP_NAME), "CAMERA1");
    EXPECT_EQ(run.GetItemText(IDC_PROP_VIEW_PLANE_DISTANCE), "10");
    EXPECT_EQ(run.GetItemText(IDC_PROP_VIEW_PLANE_WIDTH), "10");
    run.SetItemText(IDC_PROP_NAME, "Eye");
    // The distance 0.05 lies below the limit of 0.1 and is refused, while the width 0.1 lies on
    // the limit and is accepted. That is why one message is expected, and why the second answer
    // corrects the distance alone.
    run.SetItemText(IDC_PROP_VIEW_PLANE_DISTANCE, "0.05");
    run.SetItemText(IDC_PROP_VIEW_PLANE_WIDTH, "0.1");
    return int(IDOK);
  });
  m_modal->Then([&](KModalRun& run) {
    run.SetItemText(IDC_PROP_VIEW_PLANE_DISTANCE, "25");
    return int(IDOK);
  });
  EXPECT_TRUE(camera.ShowProperties());
  EXPECT_EQ(m_messages->Texts(), (std::vector<CString>{kBetween01}));
  EXPECT_EQ(camera.GetName(), "Eye");
  EXPECT_EQ(camera.GetViewPlaneDistance(), 25.0);
  EXPECT_EQ(camera.GetViewPlaneWidth(), 0.1);

  m_modal->Then([&](KModalRun& run) {
    run.SetItemText(IDC_PROP_NAME, "Lost");
    return int(IDCANCEL);
  });
  // The answer follows the button: FALSE after Cancel, where the same sheet gave TRUE after OK.
  EXPECT_FALSE(camera.ShowProperties());
  EXPECT_EQ(camera.GetName(), "Eye");
}

TEST_F(PropertySheetTest, LightSheetPicksItsColourInSelectColorAndAlwaysAnswersFalse) {
  KLight light;
  light.SetName("LIGHT1");
  // The colour dialog cancelled, then confirmed with a new red; the sheet cancelled, then OK.
  m_modal->Then([&](KModalRun& run) {
    EXPECT_EQ(run.GetCaption(), "Light Properties");
    EXPECT_EQ(run.GetItemText(IDC_PROP_NAME), "LIGHT1");
    // Each click opens the colour dialog inside this answer, and it takes the next one queued. The
    // first click meets the cancelled dialog and the second the confirmed one, before the name is
    // typed and the sheet itself is cancelled.
    EXPECT_TRUE(run.ClickItem(IDC_PROP_LIGHT_COLOR));
    EXPECT_TRUE(run.ClickItem(IDC_PROP_LIGHT_COLOR));
    run.SetItemText(IDC_PROP_NAME, "Sun");
    return int(IDCANCEL);
  });
  m_modal->Then([&](KModalRun& run) {
    EXPECT_EQ(run.GetTemplateId(), UINT(IDD_SELECT_COLOR));
    EXPECT_EQ(run.GetItemText(IDC_SELCOLOR_RED_EDIT), "255");
    run.SetItemText(IDC_SELCOLOR_RED_EDIT, "10");
    return int(IDCANCEL);
  });
  m_modal->Then([&](KModalRun& run) {
    EXPECT_EQ(run.GetItemText(IDC_SELCOLOR_RED_EDIT), "255") << "a cancelled choice is not kept";
    run.SetItemText(IDC_SELCOLOR_RED_EDIT, "10");
    return int(IDOK);
  });
  EXPECT_FALSE(light.ShowProperties());
  EXPECT_EQ(light.GetName(), "LIGHT1");
  // The second colour dialog was confirmed with a red of 10, but the sheet was cancelled
  // afterwards. A chosen colour reaches the light with the sheet's own OK, so the light is still
  // white.
  EXPECT_EQ(Rgb(light.GetColor()), (std::vector<double>{255, 255, 255}));

  m_modal->Then([&](KModalRun& run) {
    EXPECT_TRUE(run.ClickItem(IDC_PROP_LIGHT_COLOR));
    run.SetItemText(IDC_PROP_NAME, "Sun");
    return int(IDOK);
  });
  m_modal->Then([&](KModalRun& run) {
    run.SetItemText(IDC_SELCOLOR_GREEN_EDIT, "20");
    return int(IDOK);
  });
  EXPECT_FALSE(light.ShowProperties());
  EXPECT_EQ(light.GetName(), "Sun");
  // Only green was typed this time. Red is back at 255, so the 10 confirmed in the cancelled sheet
  // has not been carried over, and the sheet answers FALSE although OK was pressed.
  EXPECT_EQ(Rgb(light.GetColor()), (std::vector<double>{255, 20, 255}));
}

// ---- forms ----

TEST_F(PropertySheetTest, FormSheetFollowsTheCloneBoxRule) {
  // A form that is no clone, one that has clones, one that is a clone.
  struct Case {
    // A form that has clones cannot become one itself, so its box is disabled. A form that is a
    // clone loses the External and About pages and keeps General.
    bool clone;
    bool hasClones;
    std::vector<CString> tabs;
    bool boxEnabled;
  };
  const std::vector<CString> all{"General", "External", "About"};
  const Case cases[] = {
      {false, false, all, true},
      {false, true, all, false},
      {true, false, {"General"}, true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The two candidates are passed as Master, Alpha but listed sorted, so a clone of Master must
    // show entry 1 selected.
    KObject master, other, form;
    master.SetName("Master");
    other.SetName("Alpha");
    form.SetName("Box");
    if (c.clone) form.SetMaster(&master);
    // The call names no clone; it is enough to make the form count as one that has clones.
    if (c.hasClones) form.AddClone();
    m_modal->Then([&](KModalRun& run) {
      EXPECT_EQ(run.GetCaption(), "Form Properties");
      EXPECT_EQ(Tabs(run), c.tabs) << "case " << i;
      EXPECT_EQ(run.GetItemCheck(IDC_PROP_IS_CLONE), c.clone ? 1 : 0) << "case " << i;
      EXPECT_EQ(run.GetItemStrings(IDC_PROP_MASTER_LIST), (std::vector<CString>{"Alpha", "Master"})) << "case " << i;
      const int sel = run.GetItemSelection(IDC_PROP_MASTER_LIST);
      EXPECT_EQ(sel, c.clone ? 1 : -1) << "case " << i;
      // The list takes a choice only while the box is checked.
      EXPECT_EQ(run.SetItemSelection(IDC_PROP_MASTER_LIST, sel), c.clone ? TRUE : FALSE) << "case " << i;
      // A click on the disabled box must be refused and must not move any page. The two clicks
      // below would not apply to this case, so it ends here.
      if (!c.boxEnabled) {
        EXPECT_FALSE(run.ClickItem(IDC_PROP_IS_CLONE)) << "case " << i;
        EXPECT_EQ(Tabs(run), all) << "case " << i;
        return int(IDCANCEL);
      }
      // Each click moves the two pages out or back (External first).
      EXPECT_TRUE(run.ClickItem(IDC_PROP_IS_CLONE)) << "case " << i;
      // After one click the sheet shows the opposite state: a clone gets all three pages and loses
      // the use of the master list, and a form that was no clone keeps General and can choose a
      // master. The second click has to restore the tabs it started with.
      EXPECT_EQ(Tabs(run), c.clone ? all : std::vector<CString>{"General"}) << "case " << i;
      EXPECT_EQ(run.SetItemSelection(IDC_PROP_MASTER_LIST, 0), c.clone ? FALSE : TRUE) << "case " << i;
      EXPECT_TRUE(run.ClickItem(IDC_PROP_IS_CLONE)) << "case " << i;
      EXPECT_EQ(Tabs(run), c.tabs) << "case " << i;
      return int(IDCANCEL);
    });
    EXPECT_FALSE(form.ShowFormProperties({&master, &other})) << "case " << i;
    // The box was clicked twice before Cancel, and the master must be what it was before the sheet
    // opened.
    EXPECT_EQ(form.GetMaster(), c.clone ? &master : nullptr) << "case " << i;
    if (c.clone) form.SetMaster(nullptr);
  }
}

TEST_F(PropertySheetTest, FormSheetOkTakesTheMasterNameQuickDrawAndExternalHeader) {
  KObject master, form;
  master.SetName("Master");
  form.SetName("Box");
  form.SetFileName("BOX.FRM");
  // Edits on the External page, then the box checked with a master chosen: the form becomes a
  // clone; quick draw unchanged, so the answer is FALSE.
  m_modal->Then([&](KModalRun& run) {
    EXPECT_EQ(run.GetItemText(IDC_PROP_FORM_NAME), "Box");
    EXPECT_EQ(run.GetItemCheck(IDC_PROP_QUICK_DRAW), 0);
    // Pages are chosen by their position in the tab row: 0 is General, 1 External, 2 About.
    EXPECT_TRUE(run.SetItemSelection(AFX_IDC_TAB_CONTROL, 2));
    EXPECT_EQ(run.GetItemStrings(IDC_PROP_INFO_LIST),
              (std::vector<CString>{"File Name\tBOX.FRM", "Is Cloned\tNo", "Layers\t0", "Points\t0", "Polygons\t0"}));
    EXPECT_TRUE(run.SetItemSelection(AFX_IDC_TAB_CONTROL, 1));
    EXPECT_TRUE(run.SetItemText(IDC_PROP_EXTERNAL_NAME, "Crate"));
    EXPECT_TRUE(run.SetItemText(IDC_PROP_DESCRIPTION, "Wooden\r\ncrate"));
    EXPECT_TRUE(run.SetItemSelection(AFX_IDC_TAB_CONTROL, 0));
    run.SetItemText(IDC_PROP_FORM_NAME, "Copy");
    // The click comes before the choice, because the master list takes none while the box is
    // unchecked. It also removes the External page, whose texts were typed earlier and must still
    // be stored by OK.
    run.ClickItem(IDC_PROP_IS_CLONE);
    run.SetItemSelection(IDC_PROP_MASTER_LIST, 0);
    return int(IDOK);
  });
  EXPECT_FALSE(form.ShowFormProperties({&master}));
  EXPECT_EQ(form.GetMaster(), &master);
  EXPECT_EQ(form.GetName(), "Copy");
  EXPECT_EQ(form.GetExternalName(), "Crate");
  EXPECT_EQ(form.GetExternalDescription(), "Wooden\r\ncrate");

  // Unchecked again with quick draw turned on: no master, and TRUE.
  m_modal->Then([&](KModalRun& run) {
    EXPECT_EQ(Tabs(run), (std::vector<CString>{"General"}));
    // The form is a clone at this point, so this click unchecks the box, and OK must then clear
    // the master.
    run.ClickItem(IDC_PROP_IS_CLONE);
    run.SetItemCheck(IDC_PROP_QUICK_DRAW, 1);
    return int(IDOK);
  });
  EXPECT_TRUE(form.ShowFormProperties({&master}));
  EXPECT_EQ(form.GetMaster(), nullptr);
  EXPECT_EQ(form.GetQuickDraw(), 1);

  // A checked box with no master chosen leaves the form no clone.
  m_modal->Then([&](KModalRun& run) {
    run.ClickItem(IDC_PROP_IS_CLONE);
    return int(IDOK);
  });
  // OK was pressed, but quick draw is still 1 from the run before, so the answer is FALSE.
  EXPECT_FALSE(form.ShowFormProperties({&master}));
  EXPECT_EQ(form.GetMaster(), nullptr);
}

// ---- layers and the workspace: Browse ----

TEST_F(PropertySheetTest, BrowseSetsUpTheFileDialogForItsKindOfFile) {
  TempDir program;
  // The program folder is shared by the whole process, so it is pointed at a temporary folder here
  // and cleared again at the end of the test.
  SetProgramFolder(CString(program.path().c_str()));
  const CString store = GetObjectStoreFolder();
  struct Case {
    int sheet;  // 0 layer, 1 workspace
    UINT button;
    const char* ext;
    const char* description;
    const char* pattern;
    const char* name;  // the stored name shown before
  };
  const Case cases[] = {
      {0, IDC_PROP_MATERIAL_BROWSE, "mat", "Material Files (*.mat)", "*.mat", "MATERIAL.MAT"},
      {1, IDC_PROP_RENDER_BROWSE, "rdr", "Render Files (*.rdr)", "*.rdr", "RENDER.RDR"},
      {1, IDC_PROP_ENVIRONMENT_BROWSE, "env", "Environment Files (*.env)", "*.env", "ENVIRONM.ENV"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The sheet's answer clicks Browse, and the file dialog this opens takes the answer queued
    // after it. Both are cancelled, so the stored names stay as they were.
    m_modal->Then([&](KModalRun& run) {
      EXPECT_TRUE(run.ClickItem(c.button)) << "case " << i;
      return int(IDCANCEL);
    });
    m_modal->Then([&](KModalRun& run) {
      // A file dialog runs through the same hook as the sheets. The cast gives access to how the
      // dialog was set up, and without it the rest of the answer has nothing to check.
      auto* files = dynamic_cast<KFileDialogRun*>(&run);
      EXPECT_NE(files, nullptr) << "case " << i;
      if (!files) return int(IDCANCEL);
      const CFileDialog& dlg = files->GetDialog();
      EXPECT_TRUE(dlg.IsOpenDialog()) << "case " << i;
      EXPECT_EQ(dlg.GetDefaultExt(), c.ext) << "case " << i;
      // The flags are compared as a whole, so an extra one fails the test just as a missing one
      // does.
      EXPECT_EQ(dlg.GetFlags(), DWORD(OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST))
          << "case " << i;
      EXPECT_EQ(dlg.GetFilters().size(), 1u) << "case " << i;
      if (!dlg.GetFilters().empty()) {
        EXPECT_EQ(dlg.GetFilters()[0].description, c.description) << "case " << i;
        EXPECT_EQ(dlg.GetFilters()[0].patterns, c.pattern) << "case " << i;
      }
      // The dialog starts on the stored file with its full path. The store's name ends in a slash,
      // while the initial folder is given without one, so the slash is added for the comparison on
      // the next line.
      EXPECT_EQ(run.GetItemText(AFX_IDC_FILENAME), store + c.name) << "case " << i;
      EXPECT_EQ(dlg.m_strInitialDir + "/", store) << "case " << i;
      return int(IDCANCEL);
    });
    if (c.sheet == 0) {
      KLayer layer;
      layer.ShowProperties();
      EXPECT_EQ(layer.GetMaterialLink().m_fileName.GetName(), "MATERIAL.MAT") << "case " << i;
    } else {
      CPrismalDoc doc;
      EXPECT_FALSE(EditWorkspaceProperties(doc)) << "case " << i;
    }
  }
  SetProgramFolder(CString());
}

TEST_F(PropertySheetTest, MaterialChosenInsideTheStoreBecomesRelativeOutsideStaysAFullPath) {
  // The second folder is a separate one, so a file in it lies outside the object store.
  TempDir program, elsewhere;
  SetProgramFolder(CString(program.path().c_str()));
  const std::filesystem::path store = std::string(GetObjectStoreFolder().c_str());
  const std::filesystem::path inside = store / "Wood.mat";
  const std::filesystem::path deeper = store / "stone" / "granite.mat";
  const std::filesystem::path outside = std::filesystem::path(elsewhere.path()) / "metal.mat";
  for (const auto& p : {inside, deeper, outside}) WriteFile(p);
  struct Case {
    std::filesystem::path picked;
    bool relative;
  };
  // One file directly in the store, one in a folder below it and one outside: the first two must
  // be stored relative to the store, the third with its full path.
  const Case cases[] = {{inside, true}, {deeper, true}, {outside, false}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    KLayer layer;
    layer.SetName("Top");
    CString shown;
    m_modal->Then([&](KModalRun& run) {
      EXPECT_EQ(run.GetCaption(), "Layer Properties");
      EXPECT_EQ(Tabs(run), (std::vector<CString>{"General", "About"}));
      EXPECT_EQ(run.GetItemText(IDC_PROP_LAYER_NAME), "Top");
      EXPECT_EQ(run.GetItemText(IDC_PROP_MATERIAL_FILE), "MATERIAL.MAT");
      // The file name is shown, not typed.
      EXPECT_FALSE(run.SetItemText(IDC_PROP_MATERIAL_FILE, "X.MAT"));
      run.SetItemText(IDC_PROP_LAYER_NAME, "Lid");
      run.ClickItem(IDC_PROP_MATERIAL_BROWSE);
      // Read while the sheet is still open and compared after OK, so the name shown right after
      // Browse must already be the one that gets stored.
      shown = run.GetItemText(IDC_PROP_MATERIAL_FILE);
      EXPECT_EQ(run.GetItemText(IDC_PROP_LAYER_NAME), "Lid") << "Browse read the page first";
      EXPECT_TRUE(run.SetItemSelection(AFX_IDC_TAB_CONTROL, 1));
      EXPECT_EQ(run.GetItemStrings(IDC_PROP_INFO_LIST), (std::vector<CString>{"Polygons\t0"}));
      return int(IDOK);
    });
    m_modal->ThenFileName(CString(cases[i].picked.c_str()));
    EXPECT_FALSE(layer.ShowProperties()) << "case " << i << ": a layer's sheet always answers FALSE";
    const CString stored = layer.GetMaterialLink().m_fileName.GetName();
    EXPECT_EQ(shown, stored) << "case " << i;
    EXPECT_EQ(layer.GetName(), "Lid") << "case " << i;
    // A full path begins with a slash and a relative one does not. For granite.mat below the store
    // the left side must be false, for metal.mat outside it true. The length is tested first so
    // that an empty name is never indexed.
    EXPECT_EQ(stored.GetLength() > 0 && stored[0] == '/', !cases[i].relative) << "case " << i << ": " << stored.c_str();
    if (cases[i].picked == inside) {
      EXPECT_EQ(stored, "WOOD.MAT");
    }
    // Either way the link names the file picked.
    CString full = layer.GetMaterialLink().GetFilePath();
    CString picked(cases[i].picked.c_str());
    // Stored names can be in capitals, as WOOD.MAT is for Wood.mat, so both paths are put in
    // capitals before they are compared.
    full.MakeUpper();
    picked.MakeUpper();
    EXPECT_EQ(full, picked) << "case " << i;
  }
  SetProgramFolder(CString());
}

// ---- the workspace ----

TEST_F(PropertySheetTest, WorkspaceSheetCountsEverythingAndOkStoresFilesNameAndDescription) {
  TempDir program;
  SetProgramFolder(CString(program.path().c_str()));
  const std::filesystem::path store = std::string(GetObjectStoreFolder().c_str());
  WriteFile(store / "night.rdr");
  CPrismalDoc doc;
  doc.m_name = "Scene";
  doc.m_description = "Two\r\nlines";
  KObject* box = MakeForm("Box", 8, 6);
  KObject* clone = MakeForm("Box2", 8, 6);
  // The master and the count of clones are set separately, so both calls are needed to link the
  // two forms.
  clone->SetMaster(box);
  box->AddClone();
  doc.m_objects.AddTail(box);
  doc.m_objects.AddTail(clone);
  AddCamera(doc, "Cam1");
  AddCamera(doc, "Cam2");
  doc.m_objects.AddTail(new KLight);
  m_modal->Then([&](KModalRun& run) {
    EXPECT_EQ(run.GetCaption(), "Workspace Properties");
    EXPECT_EQ(Tabs(run), (std::vector<CString>{"General", "About"}));
    EXPECT_EQ(run.GetItemText(IDC_PROP_NAME), "Scene");
    EXPECT_EQ(run.GetItemText(IDC_PROP_DESCRIPTION), "Two\r\nlines");
    EXPECT_EQ(run.GetItemText(IDC_PROP_RENDER_FILE), "RENDER.RDR");
    EXPECT_EQ(run.GetItemText(IDC_PROP_ENVIRONMENT_FILE), "ENVIRONM.ENV");
    run.SetItemText(IDC_PROP_NAME, "Night");
    run.SetItemText(IDC_PROP_DESCRIPTION, "Dark");
    run.ClickItem(IDC_PROP_RENDER_BROWSE);
    // The chosen file shows on the page at once, in capitals and relative to the store, before OK
    // is pressed.
    EXPECT_EQ(run.GetItemText(IDC_PROP_RENDER_FILE), "NIGHT.RDR");
    EXPECT_TRUE(run.SetItemSelection(AFX_IDC_TAB_CONTROL, 1));
    // The clone's own points, layer and polygons count as well: two forms with 8 points and 6
    // polygons give 16 and 12. The five objects are two forms, two cameras and one light.
    EXPECT_EQ(run.GetItemStrings(IDC_PROP_INFO_LIST),
              (std::vector<CString>{"Cameras\t2", "Forms\t2", "Layers\t2", "Lights\t1", "Objects\t5", "Points\t16",
                                    "Polygons\t12"}));
    return int(IDOK);
  });
  m_modal->ThenFileName(CString((store / "night.rdr").c_str()));
  ASSERT_TRUE(EditWorkspaceProperties(doc));
  EXPECT_EQ(doc.m_name, "Night");
  EXPECT_EQ(doc.m_description, "Dark");
  EXPECT_EQ(doc.m_renderLink.m_fileName.GetName(), "NIGHT.RDR");
  // The environment file was not browsed for, so OK must leave its default name in place.
  EXPECT_EQ(doc.m_environmentLink.m_fileName.GetName(), "ENVIRONM.ENV");
  EXPECT_TRUE(doc.IsModified());

  // Cleared so that the check after Cancel can tell whether the cancelled sheet marks the document
  // as changed.
  doc.SetModifiedFlag(FALSE);
  m_modal->Then([&](KModalRun& run) {
    run.SetItemText(IDC_PROP_NAME, "Lost");
    return int(IDCANCEL);
  });
  EXPECT_FALSE(EditWorkspaceProperties(doc));
  EXPECT_EQ(doc.m_name, "Night");
  EXPECT_FALSE(doc.IsModified());
  SetProgramFolder(CString());
}

// ---- information sheets ----

TEST_F(PropertySheetTest, InformationPageSortsItsLinesWithOneTabStopAt45DialogUnits) {
  KPropertySheet sheet("Lines");
  CInfoPage info;
  // Sorted without regard to case these give alpha, Mid, Zeta. A plain comparison of characters
  // would put alpha last, since capitals come before small letters.
  info.m_lines = {"Zeta\t1", "alpha\t2", "Mid\t3"};
  sheet.AddPage(&info);
  m_modal->Then([&](KModalRun& run) {
    EXPECT_EQ(Tabs(run), (std::vector<CString>{"About"}));
    EXPECT_EQ(run.GetItemStrings(IDC_PROP_INFO_LIST), (std::vector<CString>{"alpha\t2", "Mid\t3", "Zeta\t1"}));
    // Looked up inside the answer, while the sheet is running and the page has its list box.
    auto* list = dynamic_cast<CListBox*>(info.GetDlgItem(IDC_PROP_INFO_LIST));
    EXPECT_NE(list, nullptr);
    if (list) {
      // MapDialogRect turns the 45 dialog units into pixels for this page's font, so the expected
      // value does not depend on the fonts of the machine.
      RECT stop{45, 0, 0, 0};
      MapDialogRect(&stop);
      EXPECT_EQ(list->GetTabStopPixels(), std::vector<int>{int(stop.left)});
    }
    return int(IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
}

TEST_F(PropertySheetTest, PointAndPolygonSheetsShowTheirCounts) {
  KPoint point;
  m_modal->Then([&](KModalRun& run) {
    EXPECT_EQ(run.GetCaption(), "Point Properties");
    EXPECT_EQ(Tabs(run), (std::vector<CString>{"About"}));
    EXPECT_EQ(run.GetItemStrings(IDC_PROP_INFO_LIST), (std::vector<CString>{"Layers In\t1", "Polygons In\t3"}));
    return int(IDOK);
  });
  // The polygon count comes first in the call and the layer count second, the reverse of the
  // sorted lines on the page.
  EXPECT_FALSE(point.ShowProperties(3, 1));
  KPolygon polygon;
  m_modal->Then([&](KModalRun& run) {
    EXPECT_EQ(run.GetCaption(), "Polygon Properties");
    EXPECT_EQ(run.GetItemStrings(IDC_PROP_INFO_LIST), (std::vector<CString>{"Points\t0"}));
    return int(IDOK);
  });
  EXPECT_FALSE(polygon.ShowProperties());
}

// ---- Help ----

namespace {
// Counts the Help commands that reach a main window. The application class below counts its own,
// so the test can tell where a command ended up.
class CHelpCountingWnd : public CWnd {
  DECLARE_MESSAGE_MAP()
 public:
  int m_helps = 0;
  void OnHelp() { ++m_helps; }
};
BEGIN_MESSAGE_MAP(CHelpCountingWnd, CWnd)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

class CHelpCountingApp : public CWinApp {
  DECLARE_MESSAGE_MAP()
 public:
  CHelpCountingApp() : CWinApp("HelpCounting") {}
  int m_helps = 0;
  void OnHelp() { ++m_helps; }
};
BEGIN_MESSAGE_MAP(CHelpCountingApp, CWinApp)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()
}  // namespace

TEST_F(PropertySheetTest, HelpGoesToTheMainWindowAsItsCommand) {
  CHelpCountingApp app;
  CHelpCountingWnd main;
  app.m_pMainWnd = &main;
  KCamera camera;
  m_modal->Then([&](KModalRun& run) {
    EXPECT_TRUE(run.ClickItem(ID_HELP));
    // The window handles the command, so it must arrive there exactly once and must not go on to
    // the application. The count is already right when the click returns.
    EXPECT_EQ(main.m_helps, 1);
    EXPECT_EQ(app.m_helps, 0);
    return int(IDCANCEL);
  });
  EXPECT_FALSE(camera.ShowProperties());
  // The window is declared after the application and is destroyed before it, so the pointer is
  // cleared while the window still exists.
  app.m_pMainWnd = nullptr;
}

// ---- in the program ----

using PropertySheetAppTest = AppTest;

TEST_F(PropertySheetAppTest, TheProgramInstallsTheSheetsAndTakesThemOutAtItsEnd) {
  // This test does not use the fixture that installs the sheets itself: the hooks found below were
  // put in by the program's start and must be gone after Close.
  auto app = Start();
  EXPECT_TRUE(HasEditHook<KFormSheet>());
  EXPECT_TRUE(HasEditHook<KLayerSheet>());
  EXPECT_TRUE(HasEditHook<KCamera::Properties>());
  EXPECT_TRUE(HasEditHook<KLight::Properties>());
  EXPECT_TRUE(HasEditHook<KInfoSheet>());
  {
    // The answerers live in this inner block, so they are gone before the program is closed.
    ScopedModalAnswerer answers;
    ScopedMessageBoxAnswerer messages(IDOK);
    KCamera camera;
    // Help reaches the program's help stand-in through the main frame.
    answers.Then([&](KModalRun& run) {
      EXPECT_EQ(run.GetCaption(), "Camera Properties");
      run.SetItemText(IDC_PROP_NAME, "Eye");
      EXPECT_TRUE(run.ClickItem(ID_HELP));
      // Read inside the answer: the message came up and was answered during the click, while the
      // camera's sheet was still open.
      EXPECT_EQ(messages.Texts(), (std::vector<CString>{kHelpUnavailableText}));
      return int(IDOK);
    });
    EXPECT_TRUE(camera.ShowProperties());
    EXPECT_EQ(camera.GetName(), "Eye");
    EXPECT_EQ(answers.Unexpected(), 0);
  }
  Close(app);
  EXPECT_FALSE(HasEditHook<KFormSheet>());
  EXPECT_FALSE(HasEditHook<KCamera::Properties>());
  EXPECT_FALSE(HasEditHook<KInfoSheet>());
}

TEST_F(PropertySheetAppTest, EditOpensTheFileThroughItsTemplateInAVisibleWindowWhileTheSheetIsOpen) {
  auto app = Start();
  const std::filesystem::path store = std::filesystem::path(m_program.path()) / "OBJSTORE";
  std::filesystem::create_directories(store);
  {
    CEnvironment env;
    env.m_name = "Sky";
    ASSERT_TRUE(env.OnSaveDocument((store / "ENVIRONM.ENV").c_str()));
    CMaterialDoc material;
    ASSERT_TRUE(material.OnSaveDocument((store / "MATERIAL.MAT").c_str()));
  }
  // Gives the last document of the template with this id, or null when it has none open, so it
  // tells which kind of file Edit has opened.
  auto openedBy = [&](UINT templateId) -> CDocument* {
    for (CDocTemplate* t : app->GetDocManager()->GetTemplates())
      if (t->GetResourceId() == templateId) return t->GetDocuments().empty() ? nullptr : t->GetDocuments().back();
    return nullptr;
  };
  // Each step is tested before the next uses it: the document, its first observer, that observer's
  // frame, and then whether the frame is visible.
  auto visible = [](CDocument* doc) {
    return doc && !doc->Observers().empty() && doc->Observers().front()->GetParentFrame() &&
           doc->Observers().front()->GetParentFrame()->IsWindowVisible();
  };
  ScopedModalAnswerer answers;
  CPrismalDoc workspace;
  answers.Then([&](KModalRun& run) {
    EXPECT_TRUE(run.ClickItem(IDC_PROP_ENVIRONMENT_EDIT));
    // Checked inside the answer, so the environment's window must be open and visible while the
    // sheet is still running.
    CDocument* env = openedBy(IDR_ENVIRONMENT);
    EXPECT_TRUE(env && dynamic_cast<CEnvironment*>(env));
    EXPECT_TRUE(visible(env));
    if (env) {
      EXPECT_EQ(std::filesystem::path(env->GetPathName().c_str()), store / "ENVIRONM.ENV");
    }
    // The workspace also links to a render file; Edit beside the environment must not open that
    // one.
    EXPECT_EQ(openedBy(IDR_RENDER), nullptr);
    return int(IDCANCEL);
  });
  EXPECT_FALSE(EditWorkspaceProperties(workspace));
  KLayer layer;
  answers.Then([&](KModalRun& run) {
    EXPECT_TRUE(run.ClickItem(IDC_PROP_MATERIAL_EDIT));
    CDocument* material = openedBy(IDR_MATERIAL);
    EXPECT_TRUE(material && dynamic_cast<CMaterialDoc*>(material));
    EXPECT_TRUE(visible(material));
    return int(IDCANCEL);
  });
  EXPECT_FALSE(layer.ShowProperties());
  // The two sheets used the two answers, so opening the files brought up no further modal run.
  EXPECT_EQ(answers.Unexpected(), 0);
  // The windows opened stay after the sheet; closing the program closes them without questions.
  EXPECT_NE(openedBy(IDR_ENVIRONMENT), nullptr);
  Close(app);
}
