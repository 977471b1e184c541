// A small program for window-layer tests: its own resources, document kinds, frames and commands, and a
// fixture that starts it with a shown main frame (offscreen) and pumps Qt until a condition holds.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/archive.h"
#include "platform/ui/app.h"
#include "platform/ui/bars.h"
#include "platform/ui/doccommands.h"
#include "platform/ui/frame.h"
#include "platform/ui/modal.h"
#include "platform/ui/view.h"
#include "tests/common/temp_dir.h"

// Command ids of the test program. Each "route" command is handled by the levels named.
enum : UINT {
  kCmdAll = 40001,       // view, document, document frame, main frame, application
  kCmdDoc = 40002,       // document, document frame, main frame, application
  kCmdChild = 40003,     // document frame, main frame, application
  kCmdMain = 40004,      // main frame, application
  kCmdApp = 40005,       // application
  kCmdNone = 40006,      // nobody
  kCmdDisabled = 40007,  // main frame; the view's update handler disables it
  kCmdThrowFile = 40008,
  kCmdThrowMemory = 40009,
  kCmdThrowUser = 40010,
  kCmdCopy = 40011,
  kCmdDelete = 40012,
  kCmdUp = 40013,
  kCmdEscape = 40014,
  kCmdAdd = 40015,     // Ctrl+[ (character 0x1B)
  kCmdSelect = 40016,  // Ctrl+] (character 0x1D)
  kCmdDocKey = 40017,  // Ctrl+R, only in the Alpha documents' table
  kCmdChecked = 40018, // main frame; its update handler checks it
};

enum : UINT { kCursorCross = 214, kMenuMain = 1, kAlpha = 10, kBeta = 20, kGamma = 30, kDialogBarTemplate = 50, kDialogBarId = 51, kToolbarId = 0xE800 };

// Every command handler appends its level's name here.
std::vector<std::string>& RouteLog();

class CTestDoc : public CDocument {
  DECLARE_DYNCREATE(CTestDoc)
 public:
  void Serialize(CArchive& ar) override;
  WORD m_value = 7;
};

class CBetaDoc : public CTestDoc {
  DECLARE_DYNCREATE(CBetaDoc)
};

class CTestView : public CView {
  DECLARE_DYNCREATE(CTestView)
  DECLARE_MESSAGE_MAP()
 public:
  void OnDraw(CDC* dc) override;
  // What OnDraw draws (nothing when empty).
  static std::function<void(CTestView*, CDC*)>& Drawing();
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override {
    m_activations.push_back(activate ? 1 : 0);
    CView::OnActivateView(activate, activated, deactivated);
  }
  int m_draws = 0;
  std::vector<int> m_activations;  // 1 activated, 0 deactivated, in order
  HCURSOR m_cursor = nullptr;      // shown over the view when set
  std::vector<MSG> m_messages;  // input received (message, flags, point)

 protected:
  void OnAll() { RouteLog().push_back("view"); }
  void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
  void OnLButtonDown(UINT flags, CPoint p) { Note(WM_LBUTTONDOWN, flags, p); }
  void OnLButtonUp(UINT flags, CPoint p) { Note(WM_LBUTTONUP, flags, p); }
  void OnMouseMove(UINT flags, CPoint p) { Note(WM_MOUSEMOVE, flags, p); }
  void OnRButtonDown(UINT flags, CPoint p) { Note(WM_RBUTTONDOWN, flags, p); }
  void OnTimer(UINT id) { Note(WM_TIMER, id, CPoint()); }
  void OnSize(UINT kind, int cx, int cy) { Note(WM_SIZE, kind, CPoint(cx, cy)); }
  BOOL OnSetCursor() {
    if (!m_cursor) return FALSE;
    SetCursor(m_cursor);
    return TRUE;
  }
  void OnKeyDown(UINT key, UINT, UINT) { Note(WM_KEYDOWN, key, CPoint()); }
  void Note(UINT message, UINT w, CPoint p);
};

class CTestChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(CTestChild)
  DECLARE_MESSAGE_MAP()
 protected:
  void OnChild() { RouteLog().push_back("child"); }
};

class CTestMain : public CMDIFrameWnd {
  DECLARE_DYNAMIC(CTestMain)
  DECLARE_MESSAGE_MAP()
 public:
  CToolBar m_toolBar;
  CStatusBar m_statusBar;
  CDialogBar m_dialogBar;

 protected:
  int OnCreate();
  void OnMain() { RouteLog().push_back("main"); }
  void OnDisabled() { RouteLog().push_back("disabled ran"); }
  void OnThrowFile();
  void OnThrowMemory();
  void OnThrowUser();
  void OnKey(UINT id);
  void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
};

class CTestApp : public CWinApp {
  DECLARE_MESSAGE_MAP()
 public:
  CTestApp() : CWinApp("Tester") {}

 protected:
  void OnApp() { RouteLog().push_back("app"); }
};

// Pumps Qt (and with it the posted messages) until the condition holds or the time runs out.
bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 5000);

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new document of the template through the modal-free path (null on failure).
  CDocument* NewDocument(UINT templateId);
  CDocTemplate* Template(UINT templateId);
  CTestView* ViewOf(CDocument* doc);
  CMDIChildWnd* FrameOf(CDocument* doc);

  TempDir m_dir;
  std::string m_oldConfig;
  bool m_hadConfig = false;
  CTestApp* m_app = nullptr;
  CTestMain* m_main = nullptr;
  // Any modal run a test did not answer ends with Cancel and fails the test.
  std::unique_ptr<ScopedModalAnswerer> m_guard;
};
