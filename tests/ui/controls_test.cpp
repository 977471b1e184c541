// Controls: sorted list boxes with item data and tab stops, selections, notifications to the parent's map,
// owner-drawn and picture buttons, radio groups, scroll-bar requests reaching the parent.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>

#include "platform/ui/controls_p.h"
#include "platform/ui/wnd_p.h"
#include "tests/ui/dialog_fixture.h"

namespace {
// Drives Windows-style controls in a live modeless dialog and compares what their own calls report
// with what the Qt widgets underneath do. The fixture creates the dialog before a test and
// destroys it afterwards. A test acts either as the program, through the control's methods, or as
// the user, through Qt events sent to the widget that WidgetOf returns. User actions travel from
// the widget through the dialog's message map to handlers that append to recording vectors, which
// the test then compares. The last test does the same with a dialog of its own built from another
// template.
struct ScrollNote {
  UINT message;
  UINT code;
  UINT pos;
  CScrollBar* bar;
  // Lets whole vectors of notes be compared in one expectation; the bar is compared by address, so
  // a note from another bar differs.
  friend bool operator==(const ScrollNote&, const ScrollNote&) = default;
};

// Records what each DrawItem call was given, so that a test can force a paint and then read the
// last entry of states.
class CSwatch : public CButton {
 public:
  std::vector<UINT> states;
  RECT lastRect{};
  UINT lastId = 0;
  void DrawItem(LPDRAWITEMSTRUCT item) override {
    states.push_back(item->itemState);
    lastRect = item->rcItem;
    lastId = item->CtlID;
    // The three components are 0x0A, 0xC8 and 0x1E, which the drawing test reads back from the
    // grabbed image as 0x0AC81E.
    item->pDC->FillSolidRect(item->rcItem, RGB(10, 200, 30));
  }
};

// Plays the parent that receives notifications: its handlers record them in order of arrival, and
// it answers scroll requests by moving the thumb itself.
class CControlsDlg : public CDialog {
  DECLARE_MESSAGE_MAP()
 public:
  CControlsDlg() : CDialog(kControlsDialog) {}
  std::vector<std::string> notes;
  std::vector<ScrollNote> scrolls;
  CSwatch m_swatch;
  CBitmapButton m_picture;
  // When false, Scroll still records the request but leaves the bar's position alone.
  bool m_moveThumb = true;

  // Ties the two members to the template's controls, so GetDlgItem returns the address of m_swatch
  // itself and painting reaches its DrawItem.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, kIdOwnerDraw, m_swatch);
    DDX_Control(dx, kIdPicture, m_picture);
  }
  void OnSelChange() { notes.push_back("selchange"); }
  void OnDblClk() { notes.push_back("dblclk"); }
  void OnExtended() { notes.push_back("extended"); }
  void OnSwatch() { notes.push_back("swatch"); }
  // Serves both directions; the note is stored before any early return, so requests that move
  // nothing are recorded too.
  void Scroll(UINT message, UINT code, UINT pos, CScrollBar* bar) {
    scrolls.push_back({message, code, pos, bar});
    if (!bar || !m_moveThumb) return;
    // As the colour dialog does: the parent moves the thumb.
    int p = bar->GetScrollPos();
    // Line codes step by 1 and page codes by 16, so from 100 a page down gives 116. Only the two
    // thumb codes use pos, as an absolute position.
    switch (code) {
      case SB_LINEUP: p -= 1; break;
      case SB_LINEDOWN: p += 1; break;
      case SB_PAGEUP: p -= 16; break;
      case SB_PAGEDOWN: p += 16; break;
      case SB_THUMBPOSITION: case SB_THUMBTRACK: p = int(pos); break;
      case SB_TOP: p = 0; break;
      case SB_BOTTOM: p = 255; break;
      // SB_ENDSCROLL ends up here. Its pos is 0, so treating it as a position would throw the
      // thumb back to the top after a drag.
      default: return;
    }
    // Keeps the result within the 0 to 255 range the tests set: a page up from 5 gives -11 and is
    // held at 0.
    bar->SetScrollPos(std::clamp(p, 0, 255));
  }
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) { Scroll(WM_VSCROLL, code, pos, bar); }
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) { Scroll(WM_HSCROLL, code, pos, bar); }
};
BEGIN_MESSAGE_MAP(CControlsDlg, CDialog)
  ON_LBN_SELCHANGE(kIdSortedList, OnSelChange)
  ON_LBN_DBLCLK(kIdSortedList, OnDblClk)
  ON_LBN_SELCHANGE(kIdExtendedList, OnExtended)
  ON_BN_CLICKED(kIdOwnerDraw, OnSwatch)
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
END_MESSAGE_MAP()

class ControlsTest : public DialogTest {
 protected:
  // The base runs first because it installs the resource set that holds kControlsDialog. A failed
  // ASSERT here keeps the test body from running.
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(m_dlg.Create(kControlsDialog));
  }
  // Reverses SetUp: the window goes while the test resources are still installed, and the base
  // then flushes deferred deletions.
  void TearDown() override {
    m_dlg.DestroyWindow();
    DialogTest::TearDown();
  }
  // Gives null when the id has no control or one of another class, so a wrong id shows up as a
  // null pointer instead of a bad cast.
  CListBox* List(UINT id) { return dynamic_cast<CListBox*>(m_dlg.GetDlgItem(id)); }
  CScrollBar* Bar(UINT id) { return dynamic_cast<CScrollBar*>(m_dlg.GetDlgItem(id)); }
  CControlsDlg m_dlg;
};

std::vector<CString> Entries(CListBox* l) {
  std::vector<CString> out;
  for (int i = 0; i < l->GetCount(); ++i) out.push_back(l->GetText(i));
  return out;
}

// Delivers a single event synchronously, so its effects are visible on return. A full click takes
// two calls, a press and a release, and the point is in the coordinates of w.
void Click(QWidget* w, QPoint at, QEvent::Type type = QEvent::MouseButtonPress) {
  // A release reports no button as still held, while a press or double-click reports the left one,
  // as Qt does for real input.
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
}  // namespace

TEST_F(ControlsTest, SortedListKeepsCaseInsensitiveOrderAndItemDataStaysWithItsEntry) {
  CListBox* list = List(kIdSortedList);
  ASSERT_NE(list, nullptr);
  struct Add {
    const char* text;
    DWORD_PTR data;
    int index;  // where it lands when added
  };
  // Each index depends on the entries already there: Apple goes before pear at 0, banana between
  // them at 1, and apple with 0 after the tab goes before Apple with 1, since case is ignored and
  // the digit decides. Zoo follows four entries, so it lands at 4.
  const Add adds[] = {{"pear\t3", 30, 0}, {"Apple\t1", 10, 0}, {"banana\t2", 20, 1}, {"apple\t0", 5, 0}, {"Zoo", 99, 4}};
  for (const Add& a : adds) {
    const int i = list->AddString(a.text);
    EXPECT_EQ(i, a.index) << a.text;
    // The data is set at once through the returned index, because a later insertion may shift the
    // entry.
    list->SetItemData(i, a.data);
  }
  EXPECT_EQ(Entries(list), (std::vector<CString>{"apple\t0", "Apple\t1", "banana\t2", "pear\t3", "Zoo"}));
  const DWORD_PTR expected[] = {5, 10, 20, 30, 99};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list->GetItemData(i), expected[i]) << i;
  // An exact search ignores case but compares the whole entry with its tab part, so "banana" alone
  // finds nothing. FindString below is content with a prefix.
  EXPECT_EQ(list->FindStringExact(-1, "BANANA\t2"), 2);
  EXPECT_EQ(list->FindStringExact(-1, "banana"), LB_ERR);
  EXPECT_EQ(list->FindString(-1, "PE"), 3);
  // The search starts after the entry given and wraps round.
  EXPECT_EQ(list->FindStringExact(2, "apple\t0"), 0);
  // DeleteString returns the number of entries left, 5 - 1 = 4. Removing "Apple\t1" moves banana
  // to index 1, and its data 20 has to move with it.
  EXPECT_EQ(list->DeleteString(1), 4);
  EXPECT_EQ(list->GetItemData(1), 20u);
  EXPECT_EQ(list->GetItemData(7), DWORD_PTR(LB_ERR));
  // Nothing selected until the program or the user selects.
  EXPECT_EQ(list->GetCurSel(), LB_ERR);
  EXPECT_EQ(list->SetCurSel(2), 2);
  EXPECT_EQ(list->GetCurSel(), 2);
  // After the deletion the list is apple, banana, pear, Zoo, so the prefix "zo" selects index 3.
  EXPECT_EQ(list->SelectString(-1, "zo"), 3);
  EXPECT_EQ(list->GetCurSel(), 3);
  list->SetCurSel(-1);
  EXPECT_EQ(list->GetCurSel(), LB_ERR);
}

// Measures the drawn pixels, since the position of text after a tab cannot be read from the item
// itself.
TEST_F(ControlsTest, TabStopsPlaceTheTextAfterATabAtTheStop) {
  CListBox* list = List(kIdSortedList);
  list->AddString("ab\tX");
  auto* widget = dynamic_cast<QListWidget*>(WidgetOf(list));
  ASSERT_NE(widget, nullptr);
  const int charWidth = QFontMetrics(widget->font()).averageCharWidth();
  // The first dark column right of the given x in the entry's band.
  auto firstInkAfter = [&](int fromX) {
    // Grabs anew on each call, so the image reflects the tab stop set just before.
    const QImage shot = widget->viewport()->grab().toImage();
    const QRect band = widget->visualItemRect(widget->item(0));
    // Goes column by column, so the first dark pixel found is the leftmost one. The result is
    // relative to the entry's left edge; -1 means no ink and fails the lower bound below.
    for (int x = fromX; x < shot.width(); ++x)
      for (int y = band.top(); y <= band.bottom(); ++y)
        if (qGray(shot.pixel(x, y)) < 100) return x - band.left();
    return -1;
  };
  // Two different stops show that the text follows the setting and does not just happen to stand
  // at one place.
  for (int stopUnits : {40, 80}) {
    ASSERT_TRUE(list->SetTabStops(stopUnits));
    // The stop is given in dialog units, and MapDialogRect turns it into the pixels that the list
    // must report and draw at.
    RECT r{stopUnits, 0, 0, 0};
    MapDialogRect(&r);
    ASSERT_EQ(list->GetTabStopPixels(), std::vector<int>{r.left});
    const int band = widget->visualItemRect(widget->item(0)).left();
    // Past "ab" (two characters and a margin) the next ink is the X, at the stop.
    const int x = firstInkAfter(band + 4 * charWidth);
    EXPECT_GE(x, r.left) << stopUnits;
    // The glyph may begin slightly right of the stop, so up to two average character widths are
    // allowed.
    EXPECT_LE(x, r.left + 2 * charWidth) << stopUnits;
  }
}

TEST_F(ControlsTest, ExtendedSelectionGivesTheSelectedItemsInOrder) {
  CListBox* list = List(kIdExtendedList);
  // The list sorts, so the entries stand as a, b, c, d at 0 to 3 whatever the order of adding.
  for (const char* s : {"d", "b", "a", "c"}) list->AddString(s);
  EXPECT_EQ(list->SetCurSel(1), LB_ERR);  // single-selection call on a multiple list
  // Selecting 3, 0 and 2 and then dropping 2 leaves 0 and 3, which must come back in list order
  // and not in the order of selection.
  list->SetSel(3);
  list->SetSel(0);
  list->SetSel(2);
  list->SetSel(2, FALSE);
  EXPECT_EQ(list->GetSelCount(), 2);
  // -1 is no valid index, so a slot that GetSelItems should have filled but did not would be
  // noticed.
  int items[4] = {-1, -1, -1, -1};
  EXPECT_EQ(list->GetSelItems(4, items), 2);
  EXPECT_EQ(items[0], 0);
  EXPECT_EQ(items[1], 3);
  EXPECT_EQ(list->GetSel(3), 1);
  EXPECT_EQ(list->GetSel(1), 0);
  EXPECT_EQ(list->GetText(3), "d");
  // The program's selections notify nobody.
  EXPECT_TRUE(m_dlg.notes.empty());
}

TEST_F(ControlsTest, UserSelectionsAndDoubleClicksReachTheParentsMap) {
  CListBox* list = List(kIdSortedList);
  for (const char* s : {"one", "two", "three"}) list->AddString(s);
  // Starts on another entry than the one clicked later, so that the click is a real change of
  // selection.
  list->SetCurSel(0);
  EXPECT_TRUE(m_dlg.notes.empty());
  auto* widget = dynamic_cast<QListWidget*>(WidgetOf(list));
  // Sorting gives one, three, two, so item 2 is "two". The rectangle is in viewport coordinates,
  // which is why the viewport gets the mouse events.
  const QPoint at = widget->visualItemRect(widget->item(2)).center();
  QWidget* vp = widget->viewport();
  Click(vp, at);
  Click(vp, at, QEvent::MouseButtonRelease);
  EXPECT_EQ(list->GetCurSel(), 2);
  // Qt delivers a double-click as press, release, double-click, release. The entry is already
  // selected by then, so no second selchange is expected.
  Click(vp, at, QEvent::MouseButtonDblClick);
  Click(vp, at, QEvent::MouseButtonRelease);
  EXPECT_EQ(m_dlg.notes, (std::vector<std::string>{"selchange", "dblclk"}));
}

TEST_F(ControlsTest, OwnerDrawnButtonPaintsThroughDrawItemWithItsState) {
  CSwatch& swatch = m_dlg.m_swatch;
  ASSERT_TRUE(swatch.IsCreated());
  EXPECT_EQ(m_dlg.GetDlgItem(kIdOwnerDraw), &swatch);
  auto* w = dynamic_cast<QAbstractButton*>(WidgetOf(&swatch));
  ASSERT_NE(w, nullptr);
  // Grabbing renders the widget at once, which calls DrawItem before the next line runs.
  const QImage shot = w->grab().toImage();
  ASSERT_FALSE(swatch.states.empty());
  EXPECT_EQ(swatch.lastId, UINT(kIdOwnerDraw));
  EXPECT_EQ(swatch.lastRect, (RECT{0, 0, w->width(), w->height()}));
  // The mask drops the alpha byte and leaves the red, green and blue values.
  EXPECT_EQ(shot.pixel(w->width() / 2, w->height() / 2) & 0xFFFFFFu, 0x0AC81Eu);

  struct Case {
    const char* what;
    std::function<void()> set;
    UINT state;
  };
  // The cases run on one button in this order, and each change is undone by the next case. The
  // last one leaves the button enabled, which the focus check below needs.
  const Case cases[] = {
      {"pressed", [&] { w->setDown(true); }, ODS_SELECTED},
      {"released", [&] { w->setDown(false); }, 0},
      {"disabled", [&] { swatch.EnableWindow(FALSE); }, ODS_DISABLED},
      {"enabled again", [&] { swatch.EnableWindow(TRUE); }, 0},
  };
  for (const Case& c : cases) {
    c.set();
    // Forces a paint after the change, so the last recorded state belongs to this case.
    w->grab();
    // Other flags, such as focus, may be set as well, so just the two under test are compared.
    EXPECT_EQ(swatch.states.back() & (ODS_SELECTED | ODS_DISABLED), c.state) << c.what;
  }
  swatch.SetFocus();
  EXPECT_EQ(CWnd::GetFocus(), &swatch);
  w->grab();
  EXPECT_TRUE(swatch.states.back() & ODS_FOCUS);
  // A click still reaches the parent's map under the control's id.
  w->click();
  // The earlier setDown calls raise no click, so exactly one note is expected.
  EXPECT_EQ(m_dlg.notes, (std::vector<std::string>{"swatch"}));
}

TEST_F(ControlsTest, PictureButtonShowsItsBitmap) {
  ASSERT_TRUE(m_dlg.m_picture.LoadBitmaps(kPicture));
  // Shrinks the button from its template rectangle to the 4 by 3 picture, so the pixel positions
  // below match the picture's cells.
  m_dlg.m_picture.SizeToContent();
  QWidget* w = WidgetOf(&m_dlg.m_picture);
  EXPECT_EQ(w->size(), QSize(4, 3));
  const QImage shot = w->grab().toImage();
  EXPECT_EQ(shot.pixel(0, 0) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(shot.pixel(2, 2) & 0xFFFFFFu, 0x0000FFu);
  // The transparent column shows the dialog's grey.
  EXPECT_EQ(shot.pixel(3, 1) & 0xFFFFFFu, 0xC0C0C0u);
  EXPECT_FALSE(m_dlg.m_picture.LoadBitmaps(4242));
}

// All four buttons are children of one dialog, so exclusivity has to follow the WS_GROUP flags on
// A and C and not the common parent.
TEST_F(ControlsTest, RadioGroupsOfTheTemplateUncheckOnlyTheirOwnButtons) {
  auto* a = dynamic_cast<CButton*>(m_dlg.GetDlgItem(kIdRadio1));
  auto* b = dynamic_cast<CButton*>(m_dlg.GetDlgItem(kIdRadio2));
  auto* c = dynamic_cast<CButton*>(m_dlg.GetDlgItem(kIdSecondRadio1));
  auto* d = dynamic_cast<CButton*>(m_dlg.GetDlgItem(kIdSecondRadio2));
  // Clicks through Qt, because the automatic unchecking of the others is what is being tested.
  auto click = [](CButton* btn) { dynamic_cast<QAbstractButton*>(WidgetOf(btn))->click(); };
  click(a);
  click(d);
  EXPECT_EQ(a->GetCheck(), 1);
  EXPECT_EQ(d->GetCheck(), 1);
  click(b);
  EXPECT_EQ(a->GetCheck(), 0);
  EXPECT_EQ(b->GetCheck(), 1);
  EXPECT_EQ(d->GetCheck(), 1);
  // Clicking the checked button keeps it checked.
  click(b);
  EXPECT_EQ(b->GetCheck(), 1);
  click(c);
  EXPECT_EQ(c->GetCheck(), 1);
  EXPECT_EQ(d->GetCheck(), 0);
  EXPECT_EQ(b->GetCheck(), 1);
}

TEST_F(ControlsTest, ScrollRequestsReachTheParentWithTheBarAndTheParentMovesTheThumb) {
  CScrollBar* v = Bar(kIdVScroll);
  ASSERT_NE(v, nullptr);
  v->SetScrollRange(0, 255);
  v->SetScrollPos(100);
  auto* qv = dynamic_cast<QScrollBar*>(WidgetOf(v));
  struct Case {
    QAbstractSlider::SliderAction action;
    UINT code;
    int after;
  };
  // Each case starts where the previous one left the thumb: 100, 101, 100, 116, 100, 0, 255.
  // Reordering the rows changes the expected positions.
  const Case cases[] = {
      {QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN, 101}, {QAbstractSlider::SliderSingleStepSub, SB_LINEUP, 100},
      {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN, 116},   {QAbstractSlider::SliderPageStepSub, SB_PAGEUP, 100},
      {QAbstractSlider::SliderToMinimum, SB_TOP, 0},            {QAbstractSlider::SliderToMaximum, SB_BOTTOM, 255},
  };
  for (const Case& c : cases) {
    // Emptied for each action so that front() is the first request this action caused.
    m_dlg.scrolls.clear();
    qv->triggerAction(c.action);
    ASSERT_FALSE(m_dlg.scrolls.empty()) << c.code;
    EXPECT_EQ(m_dlg.scrolls.front().message, UINT(WM_VSCROLL));
    EXPECT_EQ(m_dlg.scrolls.front().code, c.code);
    EXPECT_EQ(m_dlg.scrolls.front().bar, v);
    EXPECT_EQ(v->GetScrollPos(), c.after) << c.code;
    // The control and the Qt slider must agree, or the thumb would be drawn in a place other than
    // the reported one.
    EXPECT_EQ(qv->sliderPosition(), c.after) << c.code;
  }
  // A parent that does not move the thumb keeps it where it was.
  m_dlg.m_moveThumb = false;
  v->SetScrollPos(50);
  // Qt would move the slider one step by itself; staying at 50 shows that the decision is left to
  // the parent.
  qv->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(v->GetScrollPos(), 50);
  EXPECT_EQ(qv->sliderPosition(), 50);
  // Dragging the thumb: tracking, then the final position and the end of scrolling.
  m_dlg.m_moveThumb = true;
  m_dlg.scrolls.clear();
  // Moving the slider while it is held down gives the tracking request, and letting go gives the
  // last two notes.
  qv->setSliderDown(true);
  qv->setSliderPosition(200);
  qv->setSliderDown(false);
  EXPECT_EQ(m_dlg.scrolls, (std::vector<ScrollNote>{{WM_VSCROLL, SB_THUMBTRACK, 200, v},
                                                    {WM_VSCROLL, SB_THUMBPOSITION, 200, v},
                                                    {WM_VSCROLL, SB_ENDSCROLL, 0, v}}));
  EXPECT_EQ(v->GetScrollPos(), 200);
}

TEST_F(ControlsTest, ClickInAHorizontalBarsPageAreaEndsWithEndScroll) {
  CScrollBar* h = Bar(kIdHScroll);
  h->SetScrollRange(0, 255);
  h->SetScrollPos(0);
  auto* qh = dynamic_cast<QScrollBar*>(WidgetOf(h));
  // Aims just left of the right arrow, taking the arrow to be about as wide as the bar is high.
  // With the thumb at 0 this point lies in the page area to its right.
  const QPoint at(qh->width() - qh->height() - 4, qh->height() / 2);
  Click(qh, at);
  Click(qh, at, QEvent::MouseButtonRelease);
  ASSERT_GE(m_dlg.scrolls.size(), 2u);
  EXPECT_EQ(m_dlg.scrolls.front().message, UINT(WM_HSCROLL));
  EXPECT_EQ(m_dlg.scrolls.front().code, UINT(SB_PAGEDOWN));
  EXPECT_EQ(m_dlg.scrolls.back().code, UINT(SB_ENDSCROLL));
  EXPECT_EQ(m_dlg.scrolls.back().bar, h);
  // One page step from 0 gives 16; a repeated page request would have moved it further.
  EXPECT_EQ(h->GetScrollPos(), 16);
}

namespace {
// Records the notifications of an edit, a check box and a drop-down list in one vector, so their
// order relative to each other can be checked.
class CNotifyDlg : public CDialog {
  DECLARE_MESSAGE_MAP()
 public:
  CNotifyDlg() : CDialog(kNumbersDialog) {}
  std::vector<std::string> notes;
  void OnChange() { notes.push_back("change"); }
  void OnKill() { notes.push_back("kill"); }
  void OnCheck() { notes.push_back("check"); }
  void OnCombo() { notes.push_back("combo"); }
};
BEGIN_MESSAGE_MAP(CNotifyDlg, CDialog)
  ON_EN_CHANGE(kIdInt, OnChange)
  ON_EN_KILLFOCUS(kIdInt, OnKill)
  ON_BN_CLICKED(kIdCheck, OnCheck)
  ON_CBN_SELCHANGE(kIdCombo, OnCombo)
END_MESSAGE_MAP()
}  // namespace

TEST_F(ControlsTest, EditCheckBoxAndDropDownListNotifyTheParent) {
  CNotifyDlg dlg;
  ASSERT_TRUE(dlg.Create(kNumbersDialog));
  auto* combo = dynamic_cast<CComboBox*>(dlg.GetDlgItem(kIdCombo));
  combo->AddString("b");
  // The combo box sorts, so "a" goes in before "b". AddString returns that index, and the data 7
  // is attached to the right entry.
  combo->SetItemData(combo->AddString("a"), 7);
  EXPECT_EQ(combo->GetCurSel(), CB_ERR);
  EXPECT_EQ(combo->GetLBText(0), "a");
  EXPECT_EQ(combo->GetItemData(0), 7u);
  // Drops whatever creation and focus changes may have recorded, so the final comparison starts
  // from nothing.
  dlg.notes.clear();
  CWnd* edit = dlg.GetDlgItem(kIdInt);
  edit->SetFocus();
  // Text the program sets is no edit; typed text is.
  dlg.SetDlgItemText(kIdInt, "5");
  EXPECT_TRUE(dlg.notes.empty());
  // The key carries its text, which the edit inserts after the "5" to give "57".
  QKeyEvent key(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
  QApplication::sendEvent(WidgetOf(edit), &key);
  EXPECT_EQ(dlg.GetDlgItemText(kIdInt), "57");
  ASSERT_TRUE(UserSetText(edit, "9"));
  // Taking the focus from the edit causes the "kill" note, which must come before the "check" note
  // of the click.
  dlg.GetDlgItem(kIdCheck)->SetFocus();
  dynamic_cast<QAbstractButton*>(WidgetOf(dlg.GetDlgItem(kIdCheck)))->click();
  combo->SetCurSel(1);  // the program's choice notifies nobody
  // Entry 1 was just chosen by the program, so the user's choice of 0 is a change and gives the
  // single "combo" note.
  ASSERT_TRUE(UserSelect(combo, 0));
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_EQ(dlg.notes, (std::vector<std::string>{"change", "change", "kill", "check", "combo"}));
  EXPECT_EQ(dlg.IsDlgButtonChecked(kIdCheck), 1u);
  EXPECT_EQ(dlg.SendDlgItemMessage(kIdCheck, BM_GETCHECK), 1);
  // The fixture's TearDown destroys m_dlg, not this local dialog, so its window is closed here.
  dlg.DestroyWindow();
}
