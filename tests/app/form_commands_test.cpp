// The form-file commands, Workspace Properties and the Object menu in the running program.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/kestrane_app.h"
#include "platform/core/message_box.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/frame.h"
#include "platform/ui/wnd_p.h"
#include "resources/ids.h"
#include "scene/filename.h"
#include "scene/form.h"
#include "scene/workspace.h"
#include "tests/app/app_fixture.h"

namespace {

// Opens a new workspace through the program's own template, so it gets its frame and view as it
// would for a user. Returns null when no template has the workspace id or the document is of
// another type, which callers check with ASSERT.
CPrismalDoc* NewWorkspace(CKestraneApp& app) {
  for (CDocTemplate* t : app.GetDocManager()->GetTemplates())
    if (t->GetResourceId() == IDR_WORKSPACE) {
      auto* doc = dynamic_cast<CPrismalDoc*>(t->OpenDocumentFile(nullptr));
      // Lets Qt deliver the events that showing the new window has queued.
      QCoreApplication::processEvents();
      return doc;
    }
  return nullptr;
}

// Takes the first of the document's frames; at() throws if it has none, instead of reading past
// the end.
CFrameWnd* FrameOf(CPrismalDoc* doc) { return CDocManager::GetDocumentFrames(doc).at(0); }
// Asks the same update route a menu item would use, with a CCmdUI that carries just the id, so no
// menu has to be open.
BOOL Enabled(CPrismalDoc* doc, UINT id) {
  CCmdUI state;
  state.m_nID = id;
  state.DoUpdate(FrameOf(doc));
  return state.IsEnabled();
}
BOOL RunCommand(CPrismalDoc* doc, UINT id) { return FrameOf(doc)->ExecuteCommand(id); }

// Adds a named form whose geometry is a small sphere and selects it, since the form commands act
// on the selection. The returned pointer refers to the form in the document's list.
KObject* AddBox(CPrismalDoc* doc, const char* name, const char* file) {
  auto* form = new KObject;
  form->SetName(name);
  form->SetFileName(file);
  form->AddSphere(10, 6, 6);
  doc->m_objects.AddTail(form);
  doc->m_objects.Select(form, TRUE);
  return form;
}

QMenuBar* BarOf(CMainFrame* main) { return WidgetOf(main)->findChild<QMenuBar*>(); }
std::vector<std::string> Titles(CMainFrame* main) {
  std::vector<std::string> out;
  for (QAction* a : BarOf(main)->actions()) out.push_back(a->text().toStdString());
  return out;
}
// The command ids of a menu and its sub-menus, in order.
void Collect(QMenu* menu, std::vector<UINT>& out) {
  // Walks depth first: a sub-menu's entry is replaced by its contents and separators are left out.
  // The command id is what the menu stored as the action's data.
  for (QAction* a : menu->actions()) {
    if (a->menu()) Collect(a->menu(), out);
    else if (!a->isSeparator()) out.push_back(a->data().toUInt());
  }
}
std::vector<UINT> ObjectMenuItems(CMainFrame* main) {
  std::vector<UINT> out;
  // Index 1 is the menu after File, the one whose popup the program exchanges.
  Collect(BarOf(main)->actions().at(1)->menu(), out);
  return out;
}

// The menu is exchanged in idle processing, so each step changes the document's state, calls
// RunIdleNow and only then looks at the bar.
TEST_F(AppTest, TheObjectMenuFollowsTheLevelTheModeAndTheSelection) {
  auto app = Start();
  CMainFrame* main = MainOf(*app);
  CPrismalDoc* doc = NewWorkspace(*app);
  ASSERT_NE(doc, nullptr);
  app->RunIdleNow();
  EXPECT_EQ(Titles(main), (std::vector<std::string>{"&File", "&Object", "&Mode", "&View", "&Window", "&Help"}));
  // With nothing selected the popup is the View one, although its title on the bar still reads
  // Object.
  EXPECT_EQ(main->GetMenuBarPopupResource(1), UINT(IDR_MENU_VIEW));
  EXPECT_EQ(ObjectMenuItems(main), (std::vector<UINT>{ID_EDIT_PASTE, ID_EDIT_SELECT_ALL, ID_EDIT_INVERT_SELECTION,
                                                     ID_EDIT_UPDATE_CLONES}));

  KObject* form = AddBox(doc, "Box", "BOX.FRM");
  // Selects one point, one layer and one polygon in advance, so that each level in the table below
  // finds a selection of its own kind.
  KObList& points = form->GetPoints();
  points.Select(static_cast<KDrawable*>(points.GetHead()), TRUE);
  KObList& layers = form->GetLayers();
  layers.Select(static_cast<KDrawable*>(layers.GetHead()), TRUE);
  KObList& polygons = *form->GetList(kLevelPolygon);
  polygons.Select(static_cast<KDrawable*>(polygons.GetHead()), TRUE);
  const struct {
    int level, mode;
    UINT menu;
  } cases[] = {
      {kLevelRoot, kModeSelect, IDR_MENU_ROOT_OBJECT},     {kLevelRoot, kModeAdd, IDR_MENU_ROOT_OBJECT},
      {kLevelPoint, kModeAdd, IDR_MENU_POINT_OBJECT},      {kLevelLayer, kModeSelect, IDR_MENU_LAYER_OBJECT},
      {kLevelPolygon, kModeSelect, IDR_MENU_POLYGON_OBJECT},
      // A transform mode shows the View menu whatever is selected.
      {kLevelRoot, kModeMove, IDR_MENU_VIEW},              {kLevelPoint, kModeRotate, IDR_MENU_VIEW},
      {kLevelPolygon, kModeScale, IDR_MENU_VIEW},          {kLevelLayer, kModeAdd, IDR_MENU_LAYER_OBJECT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu);
    // Level and mode are written straight into the document, without a command; the idle pass has
    // to notice the change by itself.
    doc->m_level = c.level;
    doc->m_editMode = c.mode;
    app->RunIdleNow();
    EXPECT_EQ(main->GetMenuBarPopupResource(1), c.menu);
    // Only the popup may change. The title and the six entries stay, or the positions used in
    // these checks would shift.
    EXPECT_EQ(BarOf(main)->actions().at(1)->text().toStdString(), "&Object");
    EXPECT_EQ(BarOf(main)->actions().size(), 6);
  }
  doc->m_level = kLevelRoot;
  doc->m_editMode = kModeSelect;
  app->RunIdleNow();
  const std::vector<UINT> root = ObjectMenuItems(main);
  // Looks for a sample of commands instead of comparing the whole list, so further items in this
  // menu do not break the test.
  for (UINT id : std::vector<UINT>{ID_EDIT_CUT, ID_FORM_OPEN, ID_FORM_SAVE_AS, ID_OBJECT_PROPERTIES, ID_OBJECT_ZOOM_ALL, ID_ADD_SPHERE,
                  ID_OBJECT_ARRAY, ID_EDIT_JOIN})
    EXPECT_NE(std::find(root.begin(), root.end(), id), root.end()) << id;

  // An open menu stays as it is until it closes.
  QMenu* open = BarOf(main)->actions().at(1)->menu();
  // popup() returns at once with the menu showing, so the test can go on while it is open.
  open->popup(QPoint(10, 10));
  QCoreApplication::processEvents();
  ASSERT_TRUE(CMDIFrameWnd::IsMenuOpen());
  doc->m_editMode = kModeMove;
  app->RunIdleNow();
  // The move mode calls for the View popup, but the old resource and the very same QMenu must
  // remain until the menu is hidden.
  EXPECT_EQ(main->GetMenuBarPopupResource(1), UINT(IDR_MENU_ROOT_OBJECT));
  EXPECT_EQ(BarOf(main)->actions().at(1)->menu(), open);
  open->hide();
  QCoreApplication::processEvents();
  app->RunIdleNow();
  EXPECT_EQ(main->GetMenuBarPopupResource(1), UINT(IDR_MENU_VIEW));

  // A maximized document frame leaves the Object menu after File.
  main->MDIGetActive()->ShowWindow(SW_SHOWMAXIMIZED);
  QCoreApplication::processEvents();
  doc->m_editMode = kModeSelect;
  app->RunIdleNow();
  EXPECT_EQ(Titles(main), (std::vector<std::string>{"&File", "&Object", "&Mode", "&View", "&Window", "&Help"}));
  EXPECT_EQ(main->GetMenuBarPopupResource(1), UINT(IDR_MENU_ROOT_OBJECT));
  // Closing a modified workspace asks a question, and no answer is queued for it here.
  doc->SetModifiedFlag(FALSE);
  Close(app);
}

// Saves a form with Save As, opens that file into a form of a second workspace, then tries a file
// that cannot be read. The dialog settings are checked from inside the answers, while each dialog
// is up.
TEST_F(AppTest, AFormSavedFromOneWorkspaceOpensIntoAFormOfAnother) {
  ScopedModalAnswerer modal;
  auto app = Start();
  CPrismalDoc* from = NewWorkspace(*app);
  CPrismalDoc* into = NewWorkspace(*app);
  ASSERT_TRUE(from && into);
  KObject* vase = AddBox(from, "Vase", "VASE.FRM");
  // The form now has two names, Vase and the external Chair. The target must later be called
  // Chair, which tells the two apart.
  vase->SetExternalName("Chair");
  KObject* target = AddBox(into, "Target", "TARGET.FRM");
  // Both forms were built by the same helper and would have equal counts from the start; emptying
  // the target makes the later comparison prove that the geometry was loaded.
  target->DeleteGeometry();
  // Cleared so that the flag seen after the save can only come from the command.
  from->SetModifiedFlag(FALSE);
  const std::string store(GetObjectStoreFolder().c_str());
  std::filesystem::create_directories(store);

  ASSERT_TRUE(Enabled(from, ID_FORM_SAVE_AS));
  modal.Then([&](KModalRun& run) {
    auto& dlg = static_cast<KFileDialogRun&>(run).GetDialog();
    EXPECT_FALSE(dlg.IsOpenDialog());
    EXPECT_EQ(dlg.GetDefaultExt(), "frm");
    EXPECT_EQ(dlg.GetFlags(), DWORD(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR));
    EXPECT_EQ(dlg.GetFilters().size(), 1u);
    EXPECT_EQ(dlg.GetFilters().at(0).description, "Form Objects (*.frm)");
    EXPECT_EQ(dlg.GetFilters().at(0).patterns, "*.frm");
    run.SetItemText(AFX_IDC_FILENAME, CString((store + "CHAIR.FRM").c_str()));
    return int(IDOK);
  });
  RunCommand(from, ID_FORM_SAVE_AS);
  EXPECT_EQ(modal.Runs(), 1);
  EXPECT_TRUE(std::filesystem::exists(store + "CHAIR.FRM"));
  EXPECT_EQ(vase->GetFileName(), "CHAIR.FRM");
  EXPECT_TRUE(from->IsModified());

  ASSERT_TRUE(Enabled(into, ID_FORM_OPEN));
  modal.Then([&](KModalRun& run) {
    auto& dlg = static_cast<KFileDialogRun&>(run).GetDialog();
    EXPECT_TRUE(dlg.IsOpenDialog());
    EXPECT_EQ(dlg.GetFlags(), DWORD(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR));
    // The dialog's folder carries no final slash, while store ends with one.
    EXPECT_EQ(dlg.m_strInitialDir + "/", CString(store.c_str()));
    run.SetItemText(AFX_IDC_FILENAME, CString((store + "CHAIR.FRM").c_str()));
    return int(IDOK);
  });
  RunCommand(into, ID_FORM_OPEN);
  EXPECT_EQ(target->GetName(), "Chair");
  EXPECT_EQ(target->GetPoints().GetCount(), vase->GetPoints().GetCount());
  EXPECT_EQ(target->GetLayers().GetCount(), vase->GetLayers().GetCount());
  EXPECT_TRUE(into->IsModified());

  // A file that holds no form: the framework's message, and the form keeps what it has.
  { std::ofstream(store + "BAD.FRM") << "not a form"; }
  // Created only now, so its texts hold nothing but what the bad file causes.
  ScopedMessageBoxAnswerer box;
  modal.ThenFileName(CString((store + "BAD.FRM").c_str()));
  RunCommand(into, ID_FORM_OPEN);
  EXPECT_EQ(box.Texts(), (std::vector<CString>{"Command failed."}));
  // A failed load must not leave a half-changed form: name, file name and points are still those
  // of the previous successful open.
  EXPECT_EQ(target->GetName(), "Chair");
  EXPECT_EQ(target->GetFileName(), "CHAIR.FRM");
  EXPECT_EQ(target->GetPoints().GetCount(), vase->GetPoints().GetCount());
  from->SetModifiedFlag(FALSE);
  into->SetModifiedFlag(FALSE);
  Close(app);
}

// Checks the same commands twice, first in an empty workspace and then with a selected form.
// Workspace Properties is the exception, being enabled without a selection.
TEST_F(AppTest, FindInViewAndPropertiesAreEnabledBySelection) {
  auto app = Start();
  CPrismalDoc* doc = NewWorkspace(*app);
  ASSERT_NE(doc, nullptr);
  for (UINT id : std::vector<UINT>{ID_OBJECT_CENTER, ID_OBJECT_ZOOM, ID_OBJECT_CENTER_ALL, ID_OBJECT_ZOOM_ALL, ID_OBJECT_PROPERTIES,
                  ID_FORM_SAVE, ID_FORM_OPEN})
    EXPECT_FALSE(Enabled(doc, id)) << id;
  EXPECT_TRUE(Enabled(doc, ID_WORKSPACE_PROPERTIES));
  AddBox(doc, "Box", "BOX.FRM");
  for (UINT id : std::vector<UINT>{ID_OBJECT_CENTER, ID_OBJECT_ZOOM, ID_OBJECT_CENTER_ALL, ID_OBJECT_ZOOM_ALL, ID_OBJECT_PROPERTIES,
                  ID_FORM_SAVE, ID_FORM_SAVE_AS, ID_FORM_OPEN})
    EXPECT_TRUE(Enabled(doc, id)) << id;

  // Workspace Properties: OK marks the workspace modified.
  ScopedModalAnswerer modal;
  modal.Then([](KModalRun& run) {
    EXPECT_EQ(run.GetKind(), KModalRun::kPropertySheet);
    EXPECT_EQ(run.GetCaption(), "Workspace Properties");
    return int(IDOK);
  });
  // Reset after the box was added, so that the modified state below is due to pressing OK.
  doc->SetModifiedFlag(FALSE);
  RunCommand(doc, ID_WORKSPACE_PROPERTIES);
  EXPECT_EQ(modal.Runs(), 1);
  EXPECT_TRUE(doc->IsModified());
  doc->SetModifiedFlag(FALSE);
  Close(app);
}

}  // namespace
