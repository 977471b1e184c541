// Tests of KLayer: defaults, its record byte for byte, damaged records, geometry, drawing, links and sheet data.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/edit_hook.h"
#include "drawable_test_util.h"
#include "platform/core/message_box.h"
#include "scene/layer.h"

using namespace drawables_test;

namespace {

// The layer record of a layer with default name, frame and material holding one triangle
// over new points a, b, c, written as the first object of an archive (class KLayer takes
// index 1, the layer 2, KPolygon 3, the polygon 4, KPoint 5, a 6, b 7, c 8). Without its tag
// (the record read by Serialize alone), KPolygon takes index 1 and KPoint 3.
Bytes TriangleLayerRecord(bool tagged = true) {
  const WORD pointClass = tagged ? 0x8005 : 0x8003;
  Bytes b;
  if (tagged) b.NewClass("KLayer");
  return b
      .Word(1)
      .String("Layer")
      .Word(1).Word(1)  // the KAxis record: version, drawable part
      .Vector(0, 0, 0).Vector(0, 0, 0).Vector(1, 1, 1)     // world position, rotation, scale
      .Vector(0, 0, 0).Vector(0, 0, 0).Vector(50, 50, 50)  // local position, rotation, scale
      .Word(1)  // the drawable part again
      .Word(1)  // one polygon
      .NewClass("KPolygon").Word(1).Word(1)
      .Word(3)
      .NewClass("KPoint").Word(1).Word(1).Vector(0, 0, 0)
      .Word(pointClass).Word(1).Word(1).Vector(1, 0, 0)
      .Word(pointClass).Word(1).Word(1).Vector(1, 1, 0)
      .String("MATERIAL.MAT");
}

// The distinct corners of every polygon of a layer (the points a form would own).
std::set<KPoint*> CornersOf(KLayer& layer) {
  std::set<KPoint*> out;
  for (POSITION pos = layer.GetPolygons().GetHeadPosition(); pos;) {
    auto* p = static_cast<KPolygon*>(CObList::GetNext(pos));
    for (POSITION c = p->GetPoints().GetHeadPosition(); c;) out.insert(static_cast<KPoint*>(CObList::GetNext(c)));
  }
  return out;
}

// A layer that owns test points for its polygons.
struct LayerFixture {
  KLayer layer;
  std::vector<std::unique_ptr<KPoint>> points;
  KPolygon* Add(const std::vector<CVector>& world) {
    auto* polygon = new KPolygon;
    for (const CVector& w : world) {
      points.push_back(std::make_unique<KPoint>(w));
      points.back()->SetWorld(w);
      polygon->AddPoint(points.back().get());
    }
    layer.AddPolygon(polygon);
    return polygon;
  }
};

}  // namespace

TEST(Layer, DefaultsAndFrame) {
  KLayer layer;
  EXPECT_EQ(layer.GetName(), CString("Layer"));
  EXPECT_TRUE(layer.GetPolygons().IsEmpty());
  EXPECT_EQ(layer.GetMaterialLink().m_fileName.GetName(), CString("MATERIAL.MAT"));
  EXPECT_FALSE(layer.IsKindOf(RUNTIME_CLASS(KAxis)));  // its record names KDrawable as base
  EXPECT_TRUE(layer.IsKindOf(RUNTIME_CLASS(KDrawable)));
  EXPECT_EQ(layer.GetAxisLength(), 1);
  EXPECT_EQ(layer.GetPen(), 2);
  EXPECT_TRUE(layer.GetLocalScale().IsEqual(CVector(50, 50, 50), 0.0));
  // The frame's matrices are set before it is first placed.
  EXPECT_TRUE(layer.LocalToWorld(CVector(1, 2, 3)).IsEqual(CVector(1, 2, 3), 1e-15));
  EXPECT_TRUE(layer.WorldToLocal(CVector(1, 2, 3)).IsEqual(CVector(1, 2, 3), 1e-15));
  EXPECT_EQ(layer.GetDragWeight(), 1.0);
  EXPECT_TRUE(layer.CanMove() && layer.CanRotate() && layer.CanScale() && layer.HasProperties());
  EXPECT_FALSE(layer.HasInfo() || layer.CanSelectComponents());
  KHitRecord hit;
  EXPECT_FALSE(layer.Intersect(hit, 0));
  layer.SetName("Glass");
  EXPECT_EQ(layer.GetName(), CString("Glass"));
}

TEST(LayerRecord, BytesFollowTheRecordTable) {
  KPoint a(0, 0, 0), b(1, 0, 0), c(1, 1, 0);
  KLayer layer;
  auto* triangle = new KPolygon;
  triangle->AddPoint(&a);
  triangle->AddPoint(&b);
  triangle->AddPoint(&c);
  layer.AddPolygon(triangle);
  const auto bytes = Store([&](CArchive& ar) { ar.WriteObject(&layer); });
  const auto expected = TriangleLayerRecord().b;
  EXPECT_EQ(bytes.size(), 305u);
  EXPECT_EQ(bytes, expected);
}

TEST(LayerRecord, ReadsBackEqual) {
  KPoint a(0, 0, 0), b(1, 0, 0);
  KLayer layer;
  layer.SetName("Shiny");
  layer.GetMaterialLink().SetFileName(KFileName("SUB\\GOLD.MAT"));
  layer.SetPosition(CVector(1, 2, 3));
  layer.SetLocalScale(CVector(7, 7, 7));
  for (int k = 0; k < 2; ++k) {  // two polygons sharing both points
    auto* p = new KPolygon;
    p->AddPoint(&a);
    p->AddPoint(&b);
    layer.AddPolygon(p);
  }
  const auto bytes = Store([&](CArchive& ar) { ar.WriteObject(&layer); });

  std::unique_ptr<CObject> read;
  EXPECT_EQ(Load(bytes, [&](CArchive& ar) { read.reset(ar.ReadObject(RUNTIME_CLASS(KLayer))); }), 0u);
  auto* copy = static_cast<KLayer*>(read.get());
  EXPECT_EQ(copy->GetName(), CString("Shiny"));
  EXPECT_EQ(copy->GetMaterialLink().m_fileName.GetName(), CString("SUB\\GOLD.MAT"));
  EXPECT_TRUE(copy->GetPosition().IsEqual(CVector(1, 2, 3), 0.0));
  EXPECT_TRUE(copy->GetLocalScale().IsEqual(CVector(7, 7, 7), 0.0));
  ASSERT_EQ(copy->GetPolygons().GetCount(), 2);
  auto corners = CornersOf(*copy);
  EXPECT_EQ(corners.size(), 2u);  // shared points read back as one object each
  EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteObject(copy); }), bytes);
  for (KPoint* p : corners) delete p;
}

TEST(LayerRecord, OtherVersionLeavesTheDefaults) {
  KLayer layer;
  const auto bytes = Bytes().Word(2).String("Other").Word(1).b;
  EXPECT_EQ(Load(bytes, [&](CArchive& ar) { layer.Serialize(ar); }), bytes.size() - 2);
  EXPECT_EQ(layer.GetName(), CString("Layer"));
  EXPECT_TRUE(layer.GetPolygons().IsEmpty());
  EXPECT_EQ(layer.GetMaterialLink().m_fileName.GetName(), CString("MATERIAL.MAT"));
}

TEST(LayerRecord, LoadingAppendsPolygons) {
  LayerFixture f;
  KPolygon* first = f.Add({CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0)});
  KPointLoadScope scope;  // takes the points the record makes
  EXPECT_EQ(Load(TriangleLayerRecord(false).b, [&](CArchive& ar) { f.layer.Serialize(ar); }), 0u);
  ASSERT_EQ(f.layer.GetPolygons().GetCount(), 2);
  EXPECT_EQ(f.layer.GetPolygons().GetHead(), first);
  EXPECT_EQ(scope.GetPoints().size(), 3u);
  scope.DeleteAll();
}

TEST(LayerRecord, DamagedRecordsAreRefusedAndFreed) {
  // Each row cuts or corrupts the triangle layer's record; reading must throw the cause given
  // and free everything it made (run under a leak checker to see the points go).
  const auto good = TriangleLayerRecord().b;
  auto truncated = good;
  truncated.resize(good.size() - 5);  // inside the material name
  auto cutInPoints = good;
  cutInPoints.resize(12 + 8 + 148 + 2 + 2 + 14 + 4 + 2 + 40 + 30 + 10);  // inside point c
  auto pointForPolygon = Bytes()
                             .NewClass("KLayer").Word(1).String("Layer")
                             .Word(1).Word(1).Vector(0, 0, 0).Vector(0, 0, 0).Vector(1, 1, 1)
                             .Vector(0, 0, 0).Vector(0, 0, 0).Vector(50, 50, 50)
                             .Word(1)
                             .Word(1)
                             .NewClass("KPoint").Word(1).Word(1).Vector(0, 0, 0)
                             .String("MATERIAL.MAT")
                             .b;
  auto layerAsCorner = good;
  // The third corner (0x8005 at its place) becomes a back-reference to the layer itself.
  const std::size_t third = 12 + 8 + 148 + 2 + 2 + 14 + 4 + 2 + 40 + 30;
  layerAsCorner[third] = 2;
  layerAsCorner[third + 1] = 0;
  // The polygon list names its one polygon (index 4) twice.
  auto polygonTwice = Bytes()
                          .NewClass("KLayer").Word(1).String("Layer")
                          .Word(1).Word(1).Vector(0, 0, 0).Vector(0, 0, 0).Vector(1, 1, 1)
                          .Vector(0, 0, 0).Vector(0, 0, 0).Vector(50, 50, 50)
                          .Word(1)
                          .Word(2)
                          .NewClass("KPolygon").Word(1).Word(1)
                          .Word(3)
                          .NewClass("KPoint").Word(1).Word(1).Vector(0, 0, 0)
                          .Word(0x8005).Word(1).Word(1).Vector(1, 0, 0)
                          .Word(0x8005).Word(1).Word(1).Vector(1, 1, 0)
                          .Word(4)
                          .String("MATERIAL.MAT")
                          .b;
  struct Case {
    const std::vector<BYTE>* bytes;
    int cause;
  } cases[] = {
      {&polygonTwice, CArchiveException::badIndex},
      {&truncated, CArchiveException::endOfFile},
      {&cutInPoints, CArchiveException::endOfFile},
      {&pointForPolygon, CArchiveException::badClass},
      {&layerAsCorner, CArchiveException::badClass},
  };
  int i = 0;
  for (const Case& c : cases) {
    std::unique_ptr<CObject> read;
    EXPECT_EQ(LoadFailure(*c.bytes, [&](CArchive& ar) { read.reset(ar.ReadObject(RUNTIME_CLASS(KLayer))); }),
              c.cause)
        << "case " << i;
    EXPECT_EQ(read, nullptr) << "case " << i;
    ++i;
  }
}

TEST(LayerRecord, AFailedLayerFreesOnlyThePointsItMade) {
  // A point made before the layer (index 2) and used by the layer's polygon must survive the
  // layer's failure; the layer's own new point must not leak (checked under a leak checker).
  const auto bytes = Bytes()
                         .NewClass("KPoint").Word(1).Word(1).Vector(5, 5, 5)  // class 1, point 2
                         .NewClass("KLayer").Word(1).String("Layer")          // class 3, layer 4
                         .Word(1).Word(1).Vector(0, 0, 0).Vector(0, 0, 0).Vector(1, 1, 1)
                         .Vector(0, 0, 0).Vector(0, 0, 0).Vector(50, 50, 50)
                         .Word(1)
                         .Word(1)
                         .NewClass("KPolygon").Word(1).Word(1)  // class 5, polygon 6
                         .Word(2).Word(2).Word(0x8001).Word(1).Word(1).Vector(1, 2, 3)
                         .Byte(200)  // a material name longer than what follows
                         .b;
  std::unique_ptr<CObject> early, layer;
  KPointLoadScope scope;
  EXPECT_EQ(LoadFailure(bytes, [&](CArchive& ar) {
              early.reset(ar.ReadObject(RUNTIME_CLASS(KPoint)));
              layer.reset(ar.ReadObject(RUNTIME_CLASS(KLayer)));
            }),
            CArchiveException::endOfFile);
  ASSERT_NE(early, nullptr);
  EXPECT_TRUE(static_cast<KPoint*>(early.get())->GetLocal().IsEqual(CVector(5, 5, 5), 0.0));
  EXPECT_EQ(layer, nullptr);
  EXPECT_TRUE(scope.GetPoints().empty());  // the failed layer freed its own
}

TEST(LayerGeometry, UpdateGeometryOfEveryPolygon) {
  LayerFixture f;
  KPolygon* a = f.Add({CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0)});
  KPolygon* b = f.Add({CVector(0, 0, 3), CVector(0, 1, 3), CVector(1, 1, 3)});
  f.layer.UpdateGeometry();
  EXPECT_TRUE(a->GetNormal().IsEqual(CVector(0, 0, -1), 0.0));
  EXPECT_TRUE(b->GetNormal().IsEqual(CVector(0, 0, 1), 0.0));
  EXPECT_EQ(b->GetPlaneConstant(), 3.0);
}

TEST(LayerDraw, DrawRefreshesCameraSpaceAndDrawOutlinesDoesNot) {
  CameraView cv;
  LayerFixture f;
  f.Add({CVector(0, 0, 20), CVector(-10, 0, 20), CVector(0, 10, 20)});
  f.Add({CVector(0, 0, 40), CVector(-10, 0, 40), CVector(0, 10, 40)});
  CRecordingDC drawn;
  f.layer.Draw(cv.view, drawn, 1, 0);
  EXPECT_EQ(drawn.RecordsOf(CRecordingDC::Op::Line).size(), 6u);

  for (auto& p : f.points) p->SetWorld(p->GetWorld() + CVector(0, 0, 100));
  CRecordingDC stale, fresh;
  f.layer.DrawOutlines(cv.view, stale, 1, 0);
  EXPECT_EQ(Segments(stale), Segments(drawn));
  f.layer.Draw(cv.view, fresh, 1, 0);
  EXPECT_NE(Segments(fresh), Segments(drawn));
}

TEST(LayerDraw, ModeTenIsResolvedByEachPolygon) {
  KViewTran view;
  MakeTopView(view);
  LayerFixture f;
  KPolygon* erased = f.Add({CVector(0, 0, 0), CVector(10, 0, 0), CVector(10, 10, 0)});
  f.Add({CVector(0, 0, 0), CVector(-10, 0, 0), CVector(-10, -10, 0)});
  CRecordingDC scratch;
  erased->DrawOutline(view, scratch, 3, 0);
  CRecordingDC dc;
  f.layer.Draw(view, dc, 10, 0);
  EXPECT_EQ(dc.RecordsOf(CRecordingDC::Op::Line).size(), 3u);  // only the one not erased
}

TEST(LayerDraw, MarkerIsTheAxisGlyphThenTheSquare) {
  KViewTran view;
  MakeTopView(view);
  KLayer layer;
  layer.SetPosition(CVector(10, 20, 0));  // (280, 190)
  CRecordingDC dc;
  layer.DrawMarker(view, dc, 1, 0);
  ASSERT_FALSE(dc.Records().empty());
  EXPECT_EQ(dc.RecordsOf(CRecordingDC::Op::Line).size(), 3u);
  const auto& last = dc.Records().back();
  EXPECT_EQ(last.op, CRecordingDC::Op::FillRect);
  EXPECT_EQ(last.points[0], (POINT{278, 188}));
  EXPECT_EQ(dc.Records().front().op, CRecordingDC::Op::Line);
  // The glyph is drawn with the frame's grey pen.
  EXPECT_EQ(dc.Records().front().pen.GetColor(), RGB(128, 128, 128));
}

TEST(LayerLinks, LoadAndUnloadTheMaterial) {
  ScopedMessageBoxAnswerer answerer(IDOK);  // the default material may be missing here
  KLayer layer;
  layer.LoadLinks();
  EXPECT_NE(layer.GetMaterialLink().GetDocument(), nullptr);
  layer.UnloadLinks();
  EXPECT_EQ(layer.GetMaterialLink().GetDocument(), nullptr);
}

TEST(LayerProperties, SheetDataAndWhatOkTakesBack) {
  LayerFixture f;
  f.Add({CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0)});
  f.Add({CVector(0, 0, 0), CVector(1, 0, 0), CVector(1, 1, 0)});
  f.layer.SetName("Glass");
  // A full path inside the data folder comes back relative.
  f.layer.GetMaterialLink().SetFileName(KFileName(GetObjectStoreFolder() + "sub\\gold.mat"));
  const KLayerSheet shown = f.layer.GetSheet();
  EXPECT_EQ(shown.name, CString("Glass"));
  EXPECT_EQ(shown.materialFile, CString("SUB\\GOLD.MAT"));
  EXPECT_EQ(shown.lines, (std::vector<CString>{"Polygons\t2"}));

  struct Case {
    BOOL ok;
    CString name, file;
  } cases[] = {
      {FALSE, "Glass", "SUB\\GOLD.MAT"},
      {TRUE, "Metal", "STEEL.MAT"},
  };
  int i = 0;
  for (const Case& c : cases) {
    {
      ScopedEditHook<KLayerSheet> sheet([&](KLayerSheet& s) {
        s.name = "Metal";
        s.materialFile = "STEEL.MAT";
        return c.ok;
      });
      EXPECT_FALSE(f.layer.ShowProperties()) << "case " << i;  // never reports a change
    }
    EXPECT_EQ(f.layer.GetName(), c.name) << "case " << i;
    KMaterialFileName now(f.layer.GetMaterialLink().GetFilePath());
    now.MakeRelative();
    EXPECT_EQ(now.GetName(), c.file) << "case " << i;
    ++i;
  }
}
