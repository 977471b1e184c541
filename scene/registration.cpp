// Start-up registration of the scene classes.
#include "scene/registration.h"

#include "platform/core/oblist.h"
#include "scene/drawable.h"
#include "scene/form.h"
#include "scene/layer.h"
#include "scene/link.h"
#include "scene/point.h"
#include "scene/polygon.h"
#include "scene/vector.h"
#include "scene/viewtran.h"

// Runs the platform's registration first and then the scene groups' own functions. A new
// serializable class needs a call here, or inside one of these functions, before an archive names
// it.
void RegisterSceneClasses() {
  RegisterPlatformClasses();
  RegisterVectorClasses();
  RegisterDrawableClasses();
  RegisterPointClasses();
  RegisterPolygonClasses();
  RegisterLayerClasses();
  RegisterFrameClasses();
  RegisterLinkClasses();
  RegisterFormClasses();
}
