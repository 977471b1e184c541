// The program's resource tables gathered into the set the window layer reads.
#include "resources/program_resources.h"

#include <vector>

#include "resources/dialog_tables.h"

extern const KMenuResource kProgramMenus[];
extern const std::size_t kProgramMenuCount;
extern const KAccelResource kProgramAccelerators[];
extern const std::size_t kProgramAcceleratorCount;
extern const KStringResource kProgramStrings[];
extern const std::size_t kProgramStringCount;
extern const KBitmapResource kProgramBitmaps[];
extern const std::size_t kProgramBitmapCount;

namespace {
// Every group's dialog templates in one table.
const std::vector<KDialogResource>& ProgramDialogs() {
  static const std::vector<KDialogResource> dialogs = [] {
    std::vector<KDialogResource> all;
    all.insert(all.end(), kRenderDialogs, kRenderDialogs + kRenderDialogCount);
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
      {ProgramDialogs().data(), ProgramDialogs().size()},
      {},
  };
  return set;
}
