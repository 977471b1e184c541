// Dialog templates of the dialog tests.
#include "tests/ui/dialog_fixture.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
using K = KControlKind;
// Builds dialog templates and a small picture as constant tables and installs them as the
// program's resources for the length of a test. Each item row gives id, kind, text, left, top,
// width and height in dialog units, and style flags. The item tables are gathered in kDialogs,
// which goes with the bitmaps into kSet. SetUp makes that set current and starts the modal and
// message-box answerers, and TearDown undoes this in reverse.
constexpr KDialogItem kNumbersItems[] = {
    {0, K::Static, "&Integer:", 4, 4, 40, 8, 0},
    {kIdInt, K::Edit, "", 50, 4, 60, 12, WS_TABSTOP},
    {0, K::Static, "&Number:", 4, 20, 40, 8, 0},
    {kIdDouble, K::Edit, "", 50, 20, 60, 12, WS_TABSTOP},
    {kIdUInt, K::Edit, "", 50, 36, 60, 12, WS_TABSTOP},
    {kIdText, K::Edit, "", 50, 52, 60, 12, WS_TABSTOP},
    {kIdCheck, K::CheckBox, "&Check", 4, 68, 60, 10, WS_TABSTOP},
    {kIdRadio1, K::RadioButton, "One", 4, 80, 40, 10, WS_GROUP | WS_TABSTOP},
    {kIdRadio2, K::RadioButton, "Two", 4, 90, 40, 10, 0},
    {kIdRadio3, K::RadioButton, "Three", 4, 100, 40, 10, 0},
    {kIdList, K::ListBox, "", 120, 4, 60, 40, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP},
    {kIdCombo, K::DropDownList, "", 120, 50, 60, 40, CBS_SORT | WS_TABSTOP},
    {IDOK, K::DefButton, "OK", 120, 100, 40, 14, WS_TABSTOP},
    {IDCANCEL, K::Button, "Cancel", 165, 100, 40, 14, WS_TABSTOP},
};
// The default button ends the dialog with another result than OK, so the Enter tests can tell
// which button was pressed.
constexpr KDialogItem kDefaultItems[] = {
    {kIdText, K::Edit, "", 4, 4, 60, 12, WS_TABSTOP},
    {kIdOther, K::DefButton, "&Other", 4, 20, 40, 14, WS_TABSTOP},
    {IDOK, K::Button, "OK", 50, 20, 40, 14, WS_TABSTOP},
    {IDCANCEL, K::Button, "Cancel", 96, 20, 40, 14, WS_TABSTOP},
};
// LBS_SORT on both lists fixes the indexes the tests expect, and WS_GROUP on A and C splits the
// four radio buttons into two pairs.
constexpr KDialogItem kControlsItems[] = {
    {kIdSortedList, K::ListBox, "", 4, 4, 100, 60, LBS_SORT | LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL},
    {kIdExtendedList, K::ListBox, "", 110, 4, 60, 60, LBS_SORT | LBS_NOTIFY | LBS_EXTENDEDSEL},
    {kIdOwnerDraw, K::OwnerDrawButton, "S", 4, 70, 40, 20, WS_TABSTOP},
    {kIdVScroll, K::ScrollBar, "", 180, 4, 9, 77, SBS_VERT},
    {kIdHScroll, K::ScrollBar, "", 4, 96, 120, 9, SBS_HORZ},
    {kIdPicture, K::PictureButton, "", 60, 70, 20, 20, 0},
    {kIdRadio1, K::RadioButton, "A", 4, 110, 30, 10, WS_GROUP},
    {kIdRadio2, K::RadioButton, "B", 40, 110, 30, 10, 0},
    {kIdSecondRadio1, K::RadioButton, "C", 80, 110, 30, 10, WS_GROUP},
    {kIdSecondRadio2, K::RadioButton, "D", 120, 110, 30, 10, 0},
    {IDOK, K::DefButton, "OK", 160, 110, 40, 14, 0},
};
constexpr KDialogItem kPageOneItems[] = {
    {kIdInt, K::Edit, "", 4, 4, 60, 12, WS_TABSTOP},
    {kIdOther, K::Button, "&Swap pages", 4, 20, 60, 14, 0},
};
constexpr KDialogItem kPageTwoItems[] = {
    {kIdDouble, K::Edit, "", 4, 4, 60, 12, WS_TABSTOP},
};
constexpr KDialogItem kPageThreeItems[] = {
    {kIdText, K::Edit, "", 4, 4, 60, 12, WS_TABSTOP},
};
constexpr KDialogItem kFormItems[] = {
    {kIdText, K::Edit, "", 4, 4, 80, 12, WS_TABSTOP},
    {kIdInt, K::Edit, "", 4, 20, 60, 12, WS_TABSTOP},
    {kIdDouble, K::Edit, "", 4, 36, 60, 12, WS_TABSTOP},
    {kIdCheck, K::CheckBox, "Flag", 4, 52, 60, 10, WS_TABSTOP},
};
// All sizes are zero here and in the dialog's own row, so the positions have to come from
// automatic layout.
constexpr KDialogItem kLayoutItems[] = {
    {kIdText, K::Edit, "", 0, 0, 0, 0, 0},
    {IDOK, K::DefButton, "OK", 0, 0, 0, 0, 0},
};
constexpr KDialogResource kDialogs[] = {
    {kNumbersDialog, "Numbers", 0, 0, 220, 120, kNumbersItems},
    {kDefaultDialog, "Default", 0, 0, 150, 40, kDefaultItems},
    {kControlsDialog, "Controls", 0, 0, 210, 130, kControlsItems},
    {kPageOne, "One", 0, 0, 150, 60, kPageOneItems},
    {kPageTwo, "Two", 0, 0, 150, 60, kPageTwoItems},
    {kPageThree, "Three", 0, 0, 150, 60, kPageThreeItems},
    {kFormTemplate, "", 0, 0, 160, 80, kFormItems},
    {kLayoutDialog, "Layout", 0, 0, 0, 0, kLayoutItems},
};

// A 4 by 3 picture: red on top, blue below, the last column left transparent.
constexpr const char* kPictureRows[] = {"RRR ", "BBB ", "BBB "};
// The width and height must match the strings: three rows of four characters, where a space is a
// transparent pixel.
constexpr KBitmapResource kBitmaps[] = {{kPicture, 4, 3, kPictureRows}};

// Has static lifetime, since SetUp installs its address and not a copy.
const KResourceSet kSet{{}, {}, {}, kBitmaps, kDialogs, {}};
}  // namespace

const KResourceSet& DialogTestResources() { return kSet; }

// Keeps the previously installed set, so that TearDown can put it back.
void DialogTest::SetUp() {
  m_previous = SetResources(&kSet);
  m_modal = std::make_unique<ScopedModalAnswerer>();
  m_messages = std::make_unique<ScopedMessageBoxAnswerer>(IDOK);
}

void DialogTest::TearDown() {
  // Objects given to deleteLater are normally freed by an event loop; without this they could live
  // on into the next test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Has to be read before the answerer is released below.
  EXPECT_EQ(m_modal->Unexpected(), 0) << "a modal run the test did not answer";
  m_messages.reset();
  m_modal.reset();
  SetResources(m_previous);
}
