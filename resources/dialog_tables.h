// The dialog templates of the program, one table per group; ProgramResources gathers them.
#pragma once
#include <cstddef>

#include "platform/ui/resource.h"

extern const KDialogResource kRenderDialogs[];
extern const std::size_t kRenderDialogCount;

// The definition dialogs of the modelling commands (dialogs_modelling.cpp).
extern const KDialogResource kModellingDialogs[];
extern const std::size_t kModellingDialogCount;
// The property pages (dialogs_properties.cpp).
extern const KDialogResource kPropertyDialogs[];
extern const std::size_t kPropertyDialogCount;
