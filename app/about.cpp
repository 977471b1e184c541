// The About box and the lines it shares with the start-up box.
#include "app/about.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>

#include "platform/ui/resource.h"
#include "resources/ids.h"

// Fills a box with the program's title, information line and picture, and adds memory and disk
// figures to the About box. OnInitDialog lets the base class set up the box, calls
// FillProgramLines for the shared part, then runs the two queries through the replaceable function
// objects. A query without an answer shows as 0 KB for memory and as a resource text for the disk.
const char* const kAboutInformation = "3D modeller and ray tracer";

void FillProgramLines(CDialog* dialog, CBitmapButton& picture) {
  dialog->SetDlgItemText(IDC_TITLE_LINE, LoadResourceString(IDS_APP_TITLE));
  dialog->SetDlgItemText(IDC_INFO_LINE, kAboutInformation);
  // A button that already has a window is left alone, so a second call only sets the texts again.
  if (!picture.GetSafeHwnd() && SubclassDlgItem(picture, IDC_PICTURE_BUTTON, dialog)) picture.LoadBitmaps(IDB_K3DBLOCKU);
}

IMPLEMENT_DYNAMIC(CAboutDlg, CDialog)

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

// The static object is built on the first call and returned by reference: assigning to the result
// changes what later boxes show.
std::function<std::optional<std::uint64_t>()>& CAboutDlg::PhysicalMemory() {
  static std::function<std::optional<std::uint64_t>()> query = []() -> std::optional<std::uint64_t> {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    // sysconf answers -1 for an unknown value; cast to unsigned first, that would read as a huge
    // size.
    if (pages <= 0 || size <= 0) return std::nullopt;
    return std::uint64_t(pages) * std::uint64_t(size);
  };
  return query;
}

std::function<std::optional<std::uint64_t>()>& CAboutDlg::FreeDiskSpace() {
  // The current folder's drive: the space an unprivileged user may still write.
  static std::function<std::optional<std::uint64_t>()> query = []() -> std::optional<std::uint64_t> {
    // The word struct is needed here, because a function has the same name.
    struct statvfs fs {};
    if (statvfs(".", &fs) != 0) return std::nullopt;
    // f_bavail counts blocks of f_frsize bytes; both are widened before the product.
    return std::uint64_t(fs.f_bavail) * std::uint64_t(fs.f_frsize);
  };
  return query;
}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  FillProgramLines(this, m_picture);
  char text[64];
  const std::optional<std::uint64_t> memory = PhysicalMemory()();
  // The shift divides by 1024 and rounds down: 8589934592 bytes show as 8388608 KB.
  std::snprintf(text, sizeof text, "%lu KB", static_cast<unsigned long>(memory.value_or(0) >> 10));
  SetDlgItemText(IDC_ABOUT_MEMORY, text);
  // In 64 bits: a drive with more than 4 GB free reads right.
  if (const std::optional<std::uint64_t> free = FreeDiskSpace()()) {
    std::snprintf(text, sizeof text, "%lu KB Free", static_cast<unsigned long>(*free >> 10));
    SetDlgItemText(IDC_ABOUT_DISK, text);
  } else {
    SetDlgItemText(IDC_ABOUT_DISK, LoadResourceString(IDS_UNAVAILABLE));
  }
  return TRUE;
}
