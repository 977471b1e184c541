// Form files opened into and saved from the workspace's forms, the Properties command of the
// selection, and centring every view on the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "clipboard_test_util.h"
#include "filename_test_util.h"
#include "platform/core/edit_hook.h"
#include "platform/core/exceptions.h"
#include "platform/core/message_box.h"
#include "platform/core/status_text.h"
#include "scene/light.h"
#include "scene/workspace.h"

namespace {

using clipboard_test::MakeClone;
using clipboard_test::MakeForm;
using kestrane_test::ReadBytes;
using kestrane_test::ScopedProgramFolder;
using kestrane_test::WriteBytes;

// The tests compare this text whole with the message box, so its spelling and the double space
// after the first period have to match what the document shows.
const char* const kOpenRefusal =
    "This form is already open in this workspace.  Use the clipboard or clonening to add multiple copies.";
const char* const kSaveAsRefusal =
    "This form is already open in this workspace.  You may not overwrite it while it is open.";

// The fake windows of the clipboard tests, counting the views repainted.
class Windows : public clipboard_test::FakeWindows {
 public:
  // Counts the repaints of all views together. The fixture makes two view records, so one repaint
  // of the whole workspace adds 2.
  void InvalidateView(KViewRecord&) override { ++invalidated; }
  int invalidated = 0;
};

// One call of the file dialog and the answer it gave.
struct DialogCall {
  // TRUE when the call came from Form Open, FALSE when it came from Save As.
  BOOL open;
  std::string initialFile, initialFolder;
};

// A document with two views whose form files live in the OBJSTORE folder under a temporary
// directory. Tests put roots in with Add, hand Dialog's callback to a form command, and then read
// the calls, status texts and message boxes recorded by the members.
class WorkspaceFormsTest : public ::testing::Test {
 protected:
  // The program folder is built from the path of temp, which works because temp is declared before
  // folder and so is constructed first.
  WorkspaceFormsTest() : folder(temp.path()) {
    doc.SetWindows(&windows);
    doc.AddViewRecord();
    doc.AddViewRecord();
  }
  // Members are destroyed in reverse order, so the windows go before the document. Detaching them
  // here keeps the document's own destructor from holding a pointer to windows that no longer
  // exist.
  ~WorkspaceFormsTest() override { doc.SetWindows(nullptr); }

  std::string Store(const std::string& name) const { return temp.path() + "/OBJSTORE/" + name; }
  // Puts a root in both the document and the list box, as the commands under test expect the two
  // to agree. Selecting a root moves it to the front of the object list, so a root added as
  // selected ends up ahead of those added earlier.
  void Add(KRoot* root, bool selected) {
    doc.m_objects.AddTail(root);
    if (selected) doc.m_objects.Select(root, TRUE);
    // The list box keeps its entries sorted, so the new entry can land anywhere. Its selection has
    // to be set through the returned index and not through the count.
    const int index = windows.box.AddEntry(root->GetName(), root);
    windows.box.SetSel(index, root->IsSelected());
  }
  // A file dialog that gives the answers in turn (an empty one: Cancel) and records its calls.
  CPrismalDoc::ChooseFormFile Dialog(std::vector<std::string> answers) {
    // The answers are kept in a member because the returned callback outlives this call and
    // captures only the fixture. A second call of Dialog therefore replaces the answers of the
    // first.
    m_answers = std::move(answers);
    return [this](BOOL open, const CString& file, const CString& folder, CString& chosen) {
      calls.push_back({open, std::string(file), std::string(folder)});
      // This call is already in the list, so call number n takes answer n - 1: the second call
      // sees a size of 2 and reads index 1. Calls past the last answer cancel. A test that makes a
      // second dialog must clear calls first, or the numbering goes on and its only answer is
      // never reached.
      const std::string answer = calls.size() <= m_answers.size() ? m_answers[calls.size() - 1] : "";
      if (answer.empty()) return FALSE;
      chosen = answer.c_str();
      return TRUE;
    };
  }
  // A form file holding one triangle, with its external name.
  void WriteTriangleFile(const std::string& path, const char* externalName) {
    KObject form;
    form.SetExternalName(externalName);
    auto* layer = new KLayer;
    auto* triangle = new KPolygon;
    for (const CVector& v : {CVector(0, 0, 0), CVector(1, 0, 0), CVector(0, 1, 0)}) {
      auto* point = new KPoint(v);
      // The same point object goes into the form's point list and into the polygon, so the
      // polygon's corners are the form's own points.
      form.GetPoints().AddTail(point);
      triangle->AddPoint(point);
    }
    layer->AddPolygon(triangle);
    form.GetLayers().AddTail(layer);
    form.WriteFormFile(path.c_str());
  }

  TempDir temp;
  ScopedProgramFolder folder;
  CPrismalDoc doc;
  Windows windows;
  std::vector<DialogCall> calls;
  ScopedStatusTextRecorder status;
  ScopedMessageBoxAnswerer box;

 private:
  std::vector<std::string> m_answers;
};

TEST_F(WorkspaceFormsTest, FormOpenRenamesTheFormAfterTheFileAndItsEntryMovesToItsSortedPlace) {
  WriteTriangleFile(Store("CHAIR.FRM"), "Chair");
  KObject* form = MakeForm("Zulu", "ZULU.FRM", CVector(100, 0, 0));
  Add(form, true);
  Add(MakeForm("Apple", "APPLE.FRM", CVector(0, 0, 0)), false);
  Add(MakeForm("Delta", "DELTA.FRM", CVector(0, 0, 0)), false);
  KObject* clone = MakeClone("Zulu copy", form, CVector(0, 50, 0));
  Add(clone, false);
  ASSERT_EQ(windows.box.Texts(), (std::vector<std::string>{"Apple", "Delta", "Zulu*", "Zulu copy"}));

  // The dialog's path is picked in any case; the form stores it relative and in capitals.
  doc.OnFormOpen(Dialog({Store("chair.frm")}));

  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].open);
  // The dialog starts at the form's present file name placed under OBJSTORE, although no ZULU.FRM
  // has been written there.
  EXPECT_EQ(calls[0].initialFile, Store("ZULU.FRM"));
  EXPECT_EQ(calls[0].initialFolder, temp.path() + "/OBJSTORE");
  EXPECT_EQ(std::string(form->GetName()), "Chair");
  EXPECT_EQ(std::string(form->GetFileName()), "CHAIR.FRM");
  // The star marks a selected entry. The renamed entry moves from third place to second and has to
  // stay selected on the way.
  EXPECT_EQ(windows.box.Texts(), (std::vector<std::string>{"Apple", "Chair*", "Delta", "Zulu copy"}));
  // The file's triangle replaced the square, placed by the form's frame; the clone follows.
  ASSERT_EQ(form->GetPoints().GetCount(), 3);
  // The triangle's first point is at x = 0 in the file and the form stands at x = 100, so a world
  // position of 0 would mean that the form's frame was not applied.
  EXPECT_DOUBLE_EQ(static_cast<KPoint*>(form->GetPoints().GetHead())->GetPosition().x, 100.0);
  EXPECT_EQ(form->GetLayers().GetCount(), 1);
  EXPECT_EQ(clone->GetPoints().GetCount(), 3);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(status.Texts().front(), CString("Opening form..."));
  EXPECT_EQ(status.Texts().back(), CString("Opened form"));
}

TEST_F(WorkspaceFormsTest, FormOpenOfAFileThatCannotBeReadChangesNothing) {
  WriteTriangleFile(Store("WHOLE.FRM"), "Whole");
  const std::string whole = ReadBytes(Store("WHOLE.FRM"));
  // Half of a whole stream keeps its opening bytes, so reading starts and then runs out of data.
  // The checks below require that nothing read up to that point stays in the form.
  WriteBytes(Store("CUT.FRM"), whole.substr(0, whole.size() / 2));
  // The same stream under version 2: nothing of it can be read.
  WriteBytes(Store("LATER.FRM"), std::string("\x02\x00", 2) + whole.substr(2));
  KObject* form = MakeForm("Box", "BOX.FRM", CVector(0, 0, 0));
  Add(form, true);
  for (const char* file : {"MISSING.FRM", "CUT.FRM", "LATER.FRM"}) {
    SCOPED_TRACE(file);
    // The exception leaves the command, so there is no later step that could put the form right:
    // name, file name and geometry must already be the old ones when it is caught.
    EXPECT_THROW(doc.OnFormOpen(Dialog({Store(file)})), CException);
    EXPECT_EQ(std::string(form->GetName()), "Box");
    EXPECT_EQ(std::string(form->GetFileName()), "BOX.FRM");
    EXPECT_EQ(form->GetPoints().GetCount(), 4);
    EXPECT_EQ(form->GetLayers().GetCount(), 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_NE(status.Texts().back(), CString("Opened form"));
    // Each round makes a new dialog with one answer, which is found only if the count of calls
    // starts again from zero.
    calls.clear();
  }
}

TEST_F(WorkspaceFormsTest, FormOpenNeedsTheFirstRootSelectedAsAFormThatIsNoClone) {
  KObject* master = MakeForm("Master", "MASTER.FRM", CVector(0, 0, 0));
  KObject* clone = MakeClone("Clone", master, CVector(0, 0, 0));
  Add(clone, true);
  Add(master, false);
  // Only the root at the front of the list is considered. Here that is the selected clone, and the
  // master behind it is not taken in its place.
  EXPECT_EQ(doc.GetFormToOpen(), nullptr);
  doc.OnFormOpen(Dialog({Store("MASTER.FRM")}));
  EXPECT_TRUE(calls.empty());
  doc.m_objects.Select(clone, FALSE);
  EXPECT_EQ(doc.GetFormToOpen(), nullptr);
  // Selecting the master also moves it to the front, ahead of the clone, which makes it the first
  // root as well as a selected one.
  doc.m_objects.Select(master, TRUE);
  EXPECT_EQ(doc.GetFormToOpen(), master);
}

TEST_F(WorkspaceFormsTest, AFileAnotherFormUsesIsRefusedAndTheFormKeepsItsFileName) {
  WriteTriangleFile(Store("OTHER.FRM"), "Other");
  KObject* form = MakeForm("Box", "BOX.FRM", CVector(0, 0, 0));
  Add(form, true);
  Add(MakeForm("Other", "OTHER.FRM", CVector(0, 0, 0)), false);

  // OTHER.FRM exists and can be read, so the refusal is the only thing that can leave the form
  // with its file name and its four points.
  doc.OnFormOpen(Dialog({Store("OTHER.FRM")}));
  EXPECT_EQ(box.Texts(), (std::vector<CString>{kOpenRefusal}));
  EXPECT_EQ(std::string(form->GetFileName()), "BOX.FRM");
  EXPECT_EQ(form->GetPoints().GetCount(), 4);

  box.Clear();
  calls.clear();
  doc.OnFormSaveAs(Dialog({Store("OTHER.FRM")}));
  EXPECT_EQ(box.Texts(), (std::vector<CString>{kSaveAsRefusal}));
  EXPECT_EQ(std::string(form->GetFileName()), "BOX.FRM");
  // A refused Save As must not fall back to writing the form under its old name either.
  EXPECT_FALSE(std::filesystem::exists(Store("BOX.FRM")));
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(WorkspaceFormsTest, FormSaveWritesEverySelectedFormThatIsNoClone) {
  // The last argument is the side of the square, and the last point's y equals it. Sides of 10 and
  // 20 make the two files distinguishable when SECOND.FRM is read back below.
  KObject* first = MakeForm("First", "FIRST.FRM", CVector(0, 0, 0), 10);
  KObject* second = MakeForm("Second", "SECOND.FRM", CVector(0, 0, 0), 20);
  Add(first, true);
  Add(second, true);
  // The clone is selected, so only its being a clone keeps it from being saved. The form after it
  // covers the other case, a form that is no clone but is not selected.
  Add(MakeClone("Copy", first, CVector(0, 0, 0)), true);
  Add(MakeForm("Idle", "IDLE.FRM", CVector(0, 0, 0)), false);

  doc.OnFormSave();

  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(temp.path() + "/OBJSTORE"))
    files.push_back(e.path().filename().string());
  // A directory iterator gives entries in no fixed order, so the names are sorted before they are
  // compared.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"FIRST.FRM", "SECOND.FRM"}));
  KObject back;
  ASSERT_TRUE(back.ReadFormFile(Store("SECOND.FRM").c_str()));
  EXPECT_EQ(back.GetPoints().GetCount(), 4);
  EXPECT_DOUBLE_EQ(static_cast<KPoint*>(back.GetPoints().GetTail())->GetPosition().y, 20.0);
  // Saving writes form files and changes nothing in the workspace, so the document's modified mark
  // stays off.
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(status.Texts(), (std::vector<CString>{"Saving form(s)...", "Saved form(s)"}));
}

TEST_F(WorkspaceFormsTest, FormSaveAsAsksForEachFormInListOrderAndCancelSkipsOnlyThatOne) {
  Add(MakeForm("First", "FIRST.FRM", CVector(0, 0, 0)), true);
  Add(MakeForm("Second", "SECOND.FRM", CVector(0, 0, 0)), true);
  // Selecting moves a root to the front, so the form added last leads. The test reads the order
  // from the document instead of relying on the order of the Add calls.
  const std::vector<KRoot*> order = clipboard_test::Roots(doc);
  const std::string firstFile(order[0]->GetFileName()), secondFile(order[1]->GetFileName());

  doc.OnFormSaveAs(Dialog({"", Store("new.frm")}));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[0].open);
  EXPECT_EQ(calls[0].initialFile, Store(firstFile));
  EXPECT_EQ(calls[1].initialFile, Store(secondFile));
  EXPECT_EQ(std::string(order[0]->GetFileName()), firstFile);
  EXPECT_EQ(std::string(order[1]->GetFileName()), "NEW.FRM");
  EXPECT_TRUE(std::filesystem::exists(Store("NEW.FRM")));
  EXPECT_FALSE(std::filesystem::exists(Store(firstFile)));
  // The workspace stores the file name of each form, so the one form renamed is enough to set the
  // mark. A plain save, which renames nothing, leaves it off.
  EXPECT_TRUE(doc.IsModified());
  // The pair of texts appears once for the whole command, not once for each form.
  EXPECT_EQ(status.Texts(), (std::vector<CString>{"Saving form...", "Saved form"}));

  // Both named: two files.
  calls.clear();
  doc.OnFormSaveAs(Dialog({Store("ONE.FRM"), Store("TWO.FRM")}));
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(std::string(order[0]->GetFileName()), "ONE.FRM");
  EXPECT_EQ(std::string(order[1]->GetFileName()), "TWO.FRM");
  EXPECT_TRUE(std::filesystem::exists(Store("ONE.FRM")));
  EXPECT_TRUE(std::filesystem::exists(Store("TWO.FRM")));
}

TEST_F(WorkspaceFormsTest, AFailedSaveAsGivesTheFormItsPreviousFileNameBack) {
  KObject* form = MakeForm("Box", "BOX.FRM", CVector(0, 0, 0));
  Add(form, true);
  // The folder named here does not exist, so the file cannot be created and the write fails after
  // the name has been chosen.
  EXPECT_THROW(doc.OnFormSaveAs(Dialog({Store("NO FOLDER/BOX.FRM")})), CException);
  EXPECT_EQ(std::string(form->GetFileName()), "BOX.FRM");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_NE(status.Texts().back(), CString("Saved form"));
}

class WorkspacePropertiesTest : public WorkspaceFormsTest {
 protected:
  // The form sheet's answer: the master chosen (null: none), OK or Cancel; the choices offered.
  KObject* chosenMaster = nullptr;
  // The hook reads this and the chosen master each time a sheet is shown, so a test can change
  // them between two commands without installing a new hook.
  BOOL ok = TRUE;
  std::vector<KObject*> offered;
  ScopedEditHook<KFormSheet> hook{[this](KFormSheet& sheet) {
    offered = sheet.masterChoices;
    // On Cancel the sheet's master is left untouched, so the command sees the value it put there
    // itself.
    if (ok) sheet.master = chosenMaster;
    return ok;
  }};
};

TEST_F(WorkspacePropertiesTest, AFormMadeACloneByItsSheetTakesItsMastersGeometryAndAllViewsRepaint) {
  KObject* big = MakeForm("Big", "BIG.FRM", CVector(0, 0, 0), 40);
  KObject* other = MakeForm("Other", "OTHER.FRM", CVector(0, 0, 0), 30);
  KObject* form = MakeForm("Small", "SMALL.FRM", CVector(500, 0, 0), 10);
  KObject* clone = MakeClone("Clone", other, CVector(0, 0, 0));
  Add(big, false);
  Add(other, false);
  Add(clone, false);
  // The form is added last but leads the list once selected. It is not among its own choices, and
  // the clone is left out too, which leaves big and other in list order.
  Add(form, true);

  chosenMaster = big;
  doc.OnEditProperties();
  // The other forms that are not clones are offered.
  EXPECT_EQ(offered, (std::vector<KObject*>{big, other}));
  EXPECT_EQ(form->GetMaster(), big);
  EXPECT_EQ(big->GetCloneCount(), 1);
  ASSERT_EQ(form->GetPoints().GetCount(), 4);
  // The master's square, 40 wide, placed by the clone's own frame.
  EXPECT_DOUBLE_EQ(static_cast<KPoint*>(form->GetPoints().GetTail())->GetPosition().y, 40.0);
  // The master's last corner is at (0, 40) and the form stands at x = 500, so the expected world
  // position is x = 500, y = 40.
  EXPECT_DOUBLE_EQ(static_cast<KPoint*>(form->GetPoints().GetTail())->GetPosition().x, 500.0);
  EXPECT_EQ(status.Texts().back(), CString("Redrawing all views"));
  EXPECT_EQ(windows.invalidated, 2);
  EXPECT_TRUE(doc.IsModified());

  // Another master: the counts move.
  chosenMaster = other;
  doc.OnEditProperties();
  EXPECT_EQ(big->GetCloneCount(), 0);
  // The count is 2 because the clone made at the start already belongs to this master and the form
  // now joins it.
  EXPECT_EQ(other->GetCloneCount(), 2);
  EXPECT_DOUBLE_EQ(static_cast<KPoint*>(form->GetPoints().GetTail())->GetPosition().y, 30.0);

  // No master: a form of its own again, keeping the geometry it has.
  chosenMaster = nullptr;
  windows.invalidated = 0;
  doc.OnEditProperties();
  EXPECT_FALSE(form->IsClone());
  EXPECT_EQ(other->GetCloneCount(), 1);
  EXPECT_EQ(form->GetPoints().GetCount(), 4);
  // The geometry stays as it was, so there is nothing to repaint, unlike the two changes of master
  // above.
  EXPECT_EQ(windows.invalidated, 0);
}

TEST_F(WorkspacePropertiesTest, PropertiesWithNothingChangedStillMarkTheDocumentModified) {
  Add(MakeForm("Box", "BOX.FRM", CVector(0, 0, 0)), true);
  // Cancel runs first and then OK. With no master chosen for a form that has none, OK changes
  // nothing either.
  for (BOOL answer : {FALSE, TRUE}) {
    SCOPED_TRACE(answer);
    doc.SetModifiedFlag(FALSE);
    ok = answer;
    doc.OnEditProperties();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(windows.invalidated, 0);
    EXPECT_TRUE(status.Texts().empty());
  }
}

TEST_F(WorkspacePropertiesTest, PropertiesAtAnElementLevelAskEverySelectedElementOfTheSelectedForms) {
  KObject* form = MakeForm("Box", "BOX.FRM", CVector(0, 0, 0));
  Add(form, true);
  doc.m_level = kLevelPoint;
  KObList& points = form->GetPoints();
  points.Select(static_cast<KDrawable*>(points.GetHead()), TRUE);
  // Selecting the head leaves it at the head, so the tail is still a different point and two
  // points end up selected.
  points.Select(static_cast<KDrawable*>(points.GetTail()), TRUE);
  int shown = 0;
  ScopedEditHook<KInfoSheet> info([&](KInfoSheet&) {
    ++shown;
    // Every sheet is cancelled. The count of 2 shows that cancelling the first does not stop the
    // second, and the mark is set all the same.
    return FALSE;
  });
  EXPECT_TRUE(doc.CanEditProperties());
  doc.OnEditProperties();
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(WorkspaceFormsTest, CentringAndZoomingAllViewsReportWhatTheyDid) {
  auto* light = new KLight;
  light->SetPosition(CVector(10, 20, 30));
  Add(light, true);
  doc.OnZoomObjectAll();
  // One light gives a box with no size, which has a middle to centre on but no extent from which
  // to work out a width. The same selection is therefore refused for zooming and accepted for
  // centring.
  EXPECT_EQ(status.Texts().back(), CString("Not enough selected to center and zoom"));
  doc.OnCenterObjectAll();
  EXPECT_EQ(status.Texts().back(), CString("Centered all views onto the selection"));
  // The first view is a top view, whose horizontal axis is y, so its centre takes the light's y of
  // 20 and not its x of 10.
  EXPECT_DOUBLE_EQ(doc.GetViewRecord(0).GetProjection().GetCenterX(), 20.0);

  auto* far = new KLight;
  // Together the two lights span 40 units along each axis, which is enough for a zoom.
  far->SetPosition(CVector(50, 60, 70));
  Add(far, true);
  doc.OnZoomObjectAll();
  EXPECT_EQ(status.Texts().back(), CString("Centered and zoomed all views onto the selection"));

  doc.m_objects.Select(light, FALSE);
  doc.m_objects.Select(far, FALSE);
  doc.OnCenterObjectAll();
  EXPECT_EQ(status.Texts().back(), CString("Not enough selected to center"));
}

}  // namespace
