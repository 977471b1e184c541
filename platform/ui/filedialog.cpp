// File dialogs on QFileDialog, through the modal path.
#include "platform/ui/filedialog.h"

#include <QApplication>
#include <QFileDialog>

#include "platform/ui/qt_text.h"
#include "platform/ui/wnd_p.h"

// Runs the open and save dialogs and takes the chosen path apart. DoModal wraps the dialog in a
// KFileDialogRun and hands RunModal that run together with a function that shows a QFileDialog.
// The run's setters and the on-screen dialog leave their answer in the same places, the run's
// m_name and the dialog's m_nFilterIndex. DoModal then completes the name and stores it in m_path,
// which the name getters read.
BOOL KFileDialogRun::SetItemText(UINT id, const CString& text) {
  if (id != AFX_IDC_FILENAME) return FALSE;
  m_name = text;
  return TRUE;
}

CString KFileDialogRun::GetItemText(UINT id) const { return id == AFX_IDC_FILENAME ? m_name : CString(); }

// The index counts from 0 and goes straight into the dialog, so it stays even if the run is
// cancelled.
BOOL KFileDialogRun::SetItemSelection(UINT id, int index) {
  if (id != AFX_IDC_FILTER || index < 0 || index >= int(m_dlg.m_filters.size())) return FALSE;
  m_dlg.m_nFilterIndex = index;
  return TRUE;
}

int KFileDialogRun::GetItemSelection(UINT id) const { return id == AFX_IDC_FILTER ? m_dlg.m_nFilterIndex : -1; }

std::vector<CString> KFileDialogRun::GetItemStrings(UINT id) const {
  std::vector<CString> out;
  if (id == AFX_IDC_FILTER)
    for (const auto& f : m_dlg.m_filters) out.push_back(f.description);
  return out;
}

// "All|*.*||" splits into "All", "*.*" and an empty part, which gives one pair. A description
// without patterns after it is dropped.
std::vector<CFileDialog::Filter> CFileDialog::ParseFilter(const char* filter) {
  std::vector<Filter> out;
  if (!filter) return out;
  std::vector<CString> parts;
  CString cur;
  for (const char* p = filter; *p; ++p) {
    if (*p == '|') {
      parts.push_back(cur);
      cur.Empty();
    } else {
      cur += *p;
    }
  }
  // Keeps a last part that has no closing bar.
  if (!cur.IsEmpty()) parts.push_back(cur);
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].IsEmpty() && parts[i + 1].IsEmpty()) break;
    out.push_back({parts[i], parts[i + 1]});
  }
  return out;
}

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_open(openFileDialog), m_defaultExt(defaultExt), m_path(fileName), m_flags(flags),
      m_filters(ParseFilter(filter)), m_parent(parent) {}

// m_path is replaced only on success; after a cancel it still holds the initial name.
int CFileDialog::DoModal() {
  KFileDialogRun run(*this);
  run.m_name = m_path;
  const int result = RunModal(run, [&]() -> int {
    QFileDialog dlg(WidgetOf(m_parent));
    dlg.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg.setFileMode(m_open && (m_flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt's option is the reverse of the flag, hence the negation.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !(m_flags & OFN_OVERWRITEPROMPT));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    // The type list shows the descriptions alone, as the filter string words them.
    dlg.setOption(QFileDialog::HideNameFilterDetails, true);
    if (!m_strTitle.IsEmpty()) dlg.setWindowTitle(ToQString(m_strTitle));
    QStringList filters;
    for (const Filter& f : m_filters) {
      QString patterns = ToQString(f.patterns);
      // Qt separates patterns by spaces: "*.jpg;*.png" becomes "*.jpg *.png".
      patterns.replace(QChar(u';'), QChar(u' '));
      filters << ToQString(f.description) + QStringLiteral(" (") + patterns + QStringLiteral(")");
    }
    if (!filters.isEmpty()) {
      dlg.setNameFilters(filters);
      if (m_nFilterIndex >= 0 && m_nFilterIndex < filters.size()) dlg.selectNameFilter(filters[m_nFilterIndex]);
    }
    if (!m_defaultExt.IsEmpty()) dlg.setDefaultSuffix(ToQString(m_defaultExt.Find('.') == 0 ? m_defaultExt.Mid(1) : m_defaultExt));
    if (!m_strInitialDir.IsEmpty()) dlg.setDirectory(NativePathToQString(m_strInitialDir));
    if (!run.m_name.IsEmpty()) dlg.selectFile(NativePathToQString(run.m_name));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return IDCANCEL;
    run.m_name = NativePathFromQString(dlg.selectedFiles().front());
    m_nFilterIndex = int(filters.indexOf(dlg.selectedNameFilter()));
    return IDOK;
  });
  // An empty name counts as a cancel even when the run ended with OK.
  if (result != IDOK || run.m_name.IsEmpty()) return IDCANCEL;
  CString name = run.m_name;
  // A save dialog adds the default extension to a name typed without one.
  if (!m_open && !m_defaultExt.IsEmpty()) {
    // Looks for a dot only behind the last slash: "/a.b/notes" with "txt" or ".txt" becomes
    // "/a.b/notes.txt", while "notes.md" stays.
    const int slash = name.ReverseFind('/');
    if (name.Mid(slash + 1).Find('.') < 0) name += (m_defaultExt.Find('.') == 0 ? "" : ".") + m_defaultExt;
  }
  m_path = name;
  return IDOK;
}

// Without a slash the position is -1, so Mid(0) returns the whole path.
CString CFileDialog::GetFileName() const {
  const int slash = std::max(m_path.ReverseFind('/'), m_path.ReverseFind('\\'));
  return m_path.Mid(slash + 1);
}

// Without the dot: "a.tar.gz" gives "gz".
CString CFileDialog::GetFileExt() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

// Cuts at the last dot only: "a.tar.gz" gives "a.tar".
CString CFileDialog::GetFileTitle() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}
