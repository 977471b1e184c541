// The modelling view's side of the edit modes: its cursor, which follows the workspace's edit
// mode and drag restriction and the view's zoom modes, and the end of the zoom modes.
#include "app/kestrane_app.h"
#include "app/prismal_view.h"
#include "platform/core/status_text.h"
#include "scene/workspace.h"

namespace {

// The application's cursors in the order it loads them: three per edit mode (no restriction,
// horizontal only, vertical only) for select, add, scale, rotate and move; then zoom drag and
// zoom box.
constexpr int kZoomDragCursor = 15;
constexpr int kZoomBoxCursor = 16;

HCURSOR ApplicationCursor(int index) {
  auto* app = dynamic_cast<CKestraneApp*>(AfxGetApp());
  return app && index >= 0 && index < 17 ? app->m_cursors[index] : nullptr;
}

}  // namespace

void CPrismalView::RefreshCursor() {
  const CPrismalDoc* doc = GetDocument();
  HCURSOR cursor = nullptr;  // camera views keep the arrow
  if (doc && !GetProjection().IsCameraView()) {
    if (m_zoomBoxMode) {
      cursor = ApplicationCursor(kZoomBoxCursor);
    } else if (m_zoomDragMode) {
      cursor = ApplicationCursor(kZoomDragCursor);
    } else if (doc->m_editMode >= kModeSelect && doc->m_editMode <= kModeMove && doc->m_dragRestriction >= kDragFree &&
               doc->m_dragRestriction <= kDragVerticalOnly) {
      cursor = ApplicationCursor((doc->m_editMode - kModeSelect) * 3 + doc->m_dragRestriction);
    }
  }
  SetClassCursor(cursor);
}

void CPrismalView::EndZoomModes() {
  if (m_zoomDragMode) {
    m_zoomDragMode = FALSE;
    SetStatusText("Done Zooming");
    RefreshCursor();
  }
  if (m_zoomBoxMode) {
    m_zoomBoxMode = FALSE;
    SetStatusText("Done Zooming");
    RefreshCursor();
  }
}
