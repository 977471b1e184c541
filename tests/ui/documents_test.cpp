// The document manager: File New's kind chooser, untitled names, the save question, open-twice,
// window numbers in captions and the recent-file list.
#include <filesystem>
#include <fstream>

#include "platform/core/message_box.h"
#include "platform/core/profile.h"
#include "platform/ui/wnd_p.h"
#include "tests/ui/ui_fixture.h"

using DocumentsTest = UiTest;

namespace {
// A document file of the test kind: the WORD value 7 as the archive writes it.
void WriteTestFile(const std::string& path, WORD value = 7) {
  // Low byte first: the default 7 becomes 07 00, and the 42 of the open-twice test becomes 2A 00.
  // Binary mode keeps the two bytes from being changed by line-end translation.
  std::ofstream f(path, std::ios::binary);
  f.put(char(value & 0xFF));
  f.put(char(value >> 8));
}
}  // namespace

TEST_F(DocumentsTest, FileNewOffersTheKindsWithANewNameInTemplateOrder) {
  ScopedModalAnswerer answers;
  std::vector<CString> offered;
  // Queued before the command because the chooser runs inside ExecuteCommand and must find its
  // answer waiting. The lambda fills offered by reference, so the strings can be checked after the
  // dialog is gone.
  answers.Then([&](KModalRun& run) {
    EXPECT_EQ(run.GetKind(), KModalRun::kChooser);
    offered = run.GetItemStrings(AFX_IDC_LISTBOX);
    EXPECT_EQ(run.GetItemSelection(AFX_IDC_LISTBOX), 0);
    // The list starts on entry 0, so picking entry 1 shows that the selection decides the kind and
    // not the default.
    run.SetItemSelection(AFX_IDC_LISTBOX, 1);
    return int(IDOK);
  });
  m_main->ExecuteCommand(ID_FILE_NEW);
  EXPECT_EQ(offered, (std::vector<CString>{"Alpha", "Beta"}));
  auto docs = m_app->GetDocManager()->GetDocuments();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_TRUE(docs[0]->IsKindOf(RUNTIME_CLASS(CBetaDoc)));
  EXPECT_EQ(docs[0]->GetTitle(), CString("Bstem1"));
  EXPECT_EQ(FrameOf(docs[0])->GetWindowText(), CString("Bstem1"));

  // Untitled names count per kind; Cancel makes nothing.
  answers.ThenChoose(1);
  // Answers are used in the order queued: Beta, Alpha, then a Beta that is cancelled. Beta already
  // has Bstem1, so the first gives Bstem2, while Alpha starts its own count at Astem1.
  answers.ThenChoose(0);
  answers.ThenChoose(1, IDCANCEL);
  m_main->ExecuteCommand(ID_FILE_NEW);
  m_main->ExecuteCommand(ID_FILE_NEW);
  m_main->ExecuteCommand(ID_FILE_NEW);
  std::vector<CString> titles;
  for (CDocument* d : m_app->GetDocManager()->GetDocuments()) titles.push_back(d->GetTitle());
  // The list goes by template, not by age: Astem1 was made last and still comes first.
  EXPECT_EQ(titles, (std::vector<CString>{"Astem1", "Bstem1", "Bstem2"}));
  // One run from the first command and three from the later ones; the cancelled chooser counts
  // too.
  EXPECT_EQ(answers.Runs(), 4);
}

TEST_F(DocumentsTest, ClosingAModifiedDocumentAsksToSaveIt) {
  CDocument* doc = NewDocument(kAlpha);
  ASSERT_NE(doc, nullptr);
  doc->SetModifiedFlag(TRUE);
  ScopedMessageBoxAnswerer boxes(IDCANCEL);
  // SendMessage returns after the close has been handled, so the question has been asked and
  // answered by the next line.
  FrameOf(doc)->SendMessage(WM_CLOSE);
  ASSERT_EQ(boxes.Messages().size(), 1u);
  EXPECT_EQ(boxes.Messages()[0].text, CString("Save changes to Astem1?"));
  // The type can also carry icon and default-button bits; the mask leaves the button set to
  // compare.
  EXPECT_EQ(boxes.Messages()[0].type & MB_TYPEMASK, UINT(MB_YESNOCANCEL));
  ASSERT_EQ(m_app->GetDocManager()->GetDocuments().size(), 1u) << "Cancel keeps the document";

  // Yes on an untitled document asks for a name, then writes it and closes.
  boxes.SetAnswer(IDYES);
  ScopedModalAnswerer answers;
  const std::string path = m_dir / "saved.tsa";
  CString suggested;
  answers.Then([&](KModalRun& run) {
    EXPECT_EQ(run.GetKind(), KModalRun::kFileDialog);
    suggested = run.GetItemText(AFX_IDC_FILENAME);
    EXPECT_EQ(run.GetItemStrings(AFX_IDC_FILTER), (std::vector<CString>{"Alpha Files (*.tsa)", "All Files (*.*)"}));
    run.SetItemText(AFX_IDC_FILENAME, path.c_str());
    return int(IDOK);
  });
  // The two bytes differ, so the file shows their order: 0x1234 is written as 34 12. The value is
  // set before the close because the save happens during it.
  static_cast<CTestDoc*>(doc)->m_value = 0x1234;
  FrameOf(doc)->SendMessage(WM_CLOSE);
  EXPECT_EQ(suggested, CString("Astem1.tsa"));
  EXPECT_TRUE(m_app->GetDocManager()->GetDocuments().empty());
  std::ifstream f(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Comparing the whole content also proves that nothing but the WORD is written, neither a header
  // nor a trailer.
  EXPECT_EQ(bytes, std::string("\x34\x12", 2));

  // No closes without saving.
  CDocument* other = NewDocument(kAlpha);
  other->SetModifiedFlag(TRUE);
  boxes.SetAnswer(IDNO);
  FrameOf(other)->SendMessage(WM_CLOSE);
  EXPECT_TRUE(m_app->GetDocManager()->GetDocuments().empty());
  EXPECT_FALSE(std::filesystem::exists(m_dir / "Astem2.tsa"));
}

TEST_F(DocumentsTest, OpeningAFileAlreadyOpenActivatesItsWindow) {
  const std::string path = m_dir / "scene.tsa";
  // 42 differs from the helper's default, so the value checked below can be traced to this call.
  WriteTestFile(path, 42);
  CDocument* first = m_app->OpenDocumentFile(path.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(static_cast<CTestDoc*>(first)->m_value, 42);
  EXPECT_EQ(first->GetTitle(), CString("scene.tsa"));
  // Takes the activation away from the first frame. Without it, the last activation check would
  // pass even if reopening activated nothing.
  CDocument* other = NewDocument(kBeta);
  ASSERT_EQ(m_main->MDIGetActive(), FrameOf(other));

  // The same file by another spelling of its path.
  const std::string again = m_dir.path() + "/./scene.tsa";
  // The text differs from the first path by "/./", so comparing the strings as typed would load a
  // second document.
  EXPECT_EQ(m_app->OpenDocumentFile(again.c_str()), first);
  EXPECT_EQ(m_app->GetDocManager()->GetDocuments().size(), 2u);
  EXPECT_EQ(CDocManager::GetDocumentFrames(first).size(), 1u);
  EXPECT_EQ(m_main->MDIGetActive(), FrameOf(first));
  // It went into the recent-file list once.
  ASSERT_EQ(m_app->GetRecentFileList()->GetCount(), 1);
  // The entry has the plain path, although the spelling opened last had the extra "/./".
  EXPECT_EQ((*m_app->GetRecentFileList())[0], CString(path));
}

TEST_F(DocumentsTest, DamagedFileOpensNothing) {
  const std::string path = m_dir / "short.tsa";
  // One byte where the document's WORD needs two, so the read ends in the middle of the value. The
  // temporary stream closes at the end of the statement, which puts the byte on disk before the
  // file is opened.
  std::ofstream(path, std::ios::binary).put('x');
  ScopedMessageBoxAnswerer boxes;
  EXPECT_EQ(m_app->OpenDocumentFile(path.c_str()), nullptr);
  EXPECT_EQ(boxes.Texts().size(), 1u);
  EXPECT_TRUE(m_app->GetDocManager()->GetDocuments().empty());
  // The frame list is checked as well as the documents, so a failed load may not leave an empty
  // window behind.
  EXPECT_TRUE(m_main->GetChildFrames().empty());
}

TEST_F(DocumentsTest, CaptionsNumberTheWindowsOfADocumentWithSeveral) {
  CDocument* doc = NewDocument(kAlpha);
  ASSERT_NE(doc, nullptr);
  CDocTemplate* t = Template(kAlpha);
  // Calling the template directly gives the same document a second frame; InitialUpdateFrame must
  // follow to finish and show it.
  CMDIChildWnd* second = t->CreateNewFrame(doc, nullptr);
  ASSERT_NE(second, nullptr);
  t->InitialUpdateFrame(second, doc);
  auto frames = CDocManager::GetDocumentFrames(doc);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]->GetWindowText(), CString("Astem1:1"));
  EXPECT_EQ(frames[1]->GetWindowText(), CString("Astem1:2"));
  // Closing one of them leaves a single unnumbered window and the document open.
  second->SendMessage(WM_CLOSE);
  // Fetched again because the earlier vector still holds the pointer of the frame just closed.
  frames = CDocManager::GetDocumentFrames(doc);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]->GetWindowText(), CString("Astem1"));
  EXPECT_EQ(m_app->GetDocManager()->GetDocuments().size(), 1u);
}

TEST_F(DocumentsTest, RecentFilesKeepTheNewestFourWithoutDuplicates) {
  CRecentFileList* list = m_app->GetRecentFileList();
  // After the first five the list is 5, 4, 3, 2, with 1 pushed out. Adding 3 again moves it to the
  // front, giving 3, 5, 4, 2; counted as a new entry it would have pushed out 2.
  for (const char* p : {"/a/1.tsa", "/a/2.tsa", "/a/3.tsa", "/a/4.tsa", "/a/5.tsa", "/a/3.tsa"}) m_app->AddToRecentFileList(p);
  std::vector<CString> got;
  for (int i = 0; i < list->GetCount(); ++i) got.push_back((*list)[i]);
  EXPECT_EQ(got, (std::vector<CString>{"/a/3.tsa", "/a/5.tsa", "/a/4.tsa", "/a/2.tsa"}));
  // Display numbers start at 1, so index 1 shows as 2; the ampersand makes the digit the menu's
  // access key.
  EXPECT_EQ(list->GetDisplayName(1), CString("&2 /a/5.tsa"));
  // Kept in the profile, read back by the next start.
  m_app->SaveStdProfileSettings();
  EXPECT_EQ(GetProfileString("Recent File List", "File1", ""), CString("/a/3.tsa"));
  EXPECT_EQ(GetProfileString("Recent File List", "File4", ""), CString("/a/2.tsa"));
  // A separate list with the same section, entry format and size. It starts without the program's
  // list in memory, so what it holds after ReadList comes from the profile, where File4 is index
  // 3.
  CRecentFileList reread("Recent File List", "File%d", 4);
  reread.ReadList();
  ASSERT_EQ(reread.GetCount(), 4);
  EXPECT_EQ(reread[3], CString("/a/2.tsa"));
  // The menu shows the entries after its anchor, enabled.
  EXPECT_TRUE(m_main->IsCommandEnabled(ID_FILE_MRU_FILE4));
}

TEST_F(DocumentsTest, RecentFileThatFailsToOpenLeavesTheList) {
  ScopedMessageBoxAnswerer boxes;
  const std::string gone = m_dir / "gone.tsa";
  m_app->AddToRecentFileList(gone.c_str());
  // The file was never created, so the open fails, yet the command counts as handled and returns
  // TRUE.
  EXPECT_TRUE(m_main->ExecuteCommand(ID_FILE_MRU_FILE1));
  EXPECT_EQ(m_app->GetRecentFileList()->GetCount(), 0);
  EXPECT_FALSE(m_main->IsCommandEnabled(ID_FILE_MRU_FILE1));
}

TEST_F(DocumentsTest, ClosingTheMainFrameAsksForEveryModifiedDocument) {
  CDocument* a = NewDocument(kAlpha);
  CDocument* b = NewDocument(kBeta);
  a->SetModifiedFlag(TRUE);
  b->SetModifiedFlag(TRUE);
  ScopedMessageBoxAnswerer boxes;
  // No for Astem1, then Cancel for Bstem1. The Cancel stops the whole close, and Astem1 stays open
  // too although its question was already answered.
  boxes.QueueAnswers({IDNO, IDCANCEL});
  m_main->SendMessage(WM_CLOSE);
  EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"Save changes to Astem1?", "Save changes to Bstem1?"}));
  ASSERT_EQ(m_app->m_pMainWnd, m_main) << "Cancel keeps the program running";
  EXPECT_EQ(m_app->GetDocManager()->GetDocuments().size(), 2u);

  boxes.Clear();
  // Both questions come again: the earlier No did not clear the modified flag of Astem1.
  boxes.QueueAnswers({IDNO, IDNO});
  m_main->SendMessage(WM_CLOSE);
  EXPECT_EQ(boxes.Texts().size(), 2u);
  EXPECT_EQ(m_app->m_pMainWnd, nullptr);
  EXPECT_TRUE(m_app->GetDocManager()->GetDocuments().empty());
}
