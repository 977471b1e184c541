// KPolygon: plane and normals, planarity and fan split, the renderer's ray tests, and the wireframe.
#include "scene/polygon.h"

#include <cmath>

#include "platform/core/archive.h"
#include "platform/core/dc.h"
#include "platform/core/exceptions.h"
#include "platform/core/numeric.h"
#include "scene/camera.h"
#include "scene/viewtran.h"

// Treats an ordered list of shared corner points as a flat face that can be loaded, measured, hit
// by rays and drawn. UpdateGeometry derives the normal, plane constant and dominant axis from the
// corners' world positions, and IntersectPlane and then ContainsHit rely on those values, so it
// must run again after corners move. The corners' camera vectors are shared scratch:
// UpdateGeometry adds normals to them, while drawing in a camera view overwrites them with
// positions.
IMPLEMENT_SERIAL(KPolygon, KDrawable, 0)

namespace {
inline const KPoint* PointAt(POSITION pos) { return static_cast<const KPoint*>(pos->data); }
}  // namespace

// ---- KHitRecord ----

CVector KHitRecord::InterpolateNormal() const {
  // The corners' camera vectors must still hold vertex normals here; a Draw in a camera view since
  // the last geometry update has replaced them with positions.
  return InterpolateNormals(m_u, m_v, m_first->GetCameraVector(), m_previous->GetCameraVector(),
                            m_current->GetCameraVector());
}

// ---- Record ----

void KPolygon::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << WORD(1);
    KDrawable::Serialize(ar);
    m_points.SerializeOf(ar, RUNTIME_CLASS(KPoint));
  } else {
    WORD version;
    ar >> version;
    // Any other version leaves the corner list as it was and the rest of the record unread.
    if (version != 1) return;
    KDrawable::Serialize(ar);
    LoadPoints(ar);
  }
}

void KPolygon::LoadPoints(CArchive& ar) {
  // The count is checked against the remaining data before any point is made: 4 corners need at
  // least 8 bytes, so a damaged count fails early instead of part way through the list.
  WORD count;
  ar >> count;
  // Every reference takes at least its two-byte tag.
  if (!ar.CanRead(std::uint64_t(count) * 2)) AfxThrowArchiveException(CArchiveException::endOfFile);
  // The points this record creates (a reference that takes a new index is a new object): the
  // polygon does not own them, so a failed read frees them here, and a good one hands them to
  // the load scope of whoever reads the form.
  std::vector<KPoint*> created;
  try {
    for (WORD i = 0; i < count; ++i) {
      const DWORD before = ar.GetIndexCount();
      CObject* member = ar.ReadObject(RUNTIME_CLASS(KPoint));
      if (!member) AfxThrowArchiveException(CArchiveException::badClass);
      auto* point = static_cast<KPoint*>(member);
      // A reference back to a point already read leaves the index count unchanged, so a corner
      // shared with an earlier polygon is not recorded as created here and is not deleted on
      // failure.
      if (ar.GetIndexCount() != before) created.push_back(point);
      m_points.AddTail(point);
    }
  } catch (...) {
    // List entries go before their point is deleted, so the list never holds a dangling pointer.
    // Corners that existed before this record stay listed and alive.
    for (KPoint* point : created) {
      // A corner may name a new point again: every place it holds goes.
      while (POSITION pos = m_points.Find(point)) m_points.RemoveAt(pos);
      delete point;
    }
    throw;
  }
  if (KPointLoadScope* scope = KPointLoadScope::Current())
    for (KPoint* point : created) scope->Add(point);
}

// ---- Geometry ----

CVector KPolygon::CornerNormal() const {
  // The list is walked without checks, so callers make sure of three corners first. The corner
  // order decides the side: (0,0,0), (1,0,0), (1,1,0) gives (0,1,0) x (1,0,0) = (0,0,-1), so
  // corners running counter-clockwise as seen from +z face -z.
  POSITION pos = m_points.GetHeadPosition();
  const CVector p0 = PointAt(pos)->GetWorld();
  pos = pos->next;
  const CVector p1 = PointAt(pos)->GetWorld();
  pos = pos->next;
  const CVector p2 = PointAt(pos)->GetWorld();
  return CornerNormalOf(p0, p1, p2);
}

BYTE KPolygon::DominantAxisOf(const CVector& normal) {
  BYTE axis = 1;
  double largest = std::fabs(normal.x);
  // The strict comparison keeps the earlier axis on a tie; (0.5, -0.7, 0.7) gives 2.
  if (std::fabs(normal.y) > largest) {
    axis = 2;
    largest = std::fabs(normal.y);
  }
  if (std::fabs(normal.z) > largest) axis = 3;
  return axis;
}

void KPolygon::ComputeNormal() {
  m_normal = CVector(0.0, 0.0, 1.0);
  if (m_points.GetCount() < 3) return;
  m_normal = CornerNormal();
}

void KPolygon::UpdateGeometry() {
  ComputeNormal();
  POSITION head = m_points.GetHeadPosition();
  if (!head) return;
  const CVector normal = m_normal;
  // The same dot product holds for every point of the plane, so the first corner is enough. World
  // positions must be current before this runs.
  m_planeConstant = normal.Dot(PointAt(head)->GetWorld());
  m_dominantAxis = DominantAxisOf(normal);
  // The normal is added, not assigned, so a corner shared by several polygons gathers all their
  // normals. The camera vectors have to be cleared before a pass over the polygons, or old
  // contents end up in the sums.
  for (POSITION pos = head; pos; pos = pos->next)
    static_cast<KPoint*>(pos->data)->AddToCameraVector(normal);
}

CVector KPolygon::GetPosition() const {
  CVector sum;
  for (POSITION pos = m_points.GetHeadPosition(); pos; pos = pos->next) sum += PointAt(pos)->GetWorld();
  // Returning early avoids a division by a zero count.
  if (m_points.IsEmpty()) return sum;
  return sum / double(m_points.GetCount());
}

// Works on local positions, so unlike GetPosition it does not depend on an earlier ToWorld.
CVector KPolygon::GetLocalCentroid() const {
  CVector sum;
  for (POSITION pos = m_points.GetHeadPosition(); pos; pos = pos->next) sum += PointAt(pos)->GetLocal();
  if (m_points.IsEmpty()) return sum;
  return sum / double(m_points.GetCount());
}

BOOL KPolygon::IsPlanar() {
  const int n = m_points.GetCount();
  if (n == 3) return TRUE;
  if (n < 3) return FALSE;
  // With four or more corners the stored normal is replaced as a side effect, while the plane
  // constant and dominant axis keep their old values. Triangles return above without touching it.
  m_normal = CornerNormal();
  POSITION head = m_points.GetHeadPosition();
  const CVector& p0 = PointAt(head)->GetWorld();
  for (POSITION pos = head->next->next->next; pos; pos = pos->next) {
    if (std::fabs((PointAt(pos)->GetWorld() - p0).Dot(CVector(m_normal))) > 0.001) return FALSE;
  }
  return TRUE;
}

void KPolygon::SplitIntoFan(KObList& out) {
  const int n = m_points.GetCount();
  if (n < 3 || IsPlanar()) return;
  std::vector<KPoint*> corners;
  corners.reserve(std::size_t(n));
  for (POSITION pos = m_points.GetHeadPosition(); pos; pos = pos->next) corners.push_back(static_cast<KPoint*>(pos->data));
  // With 5 corners, k runs over 2 and 3 and appends (P0,P1,P2) and (P0,P2,P3); this polygon then
  // keeps (P0,P3,P4). The triangles share the existing points and have no plane data yet, so each
  // needs UpdateGeometry, as does this polygon.
  for (int k = 2; k < n - 1; ++k) {
    auto* triangle = new KPolygon;
    triangle->AddPoint(corners[0]);
    triangle->AddPoint(corners[std::size_t(k - 1)]);
    triangle->AddPoint(corners[std::size_t(k)]);
    out.AddTail(triangle);
  }
  m_points.RemoveAll();
  m_points.AddTail(corners[0]);
  m_points.AddTail(corners[std::size_t(n - 2)]);
  m_points.AddTail(corners[std::size_t(n - 1)]);
}

// ---- Ray tests ----

BOOL KPolygon::IntersectPlane(const KRay& ray, double& t) const {
  const double d = CVector(m_normal).Dot(ray.Direction());
  // On a FALSE return t holds this dot product, not a distance.
  t = d;
  if (std::fabs(d) < 0.00001) return FALSE;
  // Solves n.(O + t D) = constant for t. With normal (0,0,1), constant 5, origin z 1 and direction
  // (0,0,1), t is 4. A plane behind the origin gives a negative t and still returns TRUE, so the
  // caller has to judge the range.
  t = (m_planeConstant - CVector(m_normal).Dot(ray.Origin())) / d;
  return TRUE;
}

BOOL KPolygon::ContainsHit(KHitRecord& hit, const KRay& ray, double t) const {
  if (m_points.GetCount() < 3) return FALSE;
  const CVector P = ray.PointAt(t);
  // The two coordinates of the plane across the dominant axis.
  double CVector::*ci;
  double CVector::*cj;
  // Dropping the axis where the normal is largest keeps the projected polygon from collapsing to a
  // line.
  switch (m_dominantAxis) {
    case 1: ci = &CVector::y; cj = &CVector::z; break;
    case 2: ci = &CVector::x; cj = &CVector::z; break;
    default: ci = &CVector::x; cj = &CVector::y; break;
  }
  POSITION pos = m_points.GetHeadPosition();
  const KPoint* first = PointAt(pos);
  const CVector& Q0 = first->GetWorld();
  const double a0 = P.*ci - Q0.*ci;
  const double b0 = P.*cj - Q0.*cj;
  pos = pos->next;
  const KPoint* previous = PointAt(pos);
  // Each step tests one fan triangle (first, previous, current) by solving P - Q0 = alpha (Q1 -
  // Q0) + beta (Q2 - Q0) in the two kept coordinates. For Q0 (0,0), Q1 (4,0), Q2 (0,4) and P
  // (1,2), D is 16, beta 0.5 and alpha 0.25; their sum 0.75 is at most 1, so P is inside.
  for (pos = pos->next; pos; pos = pos->next) {
    const KPoint* current = PointAt(pos);
    const CVector& Q1 = previous->GetWorld();
    const CVector& Q2 = current->GetWorld();
    const double a1 = Q1.*ci - Q0.*ci;
    const double b1 = Q1.*cj - Q0.*cj;
    const double a2 = Q2.*ci - Q0.*ci;
    const double b2 = Q2.*cj - Q0.*cj;
    bool inside = false;
    double alpha = 0.0, beta = 0.0;
    // With a1 zero the first equation has only beta left, so it is solved directly. If a2 or b1 is
    // zero too, the projected triangle has no area and is passed over.
    if (a1 == 0.0) {
      if (a2 != 0.0 && b1 != 0.0) {
        beta = a0 / a2;
        if (beta >= 0.0 && beta <= 1.0) {
          alpha = (b0 - beta * b2) / b1;
          inside = alpha >= 0.0 && alpha + beta <= 1.0;
        }
      }
    } else {
      const double D = a1 * b2 - a2 * b1;
      if (D != 0.0) {
        beta = (a1 * b0 - b1 * a0) / D;
        if (beta >= 0.0 && beta <= 1.0) {
          // The same value as (a0 - beta * a2) / a1, but that form divides by a1, which can be
          // rounding noise (an edge almost along the j axis) and then gives any alpha at all.
          alpha = (a0 * b2 - a2 * b0) / D;
          inside = alpha >= 0.0 && alpha + beta <= 1.0;
        }
      }
    }
    // The first triangle that contains the point wins, and the weights refer to its three corners.
    // On a miss the record is left untouched.
    if (inside) {
      hit.m_point = P;
      hit.m_t = t;
      hit.SetBarycentric(alpha, beta, first, previous, current);
      return TRUE;
    }
    previous = current;
  }
  return FALSE;
}

// ---- Drawing ----

void KPolygon::Draw(KViewTran& view, CDC& dc, int mode, int context) {
  // DrawOutline reads the camera vectors in a camera view without computing them, so this refresh
  // has to come first.
  if (view.IsCameraView()) {
    const KCamera& camera = *view.GetCamera();
    for (POSITION pos = m_points.GetHeadPosition(); pos; pos = pos->next)
      static_cast<KPoint*>(pos->data)->ToCamera(camera);
  }
  DrawOutline(view, dc, mode, context);
}

void KPolygon::DrawMarker(KViewTran& view, CDC& dc, int mode, int context) {
  mode = ResolveMarkerMode(mode);
  // Corner markers use the outline mode whatever the polygon's own mode is; only the centroid
  // marker follows the resolved mode.
  if (mode != kDrawErase) {
    for (POSITION pos = m_points.GetHeadPosition(); pos; pos = pos->next)
      static_cast<KPoint*>(pos->data)->DrawMarker(view, dc, kDrawOutline, context);
  }
  KDrawable::DrawMarker(view, dc, mode, context);
}

void KPolygon::DrawOutline(KViewTran& view, CDC& dc, int mode, int) {
  if (mode == kDrawRecorded) {
    mode = m_lastDrawMode;
    if (mode == kDrawErase) return;  // an erased polygon stays erased
  }
  // An unrecorded draw leaves the remembered mode alone, so a later recorded redraw repeats the
  // state from before it.
  if (mode != kDrawUnrecorded) m_lastDrawMode = BYTE(mode);
  if (m_points.IsEmpty()) return;

  CPen* oldPen = view.SetDrawMode(dc, mode, kPenBlack);
  if (!view.IsCameraView()) {
    POSITION pos = m_points.GetHeadPosition();
    const POINT start = view.ProjectPointToScreen(*PointAt(pos));
    dc.MoveTo(start);
    for (pos = pos->next; pos; pos = pos->next) dc.LineTo(view.ProjectPointToScreen(*PointAt(pos)));
    dc.LineTo(start);
    dc.SelectObject(oldPen);
    return;
  }

  const KCamera& camera = *view.GetCamera();
  if (view.GetBackFaceCulling()) {
    // The normal is computed afresh from the world positions, so culling follows moved corners
    // even before UpdateGeometry runs. A face seen exactly edge-on gives 0 and is still drawn.
    ComputeNormal();
    const CVector toCamera = camera.GetPosition() - PointAt(m_points.GetHeadPosition())->GetWorld();
    if (CVector(m_normal).Dot(toCamera) < 0.0) {
      dc.SelectObject(oldPen);
      return;
    }
  }

  // The closed outline clipped against the plane z = dn, re-entered at the crossings.
  const double dn = camera.GetViewPlaneDistance();
  // A corner exactly on the plane counts as behind it.
  auto inFront = [dn](const CVector& c) { return c.z - dn > 0.0; };
  bool started = false;
  auto to = [&](const CVector& cameraSpace) {
    const POINT p = view.WorldToScreen(cameraSpace);
    if (started) {
      dc.LineTo(p);
    } else {
      dc.MoveTo(p);
      started = true;
    }
  };
  // Starting from the last corner makes the closing edge the first one handled. When that corner
  // is in front, the path both starts and ends on it.
  CVector prev = PointAt(m_points.GetTailPosition())->GetCameraVector();
  bool prevFront = inFront(prev);
  if (prevFront) to(prev);
  for (POSITION pos = m_points.GetHeadPosition(); pos; pos = pos->next) {
    const CVector cur = PointAt(pos)->GetCameraVector();
    const bool curFront = inFront(cur);
    // The crossing is drawn before the corner, which keeps the path in order. For prev.z 2, cur.z
    // 6 and dn 3 the factor is 1 / 4, a quarter of the way along the edge. The two ends lie on
    // different sides, so the divisor cannot be zero.
    if (curFront != prevFront) to(prev + (cur - prev) * ((dn - prev.z) / (cur.z - prev.z)));
    if (curFront) to(cur);
    prev = cur;
    prevFront = curFront;
  }
  dc.SelectObject(oldPen);
}

// ---- Properties ----

std::vector<CString> KPolygon::GetInfoLines() const {
  CString line;
  line.Format("Points\t%d", m_points.GetCount());
  return {line};
}

BOOL KPolygon::ShowProperties() {
  RunInfoSheet(KInfoSheet{CString("Polygon Properties"), 1004, GetInfoLines()});
  return FALSE;
}

void RegisterPolygonClasses() { CRuntimeClass::Register(RUNTIME_CLASS(KPolygon)); }
