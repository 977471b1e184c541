// KBoundingBox and KEdgeList: the wire box of forms and the wire glyphs, clipped at the view plane in camera views.
#include "scene/boundingbox.h"

#include <cstdlib>
#include <utility>

#include "platform/core/dc.h"
#include "scene/axis.h"
#include "scene/camera.h"
#include "scene/draw_tools.h"
#include "scene/viewtran.h"

// ---- KEdgeList ----

KEdgeList::~KEdgeList() {
  // GetNext moves pos on before the edge is deleted, so the loop does not read a freed edge. The
  // points belong to others and are left alone.
  for (POSITION pos = GetHeadPosition(); pos;) delete static_cast<KEdge*>(GetNext(pos));
  RemoveAll();
}

void KEdgeList::Add(KPoint* a, KPoint* b) { AddTail(new KEdge(a, b)); }

namespace {
// Ends closer than 2 pixels on each coordinate; wide arithmetic, as projected ends saturate.
bool SameOnScreen(const KEdge& e, const KEdge& f) {
  auto near = [](int u, int v) { return std::llabs((long long)u - (long long)v) < 2; };
  return near(e.m_x1, f.m_x1) && near(e.m_y1, f.m_y1) && near(e.m_x2, f.m_x2) && near(e.m_y2, f.m_y2);
}
}  // namespace

void KEdgeList::Draw(KViewTran& view, CDC& dc) {
  const bool camera = view.IsCameraView();
  const double d = camera ? view.GetCamera()->GetViewPlaneDistance() : 0.0;
  // The first pass projects the edges and settles their visibility; drawing waits for a second
  // pass because each edge is compared with the later ones.
  for (POSITION pos = GetHeadPosition(); pos;) {
    KEdge& e = *static_cast<KEdge*>(GetNext(pos));
    POINT p1, p2;
    if (!camera) {
      p1 = view.WorldToScreen(e.m_a->GetWorld());
      p2 = view.WorldToScreen(e.m_b->GetWorld());
      e.m_visible = TRUE;
    } else {
      CVector A = e.m_a->GetCameraVector();
      CVector B = e.m_b->GetCameraVector();
      // The test is strict, so an end exactly on the view plane counts as behind it.
      const bool aFront = d < A.z;
      const bool bFront = d < B.z;
      if (!aFront && !bFront) {
        e.m_visible = FALSE;
        continue;
      }
      e.m_visible = TRUE;
      if (aFront != bFront) {
        // The ends lie on different sides here, so the divisor is not zero. With d = 10, A.z = 4
        // and B.z = 16, t is 0.5 and the cut replaces A at z = 10.
        const double t = (d - A.z) / (B.z - A.z);
        const CVector cut = A + (B - A) * t;
        if (aFront)
          B = cut;
        else
          A = cut;
      }
      p1 = view.WorldToScreen(A);
      p2 = view.WorldToScreen(B);
    }
    // Puts the ends in a fixed order, smaller x first and then smaller y, so that two edges
    // running in opposite directions over the same pixels compare equal in SameOnScreen.
    if (p1.x > p2.x || (p1.x == p2.x && p1.y > p2.y)) std::swap(p1, p2);
    e.m_x1 = p1.x;
    e.m_y1 = p1.y;
    e.m_x2 = p2.x;
    e.m_y2 = p2.y;
  }
  for (POSITION pos = GetHeadPosition(); pos;) {
    KEdge& e = *static_cast<KEdge*>(GetNext(pos));
    if (!e.m_visible) continue;
    // An edge shared on screen is drawn once, so an inverting mode does not erase it again.
    for (POSITION later = pos; later;) {
      KEdge& f = *static_cast<KEdge*>(GetNext(later));
      if (SameOnScreen(e, f)) f.m_visible = FALSE;
    }
    dc.MoveTo(e.m_x1, e.m_y1);
    dc.LineTo(e.m_x2, e.m_y2);
  }
}

// ---- KBoundingBox ----

KBoundingBox::KBoundingBox() {
  // Corners 0..7: m, M, then the six further ones.
  static constexpr int kEdges[12][2] = {
      {1, 2}, {2, 7}, {7, 6}, {6, 1},  // around the face x = M.x
      {0, 3}, {3, 4}, {4, 5}, {5, 0},  // around the face x = m.x
      {0, 7}, {3, 2}, {4, 1}, {5, 6},  // joining the two along x
  };
  // The edges keep the addresses of this box's own corner members, so moving the corners needs no
  // change to the list; it is also why the box cannot be copied.
  for (const auto& e : kEdges) m_edges.Add(&Corner(e[0]), &Corner(e[1]));
}

KPoint& KBoundingBox::Corner(int i) {
  if (i == 0) return m_min;
  if (i == 1) return m_max;
  return m_corners[(i - 2) % 6];
}

const KPoint& KBoundingBox::GetCorner(int i) const {
  return const_cast<KBoundingBox*>(this)->Corner(i < 0 || i > 7 ? 0 : i);
}

// The limits start crossed over, so the first point given to Extend replaces both: after (3, 4, 5)
// minimum and maximum are both (3, 4, 5). That is why Extend tests the two sides independently,
// without an else.
void KBoundingBox::Reset() {
  m_min.SetLocal(CVector(1e14, 1e14, 1e14));
  m_max.SetLocal(CVector(-1e14, -1e14, -1e14));
}

void KBoundingBox::Extend(const CVector& p) {
  CVector lo = m_min.GetLocal(), hi = m_max.GetLocal();
  if (p.x > hi.x) hi.x = p.x;
  if (p.y > hi.y) hi.y = p.y;
  if (p.z > hi.z) hi.z = p.z;
  if (p.x < lo.x) lo.x = p.x;
  if (p.y < lo.y) lo.y = p.y;
  if (p.z < lo.z) lo.z = p.z;
  m_min.SetLocal(lo);
  m_max.SetLocal(hi);
}

// Reset and Extend touch only the minimum and maximum, so this must run after the last Extend and
// before the corners are mapped for drawing.
void KBoundingBox::UpdateCorners() {
  const CVector m = m_min.GetLocal(), M = m_max.GetLocal();
  Corner(2).SetLocal(CVector(M.x, m.y, M.z));
  Corner(3).SetLocal(CVector(m.x, m.y, M.z));
  Corner(4).SetLocal(CVector(m.x, M.y, M.z));
  Corner(5).SetLocal(CVector(m.x, M.y, m.z));
  Corner(6).SetLocal(CVector(M.x, M.y, m.z));
  Corner(7).SetLocal(CVector(M.x, m.y, m.z));
}

void KBoundingBox::ToWorld(const KAxis& frame) {
  for (int i = 0; i < 8; ++i) Corner(i).ToWorld(frame);
}

void KBoundingBox::ToCamera(const KCamera& camera) {
  for (int i = 0; i < 8; ++i) Corner(i).ToCamera(camera);
}

void KBoundingBox::Draw(KViewTran& view, CDC& dc, int mode, int) {
  // One axis is enough, as Extend sets all three together. The negated form also returns when a
  // coordinate is not a number.
  if (!(m_min.GetLocal().x <= m_max.GetLocal().x)) return;  // still empty
  CPen* oldPen = view.SetDrawMode(dc, mode, kPenBlack);
  m_edges.Draw(view, dc);
  dc.SelectObject(oldPen);
}
