// Mouse editing of a workspace view without its window: the drag state, picking, the rubber
// band, dragging selected elements (grid snap, restriction, curved-drag weights), the scale,
// rotate and move drags, adding roots and elements, and the zoom arithmetic. The view's window
// (app/prismal_view_mouse.cpp) holds the capture and forwards its mouse messages here.
#pragma once
#include "platform/core/object.h"
#include "platform/core/types.h"
#include "scene/vector.h"

class CPrismalDoc;
class KDrawable;
class KRoot;
class KViewTran;

// The state of one mouse drag in one view, from the left press to its release.
class KDragState : public CObject {
 public:
  // Starts a drag at the client pixel (x, y): every flag cleared, nothing moved yet, the press
  // point (not snapped) as the last point and both band corners; under a drag restriction the
  // coordinate it keeps.
  void Begin(const CPrismalDoc& doc, const KViewTran& projection, int x, int y);

  BOOL m_firstMovePending = FALSE;
  BOOL m_picked = FALSE;
  BOOL m_timerRunning = FALSE;
  CVector m_previousScale{1.0, 1.0, 1.0};
  CVector m_currentScale{1.0, 1.0, 1.0};
  CVector m_lastPoint;
  CVector m_translation;
  CVector m_pickedPosition;
  BOOL m_hit = FALSE;
  BOOL m_bandSelection = FALSE;
  BOOL m_bandShown = FALSE;
  CVector m_corner1;
  CVector m_corner2;
  BOOL m_moved = FALSE;
  BOOL m_deselectOnRelease = FALSE;
  KRoot* m_deselectRoot = nullptr;
  KDrawable* m_deselectElement = nullptr;
  int m_deselectLevel = 0;
  int m_pressX = 0;
  int m_pressY = 0;
  int m_restricted = 0;
  double m_viewWidthAtPress = 0.0;
  CVector m_pressPoint;
};

// What the mouse editing asks of the view it runs in.
class KDragView {
 public:
  enum ZoomMode { kNoZoom, kZoomDrag, kZoomBox };

  virtual ~KDragView() = default;
  virtual KViewTran& DragProjection() = 0;
  virtual BOOL DragGridSnap() const = 0;
  virtual double DragGridSpacing() const = 0;
  virtual ZoomMode DragZoomMode() const = 0;
  // Inverts the outline of the rectangle (client pixels); twice removes it.
  virtual void DrawBand(const RECT& band) = 0;
  // Timer 1 of the view, 333 ms; FALSE when it could not be started.
  virtual BOOL StartScrollTimer() = 0;
  virtual void StopScrollTimer() = 0;
  // The add menu (237) at the client pixel; its command comes back through AddAtPoint.
  virtual void ShowAddMenu(int x, int y) = 0;
  virtual void ZoomByDrag(int pressX, int pressY, int x, int y, double viewWidthAtPress) = 0;
  // The end of a zoom drag, and of a zoom box (the box in client pixels, never empty).
  virtual void EndZoomDrag() = 0;
  virtual void EndZoomBox(const RECT& box) = 0;
};

// Hint 12: an element added while a polygon is still being built, drawn highlighted.
constexpr int kHintAddPending = 12;

// The kinds of AddAtPoint: -1 asks with the add menu.
enum : int { kAddAsk = -1, kAddForm = 0, kAddLight = 1, kAddCamera = 2 };

// The grid point nearest to the point (halves toward zero) when snap is on and the spacing is
// positive; otherwise the point itself.
CVector SnapToGrid(const CVector& point, BOOL snap, double spacing);
// The band's rectangle in client pixels: its corners' screen images, left/right, top/bottom ordered.
RECT BandRect(const KViewTran& projection, const KDragState& drag);

// The pick of select mode and of the right press: the first element within the pick tolerance
// of the press is selected (or remembered for deselection); without Ctrl the rest is deselected.
void SelectAtPoint(CPrismalDoc& doc, KViewTran& projection, UINT flags, int x, int y, KDragState& drag);

// The mouse handlers' work; the view holds the capture around them (press: it has taken it;
// release: it has let it go and the timer is stopped).
void DragPress(CPrismalDoc& doc, KDragView& view, KDragState& drag, UINT flags, int x, int y);
void DragHover(CPrismalDoc& doc, KDragView& view, int x, int y);
void DragMove(CPrismalDoc& doc, KDragView& view, KDragState& drag, int x, int y);
void DragRelease(CPrismalDoc& doc, KDragView& view, KDragState& drag);
// A drag cut short (the capture went elsewhere): the band goes, the timer stops, nothing is
// committed or selected; elements already following the pointer end their move where they are.
void DragCancel(CPrismalDoc& doc, KDragView& view, KDragState& drag);

// Add mode at the client pixel: a root at level 0 (kind kAddForm, kAddLight or kAddCamera;
// kAddAsk shows the add menu), an element of the first selected root otherwise. Returns what
// was added (null: nothing).
KDrawable* AddAtPoint(CPrismalDoc& doc, KDragView& view, int x, int y, int kind);

// The smallest scale factor a scale drag gives: a drag of a view width or more against an axis
// stops there instead of flattening or turning the element inside out.
constexpr double kMinDragScale = 0.001;

// Zoom arithmetic: the view width after a zoom drag of dy pixels down from the press, and the
// width and centre (view-plane u, v) that a zoom box gives; FALSE when the width would be too small.
double ZoomDragWidth(double widthAtPress, int dy);
BOOL ZoomBoxTarget(const KViewTran& projection, const RECT& box, double& width, double& u, double& v);
