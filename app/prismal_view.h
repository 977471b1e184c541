// CPrismalView: the modelling view of a workspace (one per document frame): its view record,
// painting (grid, axis corner, objects, selection markers), update hints, scrolling and sizing.
#pragma once
#include <functional>

#include "app/childfrm.h"
#include "platform/ui/view.h"
#include "scene/view_record.h"
#include "scene/workspace_drag.h"

class CPrismalDoc;
class KCamera;
class KRoot;

class CPrismalView : public CView, public KFrameCaptionSource {
  DECLARE_DYNCREATE(CPrismalView)
  DECLARE_MESSAGE_MAP()
 public:
  // The scroll codes of the auto-scroll timer: a quarter of the view width back and forward.
  static constexpr UINT kScrollQuarterBack = 1000;
  static constexpr UINT kScrollQuarterForward = 1001;

  CPrismalView();
  ~CPrismalView() override;

  CPrismalDoc* GetDocument() const;
  // The view's record in its document (projection, grid, name, placement). A view made by the
  // framework adds a record of its own to the document; one made for a record works on it.
  KViewRecord& GetRecord() { return *m_record; }
  const KViewRecord& GetRecord() const { return *m_record; }
  KViewTran& GetProjection() { return m_record->GetProjection(); }

  // The view made next in this thread works on the record instead of adding one (the window
  // layer sets it around making a frame for a record of the document).
  static void SetRecordForNextView(KViewRecord* record);

  // Drawing.
  void OnDraw(CDC* dc) override;
  // Background mode TRANSPARENT: text is drawn without a box behind it.
  void OnPrepareDC(CDC* dc, void* printInfo = nullptr) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  void DrawGrid(CDC* dc);

  // The setters the document calls.
  void SetCenter(double x, double y);
  void SetViewWidth(double width);
  void SetViewType(BYTE type);
  void SetCamera(KCamera* camera);
  // The client rectangle into the projection, both scroll bars over [-W/2, W/2] at the centre,
  // and the frame's caption.
  void UpdateScrollBars();
  // The record's reset (the centre stays), then the scroll bars.
  void ResetView();
  // The frame is restored and moved into its quarter of the MDI client.
  virtual void TileIntoQuadrant();

  // The frame's placement into the record (normal rectangle scaled to the MDI client), and
  // the record's onto the frame (then the scroll bars).
  void SavePlacement();
  void ApplyPlacement();

  // Whether the view draws nothing of the workspace: a camera view without a camera of it.
  BOOL ShowsNoCamera() const;

  BOOL GetFastRedraw() const { return m_fastRedraw; }
  void SetFastRedraw(BOOL fast) { m_fastRedraw = fast; }
  BYTE GetGridSnap() const { return m_gridSnap; }
  void SetGridSnap(BYTE snap) { m_gridSnap = snap; }

  // The frame caption's part of the view: name + " Type:" + the view type's name.
  CString GetCaption() const override;

  // Renders the workspace through this camera view's camera (on a worker unless the settings
  // say otherwise); closeDocument closes the workspace once the render is done.
  BOOL Render(BOOL closeDocument, std::function<void()> completionCallback);
  // The Render command, enabled only in camera views.
  void OnViewRender();
  void OnUpdateViewRender(CCmdUI* cmdUI);
  // The cursor of the current edit mode and modes of this view.
  void RefreshCursor();
  // Leaves the zoom-drag and zoom-box modes.
  void EndZoomModes();

  // ---- View commands (app/prismal_view_commands.cpp) ----
  // The zoom modes, each switching the other off: status text and cursor follow each change.
  void SetZoomDragMode(BOOL on);
  void SetZoomBoxMode(BOOL on);
  BOOL GetZoomDragMode() const { return m_zoomDragMode; }
  BOOL GetZoomBoxMode() const { return m_zoomBoxMode; }
  void OnViewZoom();
  void OnViewZoomBox();
  void OnUpdateViewZoom(CCmdUI* ui);
  void OnUpdateViewZoomBox(CCmdUI* ui);
  void OnViewProperties();
  // The other views of the same kind (camera or parallel) take this one's widths, grid and camera.
  void OnViewNotifyAll();
  // A further frame of the document whose view starts as a copy of this one.
  void OnWindowNew();
  // A different type is set and shown (1 top, 2 front, 3 right, 4 camera).
  void ChangeViewType(BYTE type);
  void OnViewTypeTop();
  void OnViewTypeFront();
  void OnViewTypeRight();
  void OnViewTypeCamera();
  void OnUpdateViewType(CCmdUI* ui);
  void OnScrollUp();
  void OnScrollDown();
  void OnScrollLeft();
  void OnScrollRight();
  void OnZoomObject();
  void OnCenterObject();
  // "view.npm" (the picture as a metafile) and "view.hed" (its placeable header) in the
  // current folder. Throws CFileException when either cannot be written.
  void OnSaveMetafile();

  // Scroll and size handlers (public so that the arrow-key commands and tests reach them).
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnSize(UINT kind, int cx, int cy);
  void OnViewRedraw();

  // ---- Mouse editing (app/prismal_view_mouse.cpp) ----
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnTimer(UINT id);
  BOOL OnSetCursor();
  void OnSetFocus();
  // The capture went elsewhere during a drag: the drag ends committing nothing.
  void OnCaptureChanged();
  void OnAddForm();
  void OnAddLight();
  void OnAddCamera();
  // Add mode at the client pixel; kind -1 asks with the add menu, 0 form, 1 light, 2 camera.
  void AddAtPoint(int x, int y, int kind);
  // The pick of select mode and of the right press.
  void SelectAtPoint(UINT flags, int x, int y, KDragState& drag);
  // The point on the grid when this view snaps, else the point.
  CVector SnapToGrid(const CVector& point) const;
  // Inverts a dotted rectangle outline on the window; the same rectangle again removes it.
  void DrawRubberBand(int left, int top, int right, int bottom);
  // The zoom modes' work: the view width after a zoom drag, and the zoom onto a box of pixels.
  void ZoomByDrag(int pressX, int pressY, int x, int y, double viewWidthAtPress);
  void ZoomToBox(int left, int top, int right, int bottom);
  KDragState& GetDragState() { return m_drag; }

 protected:
  int OnCreate();
  void OnDestroy();

  // Draws each selected root's selection (every root at level 0) on a client DC of the view.
  void DrawSelections(int mode);
  // One scroll request on one bar (SB_HORZ: centre x, SB_VERT: centre y).
  void Scroll(int bar, UINT code, UINT pos);
  // The document is marked modified; the frames' captions follow the first time.
  void MarkModified();

  KViewRecord* m_record = nullptr;
  BYTE m_gridSnap = 0;
  BOOL m_fastRedraw = FALSE;
  BOOL m_zoomDragMode = FALSE;
  BOOL m_zoomBoxMode = FALSE;
  // Whether the view had its first size since its frame was shown.
  BOOL m_sized = FALSE;
  // Mouse editing: the current drag, whether the left button is down in this view, and the
  // pointer where the last mouse message saw it (client pixels).
  KDragState m_drag;
  BOOL m_dragging = FALSE;
  POINT m_pointer{0, 0};
  friend class KViewDrag;
};
