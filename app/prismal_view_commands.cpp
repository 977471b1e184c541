// The commands a modelling view handles itself: the zoom modes, the view's property sheet,
// Notify All, Window > New, the view types, the arrow keys, centring on the selection and the
// export of the view as a metafile with a separate placeable header.
#include "app/prismal_view.h"
#include "app/property_sheets.h"
#include "platform/core/metafile_dc.h"
#include "platform/core/safe_save.h"
#include "platform/core/status_text.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/frame.h"
#include "platform/ui/window_dc.h"
#include "resources/ids.h"
#include "scene/workspace.h"

namespace {

// The projection's own centre and widths, which its getters hide in a camera view.
struct StoredFields {
  double centerX, centerY, viewWidth, worldWidth;
};

// The values are read from a copy switched to the front type, where the getters return the stored
// fields; the caller's projection keeps its own type.
StoredFields StoredFieldsOf(const KViewTran& projection) {
  KViewTran copy;
  copy = projection;
  copy.SetViewType(kViewFront);
  return StoredFields{copy.GetCenterX(), copy.GetCenterY(), copy.GetViewWidth(), copy.GetWorldWidth()};
}

// The workspace camera the projection looks through; null for its own default camera.
KCamera* WorkspaceCameraOf(const KViewTran& projection) {
  return projection.HasDefaultCamera() ? nullptr : projection.GetCamera();
}

// The metafile's logical window and the placeable header's picture size.
constexpr int kMetafileWidth = 1024;
// The drawing runs in logical units of 1024 by 768. The header states the size separately: 5100 by
// 3840 at 1000 units per inch is 5.1 by 3.84 inches.
constexpr int kMetafileHeight = 768;
constexpr short kHeaderRight = 5100;
constexpr short kHeaderBottom = 3840;
constexpr WORD kHeaderUnitsPerInch = 1000;

}  // namespace

// ---- Zoom modes ----

void CPrismalView::SetZoomDragMode(BOOL on) {
  // Any nonzero argument becomes TRUE, so the comparison with the stored flag holds: a 2 passed
  // while the mode is on returns here instead of switching it on again.
  on = on ? TRUE : FALSE;
  if (on == m_zoomDragMode) return;
  if (on) {
    if (m_zoomBoxMode) {
      // The other mode's flag goes down before RefreshCursor, which picks the cursor from the two
      // flags; with both set, the box cursor would win.
      m_zoomBoxMode = FALSE;
      SetStatusText("Done Zooming");
      RefreshCursor();
    }
    m_zoomDragMode = TRUE;
    SetStatusText("Click and drag to zoom the current view.");
  } else {
    m_zoomDragMode = FALSE;
    SetStatusText("Done Zooming");
  }
  RefreshCursor();
}

// Mirror of SetZoomDragMode. Together they keep at most one of the two flags set.
void CPrismalView::SetZoomBoxMode(BOOL on) {
  on = on ? TRUE : FALSE;
  if (on == m_zoomBoxMode) return;
  if (on) {
    if (m_zoomDragMode) {
      m_zoomDragMode = FALSE;
      SetStatusText("Done Zooming");
      RefreshCursor();
    }
    m_zoomBoxMode = TRUE;
    SetStatusText("Click and drag out a box to zoom the current view.");
  } else {
    m_zoomBoxMode = FALSE;
    SetStatusText("Done Zooming");
  }
  RefreshCursor();
}

void CPrismalView::OnViewZoom() { SetZoomDragMode(!m_zoomDragMode); }

void CPrismalView::OnViewZoomBox() { SetZoomBoxMode(!m_zoomBoxMode); }

void CPrismalView::OnUpdateViewZoom(CCmdUI* ui) {
  // The record is tested first because GetProjection dereferences it. Camera views have no zoom
  // modes, so the command is greyed there.
  ui->Enable(m_record && !GetProjection().IsCameraView());
  ui->SetCheck(m_zoomDragMode ? 1 : 0);
}

void CPrismalView::OnUpdateViewZoomBox(CCmdUI* ui) {
  ui->Enable(m_record && !GetProjection().IsCameraView());
  ui->SetCheck(m_zoomBoxMode ? 1 : 0);
}

// ---- View properties, Notify All, New ----

void CPrismalView::OnViewProperties() {
  CPrismalDoc* doc = GetDocument();
  if (!doc || !m_record) return;
  if (GetProjection().IsCameraView()) {
    // A cancelled sheet returns before the scroll bars, the repaint and the modified mark.
    if (!EditCameraViewProperties(*doc, *m_record)) return;
    UpdateScrollBars();
    Invalidate(TRUE);
  } else {
    // Only the sheet call can turn this on; otherwise an accepted edit updates the scroll bars and
    // marks the document without a repaint.
    BOOL redraw = FALSE;
    if (!EditParallelViewProperties(*m_record, m_gridSnap, redraw)) return;
    UpdateScrollBars();
    if (redraw) Invalidate(TRUE);
  }
  doc->MarkModified();
}

// Pushes the widths, grid spacing, snap setting and camera to each other view of the same kind.
// Centres are not copied, so the views keep looking where they did.
void CPrismalView::OnViewNotifyAll() {
  CPrismalDoc* doc = GetDocument();
  if (!doc || !m_record) return;
  SetStatusText("Notifying other views of this view's properties");
  const KViewTran& source = GetProjection();
  const StoredFields from = StoredFieldsOf(source);
  // Null when this view uses its default camera, which belongs to its own projection and is not
  // handed to another view.
  KCamera* camera = WorkspaceCameraOf(source);
  for (CDocumentObserver* observer : doc->Observers()) {
    auto* view = dynamic_cast<CPrismalView*>(observer);
    // The document's observers need not be modelling views; the cast drops the others, and this
    // view skips itself.
    if (!view || view == this || !view->m_record) continue;
    KViewTran& target = view->GetProjection();
    // Parallel views match each other whatever their direction: a front view updates top and right
    // views but no camera view.
    if (target.IsCameraView() != source.IsCameraView()) continue;
    // The old values are taken before the setters below overwrite them. World width and snap are
    // copied too but do not by themselves cause a repaint.
    const StoredFields before = StoredFieldsOf(target);
    const bool redraw = before.viewWidth != from.viewWidth ||
                        view->m_record->GetGridSpacing() != m_record->GetGridSpacing() ||
                        (target.IsCameraView() && WorkspaceCameraOf(target) != camera);
    target.SetWorldWidth(from.worldWidth);
    target.SetViewWidth(from.viewWidth);
    view->m_record->SetGridSpacing(m_record->GetGridSpacing());
    view->m_gridSnap = m_gridSnap;
    target.SetCamera(camera);
    view->UpdateScrollBars();
    if (redraw) view->Invalidate(TRUE);
  }
  // The other views' records changed: the workspace file must hold them.
  doc->MarkModified();
}

void CPrismalView::OnWindowNew() {
  CPrismalDoc* doc = GetDocument();
  CDocTemplate* tmpl = doc ? CDocManager::GetDocTemplate(doc) : nullptr;
  if (!tmpl || !m_record) return;
  // The document is passed in, so the new frame shows this same workspace rather than a new one.
  CMDIChildWnd* frame = tmpl->CreateNewFrame(doc, nullptr);
  if (!frame) return;
  // The initial update runs before the copying below, so it cannot overwrite the copied settings.
  tmpl->InitialUpdateFrame(frame, doc, TRUE);
  auto* view = dynamic_cast<CPrismalView*>(frame->GetActiveView());
  if (!view || !view->m_record) return;
  // The projection's assignment keeps the new view's own client rectangle and default camera.
  view->GetProjection() = GetProjection();
  view->m_record->SetGridSpacing(m_record->GetGridSpacing());
  view->m_gridSnap = m_gridSnap;
  view->m_record->SetName(m_record->GetName());
  // Comes after the name and projection are set, because it also rebuilds the frame's caption from
  // them.
  view->UpdateScrollBars();
  doc->MarkModified();
  SetStatusText("New view added");
}

// ---- View types ----

void CPrismalView::ChangeViewType(BYTE type) {
  // Choosing the type already shown does nothing, so it does not mark the document modified.
  if (!m_record || GetProjection().GetViewType() == type) return;
  SetViewType(type);
  Invalidate(TRUE);
  UpdateScrollBars();
  // The view record holds the type: the workspace file must follow.
  if (CPrismalDoc* doc = GetDocument()) doc->MarkModified();
}

void CPrismalView::OnViewTypeTop() { ChangeViewType(kViewTop); }
void CPrismalView::OnViewTypeFront() { ChangeViewType(kViewFront); }
void CPrismalView::OnViewTypeRight() { ChangeViewType(kViewRight); }
void CPrismalView::OnViewTypeCamera() { ChangeViewType(kViewCamera); }

void CPrismalView::OnUpdateViewType(CCmdUI* ui) {
  // The command ids must run in the order of the view types. With kViewTop as 1, the id two past
  // ID_VIEW_TYPE_TOP gives 2 + 1 = 3, the right view.
  const int type = int(ui->m_nID) - int(ID_VIEW_TYPE_TOP) + kViewTop;
  ui->SetCheck(m_record && GetProjection().GetViewType() == type ? 1 : 0);
}

// ---- Arrow keys ----

void CPrismalView::OnScrollUp() { OnVScroll(SB_LINEUP, 0, nullptr); }
void CPrismalView::OnScrollDown() { OnVScroll(SB_LINEDOWN, 0, nullptr); }
void CPrismalView::OnScrollLeft() { OnHScroll(SB_LINELEFT, 0, nullptr); }
void CPrismalView::OnScrollRight() { OnHScroll(SB_LINERIGHT, 0, nullptr); }

// ---- Centring on the selection ----

void CPrismalView::OnZoomObject() {
  CPrismalDoc* doc = GetDocument();
  if (!doc || !m_record) return;
  // A nonzero result means the selection was too small to use. TRUE asks for zooming as well as
  // centring; OnCenterObject passes FALSE.
  if (doc->GetSelectionExtent(TRUE, m_record) != 0)
    SetStatusText("Not enough selected to center and zoom");
  else
    SetStatusText("Centered and zoomed current view onto the selection");
}

void CPrismalView::OnCenterObject() {
  CPrismalDoc* doc = GetDocument();
  if (!doc || !m_record) return;
  if (doc->GetSelectionExtent(FALSE, m_record) != 0)
    SetStatusText("Not enough selected to center");
  else
    SetStatusText("Centered current view onto the selection");
}

// ---- Metafile export ----

void CPrismalView::OnSaveMetafile() {
  if (!m_record) return;
  {
    // This block ends the metafile's life before the header is written. A failed Create throws
    // here, so no header is written for a picture that could not be started.
    CMetaFileDC metafile;
    CFileException error;
    if (!metafile.Create("view.npm", &error)) throw error;
    // A metafile DC has no device to ask about itself, so queries made while drawing are answered
    // by the view's window DC.
    CClientDC attrib(this);
    metafile.SetAttribDC(&attrib);
    metafile.SetWindowOrg(0, 0);
    metafile.SetWindowExt(kMetafileWidth, kMetafileHeight);
    // The same drawing code as for the screen, so the export follows the view's current projection
    // and grid.
    OnDraw(&metafile);
    metafile.Close();
  }
  KPlaceableHeader header;
  header.left = 0;
  header.top = 0;
  header.right = kHeaderRight;
  header.bottom = kHeaderBottom;
  header.unitsPerInch = kHeaderUnitsPerInch;
  header.checksum = 0;
  const std::vector<BYTE> bytes = header.ToBytes();
  CSafeSaveFile file(CString("view.hed"));
  file.Write(bytes.data(), UINT(bytes.size()));
  file.Commit();
}
