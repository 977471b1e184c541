// KBoundingBox, an axis-aligned wire box, and KEdge/KEdgeList, the wire glyphs of boxes and lights.
#pragma once
#include "platform/core/oblist.h"
#include "scene/drawable.h"
#include "scene/point.h"

class KAxis;
class KCamera;

// One wire segment between two points (not owned), with its projected ends.
class KEdge : public CObject {
 public:
  KEdge(KPoint* a, KPoint* b) : m_a(a), m_b(b) {}

  KPoint* m_a;
  KPoint* m_b;
  int m_x1 = 0;
  int m_y1 = 0;
  int m_x2 = 0;
  int m_y2 = 0;
  BOOL m_visible = FALSE;
};

// Owns its edges.
class KEdgeList : public CObList {
 public:
  KEdgeList() = default;
  ~KEdgeList() override;

  void Add(KPoint* a, KPoint* b);
  KEdge* GetEdge(POSITION pos) const { return static_cast<KEdge*>(GetAt(pos)); }
  // With whatever pen the caller selected: parallel views project the world positions; camera
  // views the camera-space ones, clipped at the view plane. Edges that meet on screen (within
  // a pixel) are drawn once, so an inverting mode does not erase them.
  void Draw(KViewTran& view, CDC& dc);
};

class KBoundingBox : public KDrawable {
 public:
  KBoundingBox();
  KBoundingBox(const KBoundingBox&) = delete;
  KBoundingBox& operator=(const KBoundingBox&) = delete;
  ~KBoundingBox() override = default;

  // Back to empty: minimum at 1e14, maximum at -1e14.
  void Reset();
  // Grows the box to hold p (local positions).
  void Extend(const CVector& p);
  // The six further corners from the minimum and maximum.
  void UpdateCorners();
  // Every corner through the frame / into the camera's space.
  void ToWorld(const KAxis& frame);
  void ToCamera(const KCamera& camera);
  // The twelve edges in black, only when the box is not empty; the mode is not recorded.
  void Draw(KViewTran& view, CDC& dc, int mode, int context) override;

  CVector GetMin() const { return m_min.GetLocal(); }
  CVector GetMax() const { return m_max.GetLocal(); }
  BOOL IsValid() const { return m_valid; }
  void SetValid(BOOL valid) { m_valid = valid; }
  // Corner i, 0..7, in the order m, M, (M.x, m.y, M.z), (m.x, m.y, M.z), (m.x, M.y, M.z),
  // (m.x, M.y, m.z), (M.x, M.y, m.z), (M.x, m.y, m.z).
  const KPoint& GetCorner(int i) const;
  const KEdgeList& GetEdges() const { return m_edges; }

 private:
  KPoint& Corner(int i);

  KEdgeList m_edges;
  KPoint m_min{1e14, 1e14, 1e14};
  KPoint m_max{-1e14, -1e14, -1e14};
  BOOL m_valid = FALSE;
  KPoint m_corners[6];
};
