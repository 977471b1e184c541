// Links to setting files: loading into a document of the link's kind, defaults on failure, records.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <vector>

#include "filename_test_util.h"
#include "platform/core/message_box.h"
#include "scene/link.h"
#include "tests/common/fifo_release.h"

using kestrane_test::ScopedProgramFolder;
using kestrane_test::TempDir;
using kestrane_test::WriteBytes;

namespace {

// A setting document of the tests' own: a LONG and a string, with defaults 7 and "default".
class TestSettingsDoc : public CDocument {
 public:
  TestSettingsDoc() { ++s_live; }
  ~TestSettingsDoc() override { --s_live; }
  // The value is read before the label, so a file cut between them has already changed the value
  // when the read fails.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << value << label;
    } else {
      ar >> value >> label;
    }
  }
  LONG value = 7;
  CString label = "default";
  int prepared = 0;
  static int s_live;
};
int TestSettingsDoc::s_live = 0;

// Builds the bytes Serialize would store: four for the LONG, one length byte, then the text, so 42
// and "abc" give 4 + 1 + 3 = 8 bytes. The single length byte restricts this helper to labels
// shorter than 255 characters.
std::string SettingsBytes(LONG value, const std::string& label) {
  std::string bytes(reinterpret_cast<const char*>(&value), 4);
  bytes += char(label.size());
  return bytes + label;
}

class LinkTest : public ::testing::Test {
 protected:
  LinkTest() : m_prog(m_dir / "Prog") {
    // The kind is set for the class, not for one link, and holds three calls: one makes the
    // document, one runs after loading and one at unloading. The last two capture this fixture and
    // log to m_events.
    KRenderLink::SetDocumentKind({
        [] { return new TestSettingsDoc; },
        [this](CDocument& doc) {
          ++static_cast<TestSettingsDoc&>(doc).prepared;
          m_events.push_back("load " + std::to_string(static_cast<TestSettingsDoc&>(doc).value));
        },
        [this](CDocument& doc) {
          m_events.push_back("unload " + std::to_string(static_cast<TestSettingsDoc&>(doc).value));
        },
    });
  }
  ~LinkTest() override {
    // The calls hold a pointer to this fixture, so they are cleared while it still exists. The
    // links of a test body are gone by now, so a document still alive has leaked.
    KRenderLink::SetDocumentKind({});
    EXPECT_EQ(TestSettingsDoc::s_live, 0) << "a settings document leaked";
  }
  std::string Store(const std::string& name) const { return m_dir / ("Prog/OBJSTORE/" + name); }
  CString MissingMessage(const std::string& name) const {
    return CString("Unable to load ") + Store(name).c_str() + ".  Using defaults.";
  }

  // Must stay declared before m_prog, which is built from it and is destroyed first.
  TempDir m_dir;
  ScopedProgramFolder m_prog;
  std::vector<std::string> m_events;
};

}  // namespace

TEST_F(LinkTest, LoadsTheLinkedFileIntoADocumentOfItsKind) {
  // The file is written in lower case while the link's default name is RENDER.RDR, so the load
  // also has to find it whatever its case.
  WriteBytes(Store("render.rdr"), SettingsBytes(42, "linked"));
  KRenderLink link;
  EXPECT_EQ(link.GetDocument(), nullptr);
  EXPECT_EQ(link.GetFilePath(), CString(Store("RENDER.RDR").c_str()));
  ScopedMessageBoxAnswerer answerer;
  link.Load();
  EXPECT_TRUE(answerer.Texts().empty());
  TestSettingsDoc* doc = link.GetRenderDoc<TestSettingsDoc>();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->value, 42);
  EXPECT_EQ(doc->label, "linked");
  EXPECT_EQ(doc->prepared, 1);
  link.Unload();
  EXPECT_EQ(link.GetDocument(), nullptr);
  EXPECT_EQ(m_events, (std::vector<std::string>{"load 42", "unload 42"}));
}

TEST_F(LinkTest, FailedReadsFallBackToDefaultsWithTheMessage) {
  enum Place { kNothing, kFile, kFolder, kPipe };
  // Two cases cut a valid file. The first keeps 4 of 6 bytes, the value without the label's
  // length; the second keeps 6 of 8, a length of three followed by one character.
  struct Case {
    const char* what;
    Place place;
    std::string bytes;
  } cases[] = {
      {"missing", kNothing, ""},
      {"truncated after the value", kFile, SettingsBytes(42, "x").substr(0, 4)},
      {"string longer than the file", kFile, SettingsBytes(42, "abc").substr(0, 6)},
      {"empty file", kFile, ""},
      {"a folder in the file's place", kFolder, ""},
      {"a named pipe in the file's place", kPipe, ""},
  };
  int i = 0;
  for (const auto& c : cases) {
    // The folder is shared by all passes of the loop, so whatever the previous case left at this
    // path has to go first.
    std::filesystem::remove_all(Store("RENDER.RDR"));
    if (c.place == kFolder) std::filesystem::create_directories(Store("RENDER.RDR"));
    if (c.place == kFile) WriteBytes(Store("RENDER.RDR"), c.bytes);
    std::optional<FifoWithRelease> pipe;
    if (c.place == kPipe) pipe.emplace(Store("RENDER.RDR"));
    KRenderLink link;
    ScopedMessageBoxAnswerer answerer(IDOK);
    link.Load();
    auto messages = answerer.Messages();
    ASSERT_EQ(messages.size(), 1u) << "case " << i << ": " << c.what;
    EXPECT_EQ(messages[0].text, MissingMessage("RENDER.RDR")) << "case " << i;
    EXPECT_EQ(messages[0].type, UINT(MB_OK)) << "case " << i << ": an OK button and no icon";
    auto* doc = link.GetRenderDoc<TestSettingsDoc>();
    ASSERT_NE(doc, nullptr) << "case " << i;
    // In the truncated cases 42 was already read into a document, so finding 7 here shows that the
    // half-read values were not kept.
    EXPECT_EQ(doc->value, 7) << "case " << i << ": " << c.what;
    EXPECT_EQ(doc->label, "default") << "case " << i;
    EXPECT_EQ(doc->prepared, 1) << "case " << i << ": the defaults are prepared like a loaded file";
    // Opening a named pipe for reading normally blocks until a writer appears; a pipe not yet
    // released shows that the load returned on its own.
    if (pipe) {
      EXPECT_FALSE(pipe->Released()) << "case " << i << ": the load waited for the pipe";
    }
    link.Unload();
    ++i;
  }
}

TEST_F(LinkTest, ReloadingWithoutUnloadAndDestroyingLoadedLinksLeakNothing) {
  WriteBytes(Store("RENDER.RDR"), SettingsBytes(1, "a"));
  {
    KRenderLink link;
    link.Load();
    EXPECT_EQ(TestSettingsDoc::s_live, 1);
    WriteBytes(Store("RENDER.RDR"), SettingsBytes(2, "b"));
    // Loading again without Unload must unload the first document before the second is prepared,
    // as the event order below shows. The last unload event comes from the link's destructor at
    // the end of this block.
    link.Load();
    EXPECT_EQ(TestSettingsDoc::s_live, 1);
    EXPECT_NE(link.GetDocument(), nullptr);
    EXPECT_EQ(link.GetRenderDoc<TestSettingsDoc>()->value, 2);
  }
  EXPECT_EQ(TestSettingsDoc::s_live, 0);
  EXPECT_EQ(m_events, (std::vector<std::string>{"load 1", "unload 1", "load 2", "unload 2"}));
}

TEST_F(LinkTest, NamesAreStoredAsWrittenAndFoundWhateverTheirCase) {
  WriteBytes(m_dir / "Prog/OBJSTORE/Scenes/night.rdr", SettingsBytes(9, "night"));
  KRenderLink link;
  // The name has a backslash and capitals while the file is Scenes/night.rdr. The link keeps the
  // spelling it was given; the search for the file is what adapts.
  link.SetFileName(KFormFileName("SCENES\\NIGHT.RDR"));
  EXPECT_EQ(link.m_fileName.GetName(), "SCENES\\NIGHT.RDR");
  ScopedMessageBoxAnswerer answerer;
  link.Load();
  EXPECT_TRUE(answerer.Texts().empty());
  EXPECT_EQ(link.GetRenderDoc<TestSettingsDoc>()->value, 9);
  link.Unload();

  // An absolute name is used as it stands.
  WriteBytes(m_dir / "elsewhere/x.rdr", SettingsBytes(5, "x"));
  link.m_fileName.m_strName = (m_dir / "elsewhere/X.RDR").c_str();
  link.Load();
  EXPECT_TRUE(answerer.Texts().empty());
  EXPECT_EQ(link.GetRenderDoc<TestSettingsDoc>()->value, 5);
  link.Unload();
}

TEST_F(LinkTest, KindWithoutADocumentKindLoadsAPlainDocument) {
  // The fixture sets a kind for KRenderLink, which does not carry over to this class, so a plain
  // CDocument is made. No file was written either, hence the message.
  KEnvironmentLink link;
  ScopedMessageBoxAnswerer answerer;
  link.Load();
  ASSERT_NE(link.GetDocument(), nullptr);
  EXPECT_EQ(link.GetDocument()->GetRuntimeClass(), RUNTIME_CLASS(CDocument));
  EXPECT_EQ(answerer.Texts(), (std::vector<CString>{MissingMessage("ENVIRONM.ENV")}));
  link.Unload();
  EXPECT_EQ(link.GetDocument(), nullptr);
}

TEST(Link, RecordsAreTheFileNameOnly) {
  KRenderLink render;
  KEnvironmentLink environment;
  KMaterialLink material;
  KLink base;
  environment.m_fileName.SetName("SKY.ENV");
  CMemFile mem;
  {
    CArchive ar(&mem, CArchive::store);
    // KLink itself writes nothing: the expected bytes start with 10, the length of RENDER.RDR.
    base.Serialize(ar);
    render.Serialize(ar);
    environment.Serialize(ar);
    material.Serialize(ar);
    ar.Close();
  }
  EXPECT_EQ(std::string(mem.Data().begin(), mem.Data().end()),
            std::string("\x0aRENDER.RDR\x07SKY.ENV\x0cMATERIAL.MAT"));

  mem.SeekToBegin();
  KRenderLink render2;
  KEnvironmentLink environment2;
  KMaterialLink material2;
  // The default is overwritten first, so that RENDER.RDR below can have come only from the record.
  render2.m_fileName.SetName("");
  CArchive ar(&mem, CArchive::load);
  // The records carry no tag saying which link they belong to, so they have to be read in the
  // order they were written.
  base.Serialize(ar);
  render2.Serialize(ar);
  environment2.Serialize(ar);
  material2.Serialize(ar);
  EXPECT_EQ(render2.m_fileName.GetName(), "RENDER.RDR");
  EXPECT_EQ(environment2.m_fileName.GetName(), "SKY.ENV");
  EXPECT_EQ(material2.m_fileName.GetName(), "MATERIAL.MAT");
}

TEST(Link, ClassesAreRegisteredByName) {
  for (const char* name : {"KLink", "KRenderLink", "KEnvironmentLink", "KMaterialLink"}) {
    const CRuntimeClass* cls = CRuntimeClass::FromName(name);
    ASSERT_NE(cls, nullptr) << name;
    EXPECT_EQ(cls->m_wSchema, 0) << name;
    // IsDerivedFrom also holds for the class itself, which is why KLink can stand in this list.
    EXPECT_TRUE(cls->IsDerivedFrom(RUNTIME_CLASS(KLink))) << name;
  }
}
