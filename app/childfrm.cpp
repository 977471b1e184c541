// Captions of the document frames.
#include "app/childfrm.h"

#include <string>

#include "platform/core/document.h"
#include "platform/ui/view.h"

// Builds a document frame's caption from the window number, title, modified mark and active view,
// and writes it to the window when it differs.
IMPLEMENT_DYNCREATE(KMDIChildWnd, CMDIChildWnd)

KMDIChildWnd::KMDIChildWnd() = default;
KMDIChildWnd::~KMDIChildWnd() = default;

CString KMDIChildWnd::BuildCaption() const {
  CDocument* doc = const_cast<KMDIChildWnd*>(this)->GetActiveDocument();
  if (!doc) return CString();
  CString caption;
  // A window number of 0 or less gives no prefix; 2 gives "<2> ".
  if (m_nWindow > 0) caption = "<" + CString(std::to_string(m_nWindow)) + "> ";
  caption += doc->GetTitle();
  if (doc->IsModified()) caption += "*";
  // The cast goes sideways from the view to the caption interface: a missing view, or one without
  // the interface, gives null and adds nothing.
  if (const auto* source = dynamic_cast<const KFrameCaptionSource*>(GetActiveView()))
    caption += " " + source->GetCaption();
  return caption;
}

void KMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  if (CMDIFrameWnd* main = GetMDIFrame()) main->OnUpdateFrameTitle(addToTitle);
  if (!addToTitle || !const_cast<KMDIChildWnd*>(this)->GetActiveDocument()) return;
  const CString caption = BuildCaption();
  // The text is set only on a difference, so repeated updates leave the window untouched.
  if (GetWindowText() != caption) SetWindowText(caption);
  // The main frame shows a maximized child's caption: it follows this one.
  if (CMDIFrameWnd* main = GetMDIFrame()) main->OnUpdateFrameTitle(addToTitle);
}
