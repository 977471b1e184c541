// The workspace's levels, edit modes with their transform protocol, Esc, the selection commands,
// Delete, and the object list and placement bars, through fakes of the window layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/message_box.h"
#include "platform/core/status_text.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/workspace.h"
#include "object_list_fake.h"
#include "clipboard_test_util.h"

namespace {

// One log of what the roots were asked and which hints the views got, in order.
using Log = std::vector<std::string>;

// An element that answers to its name.
class NamedElement : public KDrawable {
 public:
  // An element that permits every transform, so the tests of the protocol depend only on the
  // selection and the mode, not on what an element allows.
  explicit NamedElement(std::string name) : m_name(std::move(name)) {}
  CString GetName() const override { return m_name.c_str(); }
  BOOL CanRotate() const override { return TRUE; }
  BOOL CanScale() const override { return TRUE; }
  BOOL CanMove() const override { return TRUE; }

 private:
  std::string m_name;
};

// Gives "-" for an object that is not a drawable and also for null, since the cast yields null for
// both. The text is copied into the result before the temporary CString is gone.
std::string NameOf(const CObject* object) {
  if (auto* d = dynamic_cast<const KDrawable*>(object)) return d->GetName().c_str();
  return "-";
}

// A root whose one list serves every level, recording the transform protocol's calls.
class TraceRoot : public KRoot {
 public:
  // The elements are owned by m_elements, while the list holds plain pointers to them. The log is
  // kept by reference and must outlive the root.
  TraceRoot(std::string name, Log& log, std::vector<std::string> elements) : m_name(std::move(name)), m_log(log) {
    for (const std::string& e : elements) {
      m_elements.push_back(std::make_unique<NamedElement>(e));
      m_list.AddTail(m_elements.back().get());
    }
  }
  // Empties the list while the elements are still alive, so that m_elements alone destroys them.
  ~TraceRoot() override { m_list.RemoveAll(); }
  CString GetName() const override { return m_name.c_str(); }
  // Gives the same list for any level, so a test can choose a level freely without building
  // points, polygons and layers.
  KObList* GetList(int) override { return &m_list; }
  CString GetLevelName(int level) const override { return level == 1 ? "Point" : "Trace"; }
  BOOL CanEnterLevel(int, int) const override { return TRUE; }
  // Returns null when no element has the name. It searches the owning vector and not the list,
  // because selecting changes the list's order.
  KDrawable* Element(const std::string& name) {
    for (auto& e : m_elements)
      if (NameOf(e.get()) == name) return e.get();
    return nullptr;
  }

  void BeginScale(int, KDrawable* e, const CVector&, const CVector&) override { Note("BeginScale", e); }
  void EndScale(int, KDrawable* e, const CVector&, const CVector&) override { Note("EndScale", e); }
  void BeginRotate(int, KDrawable* e, const CVector&, const CVector&) override { Note("BeginRotate", e); }
  void EndRotate(int, KDrawable* e, const CVector&, const CVector&) override { Note("EndRotate", e); }
  void BeginMove(int, KDrawable* e, const CVector&, const CVector&) override { Note("BeginMove", e); }
  void EndMove(int, KDrawable* e, const CVector&, const CVector&) override { Note("EndMove", e); }
  void ClearPolygonMarks(int) override { m_log.push_back("ClearPolygonMarks " + m_name); }
  void MarkPolygonsWithPoint(int, KDrawable* e) override { Note("MarkPolygonsWithPoint", e); }

 private:
  // Drops the level and the vectors and keeps the call and the element, as the tests check which
  // elements are called and in what order.
  void Note(const char* what, KDrawable* e) { m_log.push_back(std::string(what) + " " + NameOf(e)); }
  std::string m_name;
  Log& m_log;
  std::vector<std::unique_ptr<NamedElement>> m_elements;
  KObList m_list;
};

// The views as the document sees them: every hint, by code and object name.
class HintLog : public CDocumentObserver {
 public:
  // Records each hint twice: as text in the log shared with the roots and windows, which gives the
  // order across all of them, and with the object's address in its own list, which gives identity.
  explicit HintLog(Log& log) : m_log(log) {}
  void OnDocumentUpdate(CDocumentObserver*, LPARAM hint, CObject* object) override {
    m_log.push_back("hint " + std::to_string(hint) + (object ? " " + NameOf(object) : ""));
    // Only the address is kept and it is never followed, so a test can still compare it after the
    // object has been deleted.
    objects.push_back({int(hint), object});
  }
  std::vector<std::pair<int, const void*>> objects;

 private:
  Log& m_log;
};

// Stands in for the placement bar and keeps the last values set. It starts at -7, which no mode in
// these tests shows, so a bar that was never set differs from one set to zero.
class FakePlacementBar : public KPlacementBar {
 public:
  void SetXYZ(const CVector& a, const CVector& r) override {
    absolute = a;
    relative = r;
    ++calls;
  }
  BOOL IsRelative() const override { return FALSE; }
  CVector absolute{-7, -7, -7}, relative{-7, -7, -7};
  int calls = 0;
};

using workspace_test::FakeListBox;

class FakeWindows : public KWorkspaceWindows {
 public:
  explicit FakeWindows(Log& log) : m_log(log) {}
  void CreateFrame(KViewRecord&) override {}
  void ApplyViewRecord(KViewRecord&) override {}
  void SaveViewPlacement(KViewRecord&) override {}
  void TileIntoQuadrant(KViewRecord&) override {}
  void ResetView(KViewRecord&) override {}
  // Setting the document's modified mark makes it update the frame titles, so "titles" in the log
  // is the trace of that mark.
  void UpdateFrameTitles() override { m_log.push_back("titles"); }
  void InvalidateView(KViewRecord& record) override {
    // Finds the view's index by comparing addresses, since a record does not tell its own number
    // here. The doc pointer must be set before the first repaint.
    for (int i = 0; i < doc->GetViewCount(); ++i)
      if (&doc->GetViewRecord(i) == &record) m_log.push_back("invalidate " + std::to_string(i));
  }
  void RefillObjectBar() override {}
  void DetachObjectBar() override {}
  KPlacementBar* GetPlacementBar() override { return &placement; }
  KObjectListBox* GetObjectListBox() override { return &list; }
  void CloseFrames() override {}
  void EndZoomModes() override { m_log.push_back("end zoom modes"); }
  void RefreshCursors() override { m_log.push_back("refresh cursors"); }

  CPrismalDoc* doc = nullptr;
  FakePlacementBar placement;
  FakeListBox list;

 private:
  Log& m_log;
};

// A form with one layer of one quad over four points, and a clone that has its master's geometry.
KObject* MakeForm(const char* name) { return clipboard_test::MakeForm(name, "FORM.FRM", CVector(0, 0, 0)); }

KObject* MakeClone(const char* name, KObject* master) {
  KObject* clone = clipboard_test::MakeClone(name, master, CVector(0, 0, 0));
  clone->RefreshFromMaster();
  return clone;
}

KCamera* MakeCamera(const char* name) {
  auto* camera = new KCamera;
  camera->SetName(name);
  return camera;
}

// A workspace with windows, views that log their hints, and nothing logged yet.
class ModesTest : public ::testing::Test {
 protected:
  // The log is declared first, so it exists before the windows and the observer that keep
  // references to it, and it is destroyed after them.
  ModesTest() : windows(log), views(log) {
    windows.doc = &doc;
    doc.SetWindows(&windows);
    doc.AddObserver(&views);
  }
  // The observer and the windows are destroyed before the document, so both are detached first and
  // the document is not left pointing at either.
  ~ModesTest() override {
    doc.RemoveObserver(&views);
    doc.SetWindows(nullptr);
  }

  // File New: the framework's first view, then the quad arrangement's other three.
  void NewDocument() {
    // Gives four views in all. Tests that need the camera view use the one at index 3.
    doc.AddViewRecord();
    doc.OnNewDocument();
  }
  template <class T>
  T* Add(T* root) {
    // Adds to the document only. A test that looks at the list box calls FillObjectList once its
    // roots and selection are in place.
    doc.m_objects.AddTail(root);
    return root;
  }
  std::vector<std::string> Order() const {
    std::vector<std::string> out;
    for (POSITION pos = doc.m_objects.GetHeadPosition(); pos;) out.push_back(NameOf(doc.m_objects.GetNext(pos)));
    return out;
  }
  std::vector<std::string> Selected() const {
    std::vector<std::string> out;
    for (POSITION pos = doc.m_objects.GetHeadPosition(); pos;) {
      auto* root = static_cast<KRoot*>(doc.m_objects.GetNext(pos));
      if (root->IsSelected()) out.push_back(NameOf(root));
    }
    // Sorted so that a test can compare which roots are selected without depending on the list
    // order, which each selection changes. Order gives the sequence itself.
    std::sort(out.begin(), out.end());
    return out;
  }
  void ClearAll() {
    // Forgets what the set-up did, so that the exact comparisons afterwards see one command. The
    // observer's list of objects is not cleared here; tests that read it clear it themselves.
    log.clear();
    status.Clear();
    doc.SetModifiedFlag(FALSE);
  }

  Log log;
  CPrismalDoc doc;
  FakeWindows windows;
  HintLog views;
  ScopedStatusTextRecorder status;
};

using Texts = std::vector<CString>;

// ---- The transform protocol ----

TEST_F(ModesTest, SetModeFramesEachSelectedElementWithBeginAndEndAndTheCrossingHints) {
  // The level and the starting mode are written directly to the members. Going through SetLevel
  // would narrow the selection and add its own hints and texts.
  doc.m_level = kLevelPoint;
  auto* root = Add(new TraceRoot("R", log, {"e1", "e2", "e3"}));
  doc.m_objects.Select(root, TRUE);
  root->GetList(1)->Select(root->Element("e1"), TRUE);
  root->GetList(1)->Select(root->Element("e3"), TRUE);  // the list is now e3, e1, e2
  doc.m_editMode = kModeSelect;

  ClearAll();
  // Hints 5 and 9 come before the first Begin call and hints 6 and 11 after, so the views hear of
  // the change both while the elements are still in their old state and once they are in the new
  // one. Unselected e2 appears nowhere.
  doc.SetMode(kModeScale);  // plain to transform: a crossing
  EXPECT_EQ(log, (Log{"end zoom modes", "titles", "ClearPolygonMarks R", "MarkPolygonsWithPoint e3", "hint 5 e3",
                      "MarkPolygonsWithPoint e1", "hint 5 e1", "hint 9 R", "BeginScale e3", "hint 6 e3",
                      "BeginScale e1", "hint 6 e1", "hint 11 R", "refresh cursors"}));
  // The text is set once for each selected element, so two elements give it twice.
  EXPECT_EQ(status.Texts(), (Texts{"Entered scale mode", "Entered scale mode"}));
  EXPECT_EQ(doc.m_editMode, kModeScale);
  EXPECT_TRUE(doc.IsModified());

  ClearAll();
  // Both End calls come before any Begin call. The polygon marks are cleared and set again in
  // between, so the second transform starts from fresh marks.
  doc.SetMode(kModeRotate);  // transform to transform: no crossing hints
  EXPECT_EQ(log, (Log{"end zoom modes", "titles", "EndScale e3", "EndScale e1", "ClearPolygonMarks R",
                      "MarkPolygonsWithPoint e3", "MarkPolygonsWithPoint e1", "BeginRotate e3", "BeginRotate e1",
                      "refresh cursors"}));
  EXPECT_EQ(status.Texts(), (Texts{"Entered rotate mode", "Entered rotate mode"}));

  ClearAll();
  // This value is a request and not a mode of its own: the mode stored afterwards is kModeSelect.
  // On the way out hint 6 comes before each End call, the reverse of the way in.
  doc.SetMode(kModeLeaveTransform);  // back to select mode: a crossing
  EXPECT_EQ(log, (Log{"end zoom modes", "titles", "hint 11 R", "hint 6 e3", "EndRotate e3", "hint 6 e1", "EndRotate e1",
                      "hint 10 R", "hint 4 e3", "hint 4 e1", "ClearPolygonMarks R", "refresh cursors"}));
  EXPECT_EQ(status.Texts(), (Texts{"Entered select mode", "Entered select mode"}));
  EXPECT_EQ(doc.m_editMode, kModeSelect);

  ClearAll();
  doc.SetMode(kModeMove);
  ClearAll();
  doc.SetMode(kModeAdd);
  // Add mode is not a transform either, so entering it has to end the move just as select mode
  // does.
  EXPECT_NE(std::find(log.begin(), log.end(), "EndMove e1"), log.end());
  EXPECT_EQ(doc.m_editMode, kModeAdd);
}

TEST_F(ModesTest, PlainModesAndEmptySelectionsCallNothingOfTheProtocol) {
  doc.m_level = kLevelPoint;
  auto* root = Add(new TraceRoot("R", log, {"e1", "e2"}));
  doc.m_objects.Select(root, TRUE);
  root->GetList(1)->Select(root->Element("e2"), TRUE);

  // Add to select is no crossing: one text per selected element, no hints, no begin or end.
  ClearAll();
  doc.SetMode(kModeSelect);
  // The root is selected, so its polygon marks are still cleared. No element is marked again,
  // since that belongs to entering a transform.
  EXPECT_EQ(log, (Log{"end zoom modes", "titles", "ClearPolygonMarks R", "refresh cursors"}));
  EXPECT_EQ(status.Texts(), (Texts{"Entered select mode"}));

  // Nothing selected: the transform mode is stored, with no text and no begin; leaving it ends nothing.
  root->GetList(1)->Select(root->Element("e2"), FALSE);
  ClearAll();
  doc.SetMode(kModeMove);
  EXPECT_EQ(doc.m_editMode, kModeMove);
  // The texts come from the loop over selected elements, so with none selected there is no text
  // even though the mode changes.
  EXPECT_TRUE(status.Texts().empty());
  doc.SetMode(kModeLeaveTransform);
  EXPECT_EQ(doc.m_editMode, kModeSelect);
  // Covers both BeginMove and EndMove, in entering the mode and in leaving it.
  for (const std::string& line : log) EXPECT_EQ(line.find("Move"), std::string::npos) << line;

  // The current mode again, or leaving a transform in select mode: only the end of the operation.
  ClearAll();
  doc.SetMode(kModeSelect);
  doc.SetMode(kModeLeaveTransform);
  // Each of the two calls ends the zoom modes and then stops, because neither changes the mode.
  // There is no "titles" entry, which agrees with the modified mark staying off.
  EXPECT_EQ(log, (Log{"end zoom modes", "end zoom modes"}));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.m_editMode, kModeSelect);
}

TEST_F(ModesTest, LeavingATransformOfACameraRepaintsTheViewsThatLookThroughIt) {
  NewDocument();
  auto* camera = Add(MakeCamera("Cam1"));
  doc.GetViewRecord(3).GetProjection().SetCamera(camera);
  doc.m_objects.Select(camera, TRUE);
  // The log is cleared after this step, so the repaint found below can come only from leaving the
  // mode.
  doc.SetMode(kModeMove);
  ClearAll();
  doc.SetMode(kModeSelect);
  EXPECT_NE(std::find(log.begin(), log.end(), "invalidate 3"), log.end());
}

// ---- Esc and the pending element ----

class PendingPolygonTest : public ModesTest {
 protected:
  // The form's layer holds the pending polygon, as add mode leaves it.
  KPolygon* Pending(bool planar) {
    // Adds a second polygon to the form's layer beside the quad it was made with. The level is set
    // directly, so no command runs that would settle the pending element too early.
    form = Add(MakeForm("F"));
    doc.m_level = kLevelPolygon;
    auto* polygon = new KPolygon;
    // Three corners lie in the plane z = 0. Raising the third corner to z = 5 takes it out of that
    // plane, which makes the polygon non-planar.
    for (const CVector& v : {CVector(0, 0, 0), CVector(10, 0, 0), CVector(10, 10, planar ? 0 : 5), CVector(0, 10, 0)}) {
      auto* point = new KPoint(v);
      form->GetPoints().AddTail(point);
      polygon->AddPoint(point);
    }
    layer()->AddPolygon(polygon);
    // The new points were added after the form was built, so their world positions have to be
    // worked out before the document looks at the polygon.
    form->UpdateWorld();
    doc.m_pendingElement = polygon;
    return polygon;
  }
  KLayer* layer() { return static_cast<KLayer*>(form->GetLayers().GetHead()); }
  KObject* form = nullptr;
};

TEST_F(PendingPolygonTest, EscRemovesANonPlanarPendingPolygonAfterItsMessage) {
  KPolygon* polygon = Pending(false);
  // A pending element is settled only when a root is selected, as the next test shows.
  doc.m_objects.Select(form, TRUE);
  ScopedMessageBoxAnswerer box;
  views.objects.clear();
  doc.OnEndOperation();
  EXPECT_EQ(box.Texts(), (Texts{"Polygon must be planar."}));
  // The polygon is no longer in its layer by now, so it is recognised by address alone. Hint 3
  // takes it out of the views and hint 5 follows for its marker.
  EXPECT_EQ(views.objects, (std::vector<std::pair<int, const void*>>{{3, polygon}, {5, polygon}}));
  EXPECT_EQ(layer()->GetPolygons().Find(polygon), nullptr);
  // The polygon has been removed, so a pointer left here would be used again by the next Esc or
  // mode change.
  EXPECT_EQ(doc.m_pendingElement, nullptr);
}

TEST_F(PendingPolygonTest, EscKeepsAndDrawsAPlanarOneAndWaitsForASelectedRoot) {
  KPolygon* polygon = Pending(true);
  ScopedMessageBoxAnswerer box;
  // Without a selected root nothing is settled, even by a mode change.
  doc.m_editMode = kModeSelect;
  doc.SetMode(kModeLeaveTransform);
  // The mode is already select, so the only work this call could have done was to settle the
  // polygon, and without a selected root it does not.
  EXPECT_EQ(doc.m_pendingElement, polygon);

  // Leaving a transform in select mode still settles it.
  doc.m_objects.Select(form, TRUE);
  views.objects.clear();
  doc.SetMode(kModeLeaveTransform);
  EXPECT_TRUE(box.Texts().empty());
  // One drawing hint and no erasing hint: the polygon stays in its layer and the views show it as
  // finished.
  EXPECT_EQ(views.objects, (std::vector<std::pair<int, const void*>>{{1, polygon}}));
  EXPECT_NE(layer()->GetPolygons().Find(polygon), nullptr);
  EXPECT_EQ(doc.m_pendingElement, nullptr);
}

// ---- Levels ----

TEST_F(ModesTest, ChangingTheLevelNarrowsTheSelectionAndRedrawsTheMarkers) {
  KObject* a = Add(MakeForm("A"));
  KObject* b = Add(MakeForm("B"));
  doc.m_objects.Select(a, TRUE);
  doc.m_objects.Select(b, TRUE);  // B leads
  doc.FillObjectList();
  // Written directly so that no Begin call or hint is made. What matters is that SetLevel finds a
  // transform mode and has to leave it.
  doc.m_editMode = kModeMove;

  // The current level again: only the modified mark.
  ClearAll();
  doc.SetLevel(kLevelRoot);
  // The single entry shows that the level is compared before anything is narrowed, so both forms
  // stay selected.
  EXPECT_EQ(log, (Log{"titles"}));
  EXPECT_EQ(Selected(), (std::vector<std::string>{"A", "B"}));

  ClearAll();
  doc.SetLevel(kLevelPoint);
  EXPECT_EQ(doc.m_level, kLevelPoint);
  EXPECT_EQ(doc.m_editMode, kModeSelect);  // the transform was left first
  // B was selected last and so leads the list. Only the leading root stays selected, because an
  // element level works inside one form.
  EXPECT_EQ(Selected(), (std::vector<std::string>{"B"}));
  EXPECT_EQ(doc.m_objects.GetSelectedCount(), 1);
  EXPECT_EQ(windows.list.Texts(), (std::vector<std::string>{"A", "B*"}));
  // At an element level the selected form must stay fixed, so the list box no longer lets the user
  // choose another root.
  EXPECT_FALSE(windows.list.enabled);
  auto erase = std::find(log.begin(), log.end(), "hint 7");
  ASSERT_NE(erase, log.end());
  // The search starts from the erase hint, so this also proves the order: the old markers go
  // before the new ones are drawn.
  EXPECT_NE(std::find(erase, log.end(), "hint 8"), log.end());
  EXPECT_EQ(status.Texts().back(), "Changed to Point level");
  EXPECT_TRUE(doc.IsModified());

  // Back at level 0 the list box is enabled again.
  doc.SetLevel(kLevelRoot);
  EXPECT_TRUE(windows.list.enabled);
  EXPECT_EQ(status.Texts().back(), "Changed to Form level");
}

TEST_F(ModesTest, LeavingAnElementLevelKeepsItsFirstSelectedElementAndUpdatesTheClones) {
  KObject* master = Add(MakeForm("M"));
  KObject* clone = Add(MakeClone("C", master));
  doc.m_objects.Select(master, TRUE);
  doc.m_level = kLevelPoint;
  KObList& points = master->GetPoints();
  for (POSITION pos = points.GetHeadPosition(); pos;) points.Select(static_cast<KDrawable*>(points.GetNext(pos)), TRUE);
  // Stops the test if the points are not all selected, as a count of 1 after the level change
  // would then prove nothing.
  ASSERT_EQ(points.GetSelectedCount(), 4);

  views.objects.clear();
  doc.SetLevel(kLevelRoot);
  // The first selected point stays selected inside the form, so going back to the point level
  // finds it again.
  EXPECT_EQ(points.GetSelectedCount(), 1);
  // The clone was erased and drawn again with its master's geometry.
  EXPECT_NE(std::find(views.objects.begin(), views.objects.end(), std::pair<int, const void*>{3, clone}),
            views.objects.end());
  EXPECT_NE(std::find(views.objects.begin(), views.objects.end(), std::pair<int, const void*>{1, clone}),
            views.objects.end());
}

// ---- Enable rules ----

TEST_F(ModesTest, EnableRulesFollowTheSelectionAtTheCurrentLevel) {
  // Nothing at all: only the root level, nothing to select, invert or delete.
  EXPECT_TRUE(doc.CanSetLevel(kLevelRoot));
  EXPECT_FALSE(doc.CanSetLevel(kLevelPoint));
  EXPECT_FALSE(doc.CanSelectAll());
  EXPECT_FALSE(doc.CanInvertSelection());
  EXPECT_FALSE(doc.HasSelectedComponents());

  KObject* form = Add(MakeForm("F"));
  KCamera* camera = Add(MakeCamera("Cam1"));
  EXPECT_FALSE(doc.CanSetLevel(kLevelPoint));  // no selected root
  EXPECT_TRUE(doc.CanSelectAll());
  EXPECT_TRUE(doc.CanInvertSelection());
  // With nothing selected the answer is FALSE, although no element has refused. A command that
  // depends on it is therefore off for an empty selection.
  EXPECT_FALSE(doc.ForEachSelected(&KDrawable::CanMove));

  doc.m_objects.Select(camera, TRUE);  // a camera leads: no element level
  EXPECT_TRUE(doc.HasSelectedComponents());
  EXPECT_TRUE(doc.ForEachSelected(&KDrawable::CanMove));
  EXPECT_FALSE(doc.CanSetLevel(kLevelPoint));

  // The camera stays selected, but the form now stands in front of it. The level rules ask the
  // leading root, so element levels become available.
  doc.m_objects.Select(form, TRUE);  // a form leads
  EXPECT_TRUE(doc.CanSetLevel(kLevelPoint));
  EXPECT_TRUE(doc.CanSetLevel(kLevelLayer));
  EXPECT_FALSE(doc.CanSetLevel(kLevelPolygon));  // from the root level only through a layer

  // The camera drops out of the selection here, and only the form's points count from now on.
  doc.SetLevel(kLevelPoint);
  // At the point level the form is the only candidate, with nothing selected yet.
  EXPECT_FALSE(doc.HasSelectedComponents());
  EXPECT_FALSE(doc.ForEachSelected(&KDrawable::CanSelectComponents));
  EXPECT_TRUE(doc.CanSelectAll());
  doc.OnEditSelectAll();
  // Once every point is selected the command has nothing left to do, so it is no longer offered.
  EXPECT_FALSE(doc.CanSelectAll());
  EXPECT_TRUE(doc.HasSelectedComponents());
  EXPECT_TRUE(doc.ForEachSelected(&KDrawable::CanMove));
}

// ---- Selection commands ----

TEST_F(ModesTest, SelectAllAtTheRootLevelPutsTheNewlySelectedAheadInReverseOrder) {
  KObject* a = Add(MakeForm("A"));
  KObject* b = Add(MakeForm("B"));
  Add(MakeCamera("C"));
  Add(MakeForm("D"));
  doc.m_objects.Select(b, TRUE);
  doc.FillObjectList();
  // Selecting B moved it from second place to the front. Select All starts from this order.
  ASSERT_EQ(Order(), (std::vector<std::string>{"B", "A", "C", "D"}));

  ClearAll();
  doc.OnEditSelectAll();
  // B is already selected and is not moved. A, C and D are then selected in turn and each goes to
  // the front: A B, then C A B, then D C A B.
  EXPECT_EQ(Order(), (std::vector<std::string>{"D", "C", "A", "B"}));
  EXPECT_EQ(doc.m_objects.GetSelectedCount(), 4);
  // The list box stays in alphabetical order whatever the order of the roots, and each entry
  // carries the star.
  EXPECT_EQ(windows.list.Texts(), (std::vector<std::string>{"A*", "B*", "C*", "D*"}));
  EXPECT_EQ(status.Texts(), (Texts{"Selected all"}));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(a->GetList(kLevelRoot)->GetSelectedCount(), 1);
}

TEST_F(ModesTest, InvertSelectionTwiceRestoresTheSelection) {
  KObject* a = Add(MakeForm("A"));
  Add(MakeForm("B"));
  KCamera* c = Add(MakeCamera("C"));
  doc.m_objects.Select(a, TRUE);
  doc.m_objects.Select(c, TRUE);
  doc.FillObjectList();

  ClearAll();
  doc.OnEditInvertSelection();
  EXPECT_EQ(Selected(), (std::vector<std::string>{"B"}));
  EXPECT_EQ(doc.m_objects.GetSelectedCount(), 1);
  // B is the only root newly selected, so it moves to the front ahead of the two that were
  // deselected.
  EXPECT_EQ(Order().front(), "B");
  EXPECT_EQ(windows.list.Texts(), (std::vector<std::string>{"A", "B*", "C"}));
  EXPECT_EQ(status.Texts(), (Texts{"Selection Inverted"}));
  doc.OnEditInvertSelection();
  // The set of selected roots is restored. Their order in the list is not compared, because
  // selecting them again moves them.
  EXPECT_EQ(Selected(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(doc.m_objects.GetSelectedCount(), 2);

  // At the point level only the selected form's points turn over.
  doc.m_objects.Select(c, FALSE);
  doc.SetLevel(kLevelPoint);
  KObList& points = a->GetPoints();
  points.Select(static_cast<KDrawable*>(points.GetHead()), TRUE);
  doc.OnEditInvertSelection();
  // One of the four points was selected, so the other three are now. The second inversion brings
  // the count back to 1.
  EXPECT_EQ(points.GetSelectedCount(), 3);
  doc.OnEditInvertSelection();
  EXPECT_EQ(points.GetSelectedCount(), 1);
}

TEST_F(ModesTest, SelectAllComponentsSelectsTheCornersOfTheSelectedPolygons) {
  KObject* form = Add(MakeForm("F"));
  doc.m_objects.Select(form, TRUE);
  doc.m_level = kLevelPolygon;
  KObList* polygons = form->GetList(kLevelPolygon);
  polygons->Select(static_cast<KDrawable*>(polygons->GetHead()), TRUE);
  // The enable rule is checked with a polygon selected, the case in which there are corners to
  // select.
  EXPECT_TRUE(doc.ForEachSelected(&KDrawable::CanSelectComponents));
  ClearAll();
  doc.OnSelectAllComponents();
  // The corners are points in the form's own list, so that is where the selection shows, even
  // though the level is still the polygon level.
  EXPECT_EQ(form->GetPoints().GetSelectedCount(), 4);
  EXPECT_EQ(status.Texts(), (Texts{"Selected all componet sub-parts of the selection"}));
  // Unlike Select All, this command leaves the modified mark as it was.
  EXPECT_FALSE(doc.IsModified());
}

// ---- Delete ----

TEST_F(ModesTest, DeletingAMasterAnsweredNoKeepsItAndItsClonesAndAsksAgainAfterEachDeletion) {
  KObject* master = Add(MakeForm("M"));
  Add(MakeClone("C1", master));
  Add(MakeClone("C2", master));
  KObject* f = Add(MakeForm("F"));
  KObject* g = Add(MakeForm("G"));
  doc.m_objects.Select(g, TRUE);
  doc.m_objects.Select(f, TRUE);
  // The master has to lead, so that the deletion meets it first and comes back to it each time it
  // starts again from the front.
  doc.m_objects.Select(master, TRUE);  // the master leads: M, F, G
  doc.FillObjectList();

  ScopedMessageBoxAnswerer box(IDNO);
  ClearAll();
  doc.OnEditDelete();
  const CString question = "Form is a master of clones.  Deleting this object will delete all clones.  Ok to delete?";
  // The first question comes before anything is deleted, the second after F has gone and the third
  // after G. A No is not remembered between passes, so two other forms to delete make three
  // questions.
  EXPECT_EQ(box.Texts(), (Texts{question, question, question}));
  // The type also carries bits for icons and default buttons, so it is masked down to the set of
  // buttons.
  EXPECT_EQ(box.Messages().front().type & MB_TYPEMASK, UINT(MB_YESNO));
  EXPECT_EQ(Order(), (std::vector<std::string>{"M", "C1", "C2"}));
  EXPECT_EQ(doc.m_objects.GetSelectedCount(), 1);
  // The master that was kept is also still selected, both here and in the document's count.
  EXPECT_EQ(windows.list.Texts(), (std::vector<std::string>{"C1", "C2", "M*"}));
  EXPECT_EQ(status.Texts().front(), "Deleteing selection...");
  EXPECT_EQ(status.Texts().back(), "Deleted selection");
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(ModesTest, DeletingAMasterAnsweredYesTakesItsClones) {
  KObject* master = Add(MakeForm("M"));
  KObject* c1 = Add(MakeClone("C1", master));
  Add(MakeClone("C2", master));
  Add(MakeForm("F"));
  doc.m_objects.Select(master, TRUE);
  doc.FillObjectList();

  ScopedMessageBoxAnswerer box(IDYES);
  ClearAll();
  views.objects.clear();
  doc.OnEditDelete();
  // One question covers the master and both its clones; the clones ask nothing of their own.
  EXPECT_EQ(box.Texts().size(), 1u);
  EXPECT_EQ(Order(), (std::vector<std::string>{"F"}));
  EXPECT_EQ(doc.m_objects.GetSelectedCount(), 0);
  EXPECT_EQ(windows.list.Texts(), (std::vector<std::string>{"F"}));
  // The first hint erases a clone, so the clones leave the views before their master does. The
  // clone no longer exists, and only its address is compared.
  EXPECT_EQ(views.objects.front(), (std::pair<int, const void*>{3, c1}));
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(ModesTest, DeletingACloneLowersItsMastersCountWithoutAsking) {
  KObject* master = Add(MakeForm("M"));
  KObject* clone = Add(MakeClone("C", master));
  doc.m_objects.Select(clone, TRUE);
  // The box is set to answer No, so the clone would survive if a question were asked.
  ScopedMessageBoxAnswerer box(IDNO);
  doc.OnEditDelete();
  EXPECT_TRUE(box.Texts().empty());
  EXPECT_FALSE(master->HasClones());
  EXPECT_EQ(Order(), (std::vector<std::string>{"M"}));
}

TEST_F(ModesTest, DeletingACameraLeavesItsViewsWithNoCamera) {
  NewDocument();
  KCamera* camera = Add(MakeCamera("Cam1"));
  doc.GetViewRecord(3).GetProjection().SetCamera(camera);
  // This view does not look through the camera but still points to it, so the deletion has to
  // search every view record and not only the camera views.
  doc.GetViewRecord(0).GetProjection().SetCamera(camera);  // a top view that still holds it
  doc.m_objects.Select(camera, TRUE);
  ClearAll();
  doc.OnEditDelete();
  EXPECT_TRUE(doc.m_objects.IsEmpty());
  EXPECT_TRUE(doc.GetViewRecord(3).GetProjection().HasDefaultCamera());
  EXPECT_TRUE(doc.GetViewRecord(0).GetProjection().HasDefaultCamera());
  EXPECT_NE(std::find(log.begin(), log.end(), "invalidate 3"), log.end());
  // The top view loses its pointer without a repaint, because its picture never depended on the
  // camera.
  EXPECT_EQ(std::find(log.begin(), log.end(), "invalidate 0"), log.end());
}

TEST_F(ModesTest, DeletingAtThePointLevelErasesAndDestroysTheSelectedPoints) {
  KObject* form = Add(MakeForm("F"));
  // This point belongs to no polygon, so deleting it leaves the quad whole and brings only hints
  // for the point itself.
  form->GetPoints().AddTail(new KPoint(50, 50, 50));
  doc.m_objects.Select(form, TRUE);
  doc.m_level = kLevelPoint;
  KDrawable* lone = static_cast<KDrawable*>(form->GetPoints().GetTail());
  form->GetPoints().Select(lone, TRUE);
  ClearAll();
  views.objects.clear();
  doc.OnEditDelete();
  EXPECT_EQ(form->GetPoints().GetCount(), 4);
  // The point is destroyed by now. The list holds its address from when it was still alive, once
  // for erasing it and once for its marker.
  EXPECT_EQ(views.objects, (std::vector<std::pair<int, const void*>>{{3, lone}, {5, lone}}));
  EXPECT_TRUE(doc.IsModified());

  // Nothing selected: nothing deleted, and nothing to save.
  ClearAll();
  doc.OnEditDelete();
  // The mark depends on something having been deleted, not on the command having run.
  EXPECT_FALSE(doc.IsModified());
}

// ---- The bars ----

TEST_F(ModesTest, TheObjectListFollowsTheRootsBothWays) {
  KObject* b = Add(MakeForm("Bravo"));
  KObject* a = Add(MakeForm("Alpha"));
  KCamera* c = Add(MakeCamera("Charlie"));
  doc.m_objects.Select(c, TRUE);
  doc.FillObjectList();
  EXPECT_EQ(windows.list.Texts(), (std::vector<std::string>{"Alpha", "Bravo", "Charlie*"}));
  EXPECT_TRUE(windows.list.enabled);

  // From the list box: the roots are selected through the object list and their markers drawn.
  windows.list.entries[1].selected = TRUE;  // Bravo
  windows.list.entries[2].selected = FALSE;  // Charlie
  views.objects.clear();
  // FALSE carries the list box's selection over to the roots; TRUE, used further down, carries the
  // roots' selection to the list box.
  doc.SyncObjectListSelection(FALSE);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"Bravo"}));
  EXPECT_EQ(doc.m_objects.GetSelectedCount(), 1);
  EXPECT_EQ(Order().front(), "Bravo");
  // One hint for each root whose selection changed, Bravo and Charlie. Alpha was unselected before
  // and after, so it gets none.
  EXPECT_EQ(views.objects.size(), 2u);
  EXPECT_EQ(views.objects[0].first, 4);

  // To the list box.
  doc.m_objects.Select(a, TRUE);
  doc.SyncObjectListSelection(TRUE);
  EXPECT_EQ(windows.list.Texts(), (std::vector<std::string>{"Alpha*", "Bravo*", "Charlie"}));

  // A renamed root's entry moves to its new place; a new root is added selected as it is.
  b->SetName("Zulu");
  // The name is already changed when this runs, so the old entry has to be found by its root and
  // not by its text. It goes back in at the new sorted place and stays selected.
  doc.ReplaceObjectListEntry(b);
  EXPECT_EQ(windows.list.Texts(), (std::vector<std::string>{"Alpha*", "Charlie", "Zulu*"}));
  KObject* d = Add(MakeForm("Delta"));
  doc.AddToObjectList(d);
  EXPECT_EQ(windows.list.Texts(), (std::vector<std::string>{"Alpha*", "Charlie", "Delta", "Zulu*"}));

  // Refilled at another level, the list box is disabled.
  doc.m_level = kLevelLayer;
  doc.FillObjectList();
  EXPECT_FALSE(windows.list.enabled);
  // Disabling the box does not empty it: all four roots are still listed.
  EXPECT_EQ(windows.list.GetCount(), 4);
}

TEST_F(ModesTest, ThePlacementBarShowsTheFirstSelectedElementsValueForTheMode) {
  KObject* form = Add(MakeForm("F"));
  form->SetPosition(CVector(1, 2, 3));
  form->SetRotation(CVector(10, 20, 30));
  doc.m_objects.Select(form, TRUE);

  struct Case {
    int mode;
    CVector absolute, relative;
  };
  // Absolute values are the form's own position or rotation, while relative values are the ones
  // that change nothing: 0 for a move or a rotation and 1 for a scale. Scaling shows 1 for both,
  // and modes that are no transform show zeros.
  const Case cases[] = {
      {kModeSelect, {0, 0, 0}, {0, 0, 0}},
      {kModeScale, {1, 1, 1}, {1, 1, 1}},
      {kModeRotate, {10, 20, 30}, {0, 0, 0}},
      {kModeMove, {1, 2, 3}, {0, 0, 0}},
      {kModeAdd, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The cases run in order on one form, so each step also leaves the mode before it. No values
    // are typed in, so the form's position and rotation stay the same throughout.
    doc.SetMode(c.mode);
    EXPECT_TRUE(windows.placement.absolute.IsEqual(c.absolute, 1e-9)) << "mode " << c.mode;
    EXPECT_TRUE(windows.placement.relative.IsEqual(c.relative, 1e-9)) << "mode " << c.mode;
  }

  // With nothing selected a transform mode leaves the bar as it was.
  doc.m_objects.Select(form, FALSE);
  // Puts the marker value back by hand, because the loop has overwritten it. Add mode was the last
  // case, so entering move mode is a real change and not a repeat.
  windows.placement.absolute = CVector(-7, -7, -7);
  doc.SetMode(kModeMove);
  EXPECT_TRUE(windows.placement.absolute.IsEqual(CVector(-7, -7, -7), 0.0));
}

// ---- Restriction, curved drag, Redraw All ----

TEST_F(ModesTest, RestrictionAndCurvedDragAreStoredWithoutTheModifiedMark) {
  NewDocument();
  ClearAll();
  doc.SetDragRestriction(kDragVerticalOnly);
  EXPECT_EQ(doc.m_dragRestriction, kDragVerticalOnly);
  // A restriction changes only what the cursor shows, so no view is repainted and no text is set.
  EXPECT_EQ(log, (Log{"refresh cursors"}));
  EXPECT_TRUE(status.Texts().empty());

  struct Step {
    int type;
    const char* text;  // null: none
  };
  // A text appears only when the type goes between zero and not zero: 0 to 0 is silent, 0 to 1
  // enables, 1 to 3 is silent, 3 to 0 disables and 0 to 2 enables again.
  const Step steps[] = {{0, nullptr}, {1, "Curved drag enabled"}, {3, nullptr}, {0, "Curved drag disabled"}, {2, "Curved drag enabled"}};
  for (const Step& s : steps) {
    status.Clear();
    doc.OnModeCurvedDrag(s.type, 25.0, 2.0);
    EXPECT_EQ(doc.m_falloffType, s.type);
    EXPECT_EQ(status.Texts(), s.text ? Texts{s.text} : Texts{}) << "type " << s.type;
  }
  // The radius and the exponent are stored as given, next to the type, and the modified mark stays
  // off because these are settings of the drag and not of the scene.
  EXPECT_EQ(doc.m_falloffRadius, 25.0);
  EXPECT_EQ(doc.m_falloffExponent, 2.0);
  EXPECT_FALSE(doc.IsModified());

  ClearAll();
  doc.OnViewRedrawAll();
  EXPECT_EQ(status.Texts(), (Texts{"Redrawing all views"}));
  // Each of the four views is repainted once, in index order, and the missing "titles" entry shows
  // that a redraw does not mark the document.
  EXPECT_EQ(log, (Log{"invalidate 0", "invalidate 1", "invalidate 2", "invalidate 3"}));
}

}  // namespace
