// CWinApp: the application object with its start and exit, the message loop with idle processing,
// the document manager, the recent-file list and the standard File and Help commands.
#pragma once
#include <memory>

#include "platform/ui/cmdtarget.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/resource.h"
#include "platform/ui/wnd.h"

class CWnd;
class CMDIFrameWnd;
struct KAppImpl;

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
  DECLARE_MESSAGE_MAP()
 public:
  // The application title (the main frame's caption); resources as the window layer reads them.
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // Runs the message loop until the main window closes; the exit code of ExitInstance.
  virtual int Run();
  // Idle processing after the queued events: count 0 first, then 1, 2 ... while it returns TRUE.
  // The layer's part updates the frame's toolbar buttons and indicators (count 0).
  virtual BOOL OnIdle(long count);

  // Starts the layer for this object: resources, the Qt application (already made by main or
  // the test runner), the seams of the core (posted messages, message boxes, status text, keys,
  // display depth), the key filter. Called by the constructor of the window's first use.
  void AttachPlatform(int* argc = nullptr, char** argv = nullptr);

  CWnd* m_pMainWnd = nullptr;
  CString m_pszAppName;
  int m_nCmdShow = SW_SHOWNORMAL;

  void AddDocTemplate(CDocTemplate* tmpl);
  CDocManager* GetDocManager() { return &m_docManager; }
  virtual CDocument* OpenDocumentFile(const char* path);
  void AddToRecentFileList(const CString& path);
  CRecentFileList* GetRecentFileList() { return m_recent.get(); }
  // Reads the standard profile settings with a recent-file list of that many entries.
  void LoadStdProfileSettings(int maxRecent = 4);
  void SaveStdProfileSettings();

  // Profile values (the program's INI file).
  CString GetProfileString(const char* section, const char* entry, const char* def = nullptr);
  BOOL WriteProfileString(const char* section, const char* entry, const char* value);
  UINT GetProfileInt(const char* section, const char* entry, int def);
  BOOL WriteProfileInt(const char* section, const char* entry, int value);

  // Cursors by resource id (the resource table's pictures) and the standard ones.
  HCURSOR LoadCursor(UINT id) const { return LoadCursorResource(id); }
  HCURSOR LoadStandardCursor(UINT idc) const { return ::LoadStandardCursor(idc); }

  // The standard commands.
  void OnFileNew();
  void OnFileOpen();
  BOOL OnOpenRecentFile(UINT id);
  void OnAppExit();
  // Help does not exist here: the help commands say so and do nothing else.
  void OnHelp();

  // Schedules idle processing (after the events queued now).
  void RequestIdle();
  // Runs the idle steps now (tests; the loop runs them from a zero timer).
  void RunIdleNow();

 protected:
  void OnUpdateRecentFileMenu(CCmdUI* cmdUI);

  CDocManager m_docManager;
  std::unique_ptr<CRecentFileList> m_recent;
  std::unique_ptr<KAppImpl> m_impl;
};

CWinApp* AfxGetApp();
// The program's entry after main: makes the Qt application, attaches the layer, runs
// InitInstance and the message loop; the exit code.
int AfxWinMain(int argc, char** argv);
CWnd* AfxGetMainWnd();
// The text that help commands show.
extern const char* const kHelpUnavailableText;
