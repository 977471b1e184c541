// The image document: reading the picture, fitting it to the display, sizing its frames.
#include "app/imagedoc.h"

#include "app/childfrm.h"
#include "app/imageview.h"
#include "platform/core/message_box.h"
#include "platform/core/status_text.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/frame.h"
#include "platform/ui/window_dc.h"
#include "resources/ids.h"

IMPLEMENT_SERIAL(CImageDoc, CDocument, 0)

namespace {
// What a frame adds to the picture: the borders and the caption.
constexpr LONG kFrameExtraWidth = 10;
constexpr LONG kFrameExtraHeight = 30;

// Gives the frame that outer size where it is: neither moved nor activated nor brought forward.
void SizeFrame(CFrameWnd* frame, LONG width, LONG height) {
  // The normal rectangle is what a frame not shown yet, minimized or maximized takes when it
  // is shown normally; a frame shown normally changes at once.
  RECT& normal = frame->PlacementRecord().rcNormalPosition;
  normal.right = normal.left + width;
  normal.bottom = normal.top + height;
  // (The normal rectangle of a frame shown normally is where it is now, in its parent's area.)
  if (frame->m_shown && frame->IsWindowVisible() && !frame->IsIconic() && !frame->IsZoomed())
    frame->MoveWindow(normal, TRUE);
}
}  // namespace

CImageDoc::CImageDoc() = default;
CImageDoc::~CImageDoc() { m_image.Free(); }

BOOL CImageDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

BOOL CImageDoc::OnOpenDocument(const char* pathName) {
  SetStatusText("Opening Image...");
  BOOL loaded;
  {
    CWaitCursor wait;
    loaded = pathName && m_image.Load(pathName);
  }
  if (!loaded) {
    AfxMessageBox("Image Read Failed.");
    return FALSE;
  }
  SetStatusText("Preparing for display...");
  BOOL prepared;
  {
    CWaitCursor wait;
    // A context of no window answers the display's colour depth, as the desktop's does.
    CClientDC desktop(nullptr);
    prepared = m_image.PrepareForDisplay(desktop);
  }
  // The box comes without the wait cursor; the picture then shows without a fitted palette.
  if (!prepared) AfxMessageBox("Unable to optimize for display.");
  {
    CWaitCursor wait;
    const LONG width = m_image.GetWidth() + kFrameExtraWidth;
    const LONG height = m_image.GetHeight() + kFrameExtraHeight;
    for (CDocumentObserver* o : m_observers)
      if (CFrameWnd* frame = o->GetParentFrame()) SizeFrame(frame, width, height);
    SetModifiedFlag(FALSE);
  }
  SetStatusText("Ready");
  return TRUE;
}

BOOL CImageDoc::OnSaveDocument(const char*) { return TRUE; }

BOOL CImageDoc::DoFileSave() { return TRUE; }

CDocTemplate* CreateImageTemplate() {
  auto* tmpl = new CMultiDocTemplate(IDR_IMAGE, RUNTIME_CLASS(CImageDoc), RUNTIME_CLASS(KMDIChildWnd),
                                     RUNTIME_CLASS(CImageView));
  tmpl->SetDocString("\nJPG\n\nImage Files (*.bmp,*.jpg,*.pcx,*.tif,*.tga,*.pcd)\n.jpg\nImageFileType\nImage File Type");
  return tmpl;
}
