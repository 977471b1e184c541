// Centring and zooming views on the selection.
#include <algorithm>

#include "scene/boundingbox.h"
#include "scene/workspace.h"

int CPrismalDoc::GetSelectionExtent(BOOL zoom, KViewRecord* view) {
  KBoundingBox box;
  box.Reset();
  for (KDrawable* item : GetSelection()) item->ExtendBounds(box);
  box.UpdateCorners();
  const CVector lo = box.GetMin();
  const CVector hi = box.GetMax();
  if (zoom) {
    if (!(lo.x < hi.x && lo.y < hi.y && lo.z < hi.z)) return 1;
  } else if (!(lo.x <= hi.x)) {
    return 1;
  }

  for (const auto& record : m_views) {
    if (view && record.get() != view) continue;
    KViewTran& projection = record->GetProjection();
    double a, b, w, h;
    switch (projection.GetViewType()) {
      case kViewTop:
        a = lo.y, b = lo.x, w = hi.y - lo.y, h = hi.x - lo.x;
        break;
      case kViewFront:
        a = lo.y, b = -hi.z, w = hi.y - lo.y, h = hi.z - lo.z;
        break;
      case kViewRight:
        a = -hi.x, b = -hi.z, w = hi.x - lo.x, h = hi.z - lo.z;
        break;
      default:
        continue;  // camera views keep their camera's picture
    }
    if (zoom) {
      // The box fits the window's proportions; a window of no height has none, and the width
      // alone decides.
      const RECT& client = projection.GetClientRect();
      double width = w;
      if (client.bottom != 0) width = std::max(w, h * (double(client.right) / double(client.bottom)));
      projection.SetViewWidth(width);
    }
    projection.SetCenter(a + 0.5 * w, b + 0.5 * h);
    if (m_windows) {
      m_windows->InvalidateView(*record);
      m_windows->UpdateScrollBars(*record);
    }
  }
  return 0;
}
