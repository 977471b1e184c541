// The environment and render-settings windows: validation of every field, edits marking the document once,
// values written back only when the document is stored, files byte for byte as the core writes them.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <filesystem>
#include <fstream>

#include "appearance/environment_view.h"
#include "platform/core/message_box.h"
#include "platform/ui/controls_p.h"
#include "platform/ui/wnd_p.h"
#include "render/render_view.h"
#include "resources/dialogs_settings.h"
#include "resources/ids.h"
#include "tests/ui/ui_fixture.h"

namespace {
// A document frame that notes how often it was asked to refresh its title.
class CTitleChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(CTitleChild)
 public:
  // Counts the call and passes it on, so the title still changes as in a plain frame.
  void OnUpdateFrameTitle(BOOL addToTitle) override {
    ++m_titleUpdates;
    CMDIChildWnd::OnUpdateFrameTitle(addToTitle);
  }
  int m_titleUpdates = 0;
};
IMPLEMENT_DYNCREATE(CTitleChild, CMDIChildWnd)

std::string Bytes(const std::string& path) {
  // Binary mode keeps line ends and control bytes as they are. A file that can't be opened gives
  // an empty string, so a save has to be asserted before its bytes are compared.
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Adds the two settings windows to the UI fixture: their dialogs join the resource set, a document
// template is registered for each, and message boxes are answered with OK and recorded.
class SettingsViewsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    const KResourceSet& base = GetResources();
    // The dialogs already installed are kept and the settings dialogs put after them, so both can
    // be found in one set.
    m_dialogs.assign(base.dialogs.begin(), base.dialogs.end());
    for (const KDialogResource& d : SettingsDialogs()) m_dialogs.push_back(d);
    m_set = base;
    m_set.dialogs = m_dialogs;
    // The set is passed by pointer, so m_set is a member and lives on after SetUp returns.
    SetResources(&m_set);
    // The template makes the document, the frame and the view from their runtime classes.
    // CTitleChild as the frame class is what lets the tests count title refreshes.
    auto* env = new CMultiDocTemplate(IDR_ENVIRONMENT, RUNTIME_CLASS(CEnvironment), RUNTIME_CLASS(CTitleChild),
                                      RUNTIME_CLASS(CEnvironmentView));
    // The parts are split at the newlines, in the order MFC uses. The first, the window title, is
    // empty; ".env" is the extension that ties a file to this template.
    env->SetDocString("\nENV\nEnvironment\nEnvironment Files (*.env)\n.env\nEnvironmentFileType\nEnvironment File Type");
    m_app->AddDocTemplate(env);
    auto* rdr = new CMultiDocTemplate(IDR_RENDER, RUNTIME_CLASS(CRenderDoc), RUNTIME_CLASS(CTitleChild),
                                      RUNTIME_CLASS(CRenderView));
    rdr->SetDocString("\nRENDER\nRender Settings\nRender Files (*.rdr)\n.rdr\nRenderFileType\nRender File Type");
    m_app->AddDocTemplate(rdr);
    m_messages = std::make_unique<ScopedMessageBoxAnswerer>(IDOK);
  }
  void TearDown() override {
    UiTest::TearDown();
    // The answerer goes after the base teardown, so a message box raised while windows close is
    // still answered.
    m_messages.reset();
  }

  // Finds the view among the document's observers by its type. Null for a null document or when no
  // observer is a View, which the tests assert against.
  template <class View>
  View* ViewOfDoc(CDocument* doc) {
    if (doc)
      for (CDocumentObserver* o : doc->Observers())
        if (auto* v = dynamic_cast<View*>(o)) return v;
    return nullptr;
  }
  // The first frame of the document as the counting class, or null if there is none or it is of
  // another class.
  CTitleChild* TitleFrame(CDocument* doc) {
    auto frames = CDocManager::GetDocumentFrames(doc);
    return frames.empty() ? nullptr : dynamic_cast<CTitleChild*>(frames.front());
  }
  // Text typed into a field as a user would.
  static void Type(CWnd* view, UINT id, const char* text) { ASSERT_TRUE(UserSetText(view->GetDlgItem(id), text)); }
  // Clicks as a user would, so check boxes toggle and radio buttons select. The id has to name a
  // button, as the result of the cast is used directly.
  static void Click(CWnd* view, UINT id) { dynamic_cast<QAbstractButton*>(WidgetOf(view->GetDlgItem(id)))->click(); }
  // Goes through the application, so the document comes with its frame and view, unlike the bare
  // documents the tests build to write or read files.
  CDocument* Open(const std::string& path) { return Shown(m_app->OpenDocumentFile(path.c_str())); }
  CDocument* New(UINT id) { return Shown(NewDocument(id)); }
  // The main window active, so that the focus can go to a field.
  CDocument* Shown(CDocument* doc) {
    QWidget* w = WidgetOf(m_main);
    w->activateWindow();
    // Activation arrives as an event, so events are pumped until Qt reports the window active. The
    // focus checks after a refused save rely on it.
    PumpUntil([w] { return QApplication::activeWindow() == w; });
    return doc;
  }

  // Declared before m_set, so it is destroyed after the set that is given these dialogs.
  std::vector<KDialogResource> m_dialogs;
  KResourceSet m_set{};
  std::unique_ptr<ScopedMessageBoxAnswerer> m_messages;
};

// One row of a validation table: the text typed into a field, and either the message it is
// refused with or the value the saved file then holds.
// The texts of a window's labels and group boxes.
std::vector<QString> LabelTexts(CWnd* wnd) {
  std::vector<QString> out;
  // The caption of a label is kept in its window title here, not in its text.
  for (QLabel* l : WidgetOf(wnd)->findChildren<QLabel*>()) out.push_back(l->windowTitle());
  for (QGroupBox* g : WidgetOf(wnd)->findChildren<QGroupBox*>()) out.push_back(g->windowTitle());
  return out;
}
// True when one entry equals the text exactly, with any & marker included.
bool Holds(const std::vector<QString>& texts, const char* text) {
  return std::find(texts.begin(), texts.end(), QString::fromLatin1(text)) != texts.end();
}

// The id picks both the field typed into and the member compared after the file is read back. When
// message is set the row is done after the refusal, so its stored value is not looked at.
struct FieldCase {
  UINT id;
  const char* text;
  const char* message;  // null: accepted
  double stored;
};
}  // namespace

TEST_F(SettingsViewsTest, EnvironmentFieldsAreValidatedInTheirRangesWhenStored) {
  // Text that is no number at all gets this message; a number out of range gets the one that names
  // the limits.
  const char* const kAny = "Please enter a number.";
  const char* const kPercent = "Please enter a number between 0 and 100.";
  const char* const kTension = "Please enter a number between 0.01 and 100.";
  const char* const kShell = "Please enter a number between 1 and 30000.";
  // Each field is tried at both ends of its range, just outside them and with text that does not
  // parse. For the tension 0.01 is accepted, 0.0099 is refused with kTension, and "x2" with kAny.
  const FieldCase cases[] = {
      {IDC_ENV_FOG_PER_UNIT, "0", nullptr, 0.0},        {IDC_ENV_FOG_PER_UNIT, "100", nullptr, 100.0},
      {IDC_ENV_FOG_PER_UNIT, "-0.001", kPercent, 0},     {IDC_ENV_FOG_PER_UNIT, "100.001", kPercent, 0},
      {IDC_ENV_FOG_PER_UNIT, "fog", kAny, 0},            {IDC_ENV_FOG_PER_UNIT, "", kAny, 0},
      {IDC_ENV_STARS, "0", nullptr, 0.0},               {IDC_ENV_STARS, "100", nullptr, 100.0},
      {IDC_ENV_STARS, "-0.001", kPercent, 0},            {IDC_ENV_STARS, "100.001", kPercent, 0},
      {IDC_ENV_STARS, "1..5", kAny, 0},
      {IDC_ENV_POLE_TENSION, "0.01", nullptr, 0.01},    {IDC_ENV_POLE_TENSION, "100", nullptr, 100.0},
      {IDC_ENV_POLE_TENSION, "0.0099", kTension, 0},     {IDC_ENV_POLE_TENSION, "100.01", kTension, 0},
      {IDC_ENV_POLE_TENSION, "x2", kAny, 0},
      {IDC_ENV_SHELL_SIZE, "1", nullptr, 1.0},          {IDC_ENV_SHELL_SIZE, "30000", nullptr, 30000.0},
      {IDC_ENV_SHELL_SIZE, "0.999", kShell, 0},          {IDC_ENV_SHELL_SIZE, "30000.5", kShell, 0},
      {IDC_ENV_SHELL_SIZE, "3e", kAny, 0},
  };
  auto* doc = dynamic_cast<CEnvironment*>(New(IDR_ENVIRONMENT));
  ASSERT_NE(doc, nullptr);
  auto* view = ViewOfDoc<CEnvironmentView>(doc);
  ASSERT_NE(view, nullptr);
  int n = 0;
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.id));
    // Fills the fields from the document again, so a text refused in one case can't make the next
    // one fail.
    view->LoadFromDocument();
    Type(view, c.id, c.text);
    // Cleared after typing and just before the save, so the list holds what the save itself
    // reports.
    m_messages->Clear();
    // A new name for each case, v0.env, v1.env and so on, so the check that no file exists can't
    // meet an earlier one.
    const std::string path = m_dir / ("v" + std::to_string(n++) + ".env");
    const BOOL saved = doc->OnSaveDocument(path.c_str());
    if (c.message) {
      EXPECT_FALSE(saved);
      EXPECT_EQ(m_messages->Texts(), (std::vector<CString>{c.message}));
      // The focus goes to the field that was refused, which tells the user where to correct it.
      EXPECT_EQ(CWnd::GetFocus(), view->GetDlgItem(c.id));
      EXPECT_FALSE(std::filesystem::exists(path)) << "a refused store writes no file";
      continue;
    }
    ASSERT_TRUE(saved);
    EXPECT_TRUE(m_messages->Texts().empty());
    // Read into a fresh document, so the check covers the file and not values still in memory.
    CEnvironment back;
    ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
    // Shell size is the last branch, so an id added to the table needs a branch of its own here.
    const double stored = c.id == IDC_ENV_FOG_PER_UNIT ? back.m_fogPerUnit
                          : c.id == IDC_ENV_STARS      ? back.m_stars
                          : c.id == IDC_ENV_POLE_TENSION ? back.m_poleTension
                                                         : back.m_shellSize;
    // Compared exactly: the file has to give back the same double that the text stands for, 0.01
    // included.
    EXPECT_EQ(stored, c.stored);
  }
}

TEST_F(SettingsViewsTest, EnvironmentOpenEditSaveAndReopenThroughItsWindow) {
  // A file written by the core.
  CEnvironment source;
  // Values that differ from each other, so two fields mixed up in the window or in the file would
  // show.
  source.m_shadows = 1;
  source.m_fogPerUnit = 2.5;
  source.m_stars = 0.75;
  source.m_poleTension = 3.0;
  source.m_shellSize = 12345.5;
  source.m_name = "Night";
  source.m_positivePoleColor = KColor(1, 2, 3);
  source.m_horizonColor = KColor(40, 50, 60);
  source.m_ambientColor = KColor(200, 100, 0);
  const std::string path = m_dir / "night.env";
  ASSERT_TRUE(source.OnSaveDocument(path.c_str()));

  CDocument* opened = Open(path);
  auto* doc = dynamic_cast<CEnvironment*>(opened);
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(doc->IsModified()) << "a file opened is not modified";
  auto* view = ViewOfDoc<CEnvironmentView>(doc);
  ASSERT_NE(view, nullptr);
  // Numbers are shown without padding: 12345.5 here, and 500.0 as "500" further down.
  EXPECT_EQ(view->GetDlgItemText(IDC_ENV_SHELL_SIZE), CString("12345.5"));
  EXPECT_EQ(view->GetDlgItemText(IDC_ENV_STARS), CString("0.75"));
  EXPECT_EQ(view->GetDlgItemText(IDC_ENV_NAME), CString("Night"));
  EXPECT_EQ(view->IsDlgButtonChecked(IDC_ENV_SHADOWS), 1u);
  EXPECT_EQ(view->IsDlgButtonChecked(IDC_ENV_ENABLE_POLES), 0u);
  // Each line checks another component of another colour: x, y and z hold the first, second and
  // third value given to KColor, so 40, 50, 60 has 50 in y.
  EXPECT_EQ(view->m_horizonButton.GetColor().y, 50.0);
  EXPECT_EQ(view->m_ambientButton.GetColor().x, 200.0);
  EXPECT_EQ(view->m_positivePoleButton.GetColor().z, 3.0);

  // The first edit marks the document and refreshes the title; later ones do neither again.
  CTitleChild* frame = TitleFrame(doc);
  ASSERT_NE(frame, nullptr);
  // Taken as a starting point, because opening the document may already have refreshed the title.
  const int titles = frame->m_titleUpdates;
  Type(view, IDC_ENV_NAME, "Dusk");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(frame->m_titleUpdates, titles + 1);
  Type(view, IDC_ENV_SHELL_SIZE, "500");
  Type(view, IDC_ENV_FOG_PER_UNIT, "12.5");
  // The file had shadows on and poles off, so one click on each turns them round, as the expected
  // document below has it.
  Click(view, IDC_ENV_SHADOWS);
  Click(view, IDC_ENV_ENABLE_POLES);
  EXPECT_EQ(frame->m_titleUpdates, titles + 1);
  // The document keeps its values until it is stored.
  EXPECT_EQ(doc->m_name, CString("Night"));

  // A colour picked in "Select Color": cancelled changes nothing, OK gives the swatch the colour.
  m_guard->Then([](KModalRun& run) {
    EXPECT_EQ(run.GetTemplateId(), UINT(IDD_SELECT_COLOR));
    // The fog colour was not set in the source, so the dialog starts from its default.
    EXPECT_EQ(run.GetItemText(IDC_SELCOLOR_GREEN_EDIT), CString("0"));
    // The 99 must be lost with Cancel, which the swatch's 0.0 confirms.
    run.SetItemText(IDC_SELCOLOR_RED_EDIT, "99");
    return int(IDCANCEL);
  });
  Click(view, IDC_ENV_FOG_COLOR);
  EXPECT_EQ(view->m_fogButton.GetColor().x, 0.0);
  m_guard->Then([](KModalRun& run) {
    // The dialog opens with the swatch's current colour, 40, 50, 60, of which red and blue are
    // checked.
    EXPECT_EQ(run.GetItemText(IDC_SELCOLOR_RED_EDIT), CString("40"));
    EXPECT_EQ(run.GetItemText(IDC_SELCOLOR_BLUE_EDIT), CString("60"));
    run.SetItemText(IDC_SELCOLOR_RED_EDIT, "10");
    run.SetItemText(IDC_SELCOLOR_GREEN_EDIT, "20");
    run.SetItemText(IDC_SELCOLOR_BLUE_EDIT, "30");
    return int(IDOK);
  });
  Click(view, IDC_ENV_HORIZON);
  EXPECT_EQ(view->m_horizonButton.GetColor().x, 10.0);
  EXPECT_EQ(view->m_horizonButton.GetColor().z, 30.0);
  // The swatch has the new colour while the document still holds the old 40, as with the text
  // fields.
  EXPECT_EQ(doc->m_horizonColor.x, 40.0);

  // The save pulls the fields into the document first and then writes the file under its own path.
  ASSERT_TRUE(m_app->GetDocManager()->DoSave(doc, TRUE));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(m_messages->Texts().empty());

  // The same values through the core's writer give the same bytes.
  CEnvironment expected;
  // The source values with the edits applied: shadows off, poles on, fog 12.5, shell size 500, the
  // new name and the new horizon. The rest has to come through the window unchanged.
  expected.m_shadows = 0;
  expected.m_poles = 1;
  expected.m_fogPerUnit = 12.5;
  expected.m_stars = 0.75;
  expected.m_poleTension = 3.0;
  expected.m_shellSize = 500.0;
  expected.m_name = "Dusk";
  expected.m_positivePoleColor = KColor(1, 2, 3);
  expected.m_horizonColor = KColor(10, 20, 30);
  expected.m_ambientColor = KColor(200, 100, 0);
  const std::string reference = m_dir / "reference.env";
  ASSERT_TRUE(expected.OnSaveDocument(reference.c_str()));
  // Comparing whole files also catches a field the window has altered without being asked to.
  EXPECT_EQ(Bytes(path), Bytes(reference));
  EXPECT_EQ(Bytes(path).size(), 159u + 4u) << "the fixed fields and the four characters of the name";

  // Reopened, the window shows what was saved.
  m_app->GetDocManager()->CloseDocument(doc);
  // Opening again makes a new document and a new view, so the texts below come from the file.
  auto* again = dynamic_cast<CEnvironment*>(Open(path));
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->IsModified());
  auto* view2 = ViewOfDoc<CEnvironmentView>(again);
  ASSERT_NE(view2, nullptr);
  EXPECT_EQ(view2->GetDlgItemText(IDC_ENV_NAME), CString("Dusk"));
  EXPECT_EQ(view2->GetDlgItemText(IDC_ENV_SHELL_SIZE), CString("500"));
  EXPECT_EQ(view2->IsDlgButtonChecked(IDC_ENV_ENABLE_POLES), 1u);
  EXPECT_EQ(view2->IsDlgButtonChecked(IDC_ENV_SHADOWS), 0u);
  EXPECT_EQ(view2->m_horizonButton.GetColor().y, 20.0);
}

// Combines a valid edit with one that fails, to show that a save takes either both or neither.
TEST_F(SettingsViewsTest, AFieldThatFailsFailsTheSaveAndKeepsTheFileAndTheModifiedMark) {
  CEnvironment source;
  source.m_name = "Kept";
  const std::string path = m_dir / "kept.env";
  ASSERT_TRUE(source.OnSaveDocument(path.c_str()));
  // Kept to prove that the refused save does not touch the existing file.
  const std::string before = Bytes(path);
  auto* doc = dynamic_cast<CEnvironment*>(Open(path));
  ASSERT_NE(doc, nullptr);
  auto* view = ViewOfDoc<CEnvironmentView>(doc);
  Type(view, IDC_ENV_NAME, "Changed");
  // Just below the lower limit of 0.01.
  Type(view, IDC_ENV_POLE_TENSION, "0.0099");
  EXPECT_FALSE(m_app->GetDocManager()->DoSave(doc, TRUE));
  EXPECT_EQ(m_messages->Texts(), (std::vector<CString>{"Please enter a number between 0.01 and 100."}));
  EXPECT_EQ(CWnd::GetFocus(), view->GetDlgItem(IDC_ENV_POLE_TENSION));
  EXPECT_TRUE(doc->IsModified());
  // The name typed was valid, yet it must not reach the document when another field fails.
  EXPECT_EQ(doc->m_name, CString("Kept"));
  EXPECT_EQ(Bytes(path), before);
  // Put right, it saves.
  m_messages->Clear();
  // The name is still in its field from the first try, so this save stores both edits.
  Type(view, IDC_ENV_POLE_TENSION, "0.01");
  EXPECT_TRUE(m_app->GetDocManager()->DoSave(doc, TRUE));
  EXPECT_FALSE(doc->IsModified());
  CEnvironment back;
  ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
  EXPECT_EQ(back.m_name, CString("Changed"));
  EXPECT_EQ(back.m_poleTension, 0.01);
}

TEST_F(SettingsViewsTest, RenderFieldsAreValidatedInOrderWithTheirLimits) {
  const char* const kInt = "Please enter an integer.";
  const char* const kReal = "Please enter a number.";
  const char* const kSize = "Please enter an integer between 2 and 30000.";
  const char* const kLimit = "Please enter an integer between 1 and 20.";
  const char* const kRatio = "Please enter a number between 0.1 and 10.";
  const char* const kQuality = "Please enter an integer between 25 and 100.";
  // As above, each field at its limits, just beyond them and with text that does not parse. A
  // minus sign in the width counts as unreadable, so "-1" gives kInt rather than kSize, as do
  // "2.5" and an empty field. A comma is no decimal point, so "1,5" gives kReal.
  const FieldCase cases[] = {
      {IDC_RDR_WIDTH, "2", nullptr, 2},         {IDC_RDR_WIDTH, "30000", nullptr, 30000},
      {IDC_RDR_WIDTH, "1", kSize, 0},           {IDC_RDR_WIDTH, "30001", kSize, 0},
      {IDC_RDR_WIDTH, "-1", kInt, 0},           {IDC_RDR_WIDTH, "2.5", kInt, 0},
      {IDC_RDR_WIDTH, "", kInt, 0},
      {IDC_RDR_HEIGHT, "2", nullptr, 2},        {IDC_RDR_HEIGHT, "30000", nullptr, 30000},
      {IDC_RDR_HEIGHT, "1", kSize, 0},          {IDC_RDR_HEIGHT, "30001", kSize, 0},
      {IDC_RDR_HEIGHT, "tall", kInt, 0},
      {IDC_RDR_DEPTH_LIMIT, "1", nullptr, 1},   {IDC_RDR_DEPTH_LIMIT, "20", nullptr, 20},
      {IDC_RDR_DEPTH_LIMIT, "0", kLimit, 0},    {IDC_RDR_DEPTH_LIMIT, "21", kLimit, 0},
      {IDC_RDR_DEPTH_LIMIT, "3x", kInt, 0},
      {IDC_RDR_PIXEL_RATIO, "0.1", nullptr, 0.1}, {IDC_RDR_PIXEL_RATIO, "10", nullptr, 10.0},
      {IDC_RDR_PIXEL_RATIO, "0.0999", kRatio, 0}, {IDC_RDR_PIXEL_RATIO, "10.0001", kRatio, 0},
      {IDC_RDR_PIXEL_RATIO, "0.05", kRatio, 0},   {IDC_RDR_PIXEL_RATIO, "10.5", kRatio, 0},
      {IDC_RDR_PIXEL_RATIO, "1,5", kReal, 0},
      {IDC_RDR_OCTREE_LIMIT, "1", nullptr, 1},  {IDC_RDR_OCTREE_LIMIT, "20", nullptr, 20},
      {IDC_RDR_OCTREE_LIMIT, "0", kLimit, 0},   {IDC_RDR_OCTREE_LIMIT, "21", kLimit, 0},
      {IDC_RDR_OCTREE_LIMIT, "six", kInt, 0},
      {IDC_RDR_JPEG_QUALITY, "25", nullptr, 25}, {IDC_RDR_JPEG_QUALITY, "100", nullptr, 100},
      {IDC_RDR_JPEG_QUALITY, "24", kQuality, 0}, {IDC_RDR_JPEG_QUALITY, "101", kQuality, 0},
      // Signed: a negative quality is a number out of range, not text that does not parse.
      {IDC_RDR_JPEG_QUALITY, "-80", kQuality, 0}, {IDC_RDR_JPEG_QUALITY, "q", kInt, 0},
  };
  auto* doc = dynamic_cast<CRenderDoc*>(New(IDR_RENDER));
  ASSERT_NE(doc, nullptr);
  auto* view = ViewOfDoc<CRenderView>(doc);
  ASSERT_NE(view, nullptr);
  int n = 0;
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.id));
    // Starts again from the document's values, which are valid, so the one field typed into is the
    // only one that can fail.
    view->LoadFromDocument();
    Type(view, c.id, c.text);
    m_messages->Clear();
    // A file name of its own for each case, as the refused ones check that no file was written.
    const std::string path = m_dir / ("r" + std::to_string(n++) + ".rdr");
    const BOOL saved = doc->OnSaveDocument(path.c_str());
    if (c.message) {
      EXPECT_FALSE(saved);
      EXPECT_EQ(m_messages->Texts(), (std::vector<CString>{c.message}));
      // Both kinds of refusal, unreadable text and a number out of range, put the focus on the
      // field.
      EXPECT_EQ(CWnd::GetFocus(), view->GetDlgItem(c.id));
      EXPECT_FALSE(std::filesystem::exists(path));
      continue;
    }
    ASSERT_TRUE(saved);
    CRenderDoc back;
    ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
    // The whole numbers are widened to double, so one column of the table serves both kinds of
    // field. JPEG quality is the last branch and takes what the others leave.
    const double stored = c.id == IDC_RDR_WIDTH          ? back.GetWidth()
                          : c.id == IDC_RDR_HEIGHT       ? back.GetHeight()
                          : c.id == IDC_RDR_DEPTH_LIMIT  ? back.GetDepthLimit()
                          : c.id == IDC_RDR_PIXEL_RATIO  ? back.GetPixelRatio()
                          : c.id == IDC_RDR_OCTREE_LIMIT ? back.GetOctreeLimit()
                                                         : back.GetJpegQuality();
    EXPECT_EQ(stored, c.stored);
  }

  // With several fields wrong, the first in exchange order is the one reported: width, height,
  // depth limit, pixel ratio, octree limit, JPEG quality.
  const UINT order[] = {IDC_RDR_WIDTH, IDC_RDR_HEIGHT, IDC_RDR_DEPTH_LIMIT, IDC_RDR_PIXEL_RATIO, IDC_RDR_OCTREE_LIMIT,
                        IDC_RDR_JPEG_QUALITY};
  // Matched to order by position: 300 is for the width, 50 for the JPEG quality. Each lies within
  // the limits of its field.
  const char* const fixes[] = {"300", "200", "5", "2", "5", "50"};
  // Zero is below the lower limit of each of the six fields; the smallest of these is 0.1, for the
  // pixel ratio.
  for (UINT id : order) Type(view, id, "0");
  // Each round saves, finds field i refused and corrects it, so the next round gets one field
  // further. After the sixth correction nothing is left to refuse, and the save below the loop
  // succeeds.
  for (std::size_t i = 0; i < std::size(order); ++i) {
    m_messages->Clear();
    // The path can stay the same here, since no file is expected from these rounds.
    EXPECT_FALSE(doc->OnSaveDocument((m_dir / "order.rdr").c_str()));
    EXPECT_EQ(CWnd::GetFocus(), view->GetDlgItem(order[i])) << i;
    Type(view, order[i], fixes[i]);
  }
  EXPECT_TRUE(doc->OnSaveDocument((m_dir / "order.rdr").c_str()));
}

TEST_F(SettingsViewsTest, RenderSettingsOpenEditSaveAndReopenThroughTheirWindow) {
  // Depth limit and octree limit are left at their defaults, and are edited later through the
  // window.
  CRenderDoc source;
  source.SetWidth(640);
  source.SetHeight(480);
  source.SetPixelRatio(1.25);
  source.SetJpegQuality(90);
  source.SetShowWhenDone(0);
  source.SetName("Draft");
  source.SetSupersampling(CRenderDoc::kSupersampleMedium);
  const std::string path = m_dir / "draft.rdr";
  ASSERT_TRUE(source.OnSaveDocument(path.c_str()));

  auto* doc = dynamic_cast<CRenderDoc*>(Open(path));
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(doc->IsModified());
  auto* view = ViewOfDoc<CRenderView>(doc);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDlgItemText(IDC_RDR_WIDTH), CString("640"));
  EXPECT_EQ(view->GetDlgItemText(IDC_RDR_PIXEL_RATIO), CString("1.25"));
  EXPECT_EQ(view->GetDlgItemText(IDC_RDR_NAME), CString("Draft"));
  // Show-when-done was stored as 0, so its box is clear.
  EXPECT_EQ(view->IsDlgButtonChecked(IDC_RDR_AUTO_DISPLAY), 0u);
  // The radios in their order None, Low, Medium, High: Medium is 308.
  EXPECT_EQ(view->IsDlgButtonChecked(IDC_RDR_SS_MEDIUM), 1u);
  EXPECT_EQ(view->IsDlgButtonChecked(IDC_RDR_SS_NONE), 0u);

  CTitleChild* frame = TitleFrame(doc);
  ASSERT_NE(frame, nullptr);
  // The count so far, since refreshes made while opening must not be mistaken for one made by an
  // edit.
  const int titles = frame->m_titleUpdates;
  // The first edit is a click on a radio button, which has to mark the document just as typing
  // does.
  Click(view, IDC_RDR_SS_LOW);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(frame->m_titleUpdates, titles + 1);
  Type(view, IDC_RDR_WIDTH, "800");
  Type(view, IDC_RDR_HEIGHT, "600");
  Type(view, IDC_RDR_DEPTH_LIMIT, "7");
  Type(view, IDC_RDR_PIXEL_RATIO, "0.75");
  Type(view, IDC_RDR_OCTREE_LIMIT, "9");
  Type(view, IDC_RDR_JPEG_QUALITY, "55");
  Type(view, IDC_RDR_NAME, "Final");
  // The box was clear, so this click sets it, and the expected document has 1.
  Click(view, IDC_RDR_AUTO_DISPLAY);
  // Nine edits in all, counting the radio button, but one refresh: the document was already marked
  // after the first.
  EXPECT_EQ(frame->m_titleUpdates, titles + 1);
  // The field says 800, while the document keeps 640 until the save.
  EXPECT_EQ(doc->GetWidth(), 640);
  ASSERT_TRUE(m_app->GetDocManager()->DoSave(doc, TRUE));
  EXPECT_FALSE(doc->IsModified());

  // Built from defaults and setters alone, without a window, as the reference for what the window
  // should have written.
  CRenderDoc expected;
  expected.SetWidth(800);
  expected.SetHeight(600);
  expected.SetDepthLimit(7);
  expected.SetPixelRatio(0.75);
  expected.SetOctreeLimit(9);
  expected.SetJpegQuality(55);
  expected.SetShowWhenDone(1);
  expected.SetName("Final");
  expected.SetSupersampling(CRenderDoc::kSupersampleLow);
  const std::string reference = m_dir / "reference.rdr";
  ASSERT_TRUE(expected.OnSaveDocument(reference.c_str()));
  // Equal bytes mean that the window's values and the ones it does not show both agree with the
  // reference.
  EXPECT_EQ(Bytes(path), Bytes(reference));

  // The first window is closed, so the values checked next can't be left over from it.
  m_app->GetDocManager()->CloseDocument(doc);
  auto* again = dynamic_cast<CRenderDoc*>(Open(path));
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->IsModified());
  auto* view2 = ViewOfDoc<CRenderView>(again);
  ASSERT_NE(view2, nullptr);
  EXPECT_EQ(view2->GetDlgItemText(IDC_RDR_HEIGHT), CString("600"));
  EXPECT_EQ(view2->GetDlgItemText(IDC_RDR_JPEG_QUALITY), CString("55"));
  EXPECT_EQ(view2->IsDlgButtonChecked(IDC_RDR_SS_LOW), 1u);
  EXPECT_EQ(view2->IsDlgButtonChecked(IDC_RDR_AUTO_DISPLAY), 1u);

  // Every radio in turn lands in the file as its index.
  const std::pair<UINT, WORD> radios[] = {{IDC_RDR_SS_NONE, 0}, {IDC_RDR_SS_LOW, 1}, {IDC_RDR_SS_MEDIUM, 2},
                                          {IDC_RDR_SS_HIGH, 3}};
  for (auto [id, value] : radios) {
    // Selecting one radio releases the one chosen before, so the index follows the latest click.
    Click(view2, id);
    // The same file is overwritten each time and read back at once, so each value is checked right
    // after it is written.
    ASSERT_TRUE(again->OnSaveDocument(path.c_str()));
    // A new document for each round, so no value can carry over from the one before.
    CRenderDoc back;
    ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
    EXPECT_EQ(back.GetSupersampling(), value) << id;
  }
}

TEST_F(SettingsViewsTest, FormsCarryTheirLabelsAndFitTheirFrames) {
  auto* env = New(IDR_ENVIRONMENT);
  auto* view = ViewOfDoc<CEnvironmentView>(env);
  ASSERT_NE(view, nullptr);
  // The colour buttons and the letter each one shows as its caption.
  const std::pair<UINT, const char*> swatches[] = {{IDC_ENV_AMBIENT, "A"}, {IDC_ENV_FOG_COLOR, "F"},
                                                   {IDC_ENV_POSITIVE_POLE, "P"}, {IDC_ENV_NEGATIVE_POLE, "N"},
                                                   {IDC_ENV_HORIZON, "H"}};
  for (auto [id, caption] : swatches) {
    ASSERT_NE(view->GetDlgItem(id), nullptr) << id;
    EXPECT_EQ(view->GetDlgItemText(id), CString(caption));
  }
  // The addresses are compared: the lookup has to return the view's own member, so that reading
  // the member's colour reads the control on screen.
  EXPECT_EQ(view->GetDlgItem(IDC_ENV_AMBIENT), &view->m_ambientButton);
  const auto envLabels = LabelTexts(view);
  // The & marks the shortcut letter and is part of the caption, so a shortcut moved to another
  // letter fails here too.
  for (const char* label : {"Shell Effects", "Space Effects", "&Positive Pole", "&Horizon", "&Negative Pole",
                            "Fog &Color", "&Ambient Light", "Fog &Occluded/Unit (%):", "&Stars (%):",
                            "Pole &Tension:", "Shell Si&ze:", "&Name:"})
    EXPECT_TRUE(Holds(envLabels, label)) << label;
  // A new environment shows the defaults.
  EXPECT_EQ(view->GetDlgItemText(IDC_ENV_SHELL_SIZE), CString("30000"));
  EXPECT_EQ(view->GetDlgItemText(IDC_ENV_POLE_TENSION), CString("1"));
  // Filling the fields with the defaults must not count as an edit.
  EXPECT_FALSE(env->IsModified());
  // The view's client area is the form's size.
  RECT client;
  view->GetClientRect(&client);
  // Compared as width and height, so the result does not depend on where the rectangle starts.
  const CSize form = view->GetFormSize();
  EXPECT_EQ(client.right - client.left, form.cx);
  EXPECT_EQ(client.bottom - client.top, form.cy);

  auto* rdr = New(IDR_RENDER);
  auto* rview = ViewOfDoc<CRenderView>(rdr);
  ASSERT_NE(rview, nullptr);
  // A new render document starts at a width of 160 with no supersampling.
  EXPECT_EQ(rview->GetDlgItemText(IDC_RDR_WIDTH), CString("160"));
  EXPECT_EQ(rview->IsDlgButtonChecked(IDC_RDR_SS_NONE), 1u);
  // As with the swatch above, the lookup must give the view's own edit control.
  EXPECT_EQ(rview->GetDlgItem(IDC_RDR_WIDTH), &rview->m_widthEdit);
  const auto rdrLabels = LabelTexts(rview);
  for (const char* label : {"Output Image", "Process", "&JPeg Quality:", "&Width:", "&Height:", "&Pixel Ratio:",
                            "&Octree Limit:", "&Depth Limit:", "&Name:"})
    EXPECT_TRUE(Holds(rdrLabels, label)) << label;
  // Showing the defaults leaves this document unmodified as well.
  EXPECT_FALSE(rdr->IsModified());
}
