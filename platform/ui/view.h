// CView: a document's window inside a frame, drawn into a back buffer that its paint event copies to the screen.
#pragma once
#include "platform/core/dc.h"
#include "platform/core/document.h"
#include "platform/ui/wnd.h"

class CView : public CWnd, public CDocumentObserver {
  DECLARE_DYNAMIC(CView)
  DECLARE_MESSAGE_MAP()
 public:
  CView();
  ~CView() override;

  // Makes the view's window in the frame and attaches it to the document (which may be null).
  BOOL Create(CWnd* parentFrame, CDocument* document, UINT id = 0xE900);

  CDocument* GetDocument() const { return m_pDocument; }
  // Draws the whole view (from a paint, into the back buffer).
  virtual void OnDraw(CDC* dc) = 0;
  // Prepares a device context of the view before drawing on it (a paint's, or a client one the
  // view makes itself); nothing by default.
  virtual void OnPrepareDC(CDC* dc, void* printInfo = nullptr) {}
  // First update after the view is made and its document loaded: by default OnUpdate(null, 0, null).
  virtual void OnInitialUpdate();
  // A document change: by default the whole view is repainted.
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
  // The view became (or stopped being) the frame's active view.
  virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);
  // The view's own map first, then its document's.
  BOOL OnCmdMsg(UINT id, int code, void* extra) override;

  void OnDocumentUpdate(CDocumentObserver* sender, LPARAM hint, CObject* hintObject) override;
  CFrameWnd* GetParentFrame() const override { return CWnd::GetParentFrame(); }
  // The document is closing: the view's frame goes (and the view with it).
  void DestroyFrame() override;

  // The back buffer: 32-bit pixels 0x00RRGGBB (the top byte is not part of the colour), rows
  // top to bottom, as large as the client area; white when the view is first made or grows.
  int GetBufferWidth() const;
  int GetBufferHeight() const;
  DWORD GetBufferPixel(int x, int y) const;
  // Raw access for device contexts over the buffer: its first row and the row pitch in pixels.
  DWORD* GetBufferBits();
  int GetBufferPitch() const;

  // Paints now what is invalid (OnDraw into the buffer), without waiting for the event loop.
  void PaintNow();

 protected:
  void OnPaint();
  void PostNcDestroy() override;

  CDocument* m_pDocument = nullptr;
  friend class CFrameWnd;
};
