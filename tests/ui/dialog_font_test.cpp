// The dialog font that stands for the templates' 8-point "MS Sans Serif", and multi-line edits: their text
// with CR LF line ends, Enter for the default button and Ctrl+Enter for a new line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "platform/ui/controls_p.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/wnd_p.h"

namespace {
enum : UINT { kFontDialog = 960, kIdLabel = 101, kIdLine = 102, kIdLines = 103, kIdBox = 104 };

using K = KControlKind;
constexpr KDialogItem kItems[] = {
    {kIdLabel, K::Static, "&Label:", 4, 4, 40, 8, 0},
    {kIdLine, K::Edit, "", 48, 4, 80, 12, WS_TABSTOP},
    {kIdLines, K::Edit, "", 4, 20, 124, 40, WS_TABSTOP | WS_VSCROLL | ES_MULTILINE},
    {kIdBox, K::CheckBox, "&Box", 4, 64, 60, 10, WS_TABSTOP},
    {IDOK, K::DefButton, "OK", 4, 78, 40, 14, WS_TABSTOP},
    {IDCANCEL, K::Button, "Cancel", 48, 78, 40, 14, WS_TABSTOP},
};
constexpr KDialogResource kDialogs[] = {{kFontDialog, "Fonts", 0, 0, 140, 96, kItems}};
const KResourceSet kSet{{}, {}, {}, {}, kDialogs, {}};

class CLinesDialog : public CDialog {
 public:
  CLinesDialog() : CDialog(kFontDialog) {}
  CString m_lines;
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, kIdLines, m_lines); }
};

class CLinesPage : public CPropertyPage {
 public:
  CLinesPage() : CPropertyPage(kFontDialog) {}
};

class DialogFontTest : public ::testing::Test {
 protected:
  void SetUp() override { m_previous = SetResources(&kSet); }
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_modal.Unexpected(), 0);
    SetResources(m_previous);
  }
  ScopedModalAnswerer m_modal;
  const KResourceSet* m_previous = nullptr;
};

// Every control of the window shows DejaVu Sans at 8 points, and the system really has it.
void ExpectDialogFont(CWnd& window, const char* what) {
  std::vector<QWidget*> widgets{WidgetOf(&window)};
  for (UINT id : {UINT(kIdLabel), UINT(kIdLine), UINT(kIdLines), UINT(kIdBox), UINT(IDOK)}) widgets.push_back(WidgetOf(window.GetDlgItem(id)));
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    ASSERT_NE(widgets[i], nullptr) << what << " widget " << i;
    const QFontInfo shown(widgets[i]->font());
    EXPECT_EQ(shown.family(), QStringLiteral("DejaVu Sans")) << what << " widget " << i;
    EXPECT_EQ(shown.pointSize(), 8) << what << " widget " << i;
  }
}

void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(target, &press);
}
}  // namespace

TEST_F(DialogFontTest, DialogsAndPagesShowTheSansFontInPlaceOfMsSansSerif) {
  CLinesDialog dlg;
  m_modal.Then([&](KModalRun&) {
    ExpectDialogFont(dlg, "dialog");
    return int(IDCANCEL);
  });
  dlg.DoModal();
  CPropertySheet sheet("Sheet");
  CLinesPage page;
  sheet.AddPage(&page);
  m_modal.Then([&](KModalRun&) {
    ExpectDialogFont(page, "page");
    return int(IDCANCEL);
  });
  sheet.DoModal();
  // Dialog units follow the font: four across make one base unit, as do eight down.
  const QFontMetrics fm(DialogFont());
  RECT r{0, 0, 4, 8};
  MapDialogRect(&r);
  EXPECT_GE(r.right, fm.averageCharWidth());
  EXPECT_EQ(r.bottom, fm.height());
}

TEST_F(DialogFontTest, MultiLineEditKeepsCrLfLinesAndLeavesEnterToTheDefaultButton) {
  CLinesDialog dlg;
  dlg.m_lines = "first\r\nsecond";
  m_modal.Then([&](KModalRun& run) {
    auto* edit = dynamic_cast<QPlainTextEdit*>(WidgetOf(dlg.GetDlgItem(kIdLines)));
    EXPECT_NE(edit, nullptr);
    if (!edit) return int(IDCANCEL);
    EXPECT_EQ(edit->blockCount(), 2);
    EXPECT_EQ(run.GetItemText(kIdLines), "first\r\nsecond");
    EXPECT_TRUE(run.SetItemText(kIdLines, "one\r\ntwo\r\nthree"));
    EXPECT_EQ(edit->blockCount(), 3);
    // Ctrl+Enter starts a line; plain Enter ends the dialog with its default button.
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    Press(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(run.GetItemText(kIdLines), "one\r\ntwo\r\nthree\r\n");
    Press(edit, Qt::Key_Return);
    // Had Enter not ended it, Cancel would.
    return int(IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_lines, "one\r\ntwo\r\nthree\r\n");
}
