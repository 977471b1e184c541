// CFileDialog: the file open and save dialogs with the class library's filter string and flags.
#pragma once
#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/modal.h"

class CWnd;

enum : DWORD {
  OFN_READONLY = 0x00000001,
  OFN_OVERWRITEPROMPT = 0x00000002,
  OFN_HIDEREADONLY = 0x00000004,
  OFN_NOCHANGEDIR = 0x00000008,
  OFN_PATHMUSTEXIST = 0x00000800,
  OFN_FILEMUSTEXIST = 0x00001000,
  OFN_CREATEPROMPT = 0x00002000,
};

class CFileDialog {
 public:
  // filter: "Description|*.ext;*.ext2|...||"; the default extension is added to a typed name
  // without one (save dialogs).
  CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
              CWnd* parent = nullptr);
  virtual ~CFileDialog() = default;

  // IDOK with a chosen name, IDCANCEL otherwise.
  virtual int DoModal();
  // The chosen file: the whole path, the name with its extension, the extension, the title.
  // Paths are native (UTF-8 bytes as the file system holds them).
  CString GetPathName() const { return m_path; }
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;

  BOOL IsOpenDialog() const { return m_open; }
  DWORD GetFlags() const { return m_flags; }
  CString GetDefaultExt() const { return m_defaultExt; }
  // The filter's pairs (description, patterns) in order.
  struct Filter {
    CString description;
    CString patterns;
  };
  const std::vector<Filter>& GetFilters() const { return m_filters; }
  int m_nFilterIndex = 0;
  CString m_strTitle;
  // The folder the dialog starts in (empty: where the initial file name lies, else the
  // current folder).
  CString m_strInitialDir;

  // Splits "Desc|pat|Desc|pat||" into pairs.
  static std::vector<Filter> ParseFilter(const char* filter);

 private:
  BOOL m_open;
  CString m_defaultExt;
  CString m_path;
  DWORD m_flags;
  std::vector<Filter> m_filters;
  CWnd* m_parent;
  friend class KFileDialogRun;
};

// A file dialog's run as the modal hook sees it: the file-name field (AFX_IDC_FILENAME) and the
// filter index (AFX_IDC_FILTER); the dialog itself for what it was set up with.
class KFileDialogRun : public KModalRun {
 public:
  explicit KFileDialogRun(CFileDialog& dlg) : m_dlg(dlg) {}
  Kind GetKind() const override { return kFileDialog; }
  CString GetCaption() const override { return m_dlg.m_strTitle; }
  BOOL SetItemText(UINT id, const CString& text) override;
  CString GetItemText(UINT id) const override;
  BOOL SetItemSelection(UINT id, int index) override;
  int GetItemSelection(UINT id) const override;
  std::vector<CString> GetItemStrings(UINT id) const override;
  const CFileDialog& GetDialog() const { return m_dlg; }

  CString m_name;

 private:
  CFileDialog& m_dlg;
};
