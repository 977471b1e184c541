// The program starts with its main frame and the no-document menus, and File > Exit ends the loop cleanly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <cstdlib>

#include "app/kestrane_app.h"
#include "platform/ui/frame.h"
#include "platform/ui/modal.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wnd_p.h"
#include "resources/ids.h"
#include "tests/common/temp_dir.h"

namespace {
std::vector<QString> Titles(QWidget* window) {
  std::vector<QString> out;
  for (QAction* a : window->findChild<QMenuBar*>()->actions()) out.push_back(a->text());
  return out;
}
}  // namespace

TEST(Startup, MainFrameWithTheNoDocumentMenusThenExit) {
  TempDir config;
  ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  CKestraneApp app;
  app.AttachPlatform();
  app.m_holdStartupBox = FALSE;
  // The start asks for the kind of a new document: cancelled here.
  ScopedModalAnswerer answers;
  answers.ThenButton(IDCANCEL);
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(answers.Kinds(), std::vector<KModalRun::Kind>{KModalRun::kChooser});
  auto* main = dynamic_cast<CMDIFrameWnd*>(app.m_pMainWnd);
  ASSERT_NE(main, nullptr);
  QWidget* window = WidgetOf(main);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kestrane"));
  EXPECT_EQ(Titles(window), (std::vector<QString>{QStringLiteral("&File"), QStringLiteral("&Window"), QStringLiteral("&Help")}));
  EXPECT_EQ(window->findChildren<QToolBar*>().size(), 4);
  // Started normally without a stored placement, the main window opens maximized.
  EXPECT_TRUE(main->IsZoomed());

  // With no document, only the commands of the empty state are offered.
  app.RunIdleNow();
  EXPECT_TRUE(main->IsCommandEnabled(ID_FILE_NEW));
  EXPECT_TRUE(main->IsCommandEnabled(ID_FILE_OPEN));
  EXPECT_TRUE(main->IsCommandEnabled(ID_APP_EXIT));
  EXPECT_FALSE(main->IsCommandEnabled(ID_FILE_SAVE));
  EXPECT_FALSE(main->IsCommandEnabled(ID_FILE_CLOSE));

  QTimer::singleShot(0, [main] { main->ExecuteCommand(ID_APP_EXIT); });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ::unsetenv("XDG_CONFIG_HOME");
}
