// Start-up of the appearance layer.
#include "appearance/registration.h"

#include "scene/registration.h"

void RegisterAppearanceClasses() { RegisterSceneClasses(); }
