// KPolygon with the renderer's ray records KRay and KHitRecord: plane, normals, planarity, fan split, ray tests, wireframe.
#pragma once
#include <vector>

#include "scene/drawable.h"
#include "scene/point.h"
#include "scene/vector.h"

class KLayer;
class KObject;
class KPolygon;

// A ray: origin and unit direction.
class KRay {
 public:
  KRay() = default;
  KRay(const CVector& origin, const CVector& direction) : m_origin(origin), m_direction(direction) {}

  CVector GetOrigin() const { return m_origin; }
  CVector GetDirection() const { return m_direction; }
  const CVector& Origin() const { return m_origin; }
  const CVector& Direction() const { return m_direction; }
  void Set(const CVector& origin, const CVector& direction) {
    m_origin = origin;
    m_direction = direction;
  }
  // origin + direction * t
  CVector PointAt(double t) const {
    return CVector(m_origin.x + m_direction.x * t, m_origin.y + m_direction.y * t, m_origin.z + m_direction.z * t);
  }
  // origin + direction * (t + 0.00001): the first point past a leaf's exit.
  static void PointPast(const KRay& ray, double t, CVector& point) { point = ray.PointAt(t + 0.00001); }

  CVector m_origin;
  CVector m_direction;
};

// The result of a ray-polygon hit. KPolygon::ContainsHit fills point, distance and the
// barycentric part; the octree walk records polygon, layer and form.
class KHitRecord {
 public:
  KHitRecord() = default;

  // u weights (previous - first), v weights (current - first).
  void SetBarycentric(double u, double v, const KPoint* first, const KPoint* previous, const KPoint* current) {
    m_u = u;
    m_v = v;
    m_first = first;
    m_previous = previous;
    m_current = current;
  }
  // (1 - u - v) n(first) + u n(previous) + v n(current) over the points' vertex normals
  // (their camera-space vectors after the form's UpdateGeometry); not normalised.
  CVector InterpolateNormal() const;
  // The same weights over three given vertex normals.
  static CVector InterpolateNormals(double u, double v, const CVector& n0, const CVector& n1, const CVector& n2) {
    const double w = 1.0 - u - v;
    return CVector(w * n0.x + u * n1.x + v * n2.x, w * n0.y + u * n1.y + v * n2.y, w * n0.z + u * n1.z + v * n2.z);
  }
  CVector GetPoint() const { return m_point; }

  KPolygon* m_polygon = nullptr;
  KLayer* m_layer = nullptr;
  KObject* m_form = nullptr;
  CVector m_point;
  double m_t = 0.0;
  double m_u = 0.0;
  double m_v = 0.0;
  const KPoint* m_first = nullptr;
  const KPoint* m_previous = nullptr;
  const KPoint* m_current = nullptr;
};

class KPolygon : public KDrawable {
  DECLARE_SERIAL(KPolygon)
 public:
  KPolygon() = default;
  KPolygon(const KPolygon&) = delete;
  KPolygon& operator=(const KPolygon&) = delete;
  // The points belong to the form: they are not deleted here.
  ~KPolygon() override = default;

  // WORD 1, the KDrawable record, the point list (each corner an object reference). Loading
  // appends to the list; a member that is not a KPoint (or a null one) is a damaged file
  // (badClass). The points it creates go to the thread's KPointLoadScope, if one is open.
  void Serialize(CArchive& ar) override;

  // Normal, dominant axis, plane constant, and the normal added to every corner's
  // camera-space vector (the form turns those sums into vertex normals).
  void UpdateGeometry() override;
  // Camera views: every corner's ToCamera with the view's camera first; then DrawOutline.
  void Draw(KViewTran& view, CDC& dc, int mode, int context) override;
  // The corners' hollow markers (unless erasing), then the square at the centroid.
  void DrawMarker(KViewTran& view, CDC& dc, int mode, int context) override;
  // Centroid of the corners' world positions.
  CVector GetPosition() const override;
  BOOL CanSelectComponents() const override { return TRUE; }
  BOOL HasInfo() const override { return FALSE; }
  BOOL HasProperties() const override { return TRUE; }
  // "Polygon Properties" with the number of points. Always FALSE.
  BOOL ShowProperties() override;
  void ShowInfo() override {}

  // The information lines of the properties sheet.
  std::vector<CString> GetInfoLines() const;

  KObList& GetPoints() { return m_points; }
  const KObList& GetPoints() const { return m_points; }
  int GetPointCount() const { return m_points.GetCount(); }
  void AddPoint(KPoint* point) { m_points.AddTail(point); }
  // Identity test.
  BOOL HasPoint(const KPoint* point) const { return m_points.Find(point) != nullptr; }

  CVector GetNormal() const { return m_normal; }
  CVector Normal() const { return m_normal; }
  void SetNormal(const CVector& n) { m_normal = n; }
  // (p2 - p1) x (p1 - p0) normalised over the first three world positions; (0, 0, 1) for fewer
  // than three points, zero for collinear ones.
  void ComputeNormal();
  // The unit normal (p2 − p1) × (p1 − p0) of the first three corners' world positions; at least
  // three corners.
  CVector CornerNormal() const;
  // The same from three world positions.
  static CVector CornerNormalOf(const CVector& p0, const CVector& p1, const CVector& p2) {
    CVector n = (p2 - p1).Cross(p1 - p0);
    n.Normalize();
    return n;
  }
  // The dominant axis of a normal (1 x, 2 y, 3 z): the largest magnitude, the earlier on ties.
  static BYTE DominantAxisOf(const CVector& normal);
  // 1 x, 2 y, 3 z.
  int GetDominantAxis() const { return m_dominantAxis; }
  double GetPlaneConstant() const { return m_planeConstant; }
  LONG GetMark() const { return m_mark; }
  void SetMark(LONG mark) { m_mark = mark; }
  CVector GetLocalCentroid() const;

  // Every corner within 0.001 of the plane of the first three (recomputing the normal).
  BOOL IsPlanar();
  // A non-planar polygon of n corners becomes the fan (P0, Pk-1, Pk): the first n - 3
  // triangles are appended to out as new polygons, the last one replaces this polygon's corners.
  void SplitIntoFan(KObList& out);

  // The ray's distance to the plane in t; FALSE when the ray runs parallel to it.
  BOOL IntersectPlane(const KRay& ray, double& t) const;
  // Whether the plane hit at t lies inside the polygon (edges and corners inclusive); on a hit
  // the record gets the point, the distance and the barycentric part.
  BOOL ContainsHit(KHitRecord& hit, const KRay& ray, double t) const;

  // The wireframe, back faces removed and clipped at the near plane in camera views.
  void DrawOutline(KViewTran& view, CDC& dc, int mode, int context);

 private:
  void LoadPoints(CArchive& ar);

  // The small members first, where they fit beside the drawable's flags: a mesh has many polygons.
  BYTE m_dominantAxis = 1;
  LONG m_mark = 0;
  KObList m_points;
  KVectorValue m_normal;
  double m_planeConstant = 0.0;
};

void RegisterPolygonClasses();
