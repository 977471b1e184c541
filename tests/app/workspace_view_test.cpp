// The modelling view in the running program: the four windows of a new workspace, a workspace file's
// windows at other document-area sizes, failed reads, painting read back from the back buffer,
// the update hints, scrolling and sizing.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "app/prismal_view.h"
#include "app/workspace_windows.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/core/status_text.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/frame.h"
#include "platform/ui/modal.h"
#include "resources/ids.h"
#include "scene/camera.h"
#include "scene/light.h"
#include "scene/workspace.h"
#include "tests/app/app_fixture.h"
#include "tests/app/document_area.h"

namespace {

constexpr DWORD kWhite = 0xFFFFFF;
constexpr DWORD kGrey = 0x808080;
constexpr DWORD kDarkBlue = 0x000080;

std::vector<CPrismalView*> ViewsOf(CDocument* doc) {
  std::vector<CPrismalView*> views;
  for (CFrameWnd* f : CDocManager::GetDocumentFrames(doc))
    if (auto* v = dynamic_cast<CPrismalView*>(f->GetActiveView())) views.push_back(v);
  return views;
}

RECT NormalRect(CPrismalView* view) {
  WINDOWPLACEMENT wp;
  view->GetParentFrame()->GetWindowPlacement(&wp);
  return wp.rcNormalPosition;
}

int CountPixels(CView* view, DWORD colour, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (view->GetBufferPixel(x, y) == colour) ++n;
  return n;
}
int CountColumn(CView* view, DWORD colour, int x) { return CountPixels(view, colour, x, 0, x + 1, view->GetBufferHeight()); }
int CountRow(CView* view, DWORD colour, int y) { return CountPixels(view, colour, 0, y, view->GetBufferWidth(), y + 1); }

void Repaint(CView* view) {
  view->Invalidate(TRUE);
  view->PaintNow();
}

// One view record as a workspace file of that version holds it.
struct RecordSpec {
  WORD version;
  int viewType;
  double gridSpacing;
  const char* name;       // versions 2 and 3
  RECT normal;            // stored values: units of 1/10000 of the area (2, 3) or pixels (1)
  LONG showCommand = SW_SHOWNORMAL;
};

void WriteWorkspaceFile(const std::string& path, const std::vector<RecordSpec>& records, int countWritten = -1) {
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
  CArchive ar(&file, CArchive::store);
  ar << WORD(1) << CString("name") << CString("description")
     << WORD(countWritten < 0 ? int(records.size()) : countWritten);
  for (const RecordSpec& r : records) {
    ar << r.version;
    KViewTran projection;
    projection.SetViewType(r.viewType);
    projection.Serialize(ar);
    ar << r.gridSpacing;
    if (r.version >= 2) ar << CString(r.name);
    const LONG values[] = {44, 0, r.showCommand, -1, -1, -1, -1,
                           r.normal.left, r.normal.top, r.normal.right, r.normal.bottom};
    for (LONG v : values) {
      if (r.version == 3)
        ar << v;
      else
        ar << WORD(v);
    }
  }
  if (countWritten < 0) {
    ar << WORD(0) << CString("RENDER.RDR") << CString("ENVIRONM.ENV");
  } else {
    ar << WORD(0xBEEF);  // not a record of any kind
  }
  ar.Close();
  file.Close();
}

class WorkspaceViewTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    m_app = Start();
    m_main = MainOf(*m_app);
    ASSERT_NE(m_main, nullptr);
  }
  void TearDown() override {
    // Sizes and scrolls mark workspaces modified: their questions are answered No.
    ScopedModalAnswerer answers;
    for (int i = 0; i < 8; ++i) answers.ThenButton(IDNO);
    Close(m_app);
    AppTest::TearDown();
  }
  CPrismalDoc* NewWorkspace() {
    return dynamic_cast<CPrismalDoc*>(WorkspaceTemplate(*m_app)->OpenDocumentFile(nullptr));
  }
  // A new workspace's top view, its frame sized so that the view's client is about 400 wide.
  CPrismalView* TopView(CPrismalDoc*& doc) {
    doc = NewWorkspace();
    EXPECT_NE(doc, nullptr);
    CPrismalView* view = ViewsOf(doc).at(0);
    EXPECT_EQ(view->GetProjection().GetViewType(), kViewTop);
    view->GetParentFrame()->MoveWindow(0, 0, 440, 360);
    Pump();
    return view;
  }

  std::unique_ptr<CKestraneApp> m_app;
  CMainFrame* m_main = nullptr;
};

TEST_F(WorkspaceViewTest, FileNewTilesFourViewsIntoTheQuartersUnmodified) {
  SetDocumentArea(m_main, 802, 602);
  CPrismalDoc* doc = NewWorkspace();
  ASSERT_NE(doc, nullptr);
  Pump();
  std::vector<CPrismalView*> views = ViewsOf(doc);
  ASSERT_EQ(views.size(), 4u);
  ASSERT_EQ(doc->GetViewCount(), 4);
  const struct {
    int type;
    RECT rect;
    const char* caption;
  } expected[] = {
      {kViewTop, {1, 1, 401, 301}, "Top Type:Top"},
      {kViewFront, {1, 302, 401, 602}, "Front Type:Front"},
      {kViewRight, {402, 302, 802, 602}, "Right Type:Right"},
      {kViewCamera, {402, 1, 802, 301}, "Camera Type:Camera"},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The document's records and the frames' views are the same, in the same order.
    EXPECT_EQ(&views[std::size_t(i)]->GetRecord(), &doc->GetViewRecord(i));
    EXPECT_EQ(views[std::size_t(i)]->GetProjection().GetViewType(), expected[i].type);
    EXPECT_EQ(NormalRect(views[std::size_t(i)]), expected[i].rect);
    EXPECT_EQ(views[std::size_t(i)]->GetCaption(), CString(expected[i].caption));
    if (expected[i].type != kViewCamera) EXPECT_DOUBLE_EQ(views[std::size_t(i)]->GetProjection().GetViewWidth(), 200.0);
  }
  // Showing the windows is not a change of the workspace.
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(CString(views[0]->GetParentFrame()->GetWindowText()).Find('*'), -1);

  // A frame sized by the user afterwards is.
  views[1]->GetParentFrame()->MoveWindow(10, 320, 300, 200);
  Pump();
  EXPECT_TRUE(doc->IsModified());
  EXPECT_NE(CString(views[0]->GetParentFrame()->GetWindowText()).Find('*'), -1);

  // Tiling restores a maximized frame first.
  views[2]->GetParentFrame()->ShowWindow(SW_SHOWMAXIMIZED);
  views[2]->TileIntoQuadrant();
  EXPECT_FALSE(views[2]->GetParentFrame()->IsZoomed());
  EXPECT_EQ(NormalRect(views[2]), (RECT{402, 302, 802, 602}));
}

TEST_F(WorkspaceViewTest, RecordsOfEachVersionReopenScaledToTheDocumentArea) {
  SetDocumentArea(m_main, 500, 400);
  const std::string path = ProgramFile("VERSIONS.WSP");
  // Units of 1/10000 of the area for versions 2 and 3, pixels for version 1.
  WriteWorkspaceFile(path, {
                               {3, kViewTop, 5.0, "Plan", {2000, 1000, 6000, 5000}},
                               // A show command that would hide the window shows it normally.
                               {2, kViewFront, 10.0, "Side", {1000, 5000, 3000, 9000}, SW_HIDE},
                               {1, kViewRight, 20.0, "", {30, 40, 230, 190}},
                           });
  CDocument* opened = m_app->OpenDocumentFile(path.c_str());
  auto* doc = dynamic_cast<CPrismalDoc*>(opened);
  ASSERT_NE(doc, nullptr);
  Pump();
  std::vector<CPrismalView*> views = ViewsOf(doc);
  ASSERT_EQ(views.size(), 3u);
  // 500 x 400: a unit is 0.05 pixel across and 0.04 down.
  EXPECT_EQ(NormalRect(views[0]), (RECT{100, 40, 300, 200}));
  EXPECT_EQ(NormalRect(views[1]), (RECT{50, 200, 150, 360}));
  EXPECT_EQ(NormalRect(views[2]), (RECT{30, 40, 230, 190}));
  EXPECT_EQ(views[0]->GetRecord().GetName(), CString("Plan"));
  EXPECT_EQ(views[1]->GetRecord().GetName(), CString("Side"));
  EXPECT_EQ(views[2]->GetRecord().GetName(), CString("Right"));
  EXPECT_TRUE(views[1]->GetParentFrame()->IsWindowVisible());
  EXPECT_FALSE(views[1]->GetParentFrame()->IsIconic());
  EXPECT_DOUBLE_EQ(views[2]->GetRecord().GetGridSpacing(), 20.0);
  EXPECT_FALSE(doc->IsModified());

  // Saved again with an area twice as wide and read back at the first size: the same places.
  SetDocumentArea(m_main, 1000, 400);
  const std::string copy = ProgramFile("COPY.WSP");
  WINDOWPLACEMENT wide;
  views[0]->GetParentFrame()->GetWindowPlacement(&wide);
  ASSERT_TRUE(doc->OnSaveDocument(copy.c_str()));
  m_app->GetDocManager()->CloseDocument(doc);
  SetDocumentArea(m_main, 500, 400);
  auto* again = dynamic_cast<CPrismalDoc*>(m_app->OpenDocumentFile(copy.c_str()));
  ASSERT_NE(again, nullptr);
  views = ViewsOf(again);
  ASSERT_EQ(views.size(), 3u);
  const RECT& w = wide.rcNormalPosition;
  EXPECT_EQ(NormalRect(views[0]), (RECT{w.left / 2, w.top, w.right / 2, w.bottom}));
  EXPECT_EQ(views[2]->GetRecord().GetName(), CString("Right"));
}

TEST_F(WorkspaceViewTest, AFailedReadLeavesNoWindowAndTooManyViewsMakeNone) {
  const std::string broken = ProgramFile("BROKEN.WSP");
  WriteWorkspaceFile(broken, {{3, kViewTop, 10.0, "a", {0, 0, 5000, 5000}},
                              {3, kViewFront, 10.0, "b", {0, 5000, 5000, 10000}},
                              {3, kViewRight, 10.0, "c", {5000, 5000, 10000, 10000}}},
                     3);
  const std::string crowded = ProgramFile("CROWDED.WSP");
  WriteWorkspaceFile(crowded, {}, CPrismalDoc::kMaxViews + 1);

  for (const std::string& path : {broken, crowded}) {
    SCOPED_TRACE(path);
    std::vector<CString> texts;
    size_t framesAtMessage = 0;
    ScopedModalAnswerer answers;
    answers.Then([&](KModalRun& run) {
      texts.push_back(run.GetItemText(0xFFFF));
      framesAtMessage = m_main->GetChildFrames().size();
      return IDOK;
    });
    EXPECT_EQ(m_app->OpenDocumentFile(path.c_str()), nullptr);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], CString("Unexpected file format."));
    if (path == crowded) EXPECT_EQ(framesAtMessage, 1u) << "only the framework's first window";
    if (path == broken) EXPECT_EQ(framesAtMessage, 3u);
    Pump();
    EXPECT_TRUE(m_main->GetChildFrames().empty());
    EXPECT_TRUE(m_app->GetDocManager()->GetDocuments().empty());
  }
}

TEST_F(WorkspaceViewTest, GridLinesThroughTheOriginAreDarkBlueOnlyWhenTheSumMeetsZero) {
  CPrismalDoc* doc = nullptr;
  CPrismalView* view = TopView(doc);
  KViewTran& p = view->GetProjection();
  ASSERT_GT(view->GetBufferWidth(), 300);

  // Spacing 10 in a view 200 wide: whole-number sums, the zero lines exactly 0.0.
  Repaint(view);
  const POINT origin = p.WorldToScreen(CVector(0.0, 0.0, 0.0));
  const POINT next = p.WorldToScreen(CVector(0.0, 10.0, 0.0));  // u = 10 in a top view is world y
  ASSERT_NE(origin.x, next.x);
  EXPECT_GT(CountColumn(view, kDarkBlue, origin.x), 20);
  EXPECT_GT(CountRow(view, kDarkBlue, origin.y), 20);
  EXPECT_GT(CountColumn(view, kGrey, next.x), 20);
  EXPECT_LE(CountColumn(view, kDarkBlue, next.x), 1) << "only where the zero row crosses it";
  // Dotted: the line leaves gaps.
  EXPECT_GT(CountColumn(view, kWhite, origin.x), 20);

  // Spacing 0.1 from -2.0: the sum passes zero at about 6e-16, so that line is grey.
  p.SetViewWidth(2.0);
  view->GetRecord().SetGridSpacing(0.1);
  Repaint(view);
  const POINT o2 = p.WorldToScreen(CVector(0.0, 0.0, 0.0));
  EXPECT_EQ(CountColumn(view, kDarkBlue, o2.x), 0);
  EXPECT_GT(CountColumn(view, kGrey, o2.x), 20);

  // No grid: spacing 0, a negative one, and lines under two pixels apart (0.001 across 30,000).
  for (double spacing : {0.0, -5.0, 0.001}) {
    SCOPED_TRACE(spacing);
    p.SetViewWidth(spacing == 0.001 ? 30000.0 : 200.0);
    view->GetRecord().SetGridSpacing(spacing);
    Repaint(view);
    const int w = view->GetBufferWidth(), h = view->GetBufferHeight();
    EXPECT_EQ(CountPixels(view, kGrey, 0, 0, w, h - 40), 0);
    EXPECT_EQ(CountPixels(view, kDarkBlue, 0, 0, w, h - 40), 0);
  }
}

TEST_F(WorkspaceViewTest, AxisCornerAndLabelsPerViewType) {
  CPrismalDoc* doc = nullptr;
  CPrismalView* view = TopView(doc);
  const LONG bottom = view->GetProjection().GetClientRect().bottom;
  ASSERT_GT(bottom, 100);
  const int y0 = int(bottom) - 4;
  const struct {
    int type;
    const char* right;
    const char* up;
  } cases[] = {{kViewTop, "Y", "X-"}, {kViewFront, "Y", "Z"}, {kViewRight, "X-", "Z"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    view->SetViewType(BYTE(c.type));
    view->GetRecord().SetGridSpacing(0.0);
    CRecordingDC dc;
    view->OnDraw(&dc);
    auto lines = dc.RecordsOf(CRecordingDC::Op::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points, (std::vector<POINT>{{4, y0}, {34, y0}}));
    EXPECT_EQ(lines[1].points, (std::vector<POINT>{{4, y0}, {4, y0 - 30}}));
    for (const auto& l : lines) {
      EXPECT_EQ(l.pen.GetStyle(), PS_SOLID);
      EXPECT_EQ(l.pen.GetWidth(), 2);
      EXPECT_EQ(l.pen.GetColor(), RGB(0, 0, 0));
    }
    auto texts = dc.RecordsOf(CRecordingDC::Op::TextOut);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, CString(c.right));
    EXPECT_EQ(texts[0].points, (std::vector<POINT>{{36, y0}}));
    EXPECT_EQ(texts[1].text, CString(c.up));
    EXPECT_EQ(texts[1].points, (std::vector<POINT>{{3, y0 - 32}}));
    EXPECT_EQ(texts[0].textAlign, UINT(TA_BASELINE));
  }
  // The paint's DC draws text without a box.
  CRecordingDC prepared;
  view->OnPrepareDC(&prepared);
  EXPECT_EQ(prepared.GetBkMode(), TRANSPARENT);
}

TEST_F(WorkspaceViewTest, ACameraViewWithoutACameraShowsNoCameraAndIgnoresHints) {
  CPrismalDoc* doc = NewWorkspace();
  ASSERT_NE(doc, nullptr);
  CPrismalView* camera = ViewsOf(doc).at(3);
  ASSERT_TRUE(camera->ShowsNoCamera());
  auto* light = new KLight;
  light->SetPosition(CVector(0.0, 0.0, 0.0));
  doc->m_objects.AddTail(light);

  CRecordingDC dc;
  camera->OnDraw(&dc);
  const LONG bottom = camera->GetProjection().GetClientRect().bottom;
  ASSERT_EQ(dc.Records().size(), 1u) << "no grid, no axis corner, no objects";
  EXPECT_EQ(dc.Records()[0].text, CString("No Camera"));
  EXPECT_EQ(dc.Records()[0].points, (std::vector<POINT>{{4, LONG(bottom - 4)}}));

  // A hint that would draw the light leaves the view as it was.
  Repaint(camera);
  const int w = camera->GetBufferWidth(), h = camera->GetBufferHeight();
  const int whiteBefore = CountPixels(camera, kWhite, 0, 0, w, h);
  for (LPARAM hint : {1, 4, 8, 10}) camera->OnUpdate(nullptr, hint, light);
  EXPECT_EQ(CountPixels(camera, kWhite, 0, 0, w, h), whiteBefore);

  // Looking through a camera of the workspace: its name, and the objects.
  auto* cam = new KCamera;
  cam->SetName("Cam7");
  doc->m_objects.AddTail(cam);
  camera->SetCamera(cam);
  CRecordingDC named;
  camera->OnDraw(&named);
  auto texts = named.RecordsOf(CRecordingDC::Op::TextOut);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].text, CString("Cam7"));
}

TEST_F(WorkspaceViewTest, HintsDrawAndEraseSingleObjectsOnTheScreen) {
  CPrismalDoc* doc = nullptr;
  CPrismalView* view = TopView(doc);
  view->GetRecord().SetGridSpacing(0.0);
  auto* light = new KLight;
  light->SetPosition(CVector(0.0, 0.0, 0.0));
  doc->m_objects.AddTail(light);
  Repaint(view);
  const int w = view->GetBufferWidth(), h = view->GetBufferHeight() - 60;  // above the axis corner
  const int drawn = w * h - CountPixels(view, kWhite, 0, 0, w, h);
  ASSERT_GT(drawn, 0) << "the light is drawn by the paint";

  const auto painted = [&] { return w * h - CountPixels(view, kWhite, 0, 0, w, h); };
  // The paint drew the light and, at the root level, its marker: both erased, nothing is left.
  view->OnUpdate(nullptr, 7, nullptr);
  view->OnUpdate(nullptr, 3, light);
  EXPECT_EQ(painted(), 0);
  view->OnUpdate(nullptr, 1, light);
  const int lightOnly = painted();
  EXPECT_GT(lightOnly, 0);
  EXPECT_LT(lightOnly, drawn);
  // Hint 8 needs no object: every root's marker at the root level, as the paint drew it.
  view->OnUpdate(nullptr, 8, nullptr);
  EXPECT_EQ(painted(), drawn);
  view->OnUpdate(nullptr, 7, nullptr);
  view->OnUpdate(nullptr, 3, light);
  EXPECT_EQ(painted(), 0);
  // A hint that needs an object and has none draws nothing.
  view->OnUpdate(nullptr, 1, nullptr);
  view->OnUpdate(nullptr, 12, nullptr);
  EXPECT_EQ(painted(), 0);
  // The highlighted drawing of hint 12 is red.
  view->OnUpdate(nullptr, 12, light);
  EXPECT_GT(CountPixels(view, 0xFF3232, 0, 0, w, h), 0);
}

TEST_F(WorkspaceViewTest, ScrollStepsMoveTheCentreInWholeUnitsAndMarkModified) {
  CPrismalDoc* doc = nullptr;
  CPrismalView* view = TopView(doc);
  KViewTran& p = view->GetProjection();
  const struct {
    int bar;
    UINT code;
    UINT pos;
    double x, y;  // the centre after the step, from (12.7, -3.9)
    bool fast;
  } cases[] = {
      {SB_HORZ, SB_LINERIGHT, 0, 22.0, -3.0, false},
      {SB_HORZ, SB_LINELEFT, 0, 2.0, -3.0, false},
      {SB_HORZ, SB_PAGERIGHT, 0, 62.0, -3.0, false},
      {SB_HORZ, SB_PAGELEFT, 0, -38.0, -3.0, false},
      {SB_HORZ, SB_TOP, 0, -500.0, -3.0, false},
      {SB_HORZ, SB_BOTTOM, 0, 500.0, -3.0, false},
      {SB_HORZ, CPrismalView::kScrollQuarterBack, 0, -13.0, -3.0, false},
      {SB_HORZ, CPrismalView::kScrollQuarterForward, 0, 37.0, -3.0, false},
      {SB_HORZ, SB_THUMBPOSITION, 40, 40.0, -3.0, false},
      {SB_HORZ, SB_THUMBTRACK, WORD(-40), -40.0, -3.0, true},
      {SB_HORZ, SB_THUMBTRACK, 900, 500.0, -3.0, true},  // clamped to half the world width
      {SB_VERT, SB_LINEDOWN, 0, 12.0, 7.0, false},
      {SB_VERT, SB_LINEUP, 0, 12.0, -13.0, false},
      {SB_VERT, SB_TOP, 0, 12.0, -500.0, false},
      {SB_VERT, SB_BOTTOM, 0, 12.0, 500.0, false},
      {SB_VERT, CPrismalView::kScrollQuarterForward, 0, 12.0, 22.0, false},
      {SB_VERT, SB_THUMBPOSITION, WORD(-3), 12.0, -3.0, false},  // the same place, taken anyway
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bar << " code " << c.code);
    p.SetViewWidth(100.0);
    p.SetWorldWidth(1000.0);
    p.SetCenter(12.7, -3.9);
    view->SetFastRedraw(FALSE);
    doc->SetModifiedFlag(FALSE);
    view->SendMessage(c.bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(int(c.code), int(c.pos)), 0);
    EXPECT_DOUBLE_EQ(p.GetCenterX(), c.x);
    EXPECT_DOUBLE_EQ(p.GetCenterY(), c.y);
    EXPECT_EQ(view->GetScrollPos(c.bar), int(c.bar == SB_HORZ ? c.x : c.y));
    EXPECT_EQ(view->GetFastRedraw(), c.fast ? TRUE : FALSE);
    EXPECT_TRUE(doc->IsModified());
  }
  // A thumb drag to where the centre already is changes nothing but still marks modified; the
  // end of a scroll does nothing at all.
  p.SetCenter(12.7, -3.9);
  doc->SetModifiedFlag(FALSE);
  view->SendMessage(WM_HSCROLL, MAKEWPARAM(int(SB_THUMBTRACK), 12), 0);
  EXPECT_DOUBLE_EQ(p.GetCenterX(), 12.7);
  EXPECT_FALSE(view->GetFastRedraw());
  EXPECT_TRUE(doc->IsModified());
  doc->SetModifiedFlag(FALSE);
  view->SendMessage(WM_VSCROLL, MAKEWPARAM(int(SB_ENDSCROLL), 0), 0);
  EXPECT_DOUBLE_EQ(p.GetCenterY(), -3.9);
  EXPECT_FALSE(doc->IsModified());

  // The fast redraw a thumb drag sets lasts for one paint.
  view->SendMessage(WM_HSCROLL, MAKEWPARAM(int(SB_THUMBTRACK), 30), 0);
  EXPECT_TRUE(view->GetFastRedraw());
  view->PaintNow();
  EXPECT_FALSE(view->GetFastRedraw());
}

TEST_F(WorkspaceViewTest, ResetScrollBarsCaptionAndRedraw) {
  CPrismalDoc* doc = nullptr;
  CPrismalView* view = TopView(doc);
  KViewTran& p = view->GetProjection();
  p.SetCenter(30.0, -20.0);
  p.SetViewWidth(55.0);
  p.SetWorldWidth(301.0);
  view->GetRecord().SetGridSpacing(3.0);
  view->GetRecord().SetName("Plan");
  view->UpdateScrollBars();
  int lo = 0, hi = 0;
  view->GetScrollRange(SB_HORZ, &lo, &hi);
  EXPECT_EQ(lo, -150);
  EXPECT_EQ(hi, 150);
  EXPECT_EQ(view->GetScrollPos(SB_VERT), -20);
  EXPECT_NE(view->GetParentFrame()->GetWindowText().Find("Plan Type:Top"), -1);

  view->ResetView();
  EXPECT_DOUBLE_EQ(p.GetCenterX(), 30.0);
  EXPECT_DOUBLE_EQ(p.GetCenterY(), -20.0);
  EXPECT_DOUBLE_EQ(p.GetViewWidth(), 200.0);
  EXPECT_DOUBLE_EQ(p.GetWorldWidth(), 1000.0);
  EXPECT_DOUBLE_EQ(view->GetRecord().GetGridSpacing(), 10.0);
  EXPECT_EQ(view->GetRecord().GetName(), CString("Top"));
  view->GetScrollRange(SB_VERT, &lo, &hi);
  EXPECT_EQ(hi, 500);
  EXPECT_NE(view->GetParentFrame()->GetWindowText().Find("Top Type:Top"), -1);

  ScopedStatusTextRecorder status;
  dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())->MDIActivate();
  Pump();
  EXPECT_TRUE(m_main->ExecuteCommand(ID_VIEW_REDRAW));
  EXPECT_EQ(status.Texts(), (std::vector<CString>{"Redrawing current view"}));
}

}  // namespace
