// Start-up of the render layer.
#include "render/registration.h"

#include "appearance/registration.h"
#include "render/render_doc.h"

void RegisterRenderClasses() {
  RegisterAppearanceClasses();
  RegisterRenderDocClasses();
}
