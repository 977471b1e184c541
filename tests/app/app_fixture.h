// Starts the modeller headless in a profile and program folder of its own, and closes it as a
// user would (the main frame's close, then the application's exit).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/kestrane_app.h"
#include "app/mainfrm.h"
#include "platform/core/profile.h"
#include "platform/core/program_folder.h"
#include "platform/ui/modal.h"
#include "tests/common/temp_dir.h"

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A started program; before is run on the application object before InitInstance.
  // The File New question of the start is answered by the answerer the test gives (or Cancel).
  std::unique_ptr<CKestraneApp> Start(ScopedModalAnswerer* answers = nullptr,
                                      const std::function<void(CKestraneApp&)>& before = {});
  CMainFrame* MainOf(CKestraneApp& app) { return dynamic_cast<CMainFrame*>(app.m_pMainWnd); }
  // WM_CLOSE to the main frame and the exit; the exit code.
  int Close(std::unique_ptr<CKestraneApp>& app);

  std::string IniPath() const { return m_config / "kestra.ini"; }
  std::string IniText() const;
  void WriteIni(const std::string& text) const;
  std::string ProgramFile(const std::string& name) const { return m_program / name; }

  TempDir m_config;
  TempDir m_program;
  std::filesystem::path m_cwd;
};
