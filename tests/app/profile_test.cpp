// Start-up and exit with the profile: document kinds, stored arrangements, the main window's
// stored placement, the data folder and the start-up box.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "app/kestrane_app.h"
#include "app/mainfrm.h"
#include "platform/core/document.h"
#include "platform/ui/doctemplate.h"
#include "resources/ids.h"
#include "tests/app/app_fixture.h"

namespace {
// Splits the text at line feeds and drops one trailing carriage return, so a section header
// compares equal whether the file ends its lines with CR LF or LF. Empty lines are kept, which is
// why the caller tests for them before reading the first character.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}
}  // namespace

TEST_F(AppTest, DocumentKindsAreRegisteredInOrderAndFileNewOffersTheFour) {
  std::vector<CString> offered;
  ScopedModalAnswerer answers;
  // The strings are copied out while the box is up; Cancel then ends it, so the start goes on
  // without a new document.
  answers.Then([&](KModalRun& run) {
    offered = run.GetItemStrings(AFX_IDC_LISTBOX);
    return IDCANCEL;
  });
  auto app = Start(&answers);
  const auto& templates = app->GetDocManager()->GetTemplates();
  // The loop below indexes five templates, so a wrong count has to end the test here.
  ASSERT_EQ(templates.size(), 5u);
  const struct {
    UINT id;
    const char* fileNewName;
    const char* filter;
    const char* ext;
    const char* typeName;
  } expected[] = {
      {3, "Workspace", "Workspace Files (*.wsp)", ".wsp", "Workspace File Type"},
      {113, "Render Settings", "Render Files (*.rdr)", ".rdr", "Render File Type"},
      {4, "Environment", "Environment Files (*.env)", ".env", "Environment File Type"},
      {5, "Material", "Material Files (*.mat)", ".mat", "Material File Type"},
      {110, "", "Image Files (*.bmp,*.jpg,*.pcx,*.tif,*.tga,*.pcd)", ".jpg", "Image File Type"},
  };
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(templates[i]->GetResourceId(), expected[i].id);
    EXPECT_EQ(templates[i]->GetDocString(CDocTemplate::windowTitle), "");
    EXPECT_EQ(templates[i]->GetDocString(CDocTemplate::fileNewName), expected[i].fileNewName);
    EXPECT_EQ(templates[i]->GetDocString(CDocTemplate::filterName), expected[i].filter);
    EXPECT_EQ(templates[i]->GetDocString(CDocTemplate::filterExt), expected[i].ext);
    EXPECT_EQ(templates[i]->GetDocString(CDocTemplate::regFileTypeName), expected[i].typeName);
  }
  // The start asked for a new document's kind, the image kind not among them.
  EXPECT_EQ(offered, (std::vector<CString>{"Workspace", "Render Settings", "Environment", "Material"}));
  // Zero means that no modal run came up beyond the one answered above.
  EXPECT_EQ(answers.Unexpected(), 0);
  Close(app);
}

TEST_F(AppTest, ArrangementsDefaultWhenMissingAndEveryKeyIsWrittenAtExit) {
  auto app = Start();
  for (int a = 0; a < 2; ++a) {
    EXPECT_EQ(app->m_snapshotNames[a], "NONE");
    for (int t = 0; t < 4; ++t) {
      EXPECT_EQ(app->m_snapshotCounts[t][a], 0);
      // The indexes are view type, arrangement, then window. With nothing stored each slot must
      // equal a value-initialised rectangle.
      for (int n = 0; n < 4; ++n) EXPECT_EQ(app->m_snapshotRects[t][a][n], KSnapshotRect{});
    }
  }
  // One value changed to see it written where its key says.
  app->m_snapshotNames[1] = "Quad";
  // A count of 2 covers windows 0 and 1, while the rectangle changed next is number 2. Finding it
  // in the file shows that rectangles past the count are written as well.
  app->m_snapshotCounts[kArrangedCamera][1] = 2;
  app->m_snapshotRects[kArrangedCamera][1][2] = {10, 20, 5000, 9999};
  Close(app);

  // The file is read after Close, because the arrangements are written at exit.
  CIniFile ini(IniPath());
  for (int a = 0; a < 2; ++a) {
    const std::string section = "WinSnapshot" + std::to_string(a);
    EXPECT_EQ(ini.GetString(section.c_str(), "Name", "missing"), a == 0 ? "NONE" : "Quad");
    for (const char* type : {"Top", "Front", "Right", "Camera"}) {
      // The fallback "missing" tells an absent key from one stored as 0; an empty or zero fallback
      // would hide the difference.
      EXPECT_EQ(ini.GetString(section.c_str(), (std::string(type) + "Count").c_str(), "missing"),
                a == 1 && std::string(type) == "Camera" ? "2" : "0");
      for (const char* side : {"Left", "Top", "Right", "Bottom"})
        for (int n = 0; n < 4; ++n) {
          // The key is view type, side and window number run together: "Camera", "Left" and 2 give
          // CameraLeft2.
          const std::string key = std::string(type) + side + std::to_string(n);
          EXPECT_NE(ini.GetString(section.c_str(), key.c_str(), "missing"), "missing") << section << " " << key;
        }
    }
  }
  EXPECT_EQ(ini.GetString("WinSnapshot1", "CameraLeft2", ""), "10");
  EXPECT_EQ(ini.GetString("WinSnapshot1", "CameraTop2", ""), "20");
  EXPECT_EQ(ini.GetString("WinSnapshot1", "CameraRight2", ""), "5000");
  EXPECT_EQ(ini.GetString("WinSnapshot1", "CameraBottom2", ""), "9999");
  // The same key in the other section still holds 0, so the change to arrangement 1 did not leak
  // into arrangement 0.
  EXPECT_EQ(ini.GetString("WinSnapshot0", "CameraBottom2", ""), "0");

  // The keys of a section in the order written: the name, the counts Front, Right, Top, Camera,
  // then the rectangles in the same order of view types.
  std::vector<std::string> keys;
  bool inSection = false;
  for (const std::string& line : Lines(IniText())) {
    // Any header line sets the flag anew, so keys are gathered from [WinSnapshot0] until the next
    // section begins.
    if (!line.empty() && line[0] == '[') inSection = line == "[WinSnapshot0]";
    else if (inSection && line.find('=') != std::string::npos) keys.push_back(line.substr(0, line.find('=')));
  }
  // One name and four counts make 5; four view types by four sides by four windows make 64.
  ASSERT_EQ(keys.size(), 5u + 64u);
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 5),
            (std::vector<std::string>{"Name", "FrontCount", "RightCount", "TopCount", "CameraCount"}));
  EXPECT_EQ(keys[5], "FrontLeft0");
  // A view type takes 4 sides by 4 windows, 16 keys, so the first Right key stands at 5 + 16 = 21.
  EXPECT_EQ(keys[5 + 16], "RightLeft0");
  EXPECT_EQ(keys[5 + 32], "TopLeft0");
  EXPECT_EQ(keys[5 + 48], "CameraLeft0");
  EXPECT_EQ(keys.back(), "CameraBottom3");
}

// Counts are clamped to 0 through 4 on reading: 9 and 1000000 become 4, -2 becomes 0, and 3 and 4
// stay. Without that, loops over the four rectangle slots could run past the array.
TEST_F(AppTest, StoredArrangementsAreReadBackAndCountsKeptWithinFour) {
  WriteIni("[WinSnapshot0]\nName=Layout A\nTopCount=3\nFrontCount=9\nRightCount=-2\nCameraCount=4\n"
           "TopLeft1=11\nTopTop1=22\nTopRight1=33\nTopBottom1=44\n"
           "[WinSnapshot1]\nName=B\nCameraCount=1000000\n");
  auto app = Start();
  EXPECT_EQ(app->m_snapshotNames[0], "Layout A");
  EXPECT_EQ(app->m_snapshotNames[1], "B");
  EXPECT_EQ(app->m_snapshotCounts[kArrangedTop][0], 3);
  EXPECT_EQ(app->m_snapshotCounts[kArrangedFront][0], 4);
  EXPECT_EQ(app->m_snapshotCounts[kArrangedRight][0], 0);
  EXPECT_EQ(app->m_snapshotCounts[kArrangedCamera][0], 4);
  EXPECT_EQ(app->m_snapshotCounts[kArrangedCamera][1], 4);
  // In TopTop1 the first Top is the view type and the second the side, so 22 lands in the
  // rectangle's second value.
  EXPECT_EQ(app->m_snapshotRects[kArrangedTop][0][1], (KSnapshotRect{11, 22, 33, 44}));
  // Window 0 has no keys in the file, so its rectangle keeps the default although the count of 3
  // includes it.
  EXPECT_EQ(app->m_snapshotRects[kArrangedTop][0][0], KSnapshotRect{});
  Close(app);
}

// The stored "WindowPos" and the show command of the start decide how the window opens, and
// whether the start asks for a new document.
TEST_F(AppTest, StoredPlacementIsRestoredAsTheStartAndTheValueSay) {
  // The last four of the ten stored numbers, as left, top, right and bottom. The first two are the
  // flags and the show command.
  const RECT stored{40, 30, 440, 330};
  const struct {
    const char* value;
    int startShow;
    bool stored;  // the stored normal rectangle is taken
    UINT showCmd;
    // False exactly in the cases where the window ends up minimized, whether the stored value or
    // the start made it so.
    bool asksForNew;
  } cases[] = {
      {"0,1,-1,-1,-1,-1,40,30,440,330", SW_SHOWNORMAL, true, SW_SHOWNORMAL, true},
      {"2,3,-1,-1,-1,-1,40,30,440,330", SW_SHOWNORMAL, true, SW_SHOWMAXIMIZED, true},
      {"0,2,-1,-1,-1,-1,40,30,440,330", SW_SHOWNORMAL, true, SW_SHOWMINIMIZED, false},
      // Started minimized: minimized at the stored rectangle, no new document.
      {"0,1,-1,-1,-1,-1,40,30,440,330", SW_SHOWMINIMIZED, true, SW_SHOWMINIMIZED, false},
      // Started maximized over a normal placement.
      {"0,1,-1,-1,-1,-1,40,30,440,330", SW_SHOWMAXIMIZED, true, SW_SHOWMAXIMIZED, true},
      // A hidden or unknown stored show command counts as normal: the window is always seen.
      {"0,0,-1,-1,-1,-1,40,30,440,330", SW_SHOWNORMAL, true, SW_SHOWNORMAL, true},
      {"0,77,-1,-1,-1,-1,40,30,440,330", SW_SHOWNORMAL, true, SW_SHOWNORMAL, true},
      // No usable placement: maximized when started normally.
      {"0,1,-1,-1,-1,-1,30000,30000,30400,30300", SW_SHOWNORMAL, false, SW_SHOWMAXIMIZED, true},
      {"0,1,-1,-1,-1,-1,40,30,440", SW_SHOWNORMAL, false, SW_SHOWMAXIMIZED, true},
      {"0,1,-1,-1,-1,-1,40,x,440,330", SW_SHOWNORMAL, false, SW_SHOWMAXIMIZED, true},
      {"7,1,-1,-1,-1,-1,40,30,440,330", SW_SHOWNORMAL, false, SW_SHOWMAXIMIZED, true},
      {"", SW_SHOWNORMAL, false, SW_SHOWMAXIMIZED, true},
      // No usable placement, started minimized: minimized and no question.
      {"garbage", SW_SHOWMINIMIZED, false, SW_SHOWMINIMIZED, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " start " + std::to_string(c.startShow));
    WriteIni(std::string("[MainWindow]\nWindowPos=") + c.value + "\n");
    ScopedModalAnswerer answers;
    // An answer is queued just where a box is expected, so a question in a minimized start shows
    // up in the counts below.
    if (c.asksForNew) answers.ThenButton(IDCANCEL);
    auto app = Start(&answers, [&](CKestraneApp& a) { a.m_nCmdShow = c.startShow; });
    CMainFrame* main = MainOf(*app);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsWindowVisible());
    WINDOWPLACEMENT wp;
    main->GetWindowPlacement(&wp);
    EXPECT_EQ(wp.showCmd, c.showCmd);
    // When the value is refused the test does not pin the default rectangle; it rules out that the
    // far-off one was taken over.
    if (c.stored) EXPECT_EQ(wp.rcNormalPosition, stored);
    else EXPECT_NE(wp.rcNormalPosition, (RECT{30000, 30000, 30400, 30300}));
    EXPECT_EQ(answers.Runs(), c.asksForNew ? 1 : 0);
    EXPECT_EQ(answers.Unexpected(), 0);
    // Closing stores a placement again, so the next pass has to write its own value afterwards, as
    // it does at its top.
    Close(app);
  }
}

TEST_F(AppTest, ClosingStoresThePlacementThatTheNextStartRestores) {
  {
    // The inner block ends this answerer before the second start makes its own.
    ScopedModalAnswerer answers;
    answers.ThenButton(IDCANCEL);
    WriteIni("[MainWindow]\nWindowPos=0,1,-1,-1,-1,-1,50,60,850,700\n");
    auto app = Start(&answers);
    MainOf(*app)->ShowWindow(SW_SHOWMAXIMIZED);
    Close(app);
  }
  const CString value = CIniFile(IniPath()).GetString("MainWindow", "WindowPos", "");
  unsigned flags = 9, show = 9;
  int v[8] = {};
  // All ten numbers must convert. The first four of v are skipped by the checks; v[4] to v[7] hold
  // the normal rectangle.
  ASSERT_EQ(std::sscanf(value.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &flags, &show, &v[0], &v[1], &v[2], &v[3],
                        &v[4], &v[5], &v[6], &v[7]),
            10)
      << value.c_str();
  EXPECT_EQ(flags, 2u);
  EXPECT_EQ(show, unsigned(SW_SHOWMAXIMIZED));
  // The window was closed maximized, yet the stored rectangle is the normal one, so a later
  // restore has somewhere to return to.
  EXPECT_EQ((RECT{v[4], v[5], v[6], v[7]}), (RECT{50, 60, 850, 700}));

  // The next start is maximized and returns to the stored rectangle when restored.
  ScopedModalAnswerer answers;
  answers.ThenButton(IDCANCEL);
  auto app = Start(&answers);
  CMainFrame* main = MainOf(*app);
  EXPECT_TRUE(main->IsZoomed());
  main->ShowWindow(SW_RESTORE);
  WINDOWPLACEMENT wp;
  main->GetWindowPlacement(&wp);
  EXPECT_EQ(wp.showCmd, unsigned(SW_SHOWNORMAL));
  EXPECT_EQ(wp.rcNormalPosition, (RECT{50, 60, 850, 700}));
  // Closing normal stores flags 0.
  Close(app);
  // The trailing comma matters: without it a show command such as 10 would also match.
  EXPECT_EQ(CIniFile(IniPath()).GetString("MainWindow", "WindowPos", "").Left(4), "0,1,");
}

TEST_F(AppTest, TheCurrentFolderBecomesTheDataFolderWhenItExists) {
  std::filesystem::create_directory(ProgramFile("OBJSTORE"));
  auto app = Start();
  // The expected path is made canonical because the temporary folder may be reached through a
  // symbolic link, while the current path comes back resolved.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(ProgramFile("OBJSTORE")));
  Close(app);

  // Without one the folder stays and nothing is said.
  std::filesystem::remove(ProgramFile("OBJSTORE"));
  // The first start moved the process into the folder just removed, so the second must begin from
  // one that exists.
  std::filesystem::current_path(m_cwd);
  ScopedModalAnswerer answers;
  answers.ThenButton(IDCANCEL);
  auto again = Start(&answers);
  EXPECT_EQ(std::filesystem::current_path(), m_cwd);
  // The single run is the new-document question; a message about the absent folder would make it
  // two.
  EXPECT_EQ(answers.Runs(), 1);
  Close(again);
}

TEST_F(AppTest, TheStartupBoxShowsUntilTheClockReadsThreeSecondsPastTheStart) {
  std::time_t now = 1000;
  int pauses = 0;
  // Stays true if no pause happens at all, so it means something only together with the check of
  // the pause count.
  bool boxShownWhileHeld = true;
  // Looks for the box by its label's exact text among the visible top-level widgets, so a box that
  // exists but is hidden does not count.
  auto boxShown = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible())
        for (QLabel* label : w->findChildren<QLabel*>())
          if (label->text() == QStringLiteral("Initializing Program...")) return true;
    return false;
  };
  // The callbacks hold the test's locals by reference, so the app has to be closed before the test
  // returns.
  auto app = Start(nullptr, [&](CKestraneApp& a) {
    a.m_holdStartupBox = TRUE;
    a.m_clock = [&] { return now; };
    a.m_pause = [&] {
      boxShownWhileHeld = boxShownWhileHeld && boxShown();
      ++pauses;
      // Half a second per reading: the whole-second clock moves every second pause.
      static int halves = 0;
      // The clock starts at 1000 and moves on pauses 2, 4 and 6, reaching 1003 at the sixth, which
      // ends the hold. The static counter outlives the test; six pauses leave it even, so a repeat
      // in the same process counts alike.
      if (++halves % 2 == 0) ++now;
    };
  });
  EXPECT_EQ(pauses, 6);
  EXPECT_TRUE(boxShownWhileHeld);
  EXPECT_FALSE(boxShown());
  Close(app);
}
