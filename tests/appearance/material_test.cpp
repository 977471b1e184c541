// Materials: defaults, the .mat record, evaluation at a hit, transparency and loading through a link.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "appearance/material.h"
#include "appearance/texture.h"
#include "platform/core/message_box.h"
#include "platform/core/setting_view.h"
#include "scene/layer.h"
#include "scene/link.h"
#include "material_test_util.h"
#include "texture_test_kinds.h"

using appearance_test::Bytes;
using appearance_test::ReadBytes;
using appearance_test::TempDir;
using appearance_test::WriteBytes;

namespace {
// Checks CMaterialDoc as a file record, as the evaluator of its textures at a hit, and as the
// document behind a KMaterialLink. Expected files are composed with Bytes, mostly starting from
// DefaultHeader, and damaged ones are made by cutting or extending those bytes. Test textures with
// fixed results stand in the material's list, so each expected sum, clamp or normal can be worked
// out by hand. Apply runs one evaluation and gathers its four results in Outputs. The link tests
// follow the whole course of loading, preparing, evaluating and unloading, and the fallback to
// defaults when loading fails.
bool Same(const CVector& a, const CVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The header of a version-1 material with the defaults, up to the texture count.
Bytes DefaultHeader() {
  Bytes b;
  // The header takes 117 bytes: two words (4), two doubles (16), the empty name (1) and four
  // colours (96). The tests that cut files short rely on these offsets.
  b.Word(1).Word(1).Double(1.0).Double(10.0).String("");
  for (int i = 0; i < 4; ++i) b.Color(0, 0, 0);
  return b;
}

// Also requires an empty texture list, so a failed load that left a texture behind would be caught
// here.
void ExpectDefaults(const CMaterialDoc& m) {
  EXPECT_EQ(m.m_previewBackground, 1);
  EXPECT_EQ(m.m_hardness, 10.0);
  EXPECT_EQ(m.m_indexOfRefraction, 1.0);
  EXPECT_EQ(m.m_phong, 1);
  EXPECT_TRUE(Same(m.GetSpecularColor(), KColor()) && Same(m.GetReflectColor(), KColor()) &&
              Same(m.GetFilterColor(), KColor()) && Same(m.GetColor(), KColor()));
  EXPECT_TRUE(m.m_name.IsEmpty());
  EXPECT_TRUE(m.GetTextures().IsEmpty());
}

class MaterialTest : public ::testing::Test {
 protected:
  // Reading a material creates its textures from the class names in the file, so the test kinds
  // are registered before any test body runs. This happens once per test, not once per program.
  void SetUp() override { RegisterTestTextureKinds(); }
  TempDir dir;
};
}  // namespace

TEST_F(MaterialTest, NewMaterialHasTheDefaultsAndItsRecord) {
  CMaterialDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ExpectDefaults(doc);
  const std::string path = dir / "NEW.MAT";
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  // Items 2 to 4 are Phong, index of refraction, hardness: not the fields' order.
  Bytes expected = DefaultHeader();
  expected.Word(0);
  EXPECT_EQ(ReadBytes(path), expected.Get());
  // The 117 bytes of the header and the two bytes of the texture count.
  EXPECT_EQ(ReadBytes(path).size(), 119u);
}

TEST_F(MaterialTest, RecordWritesFieldsInFileOrder) {
  CMaterialDoc doc;
  // The default is 1, so a 0 in the file shows that the field itself was written.
  doc.m_phong = 0;
  doc.m_indexOfRefraction = 1.5;
  doc.m_hardness = 250.0;
  doc.m_name = "Glass";
  doc.m_specularColor = KColor(1, 2, 3);
  doc.m_reflectColor = KColor(4, 5, 6);
  doc.m_filterColor = KColor(7, 8, 9);
  doc.m_color = KColor(10, 11, 12);
  // The document takes over the texture; the test must not delete it.
  doc.AddTexture(new TFixedTexture(TFixedTexture::kColor, KColor(100, 50, 25)));
  doc.AddTexture(new TFixedTexture(TFixedTexture::kNormal, KColor(), CVector(0, 1, 0)));
  const std::string path = dir / "GLASS.MAT";
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));

  Bytes expected;
  expected.Word(1).Word(0).Double(1.5).Double(250.0).String("Glass");
  expected.Color(1, 2, 3).Color(4, 5, 6).Color(7, 8, 9).Color(10, 11, 12);
  expected.Word(2);
  // After the class record come the texture's own fields: a version word, the flag byte, the value
  // and the normal. No normal was given for this texture, so its default (0, 0, 1) is written.
  expected.NewClass("TFixedTexture").Word(1).Byte(TFixedTexture::kColor).Color(100, 50, 25).Color(0, 0, 1);
  // The second texture of the class refers to the class record (index 1).
  expected.Word(0x8001).Word(1).Byte(TFixedTexture::kNormal).Color(0, 0, 0).Color(0, 1, 0);
  EXPECT_EQ(ReadBytes(path), expected.Get());
}

TEST_F(MaterialTest, RoundTripKeepsValuesAndTextureOrder) {
  const std::string path = dir / "ROUND.MAT";
  {
    CMaterialDoc doc;
    doc.m_previewBackground = CMaterialDoc::kPreviewGradient;
    doc.m_phong = 0;
    // 2.4 and 0.01 have no exact binary form, but the file carries the doubles unchanged, so the
    // checks below can still ask for equality.
    doc.m_indexOfRefraction = 2.4;
    doc.m_hardness = 0.01;
    // A byte above 0x7F checks that the name is stored and read byte for byte.
    doc.m_name = "Caf\xE9";
    doc.m_specularColor = KColor(255, 255, 255);
    doc.m_reflectColor = KColor(0.5, 0.25, 0.125);
    doc.m_filterColor = KColor(0, 0, 1);
    doc.m_color = KColor(200, 100, 0);
    doc.AddTexture(new TFixedTexture(TFixedTexture::kFilter, KColor(1, 2, 3)));
    // A texture of another class between two of the same one makes the reader switch classes and
    // then return to the first, and makes a change of order visible.
    doc.AddTexture(new TLocalPointTexture);
    doc.AddTexture(new TFixedTexture(TFixedTexture::kAll, KColor(4, 5, 6), CVector(1, 0, 0)));
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  }
  CMaterialDoc back;
  ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
  EXPECT_EQ(back.m_previewBackground, 1);  // not part of the file
  EXPECT_EQ(back.m_phong, 0);
  EXPECT_EQ(back.m_indexOfRefraction, 2.4);
  EXPECT_EQ(back.m_hardness, 0.01);
  EXPECT_EQ(back.m_name, CString("Caf\xE9"));
  EXPECT_TRUE(Same(back.GetSpecularColor(), KColor(255, 255, 255)));
  EXPECT_TRUE(Same(back.GetReflectColor(), KColor(0.5, 0.25, 0.125)));
  EXPECT_TRUE(Same(back.GetFilterColor(), KColor(0, 0, 1)));
  EXPECT_TRUE(Same(back.GetColor(), KColor(200, 100, 0)));
  ASSERT_EQ(back.GetTextures().GetCount(), 3);
  // GetNext returns the current member and moves pos on, so the three calls have to stay in list
  // order.
  POSITION pos = back.GetTextures().GetHeadPosition();
  auto* first = dynamic_cast<TFixedTexture*>(CObList::GetNext(pos));
  auto* second = dynamic_cast<TLocalPointTexture*>(CObList::GetNext(pos));
  auto* third = dynamic_cast<TFixedTexture*>(CObList::GetNext(pos));
  // A cast to the wrong class gives null; stopping here keeps the checks below from dereferencing
  // it.
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(first->m_flags, TFixedTexture::kFilter);
  EXPECT_TRUE(Same(first->m_value, KColor(1, 2, 3)));
  EXPECT_EQ(third->m_flags, TFixedTexture::kAll);
  EXPECT_TRUE(Same(third->m_normal, CVector(1, 0, 0)));
}

TEST_F(MaterialTest, UnknownVersionKeepsTheDefaults) {
  const std::string path = dir / "V2.MAT";
  Bytes b;
  // The bytes follow the version-1 layout with values that are not defaults, up to a texture count
  // of 1 with no texture behind it. Reading on in spite of the version would change fields or
  // fail.
  b.Word(2).Word(0).Double(99.0).Double(99.0).String("x").Word(1);
  WriteBytes(path, b.Get());
  CMaterialDoc doc;
  ScopedMessageBoxAnswerer answerer;
  ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
  EXPECT_TRUE(answerer.Texts().empty());
  ExpectDefaults(doc);
}

TEST_F(MaterialTest, DamagedTextureListsFailAsUnexpectedFormat) {
  struct Case {
    const char* what;
    Bytes tail;  // after the default header
  };
  // Objects and classes share one index count in the archive. In the "listed twice" case the class
  // takes index 1 and the first texture index 2, so the closing Word(2) names that same texture
  // again. In the null case the tag 0 stands for a null pointer. The count of 40000 is followed by
  // a single texture, so the data ends long before the count is met.
  Case cases[] = {
      {"a list member of another class", Bytes().Word(1).NewClass("CVector").Color(1, 2, 3)},
      {"an unknown class", Bytes().Word(1).NewClass("KNoSuchTexture")},
      {"a null member", Bytes().Word(1).Word(0)},
      {"a texture listed twice",
       Bytes().Word(2).NewClass("TFixedTexture").Word(1).Byte(1).Color(1, 1, 1).Color(0, 0, 1).Word(2)},
      {"a count the file cannot hold", Bytes().Word(40000).NewClass("TLocalPointTexture").Word(1)},
      {"a record cut short", Bytes().Word(1).NewClass("TFixedTexture").Word(1).Byte(1).Double(5)},
      {"colours cut short", Bytes()},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string path = dir / "BAD.MAT";
    // The bytes must be copied, not bound to a reference: Get refers into the temporary that
    // DefaultHeader returns, which is gone at the end of this statement.
    std::vector<BYTE> bytes = DefaultHeader().Get();
    // Only the last case shortens the header. 117 - 30 leaves 87 bytes, 21 of plain fields and 66
    // of colours, so the data stops inside the third colour.
    if (i + 1 == std::size(cases)) bytes.resize(bytes.size() - 30);
    bytes.insert(bytes.end(), cases[i].tail.Get().begin(), cases[i].tail.Get().end());
    WriteBytes(path, bytes);
    CMaterialDoc doc;
    ScopedMessageBoxAnswerer answerer;
    EXPECT_FALSE(doc.OnOpenDocument(path.c_str())) << "case " << i << ": " << cases[i].what;
    ASSERT_EQ(answerer.Texts().size(), 1u) << "case " << i;
    EXPECT_EQ(answerer.Texts()[0], CString("Unexpected file format.")) << "case " << i << ": " << cases[i].what;
    // Some cases fail only after a texture has been read, so the list must be emptied on failure
    // and not just left unfilled.
    EXPECT_TRUE(doc.GetTextures().IsEmpty()) << "case " << i << ": nothing half-read stays";
  }
}

namespace {
struct Outputs {
  KColor color, filter, reflect;
  CVector normal;
};

// Evaluates the material at a fixed point with an untouched layer, so the results depend only on
// the material, its textures and the normal passed in.
Outputs Apply(const CMaterialDoc& doc, const CVector& normal) {
  KLayer layer;
  Outputs o;
  doc.ApplyTextures(layer, CVector(0.25, 0.5, 0.75), normal, o.color, o.filter, o.reflect, o.normal);
  return o;
}
}  // namespace

TEST_F(MaterialTest, ApplyTexturesTable) {
  using T = TFixedTexture;
  const KColor own(100, 50, 25), ownFilter(0, 0, 10), ownReflect(30, 30, 30);
  const CVector n(1, 0, 0);
  struct Case {
    const char* what;
    std::vector<T> textures;
    Outputs expected;
  };
  // This texture raises the colour flag but leaves the colour it is handed as it is, which makes
  // its contribution the material's own colour.
  T leaves(T::kColor, KColor());
  leaves.m_leaveColors = true;
  // (1, 0, 0) + (0, 1, 0) = (1, 1, 0) has length sqrt(2), so each component becomes 1 / sqrt(2) =
  // sqrt(0.5).
  const double h = std::sqrt(0.5);
  // Each output starts from the textures that raise its flag and falls back to the material's own
  // value only if none does. Two colours of (200, 100, 0) give (400, 200, 0), clamped to (255,
  // 200, 0) with nothing of the own colour in it. With the leaving texture the sum is (200 + 100,
  // 100 + 50, 0 + 25), clamped to (255, 150, 25). Clamping applies to the sum: -50 and -60 give
  // -110, then 0. The normal (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
  const Case cases[] = {
      {"no textures", {}, {own, ownFilter, ownReflect, n}},
      {"two colour textures summed and clamped",
       {T(T::kColor, KColor(200, 100, 0)), T(T::kColor, KColor(200, 100, 0))},
       {KColor(255, 200, 0), ownFilter, ownReflect, n}},
      {"a texture that leaves the colour adds the material's own",
       {T(T::kColor, KColor(200, 100, 0)), leaves},
       {KColor(255, 150, 25), ownFilter, ownReflect, n}},
      {"results without their flag are not used", {T(0, KColor(1, 2, 3), CVector(0, 0, 1))},
       {own, ownFilter, ownReflect, n}},
      {"the filter flag", {T(T::kFilter, KColor(5, 300, -4))}, {own, KColor(5, 255, 0), ownReflect, n}},
      {"the reflect flag", {T(T::kReflect, KColor(7, 8, 9))}, {own, ownFilter, KColor(7, 8, 9), n}},
      {"a normal renormalised", {T(T::kNormal, KColor(), CVector(0, 0, 2))}, {own, ownFilter, ownReflect, {0, 0, 1}}},
      {"two normals: their normalised sum",
       {T(T::kNormal, KColor(), CVector(1, 0, 0)), T(T::kNormal, KColor(), CVector(0, 1, 0))},
       {own, ownFilter, ownReflect, {h, h, 0}}},
      {"every flag", {T(T::kAll, KColor(10, 20, 30), CVector(0, 3, 4))},
       {KColor(10, 20, 30), KColor(10, 20, 30), KColor(10, 20, 30), {0, 0.6, 0.8}}},
      {"a negative sum clamps to zero", {T(T::kColor, KColor(-50, 10, 0)), T(T::kColor, KColor(-60, 10, 0))},
       {KColor(0, 20, 0), ownFilter, ownReflect, n}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    CMaterialDoc doc;
    doc.m_color = own;
    doc.m_filterColor = ownFilter;
    doc.m_reflectColor = ownReflect;
    // The document takes over what it is given, so it gets a heap copy and the table keeps its own
    // texture.
    for (const T& t : cases[i].textures) doc.AddTexture(new T(t));
    const Outputs o = Apply(doc, n);
    const Outputs& e = cases[i].expected;
    // The tolerance leaves room for the rounding of the square root and the divisions in the
    // normalised cases.
    EXPECT_TRUE(o.color.IsEqual(e.color, 1e-12)) << "case " << i << ": " << cases[i].what;
    EXPECT_TRUE(o.filter.IsEqual(e.filter, 1e-12)) << "case " << i << ": " << cases[i].what;
    EXPECT_TRUE(o.reflect.IsEqual(e.reflect, 1e-12)) << "case " << i << ": " << cases[i].what;
    EXPECT_TRUE(o.normal.IsEqual(e.normal, 1e-12)) << "case " << i << ": " << cases[i].what;
  }
}

TEST_F(MaterialTest, TexturesEvaluateInTheLayersFrame) {
  CMaterialDoc doc;
  doc.AddTexture(new TLocalPointTexture);
  KLayer layer;
  // The position is subtracted before the scale divides: (12 - 10, 4, -6) / 2 = (1, 2, -3).
  // Dividing first would give x = 6 - 10 = -4, which clamps to 0 instead of giving 10.
  layer.SetPosition(CVector(10, 0, 0));
  layer.SetScale(CVector(2, 2, 2));
  KColor color, filter, reflect;
  CVector normal;
  doc.ApplyTextures(layer, CVector(12, 4, -6), CVector(0, 0, 1), color, filter, reflect, normal);
  // World (12, 4, -6) is (1, 2, -3) in the layer; the texture gives ten times that, clamped.
  EXPECT_TRUE(color.IsEqual(KColor(10, 20, 0), 1e-12));
}

TEST_F(MaterialTest, IsTransparentTable) {
  using T = TFixedTexture;
  struct Case {
    KColor filter;
    std::vector<T> textures;
    BOOL expected;
  };
  // Either a non-zero component of the material's filter or a texture with the filter flag is
  // enough. The flag alone decides: a filter texture that gives black still counts, while white
  // under the other three flags does not. The last case puts the filter texture second, so looking
  // at the first one is not enough.
  const Case cases[] = {
      {KColor(0, 0, 0), {}, FALSE},
      {KColor(0, 0, 1), {}, TRUE},
      {KColor(0.001, 0, 0), {}, TRUE},
      {KColor(-0.0, 0, -0.0), {}, FALSE},  // a negative zero counts as zero
      {KColor(0, 0, 0), {T(T::kFilter, KColor())}, TRUE},
      {KColor(0, 0, 0), {T(T::kColor | T::kReflect | T::kNormal, KColor(255, 255, 255))}, FALSE},
      {KColor(0, 0, 0), {T(T::kColor, KColor()), T(T::kFilter, KColor())}, TRUE},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    CMaterialDoc doc;
    doc.m_filterColor = cases[i].filter;
    for (const T& t : cases[i].textures) doc.AddTexture(new T(t));
    EXPECT_EQ(doc.IsTransparent(), cases[i].expected) << "case " << i;
  }
}

namespace {
// A window that holds edited values and gives them to the document when asked.
class TMaterialView : public CSettingView {
 public:
  explicit TMaterialView(CMaterialDoc& doc) : m_doc(doc) {}
  void SaveToDocument() override {
    m_doc.m_name = "From the window";
    m_doc.m_hardness = 42.0;
    // Counted so that the test can tell one request per save from none or several.
    ++m_saves;
  }
  void OnDocumentUpdate(CDocumentObserver*, LPARAM, CObject*) override {}
  CMaterialDoc& m_doc;
  int m_saves = 0;
};
}  // namespace

TEST_F(MaterialTest, StoringTakesTheValuesTheWindowShows) {
  CMaterialDoc doc;
  TMaterialView view(doc);
  doc.AddObserver(&view);
  const std::string path = dir / "VIEW.MAT";
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  // Saving is over, so the view leaves the observers before it is destroyed; the document outlives
  // it.
  doc.RemoveObserver(&view);
  EXPECT_EQ(view.m_saves, 1);
  CMaterialDoc back;
  ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
  EXPECT_EQ(back.m_name, CString("From the window"));
  EXPECT_EQ(back.m_hardness, 42.0);
}

TEST_F(MaterialTest, LinkLoadsPreparesEvaluatesAndEnds) {
  const std::string path = dir / "LINKED.MAT";
  {
    CMaterialDoc doc;
    doc.m_color = KColor(1, 2, 3);
    doc.AddTexture(new TFixedTexture(TFixedTexture::kColor, KColor(200, 100, 0)));
    doc.AddTexture(new TFixedTexture(TFixedTexture::kFilter, KColor(9, 9, 9)));
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  }
  KMaterialLink link;
  link.m_fileName.SetName(path.c_str());
  ScopedMessageBoxAnswerer answerer;
  link.Load();
  EXPECT_TRUE(answerer.Texts().empty());
  CMaterialDoc* material = dynamic_cast<CMaterialDoc*>(link.GetDocument());
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(link.GetMaterialDoc(), material);
  ASSERT_EQ(material->GetTextures().GetCount(), 2);
  // The unchecked casts rely on the file written above, which holds two TFixedTexture objects, and
  // on the count check just before.
  auto* a = static_cast<TFixedTexture*>(material->GetTextures().GetHead());
  auto* b = static_cast<TFixedTexture*>(material->GetTextures().GetTail());
  // Loading through the link has already prepared each texture once; the test makes no such call
  // itself.
  EXPECT_EQ(a->m_prepared, 1);
  EXPECT_EQ(b->m_prepared, 1);
  EXPECT_EQ(a->m_ended, 0);

  const Outputs o = Apply(*material, CVector(0, 0, 1));
  // The texture's colour replaces the material's (1, 2, 3) instead of being added to it. Whole
  // numbers and a single texture need no tolerance.
  EXPECT_TRUE(o.color.IsEqual(KColor(200, 100, 0), 0));
  EXPECT_TRUE(o.filter.IsEqual(KColor(9, 9, 9), 0));
  // The material's own filter was never set, so the filter texture alone makes it transparent.
  EXPECT_TRUE(material->IsTransparent());

  // Unloading ends both textures, then deletes the material with them.
  const int endedBefore = TFixedTexture::s_endedTotal;
  link.Unload();
  // The static total is read because a and b point to deleted textures by now, as material does to
  // a deleted document.
  EXPECT_EQ(TFixedTexture::s_endedTotal, endedBefore + 2);
  EXPECT_EQ(link.GetDocument(), nullptr);
}

TEST_F(MaterialTest, UnloadEndsEachTextureOnce) {
  // Without a link the test makes the prepare and end calls itself. The material stays alive after
  // them, so the texture's own counters can still be read.
  CMaterialDoc material;
  auto* t = new TFixedTexture;
  material.AddTexture(t);
  material.PrepareTexturesForRender();
  material.EndTexturesRender();
  EXPECT_EQ(t->m_prepared, 1);
  EXPECT_EQ(t->m_ended, 1);
}

TEST_F(MaterialTest, LinkToADamagedOrMissingMaterialUsesTheDefaults) {
  const std::string damaged = dir / "DAMAGED.MAT";
  // A complete header followed by a list member that is not a texture, so the failure comes only
  // after all plain fields were read.
  std::vector<BYTE> bytes = DefaultHeader().Word(1).NewClass("CVector").Color(1, 2, 3).Get();
  WriteBytes(damaged, bytes);
  const std::string truncated = dir / "SHORT.MAT";
  // The first 20 bytes are the two words and two doubles, so the file ends right before the length
  // byte of the name.
  WriteBytes(truncated, std::vector<BYTE>(bytes.begin(), bytes.begin() + 20));
  for (const std::string& path : {damaged, truncated, dir / "MISSING.MAT"}) {
    KMaterialLink link;
    link.m_fileName.SetName(path.c_str());
    ScopedMessageBoxAnswerer answerer;
    link.Load();
    // Exactly one text is expected: the link's message appears alone, without the "Unexpected file
    // format." that opening the document directly gives.
    ASSERT_EQ(answerer.Texts().size(), 1u) << path;
    EXPECT_EQ(answerer.Texts()[0], CString("Unable to load ") + path.c_str() + ".  Using defaults.");
    CMaterialDoc* material = dynamic_cast<CMaterialDoc*>(link.GetDocument());
    ASSERT_NE(material, nullptr) << path;
    ExpectDefaults(*material);
    link.Unload();
  }
}
