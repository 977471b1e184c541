// The material window: its fields and their validation, the texture list in name order, Add, Drop and
// Properties, the write-back when the window goes, and the Preview commands routed to the document.
#include <QAbstractButton>
#include <filesystem>
#include <fstream>

#include "appearance/bitmap_texture.h"
#include "appearance/material_preview.h"
#include "appearance/material_view.h"
#include "appearance/textures_color.h"
#include "platform/core/edit_hook.h"
#include "platform/core/message_box.h"
#include "platform/core/program_folder.h"
#include "platform/ui/controls_p.h"
#include "platform/ui/wnd_p.h"
#include "render/registration.h"
#include "resources/dialogs_settings.h"
#include "resources/ids.h"
#include "tests/ui/ui_fixture.h"

// An array of unknown bound, so its length has to come beside it; SetUp uses the two as a pointer
// range.
extern const KDialogResource kMaterialDialogs[];
extern const std::size_t kMaterialDialogCount;

namespace {
namespace fs = std::filesystem;

// What a material held when its contents went (the window has written back by then).
struct TLastContents {
  CString name;
  double hardness = 0;
  std::vector<CString> textures;
  // A running count: a test notes it before closing a document and expects one more afterwards.
  int deletes = 0;
};
TLastContents& Last() {
  static TLastContents last;
  return last;
}

// The template is given this class in place of CMaterialDoc, so documents opened through the
// application leave a record that can still be read after they are gone.
class TMaterialDoc : public CMaterialDoc {
  DECLARE_DYNCREATE(TMaterialDoc)
 public:
  void DeleteContents() override {
    // The copy is made before the base call, which empties the document; afterwards the names and
    // the texture list would be lost.
    TLastContents& last = Last();
    last.name = m_name;
    last.hardness = m_hardness;
    last.textures.clear();
    // GetNext returns the current element and moves pos on, to null after the last, so an empty
    // list skips the loop.
    for (POSITION pos = GetTextures().GetHeadPosition(); pos;)
      last.textures.push_back(static_cast<KTexture*>(CObList::GetNext(pos))->GetName());
    ++last.deletes;
    CMaterialDoc::DeleteContents();
  }
};
IMPLEMENT_DYNCREATE(TMaterialDoc, CMaterialDoc)

class CMaterialChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(CMaterialChild)
};
IMPLEMENT_DYNCREATE(CMaterialChild, CMDIChildWnd)

std::vector<CString> TextureNames(const CObList& list) {
  std::vector<CString> names;
  for (POSITION pos = list.GetHeadPosition(); pos;) names.push_back(static_cast<KTexture*>(CObList::GetNext(pos))->GetName());
  return names;
}

class MaterialViewTest : public UiTest {
 protected:
  void SetUp() override {
    // The initialiser of a local static runs once per process, so the classes are registered by
    // the first test and not again by the later ones.
    static const bool registered = [] {
      RegisterRenderClasses();
      CRuntimeClass::Register(RUNTIME_CLASS(TMaterialDoc));
      return true;
    }();
    (void)registered;
    // Runs first because the code below extends the resource set in force after it and adds a
    // template to m_app.
    UiTest::SetUp();
    const KResourceSet& base = GetResources();
    m_dialogs.assign(base.dialogs.begin(), base.dialogs.end());
    for (const KDialogResource& d : SettingsDialogs()) m_dialogs.push_back(d);
    m_dialogs.insert(m_dialogs.end(), kMaterialDialogs, kMaterialDialogs + kMaterialDialogCount);
    // Copies the whole set so that the other resources stay available; the dialog list alone is
    // then replaced by the longer one.
    m_set = base;
    m_set.dialogs = m_dialogs;
    // The set is passed by address, so it and the dialog list are members that last through the
    // test, not locals of SetUp.
    SetResources(&m_set);
    auto* mat = new CMultiDocTemplate(IDR_MATERIAL, RUNTIME_CLASS(TMaterialDoc), RUNTIME_CLASS(CMaterialChild),
                                      RUNTIME_CLASS(CMaterialView));
    // Fields split at line ends: window title (empty here), document name, File New name, filter
    // text, extension, registry id and registry name.
    mat->SetDocString("\nMAT\nMaterial\nMaterial Files (*.mat)\n.mat\nMaterialFileType\nMaterial File Type");
    m_app->AddDocTemplate(mat);
    RegisterMaterialCommands();
    m_messages = std::make_unique<ScopedMessageBoxAnswerer>(IDOK);
    // The record is static, so what an earlier test left in it has to be wiped.
    Last() = TLastContents();
  }
  void TearDown() override {
    // Goes before the reset of m_messages, so a message box raised while the base tears down still
    // meets an answerer.
    UiTest::TearDown();
    RegisterDocumentCommands(RUNTIME_CLASS(CMaterialDoc), {});
    m_messages.reset();
  }

  // Finds the view among the document's observers. A null document gives a null view, so a test
  // that checks the view alone also catches a document that did not open.
  CMaterialView* ViewOfDoc(CDocument* doc) {
    if (doc)
      for (CDocumentObserver* o : doc->Observers())
        if (auto* v = dynamic_cast<CMaterialView*>(o)) return v;
    return nullptr;
  }
  CMaterialDoc* Open(const std::string& path) { return Shown(dynamic_cast<CMaterialDoc*>(m_app->OpenDocumentFile(path.c_str()))); }
  CMaterialDoc* New() { return Shown(dynamic_cast<CMaterialDoc*>(NewDocument(IDR_MATERIAL))); }
  template <class T>
  T* Shown(T* doc) {
    // The document's window is already open here, since the argument is evaluated before the call.
    // The main window is then made active and events are pumped until Qt reports it so, because
    // keyboard focus, which the validation test checks, needs an active window. A null document
    // passes through unchanged.
    QWidget* w = WidgetOf(m_main);
    w->activateWindow();
    PumpUntil([w] { return QApplication::activeWindow() == w; });
    return doc;
  }
  // ASSERT_TRUE returns from this helper alone: a failed entry is reported, but the calling test
  // goes on.
  static void Type(CWnd* view, UINT id, const char* text) { ASSERT_TRUE(UserSetText(view->GetDlgItem(id), text)); }
  static void Click(CWnd* view, UINT id) { ASSERT_TRUE(UserClick(view->GetDlgItem(id))); }
  static std::vector<CString> Listed(CMaterialView* view) { return ControlStrings(view->GetDlgItem(IDC_MAT_TEXTURE_LIST)); }
  static int Selected(CMaterialView* view) { return ControlSelection(view->GetDlgItem(IDC_MAT_TEXTURE_LIST)); }

  // "Add Texture" answered with the entry of that text.
  void ChooseKind(const char* text) {
    // The answer is queued, so ChooseKind has to come before the click: the dialog opens and
    // closes inside that click.
    m_guard->Then([text](KModalRun& run) {
      EXPECT_EQ(run.GetTemplateId(), UINT(IDD_ADD_TEXTURE));
      const std::vector<CString> kinds = run.GetItemStrings(IDC_ADD_TEXTURE_LIST);
      const auto it = std::find(kinds.begin(), kinds.end(), CString(text));
      EXPECT_NE(it, kinds.end()) << text;
      // The position in the strings just read is the selection index, so the choice follows the
      // text and not a fixed place in the list.
      run.SetItemSelection(IDC_ADD_TEXTURE_LIST, int(it - kinds.begin()));
      return IDOK;
    });
  }

  // Backs m_set.dialogs; adding to it after SetUp could move its storage.
  std::vector<KDialogResource> m_dialogs;
  KResourceSet m_set{};
  std::unique_ptr<ScopedMessageBoxAnswerer> m_messages;
};

// A texture dialog that confirms after changing nothing, counting its runs.
struct TDialogRuns {
  int runs = 0;
  EditHook<KTexture> Confirm() {
    // The hook keeps a pointer to this object, so the counter has to outlive it. The tests declare
    // the counter first, and locals are destroyed in reverse order.
    return [this](KTexture&) {
      ++runs;
      return TRUE;
    };
  }
};
}  // namespace

TEST_F(MaterialViewTest, HardnessAndRefractionAreValidatedWhenStored) {
  const char* const kAny = "Please enter a number.";
  const char* const kHardness = "Please enter a number between 0.01 and 30000.";
  const char* const kRefraction = "Please enter a number between 0.01 and 100.";
  // The limits themselves are accepted and values just outside are refused: 0.01 passes, 0.0099
  // does not. Text that is no number, such as an empty field or "1,5" with its comma, gets the
  // general message instead of the one with the range.
  const struct {
    UINT id;
    const char* text;
    const char* message;  // null: accepted
    double stored;
  } cases[] = {
      {IDC_MAT_HARDNESS, "0.01", nullptr, 0.01},      {IDC_MAT_HARDNESS, "30000", nullptr, 30000.0},
      {IDC_MAT_HARDNESS, "0.0099", kHardness, 0},      {IDC_MAT_HARDNESS, "30000.5", kHardness, 0},
      {IDC_MAT_HARDNESS, "hard", kAny, 0},             {IDC_MAT_HARDNESS, "", kAny, 0},
      {IDC_MAT_INDEX_OF_REFRACTION, "0.01", nullptr, 0.01}, {IDC_MAT_INDEX_OF_REFRACTION, "100", nullptr, 100.0},
      {IDC_MAT_INDEX_OF_REFRACTION, "0", kRefraction, 0},   {IDC_MAT_INDEX_OF_REFRACTION, "100.01", kRefraction, 0},
      {IDC_MAT_INDEX_OF_REFRACTION, "1,5", kAny, 0},
  };
  CMaterialDoc* doc = New();
  ASSERT_NE(doc, nullptr);
  CMaterialView* view = ViewOfDoc(doc);
  ASSERT_NE(view, nullptr);
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.id));
    // Puts the document's values back into the fields, so a refused text does not reach the next
    // case: after "0.0099" the hardness field returns to 10.
    view->LoadFromDocument();
    Type(view, c.id, c.text);
    EXPECT_TRUE(doc->IsModified());
    m_messages->Clear();
    // A new file name for each case; otherwise a file saved by an earlier case would defeat the
    // check that a refused store writes none.
    const std::string path = m_dir / ("v" + std::to_string(n++) + ".mat");
    // Saving is what makes the window store its fields, so the validation and its message happen
    // inside this call.
    const BOOL saved = doc->OnSaveDocument(path.c_str());
    if (c.message) {
      EXPECT_FALSE(saved);
      EXPECT_EQ(m_messages->Texts(), (std::vector<CString>{c.message}));
      // The refused field gets the focus, so the user can correct it at once.
      EXPECT_EQ(CWnd::GetFocus(), view->GetDlgItem(c.id));
      EXPECT_FALSE(fs::exists(path)) << "a refused store writes no file";
      EXPECT_EQ(doc->m_hardness, 10.0) << "the document keeps its values";
      EXPECT_EQ(doc->m_indexOfRefraction, 1.0);
      continue;
    }
    ASSERT_TRUE(saved);
    EXPECT_TRUE(m_messages->Texts().empty());
    // Read back through a separate document, so the value is known to have reached the file and
    // not just the open document.
    CMaterialDoc back;
    ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
    EXPECT_EQ(c.id == IDC_MAT_HARDNESS ? back.m_hardness : back.m_indexOfRefraction, c.stored);
    // Back to the defaults for the next case.
    doc->m_hardness = 10.0;
    doc->m_indexOfRefraction = 1.0;
  }
}

TEST_F(MaterialViewTest, FileOpensInItsWindowListsTexturesByNameAndSavesThemInThatOrder) {
  TMaterialDoc source;
  source.m_name = "Stone";
  source.m_hardness = 55.5;
  source.m_indexOfRefraction = 1.33;
  source.m_phong = 0;
  source.m_color = KColor(10, 20, 30);
  source.m_specularColor = KColor(200, 0, 0);
  source.m_reflectColor = KColor(0, 200, 0);
  source.m_filterColor = KColor(0, 0, 200);
  // Added as marble, wood, checkerboard, which is not name order, so the sorted list expected
  // below cannot come from the order of adding.
  source.AddTexture(CreateTextureByName("KMarbleTexture"));
  source.AddTexture(CreateTextureByName("KWoodTexture"));
  source.AddTexture(CreateTextureByName("KCheckTexture"));
  const std::string path = m_dir / "STONE.MAT";
  ASSERT_TRUE(source.OnSaveDocument(path.c_str()));

  CMaterialDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  CMaterialView* view = ViewOfDoc(doc);
  ASSERT_NE(view, nullptr);
  // Filling the fields from the file must not count as an edit.
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(view->GetDlgItemText(IDC_MAT_NAME), CString("Stone"));
  EXPECT_EQ(view->GetDlgItemText(IDC_MAT_HARDNESS), CString("55.5"));
  EXPECT_EQ(view->GetDlgItemText(IDC_MAT_INDEX_OF_REFRACTION), CString("1.33"));
  EXPECT_EQ(view->IsDlgButtonChecked(IDC_MAT_PHONG), 0u);
  // One telling component is read from each swatch. The four source colours differ there, so two
  // swatches connected the wrong way round would show.
  EXPECT_EQ(view->m_colorButton.GetColor().z, 30.0);
  EXPECT_EQ(view->m_specularButton.GetColor().x, 200.0);
  EXPECT_EQ(view->m_reflectButton.GetColor().y, 200.0);
  EXPECT_EQ(view->m_filterButton.GetColor().z, 200.0);
  EXPECT_EQ(Listed(view), (std::vector<CString>{"Checkerboard", "Marble", "Wood"}));
  EXPECT_EQ(Selected(view), -1);

  // A swatch's colour chosen in "Select Color", the name and Phong edited.
  m_guard->Then([](KModalRun& run) {
    EXPECT_EQ(run.GetTemplateId(), UINT(IDD_SELECT_COLOR));
    // Red alone is changed; blue has to keep its 200, as the saved file is asked to prove below.
    run.SetItemText(IDC_SELCOLOR_RED_EDIT, "7");
    return IDOK;
  });
  Click(view, IDC_MAT_FILTER);
  // Checked before the name is typed, because typing marks the document too and would hide a
  // swatch that did not.
  EXPECT_TRUE(doc->IsModified());
  Type(view, IDC_MAT_NAME, "Wet Stone");
  // The box was clear, as the source has m_phong 0, so one click sets it and 1 is saved.
  Click(view, IDC_MAT_PHONG);
  ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));

  CMaterialDoc back;
  ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
  EXPECT_EQ(back.m_name, CString("Wet Stone"));
  EXPECT_EQ(back.m_phong, 1);
  EXPECT_EQ(back.m_hardness, 55.5);
  EXPECT_EQ(back.GetFilterColor().x, 7.0);
  EXPECT_EQ(back.GetFilterColor().z, 200.0);
  // The plain colour was not touched, so the filter's new red must not have spilled into it.
  EXPECT_EQ(back.GetColor().y, 20.0);
  EXPECT_EQ(TextureNames(back.GetTextures()), (std::vector<CString>{"Checkerboard", "Marble", "Wood"}));
  EXPECT_EQ(back.m_previewBackground, 1);
}

TEST_F(MaterialViewTest, AddTextureOffersTheNineKindsAndMakesTheChosenOne) {
  const struct {
    const char* entry;
    const char* className;
  } kinds[] = {{"Bitmap", "KBitmapTexture"},         {"Checkerboard", "KCheckTexture"},
               {"Clouds", "KCloudsTexture"},         {"Color Range", "KColorRangeTexture"},
               {"Granite", "KGraniteTexture"},       {"Marble", "KMarbleTexture"},
               {"Radial Wave", "KRadialWaveTexture"}, {"Roughness", "KRoughnessTexture"},
               {"Wood", "KWoodTexture"}};
  CMaterialDoc* doc = New();
  CMaterialView* view = ViewOfDoc(doc);
  ASSERT_NE(view, nullptr);

  // Listed in name order with nothing selected; OK without a kind adds nothing and the dialog
  // stays open; Cancel then adds nothing and leaves the document alone.
  m_guard->Then([&](KModalRun& run) {
    // The expected list is built from the table, so the table itself has to stand in name order.
    std::vector<CString> expected;
    for (const auto& k : kinds) expected.push_back(k.entry);
    EXPECT_EQ(run.GetItemStrings(IDC_ADD_TEXTURE_LIST), expected);
    EXPECT_EQ(run.GetItemSelection(IDC_ADD_TEXTURE_LIST), -1);
    return IDOK;
  });
  int askedAgain = 0;
  // A second answer for the same run of the dialog: it is asked for only because the first answer,
  // OK with nothing selected, did not end the run.
  m_guard->Then([&](KModalRun&) {
    ++askedAgain;
    return IDCANCEL;
  });
  // Both queued answers are used up within this one click.
  Click(view, IDC_MAT_ADD_TEXTURE);
  EXPECT_EQ(askedAgain, 1) << "OK without a selection ends nothing";
  EXPECT_TRUE(Listed(view).empty());
  EXPECT_FALSE(doc->IsModified());

  // Each entry makes its own kind, whose dialog runs once.
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.entry);
    TDialogRuns dialog;
    // Hooks are keyed by class name. If the entry made another kind of texture, this hook would
    // not run and the count would stay 0.
    ScopedEditHook<KTexture> hook(k.className, dialog.Confirm());
    ChooseKind(k.entry);
    Click(view, IDC_MAT_ADD_TEXTURE);
    EXPECT_EQ(dialog.runs, 1);
    // A new texture is left selected, which finds it wherever the name order has put it.
    const int selected = Selected(view);
    ASSERT_GE(selected, 0);
    // The item data of a list entry is the texture itself, so its runtime class can be compared
    // with the table.
    auto* made = static_cast<KTexture*>(view->m_textureList.GetItemDataPtr(selected));
    EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, k.className);
  }
  EXPECT_EQ(Listed(view).size(), 9u);
  // The document has them already, without a save: textures go in at once, while the fields wait
  // to be stored.
  EXPECT_EQ(doc->GetTextures().GetCount(), 9);
}

TEST_F(MaterialViewTest, AddedTexturesStandInNameOrderAndAreSavedSo) {
  CMaterialDoc* doc = New();
  CMaterialView* view = ViewOfDoc(doc);
  ASSERT_NE(view, nullptr);
  // The marble's dialog is cancelled: the texture stays with its defaults and the document is
  // marked modified all the same.
  ScopedEditHook<KTexture> marble("KMarbleTexture", [](KTexture&) { return FALSE; });
  ChooseKind("Marble");
  Click(view, IDC_MAT_ADD_TEXTURE);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(Listed(view), (std::vector<CString>{"Marble"}));

  // The bitmap's dialog names another picture: its entry shows the new name, above "Marble".
  ScopedEditHook<KTexture> bitmap("KBitmapTexture", [](KTexture& t) {
    // The hook edits the texture that was added. Its name contains the picture's file name, so the
    // entry has to be renamed and sorted again after the dialog.
    static_cast<KBitmapTexture&>(t).m_imageFileName.SetName("ZEBRA.JPG");
    return TRUE;
  });
  ChooseKind("Bitmap");
  Click(view, IDC_MAT_ADD_TEXTURE);
  EXPECT_EQ(Listed(view), (std::vector<CString>{"Bitmap ZEBRA.JPG", "Marble"}));
  // "Bitmap ZEBRA.JPG" sorts before "Marble" on its first letter, so the new entry takes index 0
  // and the selection goes with it.
  EXPECT_EQ(Selected(view), 0);

  const std::string path = m_dir / "ADDED.MAT";
  ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
  CMaterialDoc back;
  ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
  EXPECT_EQ(TextureNames(back.GetTextures()), (std::vector<CString>{"Bitmap ZEBRA.JPG", "Marble"}));
  // The marble is second of two in name order, hence the tail.
  auto* defaults = dynamic_cast<KMarbleTexture*>(back.GetTextures().GetTail());
  ASSERT_NE(defaults, nullptr);
  // A newly made texture supplies the default, so the test need not repeat its value.
  KMarbleTexture fresh;
  EXPECT_EQ(defaults->m_turbulence, fresh.m_turbulence) << "the cancelled marble keeps its defaults";
}

TEST_F(MaterialViewTest, PropertiesAndDropActOnTheSelectionOnly) {
  TMaterialDoc source;
  // Two bitmaps that differ in file name alone, so a rename can change their order while the
  // clouds stay last.
  for (const char* name : {"AAA.JPG", "MMM.JPG"}) {
    auto* picture = static_cast<KBitmapTexture*>(CreateTextureByName("KBitmapTexture"));
    picture->m_imageFileName.SetName(name);
    source.AddTexture(picture);
  }
  source.AddTexture(CreateTextureByName("KCloudsTexture"));
  const std::string path = m_dir / "SEL.MAT";
  ASSERT_TRUE(source.OnSaveDocument(path.c_str()));
  CMaterialDoc* doc = Open(path);
  CMaterialView* view = ViewOfDoc(doc);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Listed(view), (std::vector<CString>{"Bitmap AAA.JPG", "Bitmap MMM.JPG", "Clouds"}));

  // Nothing selected: no dialog, no change, no mark.
  TDialogRuns runs;
  ScopedEditHook<KTexture> clouds("KCloudsTexture", runs.Confirm());
  // Both buttons are tried with nothing selected, the state in which a file opens.
  Click(view, IDC_MAT_TEXTURE_PROPERTIES);
  Click(view, IDC_MAT_DROP_TEXTURE);
  EXPECT_EQ(runs.runs, 0);
  EXPECT_EQ(Listed(view).size(), 3u);
  EXPECT_FALSE(doc->IsModified());

  // A double click opens the selected texture's dialog; a cancelled one still marks.
  ASSERT_TRUE(UserSelect(view->GetDlgItem(IDC_MAT_TEXTURE_LIST), 2));
  ScopedEditHook<KTexture> cancelled("KCloudsTexture", [&](KTexture&) {
    // Adds to the same counter, so the 1 expected below also confirms that the clicks without a
    // selection opened no dialog.
    ++runs.runs;
    return FALSE;
  });
  // Sends the parent the list's double-click notification directly; the entry it acts on is the
  // one selected before.
  NotifyParent(view->GetDlgItem(IDC_MAT_TEXTURE_LIST), LBN_DBLCLK);
  EXPECT_EQ(runs.runs, 1);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(Selected(view), 2);

  // Renaming a picture moves its entry to its place in name order, still selected.
  ScopedEditHook<KTexture> bitmap("KBitmapTexture", [](KTexture& t) {
    static_cast<KBitmapTexture&>(t).m_imageFileName.SetName("ZZZ.JPG");
    return TRUE;
  });
  ASSERT_TRUE(UserSelect(view->GetDlgItem(IDC_MAT_TEXTURE_LIST), 0));
  Click(view, IDC_MAT_TEXTURE_PROPERTIES);
  // Entry 0 was "Bitmap AAA.JPG"; as "Bitmap ZZZ.JPG" it passes "Bitmap MMM.JPG" but stays before
  // "Clouds", so it ends at index 1.
  EXPECT_EQ(Listed(view), (std::vector<CString>{"Bitmap MMM.JPG", "Bitmap ZZZ.JPG", "Clouds"}));
  EXPECT_EQ(Selected(view), 1);

  // Drop takes the texture out of the document at once; the window closes without saving and
  // the document ends with the two left (a second delete would show under the sanitizer).
  ASSERT_TRUE(UserSelect(view->GetDlgItem(IDC_MAT_TEXTURE_LIST), 0));
  Click(view, IDC_MAT_DROP_TEXTURE);
  EXPECT_EQ(Listed(view), (std::vector<CString>{"Bitmap ZZZ.JPG", "Clouds"}));
  // Dropping selects no neighbour, so a second click on Drop would take nothing more.
  EXPECT_EQ(Selected(view), -1);
  EXPECT_EQ(TextureNames(doc->GetTextures()).size(), 2u);
  m_app->GetDocManager()->CloseDocument(doc);
  // The document is gone by now; these are the names TMaterialDoc noted while its contents were
  // being deleted.
  EXPECT_EQ(Last().textures, (std::vector<CString>{"Bitmap ZZZ.JPG", "Clouds"}));
}

TEST_F(MaterialViewTest, ClosingTheWindowGivesTheDocumentWhatItShowedWithoutAMessage) {
  const struct {
    const char* hardness;
    double kept;
    bool throughFrame;  // the frame's close box (answered "No" to saving), else the document closed
  } cases[] = {{"123", 123.0, false}, {"123", 123.0, true}, {"not a number", 10.0, false}, {"-4", 10.0, true}};
  // Each way of closing is tried with a good and a bad hardness. "not a number" fails as text and
  // "-4" fails the range; both leave the default 10.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.hardness) + (c.throughFrame ? " by the frame" : " by the document"));
    CMaterialDoc* doc = New();
    CMaterialView* view = ViewOfDoc(doc);
    ASSERT_NE(view, nullptr);
    TDialogRuns runs;
    ScopedEditHook<KTexture> wood("KWoodTexture", runs.Confirm());
    ChooseKind("Wood");
    Click(view, IDC_MAT_ADD_TEXTURE);
    Type(view, IDC_MAT_NAME, "Unsaved");
    Type(view, IDC_MAT_HARDNESS, c.hardness);
    m_messages->Clear();
    // Taken right before closing, so deletions from earlier cases do not count.
    const int before = Last().deletes;
    if (c.throughFrame) {
      // Takes over from m_messages for this block and answers No, so nothing is saved. A
      // validation message would be recorded here as well and make the count 2.
      ScopedMessageBoxAnswerer no(IDNO);
      FrameOf(doc)->SendMessage(WM_CLOSE);
      EXPECT_EQ(no.Texts().size(), 1u) << "only the question to save";
    } else {
      m_app->GetDocManager()->CloseDocument(doc);
    }
    // The condition does not come true, so events are pumped until the limit of 50 runs out and
    // work posted by the close is done before the checks.
    PumpUntil([] { return false; }, 50);
    EXPECT_TRUE(m_messages->Texts().empty());
    ASSERT_EQ(Last().deletes, before + 1);
    EXPECT_EQ(Last().hardness, c.kept);
    // The fields are stored together or not at all: the name was valid, yet a bad hardness drops
    // it too. A kept value of 10 marks those cases, as no valid case types 10.
    EXPECT_EQ(Last().name, CString(c.kept == 10.0 ? "" : "Unsaved")) << "an invalid field drops the values";
    // The texture stays even where the fields were dropped, because Add had already put it into
    // the document.
    EXPECT_EQ(Last().textures, (std::vector<CString>{"Wood"}));
  }
}

TEST_F(MaterialViewTest, PreviewCommandsRenderTheWindowsValuesAndBackgroundsMarkNothing) {
  TempDir program;
  // The preview files are written under the program folder, so a temporary one keeps them away
  // from real data; its OBJSTORE folder has to exist first.
  SetProgramFolder(CString(program.path().c_str()));
  fs::create_directory(fs::path(program.path()) / "OBJSTORE");
  std::vector<std::string> rendered;
  // Stands in for the renderer: it notes the workspace's file name and calls the completion at
  // once, so the clean-up is finished when the command returns.
  KPreviewRenderer previous = SetPreviewRenderer([&](const CString& path, std::function<void()> completion) {
    rendered.push_back(fs::path(path.c_str()).filename().string());
    completion();
  });
  CMaterialDoc* doc = New();
  CMaterialView* view = ViewOfDoc(doc);
  ASSERT_NE(view, nullptr);

  auto checked = [&](UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    // The update request enters at the main window, as a menu's would, and has to find its own way
    // to the document.
    ui.DoUpdate(m_main, TRUE);
    EXPECT_TRUE(ui.IsEnabled()) << id;
    return ui.GetCheck();
  };
  EXPECT_EQ(checked(ID_PREVIEW_BACKGROUND_BLACK), 1);
  EXPECT_EQ(checked(ID_PREVIEW_BACKGROUND_WHITE), 0);
  EXPECT_EQ(checked(ID_PREVIEW_BACKGROUND_GRADIENT), 0);
  // Starts with gradient because black is already set; the first command thus makes a real change,
  // and the last one returns to black.
  const struct {
    UINT id;
    BYTE background;
  } backgrounds[] = {{ID_PREVIEW_BACKGROUND_GRADIENT, 3}, {ID_PREVIEW_BACKGROUND_WHITE, 2}, {ID_PREVIEW_BACKGROUND_BLACK, 1}};
  for (const auto& b : backgrounds) {
    EXPECT_TRUE(m_main->ExecuteCommand(b.id));
    EXPECT_EQ(doc->m_previewBackground, b.background);
    // The three behave as a radio group: choosing one has to clear the other two.
    for (const auto& other : backgrounds) EXPECT_EQ(checked(other.id), other.id == b.id ? 1 : 0);
  }
  EXPECT_FALSE(doc->IsModified()) << "a background is no edit";

  // Each preview renders its workspace with what the window shows.
  Type(view, IDC_MAT_NAME, "Shown Only");
  // The name was typed but not saved, so the commands have to take it from the window.
  for (UINT id : {ID_PREVIEW_SPHERE, ID_PREVIEW_BOX, ID_PREVIEW_COMPLEX}) EXPECT_TRUE(m_main->ExecuteCommand(id));
  EXPECT_EQ(rendered, (std::vector<std::string>{"PREVSPH.WSP", "PREVBOX.WSP", "PREVCPX.WSP"}));
  EXPECT_FALSE(fs::exists(fs::path(program.path()) / "OBJSTORE" / "PREVIEW.MAT")) << "the completion deleted it";

  // A field that does not validate: its message, and nothing rendered.
  rendered.clear();
  std::vector<std::string> written;
  // This renderer leaves the completion uncalled. The completion deletes the preview material, and
  // here the file is read back to see which name was written.
  SetPreviewRenderer([&](const CString& path, std::function<void()>) {
    rendered.push_back(path.c_str());
    CMaterialDoc material;
    if (material.OnOpenDocument(PreviewFilePath(kPreviewMaterialFile))) written.push_back(material.m_name.c_str());
  });
  Type(view, IDC_MAT_INDEX_OF_REFRACTION, "200");
  m_messages->Clear();
  // TRUE says that the command found its handler, not that a preview was made.
  EXPECT_TRUE(m_main->ExecuteCommand(ID_PREVIEW_SPHERE));
  EXPECT_EQ(m_messages->Texts(), (std::vector<CString>{"Please enter a number between 0.01 and 100."}));
  EXPECT_TRUE(rendered.empty());
  Type(view, IDC_MAT_INDEX_OF_REFRACTION, "2");
  EXPECT_TRUE(m_main->ExecuteCommand(ID_PREVIEW_BOX));
  // One entry, from the box preview; the refused sphere wrote none. The name typed earlier is
  // still used, though the document was never saved.
  EXPECT_EQ(written, (std::vector<std::string>{"Shown Only"}));
  // Writing the preview file must not give the document a path, or a later save would go there.
  EXPECT_EQ(doc->GetPathName(), CString());

  // The renderer holds references to locals of this test, so it has to be replaced before they go
  // out of scope.
  SetPreviewRenderer(std::move(previous));
  SetProgramFolder(CString());
}

TEST_F(MaterialViewTest, DamagedFileOpensNoWindowAndLeavesNothingBehind) {
  // A material whose texture list names a texture and then breaks off.
  TMaterialDoc source;
  source.AddTexture(CreateTextureByName("KGraniteTexture"));
  source.AddTexture(CreateTextureByName("KWoodTexture"));
  const std::string path = m_dir / "CUT.MAT";
  ASSERT_TRUE(source.OnSaveDocument(path.c_str()));
  // Six bytes off the end cut into the texture list, so reading fails after part of the document
  // has been built.
  fs::resize_file(path, fs::file_size(path) - 6);
  m_messages->Clear();
  EXPECT_EQ(m_app->OpenDocumentFile(path.c_str()), nullptr);
  EXPECT_EQ(m_messages->Texts().size(), 1u);
  // The document that was being filled must not stay registered once its file has failed.
  EXPECT_TRUE(m_app->GetDocManager()->GetDocuments().empty());
}
