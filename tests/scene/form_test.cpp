// Forms: the form file's bytes, masters and clones in a workspace record, missing and damaged form files, unique names, bounds and drawing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "filename_test_util.h"
#include "platform/core/dc.h"
#include "platform/core/edit_hook.h"
#include "platform/core/file.h"
#include "platform/core/message_box.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/viewtran.h"

using kestrane_test::ReadBytes;
using kestrane_test::ScopedProgramFolder;
using kestrane_test::TempDir;
using kestrane_test::WriteBytes;

namespace {

// Little-endian record bytes written out by hand.
struct Bytes {
  // Each method appends to this string and most return the struct itself, so a record reads as one
  // chain. The expected bytes are built here without the archive code, so a mistake in that code
  // cannot hide in both sides of a comparison.
  std::string s;
  Bytes& W(unsigned v) {
    // The low byte goes first: 0x8005 becomes 05 80.
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
    return *this;
  }
  Bytes& B(unsigned v) {
    s += char(v);
    return *this;
  }
  Bytes& D(double v) {
    // The eight bytes are copied as the machine holds them, so they match the little-endian record
    // only on a little-endian host.
    char b[8];
    std::memcpy(b, &v, 8);
    s.append(b, 8);
    return *this;
  }
  Bytes& V(double x, double y, double z) { return D(x).D(y).D(z); }
  Bytes& Str(const std::string& t) {
    // The length takes a single byte, so this form of a string suits short texts only: "Layer"
    // becomes 05 and five letters, six bytes in total.
    B(unsigned(t.size()));
    s += t;
    return *this;
  }
  Bytes& NewClass(const std::string& name) {
    // The archive introduces a class at its first use with the tag 0xFFFF, a schema number (0
    // here) and the length of the class name as a word, followed by the bare name. "KLayer" takes
    // 6 + 6 = 12 bytes. Later objects of the same class carry only a word with the class's index
    // and the top bit set.
    W(0xFFFF).W(0).W(unsigned(name.size()));
    s += name;
    return *this;
  }
};

// One layer with one triangle over a, b, c, which are the whole points list.
void BuildTriangleForm(KObject& form, const CVector& a, const CVector& b, const CVector& c) {
  // The form frees the layer through its layers list, and the points through its points list. The
  // polygon only refers to its corners, so a point has to be in the points list exactly once or it
  // is lost or freed twice.
  auto* layer = new KLayer;
  form.GetLayers().AddTail(layer);
  auto* polygon = new KPolygon;
  layer->AddPolygon(polygon);
  // The points enter the list and the polygon in the same order. The expected archive indexes and
  // the corner-by-corner comparison after reading both rely on it.
  for (const CVector& v : {a, b, c}) {
    auto* p = new KPoint(v);
    form.GetPoints().AddTail(p);
    polygon->AddPoint(p);
  }
  // World positions are derived from the local ones and the frames, so this comes after the
  // geometry is complete.
  form.UpdateWorld();
}

// The index counts from 0 and has to lie inside the list, as the result of the lookup is used
// unchecked.
KPoint* PointAt(const KObList& list, int i) { return static_cast<KPoint*>(list.GetAt(list.FindIndex(i))); }
KLayer* LayerAt(const KObject& form, int i) {
  return static_cast<KLayer*>(form.GetLayers().GetAt(form.GetLayers().FindIndex(i)));
}
KPolygon* PolygonAt(const KLayer& layer, int i) {
  return static_cast<KPolygon*>(layer.GetPolygons().GetAt(layer.GetPolygons().FindIndex(i)));
}

// Writes roots as a workspace writes its object list, and reads them back.
std::vector<unsigned char> WriteRoots(const std::vector<KObject*>& roots) {
  // The list only borrows the forms, which stay with the caller. Storing a root also saves its
  // form file under the object store folder unless it is a clone, so the program folder has to be
  // set before this is called. The same list type reads the result back in ReadRoots, with shared
  // masters kept as references.
  CObList list;
  for (KObject* r : roots) list.AddTail(r);
  CMemFile mem;
  CArchive ar(&mem, CArchive::store);
  list.Serialize(ar);
  ar.Close();
  return mem.Data();
}

std::vector<std::unique_ptr<KObject>> ReadRoots(const std::vector<unsigned char>& bytes) {
  CMemFile mem(bytes.data(), bytes.size());
  CArchive ar(&mem, CArchive::load);
  CObList list;
  std::vector<std::unique_ptr<KObject>> out;
  // The list does not free its members. If the read fails, the forms it already holds are deleted
  // here before the exception goes on to the test. A master that was read inside an unfinished
  // clone is not in the list, so the reading code itself has to free that one.
  try {
    list.Serialize(ar);
  } catch (...) {
    for (POSITION pos = list.GetHeadPosition(); pos;) delete CObList::GetNext(pos);
    throw;
  }
  // Ownership passes from the list to the returned pointers, one for each root. A master that
  // appears only inside a clone's record would not be among them, so tests write the master as a
  // root too.
  for (POSITION pos = list.GetHeadPosition(); pos;) out.emplace_back(static_cast<KObject*>(CObList::GetNext(pos)));
  return out;
}

class FormFileTest : public ::testing::Test {
 protected:
  // The program folder is built from m_dir, which works because members are initialised in the
  // order they are declared. Destruction runs the other way: the program folder is reset before
  // the temporary folder goes.
  FormFileTest() : m_prog(m_dir / "Prog") {}
  // An empty name gives the store folder itself, which the tests use to list or recreate it.
  std::string Store(const std::string& name) const { return m_dir / ("Prog/OBJSTORE/" + name); }
  CString StoreC(const std::string& name) const { return CString(Store(name).c_str()); }

  TempDir m_dir;
  ScopedProgramFolder m_prog;
};

// The nine coordinates all differ, so a swapped or shifted value shows up in the byte comparison.
const CVector kA(1.0, 2.0, 3.0), kB(4.0, 5.0, 6.0), kC(7.0, 8.0, 9.5);

}  // namespace

TEST_F(FormFileTest, TriangleFormFileIsTheDocumented325Bytes) {
  KObject form;
  BuildTriangleForm(form, kA, kB, kC);
  form.WriteFormFile(StoreC("TRI.FRM"));

  // Archive indexes are handed out from 1 to classes and objects alike, in order of first
  // appearance: KLayer is 1, the layer 2, KPolygon 3, the polygon 4, KPoint 5 and the three points
  // 6, 7 and 8. The references further down follow from this count.
  Bytes e;
  e.W(1).W(1).W(1).B(0).B(0);
  e.W(1).NewClass("KLayer").W(1).Str("Layer");
  // The layer frame under the form's default frame: world scale 50 from its local scale 50.
  e.W(1).W(1).V(0, 0, 0).V(0, 0, 0).V(50, 50, 50).V(0, 0, 0).V(0, 0, 0).V(50, 50, 50);
  // The last word is the number of corners. The points are written in full here, inside the
  // polygon, because the layers come before the points list in the record.
  e.W(1).W(1).NewClass("KPolygon").W(1).W(1).W(3);
  e.NewClass("KPoint").W(1).W(1).V(kA.x, kA.y, kA.z);
  // KPoint is already known under index 5, so the tag is 0x8000 + 5 and the class name is not
  // repeated.
  e.W(0x8005).W(1).W(1).V(kB.x, kB.y, kB.z);
  e.W(0x8005).W(1).W(1).V(kC.x, kC.y, kC.z);
  // After the material name, which closes the layer, comes the points list: a count of 3 and the
  // indexes of points already written. The final 0 is the count of a further list that has to be
  // empty. The first 315 bytes end with the material name, and these five words make it 325.
  e.Str("MATERIAL.MAT").W(3).W(6).W(7).W(8).W(0);
  ASSERT_EQ(e.s.size(), 325u);
  EXPECT_EQ(ReadBytes(Store("TRI.FRM")), e.s);

  KObject back;
  ScopedMessageBoxAnswerer answerer;
  ASSERT_TRUE(back.ReadFormFile(StoreC("TRI.FRM")));
  EXPECT_TRUE(answerer.Texts().empty());
  ASSERT_EQ(back.GetPoints().GetCount(), 3);
  ASSERT_EQ(back.GetLayers().GetCount(), 1);
  KLayer* layer = LayerAt(back, 0);
  EXPECT_EQ(layer->GetName(), "Layer");
  EXPECT_EQ(layer->GetMaterialLink().m_fileName.GetName(), "MATERIAL.MAT");
  ASSERT_EQ(layer->GetPolygons().GetCount(), 1);
  KPolygon* polygon = PolygonAt(*layer, 0);
  ASSERT_EQ(polygon->GetPointCount(), 3);
  // The corners are the points of the list, shared, in order.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PointAt(polygon->GetPoints(), i), PointAt(back.GetPoints(), i)) << i;
  EXPECT_TRUE(PointAt(back.GetPoints(), 2)->GetLocal().IsEqual(kC, 0.0));
  EXPECT_TRUE(PointAt(back.GetPoints(), 2)->GetWorld().IsEqual(kC, 0.0));
}

TEST_F(FormFileTest, IsolatedPointKeepsItsPlaceInThePointsList) {
  KObject form;
  BuildTriangleForm(form, kA, kB, kC);
  // An unused point between b and c: written in full in the points list.
  form.GetPoints().InsertAfter(form.GetPoints().FindIndex(1), new KPoint(CVector(-1, -2, -3)));
  form.WriteFormFile(StoreC("ISO.FRM"));
  std::string bytes = ReadBytes(Store("ISO.FRM"));
  Bytes tail;
  // Points a, b and c were met in the polygon, so they appear as 6, 7 and 8. The unused one has
  // not been met and is written in place behind its class tag. The reader therefore has to accept
  // full objects and references mixed in one list, and keep their order.
  tail.W(4).W(6).W(7).W(0x8005).W(1).W(1).V(-1, -2, -3).W(8).W(0);
  ASSERT_GE(bytes.size(), tail.s.size());
  EXPECT_EQ(bytes.substr(bytes.size() - tail.s.size()), tail.s);

  KObject back;
  ASSERT_TRUE(back.ReadFormFile(StoreC("ISO.FRM")));
  ASSERT_EQ(back.GetPoints().GetCount(), 4);
  EXPECT_TRUE(PointAt(back.GetPoints(), 2)->GetLocal().IsEqual(CVector(-1, -2, -3), 0.0));
  EXPECT_TRUE(PointAt(back.GetPoints(), 3)->GetLocal().IsEqual(kC, 0.0));
}

TEST_F(FormFileTest, MasterAndTwoClonesShareOneFormFile) {
  KObject master, clone1, clone2;
  master.SetName("Master");
  master.SetFileName("MASTER.FRM");
  master.AddCylinder(5, 5, 10, 6, TRUE, TRUE);
  for (KObject* c : {&clone1, &clone2}) {
    // Two calls make one link: SetMaster tells the clone about its master, while AddClone raises
    // the count on the master. Two clones give the count of 2 that is checked after reading.
    c->SetMaster(&master);
    master.AddClone();
  }
  clone1.SetPosition(CVector(100, 0, 0));
  clone2.SetPosition(CVector(0, 0, -50));
  // The clone has a file name of its own, which must not lead to a file being written.
  clone1.SetFileName("CLONE1.FRM");
  auto bytes = WriteRoots({&master, &clone1, &clone2});

  std::set<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(Store("")))
    files.insert(e.path().filename().string());
  EXPECT_EQ(files, std::set<std::string>{"MASTER.FRM"}) << "clones write no form file, nothing temporary is left";

  ScopedMessageBoxAnswerer answerer;
  auto roots = ReadRoots(bytes);
  EXPECT_TRUE(answerer.Texts().empty());
  ASSERT_EQ(roots.size(), 3u);
  KObject& m = *roots[0];
  EXPECT_EQ(m.GetCloneCount(), 2);
  EXPECT_FALSE(m.IsClone());
  const int points = master.GetPoints().GetCount();
  for (int i : {1, 2}) {
    KObject& c = *roots[std::size_t(i)];
    EXPECT_EQ(c.GetMaster(), &m) << i;
    EXPECT_TRUE(c.IsClone() && c.IsReadOnly()) << i;
    ASSERT_EQ(c.GetPoints().GetCount(), points) << i;
    ASSERT_EQ(c.GetLayers().GetCount(), 1) << i;
    // The master's geometry, placed by the clone's own frame.
    for (int k = 0; k < points; ++k) {
      KPoint* mp = PointAt(m.GetPoints(), k);
      KPoint* cp = PointAt(c.GetPoints(), k);
      ASSERT_NE(mp, cp);
      EXPECT_TRUE(cp->GetLocal().IsEqual(mp->GetLocal(), 0.0)) << i << "/" << k;
      // With a master's point at (x, y, z), the first clone shows it at (x + 100, y, z). The
      // clone's points are separate objects with equal local positions, and only its own frame
      // makes the difference.
      EXPECT_TRUE(cp->GetWorld().IsEqual(mp->GetLocal() + c.GetPosition(), 1e-12)) << i << "/" << k;
    }
  }

  // The master changes; a clone follows only when refreshed.
  m.AddPlane(10, 10, 1, 1);
  KObject& c1 = *roots[1];
  EXPECT_EQ(c1.GetLayers().GetCount(), 1);
  c1.RefreshFromMaster();
  EXPECT_EQ(c1.GetLayers().GetCount(), 2);
  EXPECT_EQ(c1.GetPoints().GetCount(), m.GetPoints().GetCount());
  EXPECT_EQ(LayerAt(c1, 1)->GetName(), "Plane Group");
  // The new plane's points follow the old ones, so index "points" is its first. A 10 by 10 plane
  // starts at (-5, -5, 0), and the clone's position (100, 0, 0) moves that to (95, -5, 0).
  EXPECT_TRUE(PointAt(c1.GetPoints(), points)->GetWorld().IsEqual(CVector(95, -5, 0), 1e-12));
}

TEST(Form, RefreshFromAnEmptyMasterLeavesTheCloneEmptyInItsOwnPlace) {
  KObject master, clone;
  // The sphere gives the clone geometry of its own, so the test shows that a refresh replaces what
  // was there, even with nothing, and leaves the frame alone.
  clone.AddSphere(5, 6, 4);
  clone.SetPosition(CVector(7, 0, 0));
  clone.SetMaster(&master);
  clone.RefreshFromMaster();
  EXPECT_EQ(clone.GetPoints().GetCount(), 0);
  EXPECT_EQ(clone.GetLayers().GetCount(), 0);
  EXPECT_TRUE(clone.GetPosition().IsEqual(CVector(7, 0, 0), 0.0));
  EXPECT_FALSE(clone.GetBoundingBox().IsValid());
}

TEST_F(FormFileTest, CloneBeforeItsMasterCarriesTheMasterRecord) {
  KObject master, clone;
  master.SetFileName("M.FRM");
  master.AddDisk(3, 5, FALSE);
  clone.SetMaster(&master);
  master.AddClone();
  auto bytes = WriteRoots({&clone, &master});
  // The list's second entry is a back-reference to the master, written in full inside the
  // clone's record: class KObject took index 1, the clone 2, the master 3.
  ASSERT_GE(bytes.size(), 2u);
  // The index is a word stored low byte first, so 3 is followed by 0.
  EXPECT_EQ(bytes[bytes.size() - 2], 3);
  EXPECT_EQ(bytes[bytes.size() - 1], 0);

  auto roots = ReadRoots(bytes);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->GetMaster(), roots[1].get());
  EXPECT_EQ(roots[1]->GetCloneCount(), 1);
  EXPECT_EQ(roots[0]->GetPoints().GetCount(), 5);
  EXPECT_EQ(roots[1]->GetPoints().GetCount(), 5);
}

TEST_F(FormFileTest, WorkspaceRecordCutShortFreesTheMasterReadInsideAClone) {
  KObject master, clone;
  master.SetFileName("M.FRM");
  master.AddDisk(3, 5, FALSE);
  clone.SetMaster(&master);
  master.AddClone();
  clone.SetName("Clone");
  const auto bytes = WriteRoots({&clone, &master});
  // Every cut inside the clone's record, including those after the master's whole record,
  // fails as damage; the master read there belongs to nobody yet and must not be lost.
  for (std::size_t cut = 2; cut + 2 < bytes.size(); ++cut) {
    std::vector<unsigned char> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
    ScopedMessageBoxAnswerer answerer;
    EXPECT_THROW(ReadRoots(part), CArchiveException) << "cut " << cut;
  }
}

TEST_F(FormFileTest, MissingFormFileGivesItsMessageAndAnEmptyForm) {
  KObject lost, kept;
  lost.SetFileName("LOST.FRM");
  lost.AddDisk(1, 3, FALSE);
  kept.SetFileName("KEPT.FRM");
  kept.AddDisk(1, 4, FALSE);
  auto bytes = WriteRoots({&lost, &kept});
  // Only the form file goes; the workspace record stays whole. The read must carry on past the
  // missing file, so the second form still arrives with its 4 points and the first keeps its file
  // name for a later save.
  std::filesystem::remove(Store("LOST.FRM"));

  ScopedMessageBoxAnswerer answerer;
  auto roots = ReadRoots(bytes);
  auto messages = answerer.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Unable to load the external form object " + StoreC("LOST.FRM") + ".");
  EXPECT_EQ(messages[0].type, UINT(MB_OK));
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->GetPoints().GetCount(), 0);
  EXPECT_EQ(roots[0]->GetLayers().GetCount(), 0);
  EXPECT_EQ(roots[0]->GetFileName(), "LOST.FRM");
  EXPECT_EQ(roots[1]->GetPoints().GetCount(), 4);

  // The empty form is still usable: it grows, draws its bounds and saves again.
  roots[0]->AddDisk(2, 3, FALSE);
  KBoundingBox box;
  roots[0]->ExtendBounds(box);
  // The three points of the disk lie at 0, 120 and 240 degrees from the y axis, on a radius of 2.
  // The largest x is 2 * sin(120°), about 1.732, and the largest y is 2. The tolerance covers the
  // rounded value of two pi.
  EXPECT_TRUE(box.GetMax().IsEqual(CVector(std::sin(6.28318530718 / 3) * 2, 2, 0), 1e-9));
  WriteRoots({roots[0].get()});
  EXPECT_TRUE(std::filesystem::exists(Store("LOST.FRM")));
}

TEST_F(FormFileTest, FormFileNamesResolveWhateverTheirCaseOnDisk) {
  KObject form;
  form.AddDisk(1, 3, FALSE);
  form.WriteFormFile(StoreC("lower.frm"));
  KObject back;
  ScopedMessageBoxAnswerer answerer;
  // The path is built from the stored capitals, while the file on disk is in small letters, so the
  // lookup itself has to ignore case.
  back.SetFileName("LOWER.FRM");
  ASSERT_TRUE(back.ReadFormFile(back.GetFilePath()));
  EXPECT_EQ(back.GetPoints().GetCount(), 3);
  EXPECT_TRUE(answerer.Texts().empty());
}

TEST_F(FormFileTest, FailedWriteKeepsTheOldFile) {
  KObject form;
  BuildTriangleForm(form, kA, kB, kC);
  form.WriteFormFile(StoreC("KEEP.FRM"));
  const std::string old = ReadBytes(Store("KEEP.FRM"));

  // More objects than one archive can index: the write fails part way.
  KObject big;
  // In an object tag the top bit marks a class, which leaves 15 bits, at most 32767, for an index.
  // With 33000 points the limit is passed only after many have been written, so the failure comes
  // in the middle of the data and not at the opening of the file.
  for (int i = 0; i < 33000; ++i) big.GetPoints().AddTail(new KPoint(double(i), 0, 0));
  EXPECT_THROW(big.WriteFormFile(StoreC("KEEP.FRM")), CArchiveException);
  // The old content survives only if the new bytes do not touch the target before the write has
  // succeeded.
  EXPECT_EQ(ReadBytes(Store("KEEP.FRM")), old);
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(Store(""))) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1) << "no temporary file is left behind";

  // A folder that does not exist: the file error reaches the caller.
  EXPECT_THROW(form.WriteFormFile(StoreC("NOSUCH\\X.FRM")), CFileException);
}

TEST_F(FormFileTest, ReadOnlyFormFileIsNotReplaced) {
  KObject form;
  BuildTriangleForm(form, kA, kB, kC);
  WriteBytes(Store("RO.FRM"), "old bytes");
  ::chmod(Store("RO.FRM").c_str(), 0444);
  // The exception is caught by hand because its cause is checked as well as its type; FAIL covers
  // the case where nothing is thrown.
  try {
    form.WriteFormFile(StoreC("RO.FRM"));
    FAIL() << "expected a file exception";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);
  }
  EXPECT_EQ(ReadBytes(Store("RO.FRM")), "old bytes");
  // The empty braces stand for a default-made directory iterator, which is the end of any listing,
  // so the distance is the number of entries.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Store("")), {}), 1) << "no temporary left";
}

TEST_F(FormFileTest, DamagedFormFilesLeaveTheFormEmptyWithoutLeakingOrDoubleOwning) {
  KObject form;
  BuildTriangleForm(form, kA, kB, kC);
  form.WriteFormFile(StoreC("T.FRM"));
  const std::string good = ReadBytes(Store("T.FRM"));
  ASSERT_EQ(good.size(), 325u);

  // Cut at every length: reported as unloadable, and the form keeps no geometry (a leak
  // checker sees that whatever was read was freed).
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    WriteBytes(Store("CUT.FRM"), good.substr(0, cut));
    KObject back;
    ScopedMessageBoxAnswerer answerer;
    EXPECT_FALSE(back.ReadFormFile(StoreC("CUT.FRM"))) << "cut " << cut;
    EXPECT_EQ(answerer.Texts(), std::vector<CString>{"Unable to load the external form object " + StoreC("CUT.FRM") + "."})
        << "cut " << cut;
    EXPECT_TRUE(back.GetPoints().IsEmpty()) << "cut " << cut;
    EXPECT_TRUE(back.GetLayers().IsEmpty()) << "cut " << cut;
  }

  // The points list names a point twice and leaves one out: a damaged stream, and each point
  // is still owned once.
  std::string twice = good;
  // Offset 315 is where the points list starts: the count 3, then the indexes 6, 7 and 8. This
  // check stops the test if the layout ever moves, before the patch below could damage some other
  // field.
  ASSERT_EQ(twice.substr(315, 8), std::string("\x03\x00\x06\x00\x07\x00\x08\x00", 8));
  // Now point 6 is listed twice and 7 not at all, though the polygon still refers to 7. Freeing by
  // the list alone would delete one point twice and lose another, so the reader has to clean up
  // from what it really read.
  twice.replace(315, 8, std::string("\x03\x00\x06\x00\x06\x00\x08\x00", 8));
  WriteBytes(Store("TWICE.FRM"), twice);
  ScopedMessageBoxAnswerer answerer;
  KObject back;
  EXPECT_FALSE(back.ReadFormFile(StoreC("TWICE.FRM")));
  EXPECT_TRUE(back.GetPoints().IsEmpty());
  EXPECT_TRUE(back.GetLayers().IsEmpty());

  // A spare list with members has nothing to own them: refused.
  std::string spare = good;
  // The closing count of 0 becomes a count of 1 followed by a reference to point 6. The file grows
  // by two bytes and stays well formed as an archive, so the refusal has to come from the form's
  // own rule and not from a failed read.
  spare.replace(spare.size() - 2, 2, std::string("\x01\x00\x06\x00", 4));
  WriteBytes(Store("SPARE.FRM"), spare);
  KObject refused;
  EXPECT_FALSE(refused.ReadFormFile(StoreC("SPARE.FRM")));
  EXPECT_TRUE(refused.GetPoints().IsEmpty());
}

TEST(Form, CloneCopiesTheRecordAndGeometryWithTheSameMaster) {
  KObject master, form;
  master.AddDisk(1, 3, FALSE);
  form.SetName("Wheel");
  form.SetFileName("SUB\\WHEEL.FRM");
  form.SetQuickDraw(1);
  form.SetMaster(&master);
  // This raises the form's own clone count, although the form is itself a clone of master. The
  // copy is expected to take over both: the count of 1 and the link to the same master object.
  form.AddClone();
  form.SetPosition(CVector(1, 2, 3));
  form.AddCone(2, 3, 5, TRUE);
  std::unique_ptr<KRoot> made(form.Clone());
  auto* copy = dynamic_cast<KObject*>(made.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetName(), "Wheel");
  EXPECT_EQ(copy->GetFileName(), "SUB\\WHEEL.FRM");
  EXPECT_EQ(copy->GetQuickDraw(), 1);
  EXPECT_EQ(copy->GetCloneCount(), 1);
  EXPECT_EQ(copy->GetMaster(), &master);
  EXPECT_EQ(copy->GetMasterId(), master.GetSerial());
  // The serial is the one value that must differ, since raw records use it to tell forms apart.
  EXPECT_NE(copy->GetSerial(), form.GetSerial());
  EXPECT_TRUE(copy->GetPosition().IsEqual(CVector(1, 2, 3), 0.0));
  ASSERT_EQ(copy->GetPoints().GetCount(), form.GetPoints().GetCount());
  for (int i = 0; i < form.GetPoints().GetCount(); ++i)
    EXPECT_TRUE(PointAt(copy->GetPoints(), i)->GetWorld().IsEqual(PointAt(form.GetPoints(), i)->GetWorld(), 0.0));
}

TEST(Form, RawRecordsNameTheMasterByASerialThatIsNeverReused) {
  std::set<DWORD> serials;
  DWORD last = 0;
  for (int i = 0; i < 5; ++i) {
    // Each form is destroyed at the end of its turn, so the next may well get the same address.
    // The serial still has to grow, and 0 is left out.
    auto form = std::make_unique<KObject>();
    EXPECT_NE(form->GetSerial(), 0u);
    EXPECT_GT(form->GetSerial(), last);
    last = form->GetSerial();
    EXPECT_TRUE(serials.insert(last).second);
  }

  KObject master, clone;
  clone.SetMaster(&master);
  CMemFile mem;
  {
    CArchive ar(&mem, CArchive::store);
    clone.SerializeEx(ar, FALSE, TRUE);
    ar.Close();
  }
  // WORD 1, the file name, the frame record (4 + 144 bytes), then the master's DWORD.
  const auto& d = mem.Data();
  // The file name is the default FORM.FRM, a length byte and 8 characters. The frame record is two
  // words and six vectors of three doubles, 4 + 6 * 24 = 148 bytes. The master's serial therefore
  // starts at 2 + 1 + 8 + 148 = 159.
  const std::size_t at = 2 + 1 + 8 + 148;
  ASSERT_GT(d.size(), at + 4);
  DWORD id = DWORD(d[at]) | DWORD(d[at + 1]) << 8 | DWORD(d[at + 2]) << 16 | DWORD(d[at + 3]) << 24;
  EXPECT_EQ(id, master.GetSerial());

  // Read back elsewhere the identity is kept for the paste command to resolve.
  mem.SeekToBegin();
  KObject pasted;
  CArchive ar(&mem, CArchive::load);
  pasted.SerializeEx(ar, FALSE, TRUE);
  // A form counts as a clone as soon as it holds a master's serial, even while the pointer is
  // null. Code that follows the pointer must not rely on IsClone alone. Setting a null master
  // clears the serial too.
  EXPECT_TRUE(pasted.IsClone());
  EXPECT_EQ(pasted.GetMasterId(), master.GetSerial());
  EXPECT_EQ(pasted.GetMaster(), nullptr);
  pasted.RefreshFromMaster();  // no master known: nothing happens
  pasted.SetMaster(nullptr);
  EXPECT_FALSE(pasted.IsClone());
}

TEST_F(FormFileTest, UniqueFileNames) {
  struct Case {
    // The file name before the call. The part ahead of the extension is shortened so that letter
    // and number still fit in eight characters: LONGNAME gives LONGNA + X1 but LONGN + X10.
    // Folders in front are kept and not counted, and a dot in a folder name does not start the
    // extension.
    const char* stem;
    // Selects the letter put before the number: 1 gives C, 2 gives A, 3 gives P and 0 gives X.
    // With 3 only the file name changes and the form's name stays as it was.
    int reason;
    // The first number tried is one above this, so 0 starts at 1 and 9 at 10.
    int start;
    // Files that already occupy names, in any mix of case and with either slash. Taken numbers are
    // skipped without a message.
    std::vector<std::string> onDisk;
    const char* file;
    const char* name;
  } cases[] = {
      {"FORM.FRM", 1, 0, {}, "FORMC1.FRM", "Box C1"},
      {"FORM.FRM", 1, 0, {"FORMC1.FRM"}, "FORMC2.FRM", "Box C2"},
      {"FORM.FRM", 1, 0, {"formc1.frm", "FormC2.frm"}, "FORMC3.FRM", "Box C3"},
      {"FORM.FRM", 2, 0, {}, "FORMA1.FRM", "Box A1"},
      {"FORM.FRM", 3, 0, {}, "FORMP1.FRM", "Box"},
      {"FORM.FRM", 0, 0, {}, "FORMX1.FRM", "Box X1"},
      {"FORM", 0, 0, {}, "X1.FRM", "Box X1"},
      {"LONGNAME.FRM", 0, 0, {}, "LONGNAX1.FRM", "Box X1"},
      {"LONGNAME.FRM", 0, 9, {}, "LONGNX10.FRM", "Box X10"},
      {"SUB\\FORM.FRM", 1, 0, {}, "SUB\\FORMC1.FRM", "Box C1"},
      {"SUB\\FORM.FRM", 1, 0, {"sub/formc1.frm"}, "SUB\\FORMC2.FRM", "Box C2"},
      {"V1.0\\FORM.FRM", 0, 0, {}, "V1.0\\FORMX1.FRM", "Box X1"},
  };
  int i = 0;
  for (const auto& c : cases) {
    // The store is emptied for each case, since a file left by an earlier one would take a number
    // and shift the result.
    std::filesystem::remove_all(Store(""));
    std::filesystem::create_directories(Store(""));
    for (const auto& f : c.onDisk) WriteBytes(Store(f), "x");
    KObject form;
    form.SetName("Box");
    form.SetFileName(c.stem);
    // A start of 0 takes the stems from the current names, while another start reuses those of an
    // earlier call. The names this call changes are put back below, so the checked call begins
    // from the case's own values.
    if (c.start != 0) form.MakeUniqueFileName(0, 9);  // sets the stems; the numbers below count from start
    form.SetFileName(c.stem);
    form.SetName("Box");
    ScopedMessageBoxAnswerer answerer;
    EXPECT_TRUE(form.MakeUniqueFileName(c.start, c.reason)) << "case " << i;
    EXPECT_EQ(form.GetFileName(), c.file) << "case " << i;
    EXPECT_EQ(form.GetName(), c.name) << "case " << i;
    EXPECT_TRUE(answerer.Texts().empty()) << "case " << i;
    ++i;
  }
}

TEST_F(FormFileTest, UniqueFileNamesContinueAndRefuse) {
  KObject form;
  form.SetName("Box");
  WriteBytes(Store("FORMC1.FRM"), "x");
  ASSERT_TRUE(form.MakeUniqueFileName(0, 1));
  EXPECT_EQ(form.GetFileName(), "FORMC2.FRM");
  // The counter holds the taken names that were passed over, here only FORMC1.FRM.
  EXPECT_EQ(form.GetRenameCounter(), 1);
  // A later call with a start continues after the names already skipped.
  ASSERT_TRUE(form.MakeUniqueFileName(1, 1));
  EXPECT_EQ(form.GetFileName(), "FORMC3.FRM");
  EXPECT_EQ(form.GetName(), "Box C3");

  struct Refusal {
    int reason;
    const char* text;
  } refusals[] = {
      {4, "This form is already open in this workspace.  Use the clipboard or clonening to add multiple copies."},
      {5, "This form is already open in this workspace.  You may not overwrite it while it is open."},
  };
  for (const auto& r : refusals) {
    ScopedMessageBoxAnswerer answerer;
    // Reasons 4 and 5 look for no free name: they show their message, return FALSE and leave the
    // file name alone.
    EXPECT_FALSE(form.MakeUniqueFileName(0, r.reason));
    EXPECT_EQ(answerer.Texts(), std::vector<CString>{r.text}) << r.reason;
    EXPECT_EQ(form.GetFileName(), "FORMC3.FRM");
  }

  // Every number left is taken: failure, and the names stay as they were.
  KObject full;
  full.SetName("Full");
  full.SetFileName("FORM.FRM");
  // A four-digit number and its letter take five of the eight characters, so the stem FORM shrinks
  // to FOR. With a start of 9990 the numbers 9991 to 9999 are left to try, and these nine files
  // take them all.
  for (int n = 9991; n <= 9999; ++n) WriteBytes(Store("FORX" + std::to_string(n) + ".FRM"), "x");
  full.MakeUniqueFileName(0, 0);  // FORMX1.FRM: sets the stems
  full.SetFileName("FORM.FRM");
  full.SetName("Full");
  EXPECT_FALSE(full.MakeUniqueFileName(9990, 0));
  EXPECT_EQ(full.GetFileName(), "FORM.FRM");
  EXPECT_EQ(full.GetName(), "Full");
}

TEST(Form, BoundsFollowTheFrame) {
  KObject form;
  form.GetFrame().SetScale(CVector(2, 2, 2));
  form.SetPosition(CVector(100, 0, 0));
  // The corners are scaled first and then moved: -1 * 2 + 100 = 98 and 1 * 2 + 100 = 102 on x,
  // while y and z run from -2 to 2.
  for (const CVector& v : {CVector(-1, -1, -1), CVector(1, 1, 1)}) form.GetPoints().AddTail(new KPoint(v));
  form.UpdateWorld();
  KBoundingBox box;
  form.ExtendBounds(box);
  EXPECT_TRUE(box.GetMin().IsEqual(CVector(98, -2, -2), 1e-12));
  EXPECT_TRUE(box.GetMax().IsEqual(CVector(102, 2, 2), 1e-12));

  // Moving the form carries the box's corners along.
  form.SetPosition(CVector(0, 0, 10));
  KBoundingBox moved;
  form.ExtendBounds(moved);
  // On z the lower corner is now -1 * 2 + 10 = 8. No UpdateWorld call is needed after SetPosition
  // for the bounds to follow.
  EXPECT_TRUE(moved.GetMin().IsEqual(CVector(-2, -2, 8), 1e-12));

  // An empty form's box holds only the frame's local position.
  KObject empty;
  KBoundingBox one;
  empty.ExtendBounds(one);
  EXPECT_TRUE(one.GetMin().IsEqual(CVector(0, 0, 0), 0.0));
  EXPECT_TRUE(one.GetMax().IsEqual(CVector(0, 0, 0), 0.0));
}

TEST(Form, UpdateGeometryLeavesUnitVertexNormals) {
  KObject form;
  form.AddPlane(10, 10, 2, 2);
  // This point belongs to no polygon, so no face normal reaches it. Its vector has to stay zero,
  // and scaling it to unit length must not divide by zero.
  auto* lonely = new KPoint(5, 5, 5);
  form.GetPoints().AddTail(lonely);
  form.UpdateWorld();
  form.UpdateGeometry();
  for (POSITION pos = form.GetPoints().GetHeadPosition(); pos;) {
    auto* p = static_cast<KPoint*>(CObList::GetNext(pos));
    CVector expected = p == lonely ? CVector(0, 0, 0) : CVector(0, 0, 1);
    // The normals are kept in the camera vector, the same place where a camera view draw leaves
    // camera-space positions. They are valid only until such a draw, so use them before it or
    // compute them again.
    EXPECT_TRUE(p->GetCameraVector().IsEqual(expected, 1e-12));
  }
}

TEST(Form, SelectionIsTheFramesThroughTheFrameList) {
  KObject form;
  // Select returns the change in the number of selected items: 1 when newly selected, 0 when it
  // already was and -1 when released. Callers can add the results up to keep a count.
  EXPECT_EQ(form.Select(TRUE), 1);
  EXPECT_EQ(form.Select(TRUE), 0);
  EXPECT_TRUE(form.IsSelected());
  EXPECT_TRUE(form.GetFrame().IsSelected());
  EXPECT_EQ(form.GetList(0)->GetSelectedCount(), 1);
  // List 0 holds the form's frame, not the form, so code walking this list must not cast its
  // members to a form.
  EXPECT_EQ(form.GetList(0)->GetHead(), &form.GetFrame());
  EXPECT_EQ(form.Select(FALSE), -1);
  EXPECT_FALSE(form.HasSelection(0));
}

TEST(Form, DrawnAsItsBoxInModesFiveAndSevenOrWithQuickDraw) {
  KObject form;
  // The triangle fills half of the square from (0, 0) to (10, 10), which leaves one corner of its
  // bounding box that only the box outline can reach.
  BuildTriangleForm(form, CVector(0, 0, 0), CVector(10, 0, 0), CVector(0, 10, 0));
  KViewTran view;
  view.SetViewType(kViewTop);
  view.SetClientRect(RECT{0, 0, 400, 300});
  // The box corner (10, 10, 0) is neither a corner of the triangle nor an end of the axis glyph.
  const POINT corner = view.WorldToScreen(CVector(10, 10, 0));
  // A line counts when one of its recorded points is exactly that corner on screen. Lines merely
  // passing through it are not noticed.
  auto drewBox = [&](CRecordingDC& dc) {
    for (const auto& r : dc.RecordsOf(CRecordingDC::Op::Line))
      for (const POINT& p : r.points)
        if (p.x == corner.x && p.y == corner.y) return true;
    return false;
  };
  for (int quick : {0, 1}) {
    form.SetQuickDraw(BYTE(quick));
    for (int mode = 1; mode <= 9; ++mode) {
      CRecordingDC dc;
      form.Draw(view, dc, mode, 0);
      // The quick-draw flag turns each of the nine modes into a box, and without it only 5 and 7
      // do. The check that some line was drawn guards against a mode that passes by drawing
      // nothing.
      bool box = quick || mode == 5 || mode == 7;
      EXPECT_EQ(drewBox(dc), box) << "quick " << quick << " mode " << mode;
      EXPECT_FALSE(dc.RecordsOf(CRecordingDC::Op::Line).empty()) << "quick " << quick << " mode " << mode;
    }
  }
  // Mode 10 redraws in the recorded mode; mode 7 is not recorded.
  form.SetQuickDraw(0);
  CRecordingDC dc;
  form.Draw(view, dc, 5, 0);
  // Clearing the recorder leaves only the lines of the mode 10 redraw to be examined.
  dc.Clear();
  form.Draw(view, dc, 10, 0);
  EXPECT_TRUE(drewBox(dc));
  // Mode 1 is recorded and mode 7 is not, so the following mode 10 repeats mode 1 and shows no
  // box. Had 7 been recorded, the box would be there.
  form.Draw(view, dc, 1, 0);
  form.Draw(view, dc, 7, 0);
  dc.Clear();
  form.Draw(view, dc, 10, 0);
  EXPECT_FALSE(drewBox(dc));
}

TEST(Form, InfoLinesAndLevels) {
  KObject form;
  form.SetFileName("CUBE.FRM");
  form.AddCylinder(1, 1, 1, 4, TRUE, TRUE);
  form.AddDisk(1, 3, FALSE);
  // The disk brings 3 points and 1 polygon. The four-sided cylinder brings 16 points, twice its 8
  // corners, and 6 polygons: four walls and two caps. That makes 19 and 7.
  EXPECT_EQ(form.GetInfoLines(), (std::vector<CString>{"File Name\tCUBE.FRM", "Points\t19", "Polygons\t7",
                                                       "Layers\t2", "Is Cloned\tNo"}));
  form.AddClone();
  EXPECT_EQ(form.GetInfoLines().back(), "Is Cloned\tYes");

  EXPECT_EQ(form.GetLevelCount(), 4);
  const char* names[] = {"Form", "Point", "Layer", "Polygon", ""};
  // Level 4 lies past the last one and gives an empty name.
  for (int level = 0; level <= 4; ++level) EXPECT_EQ(form.GetLevelName(level), names[level]) << level;
  EXPECT_EQ(form.GetList(1), &form.GetPoints());
  EXPECT_EQ(form.GetList(2), &form.GetLayers());
  // With no layer selected, the polygon level shows the list of the first layer.
  EXPECT_EQ(form.GetList(3), &LayerAt(form, 0)->GetPolygons());
  // A level out of range falls back to the frame list and not to null.
  EXPECT_EQ(form.GetList(7), form.GetList(0));

  // Clones cannot enter the element levels.
  EXPECT_FALSE(form.CanEnterLevel(1, 0));
  form.Select(TRUE);
  EXPECT_TRUE(form.CanEnterLevel(1, 0));
  EXPECT_FALSE(form.CanEnterLevel(3, 0));
  KObject master;
  form.SetMaster(&master);
  EXPECT_FALSE(form.CanEnterLevel(1, 0));
}

TEST(Form, CameraViewDrawLeavesCameraSpacePositions) {
  KObject form;
  form.SetPosition(CVector(0, 5, 0));
  form.AddCone(3, 4, 6, TRUE);
  KCamera camera;
  camera.SetLookAt(CVector(0, 0, 0));
  camera.SetUpPoint(CVector(50, 0, 10));
  camera.SetPosition(CVector(50, 0, 0));
  // The basis is worked out from the look-at point, the up point and the position, so it has to
  // follow all three. The up point lies 10 above the camera on z, which makes z the upward
  // direction.
  camera.ComputeBasis();
  KViewTran view;
  view.SetViewType(kViewCamera);
  view.SetClientRect(RECT{0, 0, 400, 300});
  view.SetCamera(&camera);
  CRecordingDC dc;
  form.Draw(view, dc, 1, 0);
  for (POSITION pos = form.GetPoints().GetHeadPosition(); pos;) {
    auto* p = static_cast<KPoint*>(CObList::GetNext(pos));
    // The tolerance is 0 because the draw is expected to store the very result of WorldToCamera
    // for each point.
    EXPECT_TRUE(p->GetCameraVector().IsEqual(camera.WorldToCamera(p->GetWorld()), 0.0));
  }
}

TEST(Form, LinksOfEveryLayerLoadAndUnload) {
  TempDir dir;
  ScopedProgramFolder prog(dir / "Prog");
  KObject form;
  form.AddDisk(1, 3, FALSE);
  form.AddPlane(1, 1, 1, 1);
  ScopedMessageBoxAnswerer answerer;
  form.LoadLinks();
  const CString missing = "Unable to load " + CString((dir / "Prog/OBJSTORE/MATERIAL.MAT").c_str()) + ".  Using defaults.";
  // Both layers name the default material, which is not in the store. Each link reports it
  // separately, so the same text comes twice. Each link still ends up with a document, filled with
  // defaults, so a non-null document does not mean that the file was found.
  EXPECT_EQ(answerer.Texts(), (std::vector<CString>{missing, missing}));
  for (int i = 0; i < 2; ++i) EXPECT_NE(LayerAt(form, i)->GetMaterialLink().GetDocument(), nullptr) << i;
  form.UnloadLinks();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(LayerAt(form, i)->GetMaterialLink().GetDocument(), nullptr) << i;
}

TEST(Form, PropertiesSheetTakesItsValuesOnlyOnOk) {
  KObject master, form;
  form.SetName("Box");
  const std::vector<KObject*> choices{&master};
  std::vector<KObject*> offered;
  BOOL answer = FALSE;
  // The hook stands in for the dialog: it receives the sheet already filled from the form, edits
  // it and returns the button pressed. The variable answer is captured by reference, so changing
  // it below switches between Cancel and OK.
  ScopedEditHook<KFormSheet> sheet([&](KFormSheet& s) {
    offered = s.masterChoices;
    EXPECT_EQ(s.name, "Box");
    s.name = "Crate";
    s.quickDraw = TRUE;
    s.externalName = "Outside";
    return answer;
  });
  EXPECT_FALSE(form.ShowFormProperties(choices)) << "Cancel";
  EXPECT_EQ(offered, choices);
  EXPECT_EQ(form.GetName(), "Box");
  EXPECT_EQ(form.GetQuickDraw(), 0);
  answer = TRUE;
  // The return value reports a changed quick-draw flag, not that OK was pressed. The second OK
  // finds the flag already at 1 and returns FALSE, yet the new name is taken. Callers cannot use
  // the result to learn whether other values changed.
  EXPECT_TRUE(form.ShowFormProperties(choices)) << "OK with the quick-draw flag changed";
  EXPECT_EQ(form.GetQuickDraw(), 1);
  EXPECT_EQ(form.GetExternalName(), "Outside");
  // The name is put back because the hook expects to find "Box" in the sheet, and so that the
  // change to "Crate" can be seen again.
  form.SetName("Box");
  EXPECT_FALSE(form.ShowFormProperties(choices)) << "OK, flag unchanged";
  EXPECT_EQ(form.GetName(), "Crate");
}
