// Property sheets and pages: tabs of template pages, each made and exchanged when first shown, validated when
// left; pages added and removed while the sheet is open; OK, Cancel, Apply and Help; the modal run with its hook.
#pragma once
#include <vector>

#include "platform/core/message_box.h"
#include "platform/ui/dialog.h"

class CPropertySheet;

// Ids of the sheet's own parts, which the modal hook uses too: the tabs (selection = the page
// index) and the Apply button.
enum : UINT { AFX_IDC_TAB_CONTROL = 0x3020, ID_APPLY_NOW = 0x3021 };

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
 public:
  // The tab shows the template's caption, or the string of captionId when given.
  explicit CPropertyPage(UINT templateId, UINT captionId = 0);
  ~CPropertyPage() override;

  // The page is being shown: after its first showing (whose exchange OnInitDialog did) the
  // members go into the controls again. FALSE keeps the previous page.
  virtual BOOL OnSetActive();
  // The page is being left (another page, OK, Apply): its controls are read with validation.
  // FALSE (a value failed) keeps it shown.
  virtual BOOL OnKillActive();
  // OK or Apply for a page that has been shown: by default OnOK. FALSE keeps the sheet open.
  virtual BOOL OnApply();
  // The sheet ended with OK (after the exchange) or Cancel; by default nothing more.
  void OnOK() override;
  void OnCancel() override;
  // Enables Apply.
  void SetModified(BOOL changed = TRUE);
  BOOL IsModified() const { return m_modified; }

  CPropertySheet* GetSheet() const { return m_sheet; }
  CString GetCaption() const;

 protected:
  // Makes the page's window inside the sheet (its controls, OnInitDialog).
  BOOL CreatePage(CWnd* sheet) { return CreateFromTemplate(sheet, Placement::Child); }

  bool m_firstSetActive = true;
  bool m_modified = false;
  UINT m_captionId;
  CPropertySheet* m_sheet = nullptr;
  friend class CPropertySheet;
};

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
  DECLARE_MESSAGE_MAP()
 public:
  explicit CPropertySheet(const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);
  explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CPropertySheet() override;

  // Pages belong to the caller. While the sheet is open, an added page appears as the last tab
  // and a removed page's window goes (its members stay as last read); removing the shown page
  // shows its neighbour first.
  void AddPage(CPropertyPage* page);
  void RemovePage(CPropertyPage* page);
  void RemovePage(int index);
  int GetPageCount() const { return int(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetPageIndex(const CPropertyPage* page) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const { return m_active; }
  // Shows the page after the shown one let go (OnKillActive); FALSE when it did not.
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
  void SetTitle(const char* title);
  CString GetTitle() const { return m_caption; }

  // Runs the sheet; IDOK or IDCANCEL. The test hook sees a property-sheet run: selecting an
  // index of AFX_IDC_TAB_CONTROL shows that page, other ids are the shown page's controls and
  // the sheet's buttons (IDOK, IDCANCEL, ID_APPLY_NOW, ID_HELP).
  virtual int DoModal();

  // Commands: the sheet's map, then the shown page's, then (the help command) the application's.
  BOOL OnCmdMsg(UINT id, int code, void* extra) override;
  // Presses a button of the sheet as a click would (nothing for a disabled one).
  BOOL PressButton(UINT id);
  void EndDialog(int result);

 protected:
  void OnOK();
  void OnCancel();
  void OnApplyNow();
  // Applies every page that has been shown, after the shown one let go; FALSE when one refused.
  BOOL ApplyPages();
  BOOL ShowPage(int index);
  void AddTab(CPropertyPage* page);

  CString m_caption;
  CWnd* m_pParentWnd;
  UINT m_nStartPage;
  std::vector<CPropertyPage*> m_pages;
  int m_active = -1;
  int m_nModalResult = IDCANCEL;
  bool m_ended = false;
  bool m_switching = false;
  friend class KSheetRun;
};
