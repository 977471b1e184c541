// The workspace document: a whole scene through its file and form files, old and damaged files, the window steps, the curved-drag falloff and the render copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/message_box.h"
#include "platform/core/status_text.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/light.h"
#include "scene/render_geometry.h"
#include "scene/workspace.h"
#include "workspace_test_util.h"

using kestrane_test::ReadBytes;
using kestrane_test::WriteBytes;
using workspace_test::Bytes;
using workspace_test::DataFolder;

namespace {

// A form with one layer holding a quad, and an isolated point.
KObject* MakeForm(const char* name, const char* file, const CVector& at) {
  auto* form = new KObject;
  form->SetName(name);
  form->SetFileName(file);
  form->SetPosition(at);
  auto* layer = new KLayer;
  layer->SetName(CString(name) + " skin");
  auto* quad = new KPolygon;
  for (const CVector& v : {CVector(0, 0, 0), CVector(10, 0, 0), CVector(10, 10, 0), CVector(0, 10, 0)}) {
    // The same KPoint goes into the form's list and the quad. Describe relies on this sharing: it
    // prints a corner as its position in the form's list, so a quad over copied points could not
    // be named that way.
    auto* point = new KPoint(v);
    form->GetPoints().AddTail(point);
    quad->AddPoint(point);
  }
  layer->AddPolygon(quad);
  form->GetLayers().AddTail(layer);
  // Added after the four corners, so it is point 4 and no polygon names it. It shows that a form's
  // points are kept for themselves and not only as corners.
  form->GetPoints().AddTail(new KPoint(5, 5, 5));
  // Comes last, once the position and the points are set, because Describe compares the points by
  // GetWorld.
  form->UpdateWorld();
  return form;
}

// Links a form to its master the way a loaded scene has it: the master is set, its clone count is
// raised by hand with AddClone, and only then does RefreshFromMaster run, since it needs the
// master in place. The count shows up in Describe, so leaving out AddClone would make the scene
// differ from one read back. The file name must never appear on disk, which
// RoundTripThroughFormFiles checks.
KObject* MakeClone(const char* name, KObject* master, const CVector& at) {
  auto* clone = new KObject;
  clone->SetName(name);
  clone->SetFileName("NOFILE.FRM");
  clone->SetPosition(at);
  clone->SetMaster(master);
  master->AddClone();
  clone->RefreshFromMaster();
  return clone;
}

// Seventeen significant digits tell any two different doubles apart, so equal text means equal
// coordinates, not merely close ones. The buffer has room to spare: a double takes at most 24
// characters here, so three of them with two spaces, the brackets and the final zero need 77 of
// the 96 bytes.
std::string Vec(const CVector& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.17g %.17g %.17g)", v.x, v.y, v.z);
  return buf;
}

// Copies the pointers of a list, in list order, into a vector; the objects stay with their owner.
// The static_cast is not checked, so the caller must know that every entry is a T. For a mixed
// list such as m_objects, ask for KRoot and narrow with dynamic_cast afterwards.
template <class T>
std::vector<T*> Members(const CObList& list) {
  std::vector<T*> out;
  // GetNext returns the entry at pos and moves pos to the next one, which is null after the last;
  // an empty list starts with null and gives an empty vector.
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(static_cast<T*>(CObList::GetNext(pos)));
  return out;
}

// Everything a workspace holds, one line per item, with the shared objects named by index.
// Without geometry, the forms' points and polygons are left out (a render copy holds them apart).
std::vector<std::string> Describe(CPrismalDoc& doc, bool geometry = true) {
  std::vector<std::string> out;
  out.push_back("workspace '" + std::string(doc.m_name) + "' '" + std::string(doc.m_description) + "' links " +
                std::string(doc.m_renderLink.m_fileName.GetName()) + " " +
                std::string(doc.m_environmentLink.m_fileName.GetName()));
  // Objects are named by their position in the list because addresses differ between a scene and
  // its reopened copy. The map is filled before any root is described, since a clone may be listed
  // ahead of its master.
  std::map<const CObject*, int> index;
  const std::vector<KRoot*> roots = Members<KRoot>(doc.m_objects);
  for (std::size_t i = 0; i < roots.size(); ++i) index[roots[i]] = int(i);
  // Gives -1 both for null and for an object that is not in the list, so a master left out of the
  // list reads the same as no master.
  auto indexOf = [&](const CObject* o) { return o && index.count(o) ? index[o] : -1; };
  for (KRoot* root : roots) {
    std::ostringstream s;
    s << root->GetRuntimeClass()->m_lpszClassName << " '" << root->GetName() << "' at " << Vec(root->GetPosition());
    if (auto* form = dynamic_cast<KObject*>(root)) {
      s << " file " << form->GetFileName() << " master " << indexOf(form->GetMaster()) << " clones "
        << form->GetCloneCount() << " quick " << int(form->GetQuickDraw()) << " rotation "
        << Vec(form->GetRotation()) << " points";
      const std::vector<KPoint*> points = Members<KPoint>(form->GetPoints());
      if (geometry)
        for (KPoint* p : points) s << " " << Vec(p->GetWorld());
      for (KLayer* layer : Members<KLayer>(form->GetLayers())) {
        s << " layer '" << layer->GetName() << "' " << layer->GetMaterialLink().m_fileName.GetName() << " "
          << Vec(layer->GetPosition());
        for (KPolygon* polygon : Members<KPolygon>(layer->GetPolygons())) {
          // Without geometry the loop ends at the first polygon, but the layer's name, material
          // and position have already been written, so a render copy is still compared on those.
          if (!geometry) break;
          s << " [";
          // A corner is written as its index among the form's points, so MakeForm's quad reads "[
          // 0 1 2 3 ]". A corner that is not one of the form's own points comes out as the number
          // of points, 5 for such a form, because find then returns the end.
          for (KPoint* corner : Members<KPoint>(polygon->GetPoints()))
            s << " " << (std::find(points.begin(), points.end(), corner) - points.begin());
          s << " ]";
        }
      }
    } else if (auto* camera = dynamic_cast<KCamera*>(root)) {
      s << " look " << Vec(camera->GetLookAt()) << " up " << Vec(camera->GetUpPoint()) << " "
        << camera->GetViewPlaneDistance() << " " << camera->GetViewPlaneWidth();
    } else if (auto* light = dynamic_cast<KLight*>(root)) {
      s << " colour " << Vec(light->GetColor());
    }
    out.push_back(s.str());
  }
  // The view lines come after the root lines, so a caller can cut them off by count;
  // CloneForRenderIsAPrivateCopy does so.
  for (int i = 0; i < doc.GetViewCount(); ++i) {
    KViewRecord& record = doc.GetViewRecord(i);
    const KViewTran& projection = record.GetProjection();
    const RECT& r = record.GetStoredPlacement().normalPosition;
    std::ostringstream s;
    // The camera field has three kinds of value: -2 for the default camera, -1 for no camera or
    // one outside the object list, and otherwise the camera's position in the list. Plain numbers
    // here go through the stream's usual six significant digits, unlike the vectors, which Vec
    // writes in full.
    s << "view " << projection.GetViewType() << " '" << record.GetName() << "' grid " << record.GetGridSpacing()
      << " centre " << projection.GetCenterX() << "," << projection.GetCenterY() << " width "
      << projection.GetViewWidth() << " camera " << (projection.HasDefaultCamera() ? -2 : indexOf(projection.GetCamera()))
      << " placed " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    out.push_back(s.str());
  }
  return out;
}

// A workspace of two forms, a master listed between its two clones, a camera seen by the
// camera view, and a light.
struct Scene {
  CPrismalDoc doc;
  // These point at objects that are also in doc.m_objects and are good only as long as doc is.
  KObject* box = nullptr;
  KObject* master = nullptr;
  KObject* cloneBefore = nullptr;
  KObject* cloneAfter = nullptr;
  KCamera* camera = nullptr;
  KLight* light = nullptr;

  Scene() {
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(doc.OnNewDocument());
    doc.m_name = "Harbour";
    doc.m_description = "Boats and a crane";
    doc.m_renderLink.m_fileName.SetName("FAST.RDR");
    doc.m_environmentLink.m_fileName.SetName("NIGHT.ENV");
    box = MakeForm("Box", "BOX.FRM", CVector(100, 0, 0));
    box->SetQuickDraw(1);
    box->SetRotation(CVector(0, 0, 30));
    // MakeForm brought the world positions up to date before the rotation was set, so it has to be
    // done again.
    box->UpdateWorld();
    master = MakeForm("Master", "MASTER.FRM", CVector(0, 50, 0));
    cloneBefore = MakeClone("Clone before", master, CVector(-40, 0, 10));
    cloneAfter = MakeClone("Clone after", master, CVector(40, 0, -10));
    camera = new KCamera;
    camera->SetName("Cam1");
    camera->PlaceAt(CVector(300, 20, 40), 120.0);
    light = new KLight;
    light->SetName("Lht1");
    light->SetColor(KColor(255, 128, 0));
    light->SetPosition(CVector(0, 0, 200));
    // The order matters to the tests. It gives clone 0, box 1, master 2, clone 3, camera 4 and
    // light 5, and the round trip looks these up by number. The first clone stands ahead of its
    // master so that saving reaches the master through the clone.
    for (KRoot* root : std::initializer_list<KRoot*>{cloneBefore, box, master, cloneAfter, camera, light})
      doc.m_objects.AddTail(root);
    doc.GetViewRecord(0).GetProjection().SetCenter(25, -5);
    doc.GetViewRecord(1).SetGridSpacing(2.5);
    // Record 3 is the camera view that OnNewDocument makes, so here the document holds the same
    // camera twice, once in the list and once through a view.
    doc.GetViewRecord(3).GetProjection().SetCamera(camera);
  }
};

// Records each window step the document asks for.
struct FakeWindows : KWorkspaceWindows {
  // Must be set before the document makes its first call, since most of the steps below read it to
  // name a record or note a flag.
  CPrismalDoc* doc = nullptr;
  std::vector<std::string> calls;

  // Finds the record by address and writes its position at the moment of the call, so "tile 2"
  // means the third record at that time. A record the document does not hold is written with a
  // question mark, which no expected list contains.
  std::string Name(const char* what, KViewRecord& record) {
    for (int i = 0; i < doc->GetViewCount(); ++i)
      if (&doc->GetViewRecord(i) == &record) return std::string(what) + " " + std::to_string(i);
    return std::string(what) + " ?";
  }
  void CreateFrame(KViewRecord& record) override { calls.push_back(Name("create", record)); }
  void ApplyViewRecord(KViewRecord& record) override { calls.push_back(Name("apply", record)); }
  void SaveViewPlacement(KViewRecord& record) override { calls.push_back(Name("save", record)); }
  void TileIntoQuadrant(KViewRecord& record) override { calls.push_back(Name("tile", record)); }
  void ResetView(KViewRecord& record) override { calls.push_back(Name("reset", record)); }
  // The modified flag is noted when the call comes, so a test can see whether the document cleared
  // it before or after the titles were updated.
  void UpdateFrameTitles() override { calls.push_back(doc->IsModified() ? "titles modified" : "titles"); }
  void InvalidateView(KViewRecord& record) override { calls.push_back(Name("invalidate", record)); }
  void RefillObjectBar() override { calls.push_back("refill bar"); }
  void DetachObjectBar() override { calls.push_back(doc->m_closing ? "detach bar (closing)" : "detach bar"); }
  void CloseFrames() override {
    // The call is logged first, with the closing flag as it stands; then the records are removed
    // from the front until none is left. Taking record 0 each time works because the rest move
    // down.
    calls.push_back(doc->m_closing ? "close frames (closing)" : "close frames");
    while (doc->GetViewCount() > 0) doc->RemoveViewRecord(&doc->GetViewRecord(0));
  }
};

// Gives the file as BYTEs, the type that Bytes and the archive helpers compare with. Values above
// 127 come through unchanged, as the conversion from char is modulo 256.
std::vector<BYTE> FileBytes(const std::string& path) {
  std::string s = ReadBytes(path);
  return std::vector<BYTE>(s.begin(), s.end());
}

void WriteFile(const std::string& path, const std::vector<BYTE>& bytes) {
  WriteBytes(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

// Checks the two stages apart: first what the constructor alone sets, with no views yet, then what
// OnNewDocument adds.
TEST(Workspace, NewDocumentHasTheDefaults) {
  CPrismalDoc doc;
  EXPECT_EQ(doc.m_level, 0);
  EXPECT_EQ(doc.m_editMode, 2);
  EXPECT_EQ(doc.m_renderLink.m_fileName.GetName(), "RENDER.RDR");
  EXPECT_EQ(doc.m_environmentLink.m_fileName.GetName(), "ENVIRONM.ENV");
  EXPECT_EQ(doc.m_falloffType, 0);
  EXPECT_EQ(doc.m_falloffRadius, 50.0);
  EXPECT_EQ(doc.m_falloffExponent, 1.0);
  EXPECT_EQ(doc.m_extrudeDivisions, 1);
  EXPECT_EQ(doc.m_latheDivisions, 12);
  EXPECT_EQ(doc.m_latheSealed, TRUE);
  EXPECT_TRUE(doc.m_extrudeTranslation.IsEqual(CVector(-50, 0, 0), 0.0));
  EXPECT_TRUE(doc.m_extrudeScale.IsEqual(CVector(1, 1, 1), 0.0));
  EXPECT_EQ(doc.m_dragRestriction, 0);
  EXPECT_EQ(doc.m_renderCamera.GetViewPlaneDistance(), 10.0);
  EXPECT_EQ(doc.m_pendingElement, nullptr);
  EXPECT_EQ(doc.m_closing, FALSE);
  EXPECT_EQ(doc.GetViewCount(), 0);

  // Without windows, File New gives four records of types 1 to 4, reset and tiled.
  ScopedStatusTextRecorder status;
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(status.Texts(), std::vector<CString>{"Arranging workspace windows into a quad-view"});
  ASSERT_EQ(doc.GetViewCount(), 4);
  const char* names[] = {"Top", "Front", "Right", "Camera"};
  // The rectangles are left, top, right, bottom in an area of 1000 by 1000. They run from the
  // upper left down, across and up again: Top upper left, Front lower left, Right lower right,
  // Camera upper right.
  const RECT quarters[] = {{1, 1, 500, 500}, {1, 501, 500, 1000}, {501, 501, 1000, 1000}, {501, 1, 1000, 500}};
  for (int i = 0; i < 4; ++i) {
    KViewRecord& record = doc.GetViewRecord(i);
    EXPECT_EQ(record.GetProjection().GetViewType(), i + 1) << "view " << i;
    EXPECT_EQ(record.GetName(), names[i]) << "view " << i;
    EXPECT_EQ(record.GetGridSpacing(), 10.0) << "view " << i;
    // The camera view is the one view without a world width; the three flat views start with 1000.
    EXPECT_EQ(record.GetProjection().GetWorldWidth(), i == 3 ? 0.0 : 1000.0) << "view " << i;
    EXPECT_TRUE(record.GetProjection().HasDefaultCamera()) << "view " << i;
    EXPECT_EQ(record.GetPlacement(1000, 1000).normalPosition, quarters[i]) << "view " << i;
  }
}

TEST(Workspace, QuadArrangementStepsWithWindows) {
  CPrismalDoc doc;
  FakeWindows windows;
  windows.doc = &doc;
  doc.SetWindows(&windows);
  doc.AddViewRecord();  // the frame the framework made
  ASSERT_TRUE(doc.OnNewDocument());
  // One frame exists already, so only records 1 to 3 are created, yet all four are tiled and
  // reset. Tiling comes before the resets, and the titles are updated twice: once while the
  // document still counts as modified and once after the flag is cleared.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"create 1", "create 2", "create 3", "tile 0", "tile 1", "tile 2",
                                                     "tile 3", "titles modified", "reset 0", "reset 1", "reset 2",
                                                     "reset 3", "titles"}));
  EXPECT_EQ(doc.GetViewRecord(3).GetProjection().GetViewType(), kViewCamera);
  EXPECT_EQ(doc.GetViewRecord(3).GetName(), "Camera");
}

TEST(Workspace, RoundTripThroughFormFiles) {
  DataFolder folder;
  ScopedMessageBoxAnswerer answerer(IDOK);
  std::vector<std::string> before;
  {
    Scene scene;
    // Taken while the scene is alive; as plain text it outlives the scene and can be compared with
    // the reopened document.
    before = Describe(scene.doc);
    ASSERT_TRUE(scene.doc.OnSaveDocument("HARBOUR.WSP"));
  }
  EXPECT_TRUE(answerer.Texts().empty());
  // One form file per form that is not a clone; clones read their master's.
  EXPECT_TRUE(std::filesystem::exists(folder / "BOX.FRM"));
  EXPECT_TRUE(std::filesystem::exists(folder / "MASTER.FRM"));
  EXPECT_FALSE(std::filesystem::exists(folder / "NOFILE.FRM"));
  // Both files are read now because the second save below writes MASTER.FRM again.
  const std::vector<BYTE> saved = FileBytes(folder / "HARBOUR.WSP");
  const std::vector<BYTE> masterFile = FileBytes(folder / "MASTER.FRM");
  // The master is written where it is first met: inside the record of the clone listed first.
  const std::string text(saved.begin(), saved.end());
  // The order of names shows the nesting: a form's own name is written after its master's record,
  // so the master's name comes first even though the clone is listed first. The search minds upper
  // and lower case, so the file name MASTER.FRM does not count as a match.
  EXPECT_LT(text.find("Master"), text.find("Clone before"));
  EXPECT_LT(text.find("Clone before"), text.find("Box"));

  CPrismalDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument("HARBOUR.WSP"));
  EXPECT_TRUE(answerer.Texts().empty());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(Describe(doc), before);

  const std::vector<KRoot*> roots = Members<KRoot>(doc.m_objects);
  ASSERT_EQ(roots.size(), 6u);
  // The master is back at position 2, its place in the saved list, although its record was read as
  // part of the clone at position 0.
  auto* master = dynamic_cast<KObject*>(roots[2]);
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(roots[0]->GetMaster(), master);
  EXPECT_EQ(roots[3]->GetMaster(), master);
  // The camera view looks through the camera of the object list itself, not a copy.
  EXPECT_EQ(doc.GetViewRecord(3).GetProjection().GetCamera(), roots[4]);

  // Saved again, the workspace and the form files come out byte for byte the same.
  ASSERT_TRUE(doc.OnSaveDocument("AGAIN.WSP"));
  // The document was itself read from a file, so equal bytes mean that reading lost nothing the
  // format holds and that the order of records, and so their numbering, stayed the same.
  EXPECT_EQ(FileBytes(folder / "AGAIN.WSP"), saved);
  EXPECT_EQ(FileBytes(folder / "MASTER.FRM"), masterFile);
}

TEST(Workspace, ReopensWithTheViewsItWasSavedWith) {
  DataFolder folder;
  ScopedMessageBoxAnswerer answerer(IDOK);
  {
    CPrismalDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // The higher index goes first so that removing it does not shift the other. Of Top, Front,
    // Right and Camera, Front and Camera remain.
    doc.RemoveViewRecord(&doc.GetViewRecord(2));
    doc.RemoveViewRecord(&doc.GetViewRecord(0));
    ASSERT_TRUE(doc.OnSaveDocument("TWO.WSP"));
  }
  // With windows: the framework's first frame, one more for the second record, each applied.
  CPrismalDoc doc;
  FakeWindows windows;
  windows.doc = &doc;
  doc.SetWindows(&windows);
  doc.AddViewRecord();
  ASSERT_TRUE(doc.OnOpenDocument("TWO.WSP"));
  // Opening creates the missing frame before it applies any record, and it neither tiles nor
  // resets, which would overwrite the saved placements.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"create 1", "apply 0", "apply 1", "refill bar"}));
  ASSERT_EQ(doc.GetViewCount(), 2);
  EXPECT_EQ(doc.GetViewRecord(0).GetName(), "Front");
  EXPECT_EQ(doc.GetViewRecord(1).GetName(), "Camera");
  // The camera view, now record 1, keeps the upper right quarter it had as record 3, so the
  // placement comes from the file and not from its number.
  EXPECT_EQ(doc.GetViewRecord(1).GetPlacement(1000, 1000).normalPosition, (RECT{501, 1, 1000, 500}));

  windows.calls.clear();
  ASSERT_TRUE(doc.OnSaveDocument("TWO.WSP"));
  // Each view's placement is fetched from its window as part of saving.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"save 0", "save 1"}));

  windows.calls.clear();
  doc.OnCloseDocument();
  // The bar is detached before m_closing is set and the frames are closed after it, so the flag
  // tells the two steps apart.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"detach bar", "close frames (closing)"}));
  EXPECT_EQ(doc.GetViewCount(), 0);
}

TEST(Workspace, OtherVersionOpensEmpty) {
  DataFolder folder;
  ScopedMessageBoxAnswerer answerer(IDOK);
  Bytes file;
  // The first word is the version: 2 here, where the files this document writes start with 1. The
  // data breaks off inside the first view record, so the open can only succeed if nothing after
  // the version is needed.
  file.Word(2).String("Old").String("").Word(1).Word(3);
  WriteFile(folder / "OLD.WSP", file.b);
  CPrismalDoc doc;
  // Stands for the frame that is there before a file is opened; it must still be there afterwards,
  // although the file's own view is not read.
  doc.AddViewRecord();
  ASSERT_TRUE(doc.OnOpenDocument("OLD.WSP"));
  EXPECT_TRUE(answerer.Texts().empty());
  EXPECT_TRUE(doc.m_name.IsEmpty());
  EXPECT_TRUE(doc.m_objects.IsEmpty());
  EXPECT_EQ(doc.GetViewCount(), 1);
  EXPECT_EQ(doc.m_renderLink.m_fileName.GetName(), "RENDER.RDR");
}

TEST(Workspace, EveryTruncationIsRefusedAndFreesWhatItRead) {
  DataFolder folder;
  ScopedMessageBoxAnswerer answerer(IDOK);
  {
    Scene scene;
    ASSERT_TRUE(scene.doc.OnSaveDocument("HARBOUR.WSP"));
  }
  const std::vector<BYTE> saved = FileBytes(folder / "HARBOUR.WSP");
  // The cuts run from an empty file to one byte short of the whole. The form files stay complete
  // in the folder, so the workspace file is the only thing damaged.
  for (std::size_t cut = 0; cut < saved.size(); ++cut) {
    WriteFile(folder / "CUT.WSP", std::vector<BYTE>(saved.begin(), saved.begin() + std::ptrdiff_t(cut)));
    answerer.Clear();
    CPrismalDoc doc;
    // A fatal check, so the first cut that goes wrong ends the test instead of reporting once for
    // every later length.
    ASSERT_FALSE(doc.OnOpenDocument("CUT.WSP")) << "cut " << cut;
    // Comparing the whole list also proves that the message came exactly once.
    ASSERT_EQ(answerer.Texts(), std::vector<CString>{"Unexpected file format."}) << "cut " << cut;
    EXPECT_TRUE(doc.m_objects.IsEmpty()) << "cut " << cut;
    EXPECT_EQ(doc.GetViewCount(), 0) << "cut " << cut;
  }
}

TEST(Workspace, DamagedFilesAreRefused) {
  DataFolder folder;
  ScopedMessageBoxAnswerer answerer(IDOK);
  auto header = [](unsigned views) {
    Bytes b;
    b.Word(1).String("W").String("").Word(views);
    return b;
  };
  auto camera = [](Bytes& b, const char* name) {
    // The fields of a camera record, to follow its class tag. The same bytes serve for a camera in
    // the object list and for one inside a view.
    b.Word(1).String(name).Word(1).Word(1).Vector(0, 0, 0).Vector(-1, 0, 0).Vector(0, 0, 1).Double(10).Double(10);
  };
  auto links = [](Bytes& b) { b.String("RENDER.RDR").String("ENVIRONM.ENV"); };

  std::vector<std::pair<const char*, Bytes>> cases;
  {
    // More views than the file could hold: refused before any is made.
    Bytes b = header(0xFFFF);
    // The file claims 65,535 views and has four bytes left after the count.
    b.Word(0).Word(0);
    cases.push_back({"view count", b});
  }
  {
    Bytes b = header(0);
    // KPoint can be read from an archive, but it is not a root and so may not stand in the object
    // list. The links still follow, as in the cases below, so the file is complete and the object
    // is the only reason to refuse it.
    b.Word(1).NewClass("KPoint").Word(1).Word(1).Vector(0, 0, 0);
    links(b);
    cases.push_back({"a point as root", b});
  }
  {
    Bytes b = header(0);
    b.Word(1).NewClass("KRoot").Word(1).Word(1);
    links(b);
    cases.push_back({"a bare root", b});
  }
  {
    Bytes b = header(0);
    b.Word(2).NewClass("KCamera");
    camera(b, "Twice");
    // The archive numbers classes and objects together from 1: the class KCamera is 1 and the
    // camera is 2, so the word 2 names the camera already read. Accepting it would put one object
    // in the list twice.
    b.Word(2);  // the same camera again
    links(b);
    cases.push_back({"a root listed twice", b});
  }
  {
    Bytes b = header(0);
    b.Word(1).NewClass("KNothing").Word(1);
    links(b);
    cases.push_back({"an unknown class", b});
  }
  for (auto& [what, bytes] : cases) {
    WriteFile(folder / "BAD.WSP", bytes.b);
    answerer.Clear();
    CPrismalDoc doc;
    FakeWindows windows;
    windows.doc = &doc;
    doc.SetWindows(&windows);
    EXPECT_FALSE(doc.OnOpenDocument("BAD.WSP")) << what;
    EXPECT_EQ(answerer.Texts(), std::vector<CString>{"Unexpected file format."}) << what;
    EXPECT_TRUE(doc.m_objects.IsEmpty()) << what;
    // Refusal has to come before any frame is created, or windows would be left open for records
    // that are gone.
    EXPECT_TRUE(std::none_of(windows.calls.begin(), windows.calls.end(),
                             [](const std::string& c) { return c.rfind("create", 0) == 0; }))
        << what;
    doc.SetWindows(nullptr);
  }

  // A camera that only a view names still gets an owner: it joins the object list.
  Bytes b = header(1);
  // The camera's class tag and record sit in the middle of the view record, since this is where
  // the archive first meets the camera.
  b.Word(3).Word(3).Byte(4).NewClass("KCamera");
  camera(b, "Orphan");
  b.Double(0).Double(0).Double(100).Double(1000).Byte(1).Word(0).Word(0).Word(0).Word(0).Byte(0);
  b.Double(10).String("Cam view").Long(44).Long(0).Long(1).Long(-1).Long(-1).Long(-1).Long(-1);
  b.Long(0).Long(0).Long(5000).Long(5000);
  // The object list is empty in the file, so the one object counted below can only have come from
  // the view.
  b.Word(0);
  links(b);
  WriteFile(folder / "ORPHAN.WSP", b.b);
  answerer.Clear();
  CPrismalDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument("ORPHAN.WSP"));
  EXPECT_TRUE(answerer.Texts().empty());
  ASSERT_EQ(doc.m_objects.GetCount(), 1);
  EXPECT_EQ(doc.GetViewRecord(0).GetProjection().GetCamera(), doc.m_objects.GetHead());
  EXPECT_EQ(static_cast<KRoot*>(doc.m_objects.GetHead())->GetName(), "Orphan");
}

TEST(Workspace, CameraViewsOfACamera) {
  CPrismalDoc doc;
  FakeWindows windows;
  windows.doc = &doc;
  KCamera a, b;
  const struct {
    int type;
    KCamera* camera;
  } views[] = {{kViewCamera, &a}, {kViewTop, &a}, {kViewCamera, &b}, {kViewCamera, &a}, {kViewCamera, nullptr}};
  // Record 1 holds camera a but is a top view, so it must not count as one of a's camera views.
  // Record 4 is a camera view without a camera.
  for (const auto& v : views) {
    KViewRecord& record = doc.AddViewRecord();
    record.GetProjection().SetViewType(v.type);
    record.GetProjection().SetCamera(v.camera);
  }
  doc.InvalidateCameraViews(&a);  // without windows there is nothing to redraw
  EXPECT_EQ(doc.GetCameraViews(&a), (std::vector<KViewRecord*>{&doc.GetViewRecord(0), &doc.GetViewRecord(3)}));
  doc.SetWindows(&windows);
  doc.InvalidateCameraViews(&a);
  doc.InvalidateCameraViews(&b);
  // Null matches nothing: record 4 has a null camera and still no call is logged for it.
  doc.InvalidateCameraViews(nullptr);
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"invalidate 0", "invalidate 3", "invalidate 2"}));
  doc.SetWindows(nullptr);
}

TEST(Workspace, DragFalloff) {
  struct Case {
    int type;
    double radius;
    double exponent;
    double distance;
    double weight;
  };
  // With f = 1 - distance / radius, type 1 gives f, type 2 gives f to the power of the exponent
  // and type 3 a cosine curve. At 25 of 50, f is 0.5, so these give 0.5, 0.5 squared = 0.25, and
  // 0.5. Type 0 gives 1 even beyond the radius; type 7, which has no curve of its own, gives 1
  // inside and 0 outside. With exponent -1 the weight at 25 is 1 / 0.5 = 2, so a weight can exceed
  // 1.
  const Case cases[] = {
      {0, 50, 1, 0, 1.0},   {1, 50, 1, 0, 1.0},    {2, 50, 2, 0, 1.0},   {3, 50, 1, 0, 1.0},
      {1, 50, 1, 25, 0.5},  {2, 50, 2, 25, 0.25},  {3, 50, 1, 25, 0.5},  {0, 50, 1, 60, 1.0},
      {1, 50, 1, 60, 0.0},  {2, 50, 2, 60, 0.0},   {3, 50, 1, 60, 0.0},  {7, 50, 1, 25, 1.0},
      {7, 50, 1, 60, 0.0},  {1, 50, 1, 50, 0.0},   {3, 50, 1, 50, 0.0},
      // A radius of 0 leaves the picked element alone.
      {1, 0, 1, 0, 1.0},    {2, 0, 2, 0, 1.0},     {3, 0, 1, 0, 1.0},    {1, 0, 1, 0.001, 0.0},
      {3, 0, 1, 5, 0.0},    {2, -5, 1, 1, 0.0},
      // A negative exponent would give infinity at the radius.
      {2, 50, -1, 50, 0.0}, {2, 50, -1, 25, 2.0},
      // An unbounded radius moves everything fully.
      {1, HUGE_VAL, 1, 25, 1.0}, {3, HUGE_VAL, 1, 1e300, 1.0}, {2, HUGE_VAL, 2, HUGE_VAL, 0.0},
  };
  CPrismalDoc doc;
  int i = 0;
  for (const Case& c : cases) {
    doc.m_falloffType = c.type;
    doc.m_falloffRadius = c.radius;
    doc.m_falloffExponent = c.exponent;
    const double w = doc.GetDragFalloff(c.distance);
    // Checked apart from the value because 0 / 0, at radius 0, and infinity / infinity, in the
    // last case, are NaN when worked out directly.
    EXPECT_FALSE(std::isnan(w)) << "case " << i;
    EXPECT_NEAR(w, c.weight, 1e-9) << "case " << i;
    ++i;
  }
}

TEST(Workspace, CloneForRenderIsAPrivateCopy) {
  DataFolder folder;
  ScopedMessageBoxAnswerer answerer(IDOK);
  auto doc = std::make_unique<CPrismalDoc>();
  ASSERT_TRUE(doc->OnNewDocument());
  doc->SetTitle("Harbour.wsp");
  doc->m_renderLink.m_fileName.SetName("FAST.RDR");
  doc->m_environmentLink.m_fileName.SetName("NIGHT.ENV");
  doc->m_renderCamera.PlaceAt(CVector(10, 20, 30), 48.0);
  KObject* master = MakeForm("Master", "MASTER.FRM", CVector(1, 2, 3));
  KObject* clone = MakeClone("Clone", master, CVector(-7, 0, 0));
  auto* light = new KLight;
  light->SetName("Lht1");
  light->SetPosition(CVector(0, 0, 99));
  doc->m_objects.AddTail(master);
  doc->m_objects.AddTail(clone);
  doc->m_objects.AddTail(light);
  // The light is in both lists of the original, so the copy's empty m_lights is a real difference
  // and not just an empty source.
  doc->m_lights.AddTail(light);
  doc->GetViewRecord(3).GetProjection().SetCamera(nullptr);
  const std::vector<std::string> before = Describe(*doc, false);
  // Each polygon's corners in world space, layer by layer, as the render reads them.
  std::vector<std::string> corners;
  // Master first, then clone, the order of the object list, because the geometry's polygons are
  // compared with these lines one by one.
  for (KObject* form : {master, clone})
    for (KLayer* layer : Members<KLayer>(form->GetLayers()))
      for (KPolygon* polygon : Members<KPolygon>(layer->GetPolygons())) {
        std::string text = std::string(layer->GetName()) + ":";
        for (KPoint* corner : Members<KPoint>(polygon->GetPoints())) text += " " + Vec(corner->GetWorld());
        corners.push_back(text);
      }

  std::unique_ptr<CPrismalDoc> copy(doc->CloneForRender());
  EXPECT_EQ(copy->GetTitle(), "Harbour.wsp");
  EXPECT_EQ(copy->GetViewCount(), 0);
  EXPECT_TRUE(copy->m_lights.IsEmpty());
  EXPECT_TRUE(copy->m_renderCamera.GetPosition().IsEqual(CVector(10, 20, 30), 0.0));
  EXPECT_TRUE(copy->m_renderCamera.GetLookAt().IsEqual(doc->m_renderCamera.GetLookAt(), 0.0));
  EXPECT_TRUE(copy->m_renderCamera.GetUpPoint().IsEqual(doc->m_renderCamera.GetUpPoint(), 0.0));
  // Making the copy must leave the original without render geometry; only the copy has it.
  EXPECT_EQ(doc->GetRenderGeometry(), nullptr);
  const std::vector<KRoot*> roots = Members<KRoot>(copy->m_objects);
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_NE(roots[0], master);
  EXPECT_NE(roots[1], clone);
  EXPECT_NE(roots[2], light);
  // The same scene, views aside; the forms' points and polygons are in the copy's geometry,
  // owned by the copies of the forms and their layers. The clone's master is the copy's own.
  std::vector<std::string> described = Describe(*copy, false);
  // The first four lines are the workspace and its three roots. The original's four view lines
  // follow them and are left out, as the copy has no views.
  EXPECT_EQ(described, std::vector<std::string>(before.begin(), before.begin() + 4));
  EXPECT_EQ(roots[1]->GetMaster(), roots[0]);
  EXPECT_TRUE(roots[1]->IsClone());

  // The original goes (as an edited workspace may while the worker renders); the copy stands.
  doc.reset();
  // From here on master, clone and light must not be used: they went with the original. What the
  // checks still need from it, the corner lines, was kept as text.
  const KRenderGeometry* geometry = copy->GetRenderGeometry();
  ASSERT_NE(geometry, nullptr);
  std::vector<std::string> copied;
  for (std::uint32_t p = 0; p < geometry->GetPolygonCount(); ++p) {
    const KRenderGeometry::Owner& owner = geometry->GetOwner(geometry->GetPolygon(p).owner);
    EXPECT_TRUE(owner.form == roots[0] || owner.form == roots[1]) << p;
    // Each form was made with a single layer, so the head of the owner's list is the layer the
    // polygon must belong to.
    EXPECT_EQ(owner.layer->GetName(), static_cast<KLayer*>(owner.form->GetLayers().GetHead())->GetName());
    std::string text = std::string(owner.layer->GetName()) + ":";
    for (std::uint32_t k = 0; k < geometry->GetCornerCount(p); ++k) {
      // GetCorner gives the number of a vertex, and that number looks up both its world position
      // and its normal.
      text += " " + Vec(geometry->GetWorld(geometry->GetCorner(p, k)));
      EXPECT_NEAR(CVector(geometry->GetVertexNormal(geometry->GetCorner(p, k))).Length(), 1.0, 1e-12);
    }
    copied.push_back(text);
  }
  EXPECT_EQ(copied, corners);
  EXPECT_EQ(roots[1]->GetMaster()->GetName(), "Master");
  EXPECT_TRUE(answerer.Texts().empty());
}

TEST(Workspace, RecordFieldsInFileOrder) {
  // A camera view looking through the one root: the camera is written in full inside the view
  // record (class 1, object 2) and the object list names it by back-reference.
  CPrismalDoc doc;
  doc.m_name = "Harbour";
  doc.m_description = "Boats";
  doc.m_renderLink.m_fileName.SetName("FAST.RDR");
  doc.m_environmentLink.m_fileName.SetName("NIGHT.ENV");
  auto* camera = new KCamera;
  camera->SetName("Cam1");
  camera->PlaceAt(CVector(300, 20, 40), 120.0);
  doc.m_objects.AddTail(camera);
  KViewRecord& view = doc.AddViewRecord();
  view.GetProjection().SetViewType(kViewCamera);
  view.GetProjection().SetCamera(camera);
  view.SetName("Looking");
  view.SetGridSpacing(4.0);
  // Stored in an archive of its own, where numbering starts at 1. The bytes fit into the workspace
  // unchanged only because nothing ahead of the first view takes a number there.
  const std::vector<BYTE> viewBytes = workspace_test::Store([&](CArchive& ar) { view.Serialize(ar); });

  Bytes expected;
  // Version 1, the name, the description and the number of views, in that order.
  expected.Word(1).String("Harbour").String("Boats").Word(1);
  expected.b.insert(expected.b.end(), viewBytes.begin(), viewBytes.end());
  // One object in the list, then the word 2, which names the camera written inside the view, and
  // last the two links.
  expected.Word(1).Word(2).String("FAST.RDR").String("NIGHT.ENV");
  EXPECT_EQ(workspace_test::Store([&](CArchive& ar) { doc.Serialize(ar); }), expected.b);

  CPrismalDoc read;
  EXPECT_EQ(workspace_test::Load(expected.b, [&](CArchive& ar) { read.Serialize(ar); }), 0u);
  EXPECT_EQ(read.m_name, "Harbour");
  EXPECT_EQ(read.m_description, "Boats");
  EXPECT_EQ(read.m_renderLink.m_fileName.GetName(), "FAST.RDR");
  EXPECT_EQ(read.m_environmentLink.m_fileName.GetName(), "NIGHT.ENV");
  ASSERT_EQ(read.GetViewCount(), 1);
  EXPECT_EQ(read.GetViewRecord(0).GetName(), "Looking");
  EXPECT_EQ(read.GetViewRecord(0).GetGridSpacing(), 4.0);
  ASSERT_EQ(read.m_objects.GetCount(), 1);
  // The back-reference must lead to the very object the view read, not to a second camera with
  // equal fields.
  EXPECT_EQ(read.GetViewRecord(0).GetProjection().GetCamera(), read.m_objects.GetHead());
  EXPECT_EQ(static_cast<KRoot*>(read.m_objects.GetHead())->GetName(), "Cam1");
}

TEST(Workspace, MasterThatIsItselfACloneComesAlongAndIsFreedOnFailure) {
  // clone -> middle -> base, and only the clone is listed: the other two are written in full
  // inside the clone's record and join the list when it is read.
  DataFolder folder;
  ScopedMessageBoxAnswerer answerer(IDOK);
  {
    CPrismalDoc doc;
    // The two masters are never put in the document's list, so they are held here instead.
    std::unique_ptr<KObject> base(MakeForm("Base", "BASE.FRM", CVector(0, 0, 0)));
    std::unique_ptr<KObject> middle(MakeClone("Middle", base.get(), CVector(0, 10, 0)));
    doc.m_objects.AddTail(MakeClone("Clone", middle.get(), CVector(0, 20, 0)));
    ASSERT_TRUE(doc.OnSaveDocument("CHAIN.WSP"));
  }
  {
    CPrismalDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument("CHAIN.WSP"));
    const std::vector<KRoot*> roots = Members<KRoot>(doc.m_objects);
    ASSERT_EQ(roots.size(), 3u);
    // The listed clone keeps its place, and the masters it brought along follow in the order they
    // are named, nearest first.
    EXPECT_EQ(roots[0]->GetName(), "Clone");
    EXPECT_EQ(roots[1]->GetName(), "Middle");
    EXPECT_EQ(roots[2]->GetName(), "Base");
    EXPECT_EQ(roots[0]->GetMaster(), roots[1]);
    EXPECT_EQ(roots[1]->GetMaster(), roots[2]);
  }
  // Each cut ends inside one of the nested records; a sanitizer build sees any form left over.
  const std::vector<BYTE> saved = FileBytes(folder / "CHAIN.WSP");
  for (std::size_t cut = 0; cut < saved.size(); ++cut) {
    WriteFile(folder / "CUT.WSP", std::vector<BYTE>(saved.begin(), saved.begin() + std::ptrdiff_t(cut)));
    answerer.Clear();
    CPrismalDoc doc;
    ASSERT_FALSE(doc.OnOpenDocument("CUT.WSP")) << "cut " << cut;
    // Only the last message is compared here, so messages before it do not fail the test.
    EXPECT_EQ(answerer.Texts().back(), "Unexpected file format.") << "cut " << cut;
    EXPECT_TRUE(doc.m_objects.IsEmpty()) << "cut " << cut;
  }
}

TEST(Workspace, MastersNestedBeyondAnyRealWorkspaceAreRefused) {
  // A clone whose master is written in full inside its record, that master's own master
  // inside that, and so on: forms 1 to n, each the clone of the next, all naming one form file.
  DataFolder folder;
  ScopedMessageBoxAnswerer answerer(IDOK);
  {
    KObject shape;
    // The disk gives five points, and the check of five points per form below shows that each form
    // got its geometry from this file.
    shape.AddDisk(2, 5, FALSE);
    shape.WriteFormFile("F.FRM");
  }
  auto nested = [](std::size_t n) {
    Bytes b;
    // No views and a single listed object: the other forms exist only as masters inside its
    // record.
    b.Word(1).String("Deep").String("").Word(0).Word(1);
    for (std::size_t i = 0; i < n; ++i) {
      if (i == 0)
        b.NewClass("KObject");  // class 1, forms 2, 3, ...
      else
        b.Word(0x8001);
      // The first part of a form's record, up to the place where its master is written. The next
      // turn of the loop writes that master there, so the records open one inside another.
      b.Word(1).String("F.FRM").Word(1).Word(1);
      b.Vector(0, 0, 0).Vector(0, 0, 0).Vector(1, 1, 1).Vector(double(i), 0, 0).Vector(0, 0, 0).Vector(1, 1, 1);
    }
    b.Word(0);  // the deepest form has no master
    // The rest of each record can follow only when its master is complete, so the records close
    // from the deepest form outwards, i running from n - 1 to 0. The word is 1 for a form that is
    // the master of another and 0 for form 0, which nothing is a clone of.
    for (std::size_t i = n; i-- > 0;) b.Word(i > 0 ? 1 : 0).Byte(0).String("Form " + std::to_string(i));
    b.String("RENDER.RDR").String("ENVIRONM.ENV");
    return b.b;
  };
  // 256 records inside one another: every form opens, listed after the first in the order
  // its clone names it.
  WriteFile(folder / "DEEP.WSP", nested(256));
  {
    CPrismalDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument("DEEP.WSP"));
    EXPECT_TRUE(answerer.Texts().empty());
    const std::vector<KObject*> forms = Members<KObject>(doc.m_objects);
    ASSERT_EQ(forms.size(), 256u);
    for (std::size_t i = 0; i < forms.size(); ++i) {
      EXPECT_EQ(forms[i]->GetName(), ("Form " + std::to_string(i)).c_str()) << i;
      // Form 0 has form 1 as its master and so on; form 255, the last, has none.
      EXPECT_EQ(forms[i]->GetMaster(), i + 1 < forms.size() ? forms[i + 1] : nullptr) << i;
      EXPECT_EQ(forms[i]->GetPoints().GetCount(), 5) << i;
    }
  }
  // One more, or the 20,000 of a hostile file of 3 MB (which would exhaust the stack), is a
  // damaged file; a leak checker sees that every form read before the refusal is freed.
  for (std::size_t n : {257u, 20000u}) {
    // 257 is the first depth beyond the limit, so together with the 256 above it fixes the limit
    // exactly.
    WriteFile(folder / "DEEP.WSP", nested(n));
    answerer.Clear();
    CPrismalDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument("DEEP.WSP")) << n;
    EXPECT_EQ(answerer.Texts(), std::vector<CString>{"Unexpected file format."}) << n;
    EXPECT_TRUE(doc.m_objects.IsEmpty()) << n;
  }
}

TEST(Workspace, CosineFalloffUsesTheProgramsPi) {
  // 3.14159265359 rather than pi to full precision: at these distances the two differ by
  // hundreds of units in the last place.
  const double pi = 3.14159265359;
  CPrismalDoc doc;
  doc.m_falloffType = 3;
  doc.m_falloffRadius = 40.0;
  for (double distance : {4.0, 10.0, 30.0, 37.0}) {
    // For distance 10, f is 0.75, the cosine of 1.75 pi is about 0.7071 and the weight about
    // 0.8536.
    const double f = 1.0 - distance / 40.0;
    // EXPECT_DOUBLE_EQ allows four units in the last place, which is fine enough to tell the two
    // values of pi apart; the tolerance of 1e-9 in DragFalloff is not. The sum is written as pi *
    // f + pi because another arrangement could round differently.
    EXPECT_DOUBLE_EQ(doc.GetDragFalloff(distance), (std::cos(pi * f + pi) + 1.0) * 0.5) << "distance " << distance;
  }
}
