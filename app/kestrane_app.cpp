// The modeller's application object.
#include "app/kestrane_app.h"

#include "app/mainfrm.h"
#include "platform/core/object.h"
#include "resources/ids.h"
#include "resources/program_resources.h"

IMPLEMENT_DYNAMIC(CKestraneApp, CWinApp)

CKestraneApp::CKestraneApp() : CWinApp("Kestrane") {}

BOOL CKestraneApp::InitInstance() {
  RegisterPlatformClasses();
  SetResources(&ProgramResources());
  LoadStdProfileSettings(4);
  auto* frame = new CMainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME)) return FALSE;
  m_pMainWnd = frame;
  frame->ShowWindow(m_nCmdShow == int(SW_SHOWNORMAL) ? int(SW_SHOWMAXIMIZED) : m_nCmdShow);
  frame->UpdateWindow();
  return TRUE;
}

int CKestraneApp::ExitInstance() { return CWinApp::ExitInstance(); }
