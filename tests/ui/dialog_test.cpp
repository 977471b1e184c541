// Template dialogs: data exchange in table order, the validation messages, focus back to the failing field,
// the modal hook, Enter, Esc and the default button, the dialog colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <cmath>

#include "platform/ui/wnd_p.h"
#include "tests/ui/dialog_fixture.h"

namespace {
// Runs template dialogs under an answerer that takes the user's place, and checks the exchanged
// values, messages, focus, keys and lifetime. A test queues callbacks with Then before it calls
// DoModal; each one sees the open dialog, edits its items and returns the id of the button to
// press. If validation refuses an OK, the dialog stays open and the next queued callback is asked.
// CNumbersDlg supplies the fields and ranges for most tests, and smaller dialogs cover default
// buttons, nesting and self-deletion. Modeless dialogs are created directly and never reach the
// answerer.
class CNumbersDlg : public CDialog {
 public:
  CNumbersDlg() : CDialog(kNumbersDialog) {}
  // The starting values of the numbers and the text lie within the limits below, so a test that
  // changes one field is not refused because of another.
  int m_int = 10;
  double m_double = 1.5;
  UINT m_uint = 100;
  CString m_text = "abc";
  int m_check = 0;
  int m_radio = 0;
  int m_list = -1;
  int m_combo = -1;
  CString m_listText;
  // Chooses between exchanging the list's selection as text and as an index; a single pass uses
  // one of the two.
  bool m_useListText = false;
  // Counts loading and saving passes alike, which lets the Cancel test show that no saving pass
  // ran.
  int m_exchanges = 0;

  // Fills the lists before calling the base, because the base runs the loading exchange, and that
  // can select only entries that already exist.
  BOOL OnInitDialog() override {
    auto* list = static_cast<CListBox*>(GetDlgItem(kIdList));
    for (const char* s : {"pear", "Apple", "banana"}) list->AddString(s);
    auto* combo = static_cast<CComboBox*>(GetDlgItem(kIdCombo));
    for (const char* s : {"Zeta", "alpha", "Mu"}) combo->AddString(s);
    return CDialog::OnInitDialog();
  }
  // The same calls serve loading and saving. Each check directly follows the exchange of its
  // field, so that a failure returns the focus to that field, and the first failure ends the pass.
  void DoDataExchange(CDataExchange* dx) override {
    ++m_exchanges;
    DDX_Text(dx, kIdInt, m_int);
    DDV_MinMaxInt(dx, m_int, 1, 30000);
    DDX_Text(dx, kIdDouble, m_double);
    DDV_MinMaxDouble(dx, m_double, 0.01, 30000.0);
    DDX_Text(dx, kIdUInt, m_uint);
    DDV_MinMaxUInt(dx, m_uint, 2, 30000);
    DDX_Text(dx, kIdText, m_text);
    DDV_MaxChars(dx, m_text, 8);
    DDX_Check(dx, kIdCheck, m_check);
    // Names the first button of the group; the value is the position within the group, so
    // kIdRadio3 gives 2 and -1 means none.
    DDX_Radio(dx, kIdRadio1, m_radio);
    if (m_useListText) DDX_LBString(dx, kIdList, m_listText);
    else DDX_LBIndex(dx, kIdList, m_list);
    DDX_CBIndex(dx, kIdCombo, m_combo);
  }
};

// Gives null if the control is not backed by a line edit.
QLineEdit* EditOf(CDialog& dlg, UINT id) { return dynamic_cast<QLineEdit*>(WidgetOf(dlg.GetDlgItem(id))); }

// Sends a bare press without text, which suits Return and Escape but would type nothing into an
// edit.
void SendKey(QWidget* to, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(to, &press);
}
}  // namespace

TEST_F(DialogTest, ValidationRefusesInTableOrderWithTheMessageAndTheFocusBack) {
  struct Case {
    UINT field;
    const char* text;
    const char* message;  // null: accepted
  };
  // Text that cannot be read as the type gets the short message, and a readable value outside the
  // limits gets the one with the range: "-7" is an integer but below 1, while "99999999999" does
  // not fit an int and counts as unreadable. The same holds for "1e999" as a double and "-1" as an
  // unsigned number. Surrounding blanks, as in " 42\t", are accepted.
  const Case cases[] = {
      {kIdInt, "1", nullptr},
      {kIdInt, "30000", nullptr},
      {kIdInt, " 42\t", nullptr},
      {kIdInt, "-7", "Please enter an integer between 1 and 30000."},
      {kIdInt, "0", "Please enter an integer between 1 and 30000."},
      {kIdInt, "30001", "Please enter an integer between 1 and 30000."},
      {kIdInt, "abc", "Please enter an integer."},
      {kIdInt, "", "Please enter an integer."},
      {kIdInt, "4.5", "Please enter an integer."},
      {kIdInt, "12 3", "Please enter an integer."},
      {kIdInt, "99999999999", "Please enter an integer."},
      {kIdDouble, "0.01", nullptr},
      {kIdDouble, "30000", nullptr},
      {kIdDouble, "3e4", nullptr},
      {kIdDouble, ".5", nullptr},
      {kIdDouble, "0.0099", "Please enter a number between 0.01 and 30000."},
      {kIdDouble, "30000.5", "Please enter a number between 0.01 and 30000."},
      {kIdDouble, "-1", "Please enter a number between 0.01 and 30000."},
      {kIdDouble, "x", "Please enter a number."},
      {kIdDouble, "1,5", "Please enter a number."},
      {kIdDouble, "", "Please enter a number."},
      {kIdDouble, "nan", "Please enter a number."},
      {kIdDouble, "inf", "Please enter a number."},
      {kIdDouble, "1e999", "Please enter a number."},
      {kIdDouble, "0x10", "Please enter a number."},
      {kIdUInt, "2", nullptr},
      {kIdUInt, "1", "Please enter an integer between 2 and 30000."},
      {kIdUInt, "-1", "Please enter an integer."},
      {kIdText, "12345678", nullptr},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The recorder lives through the whole loop, so messages of the previous case would spoil the
    // counts below.
    m_messages->Clear();
    CNumbersDlg dlg;
    bool checkedAfterFailure = false;
    // Answers the first wait of the dialog: it enters the text and presses OK.
    m_modal->Then([&](KModalRun& run) {
      EXPECT_EQ(run.GetKind(), KModalRun::kDialog);
      EXPECT_EQ(run.GetTemplateId(), kNumbersDialog);
      EXPECT_TRUE(run.SetItemText(c.field, c.text)) << "case " << i;
      return int(IDOK);
    });
    // A second answer is queued only when a refusal is expected. In an accepted case the dialog
    // must close after the first one.
    if (c.message) {
      m_modal->Then([&](KModalRun& run) {
        // Still open, the focus on the failing field with its whole text selected.
        checkedAfterFailure = true;
        EXPECT_TRUE(dlg.IsCreated()) << "case " << i;
        EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(c.field)) << "case " << i;
        QLineEdit* e = EditOf(dlg, c.field);
        EXPECT_EQ(e->selectedText(), e->text()) << "case " << i;
        EXPECT_EQ(run.GetItemText(c.field), CString(c.text)) << "case " << i;
        return int(IDCANCEL);
      });
    }
    // Returns only when the dialog has closed, so all answers have to be queued before this call.
    const int result = dlg.DoModal();
    if (c.message) {
      EXPECT_EQ(result, IDCANCEL) << "case " << i;
      // Without this flag, a second callback that never ran would skip its own checks unnoticed.
      EXPECT_TRUE(checkedAfterFailure) << "case " << i;
      // An ASSERT, because the next line indexes the first message.
      ASSERT_EQ(m_messages->Texts().size(), 1u) << "case " << i;
      EXPECT_EQ(m_messages->Texts()[0], CString(c.message)) << "case " << i;
    } else {
      EXPECT_EQ(result, IDOK) << "case " << i;
      EXPECT_TRUE(m_messages->Texts().empty()) << "case " << i;
    }
    EXPECT_FALSE(dlg.IsCreated()) << "case " << i;
  }
}

TEST_F(DialogTest, AcceptedValuesReachTheMembersAndCancelLeavesThem) {
  {
    CNumbersDlg dlg;
    m_modal->Then([](KModalRun& run) {
      run.SetItemText(kIdInt, " 42 ");
      run.SetItemText(kIdDouble, "2.5e-1");
      run.SetItemText(kIdUInt, "30000");
      run.SetItemText(kIdText, "name");
      run.SetItemCheck(kIdCheck, 1);
      run.SetItemCheck(kIdRadio3, 1);
      // The sorted lists show Apple, banana, pear and alpha, Mu, Zeta.
      EXPECT_EQ(run.GetItemStrings(kIdList), (std::vector<CString>{"Apple", "banana", "pear"}));
      EXPECT_EQ(run.GetItemStrings(kIdCombo), (std::vector<CString>{"alpha", "Mu", "Zeta"}));
      // Indexes follow the sorted order, so 2 is pear and 1 is Mu.
      run.SetItemSelection(kIdList, 2);
      run.SetItemSelection(kIdCombo, 1);
      return int(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_int, 42);
    // 0.25 is exact in binary, so comparing without a tolerance is sound.
    EXPECT_EQ(dlg.m_double, 0.25);
    EXPECT_EQ(dlg.m_uint, 30000u);
    EXPECT_EQ(dlg.m_text, "name");
    EXPECT_EQ(dlg.m_check, 1);
    EXPECT_EQ(dlg.m_radio, 2);
    EXPECT_EQ(dlg.m_list, 2);
    EXPECT_EQ(dlg.m_combo, 1);
  }
  {
    CNumbersDlg dlg;
    m_modal->Then([](KModalRun& run) {
      run.SetItemText(kIdInt, "77");
      // Would raise a message if Cancel validated the fields.
      run.SetItemText(kIdDouble, "garbage");
      return int(IDCANCEL);
    });
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_int, 10);
    EXPECT_EQ(dlg.m_double, 1.5);
    EXPECT_TRUE(m_messages->Texts().empty());
    // Cancel reads nothing: only the loading exchange ran.
    EXPECT_EQ(dlg.m_exchanges, 1);
  }
}

TEST_F(DialogTest, TextLimitKeepsTypingToTheMaximumLength) {
  CNumbersDlg dlg;
  m_modal->Then([](KModalRun& run) {
    // Nine characters are entered against a limit of eight. The edit itself cuts the text to
    // "12345678", so the length check at OK has nothing to refuse.
    run.SetItemText(kIdText, "123456789");
    return int(IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_text, "12345678");
  EXPECT_TRUE(m_messages->Texts().empty());
}

TEST_F(DialogTest, OnlyTheFirstFailingFieldInTableOrderIsReported) {
  CNumbersDlg dlg;
  m_modal->Then([](KModalRun& run) {
    // Two fields are wrong, and they are filled in against the table order to show that the order
    // of entry plays no part. The first OK passes the integer and stops at the double, since
    // 100000 exceeds 30000.
    run.SetItemText(kIdUInt, "0");
    run.SetItemText(kIdDouble, "100000");
    run.SetItemText(kIdInt, "5");
    return int(IDOK);
  });
  m_modal->Then([&](KModalRun& run) {
    EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(kIdDouble));
    run.SetItemText(kIdDouble, "7");
    return int(IDOK);
  });
  // With the double corrected to 7, the second OK gets as far as the unsigned field, where 0 is
  // below 2. The third OK then succeeds.
  m_modal->Then([&](KModalRun& run) {
    EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(kIdUInt));
    run.SetItemText(kIdUInt, "9");
    return int(IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(m_messages->Texts(), (std::vector<CString>{"Please enter a number between 0.01 and 30000.",
                                                       "Please enter an integer between 2 and 30000."}));
  EXPECT_EQ(dlg.m_int, 5);
  EXPECT_EQ(dlg.m_double, 7.0);
  EXPECT_EQ(dlg.m_uint, 9u);
}

TEST_F(DialogTest, LoadingShowsNumbersInTheCLocaleWithFifteenDigits) {
  struct Case {
    double value;
    const char* shown;
  };
  // Fifteen significant digits hide the rounding noise of 0.30000000000000004, which shows as 0.3,
  // and round 123456789012345678 to 1.23456789012346e+17.
  const Case cases[] = {{0.1, "0.1"},          {1.0 / 3.0, "0.333333333333333"}, {30000.0, "30000"},
                        {1e-20, "1e-20"},      {-2.5, "-2.5"},                   {123456789012345678.0, "1.23456789012346e+17"},
                        {0.30000000000000004, "0.3"}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    CNumbersDlg dlg;
    dlg.m_double = cases[i].value;
    // This and the unsigned value lie outside their limits, so the test also shows that loading
    // displays such values without refusing them. 4000000000 is too large for a signed 32-bit int
    // and would come out negative if formatted as one.
    dlg.m_int = -5;
    dlg.m_uint = 4000000000u;
    m_modal->Then([&](KModalRun& run) {
      EXPECT_EQ(run.GetItemText(kIdDouble), CString(cases[i].shown)) << "case " << i;
      EXPECT_EQ(run.GetItemText(kIdInt), "-5");
      EXPECT_EQ(run.GetItemText(kIdUInt), "4000000000");
      return int(IDCANCEL);
    });
    dlg.DoModal();
  }
}

TEST_F(DialogTest, ListStringExchangeSelectsByPrefixIgnoringCase) {
  CNumbersDlg dlg;
  dlg.m_useListText = true;
  // Matches banana at index 1 by prefix. On OK the member receives the full text of the selected
  // entry, not the prefix it started with.
  dlg.m_listText = "BAN";
  m_modal->Then([](KModalRun& run) {
    EXPECT_EQ(run.GetItemSelection(kIdList), 1);
    run.SetItemSelection(kIdList, 0);
    return int(IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_listText, "Apple");
}

// Takes each value through loading and saving without touching the buttons, so -1 has to survive a
// group with nothing checked.
TEST_F(DialogTest, RadioExchangeLoadsTheIndexAndMinusOneUnchecksAll) {
  for (int value : {-1, 0, 1, 2}) {
    CNumbersDlg dlg;
    dlg.m_radio = value;
    m_modal->Then([&](KModalRun& run) {
      EXPECT_EQ(run.GetItemCheck(kIdRadio1), value == 0 ? 1 : 0) << value;
      EXPECT_EQ(run.GetItemCheck(kIdRadio2), value == 1 ? 1 : 0) << value;
      EXPECT_EQ(run.GetItemCheck(kIdRadio3), value == 2 ? 1 : 0) << value;
      return int(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_radio, value);
  }
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscCancels) {
  {
    CNumbersDlg dlg;
    m_modal->Then([&](KModalRun& run) {
      run.SetItemText(kIdInt, "12");
      SendKey(QApplication::focusWidget(), Qt::Key_Return);
      // The key press has already ended the dialog, so 0 names no button and the result comes from
      // the key.
      return 0;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_int, 12);
  }
  {
    CNumbersDlg dlg;
    m_modal->Then([&](KModalRun& run) {
      run.SetItemText(kIdInt, "13");
      SendKey(QApplication::focusWidget(), Qt::Key_Escape);
      return 0;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The typed 13 is dropped and the member keeps its starting value.
    EXPECT_EQ(dlg.m_int, 10);
  }
}

namespace {
class CDefaultDlg : public CDialog {
  DECLARE_MESSAGE_MAP()
 public:
  CDefaultDlg() : CDialog(kDefaultDialog) {}
  int m_others = 0;
  void OnOther() {
    ++m_others;
    // Ends with the button's own id, so the result of DoModal tells this button from OK and
    // Cancel.
    EndDialog(int(kIdOther));
  }
};
BEGIN_MESSAGE_MAP(CDefaultDlg, CDialog)
  ON_BN_CLICKED(kIdOther, OnOther)
END_MESSAGE_MAP()
}  // namespace

TEST_F(DialogTest, EnterInAnEditPressesTheTemplatesDefaultButtonAndOnAFocusedButtonThatButton) {
  {
    CDefaultDlg dlg;
    m_modal->Then([&](KModalRun&) {
      EXPECT_EQ(dlg.GetDefID(), UINT(kIdOther));
      // The edit does not use Return itself, so the key goes to the template's default button.
      SendKey(WidgetOf(dlg.GetDlgItem(kIdText)), Qt::Key_Return);
      return 0;
    });
    EXPECT_EQ(dlg.DoModal(), int(kIdOther));
    EXPECT_EQ(dlg.m_others, 1);
  }
  {
    CDefaultDlg dlg;
    m_modal->Then([&](KModalRun&) {
      dlg.GetDlgItem(IDOK)->SetFocus();
      // The focused button takes precedence over the default one, so OnOther must not run.
      SendKey(WidgetOf(dlg.GetDlgItem(IDOK)), Qt::Key_Return);
      return 0;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_others, 0);
  }
  {
    // A disabled default button takes no Enter; the dialog stays open for the next answer.
    CDefaultDlg dlg;
    m_modal->Then([&](KModalRun&) {
      dlg.GetDlgItem(kIdOther)->EnableWindow(FALSE);
      SendKey(WidgetOf(dlg.GetDlgItem(kIdText)), Qt::Key_Return);
      EXPECT_TRUE(dlg.IsCreated());
      // Closes the dialog, which the ignored Enter left open.
      return int(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_others, 0);
  }
}

TEST_F(DialogTest, DialogsAreLightGreyWithBlackText) {
  CNumbersDlg dlg;
  m_modal->Then([&](KModalRun&) {
    QWidget* w = WidgetOf(&dlg);
    const QImage shot = w->grab().toImage();
    // A spot of the dialog no control covers.
    const QRgb p = shot.pixel(shot.width() - 3, shot.height() - 3);
    EXPECT_EQ(qRed(p), 192);
    EXPECT_EQ(qGreen(p), 192);
    EXPECT_EQ(qBlue(p), 192);
    EXPECT_EQ(WidgetOf(dlg.GetDlgItem(kIdCheck))->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(dlg.GetWindowText(), "Numbers");
    return int(IDCANCEL);
  });
  dlg.DoModal();
}

TEST_F(DialogTest, ControlsStandAtTheTemplatesRectanglesInDialogUnits) {
  CNumbersDlg dlg;
  m_modal->Then([&](KModalRun&) {
    // The template row gives left 50, top 20, width 60 and height 12, hence right 110 and bottom
    // 32 before conversion to pixels.
    RECT expected{50, 20, 110, 32};
    MapDialogRect(&expected);
    QWidget* e = WidgetOf(dlg.GetDlgItem(kIdDouble));
    EXPECT_EQ(e->geometry(), QRect(expected.left, expected.top, expected.right - expected.left,
                                   expected.bottom - expected.top));
    RECT size{0, 0, 220, 120};
    MapDialogRect(&size);
    EXPECT_EQ(WidgetOf(&dlg)->size(), QSize(size.right, size.bottom));
    return int(IDCANCEL);
  });
  dlg.DoModal();
}

TEST_F(DialogTest, MissingTemplateFailsTheRunWithoutAskingTheHook) {
  // No template in the test set has this id.
  CDialog dlg(4242);
  EXPECT_EQ(dlg.DoModal(), -1);
  EXPECT_EQ(m_modal->Runs(), 0);
}

TEST_F(DialogTest, ModelessDialogShowsAtOnceAndOkOnlyHidesIt) {
  CNumbersDlg dlg;
  ASSERT_TRUE(dlg.Create(kNumbersDialog));
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_EQ(dlg.GetDlgItemText(kIdInt), "10");
  dlg.SetDlgItemText(kIdInt, "11");
  // Runs the saving exchange, so m_int becomes 11, and then hides the window without destroying
  // it. The caller still has to call DestroyWindow.
  dlg.PressButton(IDOK);
  EXPECT_EQ(dlg.m_int, 11);
  EXPECT_FALSE(dlg.IsWindowVisible());
  EXPECT_TRUE(dlg.IsCreated());
  dlg.DestroyWindow();
  EXPECT_FALSE(dlg.IsCreated());
  EXPECT_EQ(m_modal->Runs(), 0);
}

TEST_F(DialogTest, TemplateWithoutRectanglesIsLaidOutWithoutOverlap) {
  CDialog dlg(kLayoutDialog);
  m_modal->Then([&](KModalRun&) {
    const QRect a = WidgetOf(dlg.GetDlgItem(kIdText))->geometry();
    const QRect b = WidgetOf(dlg.GetDlgItem(IDOK))->geometry();
    // The template gives both items zero sizes, so non-empty rectangles can only come from the
    // layout.
    EXPECT_FALSE(a.isEmpty());
    EXPECT_FALSE(b.isEmpty());
    EXPECT_FALSE(a.intersects(b));
    return int(IDCANCEL);
  });
  dlg.DoModal();
}

namespace {
class CNestingDlg : public CDialog {
  DECLARE_MESSAGE_MAP()
 public:
  CNestingDlg() : CDialog(kDefaultDialog) {}
  int m_innerResult = 0;
  int m_innerValue = 0;
  // The inner DoModal runs inside the click handler, so the handler returns only after the inner
  // dialog has closed and its results are stored.
  void OnOther() {
    CNumbersDlg inner;
    m_innerResult = inner.DoModal();
    m_innerValue = inner.m_int;
  }
};
BEGIN_MESSAGE_MAP(CNestingDlg, CDialog)
  ON_BN_CLICKED(kIdOther, OnOther)
END_MESSAGE_MAP()
}  // namespace

TEST_F(DialogTest, ADialogOpenedFromADialogIsAnsweredInTurn) {
  CNestingDlg outer;
  m_modal->Then([&](KModalRun& run) {
    EXPECT_EQ(run.GetTemplateId(), kDefaultDialog);
    // The click opens the inner dialog, which takes the second queued answer while this callback
    // is still running. When ClickItem returns, the inner result is already there to check.
    EXPECT_TRUE(run.ClickItem(kIdOther));
    EXPECT_EQ(outer.m_innerResult, IDOK);
    EXPECT_TRUE(outer.IsCreated());
    return int(IDOK);
  });
  m_modal->Then([](KModalRun& run) {
    EXPECT_EQ(run.GetTemplateId(), kNumbersDialog);
    EXPECT_TRUE(IsInModalRun());
    run.SetItemText(kIdInt, "64");
    return int(IDOK);
  });
  EXPECT_EQ(outer.DoModal(), IDOK);
  EXPECT_EQ(outer.m_innerValue, 64);
  EXPECT_EQ(m_modal->Runs(), 2);
}

namespace {
// A modeless dialog that deletes itself with its window and ignores Esc while it is busy.
class CSelfDeletingDlg : public CDialog {
 public:
  // The flag belongs to the caller and must outlive the dialog, which writes to it on its way out.
  explicit CSelfDeletingDlg(bool* gone) : CDialog(kDefaultDialog), m_gone(gone) {}
  bool m_busy = true;
  int m_cancels = 0;
  // Does not call the base, so an Esc during busy work is counted and otherwise ignored.
  void OnCancel() override {
    ++m_cancels;
    // Leads to PostNcDestroy and the deletion of this object, so no member may be touched after
    // this call.
    if (!m_busy) DestroyWindow();
  }

 protected:
  void PostNcDestroy() override {
    *m_gone = true;
    // Requires an object made with new, and comes last because the line above still reads a
    // member.
    delete this;
  }

 private:
  bool* m_gone;
};
}  // namespace

TEST_F(DialogTest, ModelessDialogDecidesAboutEscAndCanDeleteItselfWithItsWindow) {
  bool gone = false;
  auto* dlg = new CSelfDeletingDlg(&gone);
  ASSERT_TRUE(dlg->Create(kDefaultDialog));
  QWidget* edit = WidgetOf(dlg->GetDlgItem(kIdText));
  SendKey(edit, Qt::Key_Escape);
  EXPECT_EQ(dlg->m_cancels, 1);
  EXPECT_TRUE(dlg->IsCreated());
  dlg->m_busy = false;
  // From here on dlg and edit may no longer be used; the checks that follow read only the local
  // flag and the fixture.
  SendKey(edit, Qt::Key_Escape);
  EXPECT_TRUE(gone);
  EXPECT_EQ(m_modal->Runs(), 0);
}
