// The main frame and the application's commands: File Open's routes, the bar toggles and the
// frames they rescale, the bar state, the palette messages, captions, the About box, help and
// the statistics file.
#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>

#include <cstdio>
#include <fstream>

#include "app/about.h"
#include "app/childfrm.h"
#include "app/kestrane_app.h"
#include "app/mainfrm.h"
#include "render/render_job.h"
#include "app/standin_view.h"
#include "platform/core/display.h"
#include "platform/core/document.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/view.h"
#include "platform/ui/wnd_p.h"
#include "resources/ids.h"
#include "scene/workspace.h"
#include "tests/app/app_fixture.h"

namespace {
// A 2 by 2 24-bit picture, written byte by byte.
void WriteSmallBmp(const std::string& path) {
  const unsigned char header[54] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0,
                                    0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0};
  // Binary mode, so that no byte is altered by line-end translation.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header), 54);
  // A row of two 24-bit pixels takes 6 bytes and is padded to 8, since bitmap rows end on a
  // multiple of four; two rows make 16.
  const unsigned char rows[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  out.write(reinterpret_cast<const char*>(rows), 16);
}

// Gives 0 for a null document or one without a template, so a failed open shows up as a wrong id
// in the comparison and not as a crash.
UINT TemplateIdOf(CDocument* doc) {
  CDocTemplate* t = doc ? CDocManager::GetDocTemplate(doc) : nullptr;
  return t ? t->GetResourceId() : 0;
}

// Reads a message box's text through the item id 0xFFFF while the box is up; the answers copy it
// into a variable of the test, where it can be compared after the box is gone.
CString MessageOf(KModalRun& run) { return run.GetItemText(0xFFFF); }

// A view that says what the main frame sent it and gives the frame a caption.
class KRecordingView : public KStandInView, public KFrameCaptionSource {
  // Lets the template create the view by its runtime class, as it does for the program's own
  // views.
  DECLARE_DYNCREATE(KRecordingView)
  DECLARE_MESSAGE_MAP()
 public:
  void OnRelative() { notes.push_back("relative"); }
  void OnObjectSelection() { notes.push_back("objects"); }
  std::vector<std::string> notes;
  // Notes the window handle that arrives with each palette message and then passes every message
  // on, so the base class behaves as before.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KESTRANE_PALETTE) received.push_back(reinterpret_cast<HWND>(wParam));
    return KStandInView::WindowProc(message, wParam, lParam);
  }
  // The frame puts this text after the document's title, which the caption test relies on.
  CString GetCaption() const override { return "Cam1 Type:Camera"; }
  std::vector<HWND> received;
};
IMPLEMENT_DYNCREATE(KRecordingView, KStandInView)
BEGIN_MESSAGE_MAP(KRecordingView, KStandInView)
  ON_BN_CLICKED(IDC_PLACEMENT_RELATIVE, OnRelative)
  ON_LBN_SELCHANGE(IDC_OBJECT_LIST, OnObjectSelection)
END_MESSAGE_MAP()

void Click(QWidget* w, QPoint at, QEvent::Type type) {
  // Builds a left-button event at a point in the widget's own coordinates. A release reports no
  // button as held, because Qt's button state is the one after the event. sendEvent delivers it
  // before returning, so callers can check the effect at once.
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// The press and the release belong together: a button counts as clicked only when the mouse is
// released over it.
void ClickAt(QWidget* w, QPoint at) {
  Click(w, at, QEvent::MouseButtonPress);
  Click(w, at, QEvent::MouseButtonRelease);
}

// Adds nothing to CDocument; the template needs a document class it can create at run time.
class KRecordingDoc : public CDocument {
  DECLARE_DYNCREATE(KRecordingDoc)
};
IMPLEMENT_DYNCREATE(KRecordingDoc, CDocument)

constexpr UINT kRecordingTemplate = 4242;

// Registers a further document kind whose view records what reaches it. Tests get at that view
// with a dynamic_cast of the frame's active view.
CMultiDocTemplate* AddRecordingTemplate(CKestraneApp& app) {
  auto* t = new CMultiDocTemplate(kRecordingTemplate, RUNTIME_CLASS(KRecordingDoc), RUNTIME_CLASS(KMDIChildWnd),
                                  RUNTIME_CLASS(KRecordingView));
  // The fields are told apart by their position between the newlines, so the empty ones must stay.
  t->SetDocString("\nREC\n\nRecording Files (*.rec)\n.rec\nRecFileType\nRec File Type");
  app.AddDocTemplate(t);
  return t;
}

// Null when no template has the id. Callers use the result directly, so they ask only for ids that
// the program registers.
CDocTemplate* TemplateOf(CKestraneApp& app, UINT id) {
  for (CDocTemplate* t : app.GetDocManager()->GetTemplates())
    if (t->GetResourceId() == id) return t;
  return nullptr;
}
}  // namespace

// Opens a picture, a workspace and a plain text file by path. The extension decides which template
// takes each one, and an unknown extension ends in a message and no document.
TEST_F(AppTest, OpeningAFileGoesTheWayItsExtensionSays) {
  auto app = Start();
  WriteSmallBmp(ProgramFile("PICTURE.BMP"));
  {
    // A workspace file as the program writes it.
    CPrismalDoc doc;
    // The document lives only in this block, so the file is complete and the document gone before
    // the program opens it.
    ASSERT_TRUE(doc.OnSaveDocument(ProgramFile("scene.WSP").c_str()));
  }
  // The file really exists, so the refusal further down is about its type and not about a missing
  // file.
  std::ofstream(ProgramFile("notes.txt")) << "not a document\n";

  ScopedModalAnswerer answers;
  CDocument* picture = app->OpenDocumentFile(ProgramFile("PICTURE.BMP").c_str());
  EXPECT_EQ(TemplateIdOf(picture), UINT(IDR_IMAGE));
  CDocument* scene = app->OpenDocumentFile(ProgramFile("scene.WSP").c_str());
  EXPECT_EQ(TemplateIdOf(scene), UINT(IDR_WORKSPACE));
  EXPECT_NE(dynamic_cast<CPrismalDoc*>(scene), nullptr);
  // Neither open may have shown a dialog. Checking this before an answer is queued keeps the
  // message for the text file out of the count.
  EXPECT_EQ(answers.Runs(), 0);

  CString said;
  answers.Then([&](KModalRun& run) {
    said = MessageOf(run);
    return IDOK;
  });
  EXPECT_EQ(app->OpenDocumentFile(ProgramFile("notes.txt").c_str()), nullptr);
  EXPECT_EQ(said, "File type not recognized.");
  // The refused file left no document behind, nor does it enter the recent list, which is counted
  // next.
  EXPECT_EQ(app->GetDocManager()->GetDocuments().size(), 2u);
  // Both opened files head the recent-file list; a picture opened again is the same document.
  ASSERT_EQ(app->GetRecentFileList()->GetCount(), 2);
  // The latest file is at index 0, so the picture, opened before the workspace, is at 1.
  EXPECT_EQ((*app->GetRecentFileList())[1], picture->GetPathName());
  EXPECT_EQ(app->OpenDocumentFile(ProgramFile("PICTURE.BMP").c_str()), picture);
  EXPECT_EQ(app->GetDocManager()->GetDocuments().size(), 2u);
  Close(app);
}

// Runs the File Open command with a file dialog that is answered by typing a path.
TEST_F(AppTest, FileOpenOffersTheProgramsFilterAndOpensTheChoice) {
  auto app = Start();
  WriteSmallBmp(ProgramFile("shot.jpg.bmp"));
  std::vector<CString> filters;
  DWORD kind = 0;
  ScopedModalAnswerer answers;
  answers.Then([&](KModalRun& run) {
    kind = run.GetKind();
    // Copied into a variable of the test because the dialog's controls are gone once the command
    // returns.
    filters = run.GetItemStrings(AFX_IDC_FILTER);
    run.SetItemText(AFX_IDC_FILENAME, CString(ProgramFile("shot.jpg.bmp").c_str()));
    return IDOK;
  });
  MainOf(*app)->ExecuteCommand(ID_FILE_OPEN);
  EXPECT_EQ(kind, DWORD(KModalRun::kFileDialog));
  // Compared as whole vectors, so the order of the filters counts as well as their wording.
  EXPECT_EQ(filters, (std::vector<CString>{"Common Files", "Workspace Files (*.wsp)", "Environment Files (*.env)",
                                           "Render Setting Files (*.rdr)", "Material Files (*.mat)",
                                           "Image Files (*.bmp;*.jpg;*.pcd;*.pcx;*.tga;*.tif)", "All Files (*.*)"}));
  ASSERT_EQ(app->GetDocManager()->GetDocuments().size(), 1u);
  EXPECT_EQ(TemplateIdOf(app->GetDocManager()->GetDocuments()[0]), UINT(IDR_IMAGE));
  Close(app);
}

// Prepares one normal, one minimized and one maximized workspace frame and a normal frame of
// another document kind, then calls the scaling directly with made-up areas. The real size of the
// main window therefore plays no part in the expected numbers.
TEST_F(AppTest, ScalingMovesNormalWorkspaceFramesOnly) {
  auto app = Start();
  CDocTemplate* workspace = TemplateOf(*app, IDR_WORKSPACE);
  CDocument* doc = workspace->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  std::vector<CFrameWnd*> frames = CDocManager::GetDocumentFrames(doc);
  // Adds windows until there are three, however many the new workspace opened with, and reads the
  // list again after each since it was returned as a copy.
  while (frames.size() < 3) {
    CFrameWnd* f = workspace->CreateNewFrame(doc, nullptr);
    workspace->InitialUpdateFrame(f, doc);
    frames = CDocManager::GetDocumentFrames(doc);
  }
  // The frame of another kind stays where it is.
  CDocument* other = TemplateOf(*app, IDR_MATERIAL)->OpenDocumentFile(nullptr);
  CFrameWnd* otherFrame = CDocManager::GetDocumentFrames(other)[0];
  // Made normal first, so that it can only be spared for its kind and not for its state.
  otherFrame->ShowWindow(SW_SHOWNORMAL);
  otherFrame->MoveWindow(20, 40, 100, 100);
  // Given as position and size, it occupies 10..210 across and 100..300 down.
  frames[0]->MoveWindow(10, 100, 200, 200);
  frames[1]->ShowWindow(SW_SHOWMINIMIZED);
  // Moved before it is maximized, which fixes the normal rectangle it would return to.
  frames[2]->MoveWindow(300, 60, 100, 90);
  frames[2]->ShowWindow(SW_SHOWMAXIMIZED);

  // The placement is compared and not the window rectangle, because it holds the normal position
  // of minimized and maximized frames too.
  WINDOWPLACEMENT before2, before1, beforeOther;
  frames[2]->GetWindowPlacement(&before2);
  frames[1]->GetWindowPlacement(&before1);
  otherFrame->GetWindowPlacement(&beforeOther);

  // 600 high growing to 630: 100..300 becomes 105..315; across nothing changes.
  CMainFrame::ScaleWorkspaceFrames(RECT{0, 0, 800, 600}, RECT{0, 0, 800, 630});
  WINDOWPLACEMENT wp;
  frames[0]->GetWindowPlacement(&wp);
  EXPECT_EQ(wp.rcNormalPosition, (RECT{10, 105, 210, 315}));
  // Narrowing to three quarters truncates: 10 -> 7 (7.5), 210 -> 157 (157.5).
  CMainFrame::ScaleWorkspaceFrames(RECT{0, 0, 800, 630}, RECT{0, 0, 600, 630});
  frames[0]->GetWindowPlacement(&wp);
  // Each edge is scaled on its own, so the width becomes 157 - 7 = 150.
  EXPECT_EQ(wp.rcNormalPosition, (RECT{7, 105, 157, 315}));
  // An area without size scales nothing.
  CMainFrame::ScaleWorkspaceFrames(RECT{0, 0, 800, 0}, RECT{0, 0, 800, 630});
  // The other zero case, an old area without width; either one would otherwise mean a division by
  // zero when the share is worked out.
  CMainFrame::ScaleWorkspaceFrames(RECT{0, 0, 0, 600}, RECT{0, 0, 800, 630});
  frames[0]->GetWindowPlacement(&wp);
  EXPECT_EQ(wp.rcNormalPosition, (RECT{7, 105, 157, 315}));

  frames[1]->GetWindowPlacement(&wp);
  // The state is checked along with the rectangle: the scaling must not restore a minimized or
  // maximized frame.
  EXPECT_TRUE(frames[1]->IsIconic());
  EXPECT_EQ(wp.rcNormalPosition, before1.rcNormalPosition);
  frames[2]->GetWindowPlacement(&wp);
  EXPECT_TRUE(frames[2]->IsZoomed());
  EXPECT_EQ(wp.rcNormalPosition, before2.rcNormalPosition);
  otherFrame->GetWindowPlacement(&wp);
  EXPECT_EQ(wp.rcNormalPosition, beforeOther.rcNormalPosition);
  // Sizing a workspace's windows marks it modified: its question before closing is answered No.
  ScopedModalAnswerer answers;
  answers.ThenButton(IDNO);
  Close(app);
}

// Switches each bar off and on again through its command, then takes the status bar alone to check
// how a document frame follows the change in area.
TEST_F(AppTest, EachBarToggleHidesAndShowsItsBarChecksItsItemAndRescalesTheFrames) {
  auto app = Start();
  CMainFrame* main = MainOf(*app);
  CDocTemplate* workspace = TemplateOf(*app, IDR_WORKSPACE);
  CDocument* doc = workspace->OpenDocumentFile(nullptr);
  CFrameWnd* frame = CDocManager::GetDocumentFrames(doc)[0];
  frame->MoveWindow(40, 80, 200, 160);

  // Pairs each command with the bar object itself. Bars are compared by address below, which still
  // works where two of them have the same id.
  const struct {
    UINT command;
    CControlBar* bar;
  } toggles[] = {
      {ID_WINDOW_STANDARD, &main->GetToolBar(IDW_TOOLBAR_STANDARD)},
      {ID_WINDOW_STATUS, &main->GetStatusBarControl()},
      {ID_WINDOW_PLACEMENT, &main->GetPlacementBar()},
      {ID_WINDOW_MODE, &main->GetToolBar(IDW_TOOLBAR_MODE)},
      {ID_WINDOW_VIEW, &main->GetToolBar(IDW_TOOLBAR_VIEW)},
      {ID_WINDOW_OBJECT, &main->GetToolBar(IDW_TOOLBAR_OBJECT)},
      {ID_WINDOW_OBJECT_LIST, &main->GetObjectListBar()},
  };
  for (const auto& t : toggles) {
    SCOPED_TRACE(t.command);
    EXPECT_TRUE(t.bar->IsWindowVisible());
    app->RunIdleNow();
    // The item stays usable while its bar is shown, since the same command is what hides it.
    EXPECT_TRUE(main->IsCommandEnabled(t.command));
    ASSERT_TRUE(main->ExecuteCommand(t.command));
    EXPECT_FALSE(t.bar->IsWindowVisible());
    // The other bars are untouched (the status bar and the Mode toolbar share their id).
    for (const auto& o : toggles)
      if (o.bar != t.bar) {
        EXPECT_TRUE(o.bar->IsWindowVisible()) << o.command;
      }
    // The second run brings the bar back, so that the next row again starts with all bars visible.
    ASSERT_TRUE(main->ExecuteCommand(t.command));
    EXPECT_TRUE(t.bar->IsWindowVisible());
  }

  // Hiding the status bar makes the area taller: the frame keeps its share of the height.
  frame->MoveWindow(40, 80, 200, 160);
  // The frame was given its first position again just above, because each of the fourteen toggles
  // rescales it and rounding may have shifted its edges.
  RECT before;
  main->GetMDIClientRect(&before);
  ASSERT_TRUE(main->ExecuteCommand(ID_WINDOW_STATUS));
  RECT after;
  main->GetMDIClientRect(&after);
  // Stops here if the area did not grow, as the shares compared below would then say nothing.
  ASSERT_GT(after.bottom, before.bottom);
  EXPECT_EQ(after.right, before.right);
  WINDOWPLACEMENT wp;
  frame->GetWindowPlacement(&wp);
  // The width of the area is unchanged, so the side edges are expected exactly.
  EXPECT_EQ(wp.rcNormalPosition.left, 40);
  EXPECT_EQ(wp.rcNormalPosition.right, 240);
  // Compares the edge's share of the height, allowing one pixel for truncation. Were the area to
  // grow from 600 to 630, the top edge would go from 80 to 84, and both shares would be about
  // 0.133.
  EXPECT_NEAR(double(wp.rcNormalPosition.top) / after.bottom, 80.0 / before.bottom, 1.0 / after.bottom);
  EXPECT_NEAR(double(wp.rcNormalPosition.bottom) / after.bottom, 240.0 / before.bottom, 1.0 / after.bottom);
  // Confirms that the edge really moved; with a very small growth of the area an unmoved edge
  // could pass the tolerance above.
  EXPECT_GT(wp.rcNormalPosition.bottom, 240);
  // Sizing a workspace's windows marks it modified: its question before closing is answered No.
  ScopedModalAnswerer answers;
  answers.ThenButton(IDNO);
  Close(app);
}

// Hides one bar, closes the program and starts it again, once for each of three bars. Only the bar
// hidden in that pass may be missing afterwards.
TEST_F(AppTest, TheBarStateComesBackWithoutTheStatusBarAndModeToolbarMixedUp) {
  for (UINT hidden : {UINT(ID_WINDOW_MODE), UINT(ID_WINDOW_STATUS), UINT(ID_WINDOW_OBJECT_LIST)}) {
    SCOPED_TRACE(hidden);
    // Clears the settings left by the previous pass, so each one starts with all bars shown;
    // remove does not mind a file that is absent.
    std::filesystem::remove(IniPath());
    auto app = Start();
    ASSERT_TRUE(MainOf(*app)->ExecuteCommand(hidden));
    // The first run has to end before the second starts, since that is how the bar state gets from
    // one to the other.
    Close(app);

    auto again = Start();
    CMainFrame* main = MainOf(*again);
    // The expected visibility is computed: true unless this bar is the hidden one. Thus the same
    // three lines serve each pass and also catch a wrong bar being hidden.
    EXPECT_EQ(main->GetToolBar(IDW_TOOLBAR_MODE).IsWindowVisible(), hidden != ID_WINDOW_MODE);
    EXPECT_EQ(main->GetStatusBarControl().IsWindowVisible(), hidden != ID_WINDOW_STATUS);
    EXPECT_EQ(main->GetObjectListBar().IsWindowVisible(), hidden != ID_WINDOW_OBJECT_LIST);
    EXPECT_TRUE(main->GetToolBar(IDW_TOOLBAR_STANDARD).IsWindowVisible());
    EXPECT_TRUE(main->GetPlacementBar().IsWindowVisible());
    Close(again);
  }
}

// Uses two windows of the recording view to see who receives the main frame's palette message, and
// which window handle comes with it.
TEST_F(AppTest, PaletteMessagesReachTheActiveView) {
  // In force before the program starts and until the test ends, so every step runs at 8 bits per
  // pixel.
  ScopedDisplayBitsPerPixel depth(8);
  auto app = Start();
  CMainFrame* main = MainOf(*app);
  // No document window: the palette is not taken.
  EXPECT_EQ(main->SendMessage(WM_QUERYNEWPALETTE), 0);

  CMultiDocTemplate* recording = AddRecordingTemplate(*app);
  CDocument* first = recording->OpenDocumentFile(nullptr);
  CDocument* second = recording->OpenDocumentFile(nullptr);
  auto* view1 = dynamic_cast<KRecordingView*>(CDocManager::GetDocumentFrames(first)[0]->GetActiveView());
  auto* view2 = dynamic_cast<KRecordingView*>(CDocManager::GetDocumentFrames(second)[0]->GetActiveView());
  ASSERT_TRUE(view1 && view2);
  // The window opened last must be the active one; all the expectations that follow depend on it.
  ASSERT_EQ(main->MDIGetActive()->GetActiveView(), view2);

  // Taking the palette: only the active view hears, with its own window.
  EXPECT_NE(main->SendMessage(WM_QUERYNEWPALETTE), 0);
  // Equality with a one-element vector also rules out a second message.
  EXPECT_EQ(view2->received, std::vector<HWND>{view2->GetSafeHwnd()});
  EXPECT_TRUE(view1->received.empty());

  // A changed palette: every window hears, each told which view is active.
  view2->received.clear();
  main->SendMessage(WM_PALETTECHANGED);
  // The inactive view gets the other view's handle, by which it can tell that it is not the active
  // one.
  EXPECT_EQ(view1->received, std::vector<HWND>{view2->GetSafeHwnd()});
  EXPECT_EQ(view2->received, std::vector<HWND>{view2->GetSafeHwnd()});
  Close(app);
}

// The caption is made of the window number, the title, a star when modified, and the view's own
// text. The number appears only when a document has more than one window.
TEST_F(AppTest, DocumentFrameCaptionsNumberTheWindowsAndNameTheView) {
  auto app = Start();
  CMultiDocTemplate* recording = AddRecordingTemplate(*app);
  CDocument* doc = recording->OpenDocumentFile(nullptr);
  doc->SetTitle("SCENE.WSP");
  CFrameWnd* first = CDocManager::GetDocumentFrames(doc)[0];
  // Rebuilds the caption at once, so the test does not wait for an update by the frame.
  first->OnUpdateFrameTitle(TRUE);
  // One window: no number.
  EXPECT_EQ(first->GetWindowText(), "SCENE.WSP Cam1 Type:Camera");

  CFrameWnd* second = recording->CreateNewFrame(doc, nullptr);
  // Completes the frame that CreateNewFrame only created, so that its view is initialised before
  // its caption is read.
  recording->InitialUpdateFrame(second, doc);
  // Renumbers the document's windows before the captions are rebuilt.
  CDocManager::UpdateFrameCounts(doc);
  doc->SetModifiedFlag(TRUE);
  // The second frame is refreshed before the first and still shows 2, so the number does not
  // depend on the order of refreshing.
  second->OnUpdateFrameTitle(TRUE);
  first->OnUpdateFrameTitle(TRUE);
  EXPECT_EQ(second->GetWindowText(), "<2> SCENE.WSP* Cam1 Type:Camera");
  EXPECT_EQ(first->GetWindowText(), "<1> SCENE.WSP* Cam1 Type:Camera");

  // A frame whose view adds nothing shows the document alone.
  CDocument* material = TemplateOf(*app, IDR_MATERIAL)->OpenDocumentFile(nullptr);
  CFrameWnd* materialFrame = CDocManager::GetDocumentFrames(material)[0];
  materialFrame->OnUpdateFrameTitle(TRUE);
  EXPECT_EQ(materialFrame->GetWindowText(), material->GetTitle());
  doc->SetModifiedFlag(FALSE);
  material->SetModifiedFlag(FALSE);
  Close(app);
}

// Feeds fixed sizes to the About box through two replaceable functions, reads the texts it shows,
// and then tries its Help button.
TEST_F(AppTest, TheAboutBoxShowsTitleMemoryAndFreeSpaceInKilobytes) {
  auto app = Start();
  // Copies of the real functions, kept to be put back after the loop. The accessors return
  // references, which is why they can be assigned to below.
  auto oldMemory = CAboutDlg::PhysicalMemory();
  auto oldDisk = CAboutDlg::FreeDiskSpace();
  // Sizes are in bytes and shown in whole kilobytes, rounded down: the 1023 bytes above 16 GB do
  // not add one, which leaves 16777216 KB. An empty optional means the size could not be found and
  // shows as Unavailable.
  const struct {
    std::optional<std::uint64_t> memory;
    std::optional<std::uint64_t> disk;
    const char* memoryText;
    const char* diskText;
  } cases[] = {
      {512ull << 20, 3ull << 30, "524288 KB", "3145728 KB Free"},
      // More than 4 GB free: 5 TB is 5368709120 KB, beyond 32 bits.
      {(16ull << 30) + 1023, 5ull << 40, "16777216 KB", "5368709120 KB Free"},
      {2048, std::nullopt, "2 KB", "Unavailable"},
  };
  for (const auto& c : cases) {
    CAboutDlg::PhysicalMemory() = [&] { return c.memory; };
    CAboutDlg::FreeDiskSpace() = [&] { return c.disk; };
    // Filled while the box is open. An id that was not read would give an empty string and fail
    // the comparison.
    std::map<UINT, CString> texts;
    UINT templateId = 0;
    ScopedModalAnswerer answers;
    answers.Then([&](KModalRun& run) {
      templateId = run.GetTemplateId();
      for (UINT id : {UINT(IDC_TITLE_LINE), UINT(IDC_INFO_LINE), UINT(IDC_ABOUT_MEMORY), UINT(IDC_ABOUT_DISK)})
        texts[id] = run.GetItemText(id);
      return IDOK;
    });
    ASSERT_TRUE(MainOf(*app)->ExecuteCommand(ID_APP_ABOUT));
    EXPECT_EQ(templateId, UINT(IDD_ABOUTBOX));
    EXPECT_EQ(texts[IDC_TITLE_LINE], "Kestrane");
    EXPECT_FALSE(texts[IDC_INFO_LINE].IsEmpty());
    EXPECT_EQ(texts[IDC_ABOUT_MEMORY], c.memoryText);
    EXPECT_EQ(texts[IDC_ABOUT_DISK], c.diskText);
    EXPECT_EQ(answers.Unexpected(), 0);
  }
  // Must happen before the box opens again below: the functions set in the loop refer to its
  // variables, which no longer exist.
  CAboutDlg::PhysicalMemory() = oldMemory;
  CAboutDlg::FreeDiskSpace() = oldDisk;

  // "Help..." goes to the help stand-in, which says help is not here; the box stays open.
  std::vector<CString> said;
  ScopedModalAnswerer answers;
  // The message comes up inside ClickItem, while this answer is still running. The answer for the
  // message is therefore second in the queue, and the box itself closes only after that message
  // has.
  answers.Then([&](KModalRun& run) {
    run.ClickItem(ID_HELP);
    return IDOK;
  });
  answers.Then([&](KModalRun& run) {
    said.push_back(MessageOf(run));
    return IDOK;
  });
  ASSERT_TRUE(MainOf(*app)->ExecuteCommand(ID_APP_ABOUT));
  EXPECT_EQ(said, std::vector<CString>{kHelpUnavailableText});
  EXPECT_EQ(answers.Unexpected(), 0);
  Close(app);
}

// Sends five command ids through the main frame and expects the same text from each.
TEST_F(AppTest, TheHelpCommandsGoToTheHelpStandIn) {
  auto app = Start();
  for (UINT id : {57666u, 57667u, 57668u, 57669u, 57670u}) {
    SCOPED_TRACE(id);
    CString said;
    // Each id gets its own answerer and its own string, so a message from one command cannot pass
    // for that of the next.
    ScopedModalAnswerer answers;
    answers.Then([&](KModalRun& run) {
      said = MessageOf(run);
      return IDOK;
    });
    EXPECT_TRUE(MainOf(*app)->ExecuteCommand(id));
    EXPECT_EQ(said, kHelpUnavailableText);
  }
  Close(app);
}

// Sets a few statistics, ends the program and looks for them in a second run; the file in the
// program's folder is the link between the two.
TEST_F(AppTest, LastStatisticsAreKeptInTheirFileAcrossRuns) {
  auto app = Start();
  CMainFrame* main = MainOf(*app);
  // Makes sure the run starts without statistics, so that the values found later are the ones set
  // here.
  EXPECT_FALSE(main->m_lastStats.HasStatistics());
  main->m_lastStats.octreeSize = 64;
  main->m_lastStats.primaryRays = 12345;
  main->m_lastStats.name = "Cam1";
  Close(app);
  ASSERT_TRUE(std::filesystem::exists(ProgramFile("RENSTAT.PSL")));

  auto again = Start();
  EXPECT_EQ(MainOf(*again)->m_lastStats.octreeSize, 64u);
  EXPECT_EQ(MainOf(*again)->m_lastStats.primaryRays, 12345u);
  EXPECT_EQ(MainOf(*again)->m_lastStats.name, "Cam1");
  Close(again);
}

// Covers both directions of failure: a file too short to read at the start, and a name that cannot
// be written at the end. Each gives a single message and does not stop the program.
TEST_F(AppTest, ADamagedOrUnwritableStatisticsFileIsReportedOnceAndTheProgramGoesOn) {
  {
    // The inner block closes the stream, which writes the bytes out before the program reads the
    // file.
    std::ofstream out(ProgramFile("RENSTAT.PSL"), std::ios::binary);
    out << "abc";
  }
  std::vector<CString> said;
  ScopedModalAnswerer answers;
  // Queued ahead of the start, because the message appears while the program is starting and
  // before the dialog of the next answer.
  answers.Then([&](KModalRun& run) {
    said.push_back(MessageOf(run));
    return IDOK;
  });
  answers.ThenButton(IDCANCEL);  // the start's File New
  auto app = Start(&answers);
  ASSERT_EQ(said.size(), 1u);
  // Only the file's name is required in the message; its wording is left open.
  EXPECT_NE(std::string(said[0].c_str()).find("RENSTAT.PSL"), std::string::npos) << said[0].c_str();
  CMainFrame* main = MainOf(*app);
  ASSERT_NE(main, nullptr);
  // The three bytes must not be taken over in part: the statistics keep their initial values.
  EXPECT_FALSE(main->m_lastStats.HasStatistics());
  EXPECT_EQ(main->m_lastStats.primaryRays, 0u);

  // The file cannot be written (a folder holds its name): said once, and the program closes.
  std::filesystem::remove(ProgramFile("RENSTAT.PSL"));
  // A folder of that name makes writing fail whatever the access rights are. The file had to be
  // removed first, as both cannot share a name.
  std::filesystem::create_directory(ProgramFile("RENSTAT.PSL"));
  main->m_lastStats.octreeSize = 8;
  // Drops the message from the start, so the final count is about closing alone.
  said.clear();
  answers.Then([&](KModalRun& run) {
    said.push_back(MessageOf(run));
    return IDOK;
  });
  // The result is still 0, so failing to save the statistics does not count as a failure of the
  // program.
  EXPECT_EQ(Close(app), 0);
  EXPECT_EQ(said.size(), 1u);
  EXPECT_EQ(answers.Unexpected(), 0);
}

// Announces a render, tries to close the main window, and then reports the render as done so that
// the program can end.
TEST_F(AppTest, ClosingWhileARenderIsRegisteredIsRefused) {
  auto app = Start();
  CMainFrame* main = MainOf(*app);
  // A registered render: a job that has started and not finished.
  KRenderJob job;
  job.outputName = "SCENE";
  // The job travels as a pointer, so it has to live until the done message has been sent; as a
  // local of the whole test it does.
  main->SendMessage(WM_RENDER_START, 0, reinterpret_cast<LPARAM>(&job));
  CString said;
  {
    // The block limits the answerer to the refused attempt, leaving the real close at the end
    // without it.
    ScopedModalAnswerer answers;
    answers.Then([&](KModalRun& run) {
      said = MessageOf(run);
      return IDOK;
    });
    // SendMessage returns after the handling is finished, so the text is already set when it is
    // compared.
    main->SendMessage(WM_CLOSE);
  }
  EXPECT_EQ(said, "You must stop rendering before closing the program.");
  EXPECT_EQ(app->m_pMainWnd, main);
  // The refusal must come before anything is saved: either there is no settings file yet or it
  // holds no window position.
  EXPECT_FALSE(std::filesystem::exists(IniPath()) &&
               !CIniFile(IniPath()).GetString("MainWindow", "WindowPos", "").IsEmpty());
  // Takes the job off the register; without this the closing below would be refused as well.
  main->SendMessage(WM_RENDER_DONE, 0, reinterpret_cast<LPARAM>(&job));
  Close(app);
}

// Tests the two dialog bars directly, without a document: the placement edits first, then the
// object list.
TEST_F(AppTest, ThePlacementBarShowsTheVectorThatRelativePicks) {
  auto app = Start();
  CPlacementBar& bar = MainOf(*app)->GetPlacementBar();
  bar.SetXYZ(CVector(1.5, -2.0, 1e6), CVector(0.25, 0.0, -3.125));
  EXPECT_EQ(bar.m_editX.GetWindowText(), "1.500000");
  EXPECT_EQ(bar.m_editY.GetWindowText(), "-2.000000");
  EXPECT_EQ(bar.m_editZ.GetWindowText(), "1000000.000000");
  bar.m_relative.SetCheck(BST_CHECKED);
  EXPECT_TRUE(bar.IsRelative());
  // Passes the same two vectors as before, so the check box alone decides: unchecked shows the
  // first, checked the second. Values have six decimals, so 1e6 read 1000000.000000 above.
  bar.SetXYZ(CVector(1.5, -2.0, 1e6), CVector(0.25, 0.0, -3.125));
  EXPECT_EQ(bar.m_editX.GetWindowText(), "0.250000");
  EXPECT_EQ(bar.m_editY.GetWindowText(), "0.000000");
  EXPECT_EQ(bar.m_editZ.GetWindowText(), "-3.125000");

  // The object list keeps its entries sorted, each with its root, several selected at once.
  CObjectListBar& list = MainOf(*app)->GetObjectListBar();
  // Made-up addresses that only serve as distinguishable values; the list must store and return
  // them without looking at what they point to.
  auto* a = reinterpret_cast<KRoot*>(0x10);
  auto* b = reinterpret_cast<KRoot*>(0x20);
  auto* c = reinterpret_cast<KRoot*>(0x30);
  list.AddEntry("Sphere", a);
  list.AddEntry("camera 1", b);
  list.AddEntry("Box", c);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.m_list.GetText(0), "Box");
  // Shows that sorting ignores case: by character code the capital S of Sphere would come before
  // the small c.
  EXPECT_EQ(list.m_list.GetText(1), "camera 1");
  // Sphere was added first and now stands last, and its root has moved along with it.
  EXPECT_EQ(list.GetItemData(2), a);
  list.SetSel(0, TRUE);
  list.SetSel(2, TRUE);
  // The result follows the list's order, so Box comes first although it was added last.
  EXPECT_EQ(list.GetSelectedData(), (std::vector<KRoot*>{c, a}));
  MainOf(*app)->SetObjectListDocument(nullptr);
  EXPECT_EQ(list.GetCount(), 3);  // already detached: nothing changes
  Close(app);
}

// Clicks real widgets in both dialog bars and expects the active document view to be told, through
// its message map.
TEST_F(AppTest, ClicksInTheDialogBarsReachTheFramesRoute) {
  auto app = Start();
  CMainFrame* main = MainOf(*app);
  CMultiDocTemplate* recording = AddRecordingTemplate(*app);
  CDocument* doc = recording->OpenDocumentFile(nullptr);
  auto* view = dynamic_cast<KRecordingView*>(CDocManager::GetDocumentFrames(doc)[0]->GetActiveView());
  ASSERT_NE(view, nullptr);

  auto* check = dynamic_cast<QAbstractButton*>(WidgetOf(&main->GetPlacementBar().m_relative));
  ASSERT_NE(check, nullptr);
  ClickAt(check, check->rect().center());
  EXPECT_TRUE(main->GetPlacementBar().IsRelative());

  CListBox& list = main->GetObjectListBar().m_list;
  // The list sorts its entries, so Sphere ends up at index 1 and is the one clicked below.
  list.AddString("Sphere");
  list.AddString("Box");
  auto* widget = dynamic_cast<QListWidget*>(WidgetOf(&list));
  ASSERT_NE(widget, nullptr);
  // List widgets receive the mouse on their viewport, and visualItemRect gives its rectangle in
  // the viewport's coordinates, so the two fit together.
  ClickAt(widget->viewport(), widget->visualItemRect(widget->item(1)).center());
  EXPECT_EQ(list.GetSel(1), 1);
  // Exactly one note per click, in the order of the clicks.
  EXPECT_EQ(view->notes, (std::vector<std::string>{"relative", "objects"}));
  Close(app);
}

// Expects each of the 17 cursors to load and no two to be the same.
TEST_F(AppTest, TheModellingCursorsAreLoadedAndEachIsItsOwn) {
  auto app = Start();
  for (int i = 0; i < 17; ++i) {
    EXPECT_NE(app->m_cursors[i], nullptr) << "cursor " << i << " did not load";
    // Comparing with the lower indices only covers each pair once, 136 in all. The null check
    // above names a cursor that did not load, where two such would here merely look equal.
    for (int j = 0; j < i; ++j) EXPECT_NE(app->m_cursors[i], app->m_cursors[j]) << "cursors " << j << " and " << i;
  }
  EXPECT_EQ(Close(app), 0);
}
