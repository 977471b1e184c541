// The modelling view's mouse editing: the capture around a left-button drag, the rubber band,
// auto-scrolling, the right button's context menus, add mode's menu and commands, the cursor
// and the object list bar on focus. The editing itself is scene/workspace_drag.cpp's.
#include <algorithm>
#include <cmath>

#include "app/kestrane_app.h"
#include "app/mainfrm.h"
#include "app/prismal_view.h"
#include "platform/core/status_text.h"
#include "platform/ui/frame.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/ui_ids.h"
#include "platform/ui/window_dc.h"
#include "resources/ids.h"
#include "scene/workspace.h"

namespace {

constexpr UINT kScrollTimer = 1;
// In milliseconds: about three ticks a second. OnTimer moves a quarter of the view per tick, so a
// held drag crosses roughly three quarters of the view each second.
constexpr UINT kScrollTimerElapse = 333;

// The application's cursors in the order it loads them: three per edit mode (no restriction,
// horizontal only, vertical only) for select, add, scale, rotate and move; then zoom drag and
// zoom box.
constexpr int kZoomDragCursor = 15;
constexpr int kZoomBoxCursor = 16;

// Null for an index outside the 17 cursors or when the application object is of another class;
// OnSetCursor then reports the cursor as not set.
HCURSOR ApplicationCursor(int index) {
  auto* app = dynamic_cast<CKestraneApp*>(AfxGetApp());
  return app && index >= 0 && index < 17 ? app->m_cursors[index] : nullptr;
}

// The window handed to the popup menus: the application's main frame, or the parent frame of the
// given window when there is none.
CFrameWnd* MainFrame(CWnd* fallback) {
  CWinApp* app = AfxGetApp();
  if (auto* main = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr) return main;
  return fallback ? fallback->GetParentFrame() : nullptr;
}

}  // namespace

// The view as the mouse editing sees it.
class KViewDrag : public KDragView {
 public:
  // Holds only a reference, so each handler builds one on the stack for a single call. Whatever
  // must last between mouse messages lives in the view and its m_drag.
  explicit KViewDrag(CPrismalView& view) : m_view(view) {}
  KViewTran& DragProjection() override { return m_view.GetProjection(); }
  BOOL DragGridSnap() const override { return m_view.GetGridSnap(); }
  double DragGridSpacing() const override { return m_view.GetRecord().GetGridSpacing(); }
  ZoomMode DragZoomMode() const override {
    return m_view.m_zoomBoxMode ? kZoomBox : m_view.m_zoomDragMode ? kZoomDrag : kNoZoom;
  }
  void DrawBand(const RECT& r) override { m_view.DrawRubberBand(r.left, r.top, r.right, r.bottom); }
  // SetTimer returns 0 on failure, which the drag code receives as FALSE.
  BOOL StartScrollTimer() override { return m_view.SetTimer(kScrollTimer, kScrollTimerElapse) != 0; }
  void StopScrollTimer() override { m_view.KillTimer(kScrollTimer); }
  void ShowAddMenu(int x, int y) override {
    POINT p{x, y};
    // The drag code works in client pixels, while the popup menu is placed in screen coordinates.
    m_view.ClientToScreen(&p);
    TrackPopupMenu(IDR_MENU_RESOLVE, TPM_LEFTALIGN, p.x, p.y, MainFrame(&m_view));
  }
  void ZoomByDrag(int pressX, int pressY, int x, int y, double width) override {
    m_view.ZoomByDrag(pressX, pressY, x, y, width);
  }
  // The steps of the drag were painted with m_fastRedraw set; one more paint is requested when it
  // ends.
  void EndZoomDrag() override {
    m_view.Invalidate(TRUE);
    EndMode(m_view.m_zoomDragMode);
  }
  // The mode ends first, so it is over even when ZoomToBox rejects the box and leaves the view
  // unchanged.
  void EndZoomBox(const RECT& box) override {
    EndMode(m_view.m_zoomBoxMode);
    m_view.ZoomToBox(box.left, box.top, box.right, box.bottom);
  }

 private:
  // Takes the flag by reference and clears it before RefreshCursor, which reads the flags to
  // choose the cursor.
  void EndMode(BOOL& mode) {
    mode = FALSE;
    SetStatusText("Done Zooming");
    m_view.RefreshCursor();
  }
  CPrismalView& m_view;
};

// ---- Left button ----

void CPrismalView::OnLButtonDown(UINT flags, CPoint point) {
  CPrismalDoc* doc = GetDocument();
  if (!doc || !m_record || GetProjection().IsCameraView()) return;
  m_pointer = POINT{point.x, point.y};
  // With the capture, moves and the release still arrive when the pointer leaves the window, which
  // auto-scrolling depends on. Capture and flag are both set before DragPress, so a capture lost
  // during the press reaches OnCaptureChanged as a running drag.
  SetCapture();
  m_dragging = TRUE;
  KViewDrag view(*this);
  DragPress(*doc, view, m_drag, flags, point.x, point.y);
}

void CPrismalView::OnMouseMove(UINT, CPoint point) {
  CPrismalDoc* doc = GetDocument();
  if (!doc || !m_record) return;
  m_pointer = POINT{point.x, point.y};
  KViewDrag view(*this);
  // Without both the capture and a press begun in this view, the move is only a hover and leaves
  // m_drag alone.
  if (GetCapture() != this || !m_dragging) {
    DragHover(*doc, view, point.x, point.y);
    return;
  }
  DragMove(*doc, view, m_drag, point.x, point.y);
}

void CPrismalView::OnLButtonUp(UINT, CPoint point) {
  CPrismalDoc* doc = GetDocument();
  if (GetCapture() != this) return;
  const BOOL dragging = m_dragging;
  // Must be cleared before ReleaseCapture, which sends the capture-changed message at once:
  // OnCaptureChanged would otherwise see a running drag and cancel it before DragRelease can
  // commit it. The old value is kept for the test below.
  m_dragging = FALSE;
  ReleaseCapture();
  m_pointer = POINT{point.x, point.y};
  if (!doc || !m_record || !dragging) return;
  KViewDrag view(*this);
  // Timer 1 stops there first.
  DragRelease(*doc, view, m_drag);
}

void CPrismalView::OnCaptureChanged() {
  // Also reached from the ReleaseCapture in OnLButtonUp, where the flag is already down and
  // nothing may be cancelled.
  if (!m_dragging) return;
  m_dragging = FALSE;
  CPrismalDoc* doc = GetDocument();
  if (!doc || !m_record) return;
  KViewDrag view(*this);
  DragCancel(*doc, view, m_drag);
}

// ---- Right button ----

void CPrismalView::OnRButtonDown(UINT flags, CPoint point) {
  CPrismalDoc* doc = GetDocument();
  if (!doc || !m_record) return;
  if (auto* frame = dynamic_cast<CMDIChildWnd*>(GetParentFrame())) frame->MDIActivate();
  if (doc->m_editMode != kModeSelect && doc->m_editMode != kModeAdd) return;
  // A drag state of its own, so the pick does not disturb m_drag.
  KDragState pick;
  pick.Begin(*doc, GetProjection(), point.x, point.y);
  ::SelectAtPoint(*doc, GetProjection(), flags, point.x, point.y, pick);
  static constexpr UINT kLevelMenus[] = {IDR_MENU_ROOT_OBJECT, IDR_MENU_POINT_OBJECT, IDR_MENU_LAYER_OBJECT,
                                         IDR_MENU_POLYGON_OBJECT};
  const int level = doc->m_level;
  // Chosen after the pick, which may have changed the selection. With components selected at level
  // 2 the layer menu opens; with nothing selected, or a level outside 0 to 3, the view menu does.
  // The range test also guards the array index.
  const UINT menu = !doc->HasSelectedComponents() || level < 0 || level > 3 ? UINT(IDR_MENU_VIEW) : kLevelMenus[level];
  POINT p{point.x, point.y};
  ClientToScreen(&p);
  TrackPopupMenu(menu, TPM_LEFTALIGN, p.x, p.y, MainFrame(this));
}

// ---- Auto-scroll ----

void CPrismalView::OnTimer(UINT id) {
  // A tick already queued when the timer was killed can still arrive, so the drag's own running
  // flag is checked as well as the id.
  if (id != kScrollTimer || !m_drag.m_timerRunning || !m_record) return;
  const RECT r = GetProjection().GetClientRect();
  // The centre before scrolling, compared afterwards to learn whether the view really moved.
  const double cx = GetProjection().GetCenterX();
  const double cy = GetProjection().GetCenterY();
  // Uses the last pointer position, since a pointer held still sends no moves. In a client area
  // 400 wide, x = -5 scrolls back and x = 400 forward; past a corner both axes scroll.
  if (m_pointer.x <= r.left) OnHScroll(kScrollQuarterBack, 0, nullptr);
  else if (m_pointer.x >= r.right) OnHScroll(kScrollQuarterForward, 0, nullptr);
  if (m_pointer.y <= r.top) OnVScroll(kScrollQuarterBack, 0, nullptr);
  else if (m_pointer.y >= r.bottom) OnVScroll(kScrollQuarterForward, 0, nullptr);
  const bool scrolled = GetProjection().GetCenterX() != cx || GetProjection().GetCenterY() != cy;
  // Paints now rather than later: the band below must be inverted onto the finished picture, or
  // the pending paint would wipe it out.
  UpdateWindow();
  // The repaint took the band away: it is drawn again where its corners now are. A view that
  // could scroll no further was not repainted and still shows it.
  if (scrolled && m_drag.m_bandShown) {
    const RECT band = BandRect(GetProjection(), m_drag);
    DrawRubberBand(band.left, band.top, band.right, band.bottom);
  }
}

// ---- Adding ----

void CPrismalView::AddAtPoint(int x, int y, int kind) {
  CPrismalDoc* doc = GetDocument();
  if (!doc || !m_record) return;
  KViewDrag view(*this);
  ::AddAtPoint(*doc, view, x, y, kind);
}

// The add menu's commands use the point of the press, because the pointer has since moved to the
// menu item.
void CPrismalView::OnAddForm() { AddAtPoint(m_drag.m_pressX, m_drag.m_pressY, kAddForm); }
void CPrismalView::OnAddLight() { AddAtPoint(m_drag.m_pressX, m_drag.m_pressY, kAddLight); }
void CPrismalView::OnAddCamera() { AddAtPoint(m_drag.m_pressX, m_drag.m_pressY, kAddCamera); }

void CPrismalView::SelectAtPoint(UINT flags, int x, int y, KDragState& drag) {
  if (CPrismalDoc* doc = GetDocument(); doc && m_record) ::SelectAtPoint(*doc, GetProjection(), flags, x, y, drag);
}

CVector CPrismalView::SnapToGrid(const CVector& point) const {
  return ::SnapToGrid(point, m_gridSnap, m_record ? m_record->GetGridSpacing() : 0.0);
}

// ---- Drawing the band ----

void CPrismalView::DrawRubberBand(int left, int top, int right, int bottom) {
  CClientDC dc(this);
  CPen pen(PS_DOT, 1, RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&pen);
  // R2_NOT inverts the screen and ignores the pen's colour, so drawing the same outline twice
  // restores the pixels.
  const int oldRop = dc.SetROP2(R2_NOT);
  // The gaps between the dots stay as they are (an opaque background would invert them too).
  const int oldBk = dc.SetBkMode(TRANSPARENT);
  CBrush* oldBrush = dc.GetCurrentBrush();
  dc.SelectStockObject(NULL_BRUSH);
  // The corners may come in any order, as when a drag runs up and to the left.
  const int l = std::min(left, right), r = std::max(left, right), t = std::min(top, bottom), b = std::max(top, bottom);
  // For 10, 10, 50, 40 the path runs over x 10 to 49 and y 10 to 39. At a width or height of 1 it
  // would run back over itself and invert its pixels twice, so thin bands take the other branch.
  if (r - l > 1 && b - t > 1) {
    // The rectangle's outline (right and bottom edges left out) as one closed path, so that
    // the dots run round it and each pixel is inverted once.
    dc.MoveTo(l, t);
    dc.LineTo(r - 1, t);
    dc.LineTo(r - 1, b - 1);
    dc.LineTo(l, b - 1);
    dc.LineTo(l, t);
  } else {
    dc.Rectangle(l, t, r, b);
  }
  dc.SetBkMode(oldBk);
  dc.SetROP2(oldRop);
  // The pen is declared after the DC and so destroyed before it; it must be deselected by then.
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

// ---- Zoom ----

void CPrismalView::ZoomByDrag(int, int pressY, int, int y, double viewWidthAtPress) {
  // Only vertical movement counts. The width is worked out from the one at the press, so it
  // depends on the distance dragged and not on how many moves arrived.
  const double w = ZoomDragWidth(viewWidthAtPress, y - pressY);
  CPrismalDoc* doc = GetDocument();
  if (KWorkspaceWindows* windows = doc ? doc->GetWindows() : nullptr)
    if (KPlacementBar* bar = windows->GetPlacementBar()) bar->SetXYZ(CVector(w, 0.0, 0.0), CVector(w, 0.0, 0.0));
  SetViewWidth(w);
  // Set before UpdateWindow, which paints immediately, so this step's paint already sees it.
  m_fastRedraw = TRUE;
  Invalidate(TRUE);
  UpdateWindow();
  if (doc) doc->MarkModified();
}

void CPrismalView::ZoomToBox(int left, int top, int right, int bottom) {
  double width = 0.0, u = 0.0, v = 0.0;
  // A box that yields no target leaves the view as it was.
  if (!m_record || !ZoomBoxTarget(GetProjection(), RECT{left, top, right, bottom}, width, u, v)) return;
  SetViewWidth(width);
  SetCenter(u, v);
  // Last, because the bars are placed from the new centre and the caption is refreshed with them.
  UpdateScrollBars();
}

// ---- Cursor and focus ----

BOOL CPrismalView::OnSetCursor() {
  const CPrismalDoc* doc = GetDocument();
  if (!doc || !m_record || GetProjection().IsCameraView()) return FALSE;
  // Each edit mode has three cursors: rotate, the fourth mode, restricted to horizontal gives 3 *
  // 3 + 1 = 10. The largest, move with vertical only, is 14, just below the zoom cursors. A mode
  // or restriction out of range leaves this null.
  HCURSOR cursor = nullptr;
  if (m_zoomBoxMode) cursor = ApplicationCursor(kZoomBoxCursor);
  else if (m_zoomDragMode) cursor = ApplicationCursor(kZoomDragCursor);
  else if (doc->m_editMode >= kModeSelect && doc->m_editMode <= kModeMove && doc->m_dragRestriction >= kDragFree &&
           doc->m_dragRestriction <= kDragVerticalOnly)
    cursor = ApplicationCursor((doc->m_editMode - kModeSelect) * 3 + doc->m_dragRestriction);
  if (!cursor) return FALSE;
  ::SetCursor(cursor);
  return TRUE;
}

void CPrismalView::OnSetFocus() {
  CPrismalDoc* doc = GetDocument();
  // A document being closed must not be put back into the object list bar by a late focus change.
  if (!doc || doc->m_closing) return;
  CWinApp* app = AfxGetApp();
  if (auto* main = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr) main->SetObjectListDocument(doc);
}
