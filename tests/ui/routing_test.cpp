// Command routing (view, document, document frame, main frame, application), update handlers and the
// reports of commands that fail.
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "platform/core/message_box.h"
#include "platform/core/status_text.h"
#include "platform/ui/frame_p.h"
#include "platform/ui/wnd_p.h"
#include "tests/ui/ui_fixture.h"

namespace {
// Starts commands by direct call, menu item, key and toolbar button, and reads from RouteLog()
// which target ran. FindAction looks up an action by the command id kept in its data, and
// MenuHolding finds the menu it sits in. The tests then emit the menu's signals or run an idle
// pass by hand, since those are the moments when enabled states, check marks and prompts are
// brought up to date. Opening and closing a document changes the route, the menu bar and the
// accelerator table, so several tests compare the states before and after.
QAction* FindAction(QWidget* root, UINT id) {
  for (QAction* a : root->findChildren<QAction*>())
    if (!a->isSeparator() && a->data().toUInt() == id) return a;
  return nullptr;
}

// Looks at the actions a menu holds directly, so an item of a sub-menu gives that sub-menu and not
// its parent. Null when no menu holds the action.
QMenu* MenuHolding(QWidget* root, QAction* action) {
  for (QMenu* m : root->findChildren<QMenu*>())
    if (m->actions().contains(action)) return m;
  return nullptr;
}

// Sends the press and the release straight to the widget, without needing the focus.
void SendKey(QWidget* to, int key, Qt::KeyboardModifiers mods, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(to, &release);
}
}  // namespace

using RoutingTest = UiTest;

TEST_F(RoutingTest, FirstTargetOnTheRouteHandlesTheCommand) {
  CDocument* doc = NewDocument(kAlpha);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(m_main->MDIGetActive(), FrameOf(doc));
  // The main frame handles the first three ids as well, as the next test shows, so these cases
  // prove that the nearer target wins.
  const struct {
    UINT id;
    const char* expected;
  } cases[] = {{kCmdAll, "view"}, {kCmdDoc, "doc"}, {kCmdChild, "child"}, {kCmdMain, "main"}, {kCmdApp, "app"}};
  for (const auto& c : cases) {
    RouteLog().clear();
    EXPECT_TRUE(m_main->ExecuteCommand(c.id)) << c.id;
    EXPECT_EQ(RouteLog(), std::vector<std::string>{c.expected}) << c.id;
  }
}

TEST_F(RoutingTest, WithoutADocumentTheMainFrameAndApplicationAnswer) {
  // The same ids as above, now with the view, the document and its frame off the route: the first
  // three fall through to the main frame.
  const struct {
    UINT id;
    const char* expected;
  } cases[] = {{kCmdAll, "main"}, {kCmdDoc, "main"}, {kCmdChild, "main"}, {kCmdApp, "app"}};
  for (const auto& c : cases) {
    RouteLog().clear();
    EXPECT_TRUE(m_main->ExecuteCommand(c.id)) << c.id;
    EXPECT_EQ(RouteLog(), std::vector<std::string>{c.expected}) << c.id;
  }
  // A command that nobody on the route handles counts as disabled.
  EXPECT_FALSE(m_main->IsCommandEnabled(kCmdNone));
}

TEST_F(RoutingTest, DisabledCommandNeverRunsFromMenuKeyOrButton) {
  CDocument* doc = NewDocument(kAlpha);
  ASSERT_NE(doc, nullptr);
  QWidget* window = WidgetOf(m_main);
  EXPECT_FALSE(m_main->IsCommandEnabled(kCmdDisabled));

  // Menu: the item's state is refreshed when its menu opens, and a stale enabled item still
  // does not run the command.
  QAction* item = FindAction(window->findChild<QMenuBar*>(), kCmdDisabled);
  ASSERT_NE(item, nullptr);
  // QAction::trigger does nothing on a disabled action, so the item is enabled by force to show
  // that the command itself is refused.
  item->setEnabled(true);
  item->trigger();
  QMenu* menu = MenuHolding(window, item);
  ASSERT_NE(menu, nullptr);
  // The menu is never popped up here, so the signal that refreshes its items is sent by hand.
  emit menu->aboutToShow();
  EXPECT_FALSE(item->isEnabled());

  // Key: Ctrl+D is in the active document's accelerator table.
  SendKey(ViewOf(doc)->Impl()->client, Qt::Key_D, Qt::ControlModifier);

  // Button: the idle update disables it; a click through the action does nothing either.
  m_app->RunIdleNow();
  EXPECT_FALSE(m_main->m_toolBar.IsButtonEnabled(kCmdDisabled));
  m_main->m_toolBar.ClickButton(kCmdDisabled);
  QAction* button = FindAction(WidgetOf(&m_main->m_toolBar), kCmdDisabled);
  ASSERT_NE(button, nullptr);
  // Forced on like the menu item, so that the click gets as far as the command.
  button->setEnabled(true);
  button->trigger();

  // The message is built only when the check fails, and then the log has an entry, so front() is
  // valid.
  EXPECT_TRUE(RouteLog().empty()) << RouteLog().front();

  // Without the document the view's update handler is off the route and the command runs.
  m_app->GetDocManager()->CloseDocument(doc);
  EXPECT_TRUE(m_main->IsCommandEnabled(kCmdDisabled));
  m_main->m_toolBar.ClickButton(kCmdDisabled);
  EXPECT_EQ(RouteLog(), std::vector<std::string>{"disabled ran"});
}

TEST_F(RoutingTest, MenuItemsWithoutAHandlerAreDisabledAndUpdateHandlersCheck) {
  QMenuBar* bar = WidgetOf(m_main)->findChild<QMenuBar*>();
  QAction* none = FindAction(bar, kCmdNone);
  QAction* main = FindAction(bar, kCmdMain);
  QAction* checked = FindAction(bar, kCmdChecked);
  ASSERT_TRUE(none && main && checked);
  // One signal refreshes the three items checked below, as they share this menu.
  emit MenuHolding(WidgetOf(m_main), none)->aboutToShow();
  EXPECT_FALSE(none->isEnabled());
  EXPECT_TRUE(main->isEnabled());
  EXPECT_TRUE(checked->isChecked());
  // Items of a sub-menu are asked when that menu opens.
  QAction* app = FindAction(bar, kCmdApp);
  ASSERT_NE(app, nullptr);
  // Switched off by hand first, so that finding it enabled afterwards proves the refresh took
  // place.
  app->setEnabled(false);
  emit MenuHolding(WidgetOf(m_main), app)->aboutToShow();
  EXPECT_TRUE(app->isEnabled());
}

TEST_F(RoutingTest, ExceptionsEscapingACommandAreReported) {
  ScopedMessageBoxAnswerer boxes;
  const struct {
    // The texts of the boxes that must appear. The user exception expects none, as in MFC, where
    // it means the user has already been told.
    UINT id;
    std::vector<CString> expected;
  } cases[] = {
      {kCmdThrowFile, {"Command failed."}},
      {kCmdThrowMemory, {"Insufficient memory to perform operation."}},
      {kCmdThrowUser, {}},
  };
  for (const auto& c : cases) {
    boxes.Clear();
    // The exception is caught inside ExecuteCommand, which still reports the command as handled.
    EXPECT_TRUE(m_main->ExecuteCommand(c.id));
    EXPECT_EQ(boxes.Texts(), c.expected) << c.id;
  }
}

TEST_F(RoutingTest, HelpCommandsOnlySayHelpIsMissing) {
  ScopedMessageBoxAnswerer boxes;
  for (UINT id : {ID_HELP_INDEX, ID_HELP_USING, ID_HELP, ID_CONTEXT_HELP, ID_DEFAULT_HELP}) {
    boxes.Clear();
    EXPECT_TRUE(m_main->ExecuteCommand(id)) << id;
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Help is not available on this system."}) << id;
  }
  // The help commands must not open a document either.
  EXPECT_TRUE(m_app->GetDocManager()->GetDocuments().empty());
}

TEST_F(RoutingTest, MenuAndAcceleratorsFollowTheActiveDocumentKind) {
  QWidget* window = WidgetOf(m_main);
  // Reads the titles anew on each call, as the bar's contents change with the active document.
  auto menuTitles = [&] {
    std::vector<QString> titles;
    for (QAction* a : window->findChild<QMenuBar*>()->actions()) titles.push_back(a->text());
    return titles;
  };
  EXPECT_EQ(menuTitles(), (std::vector<QString>{QStringLiteral("&File"), QStringLiteral("&Test"), QStringLiteral("&Help")}));
  // Ctrl+R has an entry in the document's table but none in the table used without one, so nothing
  // is logged yet.
  SendKey(window, Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(RouteLog().empty());

  CDocument* alpha = NewDocument(kAlpha);
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(menuTitles(), (std::vector<QString>{QStringLiteral("&File"), QStringLiteral("&Alpha")}));
  SendKey(ViewOf(alpha)->Impl()->client, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(RouteLog(), std::vector<std::string>{"key " + std::to_string(kCmdDocKey)});

  m_app->GetDocManager()->CloseDocument(alpha);
  // Closing the last document brings back the menu bar of the main frame.
  EXPECT_EQ(menuTitles(), (std::vector<QString>{QStringLiteral("&File"), QStringLiteral("&Test"), QStringLiteral("&Help")}));
}

TEST_F(RoutingTest, StatusBarShowsThePromptOfTheHoveredItemAndButtonTooltips) {
  QWidget* window = WidgetOf(m_main);
  QAction* item = FindAction(window->findChild<QMenuBar*>(), kCmdMain);
  ASSERT_NE(item, nullptr);
  QMenu* menu = MenuHolding(window, item);
  // No mouse is involved: the hover signal is sent by hand, and the prompt goes to pane 0.
  emit menu->hovered(item);
  EXPECT_EQ(m_main->m_statusBar.GetPaneText(0), CString("Run the main command"));
  // Hiding the menu puts the idle text back.
  emit menu->aboutToHide();
  EXPECT_EQ(m_main->m_statusBar.GetPaneText(0), CString("Ready"));

  QAction* button = FindAction(WidgetOf(&m_main->m_toolBar), kCmdMain);
  ASSERT_NE(button, nullptr);
  // The tooltip and the prompt are separate texts of the same command.
  EXPECT_EQ(button->toolTip(), QStringLiteral("Main Tip"));
  emit button->hovered();
  EXPECT_EQ(m_main->m_statusBar.GetPaneText(0), CString("Run the main command"));
  // The core's status-text seam writes into the same pane.
  SetStatusText("Selected all");
  EXPECT_EQ(m_main->m_statusBar.GetPaneText(0), CString("Selected all"));
}
