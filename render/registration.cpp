// Start-up of the render layer.
#include "render/registration.h"

#include "appearance/registration.h"

void RegisterRenderClasses() { RegisterAppearanceClasses(); }
