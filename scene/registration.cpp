// Start-up registration of the scene classes.
#include "scene/registration.h"

#include "platform/core/oblist.h"
#include "scene/drawable.h"
#include "scene/form.h"
#include "scene/link.h"
#include "scene/vector.h"
#include "scene/viewtran.h"

void RegisterSceneClasses() {
  RegisterPlatformClasses();
  RegisterVectorClasses();
  RegisterDrawableClasses();
  RegisterFrameClasses();
  RegisterLinkClasses();
  RegisterFormClasses();
}
