// The primitive generators of a form: disk, cone, cylinder, sphere, plane, lathe and extrusion.
#include <cmath>
#include <vector>

#include "platform/core/status_text.h"
#include "scene/form.h"

namespace {
// The full and half turns and the radian-to-degree factor exactly as the generators have
// always used them (not the library's pi).
constexpr double kFullTurn = 6.28318530718;
constexpr double kHalfTurn = 3.14159265359;
// This equals 180 / kHalfTurn, so a half turn converts to 180 degrees up to rounding.
constexpr double kRadiansToDegrees = 57.29577951307855;

// The polygon joins the layer while still empty, so it has an owner before its corners are added.
KPolygon* NewPolygon(KLayer* layer) {
  auto* polygon = new KPolygon;
  layer->AddPolygon(polygon);
  return polygon;
}

// The order of the corners decides which side the polygon faces: they are given clockwise as seen
// from the front.
KPolygon* NewPolygon(KLayer* layer, std::initializer_list<KPoint*> corners) {
  KPolygon* polygon = NewPolygon(layer);
  for (KPoint* p : corners) polygon->AddPoint(p);
  return polygon;
}

// A frame turned by the rotation (degrees), at the origin with unit scale.
CVector Turned(const CVector& p, const CVector& degrees) {
  KAxis frame;
  frame.SetRotation(degrees);
  return frame.LocalToWorld(p);
}

// A null layer gives an empty result, so a form without layers simply has no profiles.
std::vector<KPolygon*> SelectedPolygons(KLayer* layer) {
  std::vector<KPolygon*> out;
  if (!layer) return out;
  for (POSITION pos = layer->GetPolygons().GetHeadPosition(); pos;) {
    auto* polygon = static_cast<KPolygon*>(CObList::GetNext(pos));
    if (polygon->IsSelected()) out.push_back(polygon);
  }
  return out;
}

// These are the form's own points, not copies; the generators read their local positions and make
// new points from them.
std::vector<KPoint*> Corners(const KPolygon& polygon) {
  std::vector<KPoint*> out;
  for (POSITION pos = polygon.GetPoints().GetHeadPosition(); pos;)
    out.push_back(static_cast<KPoint*>(CObList::GetNext(pos)));
  return out;
}
}  // namespace

KLayer* KObject::NewLayer(const CString& name) {
  auto* layer = new KLayer;
  layer->SetName(name);
  m_layers.AddTail(layer);
  layer->ComputeWorld(m_frame);
  return layer;
}

// Takes a local position, unlike AddPointAt, and leaves the point unselected. The form owns it
// from AddTail on.
KPoint* KObject::NewPoint(const CVector& local) {
  auto* point = new KPoint(local);
  m_points.AddTail(point);
  point->ToWorld(m_frame);
  m_box.SetValid(FALSE);
  return point;
}

void KObject::AddDisk(double radius, int divisions, BOOL makeCenterPoint) {
  if (makeCenterPoint) {
    // A fan around the centre: the cone of height 0 without a bottom.
    AddCone(radius, 0.0, divisions, FALSE);
    return;
  }
  SetStatusText("Added Layer Disk Group");
  KLayer* layer = NewLayer("Disk Group");
  KPolygon* disk = NewPolygon(layer);
  double a = 0.0;
  // Clockwise seen from +z from (0, r, 0): the disk faces +z.
  for (int i = 0; i < divisions; ++i) {
    // With radius 1 and 4 divisions the corners are (0, 1), (1, 0), (0, -1) and (-1, 0). The step
    // is divided inside the loop, so 0 divisions divide nothing and leave the polygon empty.
    disk->AddPoint(NewPoint(CVector(radius * std::sin(a), radius * std::cos(a), 0.0)));
    a += kFullTurn / divisions;
  }
}

void KObject::AddCone(double radius, double height, int divisions, BOOL closeBottom) {
  SetStatusText("Added Layer Cone Group");
  KLayer* layer = NewLayer("Cone Group");
  KPoint* apex = NewPoint(CVector(0.0, 0.0, height));
  // The bottom gets its corners in the order of the rim, counterclockwise from +z, so it faces -z.
  KPolygon* bottom = closeBottom ? NewPolygon(layer) : nullptr;
  std::vector<KPoint*> rim;
  double a = 0.0;
  for (int i = 0; i < divisions; ++i) {
    rim.push_back(NewPoint(CVector(radius * std::cos(a), radius * std::sin(a), 0.0)));
    // A side needs the previous rim point, so the first pass makes none. Apex, new point, previous
    // point runs clockwise as seen from outside.
    if (i >= 1) NewPolygon(layer, {apex, rim[i], rim[i - 1]});
    // The bottom has its own copies of the rim, so the rim stays a sharp edge when smoothed.
    if (bottom) bottom->AddPoint(NewPoint(rim[i]->GetLocal()));
    a += kFullTurn / divisions;
  }
  // Closes the seam: 4 divisions give three sides in the loop, and this is the fourth, between the
  // last rim point and the first.
  if (!rim.empty()) NewPolygon(layer, {apex, rim.front(), rim.back()});
}

void KObject::AddCylinder(double topRadius, double bottomRadius, double height, int divisions, BOOL closeTop,
                          BOOL closeBottom) {
  SetStatusText("Added Layer Cylinder Group");
  KLayer* layer = NewLayer("Cylinder Group");
  KPolygon* bottom = closeBottom ? NewPolygon(layer) : nullptr;
  KPolygon* top = closeTop ? NewPolygon(layer) : nullptr;
  std::vector<KPoint*> b, t;
  double a = 0.0;
  for (int i = 0; i < divisions; ++i) {
    b.push_back(NewPoint(CVector(bottomRadius * std::cos(a), bottomRadius * std::sin(a), 0.0)));
    t.push_back(NewPoint(CVector(topRadius * std::cos(a), topRadius * std::sin(a), height)));
    if (i >= 1) NewPolygon(layer, {t[i - 1], t[i], b[i], b[i - 1]});
    if (bottom) bottom->AddPoint(NewPoint(b[i]->GetLocal()));
    // AddHead reverses the ring, because the top must face away from the bottom: 4 divisions give
    // T3', T2', T1', T0' before the last one is moved to the front.
    if (top) top->GetPoints().AddHead(NewPoint(t[i]->GetLocal()));
    a += kFullTurn / divisions;
  }
  if (!b.empty()) NewPolygon(layer, {t.back(), t.front(), b.front(), b.back()});
  // With no divisions the polygon is empty, and RemoveTail needs a member to remove.
  if (top && !top->GetPoints().IsEmpty()) {
    // T0', Tn-1', ..., T1': clockwise seen from +z, so the top faces +z.
    top->GetPoints().AddHead(top->GetPoints().RemoveTail());
  }
}

void KObject::AddSphere(double radius, int horizontalDivisions, int verticalDivisions) {
  SetStatusText("Added Layer Sphere Group");
  KLayer* layer = NewLayer("Sphere Group");
  const int columns = horizontalDivisions;
  const int rows = verticalDivisions;
  KPoint* north = NewPoint(CVector(0.0, 0.0, radius));
  KPoint* south = NewPoint(CVector(0.0, 0.0, -radius));
  // A ring between the poles takes at least 2 rows. With less, the layer stays empty and the two
  // poles remain as points.
  if (columns < 1 || rows < 2) return;
  // grid[j][i - 1] = P(j, i); column A reuses column 0 so the seam closes.
  std::vector<std::vector<KPoint*>> grid(std::size_t(columns) + 1);
  for (int j = 0; j <= columns; ++j) {
    const double phi = j * (kFullTurn / columns);
    for (int i = 1; i <= rows - 1; ++i) {
      // theta runs from the north pole. With 4 rows, i = 1, 2, 3 give 45, 90 and 135 degrees,
      // hence turns of -45, 0 and 45 about y; the middle ring is the equator.
      const double theta = i * (kHalfTurn / rows);
      KPoint* p;
      if (j < columns) {
        p = NewPoint(Turned(CVector(radius, 0.0, 0.0),
                            CVector(0.0, theta * kRadiansToDegrees - 90.0, phi * kRadiansToDegrees)));
      } else {
        p = grid[0][std::size_t(i - 1)];
      }
      // The point must be in the grid before P looks it up. P takes i from 1, as the rows are
      // counted, and shifts it to the index.
      grid[std::size_t(j)].push_back(p);
      if (j < 1) continue;
      auto P = [&](int jj, int ii) { return grid[std::size_t(jj)][std::size_t(ii - 1)]; };
      if (i == 1)
        NewPolygon(layer, {north, P(j, 1), P(j - 1, 1)});
      else
        NewPolygon(layer, {P(j - 1, i - 1), P(j, i - 1), P(j, i), P(j - 1, i)});
      // Tested apart from i == 1, since with 2 rows the single ring is both first and last and
      // needs a triangle to each pole. With 8 columns and 4 rows the sphere has 26 points and 32
      // polygons.
      if (i == rows - 1) NewPolygon(layer, {south, P(j - 1, rows - 1), P(j, rows - 1)});
    }
  }
}

void KObject::AddPlane(double width, double height, int horizontalDivisions, int verticalDivisions) {
  SetStatusText("Added Layer Plane Group");
  KLayer* layer = NewLayer("Plane Group");
  const int nx = horizontalDivisions;
  const int ny = verticalDivisions;
  if (nx < 1 || ny < 1) return;
  std::vector<std::vector<KPoint*>> grid(std::size_t(nx) + 1);
  // The plane is centred on the form's origin: width 4 with 2 divisions puts the columns at x =
  // -2, 0 and 2.
  double x = -width / 2;
  for (int a = 0; a <= nx; ++a) {
    double y = -height / 2;
    for (int b = 0; b <= ny; ++b) {
      grid[std::size_t(a)].push_back(NewPoint(CVector(x, y, 0.0)));
      // A cell is built when its last corner exists, so the first column and the first row supply
      // points alone. The corners run clockwise seen from +z, and neighbouring cells share their
      // points.
      if (a >= 1 && b >= 1) {
        auto P = [&](int aa, int bb) { return grid[std::size_t(aa)][std::size_t(bb)]; };
        NewPolygon(layer, {P(a, b), P(a, b - 1), P(a - 1, b - 1), P(a - 1, b)});
      }
      y += height / ny;
    }
    x += width / nx;
  }
}

KLayer* KObject::AddLathe(int divisions, BOOL sealedCenter) {
  SetStatusText("Added Layer Lathe Group");
  // The profiles are read before the new layer is appended (it would be no profile anyway).
  std::vector<KPolygon*> profiles = SelectedPolygons(GetFirstLayer());
  KLayer* layer = NewLayer("Lathe Group");
  const int n = divisions;
  // The layer is returned even when it stays empty, here or for want of a selected profile.
  if (n < 1) return layer;
  for (KPolygon* profile : profiles) {
    std::vector<KPoint*> corners = Corners(*profile);
    if (corners.empty()) continue;
    std::vector<CVector> q;
    KPoint* poleF = nullptr;
    KPoint* poleL = nullptr;
    // Sealed, the first and last corners become single poles and the corners between them are
    // swept. They are not turned, which fits corners on the z axis, the axis of the sweep.
    if (sealedCenter) {
      KPoint* first = corners.front();
      KPoint* last = corners.back();
      for (KPoint* c : corners)
        if (c != first && c != last) q.push_back(c->GetLocal());
      poleF = NewPoint(first->GetLocal());
      poleL = NewPoint(last->GetLocal());
    } else {
      for (KPoint* c : corners) q.push_back(c->GetLocal());
    }
    const int m = int(q.size());
    // A sealed profile whose corners are just its two ends leaves nothing to sweep, so no faces
    // are made.
    if (m == 0) continue;
    std::vector<std::vector<KPoint*>> ring(std::size_t(n) + 1);
    for (int s = 0; s <= n; ++s) {
      if (s < n) {
        const double phi = s * (kFullTurn / n);
        for (int k = 0; k < m; ++k)
          ring[std::size_t(s)].push_back(NewPoint(Turned(q[std::size_t(k)], CVector(0.0, 0.0, phi * kRadiansToDegrees))));
      } else {
        // The last ring is the first one again, sharing its points, so the surface closes without
        // a seam.
        ring[std::size_t(n)] = ring[0];
      }
      if (s < 1) continue;
      auto R = [&](int ss, int k) { return ring[std::size_t(ss)][std::size_t(k)]; };
      for (int k = 0; k < m; ++k) {
        if (k == 0 && sealedCenter) NewPolygon(layer, {poleF, R(s, 0), R(s - 1, 0)});
        if (k >= 1) NewPolygon(layer, {R(s - 1, k - 1), R(s, k - 1), R(s, k), R(s - 1, k)});
        // An open profile is a closed polygon, so its last corner is joined back to its first: 4
        // corners and 8 divisions give 32 quads. A sealed one ends in triangles at the second pole
        // instead.
        if (k == m - 1) {
          if (sealedCenter)
            NewPolygon(layer, {poleL, R(s - 1, m - 1), R(s, m - 1)});
          else
            NewPolygon(layer, {R(s, 0), R(s - 1, 0), R(s - 1, m - 1), R(s, m - 1)});
        }
      }
    }
  }
  return layer;
}

KLayer* KObject::AddExtrusion(int divisions, const CVector& translation, const CVector& scale, const CVector& rotation) {
  SetStatusText("Added Layer Extrusion Group");
  KLayer* profileLayer = GetFirstLayer();
  std::vector<KPolygon*> profiles = SelectedPolygons(profileLayer);
  KLayer* sides = NewLayer("Extrusion Group");
  KLayer* back = NewLayer("Back Face Group");
  const int n = divisions;
  if (n >= 1) {
    const CVector dt = translation / n;
    // Scale grows from 1, not from 0: a scale of 3 over 2 divisions gives ds = 1 and ring sizes of
    // 2 and 3.
    const CVector ds = (scale - CVector(1.0, 1.0, 1.0)) / n;
    const CVector dr = rotation / n;
    // A turned ring makes the side quads non-planar: they are built as two triangles.
    const bool twist = dr.x != 0.0 || dr.y != 0.0 || dr.z != 0.0;
    for (KPolygon* profile : profiles) {
      std::vector<KPoint*> corners = Corners(*profile);
      const std::size_t count = corners.size();
      if (count == 0) continue;
      std::vector<KPoint*> previous;
      // The front ring is made of new points, so the extrusion shares none with the profile.
      for (KPoint* c : corners) previous.push_back(NewPoint(c->GetLocal()));
      CVector position = dt;
      CVector turn = dr;
      CVector size = CVector(1.0, 1.0, 1.0) + ds;
      for (int m = 1; m <= n; ++m) {
        // A ring is placed from the profile's own corners with the summed frame, not from the ring
        // before it, so the steps do not compound.
        KAxis frame;
        frame.SetPosition(position);
        frame.SetRotation(turn);
        frame.SetScale(size);
        std::vector<KPoint*> current;
        for (KPoint* c : corners) current.push_back(NewPoint(frame.LocalToWorld(c->GetLocal())));
        auto side = [&](std::size_t from, std::size_t to) {
          KPoint* A = previous[from];
          KPoint* B = previous[to];
          KPoint* C = current[from];
          KPoint* D = current[to];
          // The quad A, C, D, B is cut along A-D, and both triangles keep its direction.
          if (twist) {
            NewPolygon(sides, {A, D, B});
            NewPolygon(sides, {A, C, D});
          } else {
            NewPolygon(sides, {A, C, D, B});
          }
        };
        for (std::size_t c = 1; c < count; ++c) side(c - 1, c);
        side(count - 1, 0);
        previous = std::move(current);
        position += dt;
        turn += dr;
        size += ds;
      }
      KPolygon* face = NewPolygon(back);
      // The back face takes the last ring in reverse, so it faces the other way from the profile,
      // and has its own copies of the points.
      for (auto it = previous.rbegin(); it != previous.rend(); ++it) face->AddPoint(NewPoint((*it)->GetLocal()));
    }
  }
  // The layers' frames sit at the profiles' centre, the sides halfway along the translation:
  // they place the layers' textures.
  CVector centre;
  // The mean covers the polygons of the profile layer whether selected or not. With none, the
  // centre stays as constructed and the division is skipped.
  int polygons = 0;
  if (profileLayer) {
    for (POSITION pos = profileLayer->GetPolygons().GetHeadPosition(); pos;) {
      centre += static_cast<KPolygon*>(CObList::GetNext(pos))->GetLocalCentroid();
      ++polygons;
    }
  }
  if (polygons > 0) centre = centre / polygons;
  sides->SetLocalPosition(centre + translation / 2);
  back->SetLocalPosition(centre + translation);
  // NewLayer computed the world frames before the local positions were set, so they are computed
  // again.
  sides->ComputeWorld(m_frame);
  back->ComputeWorld(m_frame);
  return sides;
}
