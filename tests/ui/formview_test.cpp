// Form views: their own copy of a document's values, written back when the document is stored and only when
// every field passes; the form's grey background.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/ui/controls_p.h"
#include "platform/ui/formview.h"
#include "platform/ui/wnd_p.h"
#include "tests/common/temp_dir.h"
#include "tests/ui/dialog_fixture.h"

namespace {
class CSettingDoc : public CDocument {
 public:
  CString m_name = "first";
  int m_count = 3;
  double m_ratio = 1.0;
  int m_flag = 0;
  int m_writes = 0;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ++m_writes;
      // The form's values must reach the document before the next line writes them. A document
      // without such a view gets null here and stores the values it has.
      if (CSettingView* view = GetFirstSettingView(*this)) view->SaveToDocument();
      // Loading must read the same order and widths. The int members go out as LONG, which is why
      // the other branch reads them into LONG locals first.
      ar << m_name << LONG(m_count) << m_ratio << LONG(m_flag);
    } else {
      LONG count = 0, flag = 0;
      ar >> m_name >> count >> m_ratio >> flag;
      m_count = count;
      m_flag = flag;
    }
  }
};

// Keeps its own members between the document and the controls. Loading goes from document to
// members to controls, saving goes back the same way, and the document is written in
// SaveToDocument alone, apart from its modified flag.
class CSettingForm : public CFormView {
  DECLARE_MESSAGE_MAP()
 public:
  CSettingForm() : CFormView(kFormTemplate) {}
  CString m_name;
  int m_count = 0;
  double m_ratio = 0;
  int m_flag = 0;
  int m_saves = 0;

  CSettingDoc* Doc() const { return static_cast<CSettingDoc*>(GetDocument()); }
  void LoadFromDocument() {
    m_name = Doc()->m_name;
    m_count = Doc()->m_count;
    m_ratio = Doc()->m_ratio;
    m_flag = Doc()->m_flag;
    UpdateData(FALSE);
  }
  void SaveToDocument() override {
    // Counted before the check, so a save refused by a field counts as well.
    ++m_saves;
    // TRUE reads the controls into the members and stops at the first field that fails. Members
    // read before that may already be new, so returning here is what keeps the document from
    // getting half of the edits.
    if (!UpdateData(TRUE)) return;
    Doc()->m_name = m_name;
    Doc()->m_count = m_count;
    Doc()->m_ratio = m_ratio;
    Doc()->m_flag = m_flag;
  }
  void OnInitialUpdate() override {
    CFormView::OnInitialUpdate();
    LoadFromDocument();
  }
  void OnFieldChanged() { Doc()->SetModifiedFlag(TRUE); }
  // Fields are handled in this order, and each range check directly follows the transfer of its
  // own field, so a failure points to the right control. Both bounds are allowed: 20 and 0.1 pass,
  // 10.5 does not.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, kIdText, m_name);
    DDX_Text(dx, kIdInt, m_count);
    DDV_MinMaxInt(dx, m_count, 1, 20);
    DDX_Text(dx, kIdDouble, m_ratio);
    DDV_MinMaxDouble(dx, m_ratio, 0.1, 10.0);
    DDX_Check(dx, kIdCheck, m_flag);
  }
};

// Edits of the text and integer fields lead to OnFieldChanged, which marks the document as
// modified.
BEGIN_MESSAGE_MAP(CSettingForm, CFormView)
  ON_EN_CHANGE(kIdText, OnFieldChanged)
  ON_EN_CHANGE(kIdInt, OnFieldChanged)
END_MESSAGE_MAP()

class FormViewTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    m_view = new CSettingForm;
    ASSERT_TRUE(m_view->Create(nullptr, &m_doc));
    QWidget* w = WidgetOf(m_view);
    w->show();
    w->activateWindow();
    // Activation arrives through events, and the focus test needs an active window. The limit of
    // 20 rounds keeps the loop from hanging where the window never becomes active.
    for (int i = 0; i < 20 && QApplication::activeWindow() != w; ++i) QCoreApplication::processEvents();
    // Called by hand because the view is created here without a template or frame to do it.
    m_view->OnInitialUpdate();
  }
  void TearDown() override {
    // The view deletes itself with its window.
    m_view->DestroyWindow();
    DialogTest::TearDown();
  }
  // Loads into a new document with no view attached, so the values returned come from the file and
  // not from the form.
  CSettingDoc ReadBack(const std::string& path) {
    CSettingDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(path.c_str()));
    return doc;
  }

  TempDir m_dir;
  CSettingDoc m_doc;
  CSettingForm* m_view = nullptr;
};
}  // namespace

TEST_F(FormViewTest, TheFormShowsItsOwnCopyAndKeepsItUntilTheDocumentIsStored) {
  EXPECT_EQ(m_view->GetDlgItemText(kIdText), "first");
  EXPECT_EQ(m_view->GetDlgItemText(kIdInt), "3");
  EXPECT_EQ(m_view->GetDlgItemText(kIdDouble), "1");
  m_view->SetDlgItemText(kIdText, "second");
  m_view->SetDlgItemText(kIdInt, "20");
  // 20 and 0.1 lie exactly on the bounds, so this save also shows that the ranges include their
  // ends.
  m_view->SetDlgItemText(kIdDouble, "0.1");
  m_view->CheckDlgButton(kIdCheck, 1);
  // Edits stay in the form until the document is written.
  EXPECT_EQ(m_doc.m_name, "first");
  EXPECT_EQ(m_doc.m_count, 3);
  const std::string path = m_dir / "s.set";
  ASSERT_TRUE(m_doc.OnSaveDocument(path.c_str()));
  // OnSaveDocument reaches Serialize, which asks the form once for its values.
  EXPECT_EQ(m_view->m_saves, 1);
  EXPECT_EQ(m_doc.m_name, "second");
  CSettingDoc back = ReadBack(path);
  EXPECT_EQ(back.m_name, "second");
  EXPECT_EQ(back.m_count, 20);
  // Exact comparison works because the double is stored in binary, with no rounding through text.
  EXPECT_EQ(back.m_ratio, 0.1);
  EXPECT_EQ(back.m_flag, 1);
  EXPECT_TRUE(m_messages->Texts().empty());
}

TEST_F(FormViewTest, AFieldThatFailsKeepsEveryDocumentValueAndTheFocusGoesThere) {
  m_view->SetDlgItemText(kIdText, "changed");
  m_view->SetDlgItemText(kIdInt, "7");
  // Above the limit of 10. The text and the 7 before it are valid and are read first, which makes
  // the unchanged document a real check.
  m_view->SetDlgItemText(kIdDouble, "10.5");
  const std::string path = m_dir / "s.set";
  // Saving still succeeds: SaveToDocument returns early and Serialize writes the document's old
  // values.
  ASSERT_TRUE(m_doc.OnSaveDocument(path.c_str()));
  EXPECT_EQ(m_messages->Texts(), (std::vector<CString>{"Please enter a number between 0.1 and 10."}));
  EXPECT_EQ(CWnd::GetFocus(), m_view->GetDlgItem(kIdDouble));
  auto* e = dynamic_cast<QLineEdit*>(WidgetOf(m_view->GetDlgItem(kIdDouble)));
  // The rejected text is selected, so the next typing replaces it.
  EXPECT_EQ(e->selectedText(), QStringLiteral("10.5"));
  // Nothing was copied, not even the fields read before the one that failed.
  EXPECT_EQ(m_doc.m_name, "first");
  EXPECT_EQ(m_doc.m_count, 3);
  CSettingDoc back = ReadBack(path);
  EXPECT_EQ(back.m_name, "first");
  EXPECT_EQ(back.m_count, 3);
  EXPECT_EQ(back.m_ratio, 1.0);
  // The form keeps what was typed.
  EXPECT_EQ(m_view->GetDlgItemText(kIdDouble), "10.5");
  EXPECT_EQ(m_view->GetDlgItemText(kIdText), "changed");
}

TEST_F(FormViewTest, LoadingTheFormIsNoEditButTypingIs) {
  EXPECT_FALSE(m_doc.IsModified());
  // Filling the controls again must not reach OnFieldChanged, or merely opening a document would
  // mark it as modified.
  m_view->OnInitialUpdate();
  EXPECT_FALSE(m_doc.IsModified());
  ASSERT_TRUE(UserSetText(m_view->GetDlgItem(kIdInt), "4"));
  EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(FormViewTest, TheFormIsGreyAndSizedByItsTemplate) {
  m_view->Invalidate();
  // The pixel below is read from the paint buffer, so the form has to be painted first.
  m_view->PaintNow();
  const CSize form = m_view->GetFormSize();
  EXPECT_GT(form.cx, 0);
  EXPECT_EQ(m_view->GetBufferPixel(form.cx - 2, form.cy - 2), 0xC0C0C0u);
  // In dialog units, 60 wide and 12 high; MapDialogRect turns them into pixels. QRect then takes a
  // width and a height where RECT has right and bottom.
  RECT r{4, 36, 64, 48};
  MapDialogRect(&r);
  EXPECT_EQ(WidgetOf(m_view->GetDlgItem(kIdDouble))->geometry(),
            QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
  EXPECT_NE(GetFirstSettingView(m_doc), nullptr);
}
