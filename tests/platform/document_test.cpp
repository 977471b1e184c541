// Documents: open and save through the archive, the failure messages, and saves that keep the old file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/document.h"
#include "platform/core/message_box.h"

namespace {

class TDoc : public CDocument {
 public:
  WORD version = 1;
  CString text;
  bool failWhileStoring = false;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << version << text;
      if (failWhileStoring) AfxThrowFileException(CFileException::diskFull);
    } else {
      ar >> version >> text;
    }
  }
  void DeleteContents() override { text.Empty(); }
};

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/kestrane-doc-XXXXXX";
    m_path = ::mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(m_path); }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace

TEST(Document, SaveAndOpenRoundTrip) {
  TempDir dir;
  TDoc doc;
  doc.text = "hello";
  doc.SetModifiedFlag();
  ASSERT_TRUE(doc.OnSaveDocument((dir / "a.doc").c_str()));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(ReadAll(dir / "a.doc"), std::string("\x01\x00\x05hello", 8));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary left";

  TDoc back;
  ASSERT_TRUE(back.OnOpenDocument((dir / "a.doc").c_str()));
  EXPECT_EQ(back.text, "hello");
  EXPECT_FALSE(back.IsModified());
}

TEST(Document, BytesAfterTheRecordAreIgnored) {
  TempDir dir;
  WriteAll(dir / "a.doc", std::string("\x01\x00\x02hiTRAILING", 13));
  TDoc doc;
  ScopedMessageBoxAnswerer answerer;
  ASSERT_TRUE(doc.OnOpenDocument((dir / "a.doc").c_str()));
  EXPECT_EQ(doc.text, "hi");
  EXPECT_TRUE(answerer.Texts().empty());
}

TEST(Document, FailedSaveKeepsTheOldFileAndStaysModified) {
  TempDir dir;
  WriteAll(dir / "a.doc", "old bytes");
  TDoc doc;
  doc.text = "new";
  doc.failWhileStoring = true;
  doc.SetModifiedFlag();
  ScopedMessageBoxAnswerer answerer;
  EXPECT_FALSE(doc.OnSaveDocument((dir / "a.doc").c_str()));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(ReadAll(dir / "a.doc"), "old bytes");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "temporary removed";
  ASSERT_EQ(answerer.Messages().size(), 1u);
  EXPECT_EQ(answerer.Messages()[0].text, "Destination disk drive is full.");
  EXPECT_EQ(answerer.Messages()[0].type, UINT(MB_ICONEXCLAMATION));
}

TEST(Document, DamagedFileOpensNothing) {
  TempDir dir;
  WriteAll(dir / "cut.doc", std::string("\x01\x00\x09hi", 5));
  TDoc doc;
  doc.text = "before";
  ScopedMessageBoxAnswerer answerer;
  EXPECT_FALSE(doc.OnOpenDocument((dir / "cut.doc").c_str()));
  EXPECT_TRUE(doc.text.IsEmpty()) << "contents deleted after a failed read";
  EXPECT_EQ(answerer.Texts(), std::vector<CString>{"Unexpected file format."});
}

TEST(Document, OpenFailureMessages) {
  TempDir dir;
  ScopedMessageBoxAnswerer answerer;
  TDoc doc;
  std::string missing = dir / "missing.doc";
  EXPECT_FALSE(doc.OnOpenDocument(missing.c_str()));
  EXPECT_EQ(answerer.Texts().back(),
            CString(missing) + "\nCannot find this file.\nPlease verify that the correct path and file name are given.");
  if (::geteuid() != 0) {  // root reads anything
    WriteAll(dir / "locked.doc", "x");
    ::chmod((dir / "locked.doc").c_str(), 0);
    EXPECT_FALSE(doc.OnOpenDocument((dir / "locked.doc").c_str()));
    EXPECT_EQ(answerer.Texts().back(),
              CString("Unable to read from ") + CString(dir / "locked.doc") + ", it is opened by someone else.");
  }
}

TEST(Document, MessageTable) {
  const char* path = "/data/x.wsp";
  struct Case {
    CException* e;
    BOOL saving;
    const char* message;
  };
  CArchiveException eof(CArchiveException::endOfFile), idx(CArchiveException::badIndex),
      cls(CArchiveException::badClass), schema(CArchiveException::badSchema), generic(CArchiveException::generic);
  CFileException notFound(CFileException::fileNotFound), badPath(CFileException::badPath),
      denied(CFileException::accessDenied), full(CFileException::diskFull), gen(CFileException::generic),
      many(CFileException::tooManyOpenFiles), hard(CFileException::hardIO), sharing(CFileException::sharingViolation);
  CMemoryException memory;
  CUserException user;
  const Case cases[] = {
      {&eof, FALSE, "Unexpected file format."},
      {&idx, FALSE, "Unexpected file format."},
      {&cls, FALSE, "Unexpected file format."},
      {&schema, TRUE, "Unexpected file format."},
      {&generic, FALSE, "Failed to open document."},
      {&notFound, FALSE, "/data/x.wsp\nCannot find this file.\nPlease verify that the correct path and file name are given."},
      {&badPath, TRUE, "/data/x.wsp\nCannot find this file.\nPlease verify that the correct path and file name are given."},
      {&denied, FALSE, "Unable to read from /data/x.wsp, it is opened by someone else."},
      {&denied, TRUE, "Unable to write to /data/x.wsp, it is read-only or opened by someone else."},
      {&full, TRUE, "Destination disk drive is full."},
      {&gen, FALSE, "An unexpected error occurred while reading /data/x.wsp."},
      {&many, TRUE, "An unexpected error occurred while writing /data/x.wsp."},
      {&hard, FALSE, "An unexpected error occurred while reading /data/x.wsp."},
      {&sharing, TRUE, "Failed to save document."},
      {&memory, TRUE, "Failed to save document."},
      {&user, FALSE, ""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const char* def = cases[i].saving ? "Failed to save document." : "Failed to open document.";
    EXPECT_EQ(CDocument::SaveLoadMessage(path, cases[i].e, cases[i].saving, def), cases[i].message) << "case " << i;
  }
}
