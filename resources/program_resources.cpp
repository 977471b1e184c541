// The program's resource tables gathered into the set the window layer reads.
#include "resources/program_resources.h"

#include <vector>

#include "resources/dialogs_settings.h"

extern const KMenuResource kProgramMenus[];
extern const std::size_t kProgramMenuCount;
extern const KAccelResource kProgramAccelerators[];
extern const std::size_t kProgramAcceleratorCount;
extern const KStringResource kProgramStrings[];
extern const std::size_t kProgramStringCount;
extern const KBitmapResource kProgramBitmaps[];
extern const std::size_t kProgramBitmapCount;

namespace {
// The dialog templates of every window file, gathered once.
const std::vector<KDialogResource>& ProgramDialogs() {
  static const std::vector<KDialogResource> dialogs = [] {
    std::vector<KDialogResource> all;
    for (auto part : {SettingsDialogs()}) all.insert(all.end(), part.begin(), part.end());
    return all;
  }();
  return dialogs;
}
}  // namespace

const KResourceSet& ProgramResources() {
  static const KResourceSet set{
      {kProgramMenus, kProgramMenuCount},
      {kProgramAccelerators, kProgramAcceleratorCount},
      {kProgramStrings, kProgramStringCount},
      {kProgramBitmaps, kProgramBitmapCount},
      ProgramDialogs(),
      {},
  };
  return set;
}
