// The application object of the modeller: start-up, the main frame and shut-down.
#pragma once
#include "platform/ui/app.h"

class CKestraneApp : public CWinApp {
  DECLARE_DYNAMIC(CKestraneApp)
 public:
  CKestraneApp();
  BOOL InitInstance() override;
  int ExitInstance() override;
};
