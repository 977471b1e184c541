// Cut, Copy and Paste through the internal clipboard at every level, within and across workspaces, and unique form-file names.
#include <gtest/gtest.h>

#include <cstring>

#include "clipboard_test_util.h"
#include "platform/core/exceptions.h"
#include "platform/core/message_box.h"
#include "platform/core/status_text.h"
#include "platform/core/wait_cursor.h"
#include "scene/clipboard.h"
#include "scene/light.h"
#include "workspace_test_util.h"

using namespace clipboard_test;
using workspace_test::DataFolder;

namespace {

// One text for both causes, so the tests below tell them apart by how they set up the master and
// not by the message.
const char* const kNoMaster = "Previous master no longer exists, or previous master is now a clone.";

// Every test has a clipboard of its own, installed as the application installs its one.
class ClipboardTest : public ::testing::Test {
 protected:
  // The body of a constructor runs after the members are built, so the clipboard is complete when
  // it is installed. The destructor's body runs before they are destroyed, so no pointer to a dead
  // clipboard stays behind.
  ClipboardTest() { SetInternalClipboard(&clipboard); }
  ~ClipboardTest() override { SetInternalClipboard(nullptr); }

  static std::string File(KRoot* root) { return std::string(root->GetFileName()); }
  // Null for a camera or a light. Callers that use the result at once must already know that the
  // root is a form.
  static KObject* Form(KRoot* root) { return dynamic_cast<KObject*>(root); }

  DataFolder data;
  KInternalClipboard clipboard;
};

TEST_F(ClipboardTest, ThreeRootsCopiedInOneWorkspaceArePastedAtTheTailOfAnother) {
  Workspace from, to;
  KObject* vase = MakeForm("Vase", "VASE.FRM", CVector(1, 2, 3), 10);
  auto* camera = new KCamera;
  camera->SetName("Cam1");
  auto* light = new KLight;
  light->SetName("Lht1");
  from.Add(vase, true);
  from.Add(MakeForm("Unselected", "UNSEL.FRM", CVector(0, 0, 0)));
  from.Add(camera, true);
  from.Add(light, true);
  to.Add(MakeForm("Table", "TABLE.FRM", CVector(0, 0, 0)), true);

  ScopedStatusTextRecorder status;
  EXPECT_TRUE(from.doc.OnEditCopy());
  EXPECT_EQ(status.Texts(), (std::vector<CString>{"Copying to clipboard...", "Done Copying to Clipboard"}));
  EXPECT_EQ(clipboard.GetKind(), kClipboardRoots);
  DWORD count = 0;
  // The stream opens with the number of roots as a DWORD. It is copied out bytewise because the
  // buffer has no promised alignment.
  std::memcpy(&count, clipboard.GetFile()->Data().data(), sizeof count);
  EXPECT_EQ(count, 3u);

  status.Clear();
  // Listens to the receiving document only. The vase shows up in its hints as "Vase" and not as
  // "Vase C1", so a pasted root is drawn before it gets its unique name.
  HintRecorder view(to.doc);
  to.doc.OnEditPaste();
  EXPECT_EQ(status.Texts(), (std::vector<CString>{"Pasting from clipboard...", "Done Pasting from the Clipboard"}));

  // Selected roots lead the source's list, the last selected first: light, camera, vase.
  const std::vector<KRoot*> roots = Roots(to.doc);
  // Fatal, because the checks below index the roots directly.
  ASSERT_EQ(roots.size(), 4u);
  EXPECT_EQ(roots[0]->GetName(), CString("Table"));
  EXPECT_NE(dynamic_cast<KLight*>(roots[1]), nullptr);
  EXPECT_NE(dynamic_cast<KCamera*>(roots[2]), nullptr);
  EXPECT_EQ(roots[2]->GetName(), CString("Cam1"));
  KObject* pasted = Form(roots[3]);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->GetPoints().GetCount(), 4);
  EXPECT_EQ(pasted->GetPosition().z, 3.0);
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(roots[i]->IsSelected());
  // The one selected root is still the table: a paste neither selects what it brings in nor drops
  // the selection it finds.
  EXPECT_EQ(to.doc.m_objects.GetSelectedCount(), 1);
  // The vase of the other workspace keeps its form file to itself.
  EXPECT_EQ(File(pasted), "VASEC1.FRM");
  EXPECT_EQ(pasted->GetName(), CString("Vase C1"));
  // The list box sorts its entries by text, unlike the object list, and a star marks a selected
  // one.
  EXPECT_EQ(to.windows.box.Texts(), (std::vector<std::string>{"Cam1", "Lht1", "Table*", "Vase C1"}));
  // Each pasted root is drawn with its marker (hints 1 and 4).
  EXPECT_EQ(view.hints, (std::vector<std::pair<int, std::string>>{
                            {1, "Lht1"}, {4, "Lht1"}, {1, "Cam1"}, {4, "Cam1"}, {1, "Vase"}, {4, "Vase"}}));
  EXPECT_TRUE(to.doc.IsModified());
  // One update for the whole paste, not one per root.
  EXPECT_EQ(to.windows.titleUpdates, 1);
  EXPECT_EQ(KScopedWaitCursor::Depth(), 0);
}

TEST_F(ClipboardTest, PastingTwiceFromOneCopyGivesTwoCopiesWithNumberedFilesAndNames) {
  Workspace ws;
  ws.Add(MakeForm("Vase", "VASE.FRM", CVector(0, 0, 0)), true);
  ASSERT_TRUE(ws.doc.OnEditCopy());
  // A file that is already on disk is skipped as well.
  kestrane_test::WriteBytes(data / "VASEC1.FRM", "taken");

  // VASE.FRM belongs to the original and VASEC1.FRM lies on disk, so the first paste gets C2. That
  // name is then held by the pasted form, which pushes the second paste on to C3.
  ws.doc.OnEditPaste();
  ws.doc.OnEditPaste();

  EXPECT_EQ(Names(ws.doc), (std::vector<std::string>{"Vase", "Vase C2", "Vase C3"}));
  const std::vector<KRoot*> roots = Roots(ws.doc);
  EXPECT_EQ(File(roots[1]), "VASEC2.FRM");
  EXPECT_EQ(File(roots[2]), "VASEC3.FRM");
  EXPECT_EQ(clipboard.GetKind(), kClipboardRoots);  // paste leaves the clipboard as it was
  EXPECT_EQ(ws.windows.box.Texts(), (std::vector<std::string>{"Vase*", "Vase C2", "Vase C3"}));
}

TEST_F(ClipboardTest, ACutFormLeavesAndComesBackWithItsOwnNameAndFile) {
  Workspace ws;
  ws.Add(MakeForm("Stays", "STAYS.FRM", CVector(0, 0, 0)));
  ws.Add(MakeForm("Vase", "VASE.FRM", CVector(0, 0, 0)), true);
  ScopedStatusTextRecorder status;
  ws.doc.OnEditCut();
  EXPECT_EQ(Names(ws.doc), (std::vector<std::string>{"Stays"}));
  EXPECT_EQ(ws.windows.box.Texts(), (std::vector<std::string>{"Stays"}));
  EXPECT_EQ(status.Texts().back(), CString("Done Cutting to Clipboard"));
  EXPECT_TRUE(ws.doc.IsModified());

  // Nothing else names its file now.
  ws.doc.OnEditPaste();
  EXPECT_EQ(Names(ws.doc), (std::vector<std::string>{"Stays", "Vase"}));
  // Compare with a copy, where the original is still there and forces a new file name. A cut
  // removes the only holder, so nothing is renamed.
  EXPECT_EQ(File(Roots(ws.doc)[1]), "VASE.FRM");
}

// Master M with clones K1 and K2 in the first workspace, a form F in the second.
class ClonePasteTest : public ClipboardTest {
 protected:
  // The clipboard was installed by the base constructor, so there is no base SetUp to call. New
  // clones are empty and need RefreshFromMaster to get geometry. No root is selected yet; the
  // tests choose. The different x positions identify a clone after it was pasted.
  void SetUp() override {
    master = MakeForm("M", "M.FRM", CVector(0, 0, 0), 10);
    k1 = MakeClone("K1", master, CVector(100, 0, 0));
    k2 = MakeClone("K2", master, CVector(200, 0, 0));
    k1->RefreshFromMaster();
    k2->RefreshFromMaster();
    home.Add(master);
    home.Add(k1);
    home.Add(k2);
    away.Add(MakeForm("F", "F.FRM", CVector(0, 0, 0)));
  }
  // At the root level every selected root is copied, so earlier selections have to go first.
  // Selecting also moves the root to the head of the list. A failed ASSERT in here leaves this
  // helper only; the calling test carries on.
  void CopyOnly(KRoot* root) {
    for (KRoot* r : Roots(home.doc))
      if (r->IsSelected()) home.doc.m_objects.Select(r, FALSE);
    home.doc.m_objects.Select(root, TRUE);
    ASSERT_TRUE(home.doc.OnEditCopy());
  }

  Workspace home, away;
  // Borrowed pointers to roots of the home workspace. They dangle once a test deletes those roots.
  KObject *master, *k1, *k2;
};

TEST_F(ClonePasteTest, APastedMasterIsAnIndependentFormAndTheOriginalKeepsItsClones) {
  CopyOnly(master);
  home.doc.OnEditPaste();
  ASSERT_EQ(Roots(home.doc).size(), 4u);
  // Index 3 is the tail, behind the master and its two clones, which is where a paste appends.
  KObject* copy = Form(Roots(home.doc)[3]);
  // The copied record does not bring the original's clone count along. Otherwise the copy would
  // claim two clones that still point to the other form.
  EXPECT_FALSE(copy->HasClones());
  EXPECT_FALSE(copy->IsClone());
  EXPECT_EQ(copy->GetPoints().GetCount(), 4);
  EXPECT_EQ(master->GetCloneCount(), 2);
  EXPECT_EQ(File(copy), "MC1.FRM");
}

TEST_F(ClonePasteTest, AClonePastedBesideItsMasterIsCountedAndRefreshed) {
  CopyOnly(k2);
  master->AddPlane(4, 4, 1, 1);  // the master changed since the copy
  HintRecorder view(home.doc);
  home.doc.OnEditPaste();

  ASSERT_EQ(Roots(home.doc).size(), 4u);
  KObject* clone = Form(Roots(home.doc)[3]);
  EXPECT_EQ(clone->GetMaster(), master);
  EXPECT_EQ(master->GetCloneCount(), 3);
  // The record was taken when the master had 4 points, so 8 shows that the geometry comes from the
  // living master. The position below still comes from the record.
  EXPECT_EQ(clone->GetPoints().GetCount(), 8);  // the master's current geometry
  EXPECT_EQ(clone->GetPosition().x, 200.0);
  EXPECT_EQ(clone->GetName(), CString("K2"));  // clones name no file of their own
  // The marker is drawn first, then the refresh erases the clone and draws it again with its
  // master's geometry.
  EXPECT_EQ(view.hints, (std::vector<std::pair<int, std::string>>{{4, "K2"}, {3, "K2"}, {1, "K2"}}));
}

TEST_F(ClonePasteTest, AClonePastedIntoAnotherWorkspaceIsRefusedWithEverythingAfterIt) {
  home.doc.m_objects.Select(k1, TRUE);
  home.doc.m_objects.Select(master, TRUE);  // the last selected leads: M, then K1
  ASSERT_TRUE(home.doc.OnEditCopy());
  ASSERT_EQ(Names(home.doc)[0], "M");

  ScopedMessageBoxAnswerer box;
  away.doc.OnEditPaste();
  // M comes in as an independent form; K1 finds no master here.
  EXPECT_EQ(box.Texts(), (std::vector<CString>{kNoMaster}));
  // Roots pasted before the refusal stay. The new name comes from the home workspace, which still
  // holds M.FRM.
  EXPECT_EQ(Names(away.doc), (std::vector<std::string>{"F", "M C1"}));
}

TEST_F(ClonePasteTest, AClonePastedFirstStopsThePasteAtOnce) {
  home.doc.m_objects.Select(master, TRUE);
  // The same two roots as in the test before, selected the other way round. The order in the
  // clipboard alone decides whether the master gets in.
  home.doc.m_objects.Select(k1, TRUE);  // K1 now leads the list
  ASSERT_TRUE(home.doc.OnEditCopy());
  ScopedMessageBoxAnswerer box;
  away.doc.OnEditPaste();
  EXPECT_EQ(box.Texts(), (std::vector<CString>{kNoMaster}));
  EXPECT_EQ(Names(away.doc), (std::vector<std::string>{"F"}));
  // Nothing was added before the refusal, so the document must not ask to be saved.
  EXPECT_FALSE(away.doc.IsModified());
}

TEST_F(ClonePasteTest, AMasterThatBecameACloneTakesNoPastedClone) {
  // Copied while the master was still a plain master, so the change happens between copy and paste
  // and has to be noticed at the paste.
  CopyOnly(k1);
  KObject* other = MakeForm("O", "O.FRM", CVector(0, 0, 0));
  home.Add(other);
  master->SetMaster(other);
  // SetMaster does not raise the new master's count, so the caller does it as a separate step.
  other->AddClone();
  ScopedMessageBoxAnswerer box;
  home.doc.OnEditPaste();
  EXPECT_EQ(box.Texts(), (std::vector<CString>{kNoMaster}));
  // The three roots of the fixture and the new form; no clone was added. The refused clone must
  // not be counted either, which is why the master stays at 2.
  EXPECT_EQ(Roots(home.doc).size(), 4u);
  EXPECT_EQ(master->GetCloneCount(), 2);
}

TEST_F(ClonePasteTest, AMasterDeletedAndMadeAgainIsNotTakenForTheOldOne) {
  CopyOnly(k1);
  // Every form of the workspace goes; a new one may live where the old master lived.
  for (KRoot* root : Roots(home.doc)) delete root;
  // The list still holds pointers to the deleted roots and must be emptied before anything walks
  // it.
  home.doc.m_objects.RemoveAll();
  // The number of selected roots is set apart from the list here. K1 was selected for the copy, so
  // a stale 1 would otherwise stay.
  home.doc.m_objects.SetSelectedCount(0);
  // The list box entries carry root pointers too, and these roots are gone.
  home.windows.box.ResetContent();
  // Same name and same file name as the old master, and perhaps the same address. None of these
  // may be enough to accept the clone.
  home.Add(MakeForm("M", "M.FRM", CVector(0, 0, 0)));
  ScopedMessageBoxAnswerer box;
  home.doc.OnEditPaste();
  EXPECT_EQ(box.Texts(), (std::vector<CString>{kNoMaster}));
  EXPECT_EQ(Roots(home.doc).size(), 1u);
}

TEST_F(ClipboardTest, AtElementLevelsOnlyTheFirstSelectedRootIsCopiedAndTheFirstSelectedRootPastes) {
  Workspace ws;
  KObject* first = MakeForm("First", "FIRST.FRM", CVector(0, 0, 0), 10);
  KObject* second = MakeForm("Second", "SECOND.FRM", CVector(0, 0, 0), 20);
  KObject* receiver = MakeForm("Receiver", "RECV.FRM", CVector(1000, 0, 0), 5);
  ws.Add(receiver);
  // Both are selected, the second one first, so that the form selected last leads and is the one
  // whose points are copied. The sizes 10, 20 and 5 tell the three forms apart by coordinates.
  ws.Add(second, true);
  ws.Add(first, true);  // now heads the list
  ws.doc.m_level = kLevelPoint;
  for (KObject* form : {first, second}) {
    for (POSITION pos = form->GetPoints().GetHeadPosition(); pos;)
      form->GetPoints().Select(static_cast<KPoint*>(CObList::GetNext(pos)), TRUE);
  }
  ASSERT_TRUE(ws.doc.OnEditCopy());
  // The kind follows the level at the time of the copy, and the paste below checks it against the
  // level again.
  EXPECT_EQ(clipboard.GetKind(), kClipboardPoints);

  // The receiver becomes the only selected root.
  ws.doc.m_objects.Select(first, FALSE);
  ws.doc.m_objects.Select(second, FALSE);
  ws.doc.m_objects.Select(receiver, TRUE);
  EXPECT_TRUE(ws.doc.CanPasteClipboard());
  HintRecorder view(ws.doc);
  ws.doc.OnEditPaste();
  // The receiver's own 4 points and 4 pasted ones. Points of both selected forms would have made
  // 12.
  ASSERT_EQ(receiver->GetPoints().GetCount(), 8);
  // The first form's points, placed through the receiver's frame.
  auto* pastedPoint = static_cast<KPoint*>(receiver->GetPoints().GetAt(receiver->GetPoints().FindIndex(5)));
  // Index 5 is the second pasted point. Its local x is 10, half the size of the first form, and
  // the receiver stands at 1000. A point of the second form would lie 20 away.
  EXPECT_EQ(pastedPoint->GetWorld().x, 1010.0);
  EXPECT_EQ(view.hints, (std::vector<std::pair<int, std::string>>{{1, "Receiver"}, {8, ""}}));
  EXPECT_TRUE(ws.doc.IsModified());

  // A points record is refused at the layer level.
  ws.doc.m_level = kLevelLayer;
  EXPECT_FALSE(ws.doc.CanPasteClipboard());
  ScopedMessageBoxAnswerer box;
  // Called although the command is disabled, so the paste has to check the kind itself and not
  // lean on the enable rule.
  ws.doc.OnEditPaste();
  EXPECT_EQ(box.Texts(), (std::vector<CString>{"Paste Failed"}));
  EXPECT_EQ(receiver->GetPoints().GetCount(), 8);
}

TEST_F(ClipboardTest, ARootThatCannotWriteItsRecordLeavesNothingPasteableAndCutDeletesNothing) {
  Workspace ws;
  auto* empty = new KObject;  // no layers: nothing to copy at the polygon level
  empty->SetName("Empty");
  ws.Add(MakeForm("Other", "OTHER.FRM", CVector(0, 0, 0)), true);
  // Selected last and so first in the list. At the polygon level the copy takes the first selected
  // root, so the other form, which has polygons, does not help.
  ws.Add(empty, true);
  ws.doc.m_level = kLevelPolygon;
  // A previous copy held something.
  clipboard.Renew(0);
  // Leaves the clipboard looking pasteable. The failed cut must reset the kind, or the paste below
  // would go ahead on a record that was never completed.
  clipboard.SetKind(kClipboardPoints);

  ScopedMessageBoxAnswerer box;
  ws.doc.OnEditCut();
  EXPECT_EQ(box.Texts(), (std::vector<CString>{"Cut/Copy Failed"}));
  EXPECT_EQ(clipboard.GetKind(), kClipboardNone);
  // A cut deletes only after its copy has succeeded, so a failure costs the user nothing.
  EXPECT_EQ(Roots(ws.doc).size(), 2u);
  EXPECT_FALSE(ws.doc.IsModified());
  EXPECT_FALSE(ws.doc.CanPasteClipboard());

  box.Clear();
  ws.doc.OnEditPaste();
  EXPECT_EQ(box.Texts(), (std::vector<CString>{"Paste Failed"}));
}

TEST_F(ClipboardTest, ADamagedRecordEndsThePasteAsAnErrorAndKeepsTheRootsPastedBefore) {
  Workspace from, to;
  from.Add(MakeForm("A", "A.FRM", CVector(0, 0, 0)), true);
  from.Add(MakeForm("B", "B.FRM", CVector(0, 0, 0)), true);
  ASSERT_TRUE(from.doc.OnEditCopy());
  // Cut the stream inside the second form's record.
  CMemFile& file = *clipboard.GetFile();
  // B was selected last and is written first, so the missing 40 bytes belong to A's record at the
  // end of the stream.
  file.SetLength(file.GetLength() - 40);

  // The exception leaves OnEditPaste instead of turning into a message. The wait cursor must be
  // given back on that way out, which the depth check below confirms.
  EXPECT_THROW(to.doc.OnEditPaste(), CArchiveException);
  // B was complete and stays, in the document and in the list box alike. A, half read, appears in
  // neither.
  EXPECT_EQ(Roots(to.doc).size(), 1u);
  EXPECT_EQ(to.windows.box.GetCount(), 1);
  EXPECT_EQ(KScopedWaitCursor::Depth(), 0);
}

TEST_F(ClipboardTest, EnableRulesFollowTheSelectionTheLevelAndTheClipboardKind) {
  Workspace ws;
  KObject* form = MakeForm("F", "F.FRM", CVector(0, 0, 0));
  ws.Add(form);
  EXPECT_FALSE(ws.doc.CanCopySelection());
  EXPECT_FALSE(ws.doc.CanPasteClipboard());  // nothing copied yet
  ws.doc.m_objects.Select(form, TRUE);
  EXPECT_TRUE(ws.doc.CanCopySelection());

  // A row sets the level, the clipboard's kind and whether a point is selected. Copy needs
  // something selected at the current level, and paste needs the kind that fits the level; the
  // rows show that neither depends on the other. The form itself stays selected throughout.
  struct Case {
    int level;
    int kind;
    bool pointSelected;
    bool copy;
    bool paste;
  };
  const Case cases[] = {
      {kLevelRoot, kClipboardRoots, false, true, true},
      {kLevelRoot, kClipboardPoints, false, true, false},
      {kLevelPoint, kClipboardPoints, false, false, true},
      {kLevelPoint, kClipboardPoints, true, true, true},
      {kLevelPoint, kClipboardLayer, true, true, false},
      {kLevelLayer, kClipboardLayer, false, false, true},
      {kLevelPolygon, kClipboardPolygons, false, false, true},
      {kLevelPolygon, kClipboardRoots, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " kind " << c.kind);
    ws.doc.m_level = c.level;
    // The record is empty, so the paste rule is judged by the kind alone and not by what the
    // stream holds.
    clipboard.Renew(0);
    clipboard.SetKind(c.kind);
    auto* point = static_cast<KPoint*>(form->GetPoints().GetHead());
    // The point's state carries over from the row before, so it is changed only where the row asks
    // for the other state.
    if (point->IsSelected() != BOOL(c.pointSelected)) form->GetPoints().Select(point, c.pointSelected);
    EXPECT_EQ(bool(ws.doc.CanCopySelection()), c.copy);
    EXPECT_EQ(bool(ws.doc.CanPasteClipboard()), c.paste);
  }
}

// ---- Unique form-file names ----

TEST_F(ClipboardTest, UniqueNamesSkipTheOtherFormsFilesButNotClonesOrOtherRoots) {
  Workspace ws;
  KObject* a = MakeForm("A", "FORM.FRM", CVector(0, 0, 0));
  KObject* b = MakeForm("B", "FORMC1.FRM", CVector(0, 0, 0));
  KObject* clone = MakeClone("K", a, CVector(0, 0, 0));
  clone->SetFileName("FORMC2.FRM");  // a clone's file name is not its own: no clash
  KObject* pasted = MakeForm("P", "FORM.FRM", CVector(0, 0, 0));
  ws.Add(a);
  ws.Add(b);
  ws.Add(clone);
  ws.Add(pasted);
  // The second argument picks the kind of name and the third is where the count starts. Kind 1
  // appends C and a number: C1 belongs to form B, C2 is named by a clone only and is therefore
  // free. The form's name gets the same suffix.
  EXPECT_TRUE(ws.doc.MakeUniqueObjectName(pasted, 1, 0));
  EXPECT_EQ(File(pasted), "FORMC2.FRM");
  EXPECT_EQ(pasted->GetName(), CString("P C2"));
  EXPECT_EQ(ws.windows.box.Texts(), (std::vector<std::string>{"A", "B", "K", "P C2"}));

  // Properties change the file only.
  KObject* props = MakeForm("Q", "FORM.FRM", CVector(0, 0, 0));
  ws.Add(props);
  // Kind 3 appends P instead of C. FORM.FRM is held by form A, and FORMP1.FRM is free at the first
  // try.
  EXPECT_TRUE(ws.doc.MakeUniqueObjectName(props, 3, 0));
  EXPECT_EQ(File(props), "FORMP1.FRM");
  EXPECT_EQ(props->GetName(), CString("Q"));

  // A camera has no file to make unique.
  auto* camera = new KCamera;
  ws.Add(camera);
  // True means that there is no clash left to resolve, which also covers a root that is not a
  // form.
  EXPECT_TRUE(ws.doc.MakeUniqueObjectName(camera, 1, 0));
}

TEST_F(ClipboardTest, NamesRunOutOrAreRefusedWithTheirMessages) {
  Workspace ws;
  ws.Add(MakeForm("A", "FORM.FRM", CVector(0, 0, 0)));
  KObject* b = MakeForm("B", "FORM.FRM", CVector(0, 0, 0));
  ws.Add(b);

  ScopedMessageBoxAnswerer box;
  // The counter reaches its limit with the clash not yet resolved.
  EXPECT_FALSE(ws.doc.MakeUniqueObjectName(b, 2, 9998));
  EXPECT_EQ(box.Texts(), (std::vector<CString>{"Unable to generate unique name"}));

  KObject* c = MakeForm("C", "FORM.FRM", CVector(0, 0, 0));
  ws.Add(c);
  box.Clear();
  // Kind 4 does not look for another name: a clash is refused outright and the form keeps the file
  // name it came with.
  EXPECT_FALSE(ws.doc.MakeUniqueObjectName(c, 4, 0));
  EXPECT_EQ(box.Texts(), (std::vector<CString>{
                             "This form is already open in this workspace.  Use the clipboard or clonening to add "
                             "multiple copies."}));
  EXPECT_EQ(File(c), "FORM.FRM");
}

}  // namespace
