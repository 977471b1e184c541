// Start-up registration of the scene classes.
#include "scene/registration.h"

#include "platform/core/oblist.h"
#include "scene/vector.h"

void RegisterSceneClasses() {
  RegisterPlatformClasses();
  RegisterVectorClasses();
}
