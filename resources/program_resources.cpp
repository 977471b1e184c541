// The program's resource tables gathered into the set the window layer reads.
#include "resources/program_resources.h"

extern const KMenuResource kProgramMenus[];
extern const std::size_t kProgramMenuCount;
extern const KAccelResource kProgramAccelerators[];
extern const std::size_t kProgramAcceleratorCount;
extern const KStringResource kProgramStrings[];
extern const std::size_t kProgramStringCount;
extern const KBitmapResource kProgramBitmaps[];
extern const std::size_t kProgramBitmapCount;

const KResourceSet& ProgramResources() {
  static const KResourceSet set{
      {kProgramMenus, kProgramMenuCount},
      {kProgramAccelerators, kProgramAcceleratorCount},
      {kProgramStrings, kProgramStringCount},
      {kProgramBitmaps, kProgramBitmapCount},
      {},
      {},
  };
  return set;
}
