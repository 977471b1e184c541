// The frame of every document window: its caption shows the window number, the document's title,
// "*" while modified and, for a workspace view, the view's name and type.
#pragma once
#include "platform/ui/frame.h"

// What a view adds to its frame's caption (the workspace view: name + " Type:" + type name).
class KFrameCaptionSource {
 public:
  virtual ~KFrameCaptionSource() = default;
  virtual CString GetCaption() const = 0;
};

class KMDIChildWnd : public CMDIChildWnd {
  DECLARE_DYNCREATE(KMDIChildWnd)
 public:
  KMDIChildWnd();
  ~KMDIChildWnd() override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  // The caption the frame shows for its active document and view ("<2> SCENE.WSP* Cam1 Type:Camera").
  CString BuildCaption() const;
};
