// Mouse editing of a workspace view: picking, the rubber band, element drags, transform drags,
// add mode and the zoom arithmetic, on the document and the view's projection.
#include "scene/workspace_drag.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/status_text.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/light.h"
#include "scene/viewtran.h"
#include "scene/workspace.h"

namespace {

// The key flag of mouse messages that keeps the rest of the selection.
constexpr UINT kControlKey = 0x0008;

// Copies the pointers out, so that a loop can select elements, which may reorder the list, without
// holding a position in it.
std::vector<KDrawable*> Members(const KObList& list) {
  std::vector<KDrawable*> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(static_cast<KDrawable*>(list.GetNext(pos)));
  return out;
}

std::vector<KDrawable*> SelectedMembers(const KObList* list) {
  std::vector<KDrawable*> out;
  if (!list) return out;
  for (KDrawable* e : Members(*list))
    if (e->IsSelected()) out.push_back(e);
  return out;
}

CString ElementText(const CPrismalDoc& doc, KRoot* root, KDrawable* element) {
  return root->GetLevelName(doc.m_level) + " " + root->GetElementName(doc.m_level, element);
}

// Selects or deselects an element of a root's level list. At level 0 the element stands for
// the root: the object list takes the root's change, so that its count and order follow.
void SelectElement(CPrismalDoc& doc, KRoot* root, KObList& list, KDrawable* element, BOOL select) {
  // At level 0 the list may already have flipped the root's own flag. The flag is put back first,
  // so that m_objects.Select meets the old state and makes the change itself: a root that was
  // FALSE goes back to FALSE and is then selected through m_objects.
  const BOOL was = root->IsSelected();
  list.Select(element, select);
  if (doc.m_level == kLevelRoot && root->IsSelected() != was) {
    root->Select(was);
    doc.m_objects.Select(root, was ? FALSE : TRUE);
  }
}

// A selection at the current level that appeared or disappeared marks the document modified
// through SetLevel (unchanged level).
void FollowSelectionChange(CPrismalDoc& doc, BOOL before) {
  // The caller must read the earlier state before it changes the selection, or the two values are
  // equal and SetLevel is not called.
  if (doc.HasSelectedComponents() != before) doc.SetLevel(doc.m_level);
}

KPlacementBar* PlacementBar(CPrismalDoc& doc) {
  return doc.GetWindows() ? doc.GetWindows()->GetPlacementBar() : nullptr;
}

void ShowPlacement(CPrismalDoc& doc, const CVector& absolute, const CVector& relative) {
  if (KPlacementBar* bar = PlacementBar(doc)) bar->SetXYZ(absolute, relative);
}

// The component of a world point across the view plane.
CVector OnViewPlane(const KViewTran& projection, CVector p) {
  // Drops the coordinate along the line of sight: (3, 4, 5) becomes (3, 4, 0) in the top view.
  // Other view types keep the point whole.
  switch (projection.GetViewType()) {
    case kViewTop: p.z = 0.0; break;
    case kViewFront: p.x = 0.0; break;
    case kViewRight: p.y = 0.0; break;
    default: break;
  }
  return p;
}

// TransformStep divides by the factor of the step before, and 1 + a.x / w falls to 0 after a drag
// of one view width to the negative side, so the factor has a floor. A NaN fails the comparison
// and gives the floor too.
double ClampScale(double factor) { return factor > kMinDragScale ? factor : kMinDragScale; }

}  // namespace

// ---- Drag state ----

void KDragState::Begin(const CPrismalDoc& doc, const KViewTran& projection, int x, int y) {
  m_pressX = x;
  m_pressY = y;
  // Zoom drags are worked out from this width, not from the current one, which they change as they
  // go.
  m_viewWidthAtPress = projection.GetViewWidth();
  m_bandShown = FALSE;
  // The screen coordinate held fixed for the whole drag: y for a horizontal drag, x for a vertical
  // one. DragMove puts it in place of the pointer's.
  if (doc.m_dragRestriction == kDragHorizontalOnly) m_restricted = y;
  else if (doc.m_dragRestriction == kDragVerticalOnly) m_restricted = x;
  m_translation = CVector(0.0, 0.0, 0.0);
  m_currentScale = CVector(1.0, 1.0, 1.0);
  // The deselect pointers are not reset; they count only while m_deselectOnRelease is set.
  m_hit = m_bandSelection = m_firstMovePending = m_picked = m_moved = m_deselectOnRelease = m_timerRunning = FALSE;
  m_pressPoint = projection.ScreenToWorld(x, y);
  m_lastPoint = m_corner1 = m_corner2 = m_pressPoint;
}

// ---- Snapping and the band ----

CVector SnapToGrid(const CVector& point, BOOL snap, double spacing) {
  // A spacing of 0 or less (the view page accepts it) would divide by zero: no snapping.
  if (!snap || !(spacing > 0.0) || !std::isfinite(spacing)) return point;
  auto one = [spacing](double value) {
    // With a spacing of 0.5, 1.3 gives q = 2.6, which rounds to 3 and comes back as 1.5.
    const double q = value / spacing;
    // Coordinates beyond the integer range are left as they are.
    if (!(std::fabs(q) < 2.0e9)) return value;
    return double(RoundHalfToZero(q)) * spacing;
  };
  return CVector(one(point.x), one(point.y), one(point.z));
}

// The corners are kept in world coordinates, so the band stays on its place in the scene when the
// view scrolls under it. Min and max allow a drag in any direction: corners at (40, 10) and (15,
// 30) give left 15, top 10, right 40, bottom 30.
RECT BandRect(const KViewTran& projection, const KDragState& drag) {
  const POINT a = projection.WorldToScreen(drag.m_corner1);
  const POINT b = projection.WorldToScreen(drag.m_corner2);
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// ---- Picking ----

void SelectAtPoint(CPrismalDoc& doc, KViewTran& projection, UINT flags, int x, int y, KDragState& drag) {
  (void)x;
  (void)y;
  const int level = doc.m_level;
  const std::vector<KRoot*> roots = doc.GetCandidateRoots();
  KDrawable* picked = nullptr;
  KRoot* pickedRoot = nullptr;
  for (KRoot* root : roots) {
    KObList* list = root->GetList(level);
    if (!list) continue;
    for (KDrawable* e : Members(*list)) {
      // Any result other than -1.0 counts as a hit. The first hit in root and list order wins,
      // even if a later element lies closer to the pointer.
      if (projection.HitTest(drag.m_pressPoint, e->GetPosition()) != -1.0) {
        picked = e;
        pickedRoot = root;
        break;
      }
    }
    if (picked) break;
  }

  if (picked) {
    drag.m_hit = TRUE;
    // Kept for the whole drag: FollowPointer measures each element's falloff distance from here.
    drag.m_pickedPosition = picked->GetPosition();
    // The drag starts from the element, not from the pointer, so the first step also closes the
    // gap between them and a snapped drag puts the element on the grid.
    drag.m_lastPoint = OnViewPlane(projection, picked->GetPosition());
    // A press on a selected element may be the start of a drag, so its deselection waits for
    // DragRelease, which does it only if the pointer has not moved.
    if (picked->IsSelected()) {
      drag.m_deselectOnRelease = TRUE;
      drag.m_deselectElement = picked;
      drag.m_deselectRoot = pickedRoot;
      drag.m_deselectLevel = level;
    } else {
      const BOOL before = doc.HasSelectedComponents();
      SelectElement(doc, pickedRoot, *pickedRoot->GetList(level), picked, TRUE);
      SetStatusText("Selected " + ElementText(doc, pickedRoot, picked));
      doc.SendHint(CPrismalDoc::kHintDrawMarker, picked);
      FollowSelectionChange(doc, before);
    }
    // No move has begun yet. FollowPointer clears this on its first step, and the release ends a
    // move only when it is clear.
    drag.m_firstMovePending = TRUE;
    drag.m_picked = TRUE;
  } else {
    drag.m_bandSelection = TRUE;
    drag.m_bandShown = TRUE;
  }

  // Without Control everything but the picked element is deselected, even when that element was
  // selected already. Dragging a group by one of its members therefore needs Control held down.
  if (!(flags & kControlKey)) {
    for (KRoot* root : doc.GetCandidateRoots()) {
      KObList* list = root->GetList(level);
      for (KDrawable* e : SelectedMembers(list)) {
        if (e == picked) continue;
        const BOOL before = doc.HasSelectedComponents();
        SelectElement(doc, root, *list, e, FALSE);
        doc.SendHint(CPrismalDoc::kHintDrawMarker, e);
        FollowSelectionChange(doc, before);
      }
    }
    if (!picked) SetStatusText("Deselected All");
  }
  doc.SyncObjectListSelection(TRUE);
}

// ---- Press, movement and release ----

void DragPress(CPrismalDoc& doc, KDragView& view, KDragState& drag, UINT flags, int x, int y) {
  KViewTran& projection = view.DragProjection();
  // Must come first: it clears the flags that the zoom box and SelectAtPoint set below.
  drag.Begin(doc, projection, x, y);
  const KDragView::ZoomMode zoom = view.DragZoomMode();
  if (zoom == KDragView::kZoomBox) drag.m_bandShown = TRUE;
  // While a zoom mode is on, the press neither adds nor selects.
  if (zoom == KDragView::kNoZoom) {
    if (doc.m_editMode == kModeAdd) AddAtPoint(doc, view, x, y, kAddAsk);
    else if (doc.m_editMode == kModeSelect) SelectAtPoint(doc, projection, flags, x, y, drag);
  }
  if (drag.m_bandShown) view.DrawBand(BandRect(projection, drag));
}

void DragHover(CPrismalDoc& doc, KDragView& view, int x, int y) {
  const CVector p = SnapToGrid(view.DragProjection().ScreenToWorld(x, y), view.DragGridSnap(), view.DragGridSpacing());
  // No drag is running, so the same point serves as absolute and relative position.
  if (doc.m_editMode == kModeSelect || doc.m_editMode == kModeAdd) ShowPlacement(doc, p, p);
}

namespace {

// Scale, rotate and move drags act on the whole selection at the level.
void TransformStep(CPrismalDoc& doc, KDragState& drag, const CVector& d, double w) {
  // The whole movement since the press; DragMove has already added d to it.
  const CVector& a = drag.m_translation;
  // A movement of one view width makes 180, and the components shift by one place: x movement goes
  // into y, y into z, z into x. With w = 200, a d.x of 10 adds 9 to the y rotation.
  const CVector r = CVector(d.z, d.x, d.y) * (180.0 / w);
  const CVector turned = CVector(a.z, a.x, a.y) * (180.0 / w);
  // Factors are taken from the whole movement, and each step multiplies by now / before, so steps
  // do not compound. With w = 100, a.x of 10 then 20 gives 1.1 then 1.2, and an element of scale 2
  // goes to 2.2 and then to 2.4, which is 2 * 1.2.
  drag.m_previousScale = drag.m_currentScale;
  drag.m_currentScale = CVector(ClampScale(1.0 + a.x / w), ClampScale(1.0 + a.y / w), ClampScale(1.0 + a.z / w));
  const CVector& now = drag.m_currentScale;
  const CVector& before = drag.m_previousScale;
  const int level = doc.m_level;
  // The placement bar shows the values of the first selected element only, counted over all roots.
  bool first = true;
  for (KRoot* root : doc.GetCandidateRoots()) {
    const std::vector<KDrawable*> selected = SelectedMembers(root->GetList(level));
    if (selected.empty()) continue;
    // The invert hints go out in pairs, once with the old geometry and once with the new. A path
    // that leaves between them would break the pairing.
    doc.SendHint(CPrismalDoc::kHintInvertLevel, root);
    for (KDrawable* e : selected) {
      doc.SendHint(CPrismalDoc::kHintInvertMarker, e);
      switch (doc.m_editMode) {
        case kModeScale: {
          const CVector s = e->GetScale();
          root->ScaleElement(level, e, CVector(s.x * now.x / before.x, s.y * now.y / before.y, s.z * now.z / before.z), now);
          if (first) ShowPlacement(doc, e->GetScale(), now);
          break;
        }
        case kModeRotate:
          root->RotateElement(level, e, e->GetRotation() + r, turned);
          if (first) ShowPlacement(doc, e->GetRotation(), turned);
          break;
        default:
          root->MoveElement(level, e, e->GetPosition() + d, a);
          if (first) ShowPlacement(doc, e->GetPosition(), a);
          break;
      }
      first = false;
      doc.SendHint(CPrismalDoc::kHintInvertMarker, e);
    }
    doc.SendHint(CPrismalDoc::kHintInvertLevel, root);
  }
}

// The picked selection follows the pointer, each element by its curved-drag weight.
void FollowPointer(CPrismalDoc& doc, KDragState& drag, const CVector& d) {
  doc.MarkModified();
  // Copied before it is cleared, because all roots of this step must still be treated as being on
  // their first step.
  const bool first = drag.m_firstMovePending != FALSE;
  drag.m_firstMovePending = FALSE;
  const int level = doc.m_level;
  const CVector& a = drag.m_translation;
  std::vector<KRoot*> moved;
  for (KRoot* root : doc.GetCandidateRoots()) {
    const std::vector<KDrawable*> selected = SelectedMembers(root->GetList(level));
    // Marks are cleared on every candidate root, also on those with nothing selected, before the
    // polygons of the moving points are marked.
    if (first) {
      root->ClearPolygonMarks(level);
      for (KDrawable* e : selected) root->MarkPolygonsWithPoint(level, e);
    }
    if (selected.empty()) continue;
    moved.push_back(root);
    // The first step erases the normal drawing. Later steps invert what the loop at the end of the
    // previous step put there.
    doc.SendHint(first ? CPrismalDoc::kHintEraseLevel : CPrismalDoc::kHintInvertLevel, root);
    for (KDrawable* e : selected) {
      doc.SendHint(first ? CPrismalDoc::kHintEraseMarker : CPrismalDoc::kHintInvertMarker, e);
      if (first) {
        // Weights are set once, from the distances at the start, so they stay the same while the
        // elements move apart. At root level everything moves in full.
        const double weight = level == kLevelRoot ? 1.0 : doc.GetDragFalloff((drag.m_pickedPosition - e->GetPosition()).Length());
        e->SetDragWeight(weight);
      }
      const double w = e->GetDragWeight();
      // With a weight of 0.5, a step of 4 moves the element by 2. BeginMove opens the move and
      // EndElementMove must close it with EndMove.
      if (first) root->BeginMove(level, e, e->GetPosition() + d * w, a * w);
      else root->MoveElement(level, e, e->GetPosition() + d * w, a * w);
    }
  }
  for (KRoot* root : moved) {
    for (KDrawable* e : SelectedMembers(root->GetList(level))) doc.SendHint(CPrismalDoc::kHintInvertMarker, e);
    doc.SendHint(CPrismalDoc::kHintInvertLevel, root);
  }
}

// The element move of a select drag ends where the elements are.
void EndElementMove(CPrismalDoc& doc, KDragState& drag) {
  const int level = doc.m_level;
  for (KRoot* root : doc.GetCandidateRoots()) {
    const std::vector<KDrawable*> selected = SelectedMembers(root->GetList(level));
    if (selected.empty()) continue;
    // Takes back the inverted drawing that the last FollowPointer step left, before the normal
    // drawing is sent below.
    doc.SendHint(CPrismalDoc::kHintInvertLevel, root);
    for (KDrawable* e : selected) {
      doc.SendHint(CPrismalDoc::kHintInvertMarker, e);
      root->EndMove(level, e, e->GetPosition(), drag.m_translation * e->GetDragWeight());
    }
    doc.SendHint(CPrismalDoc::kHintDrawLevel, root);
    for (KDrawable* e : selected) doc.SendHint(CPrismalDoc::kHintDrawMarker, e);
    // Views that look through a moved camera now show something else and must be redrawn.
    if (auto* camera = dynamic_cast<KCamera*>(root)) doc.InvalidateCameraViews(camera);
  }
  // Keeps a later release or cancel from ending the same move twice.
  drag.m_picked = FALSE;
}

void RemoveBand(KDragView& view, KDragState& drag) {
  // Drawing the band a second time over the same rectangle removes it, so a call without a band on
  // screen would leave one behind.
  if (!drag.m_bandShown) return;
  view.DrawBand(BandRect(view.DragProjection(), drag));
  drag.m_bandShown = FALSE;
}

void StopTimer(KDragView& view, KDragState& drag) {
  if (!drag.m_timerRunning) return;
  view.StopScrollTimer();
  drag.m_timerRunning = FALSE;
}

}  // namespace

void DragMove(CPrismalDoc& doc, KDragView& view, KDragState& drag, int x, int y) {
  KViewTran& projection = view.DragProjection();
  // Until the pointer is more than one pixel from the press in x or y, the press still counts as a
  // click. After that, every movement counts, even back to the start.
  if (!drag.m_moved) {
    if (std::abs(x - drag.m_pressX) <= 1 && std::abs(y - drag.m_pressY) <= 1) return;
    drag.m_moved = TRUE;
  }
  // The old band is removed before the corner changes, because its rectangle is worked out from
  // the corners.
  if (drag.m_bandShown) {
    view.DrawBand(BandRect(projection, drag));
    drag.m_corner2 = projection.ScreenToWorld(x, y);
    view.DrawBand(BandRect(projection, drag));
  }
  const KDragView::ZoomMode zoom = view.DragZoomMode();
  if (zoom == KDragView::kZoomDrag) view.ZoomByDrag(drag.m_pressX, drag.m_pressY, x, y, drag.m_viewWidthAtPress);

  int rx = x, ry = y;
  if (doc.m_dragRestriction == kDragHorizontalOnly) ry = drag.m_restricted;
  else if (doc.m_dragRestriction == kDragVerticalOnly) rx = drag.m_restricted;
  // Snapping comes after the restriction, so the held coordinate is snapped as well.
  const CVector p = SnapToGrid(projection.ScreenToWorld(rx, ry), view.DragGridSnap(), view.DragGridSpacing());
  const CVector d = p - drag.m_lastPoint;
  drag.m_translation += d;
  drag.m_lastPoint = p;
  if (zoom == KDragView::kZoomDrag) return;

  const int mode = doc.m_editMode;
  // These drags scroll the view while the pointer is outside the client area; the right and bottom
  // edges count as outside. If the timer cannot be started, the flag stays FALSE and the next
  // movement tries again.
  if (mode == kModeSelect || mode == kModeMove || zoom == KDragView::kZoomBox) {
    const RECT& client = projection.GetClientRect();
    const bool inside = x >= client.left && x < client.right && y >= client.top && y < client.bottom;
    if (inside) StopTimer(view, drag);
    else if (!drag.m_timerRunning) drag.m_timerRunning = view.StartScrollTimer() ? TRUE : FALSE;
  }
  if (zoom == KDragView::kZoomBox) return;

  if (mode == kModeScale || mode == kModeRotate || mode == kModeMove) {
    const double w = projection.GetViewWidth();
    // A view without width cannot turn a movement into an angle or a factor.
    if (w > 0.0 && std::isfinite(w)) TransformStep(doc, drag, d, w);
  } else if (mode == kModeSelect || mode == kModeAdd) {
    ShowPlacement(doc, p, drag.m_translation);
    // In add mode m_hit stays FALSE, since only SelectAtPoint sets it, so there only the placement
    // bar follows the pointer.
    if (drag.m_hit && drag.m_moved) FollowPointer(doc, drag, d);
  }
}

void DragRelease(CPrismalDoc& doc, KDragView& view, KDragState& drag) {
  KViewTran& projection = view.DragProjection();
  StopTimer(view, drag);
  RECT band{0, 0, 0, 0};
  if (drag.m_bandShown) {
    band = BandRect(projection, drag);
    RemoveBand(view, drag);
    // A band without width or height, as after a plain click, selects nothing, and in zoom box
    // mode it does not zoom.
    if (band.right == band.left || band.bottom == band.top) {
      drag.m_bandSelection = FALSE;
      return;
    }
  }
  const KDragView::ZoomMode zoom = view.DragZoomMode();
  if (zoom == KDragView::kZoomDrag) {
    view.EndZoomDrag();
    return;
  }
  if (zoom == KDragView::kZoomBox) {
    view.EndZoomBox(band);
    return;
  }
  const int mode = doc.m_editMode;
  if (mode != kModeSelect && mode != kModeAdd) return;
  const int level = doc.m_level;

  if (!drag.m_moved && drag.m_deselectOnRelease) {
    drag.m_deselectOnRelease = FALSE;
    KRoot* root = drag.m_deselectRoot;
    KDrawable* e = drag.m_deselectElement;
    // The root is looked up in the object list before it is used, and then the element in the
    // root's list, since either may have gone since the press. A level changed in between also
    // drops the deselection.
    KObList* list = root && doc.m_objects.Find(root) ? root->GetList(drag.m_deselectLevel) : nullptr;
    if (list && list->Find(e) && drag.m_deselectLevel == level) {
      const BOOL before = doc.HasSelectedComponents();
      SelectElement(doc, root, *list, e, FALSE);
      SetStatusText("Deselected " + ElementText(doc, root, e));
      doc.SendHint(CPrismalDoc::kHintDrawMarker, e);
      FollowSelectionChange(doc, before);
      doc.SyncObjectListSelection(TRUE);
    }
  } else if (drag.m_bandSelection) {
    drag.m_bandSelection = FALSE;
    int newly = 0;
    KRoot* lastRoot = nullptr;
    KDrawable* last = nullptr;
    for (KRoot* root : doc.GetCandidateRoots()) {
      KObList* list = root->GetList(level);
      if (!list) continue;
      for (KDrawable* e : Members(*list)) {
        // An element is inside the band when its position is; its extent does not matter. The left
        // and top edges belong to the band, the right and bottom ones do not.
        const POINT at = projection.WorldToScreen(e->GetPosition());
        if (!(at.x >= band.left && at.x < band.right && at.y >= band.top && at.y < band.bottom)) continue;
        lastRoot = root;
        last = e;
        if (e->IsSelected()) continue;
        const BOOL before = doc.HasSelectedComponents();
        SelectElement(doc, root, *list, e, TRUE);
        ++newly;
        doc.SendHint(CPrismalDoc::kHintDrawMarker, e);
        FollowSelectionChange(doc, before);
      }
    }
    if (newly == 0) SetStatusText("Nothing selected");
    else if (newly > 1) SetStatusText("Selected Group");
    else SetStatusText("Selected " + ElementText(doc, lastRoot, last));
    doc.SyncObjectListSelection(TRUE);
  } else if (drag.m_hit && drag.m_picked && !drag.m_firstMovePending) {
    // Reached only after at least one FollowPointer step, so each EndMove has its BeginMove.
    EndElementMove(doc, drag);
  }
  drag.m_picked = FALSE;
}

void DragCancel(CPrismalDoc& doc, KDragView& view, KDragState& drag) {
  StopTimer(view, drag);
  RemoveBand(view, drag);
  // With these flags cleared, a release that still arrives neither selects by band nor deselects.
  drag.m_bandSelection = FALSE;
  drag.m_deselectOnRelease = FALSE;
  // Elements that follow the pointer already stand where it took them: their move is ended
  // there, so that no root is left inside a move.
  if (drag.m_hit && drag.m_picked && !drag.m_firstMovePending) EndElementMove(doc, drag);
  drag.m_picked = FALSE;
  drag.m_hit = FALSE;
}

// ---- Adding ----

KDrawable* AddAtPoint(CPrismalDoc& doc, KDragView& view, int x, int y, int kind) {
  KViewTran& projection = view.DragProjection();
  const CVector p = SnapToGrid(projection.ScreenToWorld(x, y), view.DragGridSnap(), view.DragGridSpacing());
  const int level = doc.m_level;
  if (level == kLevelRoot) {
    // Asking only opens the menu and adds nothing; a root is made when the call names a kind.
    if (kind == kAddAsk) {
      view.ShowAddMenu(x, y);
      return nullptr;
    }
    KRoot* root = nullptr;
    CString name;
    if (kind == kAddForm) {
      // The name is fetched before the form is created, so an empty one ends the command with
      // nothing to undo.
      const CString fileName = doc.MakeFormFileName();
      if (fileName.IsEmpty()) return nullptr;
      name = fileName;
      name.MakeLower();
      // The name is the file name in lower case up to its first dot: Part.V2.x gives part.
      if (const int dot = name.Find('.'); dot >= 0) name = name.Left(dot);
      auto* form = new KObject;
      form->SetFileName(fileName);
      form->SetExternalName(name);
      root = form;
    } else if (kind == kAddLight) {
      name = doc.MakeLightName();
      if (name.IsEmpty()) return nullptr;
      root = new KLight;
    } else if (kind == kAddCamera) {
      name = doc.MakeCameraName();
      if (name.IsEmpty()) return nullptr;
      root = new KCamera;
    } else {
      return nullptr;
    }
    root->SetName(name);
    root->PlaceAt(p, projection.GetViewWidth());
    // The root joins the list before it is selected through it, and only then are the hints sent.
    doc.m_objects.AddTail(root);
    doc.m_objects.Select(root, TRUE);
    doc.SendHint(CPrismalDoc::kHintDraw, root);
    doc.SendHint(CPrismalDoc::kHintDrawMarker, root);
    doc.SetLevel(doc.m_level);
    doc.AddToObjectList(root);
    doc.MarkModified();
    SetStatusText("Added " + root->GetLevelName(level) + " " + root->GetName());
    return root;
  }

  KRoot* root = doc.GetFirstSelectedRoot();
  if (!root) return nullptr;
  // The pending element is erased while it still has its old shape, since AddElement is handed it
  // next.
  if (doc.m_pendingElement) {
    doc.SendHint(CPrismalDoc::kHintErase, doc.m_pendingElement);
    doc.SendHint(CPrismalDoc::kHintEraseMarker, doc.m_pendingElement);
  }
  KDrawable* added = root->AddElement(p, level, doc.m_pendingElement, projection);
  if (!added) return nullptr;
  doc.SendHint(doc.m_pendingElement ? kHintAddPending : CPrismalDoc::kHintDraw, added);
  doc.SendHint(CPrismalDoc::kHintDrawMarker, added);
  doc.SetLevel(doc.m_level);
  SetStatusText("Added " + ElementText(doc, root, added));
  return added;
}

// ---- Zoom arithmetic ----

double ZoomDragWidth(double widthAtPress, int dy) {
  // Each pixel is one percent of the width at the press: 200 with dy = 50 gives 300, and with dy =
  // -150 it gives -100, which is raised to 0.01. The negated test catches NaN as well.
  const double w = widthAtPress + widthAtPress * 0.01 * double(dy);
  if (!(w >= 0.01)) return 0.01;
  return std::min(w, 30000.0);
}

BOOL ZoomBoxTarget(const KViewTran& projection, const RECT& box, double& width, double& u, double& v) {
  const RECT& client = projection.GetClientRect();
  const double cw = double(client.right - client.left);
  const double ch = double(client.bottom - client.top);
  const double bw = double(box.right - box.left);
  const double bh = double(box.bottom - box.top);
  // Also refuses a box whose edges are reversed, and rules out the divisions by zero below.
  if (!(cw > 0.0 && ch > 0.0 && bw > 0.0 && bh > 0.0)) return FALSE;
  // The side that is larger in proportion decides, so the whole box fits. A client of 400 by 200
  // and a box of 100 by 100 give 100 * 400 / 200 = 200 pixels, and a view width of 80 becomes 80 /
  // 400 * 200 = 40.
  const double pixels = bw / bh > cw / ch ? bw : bh * cw / ch;
  width = projection.GetViewWidth() / cw * pixels;
  // On this return width has already been overwritten, while u and v have not, so callers should
  // use the results only after TRUE.
  if (!(width >= 0.01) || !std::isfinite(width)) return FALSE;
  projection.ScreenToWorld2D(int((long long)(box.left + box.right) / 2), int((long long)(box.top + box.bottom) / 2), u, v);
  return TRUE;
}
