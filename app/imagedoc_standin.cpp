// The image kind's template until the image document and view are part of the program: a plain
// document that reads nothing, in a plain view.
#include "app/childfrm.h"
#include "app/standin_view.h"
#include "platform/ui/doctemplate.h"
#include "resources/ids.h"

namespace {
class KStandInImageDoc : public CDocument {
  DECLARE_DYNCREATE(KStandInImageDoc)
};
IMPLEMENT_DYNCREATE(KStandInImageDoc, CDocument)
}  // namespace

CDocTemplate* CreateImageTemplate();

CDocTemplate* CreateImageTemplate() {
  auto* tmpl = new CMultiDocTemplate(IDR_IMAGE, RUNTIME_CLASS(KStandInImageDoc), RUNTIME_CLASS(KMDIChildWnd),
                                     RUNTIME_CLASS(KStandInView));
  tmpl->SetDocString("\nJPG\n\nImage Files (*.bmp,*.jpg,*.pcx,*.tif,*.tga,*.pcd)\n.jpg\nImageFileType\nImage File Type");
  return tmpl;
}
