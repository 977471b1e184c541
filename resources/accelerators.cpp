// Accelerator tables, one per document kind (the main frame's while no document is open).
#include "platform/core/keyboard.h"
#include "resources/ids.h"
#include "resources/program_resources.h"

namespace {
constexpr KAccel kMainAccelerators[] = {
    {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
    {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
    {FVIRTKEY, VK_F1, ID_HELP},
    {FVIRTKEY | FSHIFT, VK_F1, ID_CONTEXT_HELP},
};
}  // namespace

extern const KAccelResource kProgramAccelerators[];
extern const std::size_t kProgramAcceleratorCount;
const KAccelResource kProgramAccelerators[] = {
    {IDR_MAINFRAME, kMainAccelerators},
};
const std::size_t kProgramAcceleratorCount = std::size(kProgramAccelerators);
