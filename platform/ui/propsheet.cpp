// Property sheets on a QDialog with a QTabWidget: pages made when first shown, validated when left.
#include "platform/ui/propsheet.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ui/app.h"
#include "platform/ui/controls_p.h"
#include "platform/ui/modal.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wnd_p.h"

// Shows dialog pages as tabs of one modal window and lets them veto being left or applied. DoModal
// builds the window and loops until EndDialog sets m_ended; Escape, the close box and hook answers
// become PressButton calls, whose WM_COMMAND leads to OnOK, OnCancel or OnApplyNow. ShowPage
// changes pages and creates a page's window on first need. m_active is the sheet's own record of
// the current page, and m_switching marks tab changes made by code so that the tab signal is
// ignored. The sheet does not own its pages.
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)
BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
END_MESSAGE_MAP()

// ---- CPropertyPage ----

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId), m_captionId(captionId) {}

// Unregisters from the sheet, which would otherwise keep a dangling pointer. The sheet's
// destructor clears m_sheet in turn, so either may be destroyed first.
CPropertyPage::~CPropertyPage() {
  if (m_sheet) m_sheet->RemovePage(this);
}

BOOL CPropertyPage::OnSetActive() {
  if (m_firstSetActive) {
    m_firstSetActive = false;
    return TRUE;
  }
  return UpdateData(FALSE);
}

// Reads the controls into the members. FALSE keeps the page in front and stops OK or Apply.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnOK() { m_modified = false; }
void CPropertyPage::OnCancel() {}

void CPropertyPage::SetModified(BOOL changed) {
  m_modified = changed != FALSE;
  if (!m_sheet) return;
  bool any = false;
  // Apply depends on all pages, not just this one: clearing page 0 while page 1 is still modified
  // leaves the button enabled.
  for (int i = 0; i < m_sheet->GetPageCount(); ++i) any = any || m_sheet->GetPage(i)->m_modified;
  for (CWnd* c : m_sheet->GetChildWindows())
    if (c->GetDlgCtrlID() == ID_APPLY_NOW && c->GetParent() == m_sheet) c->EnableWindow(any);
}

CString CPropertyPage::GetCaption() const {
  if (m_captionId) return LoadResourceString(m_captionId);
  const KDialogResource* res = GetResources().FindDialog(m_nIDTemplate);
  return res && res->caption ? CString(res->caption) : CString();
}

// ---- the sheet's window ----

namespace {
class KSheetWidget : public QDialog {
 public:
  explicit KSheetWidget(QWidget* parent) : QDialog(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    auto* sheet = dynamic_cast<CPropertySheet*>(KWndImpl::FromWidget(this));
    // The Enter key of the number pad carries KeypadModifier, so that bit is masked out before
    // testing for a plain key.
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (sheet && plain) {
      switch (e->key()) {
        case Qt::Key_Escape: sheet->PressButton(IDCANCEL); return;
        case Qt::Key_F1: sheet->PressButton(ID_HELP); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
          // Enter means OK unless a push button of this window has the focus, which is then
          // pressed instead. With the focus in an edit field the id stays IDOK and goes to the
          // sheet; on a page's own button, the page gets it.
          UINT id = IDOK;
          if (auto* b = dynamic_cast<QPushButton*>(QApplication::focusWidget()); b && b->window() == this)
            if (CWnd* c = KWndImpl::FromWidget(b)) id = c->GetDlgCtrlID();
          if (CWnd* c = KWndImpl::FromWidget(QApplication::focusWidget()); c && c->GetParent() != sheet && id != IDOK)
            if (auto* page = dynamic_cast<CDialog*>(c->GetParent())) {
              page->PressButton(id);
              return;
            }
          sheet->PressButton(id);
          return;
        }
        default: break;
      }
    }
    // Passes over QDialog's handler, which has its own treatment of Escape and Enter and would end
    // the dialog without the sheet's buttons.
    QWidget::keyPressEvent(e);
  }
  void closeEvent(QCloseEvent* e) override {
    // The window must not close by itself: Cancel tells the pages first, and DoModal destroys the
    // window once its loop has ended.
    e->ignore();
    if (auto* sheet = dynamic_cast<CPropertySheet*>(KWndImpl::FromWidget(this))) sheet->PressButton(IDCANCEL);
  }
};

QTabWidget* TabsOf(const CWnd* sheet) {
  QWidget* w = WidgetOf(sheet);
  return w ? w->findChild<QTabWidget*>() : nullptr;
}

constexpr int kMaxHookRounds = 1000;
}  // namespace

// The sheet as the modal hook sees it.
class KSheetRun : public KModalRun {
 public:
  explicit KSheetRun(CPropertySheet& sheet) : m_sheet(sheet) {}
  Kind GetKind() const override { return kPropertySheet; }
  CString GetCaption() const override { return m_sheet.m_caption; }
  BOOL SetItemText(UINT id, const CString& text) override { return UserSetText(PageItem(id), text); }
  CString GetItemText(UINT id) const override {
    CWnd* c = PageItem(id);
    return c ? c->GetWindowText() : CString();
  }
  BOOL SetItemSelection(UINT id, int index) override {
    // Takes the same path as a user's tab change, so the current page can refuse and the result is
    // FALSE.
    if (id == AFX_IDC_TAB_CONTROL) return m_sheet.SetActivePage(index);
    return UserSelect(PageItem(id), index);
  }
  int GetItemSelection(UINT id) const override {
    return id == AFX_IDC_TAB_CONTROL ? m_sheet.GetActiveIndex() : ControlSelection(PageItem(id));
  }
  std::vector<CString> GetItemStrings(UINT id) const override {
    if (id != AFX_IDC_TAB_CONTROL) return ControlStrings(PageItem(id));
    std::vector<CString> out;
    if (QTabWidget* tabs = TabsOf(&m_sheet))
      for (int i = 0; i < tabs->count(); ++i) out.push_back(FromQString(tabs->tabText(i)));
    return out;
  }
  BOOL SetItemCheck(UINT id, int check) override { return UserSetCheck(PageItem(id), check); }
  int GetItemCheck(UINT id) const override {
    auto* b = dynamic_cast<CButton*>(PageItem(id));
    return b ? b->GetCheck() : 0;
  }
  BOOL ClickItem(UINT id) override {
    // The sheet's own buttons come first, so an id that a page control shares with one of them
    // presses the sheet's button.
    if (CWnd* own = SheetButton(id)) return UserClick(own);
    return UserClick(PageItem(id));
  }

 private:
  // Finds controls on the active page only; a hook must select another tab before it can reach
  // that page's controls.
  CWnd* PageItem(UINT id) const {
    CPropertyPage* page = m_sheet.GetActivePage();
    return page && page->IsCreated() ? page->GetDlgItem(id) : nullptr;
  }
  CWnd* SheetButton(UINT id) const {
    for (CWnd* c : m_sheet.GetChildWindows())
      if (c->GetDlgCtrlID() == id && c->GetParent() == &m_sheet) return c;
    return nullptr;
  }
  CPropertySheet& m_sheet;
};

// ---- CPropertySheet ----

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : m_caption(caption), m_pParentWnd(parent), m_nStartPage(selectPage) {}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : m_caption(LoadResourceString(captionId)), m_pParentWnd(parent), m_nStartPage(selectPage) {}

CPropertySheet::~CPropertySheet() {
  if (IsCreated()) DestroyWindow();
  for (CPropertyPage* p : m_pages) p->m_sheet = nullptr;
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < int(m_pages.size()) ? m_pages[std::size_t(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
  for (std::size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i] == page) return int(i);
  return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(m_active); }

void CPropertySheet::SetTitle(const char* title) {
  m_caption = title;
  if (QWidget* w = WidgetOf(this)) w->setWindowTitle(ToQString(m_caption));
}

void CPropertySheet::AddTab(CPropertyPage* page) {
  QTabWidget* tabs = TabsOf(this);
  if (!tabs) return;
  auto* holder = new QWidget;
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  // The page has no window yet, so the holder takes its minimum size from the template. The tab
  // area then has room for pages that have not been shown.
  if (const KDialogResource* res = GetResources().FindDialog(page->GetTemplateId())) {
    RECT size{0, 0, res->cx, res->cy};
    MapDialogRect(&size);
    holder->setMinimumSize(size.right, size.bottom);
  }
  ApplyDialogColours(holder);
  holder->setAutoFillBackground(true);
  // Adding the first tab makes it current and emits currentChanged; without the flag the handler
  // would show that page too early.
  m_switching = true;
  tabs->addTab(holder, ToQString(page->GetCaption()));
  m_switching = false;
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page || GetPageIndex(page) >= 0) return;
  m_pages.push_back(page);
  page->m_sheet = this;
  page->m_firstSetActive = true;
  if (IsCreated()) AddTab(page);
}

void CPropertySheet::RemovePage(CPropertyPage* page) { RemovePage(GetPageIndex(page)); }

void CPropertySheet::RemovePage(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page) return;
  if (IsCreated()) {
    if (index == m_active) {
      // The page that goes is not asked to let go; its neighbour is shown.
      m_active = -1;
      // Still counted before the erase: removing page 2 shows page 1, removing page 0 of several
      // shows page 1, and removing the sole page shows none.
      const int next = index > 0 ? index - 1 : (m_pages.size() > 1 ? 1 : -1);
      if (next >= 0) ShowPage(next);
    }
    if (QTabWidget* tabs = TabsOf(this)) {
      m_switching = true;
      QWidget* holder = tabs->widget(index);
      tabs->removeTab(index);
      // The page's window goes before its holder, whose deletion would take the child widget
      // along. removeTab itself does not delete the holder.
      if (page->IsCreated()) page->DestroyWindow();
      delete holder;
      m_switching = false;
    }
  }
  // Remembered as a pointer because the erase shifts positions: with page 2 active, removing page
  // 0 makes its index 1.
  CPropertyPage* active = GetActivePage();
  m_pages.erase(m_pages.begin() + index);
  m_active = GetPageIndex(active);
  page->m_sheet = nullptr;
  page->m_firstSetActive = true;
  if (QTabWidget* tabs = TabsOf(this); tabs && m_active >= 0) {
    m_switching = true;
    tabs->setCurrentIndex(m_active);
    m_switching = false;
  }
}

BOOL CPropertySheet::ShowPage(int index) {
  CPropertyPage* page = GetPage(index);
  QTabWidget* tabs = TabsOf(this);
  if (!page || !tabs) return FALSE;
  if (index != m_active) {
    CPropertyPage* old = GetActivePage();
    // The order matters: the old page may refuse before anything is created, and m_active changes
    // only after the new page has accepted. A refusal at any step leaves m_active as it was.
    if (old && old->IsCreated() && !old->OnKillActive()) return FALSE;
    if (!page->IsCreated()) {
      if (!page->CreatePage(this)) return FALSE;
      if (QWidget* holder = tabs->widget(index)) holder->layout()->addWidget(WidgetOf(page));
    }
    if (!page->OnSetActive()) return FALSE;
    m_active = index;
  }
  m_switching = true;
  tabs->setCurrentIndex(index);
  m_switching = false;
  return TRUE;
}

BOOL CPropertySheet::SetActivePage(int index) {
  if (!IsCreated()) {
    if (index < 0 || index >= GetPageCount()) return FALSE;
    // Before the window exists the index is only recorded; DoModal opens on it.
    m_nStartPage = UINT(index);
    return TRUE;
  }
  return ShowPage(index);
}

int CPropertySheet::DoModal() {
  if (IsCreated() || m_pages.empty()) return -1;
  QWidget* owner = WidgetOf(m_pParentWnd ? m_pParentWnd : AfxGetMainWnd());
  auto* w = new KSheetWidget(owner ? owner->window() : nullptr);
  w->setWindowModality(Qt::ApplicationModal);
  ApplyDialogColours(w);
  w->setFont(DialogFont());
  w->setAutoFillBackground(true);
  w->setWindowTitle(ToQString(m_caption));
  auto* layout = new QVBoxLayout(w);
  auto* tabs = new QTabWidget(w);
  layout->addWidget(tabs);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  layout->addLayout(row);
  m_impl->Attach(w, w);
  m_ended = false;
  // The result if the window goes away without EndDialog having run.
  m_nModalResult = IDCANCEL;
  m_active = -1;
  if (!FinishCreate(0)) return -1;
  const KDialogItem buttons[] = {
      {IDOK, KControlKind::DefButton, "OK", 0, 0, 0, 0, 0},
      {IDCANCEL, KControlKind::Button, "Cancel", 0, 0, 0, 0, 0},
      {ID_APPLY_NOW, KControlKind::Button, "&Apply", 0, 0, 0, 0, WS_DISABLED},
      {ID_HELP, KControlKind::Button, "Help", 0, 0, 0, 0, 0},
  };
  for (const KDialogItem& b : buttons)
    if (CWnd* c = CreateDialogItem(this, b)) row->addWidget(WidgetOf(c));
  QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this, tabs](int index) {
    if (m_switching || !IsCreated() || index < 0) return;
    const int old = m_active;
    // Qt has already changed the tab when this signal arrives, so a refused change is undone by
    // selecting the old tab again, under the flag to avoid a second round.
    if (!ShowPage(index) && old >= 0) {
      m_switching = true;
      tabs->setCurrentIndex(old);
      m_switching = false;
    }
  });
  for (CPropertyPage* p : m_pages) {
    p->m_firstSetActive = true;
    AddTab(p);
  }
  // A start page past the end falls back to the last one: 5 with three pages gives 2. The other
  // pages get their windows when first shown.
  ShowPage(std::min(int(m_nStartPage), GetPageCount() - 1));
  w->show();
  w->activateWindow();
  for (int i = 0; i < 20 && QApplication::activeWindow() != w; ++i) QCoreApplication::processEvents();
  KSheetRun run(*this);
  // A hook's answer presses a button but need not end the sheet: Apply leaves it open, and so does
  // OK when a page refuses. The hook is then asked again. When the on-screen loop ran instead, the
  // sheet has normally ended and the loop breaks before pressing anything.
  for (int round = 0; !m_ended && IsCreated(); ++round) {
    const int answer = RunModal(run, [this, w] {
      QEventLoop loop;
      QPointer<QWidget> guard(w);
      while (!m_ended && guard && IsCreated()) loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
      return m_nModalResult;
    });
    if (m_ended || !IsCreated()) break;
    // Stops a hook whose answers never end the sheet: rounds 0 to 999 press a button, and round
    // 1000 cancels.
    if (round >= kMaxHookRounds) {
      EndDialog(IDCANCEL);
      break;
    }
    PressButton(UINT(answer));
  }
  const int result = m_nModalResult;
  if (IsCreated()) DestroyWindow();
  m_active = -1;
  for (CPropertyPage* p : m_pages) p->m_firstSetActive = true;
  return result;
}

void CPropertySheet::EndDialog(int result) {
  m_nModalResult = result;
  // Only raises the flag; DoModal's loop sees it and destroys the window, so the handler that
  // called this can still use the sheet.
  m_ended = true;
}

BOOL CPropertySheet::PressButton(UINT id) {
  CWnd* control = nullptr;
  for (CWnd* c : GetChildWindows())
    if (c->GetDlgCtrlID() == id && c->GetParent() == this) control = c;
  // A disabled button swallows the press, as Apply does until a page is modified. An id without a
  // control is still sent, with a null handle. TRUE means the command was sent, not that the sheet
  // ended.
  if (control && !control->IsWindowEnabled()) return FALSE;
  SendMessage(WM_COMMAND, MAKEWPARAM(int(id), int(BN_CLICKED)), control ? reinterpret_cast<LPARAM>(control->m_hWnd) : 0);
  return TRUE;
}

BOOL CPropertySheet::ApplyPages() {
  CPropertyPage* active = GetActivePage();
  // Only the active page needs reading here; the others were read by OnKillActive when they were
  // left.
  if (active && active->IsCreated() && !active->OnKillActive()) return FALSE;
  for (std::size_t i = 0; i < m_pages.size(); ++i) {
    CPropertyPage* p = m_pages[i];
    // A page that was never shown has no controls and so nothing to apply.
    if (!p->IsCreated()) continue;
    // Pages are applied in tab order and the first refusal stops the loop; pages before it have
    // already been applied.
    if (!p->OnApply()) {
      // The page that refused is shown; it was already read, so nothing is asked of the other.
      m_active = -1;
      ShowPage(int(i));
      return FALSE;
    }
  }
  return TRUE;
}

void CPropertySheet::OnOK() {
  if (ApplyPages()) EndDialog(IDOK);
}

void CPropertySheet::OnApplyNow() {
  if (!ApplyPages()) return;
  for (CPropertyPage* p : m_pages) p->m_modified = false;
  // With the flags cleared, one call on any page is enough to recompute the Apply button, which
  // becomes disabled.
  if (!m_pages.empty()) m_pages.front()->SetModified(FALSE);
}

void CPropertySheet::OnCancel() {
  for (CPropertyPage* p : m_pages)
    if (p->IsCreated()) p->OnCancel();
  EndDialog(IDCANCEL);
}

// The sheet's handlers win over the active page's, so OK, Cancel and Apply stay with the sheet.
// Only Help goes on to the application.
BOOL CPropertySheet::OnCmdMsg(UINT id, int code, void* extra) {
  if (CWnd::OnCmdMsg(id, code, extra)) return TRUE;
  if (CPropertyPage* page = GetActivePage(); page && page->IsCreated() && page->OnCmdMsg(id, code, extra)) return TRUE;
  if (code == CN_COMMAND && id == ID_HELP)
    if (CWinApp* app = AfxGetApp()) return app->OnCmdMsg(id, code, extra);
  return FALSE;
}
