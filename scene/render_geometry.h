// KRenderGeometry: the forms' points and polygons in flat arrays, as a render reads them.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/types.h"
#include "scene/vector.h"

class CObList;
class KLayer;
class KObject;
class KPoint;
class KPolygon;

// What a render needs of the forms' geometry: per point its world position and vertex normal,
// per polygon its corners (point numbers), unit normal, plane constant, dominant axis and its
// form and layer. A render's private copy keeps its forms' geometry here rather than as points
// and polygons, at a fraction of the memory; the forms of the copy keep their frames, layers,
// names and bounds. Made either from live forms, with the values their UpdateGeometry left and
// pointers back to their polygons and points (whose vertex normals are read from the points),
// or by a form's render copy (KObject), with the values computed as UpdateGeometry computes
// them.
class KRenderGeometry {
 public:
  struct Owner {
    KObject* form;
    KLayer* layer;
  };
  struct Polygon {
    std::uint32_t firstCorner;  // in the corner array; the next polygon's is this one's end
    std::uint32_t owner;
  };
  // What the plane test reads of a polygon.
  struct Plane {
    KVectorValue normal;
    double planeConstant;
    BYTE dominantAxis;  // 1 x, 2 y, 3 z
  };

  KRenderGeometry();
  KRenderGeometry(const KRenderGeometry&) = delete;
  KRenderGeometry& operator=(const KRenderGeometry&) = delete;
  ~KRenderGeometry();

  // Every form of the list (other members are skipped) as it stands: its points' world
  // positions and its polygons' normals, plane constants and dominant axes. The vertex normals
  // stay with the points (GetSourcePoint).
  static std::unique_ptr<KRenderGeometry> FromObjects(const CObList& objects);

  std::uint32_t GetPolygonCount() const { return std::uint32_t(m_polygons.size()); }
  std::uint32_t GetPointCount() const { return std::uint32_t(m_world.size()); }
  std::uint32_t GetOwnerCount() const { return std::uint32_t(m_owners.size()); }
  const Polygon& GetPolygon(std::uint32_t polygon) const { return m_polygons[polygon]; }
  // The polygon's normal, plane constant and dominant axis: a live polygon's own, or computed
  // from the corners as KPolygon::UpdateGeometry computes them.
  Plane GetPlane(std::uint32_t polygon) const;
  std::uint32_t GetCornerCount(std::uint32_t polygon) const { return CornerEnd(polygon) - m_polygons[polygon].firstCorner; }
  // Corner k's point number.
  std::uint32_t GetCorner(std::uint32_t polygon, std::uint32_t k) const {
    return m_corners[m_polygons[polygon].firstCorner + k];
  }
  const KVectorValue& GetWorld(std::uint32_t point) const { return m_world[point]; }
  const KVectorValue& GetVertexNormal(std::uint32_t point) const { return m_vertexNormals[point]; }
  const Owner& GetOwner(std::uint32_t owner) const { return m_owners[owner]; }
  // The live polygon or point it was taken from; null when made by a render copy.
  KPolygon* GetSourcePolygon(std::uint32_t polygon) const {
    return m_sourcePolygons.empty() ? nullptr : m_sourcePolygons[polygon];
  }
  const KPoint* GetSourcePoint(std::uint32_t point) const {
    return m_sourcePoints.empty() ? nullptr : m_sourcePoints[point];
  }
  // Bytes held by the arrays.
  std::size_t GetMemoryUsage() const;

  // For a form's render copy: a form's owners, points and polygons are added, then FinishForm
  // computes what UpdateGeometry would. Memory may run out anywhere: Truncate goes back to a mark.
  struct Mark {
    std::size_t owners, points, polygons, corners;
  };
  Mark GetMark() const { return Mark{m_owners.size(), m_world.size(), m_polygons.size(), m_corners.size()}; }
  void Truncate(const Mark& mark);
  std::uint32_t AddOwner(KObject* form, KLayer* layer);
  std::uint32_t AddPoint(const KVectorValue& world);
  // A new polygon of the last owner; its corners follow with AddCorner.
  void AddPolygon();
  void AddCorner(std::uint32_t point);
  // Normals, plane constants and dominant axes of the polygons from the mark on, and the vertex
  // normals of the points from the mark on (the sum of their polygons' normals, in polygon
  // order, normalised).
  void FinishForm(const Mark& from);
  // Room for so many more, so that the arrays are made once at their size.
  void Reserve(std::size_t owners, std::size_t points, std::size_t polygons, std::size_t corners);
  // Frees unused capacity once every form is in.
  void Compact();

 private:
  std::uint32_t CornerEnd(std::uint32_t polygon) const {
    return polygon + 1 < m_polygons.size() ? m_polygons[polygon + 1].firstCorner : std::uint32_t(m_corners.size());
  }

  std::vector<KVectorValue> m_world;
  std::vector<KVectorValue> m_vertexNormals;
  std::vector<std::uint32_t> m_corners;
  std::vector<Polygon> m_polygons;
  std::vector<Plane> m_livePlanes;  // live only: a render copy's are computed when asked
  std::vector<Owner> m_owners;
  std::vector<KPolygon*> m_sourcePolygons;  // live only
  std::vector<const KPoint*> m_sourcePoints;
};
