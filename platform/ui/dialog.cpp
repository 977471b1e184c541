// CDialog on QDialog: template windows, the modal run with its hook, Enter and Esc, the dialog-item helpers.
#include "platform/ui/dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "platform/ui/app.h"
#include "platform/ui/controls_p.h"
#include "platform/ui/modal.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wnd_p.h"

// Builds windows from dialog templates and turns user input into button presses.
// CreateFromTemplate makes the widget, its controls and the first focus; DoModal and Create show
// it. Enter, Esc, F1, the close box and a hook's answer all go through PressButton, whose
// WM_COMMAND reaches OnOK or OnCancel by the message map. EndDialog then stores the result and
// sets m_ended, the flag both modal loops test. The free helpers find a control by id and do
// nothing, or return an empty value, when it is missing.
IMPLEMENT_DYNAMIC(CDialog, CWnd)
BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

// ---- dialog items ----

void SetDlgItemText(CWnd* wnd, UINT id, const char* text) {
  if (CWnd* c = wnd ? wnd->GetDlgItem(id) : nullptr) c->SetWindowText(text);
}

CString GetDlgItemText(const CWnd* wnd, UINT id) {
  CWnd* c = wnd ? wnd->GetDlgItem(id) : nullptr;
  return c ? c->GetWindowText() : CString();
}

void CheckDlgButton(CWnd* wnd, UINT id, UINT check) {
  if (auto* b = dynamic_cast<CButton*>(wnd ? wnd->GetDlgItem(id) : nullptr)) b->SetCheck(int(check));
}

UINT IsDlgButtonChecked(const CWnd* wnd, UINT id) {
  // The cast gives null for a missing control and for one that is not a CButton, so both read as
  // 0, the same as unchecked.
  auto* b = dynamic_cast<CButton*>(wnd ? wnd->GetDlgItem(id) : nullptr);
  return b ? UINT(b->GetCheck()) : 0;
}

LRESULT SendDlgItemMessage(CWnd* wnd, UINT id, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* c = wnd ? wnd->GetDlgItem(id) : nullptr;
  return c ? c->SendMessage(message, wParam, lParam) : 0;
}

// ---- the widget ----

namespace {
// The dialog's window: Enter presses the focused push button or the default button, Esc and the
// close box press Cancel; the dialog object decides what happens.
class KDialogWidget : public QDialog {
 public:
  explicit KDialogWidget(QWidget* parent) : QDialog(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    auto* dlg = dynamic_cast<CDialog*>(KWndImpl::FromWidget(this));
    // Enter on the numeric keypad carries KeypadModifier, so it is masked out; with Shift, Ctrl or
    // Alt held the key is not taken here.
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (dlg && plain && e->key() == Qt::Key_Escape) {
      dlg->PressButton(IDCANCEL);
      return;
    }
    if (dlg && plain && e->key() == Qt::Key_F1) {
      dlg->PressButton(ID_HELP);
      return;
    }
    if (dlg && plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
      UINT id = dlg->GetDefID();
      // A focused push button of this window wins over the default: with the focus on Cancel,
      // Enter sends IDCANCEL. From an edit or a check box the default id stays.
      if (auto* focused = dynamic_cast<QPushButton*>(QApplication::focusWidget()); focused && focused->window() == this)
        if (CWnd* c = KWndImpl::FromWidget(focused)) id = c->GetDlgCtrlID();
      dlg->PressButton(id);
      return;
    }
    // Passes over QDialog's handler, which would act on Enter and Esc by itself without
    // PressButton.
    QWidget::keyPressEvent(e);
  }
  void closeEvent(QCloseEvent* e) override {
    // Ignoring the event keeps Qt from closing the window, so an OnCancel override can refuse;
    // with a disabled Cancel button the close box does nothing.
    e->ignore();
    if (auto* dlg = dynamic_cast<CDialog*>(KWndImpl::FromWidget(this))) dlg->PressButton(IDCANCEL);
  }
};

// A modal run as the test hook sees it: the dialog's controls by id.
}  // namespace

// Changes go through the User functions, so the notifications of a real user action follow. The
// class stays outside the unnamed namespace because CDialog's friend declaration names a global
// class.
class KDialogRun : public KModalRun {
 public:
  explicit KDialogRun(CDialog& dlg) : m_dlg(dlg) {}
  Kind GetKind() const override { return kDialog; }
  UINT GetTemplateId() const override { return m_dlg.m_nIDTemplate; }
  CString GetCaption() const override { return m_dlg.GetWindowText(); }
  BOOL SetItemText(UINT id, const CString& text) override { return UserSetText(m_dlg.GetDlgItem(id), text); }
  CString GetItemText(UINT id) const override { return ::GetDlgItemText(&m_dlg, id); }
  BOOL SetItemSelection(UINT id, int index) override { return UserSelect(m_dlg.GetDlgItem(id), index); }
  int GetItemSelection(UINT id) const override { return ControlSelection(m_dlg.GetDlgItem(id)); }
  std::vector<CString> GetItemStrings(UINT id) const override { return ControlStrings(m_dlg.GetDlgItem(id)); }
  BOOL SetItemCheck(UINT id, int check) override { return UserSetCheck(m_dlg.GetDlgItem(id), check); }
  int GetItemCheck(UINT id) const override { return int(::IsDlgButtonChecked(&m_dlg, id)); }
  BOOL ClickItem(UINT id) override { return UserClick(m_dlg.GetDlgItem(id)); }

 private:
  CDialog& m_dlg;
};

namespace {
// A hook that keeps answering without letting the dialog end would hang the program.
constexpr int kMaxHookRounds = 1000;

void Activate(QWidget* w) {
  w->show();
  w->activateWindow();
  // Activation arrives through events and the window system may never grant it, so the wait stops
  // after 20 rounds.
  for (int i = 0; i < 20 && QApplication::activeWindow() != w; ++i) QCoreApplication::processEvents();
}
}  // namespace

// ---- CDialog ----

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() {
  // Overrides in derived classes no longer run at this point, since their part of the object is
  // already gone.
  if (IsCreated()) DestroyWindow();
}

BOOL CDialog::CreateFromTemplate(CWnd* parent, Placement placement) {
  if (IsCreated()) return FALSE;
  const KDialogResource* res = GetResources().FindDialog(m_nIDTemplate);
  if (!res) return FALSE;
  QWidget* w = nullptr;
  if (placement == Placement::Child) {
    w = new QWidget(ClientOf(parent));
  } else {
    QWidget* owner = WidgetOf(parent ? parent : AfxGetMainWnd());
    auto* d = new KDialogWidget(owner ? owner->window() : nullptr);
    if (placement == Placement::Modal) d->setWindowModality(Qt::ApplicationModal);
    w = d;
  }
  ApplyDialogColours(w);
  w->setFont(DialogFont());
  w->setAutoFillBackground(true);
  if (res->caption) w->setWindowTitle(ToQString(res->caption));
  // Template sizes are dialog units: with base units of 7 x 13, a size of 200 x 80 becomes 350 x
  // 130 pixels.
  RECT size{0, 0, res->cx, res->cy};
  MapDialogRect(&size);
  m_impl->Attach(w, w);
  m_modal = placement == Placement::Modal;
  // Reset for each new window, or a second DoModal on the same object would end at once.
  m_ended = false;
  m_defId = 0;
  if (!FinishCreate(0)) return FALSE;
  CreateDialogControls(this, *res);
  // The first default button in template order counts. This comes before OnInitDialog, so a
  // SetDefID made there stays in force.
  for (const KDialogItem& item : res->items)
    if (item.kind == KControlKind::DefButton && !m_defId) m_defId = item.id;
  if (size.right > 0 && size.bottom > 0) w->resize(size.right, size.bottom);
  else w->adjustSize();
  if (OnInitDialog()) {
    // The first control that takes the focus gets it.
    for (CWnd* c : GetChildWindows()) {
      QWidget* cw = WidgetOf(c);
      if (cw && cw->isEnabled() && cw->focusPolicy() != Qt::NoFocus && ControlClassOf(c) != KControlClass::Static &&
          ControlClassOf(c) != KControlClass::GroupBox) {
        GotoDlgCtrl(c);
        break;
      }
    }
  }
  return TRUE;
}

int CDialog::DoModal() {
  if (!CreateFromTemplate(m_pParentWnd, Placement::Modal)) return -1;
  // Stands as the result when the window is destroyed without EndDialog.
  m_nModalResult = IDCANCEL;
  Activate(WidgetOf(this));
  KDialogRun run(*this);
  for (int round = 0; !m_ended && IsCreated(); ++round) {
    // After the on-screen loop the dialog has ended or its window is gone, so the answer is
    // dropped. Otherwise the answer is a button id to press; if OnOK then fails validation,
    // m_ended stays false and another round starts.
    const int answer = RunModal(run, [this] { return RunModalLoop(); });
    if (m_ended || !IsCreated()) break;
    // Rounds 0 to 999 may press a button; the answer of round 1000 is discarded and the dialog
    // cancelled.
    if (round >= kMaxHookRounds) {
      EndDialog(IDCANCEL);
      break;
    }
    PressButton(UINT(answer));
  }
  const int result = m_nModalResult;
  if (IsCreated()) DestroyWindow();
  return result;
}

int CDialog::RunModalLoop() {
  QWidget* w = WidgetOf(this);
  if (!w) return m_nModalResult;
  QEventLoop loop;
  // A handler may delete the widget while events are processed; the guard then turns null and ends
  // the loop.
  QPointer<QWidget> guard(w);
  m_looping = true;
  while (!m_ended && guard && IsCreated()) loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  m_looping = false;
  return m_nModalResult;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDTemplate = templateId;
  m_pParentWnd = parent;
  if (!CreateFromTemplate(parent, Placement::Modeless)) return FALSE;
  // Making a modeless dialog runs no posted messages: a message handler that makes one (the
  // progress window at a render's start) must not see the messages behind its own run first.
  KMessagePumpHold hold;
  Activate(WidgetOf(this));
  return TRUE;
}

BOOL CDialog::OnInitDialog() {
  // An override sets its members before calling this and changes the controls after it.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// For a modal dialog this only records the end; DoModal destroys the window later, so a handler
// can still use the controls after this call.
void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  m_ended = true;
  // A modeless dialog only hides: its owner destroys it.
  if (!m_modal)
    if (QWidget* w = WidgetOf(this)) w->hide();
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  // Fields exchanged before the failing one have already reached their members; FALSE does not
  // undo them.
  return RunDataExchange(this, saveAndValidate, [this](CDataExchange* dx) { DoDataExchange(dx); });
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (!control) return;
  control->SetFocus();
  if (auto* e = dynamic_cast<QLineEdit*>(WidgetOf(control))) e->selectAll();
}

UINT CDialog::GetDefID() const { return m_defId ? m_defId : UINT(IDOK); }

void CDialog::SetDefID(UINT id) {
  // Clears the mark on the other push buttons too. An id without a button is still stored, and
  // Enter then sends it.
  for (CWnd* c : GetChildWindows())
    if (auto* b = dynamic_cast<QPushButton*>(WidgetOf(c))) b->setDefault(c->GetDlgCtrlID() == id);
  m_defId = id;
}

void CDialog::CenterWindow(CWnd* alternateOwner) {
  QWidget* w = WidgetOf(this);
  // A child dialog is placed by its parent and is left alone.
  if (!w || !w->isWindow()) return;
  QWidget* owner = WidgetOf(alternateOwner ? alternateOwner : m_pParentWnd);
  QRect area = owner ? owner->window()->frameGeometry()
                     : (w->screen() ? w->screen()->availableGeometry() : QRect(0, 0, 800, 600));
  QRect g = w->frameGeometry();
  // Over an 800 x 600 area at (0, 0), a 200 x 100 frame lands at (300, 250).
  g.moveCenter(area.center());
  w->move(g.topLeft());
}

BOOL CDialog::PressButton(UINT id) {
  // A missing control does not stop the command, so Esc also works in a template without a Cancel
  // button. TRUE means the command was sent, not that a handler took it.
  CWnd* control = GetDlgItem(id);
  if (control && !control->IsWindowEnabled()) return FALSE;
  SendMessage(WM_COMMAND, MAKEWPARAM(int(id), int(BN_CLICKED)), control ? reinterpret_cast<LPARAM>(control->m_hWnd) : 0);
  return TRUE;
}

BOOL CDialog::OnCmdMsg(UINT id, int code, void* extra) {
  if (CWnd::OnCmdMsg(id, code, extra)) return TRUE;
  // Only the help command itself goes on to the application, not its update queries.
  if (code == CN_COMMAND && id == ID_HELP)
    if (CWinApp* app = AfxGetApp()) return app->OnCmdMsg(id, code, extra);
  return FALSE;
}
