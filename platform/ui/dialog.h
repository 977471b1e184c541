// CDialog: a window made from a dialog template, run modally (through the one modal path and its test hook) or
// modeless, with data exchange, the default button, Enter and Esc; and the dialog-item helpers of dialogs and forms.
#pragma once
#include "platform/ui/controls.h"
#include "platform/ui/ddx.h"
#include "platform/ui/wnd.h"

// Dialog items of a window (a dialog, a page, a form) by control id.
void SetDlgItemText(CWnd* wnd, UINT id, const char* text);
CString GetDlgItemText(const CWnd* wnd, UINT id);
void CheckDlgButton(CWnd* wnd, UINT id, UINT check);
UINT IsDlgButtonChecked(const CWnd* wnd, UINT id);
LRESULT SendDlgItemMessage(CWnd* wnd, UINT id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
  DECLARE_MESSAGE_MAP()
 public:
  explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
  ~CDialog() override;

  // Makes the dialog, runs it until EndDialog and destroys its window; the ending button (IDOK,
  // IDCANCEL ...), or -1 when the template does not exist. A test hook answers it first: it
  // fills controls by id and names a button, which is pressed as a user would press it; while
  // the dialog stays open (a value failed), the hook is asked again.
  virtual int DoModal();
  // A modeless dialog, shown at once; it lives until DestroyWindow.
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);

  // After the controls are made: by default the members go into the controls. TRUE lets the
  // first control take the focus; FALSE means the dialog set the focus itself.
  virtual BOOL OnInitDialog();
  // OK reads the controls (with validation) and ends with IDOK only when every value passes.
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int result);
  // Exchanges the members with the controls; FALSE when a value failed (its message was shown,
  // its field has the focus).
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx) {}

  void SetDlgItemText(UINT id, const char* text) { ::SetDlgItemText(this, id, text); }
  CString GetDlgItemText(UINT id) const { return ::GetDlgItemText(this, id); }
  int GetDlgItemText(UINT id, CString& text) const {
    text = GetDlgItemText(id);
    return text.GetLength();
  }
  void CheckDlgButton(UINT id, UINT check) { ::CheckDlgButton(this, id, check); }
  UINT IsDlgButtonChecked(UINT id) const { return ::IsDlgButtonChecked(this, id); }
  LRESULT SendDlgItemMessage(UINT id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendDlgItemMessage(this, id, message, wParam, lParam);
  }
  // Moves the focus to the control (an edit's text selected).
  void GotoDlgCtrl(CWnd* control);
  // The button Enter presses when the focus is not on a push button: the template's default
  // button, else IDOK.
  UINT GetDefID() const;
  void SetDefID(UINT id);
  void CenterWindow(CWnd* alternateOwner = nullptr);

  UINT GetTemplateId() const { return m_nIDTemplate; }
  BOOL IsModal() const { return m_modal; }
  // The help command goes to the application when the dialog has no handler of its own.
  BOOL OnCmdMsg(UINT id, int code, void* extra) override;

  // Presses a button of the dialog as a click would: WM_COMMAND with its id (nothing happens
  // when the button exists and is disabled). TRUE when it was pressed.
  BOOL PressButton(UINT id);

 protected:
  enum class Placement { Modal, Modeless, Child };
  // Makes the window, its controls and runs OnInitDialog. A child dialog (a property page) lies
  // inside the parent's client area.
  BOOL CreateFromTemplate(CWnd* parent, Placement placement);
  // The on-screen loop of a modal run: until EndDialog.
  int RunModalLoop();

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;
  int m_nModalResult = -1;
  bool m_modal = false;
  bool m_ended = false;
  bool m_looping = false;
  UINT m_defId = 0;
  friend class KDialogRun;
};
