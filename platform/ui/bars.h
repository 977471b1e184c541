// Control bars of the main frame: toolbars, the status bar and dialog bars (dock widgets).
#pragma once
#include <vector>

#include "platform/ui/resource.h"
#include "platform/ui/wnd.h"

class CMDIFrameWnd;

// Bar styles: where a bar aligns and may dock, tooltips and fly-by prompts.
enum : DWORD {
  CBRS_ALIGN_LEFT = 0x1000,
  CBRS_ALIGN_TOP = 0x2000,
  CBRS_ALIGN_RIGHT = 0x4000,
  CBRS_ALIGN_BOTTOM = 0x8000,
  CBRS_ALIGN_ANY = 0xF000,
  CBRS_BORDER_BOTTOM = 0x0800,
  CBRS_BORDER_TOP = 0x0200,
  CBRS_TOOLTIPS = 0x0010,
  CBRS_FLYBY = 0x0020,
  CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
  CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP,
  CBRS_LEFT = CBRS_ALIGN_LEFT,
  CBRS_RIGHT = CBRS_ALIGN_RIGHT,
  WS_VISIBLE = 0x10000000,
  WS_CHILD = 0x40000000,
};

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  // The docking sides the bar accepts (CBRS_ALIGN_*).
  virtual void EnableDocking(DWORD style);
  DWORD GetDockingSides() const { return m_dockSides; }
  // Refreshes the bar's elements from the route (buttons, indicators).
  virtual void OnUpdateCmdUI(CWnd* target) {}
  // The title shown while the bar floats.
  void SetBarTitle(const char* title) { SetWindowText(title); }
  CMDIFrameWnd* GetDockingFrame() const { return m_frame; }

 protected:
  CMDIFrameWnd* m_frame = nullptr;
  DWORD m_dockSides = CBRS_ALIGN_ANY;
  DWORD m_style = 0;
  void AddToFrame(CMDIFrameWnd* frame, UINT id, DWORD style);
};

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
 public:
  BOOL Create(CMDIFrameWnd* frame, DWORD style, UINT id);
  // The buttons and their pictures from the toolbar resource (bitmap id, button ids).
  BOOL LoadToolBar(const KToolbarResource& resource);
  int GetCount() const { return int(m_buttons.size()); }
  UINT GetItemID(int index) const { return m_buttons[std::size_t(index)]; }
  // A button's state as the last update left it.
  BOOL IsButtonEnabled(UINT id) const;
  BOOL IsButtonChecked(UINT id) const;
  // Presses a button as a click would (the command runs only when enabled).
  void ClickButton(UINT id);
  void OnUpdateCmdUI(CWnd* target) override;

 private:
  std::vector<UINT> m_buttons;
};

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
 public:
  BOOL Create(CMDIFrameWnd* frame, DWORD style, UINT id);
  // Panes: ID_SEPARATOR for the message pane, then indicator ids (ID_INDICATOR_CAPS ...), whose
  // string-table text shows while the key's lock is on.
  BOOL SetIndicators(const UINT* ids, int count);
  void SetPaneText(int index, const char* text, BOOL update = TRUE);
  CString GetPaneText(int index) const;
  int GetCount() const { return int(m_ids.size()); }
  void OnUpdateCmdUI(CWnd* target) override;

 private:
  std::vector<UINT> m_ids;
};

// The window inside a dialog bar that holds its controls: their notifications go on to the
// bar's frame, which handles them in its message map.
class KDialogBarContent : public CWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  CControlBar* m_bar = nullptr;
};

// A bar holding the controls of a dialog template, docked at a side of the main frame.
class CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)
 public:
  // Makes the bar from the dialog template (its controls) with the style's alignment and the id.
  BOOL Create(CMDIFrameWnd* frame, UINT templateId, DWORD style, UINT id);
  // The window inside the bar that holds the template's controls (their parent).
  CWnd* GetContent() { return &m_content; }
  void OnUpdateCmdUI(CWnd* target) override;

 private:
  KDialogBarContent m_content;
};

// The one path that makes a template's controls inside a parent window: set by the dialog
// code, used by dialog bars. Without one, a dialog bar stays empty.
using KTemplateBuilder = BOOL (*)(CWnd* parent, const KDialogResource& resource);
KTemplateBuilder SetTemplateBuilder(KTemplateBuilder builder);
