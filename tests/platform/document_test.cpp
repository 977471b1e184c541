// Documents: open and save through the archive, the failure messages, and saves that keep the old file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/document.h"
#include "platform/core/edit_hook.h"
#include "platform/core/message_box.h"
#include "platform/core/oblist.h"
#include "tests/common/temp_dir.h"

namespace {

// Takes documents through saving, opening, the save question and closing, and checks the files,
// the messages shown and the frames destroyed. TDoc stores a word and a string, so its expected
// bytes can be written by hand, and it can fail in the middle of a save. TListDoc stores a list of
// objects, which brings the archive's class records and object indexes into play. Files live in a
// temporary directory for each test, and a ScopedMessageBoxAnswerer, set up before the call under
// test, supplies the answer and collects the messages.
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

// An object of the tests' own and a document holding a list of them.
class TItem : public CObject {
  // Serial support lets the archive write the class by name and create a TItem from that name when
  // it reads.
  DECLARE_SERIAL(TItem)
 public:
  WORD value = 0;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << value;
    else
      ar >> value;
  }
};
// The last argument is schema 0. The damaged stream that states schema 1 for TItem is refused
// because of it.
IMPLEMENT_SERIAL(TItem, CObject, 0)

class TListDoc : public CDocument {
 public:
  // A file names its classes as text, so TItem is registered before any load has to turn that name
  // into a class.
  TListDoc() { CRuntimeClass::Register(RUNTIME_CLASS(TItem)); }
  // The list holds raw pointers, so the items must be deleted here; once this destructor has
  // finished, a base class can no longer reach this DeleteContents. Running it after an earlier
  // DeleteContents does nothing, because the list is then empty.
  ~TListDoc() override { DeleteContents(); }
  void Serialize(CArchive& ar) override { items.Serialize(ar); }
  void DeleteContents() override {
    // GetNext returns the item and moves p on before the item is deleted. The nodes still hold the
    // old pointers until RemoveAll drops them.
    for (POSITION p = items.GetHeadPosition(); p;) delete CObList::GetNext(p);
    items.RemoveAll();
  }
  // Appends to what is there; the new items belong to the document, which deletes them in
  // DeleteContents.
  void Fill(int count) {
    for (int i = 0; i < count; ++i) items.AddTail(new TItem);
  }
  CObList items;
};


// Binary mode keeps the bytes as stored. A file that can't be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces any earlier content. The stream closes on return, so the caller can open the complete
// file at once.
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
  // The version 1 is stored low byte first as 01 00, then comes the length byte 05 and the five
  // letters: 2 + 1 + 5 = 8 bytes. The length is passed explicitly because the literal contains a
  // zero byte.
  EXPECT_EQ(ReadAll(dir / "a.doc"), std::string("\x01\x00\x05hello", 8));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary left";

  TDoc back;
  ASSERT_TRUE(back.OnOpenDocument((dir / "a.doc").c_str()));
  EXPECT_EQ(back.text, "hello");
  EXPECT_FALSE(back.IsModified());
}

TEST(Document, BytesAfterTheRecordAreIgnored) {
  TempDir dir;
  // The record takes 2 + 1 + 2 = 5 bytes; the other 8 of the 13 are the trailing ones.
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
  // Serialize throws only after both fields have gone to the archive, so the failure comes in the
  // middle of the save and not before it.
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
  // The length byte promises 9 characters and only 2 follow, so the read runs into the end of the
  // file.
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

// The text depends on the exception's cause and, for some causes, on the direction. A bad index
// means a damaged file when reading but too many objects when saving, and denied access has one
// wording for each direction.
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
      {&idx, TRUE, "Unable to save /data/x.wsp: it holds more than 32,765 objects."},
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
    // The default text comes back for causes without a wording of their own: the generic archive
    // error, the sharing violation and the memory exception. A user exception gives an empty text
    // instead.
    const char* def = cases[i].saving ? "Failed to save document." : "Failed to open document.";
    EXPECT_EQ(CDocument::SaveLoadMessage(path, cases[i].e, cases[i].saving, def), cases[i].message) << "case " << i;
  }
}

TEST(Document, DamagedStreamsOpenNothingWithOneMessage) {
  // Appends the name's length as two bytes, low byte first, then the name. The high byte is fixed
  // at zero, so a name may have at most 255 bytes.
  auto withName = [](std::string head, const std::string& name) { return head + char(name.size()) + '\0' + name; };
  // The cut-short case shows the layout: 02 00 is the item count, FF FF announces a new class, 00
  // 00 is its schema, then come the name's length and the name. 07 00 is the first item's value,
  // 01 80 refers back to the class with index 1, and 09 is only half of the second item's value.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"unknown class name", withName(std::string("\x01\x00\xFF\xFF\x00\x00", 6), "KNothing") + std::string(2, '\0')},
      {"schema 1", withName(std::string("\x01\x00\xFF\xFF\x01\x00", 6), "TItem") + std::string(2, '\0')},
      {"class name of 64 bytes", withName(std::string("\x01\x00\xFF\xFF\x00\x00", 6), std::string(64, 'K'))},
      {"cut short", withName(std::string("\x02\x00\xFF\xFF\x00\x00", 6), "TItem") + std::string("\x07\x00\x01\x80\x09", 5)},
      {"index not yet assigned", std::string("\x01\x00\x05\x00", 4)},
      {"class tag of a class not seen", std::string("\x01\x00\x01\x80", 4)},
      {"list longer than the file", std::string("\xFF\xFF\x00\x00", 4)},
  };
  TempDir dir;
  int i = 0;
  for (const auto& c : cases) {
    WriteAll(dir / "bad.doc", c.bytes);
    TListDoc doc;
    // The document starts with two items, so an empty list at the end shows that neither the old
    // contents nor a partial read is left.
    doc.Fill(2);
    ScopedMessageBoxAnswerer answerer;
    EXPECT_FALSE(doc.OnOpenDocument((dir / "bad.doc").c_str())) << "case " << i << ": " << c.what;
    EXPECT_EQ(answerer.Texts(), std::vector<CString>{"Unexpected file format."}) << "case " << i << ": " << c.what;
    EXPECT_TRUE(doc.items.IsEmpty()) << "case " << i << ": what was read is deleted";
    ++i;
  }
}

TEST(Document, SaveBeyondTheArchiveIndexLimitKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir / "big.doc";
  // One class record and 32,764 objects fill the index space exactly.
  {
    TListDoc doc;
    // The class takes one index and each object another: 1 + 32,764 = 32,765, the limit. One
    // object more, as in the second document, no longer fits.
    doc.Fill(32764);
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  }
  // Taken before the second save, so the comparison at the end covers every byte of the large
  // file.
  const std::string old = ReadAll(path);
  TListDoc doc;
  doc.Fill(32765);
  doc.SetModifiedFlag();
  ScopedMessageBoxAnswerer answerer;
  EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
  EXPECT_EQ(answerer.Texts(), std::vector<CString>{CString("Unable to save ") + path.c_str() +
                                                   ": it holds more than 32,765 objects."});
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "temporary removed";
}

TEST(Document, SaveKeepsAReadOnlyFileAndTheModeOfAWritableOne) {
  TempDir dir;
  const std::string path = dir / "a.doc";
  WriteAll(path, "old bytes");
  ::chmod(path.c_str(), 0444);
  TDoc doc;
  doc.text = "new";
  doc.SetModifiedFlag();
  ScopedMessageBoxAnswerer answerer;
  // Putting a new file in place of an old one depends on the directory's permissions, not the old
  // file's, so the read-only mode has to be respected by the save itself.
  EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
  EXPECT_EQ(answerer.Texts(), std::vector<CString>{CString("Unable to write to ") + path.c_str() +
                                                   ", it is read-only or opened by someone else."});
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(ReadAll(path), "old bytes");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary left";

  // A private file stays private when it is replaced.
  ::chmod(path.c_str(), 0600);
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file-type bits of st_mode and leaves the permission bits to compare with
  // 0600.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadAll(path), std::string("\x01\x00\x03new", 6));
}

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A view that lives in a frame (frames are only compared, so any distinct address will do).
class TView : public CDocumentObserver {
 public:
  // Registers itself with the document at once. The document and the log are borrowed, not owned.
  TView(CDocument* doc, int frame, std::vector<std::string>* log) : m_doc(doc), m_frame(frame), m_log(log) {
    doc->AddObserver(this);
  }
  void OnDocumentUpdate(CDocumentObserver*, LPARAM, CObject*) override {}
  CFrameWnd* GetParentFrame() const override { return FrameAt(m_frame); }
  // Takes the view off the document's observer list, so that list shrinks while OnCloseDocument is
  // working through the frames.
  void DestroyFrame() override {
    m_log->push_back("destroy frame " + std::to_string(m_frame));
    m_doc->RemoveObserver(this);
  }
  // Views given the same number get the same address and so count as sharing a frame. The number
  // must be 0 to 3, the size of the array.
  static CFrameWnd* FrameAt(int n) { return reinterpret_cast<CFrameWnd*>(&s_frames[n]); }

 private:
  static inline char s_frames[4];
  CDocument* m_doc;
  int m_frame;
  std::vector<std::string>* m_log;
};

}  // namespace

TEST(DocumentClosing, SaveChangesQuestionAndItsThreeAnswers) {
  TempDir dir;
  const std::string path = dir / "SCENE.WSP";
  struct Case {
    int answer;
    BOOL mayClose;
    bool saved;
  } cases[] = {{IDYES, TRUE, true}, {IDNO, TRUE, false}, {IDCANCEL, FALSE, false}};
  for (const Case& c : cases) {
    // Every round starts again from a file holding "old", so a save made for one answer can't show
    // up in the next.
    std::filesystem::remove(path);
    {
      std::ofstream(path) << "old";
    }
    TDoc doc;
    doc.SetPathName(path.c_str());
    doc.text = "new";
    ScopedMessageBoxAnswerer answerer(c.answer);
    EXPECT_TRUE(doc.SaveModified()) << "unmodified: no question";
    EXPECT_TRUE(answerer.Texts().empty());
    doc.SetModifiedFlag();
    // Yes saves and allows closing, No allows closing without a save, and Cancel forbids it. After
    // No the document still counts as modified, as its changes were not written.
    EXPECT_EQ(doc.SaveModified(), c.mayClose) << "answer " << c.answer;
    ASSERT_EQ(answerer.Messages().size(), 1u);
    EXPECT_EQ(answerer.Messages()[0].text, CString("Save changes to SCENE.WSP?"));
    // The mask keeps only the button set, so icon bits in the type don't matter here.
    EXPECT_EQ(answerer.Messages()[0].type & MB_TYPEMASK, UINT(MB_YESNOCANCEL));
    // A saved TDoc begins with its version word, so its bytes can't equal "old".
    EXPECT_EQ(FileText(path) != "old", c.saved) << "answer " << c.answer;
    EXPECT_EQ(doc.IsModified(), c.saved ? FALSE : TRUE) << "answer " << c.answer;
  }
}

TEST(DocumentClosing, UntitledDocumentsAreNamedByTitleAndSavedAs) {
  TempDir dir;
  TDoc doc;
  doc.SetTitle("WSP1");
  doc.SetModifiedFlag();
  std::vector<CString> proposed;
  CString answer;
  // Takes the place of the Save As dialog. It reads answer by reference at each call: while answer
  // is empty the hook returns false, which cancels, and once a path is set it accepts with that
  // path.
  ScopedEditHook<CSaveAsPrompt> saveAs([&](CSaveAsPrompt& p) {
    EXPECT_EQ(p.document, &doc);
    proposed.push_back(p.fileName);
    p.fileName = answer;
    return !answer.IsEmpty();
  });
  ScopedMessageBoxAnswerer answerer(IDYES);
  EXPECT_FALSE(doc.SaveModified()) << "Save As cancelled: the document stays open";
  EXPECT_EQ(answerer.Texts(), (std::vector<CString>{"Save changes to WSP1?"}));
  answer = CString((dir / "FIRST.WSP").c_str());
  EXPECT_TRUE(doc.SaveModified());
  // The same name is proposed twice, because the cancelled attempt left the title and path as they
  // were.
  EXPECT_EQ(proposed, (std::vector<CString>{"WSP1", "WSP1"}));
  EXPECT_EQ(doc.GetPathName(), answer);
  EXPECT_EQ(doc.GetTitle(), CString("FIRST.WSP"));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(std::filesystem::exists(dir / "FIRST.WSP"));

  TDoc nameless;
  nameless.SetModifiedFlag();
  // Drops the earlier questions, so the comparison below sees only the one for the nameless
  // document.
  answerer.Clear();
  answerer.SetAnswer(IDNO);
  EXPECT_TRUE(nameless.SaveModified());
  EXPECT_EQ(answerer.Texts(), (std::vector<CString>{"Save changes to Untitled?"}));
}

TEST(DocumentClosing, SaveGoesToSaveAsForAMissingOrReadOnlyFile) {
  TempDir dir;
  const std::string readOnly = dir / "LOCKED.RDR";
  {
    std::ofstream(readOnly) << "keep";
  }
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  int asked = 0;
  ScopedEditHook<CSaveAsPrompt> saveAs([&](CSaveAsPrompt& p) {
    ++asked;
    // A document that has a path proposes the whole path, while the untitled one above proposed
    // its title.
    EXPECT_EQ(p.fileName, p.document->GetPathName()) << "the path is proposed";
    p.fileName = CString((dir / "COPY.RDR").c_str());
    return TRUE;
  });
  TDoc doc;
  doc.SetPathName(readOnly.c_str());
  doc.text = "changed";
  EXPECT_TRUE(doc.DoFileSave());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(FileText(readOnly), "keep");
  EXPECT_EQ(doc.GetPathName(), CString((dir / "COPY.RDR").c_str()));

  TDoc gone;
  // This path was never created. The hook answers COPY.RDR again, so this save replaces the file
  // written just before.
  gone.SetPathName((dir / "DELETED.RDR").c_str());
  EXPECT_TRUE(gone.DoFileSave());
  EXPECT_EQ(asked, 2);

  // Saving a copy keeps the document's own path.
  TDoc copy;
  copy.SetPathName((dir / "COPY.RDR").c_str());
  // FALSE keeps the document from taking over the path it is saved to, so the title stays COPY.RDR
  // although OTHER.RDR is written.
  EXPECT_TRUE(copy.DoSave((dir / "OTHER.RDR").c_str(), FALSE));
  EXPECT_EQ(copy.GetTitle(), CString("COPY.RDR"));
  EXPECT_TRUE(std::filesystem::exists(dir / "OTHER.RDR"));
}

TEST(DocumentClosing, AFrameClosesWithoutAQuestionWhileAnotherShowsTheDocument) {
  std::vector<std::string> log;
  TDoc doc;
  doc.SetTitle("ENV1");
  doc.SetModifiedFlag();
  // Views a and b share frame 0 and c is alone in frame 1. Either frame may close unasked while
  // the other remains. With c removed two views are left, but both are in frame 0, so frames and
  // not views decide whether the question comes.
  TView a(&doc, 0, &log), b(&doc, 0, &log), c(&doc, 1, &log);
  ScopedMessageBoxAnswerer answerer(IDCANCEL);
  EXPECT_TRUE(doc.CanCloseFrame(TView::FrameAt(0)));
  EXPECT_TRUE(doc.CanCloseFrame(TView::FrameAt(1)));
  EXPECT_TRUE(answerer.Texts().empty());
  doc.RemoveObserver(&c);
  EXPECT_FALSE(doc.CanCloseFrame(TView::FrameAt(0))) << "the last frame asks; Cancel keeps it";
  EXPECT_EQ(answerer.Texts(), (std::vector<CString>{"Save changes to ENV1?"}));
}

TEST(DocumentClosing, ClosingDestroysEveryFrameThenTheContents) {
  class TOwned : public TDoc {
   public:
    explicit TOwned(bool* deleted) : m_deleted(deleted) {}
    // The flag lies outside the object, so it can still be read after the document has deleted
    // itself.
    ~TOwned() override { *m_deleted = true; }
    bool* m_deleted;
  };
  std::vector<std::string> log;
  {
    TDoc doc;
    doc.text = "contents";
    TView a(&doc, 0, &log), b(&doc, 1, &log);
    doc.OnCloseDocument();
    // The frames go in the order in which their views registered. This document lives on the stack
    // without m_bAutoDelete set, so it can be examined after closing.
    EXPECT_EQ(log, (std::vector<std::string>{"destroy frame 0", "destroy frame 1"}));
    EXPECT_TRUE(doc.Observers().empty());
    EXPECT_TRUE(doc.text.IsEmpty()) << "contents deleted";
  }
  bool deleted = false;
  auto* owned = new TOwned(&deleted);
  owned->m_bAutoDelete = TRUE;
  TView v(owned, 2, &log);
  // With m_bAutoDelete set this call deletes the document, so owned must not be used afterwards.
  // The view has already taken itself off the document in DestroyFrame.
  owned->OnCloseDocument();
  EXPECT_TRUE(deleted) << "a document of the document manager deletes itself";
}
