// Keys go through the active accelerator table before any widget sees them (not in modal runs).
#include <QDialog>
#include <QDockWidget>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

#include "platform/core/keyboard.h"
#include "platform/ui/wnd_p.h"
#include "tests/ui/ui_fixture.h"

namespace {
// Sends synthetic key presses to widgets and checks who ends up with them. A key that the
// accelerator table takes leaves an entry in RouteLog(), while one that gets through moves the
// current row of the list box. KeysTest puts that list into the main frame's dialog bar, and its
// tests repeat the check with the bar floating, beside a modeless dialog and inside a modal run.
// The last two tests follow the same events into GetAsyncKeyState and, after an idle pass, into
// the status bar's panes.
void Press(QWidget* to, int key, Qt::KeyboardModifiers mods, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(to, &release);
}

// The log entry expected when a key starts a command: "key " and the decimal id.
std::string Key(UINT id) { return "key " + std::to_string(id); }

class KeysTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // A list box in the dialog bar, holding the focus, its second entry current.
    QWidget* content = WidgetOf(m_main->m_dialogBar.GetContent());
    ASSERT_NE(content, nullptr);
    auto* layout = new QVBoxLayout(content);
    m_list = new QListWidget;
    m_list->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    layout->addWidget(m_list);
    // Row 1 has a neighbour on both sides, so an Up that leaks through shows as row 0 and a Down
    // as row 2.
    m_list->setCurrentRow(1);
    m_list->setFocus();
  }
  QListWidget* m_list = nullptr;
};
}  // namespace

TEST_F(KeysTest, DockBarListBoxDoesNotTakeTheTableKeys) {
  const struct {
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    UINT expected;
  } cases[] = {
      {Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"), kCmdCopy},
      {Qt::Key_Delete, Qt::NoModifier, QString(), kCmdDelete},
      {Qt::Key_Up, Qt::NoModifier, QString(), kCmdUp},
      {Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"), kCmdEscape},
      // Ctrl+[ and Ctrl+] by their keys; their control characters equal Esc's and GS.
      {Qt::Key_BracketLeft, Qt::ControlModifier, QStringLiteral("\x1b"), kCmdAdd},
      {Qt::Key_BracketRight, Qt::ControlModifier, QStringLiteral("\x1d"), kCmdSelect},
  };
  for (const auto& c : cases) {
    // Entries pile up over the cases, so the log is emptied for the comparison to see one key's
    // entry.
    RouteLog().clear();
    Press(m_list, c.key, c.mods, c.text);
    EXPECT_EQ(RouteLog(), std::vector<std::string>{Key(c.expected)}) << "key " << c.key;
    EXPECT_EQ(m_list->currentRow(), 1) << "key " << c.key;
  }
  // A key the table does not hold still reaches the list box.
  Press(m_list, Qt::Key_Down, Qt::NoModifier);
  EXPECT_EQ(m_list->currentRow(), 2);
}

TEST_F(KeysTest, FloatingDockBarStillGoesThroughTheTable) {
  auto* dock = dynamic_cast<QDockWidget*>(WidgetOf(&m_main->m_dialogBar));
  ASSERT_NE(dock, nullptr);
  // Floating makes the bar a window of its own, so the list's top-level window is no longer the
  // main frame.
  dock->setFloating(true);
  ASSERT_TRUE(dock->isWindow());
  Press(m_list, Qt::Key_Up, Qt::NoModifier);
  EXPECT_EQ(RouteLog(), std::vector<std::string>{Key(kCmdUp)});
  EXPECT_EQ(m_list->currentRow(), 1);
}

TEST_F(KeysTest, ModelessDialogKeepsItsKeys) {
  // The main window is the dialog's parent, yet its table must not take the dialog's keys.
  QDialog dialog(WidgetOf(m_main));
  auto* list = new QListWidget(&dialog);
  list->addItems({QStringLiteral("a"), QStringLiteral("b")});
  list->setCurrentRow(1);
  dialog.show();
  Press(list, Qt::Key_Up, Qt::NoModifier);
  EXPECT_TRUE(RouteLog().empty());
  EXPECT_EQ(list->currentRow(), 0);
}

TEST_F(KeysTest, ModalRunsKeepTheirKeys) {
  ScopedModalAnswerer answers;
  answers.Then([this](KModalRun&) {
    // Up moves the list from row 1 to row 0, which is checked after the run. Ctrl+M does have a
    // table entry, as the "main" logged at the end shows, so an empty log proves that the table
    // was passed over.
    Press(m_list, Qt::Key_Up, Qt::NoModifier);
    Press(m_list, Qt::Key_M, Qt::ControlModifier);
    return int(IDCANCEL);
  });
  struct Run : KModalRun {
    Kind GetKind() const override { return kDialog; }
  } run;
  EXPECT_EQ(RunModal(run, nullptr), IDCANCEL);
  EXPECT_TRUE(RouteLog().empty());
  EXPECT_EQ(m_list->currentRow(), 0);
  // After the run the table applies again.
  Press(m_list, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(RouteLog(), std::vector<std::string>{"main"});
}

TEST_F(KeysTest, KeyStateSeesEveryPressEvenWhenATableTakesIt) {
  GetAsyncKeyState(VK_ESCAPE);  // clears the pressed-since bit
  Press(m_list, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  // Bit 0 reports a press since the last call and reading it clears it, so the second call must
  // give 0.
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE) & 1, 1);
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE) & 1, 0);
}

TEST_F(KeysTest, LockKeysLightTheirIndicators) {
  m_app->RunIdleNow();
  EXPECT_EQ(m_main->m_statusBar.GetPaneText(1), CString(""));
  Press(m_list, Qt::Key_CapsLock, Qt::NoModifier);
  // The pane follows the lock state in the idle pass, so its text is read only after one has run.
  m_app->RunIdleNow();
  EXPECT_EQ(m_main->m_statusBar.GetPaneText(1), CString("CAP"));
  EXPECT_EQ(m_main->m_statusBar.GetPaneText(2), CString(""));
  // A second press switches the lock off again, and the pane goes blank.
  Press(m_list, Qt::Key_CapsLock, Qt::NoModifier);
  m_app->RunIdleNow();
  EXPECT_EQ(m_main->m_statusBar.GetPaneText(1), CString(""));
}
