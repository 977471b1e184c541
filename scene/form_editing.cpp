// KObject at the editing levels: adding, deleting, transforming and joining points, layers and polygons, redraw marks, level drawing and the clipboard records.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/message_box.h"
#include "scene/form.h"
#include "scene/viewtran.h"

namespace {

// The clipboard kinds a form writes and reads.
constexpr int kClipRoots = 1;
// Each kind belongs to one level: SerializeClipboard reports it when storing and refuses to load a
// block of another kind.
constexpr int kClipPolygons = 2;
constexpr int kClipPoints = 3;
constexpr int kClipLayer = 4;

// Coincident points merge within this distance on each axis (inclusive).
constexpr double kMergeTolerance = 0.00001;

// The cast is not checked at run time. It relies on the list holding one element class, or on an
// IsPoint, IsLayer or IsPolygon test made beforehand.
template <class T>
T* As(CObject* o) {
  return static_cast<T*>(o);
}

// These tests answer false for null. They stand before As wherever a level and an element arrive
// as separate arguments and might not match.
bool IsPoint(const KDrawable* e) { return e && e->IsKindOf(RUNTIME_CLASS(KPoint)); }
bool IsLayer(const KDrawable* e) { return e && e->IsKindOf(RUNTIME_CLASS(KLayer)); }
bool IsPolygon(const KDrawable* e) { return e && e->IsKindOf(RUNTIME_CLASS(KPolygon)); }

// Takes the member at pos out of the list; the selected count drops when it was selected.
void TakeOut(KObList& list, POSITION pos) {
  // The member is fetched first because pos no longer refers to a list node after RemoveAt.
  // Nothing is deleted, and the member keeps its selected flag, so the caller must give it a new
  // owner or free it.
  auto* member = As<KDrawable>(CObList::GetAt(pos));
  list.RemoveAt(pos);
  if (member->IsSelected()) list.SetSelectedCount(list.GetSelectedCount() - 1);
}

// Copies the pointers in list order, so a loop over the result does not depend on list positions.
// The elements still belong to the list.
std::vector<KDrawable*> Members(const KObList& list) {
  std::vector<KDrawable*> out;
  out.reserve(std::size_t(list.GetCount()));
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(As<KDrawable>(CObList::GetNext(pos)));
  return out;
}

// A new point at the world position: local through the frame, appended, back to world space,
// selected. The box no longer holds every point.
KPoint* AddPointAt(KObject& form, const CVector& world) {
  auto* point = new KPoint;
  point->SetPosition(world);
  point->ToLocal(form.GetFrame());
  form.GetPoints().AddTail(point);
  point->ToWorld(form.GetFrame());
  form.InvalidateBounds();
  form.GetPoints().Select(point, TRUE);
  return point;
}

// Every polygon (of every layer) that uses the point.
template <class F>
void ForEachPolygonWith(KObject& form, const KPoint* point, F&& f) {
  // Both positions move on before f is called, so f may take the polygon it is given out of its
  // layer, but not the polygon after it.
  for (POSITION pos = form.GetLayers().GetHeadPosition(); pos;) {
    auto* layer = As<KLayer>(CObList::GetNext(pos));
    for (POSITION q = layer->GetPolygons().GetHeadPosition(); q;) {
      auto* polygon = As<KPolygon>(CObList::GetNext(q));
      if (polygon->HasPoint(point)) f(*layer, *polygon);
    }
  }
}

// The polygons that a moved point left non-planar become fans; the new triangles join the
// same layer, marked for redrawing.
void SplitPolygonsWith(KObject& form, const KPoint* point) {
  for (POSITION pos = form.GetLayers().GetHeadPosition(); pos;) {
    auto* layer = As<KLayer>(CObList::GetNext(pos));
    // New triangles wait in a list of their own until the walk over the layer's polygons ends;
    // added at once, they would be visited by the same walk.
    KObList triangles;
    for (POSITION q = layer->GetPolygons().GetHeadPosition(); q;) {
      auto* polygon = As<KPolygon>(CObList::GetNext(q));
      if (polygon->HasPoint(point)) polygon->SplitIntoFan(triangles);
    }
    while (!triangles.IsEmpty()) {
      auto* triangle = As<KPolygon>(triangles.RemoveHead());
      // At the point level DrawLevel draws only polygons with a nonzero mark, so an unmarked
      // triangle would be left out of that redraw.
      triangle->SetMark(1);
      layer->AddPolygon(triangle);
    }
  }
}

void DeselectAllPoints(KObject& form) {
  for (KDrawable* point : Members(form.GetPoints())) form.GetPoints().Select(point, FALSE);
}

// The kind-3 block: DWORD n, then each selected point in list order.
void WriteSelectedPoints(KObject& form, CArchive& ar) {
  // The count precedes the points in the stream, so the selection is gathered before anything is
  // written. With nothing selected the block is just a zero count.
  std::vector<KDrawable*> selected;
  for (KDrawable* point : Members(form.GetPoints()))
    if (point->IsSelected()) selected.push_back(point);
  ar << DWORD(selected.size());
  for (KDrawable* point : selected) ar.WriteObject(point);
}

// Reads a kind-3 block into the form: every new point appended (unselected) and placed through
// the form's frame. A point named twice is owned once.
void ReadPointsBlock(KObject& form, CArchive& ar) {
  DWORD n = 0;
  // The count comes from the stream, so it is checked against the bytes that remain before the
  // loop starts. The product is formed in 64 bits: in 32 bits a count of 0x80000000 doubled would
  // wrap to 0 and pass.
  ar >> n;
  // Every reference takes at least its two-byte tag.
  if (!ar.CanRead(std::uint64_t(n) * 2)) AfxThrowArchiveException(CArchiveException::endOfFile);
  for (DWORD i = 0; i < n; ++i) {
    // The archive's index count grows when ReadObject creates an object and stays the same for a
    // back-reference. If three entries are point A, point B and A again, the third leaves the
    // count unchanged and is skipped, so A enters the list once.
    const DWORD before = ar.GetIndexCount();
    CObject* member = ar.ReadObject(RUNTIME_CLASS(KPoint));
    if (!member || ar.GetIndexCount() == before) continue;
    auto* point = As<KPoint>(member);
    form.GetPoints().AddTail(point);
    point->ToWorld(form.GetFrame());
  }
  form.InvalidateBounds();
}

// Points that pasted polygons created outside the points block still need their owner.
void AdoptLoosePoints(KObject& form, KPointLoadScope& loose) {
  // The set starts with the points the form already holds, including those ReadPointsBlock has
  // just appended. A loose point is therefore adopted only when its insert succeeds, which also
  // drops repeats.
  std::unordered_set<const CObject*> owned;
  for (POSITION pos = form.GetPoints().GetHeadPosition(); pos;) owned.insert(CObList::GetNext(pos));
  for (KPoint* point : loose.GetPoints()) {
    if (!owned.insert(point).second) continue;
    form.GetPoints().AddTail(point);
    point->ToWorld(form.GetFrame());
  }
  // The scope gives up its points only after the form's list holds them all.
  loose.Release();
  form.InvalidateBounds();
}

}  // namespace

// ---- Selection and new elements ----

void KObject::SelectElementComponents(int level, KDrawable* element) {
  // This only adds to the selection. A caller that wants exactly the corners of certain polygons
  // must clear the points first, as SerializeClipboard does with DeselectAllPoints.
  if (level != kLevelPolygon || !IsPolygon(element)) return;
  for (KDrawable* corner : Members(As<KPolygon>(element)->GetPoints())) m_points.Select(corner, TRUE);
}

// Returns the new or extended element, or null when the level takes none or a polygon has no layer
// to go into. At the polygon level pending carries the unfinished polygon from one call to the
// next.
KDrawable* KObject::AddElement(const CVector& position, int level, KDrawable*& pending, KViewTran& view) {
  // A parallel view gives two coordinates; the third is the form origin's.
  CVector at = position;
  const CVector origin = m_frame.LocalToWorld(CVector(0.0, 0.0, 0.0));
  // With the form's origin at (1, 2, 3), a position of (5, 6, 0) in the top view becomes (5, 6,
  // 3). In other view types all three coordinates are used as given.
  switch (view.GetViewType()) {
    case kViewTop: at.z = origin.z; break;
    case kViewFront: at.x = origin.x; break;
    case kViewRight: at.y = origin.y; break;
    default: break;
  }
  switch (level) {
    case kLevelPoint: return AddPointAt(*this, at);
    case kLevelLayer: {
      auto* layer = new KLayer;
      m_layers.AddTail(layer);
      // The order matters: the layer first gets a world frame from the form's frame, then its
      // world position is replaced, and ComputeLocal finally carries that position back into the
      // local frame. Without the last step, a later ComputeWorld would not reproduce the chosen
      // position.
      layer->ComputeWorld(m_frame);
      layer->SetPosition(at);
      layer->ComputeLocal(m_frame);
      m_layers.Select(layer, TRUE);
      return layer;
    }
    case kLevelPolygon: {
      // Anything in pending that is not a polygon counts as nothing pending, and a new polygon is
      // started in the first layer.
      KPolygon* polygon = IsPolygon(pending) ? As<KPolygon>(pending) : nullptr;
      if (!polygon) {
        KLayer* first = GetFirstLayer();
        if (!first) return nullptr;
        polygon = new KPolygon;
        first->GetPolygons().AddTail(polygon);
        first->GetPolygons().Select(polygon, TRUE);
        pending = polygon;
      }
      KPoint* corner = nullptr;
      // The search stops at the first point in list order whose hit test gives exactly 0.0.
      // Reusing that point lets neighbouring polygons share a corner, so that moving it moves them
      // together.
      for (POSITION pos = m_points.GetHeadPosition(); pos && !corner;) {
        auto* point = As<KPoint>(CObList::GetNext(pos));
        if (view.HitTest(point->GetWorld(), at) == 0.0) corner = point;
      }
      if (!corner) corner = AddPointAt(*this, at);
      polygon->AddPoint(corner);
      return polygon;
    }
    default: return nullptr;
  }
}

BOOL KObject::ValidateNewElement(int level, KDrawable* element) {
  if (level != kLevelPolygon || !IsPolygon(element)) return TRUE;
  auto* polygon = As<KPolygon>(element);
  if (polygon->IsPlanar()) return TRUE;
  // The polygon is looked up by pointer in each layer, and the search ends at the layer that holds
  // it. It is unlinked but not deleted, so after FALSE the layer no longer owns it; points created
  // for its corners stay in the form.
  for (POSITION pos = m_layers.GetHeadPosition(); pos;) {
    KObList& polygons = As<KLayer>(CObList::GetNext(pos))->GetPolygons();
    if (POSITION at = polygons.Find(polygon)) {
      TakeOut(polygons, at);
      break;
    }
  }
  AfxMessageBox("Polygon must be planar.");
  return FALSE;
}

// Moves the selected elements into removed without deleting them, so ownership passes to whoever
// holds that list. TakeOut keeps the selected counts of the source lists right.
void KObject::DeleteSelected(int level, KObList& removed) {
  switch (level) {
    case kLevelPoint:
      for (POSITION pos = m_points.GetHeadPosition(); pos;) {
        POSITION at = pos;
        auto* point = As<KPoint>(CObList::GetNext(pos));
        if (!point->IsSelected()) continue;
        // Polygons in every layer go before their point does, whether they are selected or not,
        // since none may keep a corner the form has given up. A polygon with two selected corners
        // leaves with the first one and is not found again for the second, so it enters removed
        // once.
        for (POSITION l = m_layers.GetHeadPosition(); l;) {
          KObList& polygons = As<KLayer>(CObList::GetNext(l))->GetPolygons();
          for (POSITION q = polygons.GetHeadPosition(); q;) {
            POSITION pq = q;
            auto* polygon = As<KPolygon>(CObList::GetNext(q));
            if (!polygon->HasPoint(point)) continue;
            TakeOut(polygons, pq);
            removed.AddTail(polygon);
          }
        }
        TakeOut(m_points, at);
        removed.AddTail(point);
      }
      m_box.SetValid(FALSE);
      break;
    case kLevelLayer:
      for (POSITION pos = m_layers.GetHeadPosition(); pos;) {
        POSITION at = pos;
        auto* layer = As<KLayer>(CObList::GetNext(pos));
        if (!layer->IsSelected()) continue;
        // The layer goes with its polygons still inside. Their corner points belong to the form
        // and stay in m_points.
        TakeOut(m_layers, at);
        removed.AddTail(layer);
      }
      break;
    case kLevelPolygon:
      // The polygon level works on the first layer only; selected polygons in other layers are
      // left alone.
      if (KLayer* first = GetFirstLayer()) {
        KObList& polygons = first->GetPolygons();
        for (POSITION pos = polygons.GetHeadPosition(); pos;) {
          POSITION at = pos;
          auto* polygon = As<KPolygon>(CObList::GetNext(pos));
          if (!polygon->IsSelected()) continue;
          TakeOut(polygons, at);
          removed.AddTail(polygon);
        }
      }
      break;
    default: break;
  }
}

// ---- Transforms ----

void KObject::MoveElement(int level, KDrawable* element, const CVector& position, const CVector&) {
  if (!element) return;
  element->SetPosition(position);
  if (level == kLevelRoot)
    m_box.ToWorld(m_frame);
  else
    m_box.SetValid(FALSE);  // a point's local position follows at EndMove
}

void KObject::RotateElement(int level, KDrawable* element, const CVector& rotation, const CVector&) {
  if (!element) return;
  element->SetRotation(rotation);
  FollowTurnOrScale(level, element);
}

void KObject::ScaleElement(int level, KDrawable* element, const CVector& scale, const CVector&) {
  if (!element) return;
  element->SetScale(scale);
  FollowTurnOrScale(level, element);
}

void KObject::FollowTurnOrScale(int level, KDrawable* element) {
  if (level == kLevelRoot) {
    m_box.ToWorld(m_frame);
    return;
  }
  // A turn or scale runs the other way from a move: the world position is recomputed from the
  // local one, whereas a move sets the world position and derives the local one from it.
  if (level == kLevelPoint && IsPoint(element)) As<KPoint>(element)->ToWorld(m_frame);
  m_box.SetValid(FALSE);
}

// Settles what MoveElement left open. The final position is set again here, so the result does not
// depend on an earlier MoveElement call.
void KObject::EndMove(int level, KDrawable* element, const CVector& position, const CVector&) {
  if (!element) return;
  element->SetPosition(position);
  switch (level) {
    case kLevelRoot:
      UpdateWorld();
      m_box.ToWorld(m_frame);
      break;
    case kLevelPoint:
      if (IsPoint(element)) {
        auto* point = As<KPoint>(element);
        // The local position must be brought up to date here, because a later ToWorld would
        // otherwise put the point back where it was before the move.
        point->ToLocal(m_frame);
        SplitPolygonsWith(*this, point);
      }
      m_box.SetValid(FALSE);
      break;
    case kLevelLayer:
      // Only the layer's own frame changes. The corners of its polygons are placed through the
      // form's frame and do not move with it.
      if (IsLayer(element)) As<KLayer>(element)->ComputeLocal(m_frame);
      break;
    default: break;
  }
}

void KObject::EndRotate(int level, KDrawable* element, const CVector& rotation, const CVector& change) {
  if (!element) return;
  element->SetRotation(rotation);
  SettleTurnOrScale(level, element, change);
}

void KObject::EndScale(int level, KDrawable* element, const CVector& scale, const CVector& change) {
  if (!element) return;
  element->SetScale(scale);
  SettleTurnOrScale(level, element, change);
}

void KObject::SettleTurnOrScale(int level, KDrawable* element, const CVector& change) {
  switch (level) {
    case kLevelRoot:
      UpdateWorld();
      m_box.ToWorld(m_frame);
      break;
    case kLevelPoint:
      if (IsPoint(element)) {
        auto* point = As<KPoint>(element);
        point->ToWorld(m_frame);
        // The point is passed its own world position, which moves it nowhere but reuses the rest
        // of EndMove: the local position, the fan split and the invalid box.
        EndMove(kLevelPoint, point, point->GetWorld(), change);
      }
      break;
    case kLevelLayer:
      if (IsLayer(element)) As<KLayer>(element)->ComputeLocal(m_frame);
      break;
    default: break;
  }
}

// ---- Redraw marks and drawing ----

void KObject::ClearPolygonMarks(int level) {
  if (level != kLevelPoint) return;
  for (POSITION pos = m_layers.GetHeadPosition(); pos;)
    for (KDrawable* polygon : Members(As<KLayer>(CObList::GetNext(pos))->GetPolygons()))
      As<KPolygon>(polygon)->SetMark(0);
}

// Marks add up over several calls, one for each affected point, until ClearPolygonMarks sets them
// back to 0. DrawLevel then draws the marked polygons and leaves the others.
void KObject::MarkPolygonsWithPoint(int level, KDrawable* element) {
  if (level != kLevelPoint || !IsPoint(element)) return;
  ForEachPolygonWith(*this, As<KPoint>(element), [](KLayer&, KPolygon& polygon) { polygon.SetMark(1); });
}

void KObject::DrawLevel(int level, KViewTran& view, CDC& dc, int mode, int context) {
  if (level == kLevelRoot) {
    Draw(view, dc, mode, context);
    return;
  }
  // Besides the root, only the point level draws anything here, and the two inverting modes skip
  // the polygons altogether.
  if (level != kLevelPoint || mode == kDrawInvert || mode == kDrawInvert2) return;
  for (POSITION pos = m_layers.GetHeadPosition(); pos;)
    for (KDrawable* polygon : Members(As<KLayer>(CObList::GetNext(pos))->GetPolygons()))
      if (As<KPolygon>(polygon)->GetMark() != 0) polygon->Draw(view, dc, mode, context);
}

void KObject::DrawSelection(int level, KViewTran& view, CDC& dc, int mode, int context) {
  // At the polygon level every point shows too, hollow, so corners can be seen and picked.
  if (level == kLevelPolygon)
    KRoot::DrawSelection(kLevelPoint, view, dc, mode == kDrawErase ? kDrawErase : kDrawOutline, context);
  // The level's own selection is drawn after the points and so lies over them. An erase request is
  // passed on as an erase for the points too, so that they also disappear.
  KRoot::DrawSelection(level, view, dc, mode, context);
}

BOOL KObject::ShowElementProperties(int level, KDrawable* element) {
  if (!element) return FALSE;
  if (level != kLevelPoint || !IsPoint(element)) return element->ShowProperties();
  int polygons = 0;
  int layers = 0;
  for (POSITION pos = m_layers.GetHeadPosition(); pos;) {
    // Counted afresh for each layer, so that a layer adds one to the layer total however many of
    // its polygons use the point. With two such polygons in one layer, one in a second and none in
    // a third, the sheet receives 3 polygons and 2 layers.
    int inLayer = 0;
    for (KDrawable* polygon : Members(As<KLayer>(CObList::GetNext(pos))->GetPolygons()))
      if (As<KPolygon>(polygon)->HasPoint(As<KPoint>(element))) ++inLayer;
    polygons += inLayer;
    if (inLayer > 0) ++layers;
  }
  return As<KPoint>(element)->ShowProperties(polygons, layers);
}

// ---- Joins ----

BOOL KObject::CanJoin(int level) const {
  switch (level) {
    case kLevelRoot: return TRUE;
    // A join needs at least two selected elements. The root level answers TRUE without a test
    // because Join checks the other object itself.
    case kLevelPoint: return m_points.GetSelectedCount() > 1;
    case kLevelLayer: return m_layers.GetSelectedCount() > 1;
    default: return FALSE;
  }
}

void KObject::Join(int level, KRoot* other) {
  if (level != kLevelRoot || !other || other == this || !other->IsForm()) return;
  auto* target = dynamic_cast<KObject*>(other);
  if (!target) return;
  // World positions stay; only the frame they are kept in changes.
  UpdateLocal(target->m_frame);
  // AddTail copies the pointers, so for a moment both forms list the same elements. RemoveAll then
  // empties this form's lists without deleting anything, which leaves the target as the only owner
  // and this form empty.
  target->m_points.AddTail(m_points);
  target->m_layers.AddTail(m_layers);
  m_points.RemoveAll();
  m_layers.RemoveAll();
  // Whole lists were moved without going through Select or TakeOut, so all four selected counts
  // are rebuilt from the members' flags.
  m_points.RecountSelection();
  m_layers.RecountSelection();
  target->m_points.RecountSelection();
  target->m_layers.RecountSelection();
  m_box.SetValid(FALSE);
  target->m_box.SetValid(FALSE);
}

void KObject::JoinSelected(int level) {
  if (level == kLevelPoint) {
    std::vector<KPoint*> selected;
    for (KDrawable* point : Members(m_points))
      if (point->IsSelected()) selected.push_back(As<KPoint>(point));
    // Maps each point to be deleted to the point that replaces it. A replacement is not itself a
    // key: it was absent from the map when its turn came, and later turns add only points further
    // down the list. One lookup per corner is therefore enough.
    std::unordered_map<const KPoint*, KPoint*> duplicateOf;
    for (std::size_t i = 0; i < selected.size(); ++i) {
      KPoint* p = selected[i];
      // Merging does not chain. With x at 0, 0.000008 and 0.000016 and the other axes equal, the
      // second point merges into the first and is skipped here; the third is too far from the
      // first and stays.
      if (duplicateOf.count(p)) continue;
      for (std::size_t j = i + 1; j < selected.size(); ++j)
        if (p->GetLocal().IsEqual(selected[j]->GetLocal(), kMergeTolerance)) duplicateOf[selected[j]] = p;
    }
    if (duplicateOf.empty()) return;
    // Corners first: no polygon may keep a point that is about to be deleted.
    for (POSITION pos = m_layers.GetHeadPosition(); pos;) {
      for (KDrawable* polygon : Members(As<KLayer>(CObList::GetNext(pos))->GetPolygons())) {
        // Polygons of all layers are visited, selected or not. Corners are replaced in place, so
        // their order and number do not change.
        KObList& corners = As<KPolygon>(polygon)->GetPoints();
        for (POSITION c = corners.GetHeadPosition(); c; c = CObList::Next(c)) {
          auto it = duplicateOf.find(As<KPoint>(CObList::GetAt(c)));
          if (it != duplicateOf.end()) CObList::SetAt(c, it->second);
        }
      }
    }
    for (POSITION pos = m_points.GetHeadPosition(); pos;) {
      POSITION at = pos;
      auto* point = As<KPoint>(CObList::GetNext(pos));
      if (!duplicateOf.count(point)) continue;
      // TakeOut has to come before the delete, because it reads the member's selected flag.
      TakeOut(m_points, at);
      delete point;
    }
    m_box.SetValid(FALSE);
    return;
  }
  if (level == kLevelLayer) {
    KLayer* target = nullptr;
    for (POSITION pos = m_layers.GetHeadPosition(); pos;) {
      POSITION at = pos;
      auto* layer = As<KLayer>(CObList::GetNext(pos));
      if (!layer->IsSelected()) continue;
      // The first selected layer in list order survives with its own name and material link. The
      // others give it their polygons and are deleted.
      if (!target) {
        target = layer;
        continue;
      }
      KObList& polygons = layer->GetPolygons();
      target->GetPolygons().AddTail(polygons);
      // Emptying the list is essential: the KLayer destructor deletes every polygon still in it,
      // and the target now holds those same pointers.
      polygons.RemoveAll();
      polygons.SetSelectedCount(0);
      TakeOut(m_layers, at);
      delete layer;
    }
    if (target) target->GetPolygons().RecountSelection();
  }
}

// ---- Clipboard records ----

BOOL KObject::CanPaste(int level, int clipboardKind) const {
  switch (level) {
    case kLevelRoot: return TRUE;  // the root-level paste reads its own framing
    case kLevelPoint: return clipboardKind == kClipPoints;
    case kLevelLayer: return clipboardKind == kClipLayer;
    case kLevelPolygon: return clipboardKind == kClipPolygons;
    default: return FALSE;
  }
}

// When storing, clipboardKind is an output and is set only on success. When loading, it is an
// input, and a mismatch returns FALSE before anything is read.
BOOL KObject::SerializeClipboard(int level, CArchive& ar, int& clipboardKind) {
  if (ar.IsStoring()) {
    switch (level) {
      case kLevelRoot:
        SerializeEx(ar, FALSE, TRUE);
        clipboardKind = kClipRoots;
        return TRUE;
      case kLevelPoint:
        WriteSelectedPoints(*this, ar);
        clipboardKind = kClipPoints;
        return TRUE;
      case kLevelLayer: {
        KLayer* first = GetFirstLayer();
        if (!first) return FALSE;
        // The layer's corner points take the place of the current point selection and are written
        // ahead of the layer. The polygons in the layer's record then refer back to points already
        // in the stream, and a corner shared by several polygons is stored once.
        DeselectAllPoints(*this);
        for (KDrawable* polygon : Members(first->GetPolygons())) SelectElementComponents(kLevelPolygon, polygon);
        WriteSelectedPoints(*this, ar);
        ar.WriteObject(first);
        clipboardKind = kClipLayer;
        return TRUE;
      }
      case kLevelPolygon: {
        KLayer* first = GetFirstLayer();
        if (!first) return FALSE;
        // The selected polygons are collected first because their number has to be written before
        // them, and the same set decides which corner points are selected.
        std::vector<KDrawable*> polygons;
        for (KDrawable* polygon : Members(first->GetPolygons()))
          if (polygon->IsSelected()) polygons.push_back(polygon);
        DeselectAllPoints(*this);
        for (KDrawable* polygon : polygons) SelectElementComponents(kLevelPolygon, polygon);
        WriteSelectedPoints(*this, ar);
        ar << DWORD(polygons.size());
        for (KDrawable* polygon : polygons) ar.WriteObject(polygon);
        clipboardKind = kClipPolygons;
        return TRUE;
      }
      default: return FALSE;
    }
  }

  switch (level) {
    case kLevelRoot:
      if (clipboardKind != kClipRoots) return FALSE;
      SerializeEx(ar, FALSE, TRUE);
      return TRUE;
    case kLevelPoint:
      if (clipboardKind != kClipPoints) return FALSE;
      ReadPointsBlock(*this, ar);
      return TRUE;
    case kLevelLayer: {
      if (clipboardKind != kClipLayer) return FALSE;
      // The scope opens before the points block is read, so that it also covers points created
      // while the layer's polygons load. AdoptLoosePoints later sorts out which of them already
      // have an owner.
      KPointLoadScope loose;
      try {
        ReadPointsBlock(*this, ar);
        const DWORD before = ar.GetIndexCount();
        auto* layer = ReadObjectOf<KLayer>(ar);
        // As in ReadPointsBlock, an unchanged index count means that the object was read earlier;
        // adding it again would give it two owners.
        if (layer && ar.GetIndexCount() != before) {
          m_layers.AddTail(layer);
          layer->ComputeWorld(m_frame);
        }
      } catch (...) {
        // After a failed read the points are still adopted, since elements already taken into the
        // form may use them as corners. The exception then goes on to the caller.
        AdoptLoosePoints(*this, loose);
        throw;
      }
      AdoptLoosePoints(*this, loose);
      return TRUE;
    }
    case kLevelPolygon: {
      if (clipboardKind != kClipPolygons) return FALSE;
      KLayer* first = GetFirstLayer();
      if (!first) return FALSE;  // nowhere to put them: nothing is read
      KPointLoadScope loose;
      try {
        ReadPointsBlock(*this, ar);
        DWORD m = 0;
        ar >> m;
        if (!ar.CanRead(std::uint64_t(m) * 2)) AfxThrowArchiveException(CArchiveException::endOfFile);
        for (DWORD i = 0; i < m; ++i) {
          const DWORD before = ar.GetIndexCount();
          CObject* polygon = ar.ReadObject(RUNTIME_CLASS(KPolygon));
          // Polygons join the layer one at a time, so those read before an error stay in the form,
          // and the handler below gives their corners an owner.
          if (polygon && ar.GetIndexCount() != before) first->AddPolygon(As<KPolygon>(polygon));
        }
      } catch (...) {
        AdoptLoosePoints(*this, loose);
        throw;
      }
      AdoptLoosePoints(*this, loose);
      return TRUE;
    }
    default: return FALSE;
  }
}
