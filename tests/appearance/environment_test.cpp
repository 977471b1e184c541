// Environments: defaults, the .env record, unknown versions and loading through a link.
#include <gtest/gtest.h>

#include <memory>

#include "appearance/environment.h"
#include "platform/core/message_box.h"
#include "platform/core/setting_view.h"
#include "scene/link.h"
#include "material_test_util.h"

using appearance_test::Bytes;
using appearance_test::ReadBytes;
using appearance_test::TempDir;
using appearance_test::WriteBytes;

namespace {
// Checks how CEnvironment writes itself to a file and comes back from one, both directly and
// through a KEnvironmentLink. Fill gives a document recognisable values, and Bytes spells out by
// hand what OnSaveDocument has to write, so the layout is pinned byte for byte and not just by
// reading back what was saved. ExpectDefaults describes the state expected of a new document, an
// unknown version and a failed link load. Bad files are opened under a ScopedMessageBoxAnswerer,
// whose collected texts show which message appeared. Comparisons are exact because the record
// holds raw doubles.
bool Same(const CVector& a, const CVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// EXPECT is used instead of ASSERT so that one run reports every field that differs.
void ExpectDefaults(const CEnvironment& e) {
  EXPECT_EQ(e.m_shadows, 0);
  EXPECT_EQ(e.m_poles, 0);
  EXPECT_EQ(e.m_fogPerUnit, 0.0);
  EXPECT_EQ(e.m_stars, 0.0);
  EXPECT_EQ(e.m_poleTension, 1.0);
  EXPECT_EQ(e.m_shellSize, 30000.0);
  EXPECT_TRUE(e.GetName().IsEmpty());
  for (const KColor& c : {e.GetPositivePoleColor(), e.GetNegativePoleColor(), e.GetHorizonColor(), e.GetFogColor(),
                          e.GetAmbientColor()})
    EXPECT_TRUE(Same(c, KColor(0, 0, 0)));
}

// An environment with every field set to a value of its own.
void Fill(CEnvironment& e) {
  e.m_shadows = 1;
  e.m_poles = 1;
  e.m_fogPerUnit = 2.5;
  e.m_stars = 0.75;
  e.m_poleTension = 3.0;
  e.m_shellSize = 1000.0;
  e.m_name = "Dusk";
  // The colour components run from 1 to 15 without a repeat, so swapped colours or components show
  // up in the byte comparison.
  e.m_positivePoleColor = KColor(1, 2, 3);
  e.m_horizonColor = KColor(4, 5, 6);
  e.m_negativePoleColor = KColor(7, 8, 9);
  e.m_fogColor = KColor(10, 11, 12);
  e.m_ambientColor = KColor(13, 14, 15);
}
}  // namespace

TEST(Environment, NewFileIsOneHundredFiftyNineBytes) {
  TempDir dir;
  CEnvironment env;
  ASSERT_TRUE(env.OnNewDocument());
  ExpectDefaults(env);
  const std::string path = dir / "NEW.ENV";
  ASSERT_TRUE(env.OnSaveDocument(path.c_str()));
  // The size adds up as three words (6), four doubles (32), the length byte of the empty name (1)
  // and five colours of 24 bytes (120): 159.
  Bytes expected;
  expected.Word(1).Word(0).Double(0).Double(0).Word(0).Double(1.0).Double(30000.0).String("");
  for (int i = 0; i < 5; ++i) expected.Color(0, 0, 0);
  const std::vector<BYTE> bytes = ReadBytes(path);
  EXPECT_EQ(bytes.size(), 159u);
  EXPECT_EQ(bytes, expected.Get());
}

TEST(Environment, RecordOrderAndRoundTrip) {
  TempDir dir;
  CEnvironment env;
  Fill(env);
  const std::string path = dir / "DUSK.ENV";
  ASSERT_TRUE(env.OnSaveDocument(path.c_str()));
  // The colours go positive pole, negative pole, horizon, fog, ambient: not the member order.
  Bytes expected;
  expected.Word(1).Word(1).Double(2.5).Double(0.75).Word(1).Double(3.0).Double(1000.0).String("Dusk");
  expected.Color(1, 2, 3).Color(7, 8, 9).Color(4, 5, 6).Color(10, 11, 12).Color(13, 14, 15);
  EXPECT_EQ(ReadBytes(path), expected.Get());

  // A second document does the reading, so values still held by env cannot pass for loaded ones.
  CEnvironment back;
  ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
  EXPECT_EQ(back.m_shadows, 1);
  EXPECT_EQ(back.m_poles, 1);
  EXPECT_EQ(back.m_fogPerUnit, 2.5);
  EXPECT_EQ(back.m_stars, 0.75);
  EXPECT_EQ(back.m_poleTension, 3.0);
  EXPECT_EQ(back.m_shellSize, 1000.0);
  EXPECT_EQ(back.GetName(), CString("Dusk"));
  EXPECT_TRUE(Same(back.GetPositivePoleColor(), KColor(1, 2, 3)));
  EXPECT_TRUE(Same(back.GetHorizonColor(), KColor(4, 5, 6)));
  EXPECT_TRUE(Same(back.GetNegativePoleColor(), KColor(7, 8, 9)));
  EXPECT_TRUE(Same(back.GetFogColor(), KColor(10, 11, 12)));
  EXPECT_TRUE(Same(back.GetAmbientColor(), KColor(13, 14, 15)));
}

TEST(Environment, UnknownVersionKeepsTheDefaults) {
  TempDir dir;
  const std::string path = dir / "V0.ENV";
  for (WORD version : {WORD(0), WORD(2), WORD(0xFFFF)}) {
    Bytes b;
    // The values after the version all differ from the defaults, so reading them in spite of the
    // version would show. The record also stops after 22 bytes, too short for version 1, yet
    // opening must succeed without a message.
    b.Word(version).Word(1).Double(50).Double(50).Word(1);
    WriteBytes(path, b.Get());
    CEnvironment env;
    ScopedMessageBoxAnswerer answerer;
    EXPECT_TRUE(env.OnOpenDocument(path.c_str())) << "version " << version;
    EXPECT_TRUE(answerer.Texts().empty());
    ExpectDefaults(env);
  }
}

TEST(Environment, TruncatedFileIsRefused) {
  TempDir dir;
  CEnvironment env;
  Fill(env);
  const std::string path = dir / "CUT.ENV";
  ASSERT_TRUE(env.OnSaveDocument(path.c_str()));
  std::vector<BYTE> bytes = ReadBytes(path);
  // Dropping one byte leaves only the last double of the ambient colour incomplete; even that has
  // to refuse the whole file.
  bytes.resize(bytes.size() - 1);
  WriteBytes(path, bytes);
  CEnvironment back;
  ScopedMessageBoxAnswerer answerer;
  EXPECT_FALSE(back.OnOpenDocument(path.c_str()));
  ASSERT_EQ(answerer.Texts().size(), 1u);
  EXPECT_EQ(answerer.Texts()[0], CString("Unexpected file format."));
}

namespace {
class TEnvironmentView : public CSettingView {
 public:
  explicit TEnvironmentView(CEnvironment& doc) : m_doc(doc) {}
  // Writes a value that nothing else in the test sets, so finding 12.5 in the file proves that
  // saving called this first.
  void SaveToDocument() override { m_doc.m_stars = 12.5; }
  void OnDocumentUpdate(CDocumentObserver*, LPARAM, CObject*) override {}
  CEnvironment& m_doc;
};
}  // namespace

TEST(Environment, StoringTakesTheValuesTheWindowShows) {
  TempDir dir;
  CEnvironment env;
  TEnvironmentView view(env);
  env.AddObserver(&view);
  const std::string path = dir / "VIEW.ENV";
  ASSERT_TRUE(env.OnSaveDocument(path.c_str()));
  // view is destroyed before env, in reverse order of declaration, so it is taken off the list
  // while both still exist.
  env.RemoveObserver(&view);
  CEnvironment back;
  ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
  EXPECT_EQ(back.m_stars, 12.5);
}

TEST(Environment, LinkLoadsTheFileOrFallsBackToDefaults) {
  TempDir dir;
  const std::string good = dir / "GOOD.ENV";
  {
    CEnvironment env;
    Fill(env);
    ASSERT_TRUE(env.OnSaveDocument(good.c_str()));
  }
  {
    KEnvironmentLink link;
    link.m_fileName.SetName(good.c_str());
    ScopedMessageBoxAnswerer answerer;
    link.Load();
    EXPECT_TRUE(answerer.Texts().empty());
    CEnvironment* env = dynamic_cast<CEnvironment*>(link.GetDocument());
    // A null here means either no document or one of another class, since the cast gives null for
    // both.
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(link.GetEnvironment(), env);
    EXPECT_EQ(env->m_shellSize, 1000.0);
    EXPECT_TRUE(Same(env->GetAmbientColor(), KColor(13, 14, 15)));
    link.Unload();
  }
  // A file cut short and one that is missing: the link's message and the defaults.
  const std::string cut = dir / "CUT.ENV";
  std::vector<BYTE> bytes = ReadBytes(good);
  // With the name "Dusk" the colours start at byte 43, so 100 bytes hold the plain fields, two
  // whole colours and 9 bytes of the third. The loader can thus meet many good values before it
  // fails, and ExpectDefaults below checks that none of them stays.
  bytes.resize(100);
  WriteBytes(cut, bytes);
  for (const std::string& path : {cut, dir / "MISSING.ENV"}) {
    KEnvironmentLink link;
    link.m_fileName.SetName(path.c_str());
    ScopedMessageBoxAnswerer answerer;
    link.Load();
    ASSERT_EQ(answerer.Texts().size(), 1u) << path;
    EXPECT_EQ(answerer.Texts()[0], CString("Unable to load ") + path.c_str() + ".  Using defaults.");
    CEnvironment* env = dynamic_cast<CEnvironment*>(link.GetDocument());
    ASSERT_NE(env, nullptr) << path;
    ExpectDefaults(*env);
    link.Unload();
  }
}

TEST(Environment, RegisteredByName) {
  // The lookup goes by the class name as text; main calls RegisterAppearanceClasses before the
  // tests run.
  const CRuntimeClass* cls = CRuntimeClass::FromName("CEnvironment");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->m_wSchema, 0);
  // The caller owns the created object, hence the unique_ptr.
  std::unique_ptr<CObject> obj(cls->CreateObject());
  EXPECT_NE(dynamic_cast<CEnvironment*>(obj.get()), nullptr);
}
