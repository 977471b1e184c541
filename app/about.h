// The About box: the program's title and information, physical memory and free disk space.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/ui/dialog.h"

// The title and information lines of the About and start-up boxes.
extern const char* const kAboutInformation;
// Puts the title (304) and information (305) lines into a box and the picture on its button.
void FillProgramLines(CDialog* dialog, CBitmapButton& picture);

class CAboutDlg : public CDialog {
  DECLARE_DYNAMIC(CAboutDlg)
 public:
  CAboutDlg();
  BOOL OnInitDialog() override;

  // What the system reports, in bytes; an empty answer means it cannot be asked. Tests replace them.
  static std::function<std::optional<std::uint64_t>()>& PhysicalMemory();
  static std::function<std::optional<std::uint64_t>()>& FreeDiskSpace();

  CBitmapButton m_picture;
};
