// The bitmap texture: record, preparation and its message, texel addressing, wrapping and bumps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "appearance/bitmap_texture.h"
#include "appearance/material.h"
#include "appearance/render_pictures.h"
#include "material_test_util.h"
#include "platform/core/file.h"
#include "platform/core/message_box.h"
#include "scene/layer.h"
#include "scene/link.h"
#include "tests/imaging/image_fixtures.h"

using appearance_test::Bytes;
using namespace imaging_test;

namespace {

std::vector<BYTE> Store(CObject& object) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  object.Serialize(ar);
  ar.Close();
  return file.Data();
}

void LoadFrom(CObject& object, const std::vector<BYTE>& bytes) {
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  object.Serialize(ar);
}

// A layer whose space is the world's.
struct IdentityLayer {
  KLayer layer;
  IdentityLayer() {
    layer.SetPosition(CVector(0, 0, 0));
    layer.SetRotation(CVector(0, 0, 0));
    layer.SetScale(CVector(1, 1, 1));
  }
};

KColor Colour(Rgb c) { return KColor(c.r, c.g, c.b); }

struct Results {
  KColor color{1, 2, 3}, filter{4, 5, 6}, reflect{7, 8, 9};
  CVector normal{0, 0, 1};
};

Results Evaluate(const KBitmapTexture& t, const KLayer& layer, const CVector& point,
                 const CVector& n = CVector(0, 0, 1)) {
  Results r;
  r.normal = n;
  t.Evaluate(layer, point, n, r.color, r.filter, r.reflect, r.normal);
  return r;
}

void ExpectUntouched(const Results& r, const CVector& n, const char* what) {
  EXPECT_TRUE(r.color.IsEqual(KColor(1, 2, 3), 0.0)) << what;
  EXPECT_TRUE(r.filter.IsEqual(KColor(4, 5, 6), 0.0)) << what;
  EXPECT_TRUE(r.reflect.IsEqual(KColor(7, 8, 9), 0.0)) << what;
  EXPECT_TRUE(r.normal.IsEqual(n, 0.0)) << what;
}

// A texture over a picture file, prepared for a render.
std::unique_ptr<KBitmapTexture> Prepared(const std::string& path, WORD mapping = kMappingPlane) {
  auto t = std::make_unique<KBitmapTexture>();
  t->m_imageFileName.SetName(path.c_str());
  t->m_mapping = mapping;
  ScopedMessageBoxAnswerer answerer;
  t->PrepareForRender();
  EXPECT_TRUE(answerer.Texts().empty()) << path;
  EXPECT_TRUE(t->IsLoaded()) << path;
  return t;
}

}  // namespace

TEST(BitmapTexture, DefaultsAndName) {
  KBitmapTexture t;
  EXPECT_EQ(t.GetName(), CString("Bitmap PLAIN.JPG"));
  EXPECT_EQ(t.m_mapping, kMappingSphere);
  EXPECT_EQ(t.m_horizontalRepetitions, 1);
  EXPECT_EQ(t.m_verticalRepetitions, 1);
  EXPECT_EQ(t.m_bumpHeight, 15.0);
  EXPECT_TRUE(t.ModifiesColor());
  EXPECT_FALSE(t.ModifiesFilter());
  EXPECT_FALSE(t.ModifiesReflect());
  EXPECT_FALSE(t.ModifiesNormal());
  EXPECT_FALSE(t.IsLoaded());
  t.m_colorFlag = 0;
  t.m_filterFlag = t.m_reflectFlag = t.m_normalFlag = 1;
  EXPECT_FALSE(t.ModifiesColor());
  EXPECT_TRUE(t.ModifiesFilter());
  EXPECT_TRUE(t.ModifiesReflect());
  EXPECT_TRUE(t.ModifiesNormal());
  t.m_imageFileName.SetName("TEXTURES\\Brick.pcx");
  EXPECT_EQ(t.GetName(), CString("Bitmap TEXTURES\\Brick.pcx"));
  std::unique_ptr<KTexture> created(CreateTextureByName("KBitmapTexture"));
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->GetRuntimeClass(), RUNTIME_CLASS(KBitmapTexture));
}

// Flags in the order colour, reflect, filter, normal; repetitions horizontal then vertical.
TEST(BitmapTexture, RecordByteForByte) {
  KBitmapTexture t;
  t.m_imageFileName.SetName("BRICK.PCX");
  t.m_colorFlag = 1;
  t.m_reflectFlag = 2;
  t.m_filterFlag = 3;
  t.m_normalFlag = 4;
  t.m_mapping = kMappingCylinder;
  t.m_horizontalRepetitions = 7;
  t.m_verticalRepetitions = 9;
  t.m_bumpHeight = 2.5;
  const std::vector<BYTE> expected =
      Bytes().Word(1).String("BRICK.PCX").Byte(1).Byte(2).Byte(3).Byte(4).Word(1).Word(7).Word(9).Double(2.5).Get();
  EXPECT_EQ(Store(t), expected);

  KBitmapTexture back;
  LoadFrom(back, expected);
  EXPECT_EQ(back.m_imageFileName.GetName(), CString("BRICK.PCX"));
  EXPECT_EQ(back.m_colorFlag, 1);
  EXPECT_EQ(back.m_reflectFlag, 2);
  EXPECT_EQ(back.m_filterFlag, 3);
  EXPECT_EQ(back.m_normalFlag, 4);
  EXPECT_EQ(back.m_mapping, kMappingCylinder);
  EXPECT_EQ(back.m_horizontalRepetitions, 7);
  EXPECT_EQ(back.m_verticalRepetitions, 9);
  EXPECT_EQ(back.m_bumpHeight, 2.5);
}

TEST(BitmapTexture, RecordOfAnotherVersionKeepsTheDefaults) {
  KBitmapTexture t;
  LoadFrom(t, Bytes().Word(2).String("BRICK.PCX").Byte(0).Byte(1).Byte(1).Byte(1).Word(2).Word(3).Word(3).Double(1).Get());
  EXPECT_EQ(t.GetName(), CString("Bitmap PLAIN.JPG"));
  EXPECT_EQ(t.m_mapping, kMappingSphere);
  EXPECT_EQ(t.m_colorFlag, 1);
  EXPECT_EQ(t.m_normalFlag, 0);
  EXPECT_EQ(t.m_bumpHeight, 15.0);
}

TEST(BitmapTexture, UnreadablePictureIsReportedOnceAndChangesNothing) {
  TempFolder tmp;
  WriteBytes(tmp.File("notes.bmp"), "plain text", 10);
  const std::vector<char> bmp = ReadBytes(ImagePath("rgb5x3.bmp"));
  WriteBytes(tmp.File("cut.bmp"), bmp.data(), bmp.size() / 2);
  KImageFileName relative(CString("NOSUCH.PCX"));
  const std::string cases[] = {tmp.File("missing.pcx"), tmp.File("notes.bmp"), tmp.File("cut.bmp"), "NOSUCH.PCX"};
  for (const std::string& name : cases) {
    KBitmapTexture t;
    t.m_imageFileName.SetName(name.c_str());
    t.m_mapping = kMappingPlane;
    t.m_normalFlag = 1;
    ScopedMessageBoxAnswerer answerer;
    t.PrepareForRender();
    const CString path = t.m_imageFileName.GetFullPath();
    ASSERT_EQ(answerer.Messages().size(), 1u) << name;
    EXPECT_EQ(answerer.Messages()[0].text, "Unable to load bitmap " + path + " for texture.") << name;
    EXPECT_EQ(answerer.Messages()[0].type, UINT(MB_OK)) << name;
    EXPECT_FALSE(t.IsLoaded()) << name;
    EXPECT_EQ(t.GetImage().m_hDib, nullptr) << name;
    IdentityLayer id;
    ExpectUntouched(Evaluate(t, id.layer, CVector(0, 0, 0)), CVector(0, 0, 1), name.c_str());
  }
  EXPECT_EQ(relative.GetFullPath(), GetObjectStoreFolder() + "NOSUCH.PCX");
}

TEST(BitmapTexture, PreparationWidensToTwentyFourBitsAndEndRenderFrees) {
  for (const char* name : {"pal5x3.pcx", "rgb5x3.jpg"}) {
    auto t = Prepared(ImagePath(name));
    const BITMAPINFOHEADER h = ReadDibHeader(t->GetImage().m_hDib);
    EXPECT_EQ(h.biBitCount, 24) << name;
    EXPECT_EQ(h.biClrUsed, 0u) << name;
    t->EndRender();
    EXPECT_FALSE(t->IsLoaded()) << name;
    EXPECT_EQ(t->GetImage().m_hDib, nullptr) << name;
    IdentityLayer id;
    ExpectUntouched(Evaluate(*t, id.layer, CVector(0, 0, 0)), CVector(0, 0, 1), name);
  }
}

// Plane mapping: u = (1 + y) / 2 picks the column, v = (1 + x) / 2 the row (0 at the top).
TEST(BitmapTexture, PlaneMappingTexels) {
  auto t = Prepared(ImagePath("rgb5x3.tif"));
  IdentityLayer id;
  struct Case {
    CVector point;
    int column, row;  // -1: outside the picture
  };
  const Case cases[] = {
      {{0, 0, 7}, 2, 1},          // (0.5, 0.5): the middle texel
      {{0.999, 0.999, -3}, 4, 2}, // the last row and column
      {{-1, -1, 0}, 0, 0},        // (0, 0)
      {{-0.5, 0.2, 0}, 3, 0},     // u 0.6, v 0.25
      {{0.4, -0.7, 0}, 0, 2},     // u 0.15, v 0.7
      {{1, 0, 0}, -1, -1},        // v = 1
      {{0, 1, 0}, -1, -1},        // u = 1
      {{-1.2, 0, 0}, -1, -1},
      {{0, -1.0000001, 0}, -1, -1},
      {{std::nan(""), 0, 0}, -1, -1},
  };
  int i = 0;
  for (const Case& c : cases) {
    const Results r = Evaluate(*t, id.layer, c.point);
    if (c.column < 0) {
      ExpectUntouched(r, CVector(0, 0, 1), ("case " + std::to_string(i)).c_str());
    } else {
      const KColor k = Colour(Known5x3(c.column, c.row));
      EXPECT_TRUE(r.color.IsEqual(k, 0.0)) << "case " << i;
      EXPECT_TRUE(r.filter.IsEqual(k, 0.0)) << "case " << i;
      EXPECT_TRUE(r.reflect.IsEqual(k, 0.0)) << "case " << i;
      EXPECT_TRUE(r.normal.IsEqual(CVector(0, 0, 1), 0.0)) << "case " << i;
    }
    ++i;
  }
}

TEST(BitmapTexture, RepetitionsAndSphereMapping) {
  auto t = Prepared(ImagePath("rgb5x3.bmp"));
  IdentityLayer id;
  long x = -1, y = -1;
  // Two horizontal repetitions: u = 0.75 reads the column at half the width.
  t->m_horizontalRepetitions = 2;
  ASSERT_TRUE(t->TexelAt(0.75, 0.1, x, y));
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 0);
  ASSERT_TRUE(t->TexelAt(0.25, 0.1, x, y));
  EXPECT_EQ(x, 2);
  ASSERT_TRUE(t->TexelAt(0.45, 0.1, x, y));  // 0.9 along the first copy
  EXPECT_EQ(x, 4);
  t->m_verticalRepetitions = 3;
  ASSERT_TRUE(t->TexelAt(0.1, 0.5, x, y));  // 1.5 -> 0.5 of the picture's height
  EXPECT_EQ(y, 1);
  EXPECT_FALSE(t->TexelAt(1.0, 0.5, x, y));
  EXPECT_FALSE(t->TexelAt(0.5, -0.01, x, y));
  // A size times a fraction just below 1 stays inside the picture.
  t->m_horizontalRepetitions = 1;
  ASSERT_TRUE(t->TexelAt(std::nextafter(1.0, 0.0), std::nextafter(1.0, 0.0), x, y));
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 2);

  t->m_horizontalRepetitions = 1;
  t->m_verticalRepetitions = 1;
  t->m_mapping = kMappingSphere;
  // (1, 0, 0): u = v = 0.5. On the -X side u would be 1, but the factor 0.3183098861837697 (a
  // little below 1/pi) leaves it just below: the last column.
  EXPECT_TRUE(Evaluate(*t, id.layer, CVector(1, 0, 0)).color.IsEqual(Colour(Known5x3(2, 1)), 0.0));
  EXPECT_TRUE(Evaluate(*t, id.layer, CVector(-1, 0, 0)).color.IsEqual(Colour(Known5x3(4, 1)), 0.0));
  // +Y: u = 0.75; the +Z pole is v = 0, the -Z pole (by the same short factor) the last row.
  EXPECT_TRUE(Evaluate(*t, id.layer, CVector(0, 1, 0)).color.IsEqual(Colour(Known5x3(3, 1)), 0.0));
  EXPECT_TRUE(Evaluate(*t, id.layer, CVector(0, 0, 2)).color.IsEqual(Colour(Known5x3(2, 0)), 0.0));
  EXPECT_TRUE(Evaluate(*t, id.layer, CVector(0, 0, -2)).color.IsEqual(Colour(Known5x3(2, 2)), 0.0));
  // An unknown mapping code (a damaged file) leaves everything.
  t->m_mapping = 7;
  ExpectUntouched(Evaluate(*t, id.layer, CVector(0, 0, 0)), CVector(0, 0, 1), "mapping 7");
}

// Cylinder mapping: u goes round the layer's Z axis, v = (1 - z) / 2 whatever the radius.
TEST(BitmapTexture, CylinderMappingTexels) {
  auto t = Prepared(ImagePath("rgb5x3.bmp"), kMappingCylinder);
  IdentityLayer id;
  struct Case {
    CVector point;
    int column, row;  // -1: outside the picture
  };
  const Case cases[] = {
      {{1, 0, 0}, 2, 1},           // u 0.5, v 0.5
      {{0, 2, -0.8}, 3, 2},        // u 0.75, v 0.9
      {{0, -1, 0.9}, 1, 0},        // u 0.25, v 0.05
      {{-3, -0.0001, 0.5}, 0, 0},  // just past the -X seam: u near 0, v 0.25
      {{1, 0, 1}, 2, 0},           // v = 0 is inside
      {{1, 0, -1}, -1, -1},        // v = 1
      {{1, 0, 1.5}, -1, -1},       // v below 0
  };
  int i = 0;
  for (const Case& c : cases) {
    const Results r = Evaluate(*t, id.layer, c.point);
    if (c.column < 0)
      ExpectUntouched(r, CVector(0, 0, 1), ("case " + std::to_string(i)).c_str());
    else
      EXPECT_TRUE(r.color.IsEqual(Colour(Known5x3(c.column, c.row)), 0.0)) << "case " << i;
    ++i;
  }
}

TEST(BitmapTexture, FlagsChooseWhatChanges) {
  auto t = Prepared(ImagePath("rgb5x3.bmp"));
  IdentityLayer id;
  t->m_colorFlag = 0;
  ExpectUntouched(Evaluate(*t, id.layer, CVector(0, 0, 0)), CVector(0, 0, 1), "all flags off");
  // Any one colour flag writes all three colours; the material uses those it flagged.
  t->m_reflectFlag = 1;
  const Results r = Evaluate(*t, id.layer, CVector(0, 0, 0));
  EXPECT_TRUE(r.color.IsEqual(Colour(Known5x3(2, 1)), 0.0));
  EXPECT_TRUE(r.filter.IsEqual(Colour(Known5x3(2, 1)), 0.0));
  EXPECT_TRUE(r.normal.IsEqual(CVector(0, 0, 1), 0.0));
}

namespace {

// Red levels of a 4 by 3 picture whose rows and columns differ.
int Red4x3(int x, int y) { return 20 + 60 * x + 17 * y; }

// The bent normal for texel (x, y) of the 4 by 3 picture, worked out from its neighbours below
// left and below right (wrapping), with the layer's frame equal to the world's and N = +Z, where
// the perturbation (a, b, c) is the normal itself.
CVector ExpectedBump(int x, int y, double height) {
  const double a = height * Red4x3(x, y) / 255.0;
  const double b = height * Red4x3((x + 3) % 4, (y + 1) % 3) / 255.0;
  const double c = height * Red4x3((x + 1) % 4, (y + 1) % 3) / 255.0;
  CVector n(a - b - 0.5 * (c - b), b - c, 1.0);
  n.Normalize();
  return n;
}

}  // namespace

TEST(BitmapTexture, BumpsFromTheRedChannelWrapAtTheEdges) {
  TempFolder tmp;
  WriteBmp24(tmp.File("bumps.bmp"), 4, 3, [](int x, int y) { return Rgb{Red4x3(x, y), 99, 33}; });
  auto t = Prepared(tmp.File("bumps.bmp"));
  t->m_normalFlag = 1;
  t->m_bumpHeight = 30.0;
  IdentityLayer id;
  struct Case {
    CVector point;  // plane mapping: column from y, row from x
    int column, row;
  };
  const Case cases[] = {
      {{-0.9, -0.9, 0}, 0, 0},  // column 0: the left neighbour is the last column
      {{-0.9, 0.6, 0}, 3, 0},   // last column: the right neighbour is column 0
      {{0.5, -0.2, 0}, 1, 2},   // bottom row: the neighbours are in the top row
      {{-0.2, 0.1, 0}, 2, 1},
  };
  int i = 0;
  for (const Case& c : cases) {
    const Results r = Evaluate(*t, id.layer, c.point);
    const CVector e = ExpectedBump(c.column, c.row, 30.0);
    EXPECT_NEAR(r.normal.x, e.x, 1e-12) << "case " << i;
    EXPECT_NEAR(r.normal.y, e.y, 1e-12) << "case " << i;
    EXPECT_NEAR(r.normal.z, e.z, 1e-12) << "case " << i;
    EXPECT_FALSE(r.normal.IsEqual(CVector(0, 0, 1), 0.0)) << "case " << i;
    // With the colour flag also set, the colour is the texel's own.
    EXPECT_TRUE(r.color.IsEqual(KColor(Red4x3(c.column, c.row), 99, 33), 0.0)) << "case " << i;
    ++i;
  }
  // The column-0 case really differs from a neighbour taken without wrapping (column -1 read as 0).
  const CVector clamped = [] {
    const double a = 30.0 * Red4x3(0, 0) / 255.0, b = 30.0 * Red4x3(0, 1) / 255.0, c = 30.0 * Red4x3(1, 1) / 255.0;
    CVector n(a - b - 0.5 * (c - b), b - c, 1.0);
    n.Normalize();
    return n;
  }();
  EXPECT_GT((Evaluate(*t, id.layer, CVector(-0.9, -0.9, 0)).normal - clamped).Length(), 1e-3);
}

// On a turned layer with an oblique normal the bump is given in the tangent frame of that layer
// and normal, not taken as the normal itself.
TEST(BitmapTexture, BumpsAreBentInTheFrameOfTheHit) {
  TempFolder tmp;
  WriteBmp24(tmp.File("bumps.bmp"), 4, 3, [](int x, int y) { return Rgb{Red4x3(x, y), 99, 33}; });
  auto t = Prepared(tmp.File("bumps.bmp"));
  t->m_normalFlag = 1;
  t->m_colorFlag = 0;
  t->m_bumpHeight = 30.0;
  KLayer layer;
  layer.SetPosition(CVector(1, 2, 3));
  layer.SetRotation(CVector(10, 20, 30));
  layer.SetScale(CVector(1, 1, 1));
  struct Case {
    CVector local;  // in the layer's plane: column from y, row from x
    int column, row;
    CVector normal;
  };
  const Case cases[] = {
      {{-0.9, -0.9, 0}, 0, 0, {0.3, -0.2, 0.9}},
      {{0.5, -0.2, 0}, 1, 2, {-0.6, 0.5, 0.2}},
  };
  int i = 0;
  for (const Case& c : cases) {
    CVector n = c.normal;
    n.Normalize();
    const CVector bump = ExpectedBump(c.column, c.row, 30.0);
    const CVector expected = KBumpFrame(layer, n).Perturb(bump.x, bump.y, bump.z);
    const Results r = Evaluate(*t, layer, layer.LocalToWorld(c.local), n);
    EXPECT_NEAR((r.normal - expected).Length(), 0.0, 1e-12) << "case " << i;
    EXPECT_GT((r.normal - bump).Length(), 1e-3) << "case " << i;
    EXPECT_TRUE(r.color.IsEqual(KColor(1, 2, 3), 0.0)) << "case " << i;
    ++i;
  }
}

TEST(BitmapTexture, UniformPictureLeavesTheNormal) {
  TempFolder tmp;
  WriteBmp24(tmp.File("flat.bmp"), 3, 3, [](int, int) { return Rgb{180, 10, 10}; });
  WriteBmp24(tmp.File("thin.bmp"), 1, 4, [](int, int y) { return Rgb{40 * y, 0, 0}; });
  auto flat = Prepared(tmp.File("flat.bmp"));
  flat->m_normalFlag = 1;
  flat->m_colorFlag = 0;
  KLayer layer;
  layer.SetPosition(CVector(1, 2, 3));
  layer.SetRotation(CVector(10, 20, 30));
  layer.SetScale(CVector(1, 1, 1));
  CVector n(0.3, -0.2, 0.9);
  n.Normalize();
  const CVector hit = layer.LocalToWorld(CVector(0.1, 0.2, 0));
  const Results r = Evaluate(*flat, layer, hit, n);
  EXPECT_NEAR((r.normal - n).Length(), 0.0, 1e-12);
  EXPECT_TRUE(r.color.IsEqual(KColor(1, 2, 3), 0.0));

  // One texel wide: every neighbour lies in column 0, so only the rows differ.
  auto thin = Prepared(tmp.File("thin.bmp"));
  thin->m_normalFlag = 1;
  IdentityLayer id;
  const Results t = Evaluate(*thin, id.layer, CVector(-0.9, 0.3, 0));  // row 0
  const double a = 15.0 * 0 / 255.0, b = 15.0 * 40 / 255.0, c = b;
  CVector e(a - b - 0.5 * (c - b), b - c, 1.0);
  e.Normalize();
  EXPECT_NEAR((t.normal - e).Length(), 0.0, 1e-12);
}

// A material whose bitmap texture names a PCX picture, loaded through its link as a render
// loads it, gives the picture's colours at hits on a moved and scaled layer.
TEST(BitmapTexture, MaterialWithPcxPictureColoursItsHits) {
  appearance_test::TempDir dir;
  const std::string path = dir / "BRICKS.MAT";
  {
    CMaterialDoc doc;
    doc.m_color = KColor(40, 80, 120);
    auto* texture = new KBitmapTexture;
    texture->m_imageFileName.SetName(ImagePath("rgb5x3.pcx").c_str());
    texture->m_mapping = kMappingPlane;
    doc.AddTexture(texture);
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  }
  KMaterialLink link;
  link.m_fileName.SetName(path.c_str());
  ScopedMessageBoxAnswerer answerer;
  link.Load();
  EXPECT_TRUE(answerer.Texts().empty());
  CMaterialDoc* material = link.GetMaterialDoc();
  ASSERT_NE(material, nullptr);

  KLayer layer;
  layer.SetPosition(CVector(10, -20, 5));
  layer.SetRotation(CVector(0, 0, 90));
  layer.SetScale(CVector(4, 4, 4));
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 5; ++column) {
      // The middle of the texel in the layer's plane, then in the world.
      const CVector local(2.0 * (row + 0.5) / 3 - 1, 2.0 * (column + 0.5) / 5 - 1, 0.25);
      KColor color, filter, reflect;
      CVector normal;
      material->ApplyTextures(layer, layer.LocalToWorld(local), CVector(0, 0, 1), color, filter, reflect, normal);
      const Rgb k = Known5x3(column, row);
      EXPECT_NEAR(color.x, k.r, 1e-9) << column << "," << row;
      EXPECT_NEAR(color.y, k.g, 1e-9) << column << "," << row;
      EXPECT_NEAR(color.z, k.b, 1e-9) << column << "," << row;
    }
  // Off the picture the material's own colour shows.
  KColor color, filter, reflect;
  CVector normal;
  material->ApplyTextures(layer, layer.LocalToWorld(CVector(1.5, 0, 0)), CVector(0, 0, 1), color, filter, reflect,
                          normal);
  EXPECT_TRUE(color.IsEqual(KColor(40, 80, 120), 0.0));
  link.Unload();
}

// In one render every texture naming a file (in any spelling that resolves to it) shares one
// decode of it; a file that cannot be read is reported by each texture as before; the next
// render reads the file anew, so a picture changed between renders is not seen stale.
TEST(BitmapTexture, OneDecodePerFileAndRender) {
  TempFolder tmp;
  WriteBmp24(tmp.File("Wall.bmp"), 4, 2, [](int, int) { return Rgb{200, 10, 10}; });
  WriteBmp24(tmp.File("floor.bmp"), 2, 2, [](int, int) { return Rgb{10, 10, 200}; });
  std::vector<CString> decoded;
  SetTexturePictureDecodeHook([&](const CString& path) { decoded.push_back(path); });
  struct HookReset {
    ~HookReset() { SetTexturePictureDecodeHook(nullptr); }
  } reset;
  auto texture = [](const std::string& name) {
    auto t = std::make_unique<KBitmapTexture>();
    t->m_imageFileName.SetName(name.c_str());
    t->m_mapping = kMappingPlane;
    return t;
  };
  IdentityLayer id;

  {
    KRenderPictures render;
    std::vector<std::unique_ptr<KBitmapTexture>> textures;
    for (const std::string& name : {tmp.File("Wall.bmp"), tmp.File("floor.bmp"), tmp.File("WALL.BMP"),
                                    tmp.File("Wall.bmp"), tmp.File("none.bmp"), tmp.File("none.bmp")})
      textures.push_back(texture(name));
    ScopedMessageBoxAnswerer answerer;
    for (auto& t : textures) t->PrepareForRender();
    EXPECT_EQ(decoded.size(), 2u) << "one decode for the wall, one for the floor";
    ASSERT_TRUE(textures[0]->IsLoaded());
    EXPECT_EQ(textures[2]->GetImage().m_hDib, textures[0]->GetImage().m_hDib);
    EXPECT_EQ(textures[3]->GetImage().m_hDib, textures[0]->GetImage().m_hDib);
    EXPECT_NE(textures[1]->GetImage().m_hDib, textures[0]->GetImage().m_hDib);
    EXPECT_TRUE(Evaluate(*textures[3], id.layer, CVector(0, 0, 0)).color.IsEqual(KColor(200, 10, 10), 0.0));
    EXPECT_TRUE(Evaluate(*textures[1], id.layer, CVector(0, 0, 0)).color.IsEqual(KColor(10, 10, 200), 0.0));
    // Missing: no decode, and the message from each texture, as without sharing.
    const CString missing = "Unable to load bitmap " + textures[4]->m_imageFileName.GetFullPath() + " for texture.";
    EXPECT_EQ(answerer.Texts(), (std::vector<CString>{missing, missing}));
    EXPECT_FALSE(textures[5]->IsLoaded());
    // A texture that ends its render early leaves the others' shared picture as it was.
    textures[0]->EndRender();
    EXPECT_EQ(textures[0]->GetImage().m_hDib, nullptr);
    EXPECT_TRUE(Evaluate(*textures[2], id.layer, CVector(0, 0, 0)).color.IsEqual(KColor(200, 10, 10), 0.0));
    for (auto& t : textures) t->EndRender();
  }

  // The next render: the wall was painted green in between.
  WriteBmp24(tmp.File("Wall.bmp"), 4, 2, [](int, int) { return Rgb{10, 200, 10}; });
  decoded.clear();
  {
    KRenderPictures render;
    auto a = texture(tmp.File("Wall.bmp")), b = texture(tmp.File("Wall.bmp"));
    a->PrepareForRender();
    b->PrepareForRender();
    EXPECT_EQ(decoded.size(), 1u);
    EXPECT_TRUE(Evaluate(*b, id.layer, CVector(0, 0, 0)).color.IsEqual(KColor(10, 200, 10), 0.0));
    a->EndRender();
    b->EndRender();
  }

  // Outside a render each texture reads its own picture.
  decoded.clear();
  auto a = texture(tmp.File("Wall.bmp")), b = texture(tmp.File("Wall.bmp"));
  a->PrepareForRender();
  b->PrepareForRender();
  EXPECT_EQ(decoded.size(), 2u);
  EXPECT_NE(a->GetImage().m_hDib, b->GetImage().m_hDib);
}
