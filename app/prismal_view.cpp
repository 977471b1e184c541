// The modelling view: its record, painting, update hints, scrolling and sizing.
#include "app/prismal_view.h"

#include <cmath>

#include "app/workspace_windows.h"
#include "platform/core/numeric.h"
#include "platform/core/status_text.h"
#include "platform/ui/frame.h"
#include "platform/ui/ui_ids.h"
#include "platform/ui/window_dc.h"
#include "resources/ids.h"
#include "scene/camera.h"
#include "scene/workspace.h"

IMPLEMENT_DYNCREATE(CPrismalView, CView)

BEGIN_MESSAGE_MAP(CPrismalView, CView)
  // View commands (app/prismal_view_commands.cpp).
  ON_COMMAND(ID_VIEW_ZOOM, OnViewZoom)
  ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM, OnUpdateViewZoom)
  ON_COMMAND(ID_VIEW_ZOOM_BOX, OnViewZoomBox)
  ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_BOX, OnUpdateViewZoomBox)
  ON_COMMAND(ID_VIEW_PROPERTIES, OnViewProperties)
  ON_COMMAND(ID_VIEW_NOTIFY_ALL, OnViewNotifyAll)
  ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
  ON_COMMAND(ID_VIEW_TYPE_TOP, OnViewTypeTop)
  ON_COMMAND(ID_VIEW_TYPE_FRONT, OnViewTypeFront)
  ON_COMMAND(ID_VIEW_TYPE_RIGHT, OnViewTypeRight)
  ON_COMMAND(ID_VIEW_TYPE_CAMERA, OnViewTypeCamera)
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TYPE_TOP, ID_VIEW_TYPE_CAMERA, OnUpdateViewType)
  ON_COMMAND(ID_SCROLL_UP, OnScrollUp)
  ON_COMMAND(ID_SCROLL_DOWN, OnScrollDown)
  ON_COMMAND(ID_SCROLL_LEFT, OnScrollLeft)
  ON_COMMAND(ID_SCROLL_RIGHT, OnScrollRight)
  ON_COMMAND(ID_OBJECT_ZOOM, OnZoomObject)
  ON_COMMAND(ID_OBJECT_CENTER, OnCenterObject)
  ON_COMMAND(ID_VIEW_SAVE_METAFILE, OnSaveMetafile)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_SIZE()
  ON_COMMAND(ID_VIEW_REDRAW, OnViewRedraw)
  ON_COMMAND(ID_VIEW_RENDER, OnViewRender)
  ON_UPDATE_COMMAND_UI(ID_VIEW_RENDER, OnUpdateViewRender)
  // Mouse editing (app/prismal_view_mouse.cpp).
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_TIMER()
  ON_WM_SETCURSOR()
  ON_WM_SETFOCUS()
  ON_WM_CAPTURECHANGED()
  ON_COMMAND(ID_ADD_FORM, OnAddForm)
  ON_COMMAND(ID_ADD_LIGHT, OnAddLight)
  ON_COMMAND(ID_ADD_CAMERA, OnAddCamera)
END_MESSAGE_MAP()

namespace {
// Hands a record to a view that is created through its class, where no argument can be passed. It
// serves one view: OnCreate takes it and clears it. Each thread has its own.
thread_local KViewRecord* g_recordForNextView = nullptr;

// Grid lines closer than this many pixels are not drawn: they would fill the view with grey and
// could number in the millions.
constexpr double kMinGridPixels = 2.0;

// The world point that the view-plane point (u, v) stands for in a parallel view.
CVector ViewPlanePoint(int viewType, double u, double v) {
  // Has to agree with the axis letters OnDraw paints. v runs down the screen, hence the minus for
  // Z, which points up. The point (2, 3) stands for (3, 2, 0) in the top view, (-2, 0, -3) in the
  // right view and (0, 2, -3) in the front view.
  switch (viewType) {
    case kViewTop: return CVector(v, u, 0.0);
    case kViewRight: return CVector(-u, 0.0, -v);
    default: return CVector(0.0, u, -v);
  }
}

// The document area's size of the frame's main frame (0 x 0 without one).
RECT DocumentAreaOf(CFrameWnd* frame) {
  // Starts as all zeros and stays so when the frame is no document frame or has no main frame;
  // SavePlacement relies on that to recognize a missing area.
  RECT r{};
  if (auto* child = dynamic_cast<CMDIChildWnd*>(frame))
    if (CMDIFrameWnd* main = child->GetMDIFrame()) main->GetMDIClientRect(&r);
  return r;
}

KWindowPlacement ToRecordPlacement(const WINDOWPLACEMENT& wp) {
  // Copied field by field, because the record's placement is a type of its own with a length field
  // that has to be set here.
  KWindowPlacement p;
  p.length = KWindowPlacement::kLength;
  p.flags = LONG(wp.flags);
  p.showCommand = LONG(wp.showCmd);
  p.minPosition = wp.ptMinPosition;
  p.maxPosition = wp.ptMaxPosition;
  p.normalPosition = wp.rcNormalPosition;
  return p;
}

WINDOWPLACEMENT ToFramePlacement(const KWindowPlacement& p) {
  WINDOWPLACEMENT wp;
  wp.flags = UINT(p.flags);
  // A show command that would hide the frame, or one the system does not know, shows it normally:
  // a workspace window nobody can see could never be brought back.
  const LONG cmd = p.showCommand;
  wp.showCmd = cmd >= SW_SHOWNORMAL && cmd <= SW_RESTORE ? UINT(cmd) : UINT(SW_SHOWNORMAL);
  wp.ptMinPosition = p.minPosition;
  wp.ptMaxPosition = p.maxPosition;
  wp.rcNormalPosition = p.normalPosition;
  return wp;
}
}  // namespace

// To be called right before the view is created: the next view this thread creates in a workspace
// takes the record, whichever view that is.
void CPrismalView::SetRecordForNextView(KViewRecord* record) { g_recordForNextView = record; }

CPrismalView::CPrismalView() = default;
CPrismalView::~CPrismalView() = default;

// Null without a document or with one that is no workspace, which is why the callers test the
// result.
CPrismalDoc* CPrismalView::GetDocument() const { return dynamic_cast<CPrismalDoc*>(m_pDocument); }

// Binds the view to its record, either the one waiting for it or a new one from the document. A
// view without a workspace document cannot be created.
int CPrismalView::OnCreate() {
  CPrismalDoc* doc = GetDocument();
  if (!doc) return -1;
  if (g_recordForNextView) {
    m_record = g_recordForNextView;
    // Cleared at once, or the following view would share this record and both would remove it in
    // OnDestroy.
    g_recordForNextView = nullptr;
  } else {
    m_record = &doc->AddViewRecord();
  }
  // The window layer is attached once per document, by the first view that finds none.
  if (!doc->GetWindows()) KWorkspaceWindowLayer::Attach(*doc);
  // The bars are there from the start, so the view's size settles before its frame first shows.
  ShowScrollBar(SB_BOTH, TRUE);
  return 0;
}

// The record leaves the document together with its view. The null afterwards is what OnDraw,
// OnSize, OnUpdate and the scroll handlers test, so a message arriving late does not touch the
// removed record.
void CPrismalView::OnDestroy() {
  if (CPrismalDoc* doc = GetDocument(); doc && m_record) doc->RemoveViewRecord(m_record);
  m_record = nullptr;
}

// ---- Painting ----

void CPrismalView::OnPrepareDC(CDC* dc, void* printInfo) {
  CView::OnPrepareDC(dc, printInfo);
  // Without this, text and the gaps of dotted or dashed lines would be filled with the background
  // colour and cover what lies beneath.
  dc->SetBkMode(TRANSPARENT);
}

// True for a camera view that has only the default camera. OnDraw then stops after the caption
// text and OnUpdate does nothing. Reads m_record without a test, so callers check it first.
BOOL CPrismalView::ShowsNoCamera() const {
  const KViewTran& projection = m_record->GetProjection();
  return projection.IsCameraView() && projection.HasDefaultCamera();
}

// Paints from back to front: grid, axis corner with its letters, objects, then the selection
// markers. Later parts cover earlier ones, so the order is visible on the screen.
void CPrismalView::OnDraw(CDC* dc) {
  if (!m_record) return;
  KViewTran& projection = GetProjection();
  const int type = projection.GetViewType();

  if (m_record->GetGridSpacing() > 0.0 && type != kViewCamera) DrawGrid(dc);

  dc->SetTextAlign(TA_BASELINE);

  const int x0 = 4;
  // The corner sits 4 pixels from the left and bottom edges. In a client area 300 high y0 is 296,
  // the upright axis ends at 266 and its letter stands at 264.
  const int y0 = int(projection.GetClientRect().bottom) - 4;
  if (type != kViewCamera) {
    CPen axisPen(PS_SOLID, 2, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&axisPen);
    dc->MoveTo(x0, y0);
    dc->LineTo(x0 + 30, y0);
    dc->MoveTo(x0, y0);
    dc->LineTo(x0, y0 - 30);
    // The old pen goes back before axisPen is destroyed at the end of the block; a pen must not be
    // deleted while a DC still has it selected.
    dc->SelectObject(old);
  }
  switch (type) {
    case kViewTop:
      dc->TextOut(x0 + 32, y0, "Y");
      dc->TextOut(x0 - 1, y0 - 32, "X-");
      break;
    case kViewFront:
      dc->TextOut(x0 + 32, y0, "Y");
      dc->TextOut(x0 - 1, y0 - 32, "Z");
      break;
    case kViewRight:
      dc->TextOut(x0 + 32, y0, "X-");
      dc->TextOut(x0 - 1, y0 - 32, "Z");
      break;
    default:
      dc->TextOut(x0, y0, projection.GetCamera()->GetName());
      break;
  }

  if (ShowsNoCamera()) return;
  CPrismalDoc* doc = GetDocument();
  if (!doc) return;
  // While the scroll thumb is dragged, Scroll sets m_fastRedraw and the picture is drawn
  // unrecorded and without markers. The flag holds for one painting; the SB_THUMBPOSITION at the
  // end of the drag brings the full picture back.
  const int mode = m_fastRedraw ? kDrawUnrecorded : kDrawRecorded;
  for (POSITION pos = doc->m_objects.GetHeadPosition(); pos;)
    static_cast<KRoot*>(CObList::GetNext(pos))->Draw(projection, *dc, mode, 0);
  if (!m_fastRedraw) DrawSelections(kDrawRecorded);
  m_fastRedraw = FALSE;
}

// Draws or erases the markers, depending on the mode. At root level every root is asked; at the
// deeper levels only the selected roots are, as only they can show selected parts.
void CPrismalView::DrawSelections(int mode) {
  CPrismalDoc* doc = GetDocument();
  if (!doc || !m_record) return;
  // On a DC of the window itself, so that a picture made from OnDraw gets no markers.
  CClientDC dc(this);
  OnPrepareDC(&dc);
  const int level = doc->m_level;
  for (POSITION pos = doc->m_objects.GetHeadPosition(); pos;) {
    auto* root = static_cast<KRoot*>(CObList::GetNext(pos));
    if (level == kLevelRoot || root->IsSelected()) root->DrawSelection(level, GetProjection(), dc, mode, 0);
  }
}

void CPrismalView::DrawGrid(CDC* dc) {
  const KViewTran& projection = GetProjection();
  const double g = m_record->GetGridSpacing();
  const double cx = projection.GetCenterX();
  const double cy = projection.GetCenterY();
  const double w = projection.GetViewWidth();
  const int type = projection.GetViewType();
  // Written as a negation so that a spacing that is not a number is turned away too.
  if (!(g > 0.0)) return;

  // The bounds are multiples of the spacing, so the lines stay fixed in the world while the view
  // scrolls. With centre 25, width 100 and spacing 10 the lines run from -70 to 120.
  const double umin = std::trunc((cx - w) / g) * g;
  const double umax = std::trunc((cx + w) / g) * g;
  const double vmin = std::trunc((cy - w) / g) * g;
  const double vmax = std::trunc((cy + w) / g) * g;
  // A very small spacing or a huge centre can make the division overflow; loops with infinite
  // bounds would be useless.
  if (!std::isfinite(umin) || !std::isfinite(umax) || !std::isfinite(vmin) || !std::isfinite(vmax)) return;

  // How far apart neighbouring lines come out on the screen.
  double ax, ay, bx, by;
  // One spacing is projected and measured, so the test below works on real pixels at any zoom. Its
  // negated form also stops on a distance that is not a number.
  projection.Project(ViewPlanePoint(type, 0.0, 0.0), ax, ay);
  projection.Project(ViewPlanePoint(type, g, 0.0), bx, by);
  const double pixels = std::hypot(bx - ax, by - ay);
  if (!(pixels >= kMinGridPixels)) return;
  // The lines that fit between the bounds; a spacing too small to change the sum (far from the
  // origin) would otherwise never reach the end.
  const double lineCount = std::floor((umax - umin) / g) + 2.0;

  CPen grey(PS_DOT, 1, RGB(128, 128, 128));
  CPen blue(PS_DOT, 1, RGB(0, 0, 128));
  CPen* old = dc->SelectObject(&grey);

  // Draws one line between two view-plane points, in blue when it passes through zero. Ends may
  // project far outside the window, and casting a double beyond the range of int is undefined,
  // hence SaturateToInt.
  auto line = [&](double u0, double v0, double u1, double v1, bool zero) {
    dc->SelectObject(zero ? &blue : &grey);
    double sx, sy;
    projection.Project(ViewPlanePoint(type, u0, v0), sx, sy);
    dc->MoveTo(SaturateToInt(sx), SaturateToInt(sy));
    projection.Project(ViewPlanePoint(type, u1, v1), sx, sy);
    dc->LineTo(SaturateToInt(sx), SaturateToInt(sy));
  };
  double n = 0.0;
  for (double u = umin; u <= umax && n < lineCount; u += g, n += 1.0) line(u, vmin, u, vmax, u == 0.0);
  n = 0.0;
  for (double v = vmin; v <= vmax && n < lineCount; v += g, n += 1.0) line(umin, v, umax, v, v == 0.0);
  // Both local pens have to be out of the DC before they are destroyed.
  dc->SelectObject(old);
}

// Hint 0 lies outside 1 to 12, so this asks for a full repaint.
void CPrismalView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

// Hints 1 to 12 draw straight onto the window without a repaint, which keeps single changes quick;
// any other value invalidates the whole view. Hints 7 and 8 erase and redraw the markers and are
// handled first, as they need no object. The others do nothing without a drawable one.
void CPrismalView::OnUpdate(CView*, LPARAM hint, CObject* hintObject) {
  if (!m_record || ShowsNoCamera()) return;
  CPrismalDoc* doc = GetDocument();
  if (!doc) return;
  if (hint == 7 || hint == 8) {
    DrawSelections(hint == 7 ? kDrawErase : kDrawNormal);
    return;
  }
  if (hint < 1 || hint > 12) {
    Invalidate(TRUE);
    return;
  }
  auto* element = dynamic_cast<KDrawable*>(hintObject);
  if (!element) return;
  CClientDC dc(this);
  OnPrepareDC(&dc);
  KViewTran& projection = GetProjection();
  const int level = doc->m_level;
  switch (hint) {
    case 1: element->Draw(projection, dc, kDrawNormal, 0); break;
    case 2: element->Draw(projection, dc, kDrawInvert2, 0); break;
    case 3: element->Draw(projection, dc, kDrawErase, 0); break;
    case 4: element->DrawMarker(projection, dc, kDrawNormal, 0); break;
    case 5: element->DrawMarker(projection, dc, kDrawErase, 0); break;
    case 6: element->DrawMarker(projection, dc, kDrawInvert, 0); break;
    case 9:
    case 10:
    case 11:
      // These three draw a root at the current editing level, so an element that is no root is
      // left alone. Hint 9 erases, 10 draws normally and 11 inverts.
      if (auto* root = dynamic_cast<KRoot*>(element)) {
        const int mode = hint == 9 ? kDrawErase : hint == 10 ? kDrawNormal : kDrawInvert2;
        root->DrawLevel(level, projection, dc, mode, 0);
      }
      break;
    case 12: element->Draw(projection, dc, kDrawHighlight, 0); break;
    default: break;
  }
}

// ---- Setters the document calls ----

void CPrismalView::SetCenter(double x, double y) {
  GetProjection().SetCenter(x, y);
  Invalidate(TRUE);
}

// Unlike SetCenter, this setter and the two after it do not invalidate the view; the caller has to
// ask for the repaint.
void CPrismalView::SetViewWidth(double width) { GetProjection().SetViewWidth(width); }

void CPrismalView::SetViewType(BYTE type) { GetProjection().SetViewType(type); }

void CPrismalView::SetCamera(KCamera* camera) { GetProjection().SetCamera(camera); }

// Brings projection, scroll bars and title in line with the view. The client size is set first.
// The title is refreshed because the caption names the view type, which may have changed.
void CPrismalView::UpdateScrollBars() {
  KViewTran& projection = GetProjection();
  RECT client;
  GetClientRect(&client);
  projection.SetClientRect(client);
  ShowScrollBar(SB_BOTH, TRUE);
  // The range is centred on the world's origin: a world width of 1000 gives -500 to 500, and the
  // thumb stands at the view's centre.
  const int half = SaturateToInt(projection.GetWorldWidth()) / 2;
  SetScrollRange(SB_HORZ, -half, half, FALSE);
  SetScrollRange(SB_VERT, -half, half, FALSE);
  SetScrollPos(SB_HORZ, SaturateToInt(projection.GetCenterX()));
  SetScrollPos(SB_VERT, SaturateToInt(projection.GetCenterY()));
  if (CFrameWnd* frame = GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
}

void CPrismalView::ResetView() {
  m_record->Reset();
  UpdateScrollBars();
}

void CPrismalView::TileIntoQuadrant() {
  auto* frame = dynamic_cast<CMDIChildWnd*>(GetParentFrame());
  if (!frame) return;
  // Restored first, so that the rectangle set below applies to a frame in its normal state.
  if (frame->IsIconic() || frame->IsZoomed()) frame->MDIRestore();
  const RECT area = DocumentAreaOf(frame);
  const RECT r = KViewRecord::GetQuadrantRect(GetProjection().GetViewType(), area.right, area.bottom);
  // A frame not shown yet takes the rectangle at its first show.
  frame->PlacementRecord().rcNormalPosition = r;
  frame->MoveWindow(r);
}

void CPrismalView::SavePlacement() {
  CFrameWnd* frame = GetParentFrame();
  if (!frame || !m_record) return;
  const RECT area = DocumentAreaOf(frame);
  // Without a document area there is nothing to scale to: the record keeps what it holds.
  if (area.right <= 0 || area.bottom <= 0) return;
  WINDOWPLACEMENT wp;
  frame->GetWindowPlacement(&wp);
  // The area's size goes along with the placement, so that ApplyPlacement can later ask for it in
  // terms of the area present then.
  m_record->SetPlacement(ToRecordPlacement(wp), area.right, area.bottom);
}

void CPrismalView::ApplyPlacement() {
  CFrameWnd* frame = GetParentFrame();
  if (!frame || !m_record) return;
  const RECT area = DocumentAreaOf(frame);
  const WINDOWPLACEMENT wp = ToFramePlacement(m_record->GetPlacement(area.right, area.bottom));
  frame->SetWindowPlacement(&wp);
  // The placement may have changed the client size, which the projection and the scroll bars
  // depend on.
  UpdateScrollBars();
}

CString CPrismalView::GetCaption() const {
  if (!m_record) return CString();
  return m_record->GetName() + " Type:" + KViewRecord::GetViewTypeName(m_record->GetProjection().GetViewType());
}

// ---- Scrolling and sizing ----

void CPrismalView::MarkModified() {
  if (CPrismalDoc* doc = GetDocument()) doc->MarkModified();
}

// Moves the centre along one axis, in whole world units. With a view width of 200 and a centre of
// 50, a line step leads to 70, a quarter step to 100 and a page step to 150.
void CPrismalView::Scroll(int bar, UINT code, UINT pos) {
  KViewTran& projection = GetProjection();
  const bool horizontal = bar == SB_HORZ;
  const int c = SaturateToInt(horizontal ? projection.GetCenterX() : projection.GetCenterY());
  const double w = projection.GetViewWidth();
  const double world = projection.GetWorldWidth();
  int p = c;
  switch (code) {
    case SB_LINEUP: p = c - SaturateToInt(0.1 * w); break;
    case SB_LINEDOWN: p = c + SaturateToInt(0.1 * w); break;
    case SB_PAGEUP: p = c - SaturateToInt(0.5 * w); break;
    case SB_PAGEDOWN: p = c + SaturateToInt(0.5 * w); break;
    case SB_THUMBPOSITION:
    // The thumb position comes as 16 bits. Going through short brings back the sign that the left
    // or upper half of the range needs: 65036 becomes -500.
    case SB_THUMBTRACK: p = int(short(WORD(pos))); break;
    case SB_TOP: p = SaturateToInt(-0.5 * world); break;
    case SB_BOTTOM: p = SaturateToInt(0.5 * world); break;
    case kScrollQuarterBack: p = c - SaturateToInt(0.25 * w); break;
    case kScrollQuarterForward: p = c + SaturateToInt(0.25 * w); break;
    // Codes not handled here leave before MarkModified, so they do not count as a change to the
    // document.
    default: return;
  }
  // The end of a thumb drag passes even when the centre is already there, because the last tracked
  // picture was a fast one without markers and needs a full repaint.
  if (p != c || code == SB_THUMBPOSITION) {
    const int low = SaturateToInt(-world) / 2;
    const int high = SaturateToInt(world) / 2;
    // Keeps the centre within the range UpdateScrollBars set: with a world width of 1000, a target
    // of 700 becomes 500.
    p = std::max(low, std::min(p, high));
    SetScrollPos(bar, p);
    if (code == SB_THUMBTRACK) m_fastRedraw = TRUE;
    // The other coordinate loses its fraction too, so after a scroll both are whole numbers: 12.7
    // becomes 12.
    if (horizontal)
      projection.SetCenter(double(p), std::trunc(projection.GetCenterY()));
    else
      projection.SetCenter(std::trunc(projection.GetCenterX()), double(p));
    Invalidate(TRUE);
  }
  MarkModified();
}

void CPrismalView::OnHScroll(UINT code, UINT pos, CScrollBar*) {
  if (m_record) Scroll(SB_HORZ, code, pos);
}

void CPrismalView::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  if (m_record) Scroll(SB_VERT, code, pos);
}

void CPrismalView::OnSize(UINT, int cx, int cy) {
  // Sizes can arrive while there is no record, before OnCreate has bound one or after OnDestroy;
  // there is no projection to update then.
  if (!m_record) return;
  GetProjection().SetClientRect(RECT{0, 0, cx, cy});
  // The projection scales with the width and the axis corner sits at the bottom: all of the
  // picture moves, as with a window class that redraws on every size change.
  Invalidate(TRUE);
  // The size the frame's first show brings is where the view starts, not the user's change.
  if (!m_sized) {
    m_sized = TRUE;
    return;
  }
  MarkModified();
}

void CPrismalView::OnViewRedraw() {
  SetStatusText("Redrawing current view");
  Invalidate(TRUE);
}
