// KPoint: a corner of a form's mesh, with its local, world and camera-space positions.
#pragma once
#include <vector>

#include "platform/core/fixed_pool.h"
#include "scene/drawable.h"
#include "scene/vector.h"

class KAxis;
class KCamera;

class KPoint : public KDrawable {
  DECLARE_SERIAL(KPoint)
 public:
  KESTRANE_POOLED_ALLOCATION(KPoint)
  KPoint() = default;
  KPoint(double x, double y, double z) : m_local(x, y, z) {}
  explicit KPoint(const CVector& local) : m_local(local) {}
  // Copies the three vectors; the drawable part and the drag weight start fresh.
  KPoint(const KPoint& other);
  KPoint& operator=(const KPoint& other);
  ~KPoint() override = default;

  // WORD 1, the KDrawable record, the local position. Nothing else is stored.
  void Serialize(CArchive& ar) override;

  // Points show only as markers.
  void Draw(KViewTran& view, CDC& dc, int mode, int context) override;
  // Sets the world position.
  void SetPosition(const CVector& position) override;
  // Turns the local position about the form's origin by the rotation (degrees).
  void SetRotation(const CVector& degrees) override;
  // Sets the local position (the element transforms scale points through this pair).
  void SetScale(const CVector& local) override;
  CVector GetPosition() const override { return m_world; }
  CVector GetScale() const override { return m_local; }
  BOOL CanRotate() const override { return TRUE; }
  BOOL CanScale() const override { return TRUE; }
  BOOL CanMove() const override { return TRUE; }
  BOOL HasInfo() const override { return FALSE; }
  BOOL HasProperties() const override { return TRUE; }
  // FALSE: the form shows a point's sheet through the two-argument form below.
  BOOL ShowProperties() override { return FALSE; }
  void ShowInfo() override {}
  // Kept in single precision.
  double GetDragWeight() const override { return m_dragWeight; }
  void SetDragWeight(double weight) override;

  // "Point Properties": the numbers of polygons and layers that use the point. Always FALSE.
  BOOL ShowProperties(int polygons, int layers);
  // The information lines of that sheet.
  static std::vector<CString> GetInfoLines(int polygons, int layers);

  // world := frame.LocalToWorld(local); local := frame.WorldToLocal(world).
  void ToWorld(const KAxis& frame);
  void ToLocal(const KAxis& frame);
  // camera-space vector := camera.WorldToCamera(world).
  void ToCamera(const KCamera& camera);

  CVector GetLocal() const { return m_local; }
  CVector GetWorld() const { return m_world; }
  // The same without a copy, for the octree's build, which reads every corner many times.
  const KVectorValue& WorldValue() const { return m_world; }
  // Shared scratch: the camera-space position left by the last ToCamera, or the unit vertex
  // normal left by the form's UpdateGeometry.
  CVector GetCameraVector() const { return m_camera; }
  void SetLocal(const CVector& v) { m_local = v; }
  void SetWorld(const CVector& v) { m_world = v; }
  void SetCameraVector(const CVector& v) { m_camera = v; }
  void AddToCameraVector(const CVector& v) {
    m_camera.x += v.x;
    m_camera.y += v.y;
    m_camera.z += v.z;
  }

 private:
  // The mouse editing stores a weight before it reads one; 1 until then. First, where it fits
  // beside the drawable's flags: a mesh has many points.
  float m_dragWeight = 1.0f;
  KVectorValue m_local;
  KVectorValue m_world;
  KVectorValue m_camera;
};

// Points that polygon records create while an archive is read belong to nobody until the form's
// points list takes them. While a scope is open on this thread, every polygon record that reads
// a new point hands it to the innermost scope, so that whoever opened it can free or adopt the
// points of a failed (or inconsistent) read. A scope that closes with points still in it gives
// them to the enclosing scope; the outermost one simply forgets them.
class KPointLoadScope {
 public:
  KPointLoadScope();
  KPointLoadScope(const KPointLoadScope&) = delete;
  KPointLoadScope& operator=(const KPointLoadScope&) = delete;
  ~KPointLoadScope();

  const std::vector<KPoint*>& GetPoints() const { return m_points; }
  // Deletes every point collected and forgets them.
  void DeleteAll();
  // Forgets them (someone owns them now).
  void Release() { m_points.clear(); }

  // The innermost open scope of this thread, or null.
  static KPointLoadScope* Current();
  void Add(KPoint* point) { m_points.push_back(point); }

 private:
  std::vector<KPoint*> m_points;
  KPointLoadScope* m_outer;
};

void RegisterPointClasses();
