// Start-up of the render layer.
#include "render/registration.h"

#include "appearance/registration.h"
#include "render/render_doc.h"
#include "render/render_job.h"

// Runs the appearance layer's registration first, then the render document's and the render job's.
void RegisterRenderClasses() {
  RegisterAppearanceClasses();
  RegisterRenderDocClasses();
  RegisterRenderJobMessages();
}
