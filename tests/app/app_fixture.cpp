/*
 * Start builds and initialises an application inside the temporary profile and program folders
 * that SetUp puts in place, and Close shuts it down through the main window's own close message
 * before asking for the exit code. IniText and WriteIni let a test read the settings file or seed
 * it before a start.
 */
#include "tests/app/app_fixture.h"

#include <QApplication>
#include <cstdlib>

void AppTest::SetUp() {
  m_cwd = std::filesystem::current_path();
  ::setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1);
  SetProgramFolder(CString(m_program.path().c_str()));
}

void AppTest::TearDown() {
  // With an error code, a failed return to the old folder does not throw out of the teardown.
  std::error_code ec;
  std::filesystem::current_path(m_cwd, ec);
  SetProgramFolder(CString());
  ::unsetenv("XDG_CONFIG_HOME");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<CKestraneApp> AppTest::Start(ScopedModalAnswerer* answers,
                                             const std::function<void(CKestraneApp&)>& before) {
  auto app = std::make_unique<CKestraneApp>();
  app->AttachPlatform();
  app->m_holdStartupBox = FALSE;
  if (before) before(*app);
  std::unique_ptr<ScopedModalAnswerer> own;
  if (!answers) {
    // This fallback lives until Start returns, so it answers during InitInstance but not for later
    // prompts.
    own = std::make_unique<ScopedModalAnswerer>();
    own->ThenButton(IDCANCEL);
  }
  EXPECT_TRUE(app->InitInstance());
  return app;
}

int AppTest::Close(std::unique_ptr<CKestraneApp>& app) {
  if (app->m_pMainWnd) app->m_pMainWnd->SendMessage(WM_CLOSE);
  EXPECT_EQ(app->m_pMainWnd, nullptr) << "the main window did not close";
  const int code = app->ExitInstance();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  app.reset();
  return code;
}

std::string AppTest::IniText() const {
  std::ifstream in(IniPath());
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void AppTest::WriteIni(const std::string& text) const {
  std::ofstream out(IniPath(), std::ios::binary);
  out << text;
}
