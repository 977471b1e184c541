// A whole small scene (a form with a hand-built box and a generated plane, a camera and a light) projected, drawn and stored.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "filename_test_util.h"
#include "platform/core/archive.h"
#include "platform/core/dc.h"
#include "platform/core/file.h"
#include "platform/core/message_box.h"
#include "platform/core/oblist.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/light.h"
#include "scene/viewtran.h"

using kestrane_test::ReadBytes;
using kestrane_test::ScopedProgramFolder;
using kestrane_test::TempDir;

namespace {

struct Segment {
  POINT from, to;
  friend bool operator==(const Segment&, const Segment&) = default;
};

std::string Show(const Segment& s) {
  return "(" + std::to_string(s.from.x) + "," + std::to_string(s.from.y) + ")-(" + std::to_string(s.to.x) + "," +
         std::to_string(s.to.y) + ")";
}

struct Drawing {
  std::vector<Segment> lines;
  std::vector<std::string> texts;
  std::vector<COLORREF> penColors;  // one per line
};

Drawing Draw(KRoot& root, KViewTran& view) {
  CRecordingDC dc;
  root.Draw(view, dc, kDrawNormal, 0);
  Drawing d;
  for (const CRecordingDC::Record& r : dc.Records()) {
    if (r.op == CRecordingDC::Op::Line) {
      d.lines.push_back({r.points[0], r.points[1]});
      d.penColors.push_back(r.pen.GetColor());
    } else if (r.op == CRecordingDC::Op::TextOut) {
      d.texts.emplace_back(static_cast<const char*>(r.text));
    }
  }
  return d;
}

KPoint* PointAt(const KObList& list, int i) { return static_cast<KPoint*>(list.GetAt(list.FindIndex(i))); }

// The small workspace of these tests. The form's frame sits at (10, 0, 4) with scale 2; its
// first layer is a box over the local corners (+-1, +-1, 0..2), so world x 8..12, y -2..2,
// z 4..8, six outward quads sharing eight points; its second layer is a generated 4 x 4 plane
// of 2 x 2 quads at local z 0 facing +z. The camera's eye is at (100, 0, 6) looking along -x
// with +z up; the light is at (0, 10, 20).
struct Scene {
  KObject form;
  KCamera camera;
  KLight light;

  Scene() {
    form.SetName("Box");
    form.SetFileName("BOX.FRM");
    form.SetPosition(CVector(10, 0, 4));
    form.GetFrame().SetScale(CVector(2, 2, 2));

    KPoint* c[8];
    for (int i = 0; i < 8; ++i) {
      const double x = (i == 1 || i == 2 || i == 5 || i == 6) ? 1 : -1;
      const double y = (i == 2 || i == 3 || i == 6 || i == 7) ? 1 : -1;
      c[i] = new KPoint(x, y, i < 4 ? 0.0 : 2.0);
      form.GetPoints().AddTail(c[i]);
    }
    auto* box = new KLayer;
    box->SetName("Box Faces");
    form.GetLayers().AddTail(box);
    // +x first, then -x, +y, -y, +z, -z: each clockwise seen from outside.
    const int faces[6][4] = {{1, 5, 6, 2}, {0, 3, 7, 4}, {3, 2, 6, 7}, {0, 4, 5, 1}, {4, 7, 6, 5}, {0, 1, 2, 3}};
    for (const auto& f : faces) {
      auto* polygon = new KPolygon;
      for (int k : f) polygon->AddPoint(c[k]);
      box->AddPolygon(polygon);
    }
    form.UpdateWorld();
    form.AddPlane(4, 4, 2, 2);

    camera.SetName("Cam1");
    camera.PlaceAt(CVector(100, 0, 6), 100);

    light.SetName("Lht1");
    light.SetColor(KColor(255, 200, 100));
    light.SetPosition(CVector(0, 10, 20));
  }
};

// 400 x 300 pixels showing 100 units: k = 4 pixels per unit around (200, 150).
void SetUpView(KViewTran& view, int type) {
  view.SetViewType(type);
  view.SetClientRect(RECT{0, 0, 400, 300});
  view.SetCenter(0, 0);
  view.SetViewWidth(100);
}

}  // namespace

TEST(SceneIntegration, FixtureIsAClosedOutwardBoxWithSharedCorners) {
  Scene s;
  s.form.UpdateGeometry();
  KLayer* box = static_cast<KLayer*>(s.form.GetLayers().GetAt(s.form.GetLayers().GetHeadPosition()));
  const CVector centre(10, 0, 6);
  for (POSITION pos = box->GetPolygons().GetHeadPosition(); pos;) {
    auto* p = static_cast<KPolygon*>(CObList::GetNext(pos));
    EXPECT_GT(p->GetNormal().Dot(p->GetPosition() - centre), 0.0) << "face normals point outward";
  }
  // Every box corner is used by three faces: its vertex normal is the normalised corner direction.
  const CVector n = PointAt(s.form.GetPoints(), 6)->GetCameraVector();
  const double third = 1.0 / std::sqrt(3.0);
  EXPECT_TRUE(n.IsEqual(CVector(third, third, third), 1e-12)) << n.x << " " << n.y << " " << n.z;
  EXPECT_EQ(s.form.GetPoints().GetCount(), 8 + 9);
}

TEST(SceneIntegration, ParallelViewsPutTheSceneWhereHandComputationDoes) {
  Scene s;
  // Top (u, v) = (y, x); front (y, -z); right (-x, -z); pixel = (4u + 200, 4v + 150).
  // Form origin (10, 0, 4); glyph ends (30, 0, 4), (10, 20, 4), (10, 0, 24) (length 10, scale 2).
  // The +x face runs (12,-2,4), (12,-2,8), (12,2,8), (12,2,4) and closes back to its start.
  struct Case {
    int type;
    POINT origin, x, y, z;
    POINT c1, c5, c6, c2;
  } cases[] = {
      {kViewTop, {200, 190}, {200, 270}, {280, 190}, {200, 190}, {192, 198}, {192, 198}, {208, 198}, {208, 198}},
      {kViewFront, {200, 134}, {200, 134}, {280, 134}, {200, 54}, {192, 134}, {192, 118}, {208, 118}, {208, 134}},
      {kViewRight, {160, 134}, {80, 134}, {160, 134}, {160, 54}, {152, 134}, {152, 118}, {152, 118}, {152, 134}},
  };
  int i = 0;
  for (const Case& c : cases) {
    KViewTran view;
    SetUpView(view, c.type);
    const Drawing d = Draw(s.form, view);
    // Glyph 3 lines, box 6 quads, plane 4 quads: every outline is drawn in a parallel view.
    ASSERT_EQ(d.lines.size(), 3u + 6 * 4 + 4 * 4) << "case " << i;
    const std::vector<Segment> glyph = {{c.origin, c.x}, {c.origin, c.y}, {c.origin, c.z}};
    const std::vector<Segment> face = {{c.c1, c.c5}, {c.c5, c.c6}, {c.c6, c.c2}, {c.c2, c.c1}};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(d.lines[k], glyph[k]) << "case " << i << " glyph " << Show(d.lines[k]);
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(d.lines[3 + k], face[k]) << "case " << i << " face " << Show(d.lines[3 + k]);
    EXPECT_EQ(d.texts, (std::vector<std::string>{"x", "y", "z"})) << "case " << i;
    ++i;
  }

  // The light's six spokes (3 to 8 units out) seen from above: the two z spokes fall on one
  // pixel and are drawn once; each edge runs from its smaller x (then smaller y) end.
  KViewTran top;
  SetUpView(top, kViewTop);
  const Drawing light = Draw(s.light, top);
  const std::vector<Segment> spokes = {{{240, 150}, {240, 150}}, {{252, 150}, {272, 150}}, {{208, 150}, {228, 150}},
                                       {{240, 118}, {240, 138}}, {{240, 162}, {240, 182}}};
  ASSERT_EQ(light.lines.size(), spokes.size());
  for (std::size_t k = 0; k < spokes.size(); ++k) {
    EXPECT_EQ(light.lines[k], spokes[k]) << "spoke " << k << " " << Show(light.lines[k]);
    EXPECT_EQ(light.penColors[k], RGB(128, 128, 0)) << "spoke " << k;
  }

  // The camera from above: eye (100, 0, 6) at (200, 550), look-at (75, 0, 6) at (200, 450);
  // the up point lies straight above the eye.
  const Drawing camera = Draw(s.camera, top);
  const std::vector<Segment> cameraLines = {{{200, 550}, {200, 450}}, {{200, 550}, {200, 550}}};
  EXPECT_EQ(camera.lines, cameraLines);
  EXPECT_EQ(camera.texts, (std::vector<std::string>{"C", "*", "U"}));
  for (COLORREF color : camera.penColors) EXPECT_EQ(color, RGB(128, 128, 128));
}

TEST(SceneIntegration, CameraViewProjectsThroughTheCameraAndCullsBackFaces) {
  Scene s;
  KViewTran view;
  SetUpView(view, kViewCamera);
  view.SetCamera(&s.camera);
  ASSERT_DOUBLE_EQ(view.GetViewWidth(), 10.0) << "a camera view shows the camera's view-plane width";

  // Camera space of a world point is (y, z - 6, 100 - x); pixel = (200 + 400 x / z, 150 - 400 y / z).
  // The +x face lies at depth 88: its corners land at x 190 / 209 and y 140 / 159. The outline
  // starts at its last corner.
  view.SetBackFaceCulling(1);
  Drawing culled = Draw(s.form, view);
  // Of the box only the +x face faces the eye; the plane (facing +z, below the eye) is kept.
  ASSERT_EQ(culled.lines.size(), 3u + 4 + 4 * 4);
  const std::vector<Segment> face = {
      {{209, 159}, {190, 159}}, {{190, 159}, {190, 140}}, {{190, 140}, {209, 140}}, {{209, 140}, {209, 159}}};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(culled.lines[3 + k], face[k]) << k << " " << Show(culled.lines[3 + k]);
  // The frame glyph goes through the camera too: origin (10, 0, 4) at depth 90, z end (10, 0, 24).
  EXPECT_EQ(culled.lines[2], (Segment{{200, 158}, {200, 70}})) << Show(culled.lines[2]);
  // Drawing refreshed the corners' camera-space vectors.
  EXPECT_TRUE(PointAt(s.form.GetPoints(), 1)->GetCameraVector().IsEqual(CVector(-2, -2, 88), 1e-12));

  view.SetBackFaceCulling(0);
  EXPECT_EQ(Draw(s.form, view).lines.size(), 3u + 6 * 4 + 4 * 4) << "without culling every face is drawn";

  // A camera is not drawn in its own view; a light is.
  EXPECT_TRUE(Draw(s.camera, view).lines.empty());
  EXPECT_EQ(Draw(s.light, view).lines.size(), 6u);
  // A second camera seen through the first one is drawn.
  KCamera other;
  other.PlaceAt(CVector(0, 0, 6), 40);
  EXPECT_EQ(Draw(other, view).lines.size(), 2u);

  // Hiding the editing objects removes the frame glyph, the light and other cameras, not the mesh.
  view.SetDisplayEditingObjects(0);
  EXPECT_EQ(Draw(s.form, view).lines.size(), 6u * 4 + 4 * 4);
  EXPECT_TRUE(Draw(s.light, view).lines.empty());
  EXPECT_TRUE(Draw(other, view).lines.empty());
}

namespace {

// A workspace's order: the view records (each written by its view, without an object tag),
// then the object list.
std::vector<BYTE> StoreWorkspace(KViewTran& view, CObList& roots) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  view.Serialize(ar);
  roots.Serialize(ar);
  ar.Close();
  return file.Data();
}

struct LoadedWorkspace {
  std::unique_ptr<KViewTran> view;
  CObList roots;
  UINT unread = 0;  // 1 when bytes were left after the object list
  // A damaged plain list may name an object twice (the workspace's reader refuses that).
  ~LoadedWorkspace() {
    std::set<CObject*> owned;
    for (POSITION pos = roots.GetHeadPosition(); pos;) owned.insert(CObList::GetNext(pos));
    for (CObject* obj : owned) delete obj;
  }
  template <class T>
  T* Root(int i) const {
    return dynamic_cast<T*>(roots.GetAt(roots.FindIndex(i)));
  }
};

void LoadWorkspace(const std::vector<BYTE>& bytes, LoadedWorkspace& out) {
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  out.view = std::make_unique<KViewTran>();
  try {
    out.view->Serialize(ar);
    out.roots.Serialize(ar);
  } catch (...) {
    // The view keeps the camera it read even when the read fails later; until the object list
    // names it again, the reader is the only one who can free it.
    KCamera* camera = out.view->GetCamera();
    if (!out.view->HasDefaultCamera() && !out.roots.Find(camera)) {
      out.view->SetCamera(nullptr);
      delete camera;
    }
    throw;
  }
  // A camera that only a view names (a damaged list) joins the object list, which owns it.
  KCamera* camera = out.view->GetCamera();
  if (!out.view->HasDefaultCamera() && !out.roots.Find(camera)) out.roots.AddTail(camera);
  BYTE extra;
  out.unread = ar.Read(&extra, 1);
  ar.Close();
}

// Each polygon as the indices of its corners in the form's points list, layer by layer.
std::vector<std::vector<int>> CornerIndices(const KObject& form) {
  std::map<const CObject*, int> index;
  int n = 0;
  for (POSITION pos = form.GetPoints().GetHeadPosition(); pos;) index[CObList::GetNext(pos)] = n++;
  std::vector<std::vector<int>> out;
  for (POSITION lp = form.GetLayers().GetHeadPosition(); lp;) {
    auto* layer = static_cast<KLayer*>(CObList::GetNext(lp));
    for (POSITION pp = layer->GetPolygons().GetHeadPosition(); pp;) {
      auto* polygon = static_cast<KPolygon*>(CObList::GetNext(pp));
      std::vector<int> corners;
      for (POSITION cp = polygon->GetPoints().GetHeadPosition(); cp;) {
        auto it = index.find(CObList::GetNext(cp));
        corners.push_back(it == index.end() ? -1 : it->second);
      }
      out.push_back(corners);
    }
  }
  return out;
}

}  // namespace

// The scene as a workspace stores it: a camera view through the scene's camera, then the
// form, the camera and the light; form files go to a temporary program folder.
class SceneIntegrationFiles : public ::testing::Test {
 protected:
  SceneIntegrationFiles() : m_program(m_dir / "Prog"), m_formFile(m_dir / "Prog/OBJSTORE/BOX.FRM") {
    SetUpView(m_view, kViewCamera);
    m_view.SetCamera(&m_scene.camera);
    m_view.SetBackFaceCulling(1);
    m_roots.AddTail(&m_scene.form);
    m_roots.AddTail(&m_scene.camera);
    m_roots.AddTail(&m_scene.light);
  }

  TempDir m_dir;
  ScopedProgramFolder m_program;
  const std::string m_formFile;
  ScopedMessageBoxAnswerer m_answerer;
  Scene m_scene;
  KViewTran m_view;
  CObList m_roots;  // refers to the scene's members
};

TEST_F(SceneIntegrationFiles, StreamReadsBackAndRewritesByteForByte) {
  Scene& s = m_scene;
  const std::vector<BYTE> first = StoreWorkspace(m_view, m_roots);
  const std::string firstForm = ReadBytes(m_formFile);
  ASSERT_FALSE(firstForm.empty()) << "the form wrote its form file";

  LoadedWorkspace back;
  LoadWorkspace(first, back);
  EXPECT_EQ(back.unread, 0u) << "the whole stream is read";
  EXPECT_TRUE(m_answerer.Texts().empty()) << "no message while reading";
  ASSERT_EQ(back.roots.GetCount(), 3);
  KObject* form = back.Root<KObject>(0);
  KCamera* camera = back.Root<KCamera>(1);
  KLight* light = back.Root<KLight>(2);
  ASSERT_TRUE(form && camera && light);

  // The camera the view looks through was written in full in the view record and as a
  // back-reference in the list: it comes back as one object.
  EXPECT_EQ(back.view->GetCamera(), camera);
  EXPECT_EQ(back.view->GetViewType(), kViewCamera);
  EXPECT_EQ(back.view->GetBackFaceCulling(), 1);
  EXPECT_EQ(camera->GetName(), "Cam1");
  EXPECT_TRUE(camera->GetForward().IsEqual(CVector(-1, 0, 0), 0.0));
  EXPECT_TRUE(camera->GetUpVector().IsEqual(CVector(0, 0, 1), 0.0));
  EXPECT_TRUE(camera->GetRight().IsEqual(CVector(0, 1, 0), 0.0));
  EXPECT_EQ(light->GetName(), "Lht1");
  EXPECT_TRUE(light->GetColor().IsEqual(KColor(255, 200, 100), 0.0));
  EXPECT_TRUE(light->GetPosition().IsEqual(CVector(0, 10, 20), 0.0));

  // The geometry came back from the form file: same points in the same order, carried to the
  // same world positions, and the corners of all polygons are those very points.
  EXPECT_EQ(form->GetName(), "Box");
  EXPECT_TRUE(form->GetFrame().GetScale().IsEqual(CVector(2, 2, 2), 0.0));
  ASSERT_EQ(form->GetPoints().GetCount(), s.form.GetPoints().GetCount());
  for (int i = 0; i < form->GetPoints().GetCount(); ++i) {
    EXPECT_TRUE(PointAt(form->GetPoints(), i)->GetLocal().IsEqual(PointAt(s.form.GetPoints(), i)->GetLocal(), 0.0))
        << "point " << i;
    EXPECT_TRUE(PointAt(form->GetPoints(), i)->GetWorld().IsEqual(PointAt(s.form.GetPoints(), i)->GetWorld(), 0.0))
        << "point " << i;
  }
  const auto corners = CornerIndices(*form);
  EXPECT_EQ(corners, CornerIndices(s.form));
  ASSERT_EQ(corners.size(), 6u + 4u);
  EXPECT_EQ(corners[0], (std::vector<int>{1, 5, 6, 2}));
  // The +x and +y faces share the corner (1, 1, 2) as one object.
  KLayer* box = static_cast<KLayer*>(form->GetLayers().GetAt(form->GetLayers().GetHeadPosition()));
  EXPECT_EQ(box->GetName(), "Box Faces");
  auto* plusX = static_cast<KPolygon*>(box->GetPolygons().GetAt(box->GetPolygons().FindIndex(0)));
  auto* plusY = static_cast<KPolygon*>(box->GetPolygons().GetAt(box->GetPolygons().FindIndex(2)));
  EXPECT_TRUE(plusX->HasPoint(PointAt(form->GetPoints(), 6)));
  EXPECT_TRUE(plusY->HasPoint(PointAt(form->GetPoints(), 6)));

  // The read-back scene draws exactly as the original through the read-back view.
  const Drawing original = Draw(s.form, m_view);
  const Drawing reread = Draw(*form, *back.view);
  EXPECT_EQ(reread.lines, original.lines);
  EXPECT_EQ(Draw(*light, *back.view).lines, Draw(s.light, m_view).lines);

  // Writing the read-back workspace gives the same bytes, and the same form file.
  const std::vector<BYTE> second = StoreWorkspace(*back.view, back.roots);
  EXPECT_EQ(second, first);
  EXPECT_EQ(ReadBytes(m_formFile), firstForm);
  EXPECT_TRUE(m_answerer.Texts().empty());
}

TEST_F(SceneIntegrationFiles, TruncatedStreamOrFormFileEndsCleanlyAtEveryLength) {
  const std::vector<BYTE> bytes = StoreWorkspace(m_view, m_roots);

  // Every cut ends in the archive's end-of-file error; whatever was read is freed (a leak
  // checker watches this test).
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    int cause = -1;
    try {
      LoadedWorkspace back;
      LoadWorkspace(cut, back);
    } catch (const CArchiveException& e) {
      cause = e.m_cause;
    }
    EXPECT_EQ(cause, CArchiveException::endOfFile) << "cut at " << n << " of " << bytes.size();
  }

  // A form file that opens but ends early does not stop the workspace: the form is reported
  // as unloadable and its partial points, polygons and layers are freed.
  const std::string whole = ReadBytes(m_formFile);
  ASSERT_FALSE(whole.empty());
  for (std::size_t n = 0; n < whole.size(); ++n) {
    kestrane_test::WriteBytes(m_formFile, whole.substr(0, n));
    m_answerer.Clear();
    EXPECT_NO_THROW({
      LoadedWorkspace back;
      LoadWorkspace(bytes, back);
    }) << "form file cut at " << n << " of " << whole.size();
    ASSERT_EQ(m_answerer.Texts().size(), 1u) << "form file cut at " << n;
    EXPECT_TRUE(m_answerer.Texts()[0].Find("Unable to load the external form object ") == 0) << "cut at " << n;
  }
}

TEST_F(SceneIntegrationFiles, SingleByteDamageEndsInAnArchiveErrorOrAConsistentRead) {
  const std::vector<BYTE> bytes = StoreWorkspace(m_view, m_roots);
  const std::string whole = ReadBytes(m_formFile);

  // Each byte of the workspace stream and of the form file in turn is overwritten. A read
  // either fails with an archive error or gives objects that can be drawn and freed; nothing
  // else is thrown (no memory error from a count taken on trust), and a leak and
  // undefined-behaviour checker watches the rest. A damaged form file name only brings the
  // missing-file message, which the fixture's answerer takes.
  int read = 0, refused = 0;
  auto attempt = [&](const std::vector<BYTE>& stream, const char* what, std::size_t at) {
    try {
      LoadedWorkspace back;
      LoadWorkspace(stream, back);
      CRecordingDC dc;
      // (A plain object list also takes null members; the workspace's reader refuses them.)
      for (POSITION pos = back.roots.GetHeadPosition(); pos;)
        if (auto* root = dynamic_cast<KRoot*>(CObList::GetNext(pos))) root->Draw(*back.view, dc, kDrawNormal, 0);
      ++read;
    } catch (const CArchiveException&) {
      ++refused;
    } catch (...) {
      ADD_FAILURE() << what << " damaged at " << at << ": not an archive error";
    }
  };
  for (BYTE value : {BYTE(0x00), BYTE(0x01), BYTE(0x80), BYTE(0xFF)}) {
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      std::vector<BYTE> bad = bytes;
      bad[n] = value;
      attempt(bad, "workspace", n);
    }
    for (std::size_t n = 0; n < whole.size(); ++n) {
      std::string bad = whole;
      bad[n] = char(value);
      kestrane_test::WriteBytes(m_formFile, bad);
      attempt(bytes, "form file", n);
    }
    kestrane_test::WriteBytes(m_formFile, whole);
  }
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}
