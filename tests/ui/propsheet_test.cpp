// Property sheets: pages exchanged when first shown and validated when left, pages added and removed while the
// sheet is open, OK, Cancel, Apply and Help through the modal hook.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "platform/ui/propsheet.h"
#include "platform/ui/wnd_p.h"
#include "tests/ui/dialog_fixture.h"

namespace {
// Runs property sheets without a user. Each test queues callbacks with m_modal->Then, and DoModal
// hands the open sheet to them as a KModalRun; a callback edits fields, switches tabs or clicks
// buttons, and what it returns is the answer the sheet gets. Callbacks are used in the order
// queued, so a sheet that refuses its OK needs another one to go on. The pages tally their
// exchanges in both directions and the OK and Cancel calls they receive, which tells a page that
// was shown from one that never was.
struct Counts {
  int loads = 0;
  int saves = 0;
  int oks = 0;
  int cancels = 0;
};

// A page with an integer kept to 1 through 100, and a button whose click runs whatever the test
// put in onSwap.
class CIntPage : public CPropertyPage {
  DECLARE_MESSAGE_MAP()
 public:
  CIntPage() : CPropertyPage(kPageOne) {}
  int m_value = 5;
  Counts c;
  std::function<void()> onSwap;
  void DoDataExchange(CDataExchange* dx) override {
    // One function serves both directions: with m_bSaveAndValidate set the field is read into the
    // member, otherwise the member is shown. The count goes up before the range check, so a
    // refused read is counted too.
    ++(dx->m_bSaveAndValidate ? c.saves : c.loads);
    DDX_Text(dx, kIdInt, m_value);
    // The check has to follow the DDX_Text of the same field, because it tests the value just read
    // and a failure sends the focus to that field.
    DDV_MinMaxInt(dx, m_value, 1, 100);
  }
  void OnOK() override { ++c.oks; }
  void OnCancel() override { ++c.cancels; }
  void OnSwap() {
    // Calling an empty std::function throws, and tests that don't use the button leave it empty.
    if (onSwap) onSwap();
  }
};
BEGIN_MESSAGE_MAP(CIntPage, CPropertyPage)
  ON_BN_CLICKED(kIdOther, OnSwap)
END_MESSAGE_MAP()

class CDoublePage : public CPropertyPage {
 public:
  CDoublePage() : CPropertyPage(kPageTwo) {}
  double m_value = 1.25;
  Counts c;
  void DoDataExchange(CDataExchange* dx) override {
    ++(dx->m_bSaveAndValidate ? c.saves : c.loads);
    DDX_Text(dx, kIdDouble, m_value);
    DDV_MinMaxDouble(dx, m_value, 0.0, 10.0);
  }
  void OnOK() override { ++c.oks; }
};

// A page without a range check, so its text is accepted as it stands.
class CTextPage : public CPropertyPage {
 public:
  CTextPage() : CPropertyPage(kPageThree) {}
  CString m_value = "three";
  Counts c;
  void DoDataExchange(CDataExchange* dx) override {
    ++(dx->m_bSaveAndValidate ? c.saves : c.loads);
    DDX_Text(dx, kIdText, m_value);
  }
  void OnOK() override { ++c.oks; }
};

// A sheet that handles ID_HELP in its own message map and counts the calls.
class CHelpSheet : public CPropertySheet {
  DECLARE_MESSAGE_MAP()
 public:
  CHelpSheet() : CPropertySheet("Help Sheet") {}
  int m_helps = 0;
  void OnHelp() { ++m_helps; }
};
BEGIN_MESSAGE_MAP(CHelpSheet, CPropertySheet)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

using SheetTest = DialogTest;
}  // namespace

TEST_F(SheetTest, APageIsExchangedOnlyOnceItHasBeenShown) {
  CPropertySheet sheet("Things");
  CIntPage one;
  CDoublePage two;
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  m_modal->Then([&](KModalRun& run) {
    EXPECT_EQ(run.GetKind(), KModalRun::kPropertySheet);
    EXPECT_EQ(run.GetCaption(), "Things");
    EXPECT_EQ(run.GetItemStrings(AFX_IDC_TAB_CONTROL), (std::vector<CString>{"One", "Two"}));
    EXPECT_EQ(run.GetItemSelection(AFX_IDC_TAB_CONTROL), 0);
    EXPECT_EQ(one.c.loads, 1);
    EXPECT_EQ(two.c.loads, 0);
    // A page's window is made when the page is first shown, so page two has none yet.
    EXPECT_FALSE(two.IsCreated());
    EXPECT_EQ(run.GetItemText(kIdInt), "5");
    // The text reaches m_value when OK reads the page, not while it is typed.
    run.SetItemText(kIdInt, "50");
    return int(IDOK);
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(one.m_value, 50);
  EXPECT_EQ(one.c.oks, 1);
  // The page never shown was neither loaded, read nor told of OK.
  EXPECT_EQ(two.c.loads, 0);
  EXPECT_EQ(two.c.saves, 0);
  EXPECT_EQ(two.c.oks, 0);
  EXPECT_EQ(two.m_value, 1.25);
}

TEST_F(SheetTest, SwitchingPagesReadsTheOneLeftAndLoadsTheOneShown) {
  CPropertySheet sheet("Things");
  CIntPage one;
  CDoublePage two;
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  m_modal->Then([&](KModalRun& run) {
    run.SetItemText(kIdInt, "60");
    // 60 lies within 1 to 100, so the switch is allowed: page one is read first, then page two is
    // made and loaded.
    EXPECT_TRUE(run.SetItemSelection(AFX_IDC_TAB_CONTROL, 1));
    EXPECT_EQ(one.c.saves, 1);
    EXPECT_EQ(one.m_value, 60);
    EXPECT_EQ(two.c.loads, 1);
    EXPECT_EQ(run.GetItemText(kIdDouble), "1.25");
    run.SetItemText(kIdDouble, "2.5");
    // Back on the first page its members are shown again.
    EXPECT_TRUE(run.SetItemSelection(AFX_IDC_TAB_CONTROL, 0));
    EXPECT_EQ(two.m_value, 2.5);
    // Coming back loads the page a second time, from the member that now holds 60.
    EXPECT_EQ(one.c.loads, 2);
    EXPECT_EQ(run.GetItemText(kIdInt), "60");
    return int(IDOK);
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(one.m_value, 60);
  EXPECT_EQ(two.m_value, 2.5);
  EXPECT_EQ(one.c.oks, 1);
  EXPECT_EQ(two.c.oks, 1);
}

TEST_F(SheetTest, APageWithAFailingValueIsNotLeft) {
  CPropertySheet sheet("Things");
  CIntPage one;
  CDoublePage two;
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  m_modal->Then([&](KModalRun& run) {
    run.SetItemText(kIdInt, "500");
    // 500 is above the limit of 100, so the switch is refused and the tab stays at 0.
    EXPECT_FALSE(run.SetItemSelection(AFX_IDC_TAB_CONTROL, 1));
    EXPECT_EQ(run.GetItemSelection(AFX_IDC_TAB_CONTROL), 0);
    EXPECT_EQ(CWnd::GetFocus(), one.GetDlgItem(kIdInt));
    EXPECT_FALSE(two.IsCreated());
    // The field still holds 500, so this OK is refused as well and the sheet waits for the next
    // callback.
    return int(IDOK);
  });
  m_modal->Then([&](KModalRun& run) {
    // OK refused the same way; the sheet is still open on the first page.
    EXPECT_TRUE(sheet.IsCreated());
    EXPECT_EQ(run.GetItemSelection(AFX_IDC_TAB_CONTROL), 0);
    run.SetItemText(kIdInt, "100");
    return int(IDOK);
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  // One message comes from the refused switch and one from the refused OK. The limit of 100 itself
  // is accepted.
  EXPECT_EQ(m_messages->Texts(), (std::vector<CString>{"Please enter an integer between 1 and 100.",
                                                       "Please enter an integer between 1 and 100."}));
  EXPECT_EQ(one.m_value, 100);
}

TEST_F(SheetTest, PagesAddedAndRemovedWhileTheSheetIsOpen) {
  CPropertySheet sheet("Things");
  CIntPage one;
  CDoublePage two;
  CTextPage three;
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  // The page list changes inside a click handler of a page that stays, while the sheet is on
  // screen.
  one.onSwap = [&] {
    sheet.RemovePage(&two);
    sheet.AddPage(&three);
  };
  m_modal->Then([&](KModalRun& run) {
    EXPECT_TRUE(run.ClickItem(kIdOther));
    // Two pages, less one removed, plus one added.
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(run.GetItemStrings(AFX_IDC_TAB_CONTROL), (std::vector<CString>{"One", "Three"}));
    EXPECT_EQ(three.c.loads, 0);
    // Index 1 now means page three, as page two has left the list.
    EXPECT_TRUE(run.SetItemSelection(AFX_IDC_TAB_CONTROL, 1));
    EXPECT_EQ(three.c.loads, 1);
    EXPECT_EQ(run.GetItemText(kIdText), "three");
    run.SetItemText(kIdText, "changed");
    // Removing the page shown shows its neighbour without reading the page that goes.
    const int savesBefore = three.c.saves;
    sheet.RemovePage(&three);
    EXPECT_EQ(three.c.saves, savesBefore);
    EXPECT_FALSE(three.IsCreated());
    EXPECT_EQ(sheet.GetActivePage(), &one);
    EXPECT_EQ(run.GetItemSelection(AFX_IDC_TAB_CONTROL), 0);
    EXPECT_EQ(run.GetItemStrings(AFX_IDC_TAB_CONTROL), (std::vector<CString>{"One"}));
    // Added again, it is made and loaded afresh when next shown.
    sheet.AddPage(&three);
    EXPECT_TRUE(run.SetItemSelection(AFX_IDC_TAB_CONTROL, 1));
    // The new window is loaded from m_value, which is still "three" because "changed" was never
    // read from the field.
    EXPECT_EQ(three.c.loads, 2);
    EXPECT_EQ(run.GetItemText(kIdText), "three");
    run.SetItemText(kIdText, "kept");
    return int(IDOK);
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(three.m_value, "kept");
  EXPECT_EQ(three.c.oks, 1);
  EXPECT_EQ(two.c.loads, 0);
  EXPECT_EQ(two.c.oks, 0);
}

TEST_F(SheetTest, CancelTellsTheShownPagesAndReadsNothing) {
  CPropertySheet sheet("Things");
  CIntPage one;
  CDoublePage two;
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  m_modal->Then([&](KModalRun& run) {
    run.SetItemText(kIdInt, "77");
    return int(IDCANCEL);
  });
  ASSERT_EQ(sheet.DoModal(), IDCANCEL);
  // The 77 in the field is dropped, since Cancel leaves without an exchange.
  EXPECT_EQ(one.m_value, 5);
  EXPECT_EQ(one.c.saves, 0);
  EXPECT_EQ(one.c.cancels, 1);
  EXPECT_EQ(one.c.oks, 0);
}

TEST_F(SheetTest, ApplyTakesTheValuesAndKeepsTheSheetOpen) {
  CPropertySheet sheet("Things");
  CIntPage one;
  sheet.AddPage(&one);
  m_modal->Then([&](KModalRun& run) {
    EXPECT_FALSE(run.ClickItem(ID_APPLY_NOW));  // disabled until a page is modified
    run.SetItemText(kIdInt, "42");
    // Typing through the run leaves Apply as it is here; the page has to report the change itself.
    one.SetModified(TRUE);
    EXPECT_TRUE(run.ClickItem(ID_APPLY_NOW));
    EXPECT_EQ(one.m_value, 42);
    EXPECT_EQ(one.c.oks, 1);
    EXPECT_TRUE(sheet.IsCreated());
    // Applying clears the modified state, so the button is disabled again.
    EXPECT_FALSE(run.ClickItem(ID_APPLY_NOW));
    return int(IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  // Cancel does not take back what Apply has already stored.
  EXPECT_EQ(one.m_value, 42);
}

TEST_F(SheetTest, HelpButtonAndF1ReachTheSheetsHelpHandler) {
  CHelpSheet sheet;
  CIntPage one;
  sheet.AddPage(&one);
  m_modal->Then([&](KModalRun& run) {
    EXPECT_TRUE(run.ClickItem(ID_HELP));
    EXPECT_EQ(sheet.m_helps, 1);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // The key goes to an edit field inside the page and has to travel up to the sheet for its
    // handler to run.
    QApplication::sendEvent(WidgetOf(one.GetDlgItem(kIdInt)), &f1);
    EXPECT_EQ(sheet.m_helps, 2);
    EXPECT_TRUE(sheet.IsCreated());
    return int(IDCANCEL);
  });
  sheet.DoModal();
}

TEST_F(SheetTest, TheStartPageIsTheFirstShownAndEnterMeansOk) {
  // The third argument is the index of the page to open first, given before any page has been
  // added.
  CPropertySheet sheet("Things", nullptr, 1);
  CIntPage one;
  CDoublePage two;
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  m_modal->Then([&](KModalRun& run) {
    EXPECT_EQ(run.GetItemSelection(AFX_IDC_TAB_CONTROL), 1);
    EXPECT_FALSE(one.IsCreated());
    run.SetItemText(kIdDouble, "9");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(WidgetOf(two.GetDlgItem(kIdDouble)), &enter);
    // The Enter key has already ended the run with OK, so this 0 does not decide the result.
    return 0;
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(two.m_value, 9.0);
  EXPECT_EQ(one.c.loads, 0);
}
