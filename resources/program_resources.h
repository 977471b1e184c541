// The program's resource tables as one set for the window layer.
#pragma once
#include "platform/ui/resource.h"

const KResourceSet& ProgramResources();
// The toolbars of the main frame, by bar id.
const KToolbarResource* FindProgramToolbar(UINT barId);
