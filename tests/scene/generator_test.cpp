// Primitive generators: point and polygon order, orientation (outward faces, positive volumes), layers, status texts and form-file round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "filename_test_util.h"
#include "platform/core/status_text.h"
#include "scene/form.h"

using kestrane_test::ReadBytes;
using kestrane_test::ScopedProgramFolder;
using kestrane_test::TempDir;

namespace {

// Copies the list's pointers out in list order, so an index into the result is the point's index
// in the list. The cast is unchecked: every element must be a KPoint. The vector only borrows the
// points and stays usable no longer than the list's owner keeps them.
std::vector<KPoint*> Points(const KObList& list) {
  std::vector<KPoint*> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(static_cast<KPoint*>(CObList::GetNext(pos)));
  return out;
}

// Same walk as Points, over a layer's polygons. The order matters, because the tests address faces
// by their place in this list.
std::vector<KPolygon*> Polygons(const KLayer& layer) {
  std::vector<KPolygon*> out;
  for (POSITION pos = layer.GetPolygons().GetHeadPosition(); pos;)
    out.push_back(static_cast<KPolygon*>(CObList::GetNext(pos)));
  return out;
}

// Layers count from 0, and i is not range-checked here, so it has to be below the form's layer
// count. Tests that are unsure of the count assert it first.
KLayer* Layer(const KObject& form, int i) {
  return static_cast<KLayer*>(form.GetLayers().GetAt(form.GetLayers().FindIndex(i)));
}

// Index of each corner in the form's points list.
std::vector<int> CornerIndices(const KObject& form, const KPolygon& polygon) {
  std::vector<KPoint*> all = Points(form.GetPoints());
  std::vector<int> out;
  for (KPoint* c : Points(polygon.GetPoints())) {
    // The search compares pointers, not coordinates. Two points at the same place, such as a rim
    // point and its copy for a cap, therefore get different indices, which is what lets the tests
    // tell shared corners from copied ones.
    auto it = std::find(all.begin(), all.end(), c);
    // A corner that is not in the form's list becomes -1, a value that none of the expected index
    // lists contains.
    out.push_back(it == all.end() ? -1 : int(it - all.begin()));
  }
  return out;
}

// The face normal of the program's orientation: (p2 - p1) x (p1 - p0) over the first three
// world positions, unnormalised.
CVector FaceNormal(const KPolygon& polygon) {
  // The polygon must have at least three corners; the size is not checked before c[2] is read.
  auto c = Points(polygon.GetPoints());
  // Corners running clockwise as seen from the tip of the normal give a positive result. For (0,
  // 50, 0), (50, 0, 0), (0, -50, 0) the product is (-50, -50, 0) x (50, -50, 0) = (0, 0, 5000), so
  // the face points to +z.
  return (c[2]->GetWorld() - c[1]->GetWorld()).Cross(c[1]->GetWorld() - c[0]->GetWorld());
}

// Signed volume of a closed mesh from its faces (each as a fan), positive when every face's
// normal in the program's orientation points outward.
double Volume(const KLayer& layer) {
  // Each triangle spans a tetrahedron with the world origin, and the signed sixths add up to the
  // enclosed volume. The sum is independent of where the origin lies only if the mesh is closed,
  // so the result means nothing for open shapes.
  double v = 0.0;
  for (KPolygon* polygon : Polygons(layer)) {
    auto c = Points(polygon->GetPoints());
    // A polygon of n corners yields n - 2 triangles that share corner 0. One with fewer than three
    // corners adds nothing.
    for (std::size_t k = 2; k < c.size(); ++k) {
      const CVector& a = c[0]->GetWorld();
      const CVector& b = c[k - 1]->GetWorld();
      const CVector& d = c[k]->GetWorld();
      // The cross product has the same operand order as FaceNormal, with a, b, d as p0, p1, p2.
      // Changing one without the other would flip the sign that the orientation tests rely on.
      v += a.Dot((d - b).Cross(b - a)) / 6.0;
    }
  }
  return v;
}

// The default tolerance leaves room for rounding in the sines and cosines of generated points. It
// is an absolute distance, not relative to the size of the form.
bool Near(const CVector& a, const CVector& b, double tol = 1e-9) { return a.IsEqual(b, tol); }

// A profile polygon in a first layer of its own, selected with its layer.
KPolygon* AddProfile(KObject& form, const std::vector<CVector>& corners) {
  auto* layer = new KLayer;
  // The layer goes to the tail, so it is the first layer only when the form has none yet. Call
  // this on a fresh form, before any generator.
  form.GetLayers().AddTail(layer);
  auto* polygon = new KPolygon;
  layer->AddPolygon(polygon);
  for (const CVector& v : corners) {
    auto* p = new KPoint(v);
    // The same point object goes into both the form's list and the polygon. CornerIndices matches
    // by pointer, so separate copies would come out as -1.
    form.GetPoints().AddTail(p);
    polygon->AddPoint(p);
  }
  // Runs after the loop so that all the new points are already in the form's list.
  form.UpdateWorld();
  // Both selections are needed to set up a sweep: the layer within the form and the polygon within
  // the layer.
  form.GetLayers().Select(layer, TRUE);
  layer->GetPolygons().Select(polygon, TRUE);
  return polygon;
}

// A square of side 20 in the plane x = 0, centred on (0, 20, 20). Being off the origin, it shows
// whether a scale acts about the origin or about the profile's own centre.
const std::vector<CVector> kSquareX0 = {CVector(0, 10, 10), CVector(0, 30, 10), CVector(0, 30, 30), CVector(0, 10, 30)};

}  // namespace

TEST(Generators, CountsLayersAndStatusTexts) {
  // The expected counts follow from the arguments. A sphere of 12 by 12 has 2 poles plus 12
  // columns of 11 points, 134 in all, and 12 * 12 = 144 faces. A 10 by 10 plane has 11 * 11 = 121
  // points and 100 faces.
  struct Case {
    const char* what;
    std::function<void(KObject&)> make;
    // Capped shapes copy their rims. The cone with a bottom has 1 + 2 * 12 = 25 points against 1 +
    // 12 = 13 when open, and the closed three-sided cylinder has 4 per column, 12 in all.
    int points;
    int polygons;
    // A disk with a centre point is expected under the cone's layer name, because its faces are a
    // fan of triangles around that point.
    const char* layer;
    const char* status;
  } cases[] = {
      {"disk", [](KObject& f) { f.AddDisk(50, 4, FALSE); }, 4, 1, "Disk Group", "Added Layer Disk Group"},
      {"disk with centre", [](KObject& f) { f.AddDisk(50, 4, TRUE); }, 5, 4, "Cone Group", "Added Layer Cone Group"},
      {"cone with bottom", [](KObject& f) { f.AddCone(10, 20, 12, TRUE); }, 25, 13, "Cone Group", "Added Layer Cone Group"},
      {"open cone", [](KObject& f) { f.AddCone(10, 20, 12, FALSE); }, 13, 12, "Cone Group", "Added Layer Cone Group"},
      {"closed cylinder", [](KObject& f) { f.AddCylinder(5, 5, 10, 3, TRUE, TRUE); }, 12, 5, "Cylinder Group",
       "Added Layer Cylinder Group"},
      {"open cylinder", [](KObject& f) { f.AddCylinder(5, 8, 10, 8, FALSE, FALSE); }, 16, 8, "Cylinder Group",
       "Added Layer Cylinder Group"},
      {"sphere 12 by 12", [](KObject& f) { f.AddSphere(10, 12, 12); }, 134, 144, "Sphere Group", "Added Layer Sphere Group"},
      {"sphere 8 by 4", [](KObject& f) { f.AddSphere(10, 8, 4); }, 26, 32, "Sphere Group", "Added Layer Sphere Group"},
      {"plane", [](KObject& f) { f.AddPlane(50, 50, 10, 10); }, 121, 100, "Plane Group", "Added Layer Plane Group"},
  };
  int i = 0;
  for (const auto& c : cases) {
    KObject form;
    // Created just before the generator runs, so the recorded texts are those of this one call.
    ScopedStatusTextRecorder status;
    c.make(form);
    // Compares the whole list, so a second or a missing text fails as well as a wrong one.
    EXPECT_EQ(status.Texts(), std::vector<CString>{c.status}) << "case " << i << ": " << c.what;
    // Stops the test here on a mismatch, since the lines below dereference layer 0.
    ASSERT_EQ(form.GetLayers().GetCount(), 1) << "case " << i;
    KLayer* layer = Layer(form, 0);
    EXPECT_EQ(layer->GetName(), c.layer) << "case " << i;
    EXPECT_EQ(layer->GetMaterialLink().m_fileName.GetName(), "MATERIAL.MAT") << "case " << i;
    EXPECT_EQ(form.GetPoints().GetCount(), c.points) << "case " << i << ": " << c.what;
    EXPECT_EQ(layer->GetPolygons().GetCount(), c.polygons) << "case " << i << ": " << c.what;
    // Nothing new is selected, and the form's box must be recomputed.
    EXPECT_EQ(form.GetPoints().GetSelectedCount(), 0) << "case " << i;
    EXPECT_EQ(form.GetLayers().GetSelectedCount(), 0) << "case " << i;
    EXPECT_FALSE(form.GetBoundingBox().IsValid()) << "case " << i;
    ++i;
  }
}

TEST(Generators, DiskRunsClockwiseFromPlusYAndFacesUp) {
  KObject form;
  // Moves the form off the origin so that local and world positions differ. Otherwise a mix-up of
  // the two would go unnoticed.
  form.SetPosition(CVector(100, 0, 0));
  form.AddDisk(50, 4, FALSE);
  auto points = Points(form.GetPoints());
  const CVector expected[] = {CVector(0, 50, 0), CVector(50, 0, 0), CVector(0, -50, 0), CVector(-50, 0, 0)};
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(Near(points[std::size_t(k)]->GetLocal(), expected[k])) << k;
    // Carried to world space through the form's frame.
    EXPECT_TRUE(Near(points[std::size_t(k)]->GetWorld(), expected[k] + CVector(100, 0, 0))) << k;
  }
  KPolygon* disk = Polygons(*Layer(form, 0))[0];
  EXPECT_EQ(CornerIndices(form, *disk), (std::vector<int>{0, 1, 2, 3}));
  // The polygon's own normal is compared with a unit vector, unlike FaceNormal, whose result keeps
  // its length.
  disk->ComputeNormal();
  EXPECT_TRUE(Near(disk->GetNormal(), CVector(0, 0, 1)));
}

TEST(Generators, DiskWithCentreIsAFanFacingUp) {
  KObject form;
  form.AddDisk(50, 4, TRUE);
  for (KPolygon* p : Polygons(*Layer(form, 0))) {
    EXPECT_EQ(p->GetPointCount(), 3);
    p->ComputeNormal();
    EXPECT_TRUE(Near(p->GetNormal(), CVector(0, 0, 1)));
  }
  // The centre is point 0, ahead of the rim, just as the apex is in a cone.
  EXPECT_TRUE(Near(Points(form.GetPoints())[0]->GetLocal(), CVector(0, 0, 0)));
}

TEST(Generators, ConeOrderAndOrientation) {
  KObject form;
  form.AddCone(10, 20, 12, TRUE);
  KLayer& layer = *Layer(form, 0);
  auto polygons = Polygons(layer);
  // Apex, then each rim point followed by its copy for the bottom.
  EXPECT_TRUE(Near(Points(form.GetPoints())[0]->GetLocal(), CVector(0, 0, 20)));
  EXPECT_TRUE(Near(Points(form.GetPoints())[1]->GetLocal(), CVector(10, 0, 0)));
  // Rim point k sits at index 1 + 2k and its copy at 2 + 2k, so index 3 is the rim point one
  // twelfth of a turn on.
  EXPECT_TRUE(Near(Points(form.GetPoints())[3]->GetLocal(), CVector(10 * std::cos(6.28318530718 / 12),
                                                                      10 * std::sin(6.28318530718 / 12), 0)));
  // The bottom comes first and uses its own copies of the rim.
  std::vector<int> bottom;
  // Gives 2, 4, ... 24, the rim copies in rising angle. Seen from above that runs
  // counterclockwise, which makes the face point down.
  for (int k = 0; k < 12; ++k) bottom.push_back(2 + 2 * k);
  EXPECT_EQ(CornerIndices(form, *polygons[0]), bottom);
  // Each side is the apex, the next rim point, then the current one.
  EXPECT_EQ(CornerIndices(form, *polygons[1]), (std::vector<int>{0, 3, 1}));
  // The last side wraps round: the point after rim point 11, at index 23, is rim point 0 at index
  // 1.
  EXPECT_EQ(CornerIndices(form, *polygons[12]), (std::vector<int>{0, 1, 23}));
  EXPECT_LT(FaceNormal(*polygons[0]).z, 0.0) << "the bottom faces -z";
  for (std::size_t k = 1; k < polygons.size(); ++k) {
    CVector n = FaceNormal(*polygons[k]);
    // (0, 0, 5) lies on the axis inside the solid. In a convex solid the direction from an inner
    // point to a face agrees with that face's outward normal, so the dot product must be positive.
    CVector out = polygons[k]->GetPosition() - CVector(0, 0, 5);
    EXPECT_GT(n.Dot(out), 0.0) << "side " << k;
  }
  EXPECT_GT(Volume(layer), 0.0);
  // pi r^2 h / 3 for the inscribed 12-gon: r^2 * 12 sin(30 deg) / 2 * h / 3.
  EXPECT_NEAR(Volume(layer), 100 * 12 * 0.5 / 2 * 20 / 3, 1e-6);
}

TEST(Generators, ClosedCylinderOrderOrientationAndVolume) {
  KObject form;
  form.AddCylinder(5, 5, 10, 3, TRUE, TRUE);
  KLayer& layer = *Layer(form, 0);
  auto polygons = Polygons(layer);
  // Must hold before the faces up to index 4 are read.
  ASSERT_EQ(polygons.size(), 5u);
  // Points: B0 T0 B0' T0' B1 T1 B1' T1' B2 T2 B2' T2'.
  auto points = Points(form.GetPoints());
  // Column k takes four points from index 4k: bottom, top, bottom copy, top copy. The sides use
  // the first two and the caps the copies.
  EXPECT_TRUE(Near(points[0]->GetLocal(), CVector(5, 0, 0)));
  EXPECT_TRUE(Near(points[1]->GetLocal(), CVector(5, 0, 10)));
  EXPECT_EQ(CornerIndices(form, *polygons[0]), (std::vector<int>{2, 6, 10}));   // bottom B0' B1' B2'
  // The top lists its corners in the opposite sense to the bottom, so that the two caps face away
  // from each other.
  EXPECT_EQ(CornerIndices(form, *polygons[1]), (std::vector<int>{3, 11, 7}));   // top T0' T2' T1'
  EXPECT_EQ(CornerIndices(form, *polygons[2]), (std::vector<int>{1, 5, 4, 0}));  // T0 T1 B1 B0
  EXPECT_EQ(CornerIndices(form, *polygons[3]), (std::vector<int>{5, 9, 8, 4}));
  EXPECT_EQ(CornerIndices(form, *polygons[4]), (std::vector<int>{9, 1, 0, 8}));  // closing quad
  EXPECT_LT(FaceNormal(*polygons[0]).z, 0.0);
  EXPECT_GT(FaceNormal(*polygons[1]).z, 0.0);
  for (std::size_t k = 2; k < 5; ++k) {
    CVector n = FaceNormal(*polygons[k]);
    CVector out = polygons[k]->GetPosition() - CVector(0, 0, 5);
    EXPECT_GT(n.Dot(out), 0.0) << "side " << k;
  }
  // A triangular prism: base area 3 sqrt(3) / 4 r^2, height 10.
  EXPECT_NEAR(Volume(layer), 3 * std::sqrt(3.0) / 4 * 25 * 10, 1e-6);

  // Unequal radii give sloping sides, which the prism above does not cover. Only the sign of the
  // volume is checked here.
  KObject tall;
  tall.AddCylinder(3, 7, 12, 24, TRUE, TRUE);
  EXPECT_GT(Volume(*Layer(tall, 0)), 0.0);
}

TEST(Generators, SphereColumnsFromNorthToSouthAllOutward) {
  KObject form;
  form.AddSphere(10, 8, 4);
  KLayer& layer = *Layer(form, 0);
  auto polygons = Polygons(layer);
  auto points = Points(form.GetPoints());
  EXPECT_TRUE(Near(points[0]->GetLocal(), CVector(0, 0, 10)));
  EXPECT_TRUE(Near(points[1]->GetLocal(), CVector(0, 0, -10)));
  // P(j, i) = (r sin t cos p, r sin t sin p, r cos t), column by column.
  for (int j = 0; j < 8; ++j) {
    for (int i = 1; i <= 3; ++i) {
      // Four bands make steps of 45 degrees in t. i runs from 1 to 3 because t = 0 and t = 180
      // degrees are the two poles, stored once each as points 0 and 1.
      const double t = i * (3.14159265359 / 4), p = j * (6.28318530718 / 8);
      CVector expected(10 * std::sin(t) * std::cos(p), 10 * std::sin(t) * std::sin(p), 10 * std::cos(t));
      // Three points per column follow the poles: P(1,2) is at 2 + 1 * 3 + 2 - 1 = 6.
      EXPECT_TRUE(Near(points[std::size_t(2 + j * 3 + i - 1)]->GetLocal(), expected, 1e-9)) << j << "," << i;
    }
  }
  // Each column: a triangle at the north pole, two quads, a triangle at the south pole.
  for (std::size_t k = 0; k < polygons.size(); ++k)
    EXPECT_EQ(polygons[k]->GetPointCount(), (k % 4 == 0 || k % 4 == 3) ? 3 : 4) << k;
  EXPECT_EQ(CornerIndices(form, *polygons[0]), (std::vector<int>{0, 5, 2}));      // N, P(1,1), P(0,1)
  EXPECT_EQ(CornerIndices(form, *polygons[1]), (std::vector<int>{2, 5, 6, 3}));   // P(0,1) P(1,1) P(1,2) P(0,2)
  EXPECT_EQ(CornerIndices(form, *polygons[3]), (std::vector<int>{1, 4, 7}));      // S, P(0,3), P(1,3)
  // Polygon 28 = 7 * 4 opens the last column. Its right-hand neighbour is column 0, so it uses
  // point 2 and its own first point, 2 + 7 * 3 = 23.
  EXPECT_EQ(CornerIndices(form, *polygons[28]), (std::vector<int>{0, 2, 23}));    // the seam reuses column 0
  // The sphere is centred on the origin, so a face's position serves as its outward direction.
  for (std::size_t k = 0; k < polygons.size(); ++k)
    EXPECT_GT(FaceNormal(*polygons[k]).Dot(polygons[k]->GetPosition()), 0.0) << k;
  EXPECT_GT(Volume(layer), 0.0);

  KObject fine;
  fine.AddSphere(10, 12, 12);
  int quads = 0;
  for (KPolygon* p : Polygons(*Layer(fine, 0))) quads += p->GetPointCount() == 4;
  // Each of the 12 columns has 12 bands, of which the two at the poles are triangles: 12 * 10 =
  // 120 quads.
  EXPECT_EQ(quads, 120);
  const double v = Volume(*Layer(fine, 0));
  EXPECT_GT(v, 0.0);
  // The corners lie on the sphere, so the flat-faced solid must stay below the true volume of
  // about 4189. The next check sets a floor of 80 percent, about 3351, to catch missing or
  // reversed faces.
  EXPECT_LT(v, 4.0 / 3.0 * 3.14159265359 * 1000);
  EXPECT_GT(v, 0.8 * 4.0 / 3.0 * 3.14159265359 * 1000);
}

TEST(Generators, PlaneColumnsFromMinusXAndFacesUp) {
  KObject form;
  form.AddPlane(50, 50, 10, 10);
  // The plane is centred on the origin with a step of 50 / 10 = 5. Points run up y within a column
  // of 11, so P(i, j) is at 11 * i + j and P(1, 1) at 12.
  auto points = Points(form.GetPoints());
  EXPECT_TRUE(Near(points.front()->GetLocal(), CVector(-25, -25, 0)));
  EXPECT_TRUE(Near(points[1]->GetLocal(), CVector(-25, -20, 0)));
  EXPECT_TRUE(Near(points[11]->GetLocal(), CVector(-20, -25, 0)));
  EXPECT_TRUE(Near(points.back()->GetLocal(), CVector(25, 25, 0)));
  auto polygons = Polygons(*Layer(form, 0));
  // Right after P(1, 1): P(1,1), P(1,0), P(0,0), P(0,1).
  EXPECT_EQ(CornerIndices(form, *polygons[0]), (std::vector<int>{12, 11, 0, 1}));
  for (KPolygon* p : polygons) {
    p->ComputeNormal();
    EXPECT_TRUE(Near(p->GetNormal(), CVector(0, 0, 1)));
  }
}

TEST(Generators, LatheSweepsSelectedProfilesAboutZ) {
  // For sealed profiles the first and last corners, here on the axis, become two single poles, and
  // the other corners are repeated per step. The triangle thus gives 2 + 1 * 12 points and two
  // fans of 12 triangles. The open square repeats all four corners, 48 points, and its closing
  // edge is swept too, 4 * 12 = 48 quads.
  struct Case {
    const char* what;
    std::vector<CVector> profile;
    BOOL sealed;
    int newPoints;
    int triangles;
    int quads;
  } cases[] = {
      {"sealed triangle", {CVector(0, 0, 10), CVector(5, 0, 5), CVector(0, 0, 0)}, TRUE, 2 + 12, 24, 0},
      {"open square", {CVector(5, 0, 0), CVector(10, 0, 0), CVector(10, 0, 10), CVector(5, 0, 10)}, FALSE, 48, 0, 48},
      {"sealed four", {CVector(0, 0, 10), CVector(10, 0, 10), CVector(10, 0, 0), CVector(0, 0, 0)}, TRUE, 2 + 24, 24, 12},
  };
  int i = 0;
  for (const auto& c : cases) {
    KObject form;
    AddProfile(form, c.profile);
    // The profile's own points are already in the form, so they are subtracted from the count
    // below.
    const int before = form.GetPoints().GetCount();
    ScopedStatusTextRecorder status;
    KLayer* layer = form.AddLathe(12, c.sealed);
    EXPECT_EQ(status.Texts(), std::vector<CString>{"Added Layer Lathe Group"}) << "case " << i;
    // The profile holds index 0, so the new layer must be the one at index 1, and the returned
    // pointer must be that same layer.
    ASSERT_EQ(layer, Layer(form, 1)) << "case " << i;
    EXPECT_EQ(layer->GetName(), "Lathe Group");
    EXPECT_EQ(form.GetPoints().GetCount() - before, c.newPoints) << "case " << i << ": " << c.what;
    int triangles = 0, quads = 0;
    // Everything that is not a triangle is counted as a quad.
    for (KPolygon* p : Polygons(*layer)) (p->GetPointCount() == 3 ? triangles : quads)++;
    EXPECT_EQ(triangles, c.triangles) << "case " << i << ": " << c.what;
    EXPECT_EQ(quads, c.quads) << "case " << i << ": " << c.what;
    EXPECT_EQ(Layer(form, 0)->GetPolygons().GetCount(), 1) << "the profile stays";
    ++i;
  }

  // A profile running down on the +x side sweeps into a closed, outward-facing solid; ring 1
  // is ring 0 turned by a twelfth of a turn.
  KObject form;
  // The four profile corners take indices 0 to 3, so the poles are 4 and 5 and the rings follow
  // from 6. With two corners per ring, R(k, m) is at 6 + 2k + m, for example R(1, 0) at 8.
  AddProfile(form, cases[2].profile);
  KLayer* layer = form.AddLathe(12, TRUE);
  EXPECT_GT(Volume(*layer), 0.0);
  auto points = Points(form.GetPoints());
  EXPECT_TRUE(Near(points[4]->GetLocal(), CVector(0, 0, 10)));  // pole F
  EXPECT_TRUE(Near(points[5]->GetLocal(), CVector(0, 0, 0)));   // pole L
  EXPECT_TRUE(Near(points[6]->GetLocal(), CVector(10, 0, 10)));
  const double phi = 6.28318530718 / 12;
  EXPECT_TRUE(Near(points[8]->GetLocal(), CVector(10 * std::cos(phi), 10 * std::sin(phi), 10)));
  auto polygons = Polygons(*layer);
  EXPECT_EQ(CornerIndices(form, *polygons[0]), (std::vector<int>{4, 8, 6}));     // F, R(1,0), R(0,0)
  EXPECT_EQ(CornerIndices(form, *polygons[1]), (std::vector<int>{6, 8, 9, 7}));  // R(0,0) R(1,0) R(1,1) R(0,1)
  EXPECT_EQ(CornerIndices(form, *polygons[2]), (std::vector<int>{5, 7, 9}));     // L, R(0,1), R(1,1)

  // Only the selected polygons of the first layer are swept.
  KObject two;
  KPolygon* first = AddProfile(two, cases[0].profile);
  auto* other = new KPolygon;
  Layer(two, 0)->AddPolygon(other);
  // The second polygon shares the first one's corners and is left unselected, so selection is the
  // only thing that sets them apart.
  for (KPoint* p : Points(first->GetPoints())) other->AddPoint(p);
  // One triangle profile in 6 steps gives two fans of 6. Sweeping both polygons would give 24.
  EXPECT_EQ(two.AddLathe(6, TRUE)->GetPolygons().GetCount(), 12);
}

TEST(Generators, ExtrusionSidesBackFaceAndLayerFrames) {
  // Translation, scale and rotation describe the whole extrusion, which is divided over the steps.
  // A square gives four quads per step, so three steps give 12; with a twist each quad is split in
  // two, 8 triangles for one step.
  struct Case {
    const char* what;
    int divisions;
    CVector translation, scale, rotation;
    int triangles;
    int quads;
  } cases[] = {
      {"straight", 1, CVector(-50, 0, 0), CVector(1, 1, 1), CVector(0, 0, 0), 0, 4},
      {"twisted", 1, CVector(-50, 0, 0), CVector(1, 1, 1), CVector(0, 0, 10), 8, 0},
      {"three steps", 3, CVector(-30, 0, 0), CVector(1, 1, 1), CVector(0, 0, 0), 0, 12},
  };
  int i = 0;
  for (const auto& c : cases) {
    KObject form;
    AddProfile(form, kSquareX0);
    ScopedStatusTextRecorder status;
    KLayer* sides = form.AddExtrusion(c.divisions, c.translation, c.scale, c.rotation);
    EXPECT_EQ(status.Texts(), std::vector<CString>{"Added Layer Extrusion Group"}) << "case " << i;
    ASSERT_EQ(form.GetLayers().GetCount(), 3) << "case " << i;
    EXPECT_EQ(sides, Layer(form, 1));
    EXPECT_EQ(sides->GetName(), "Extrusion Group");
    KLayer* back = Layer(form, 2);
    EXPECT_EQ(back->GetName(), "Back Face Group");
    int triangles = 0, quads = 0;
    for (KPolygon* p : Polygons(*sides)) (p->GetPointCount() == 3 ? triangles : quads)++;
    EXPECT_EQ(triangles, c.triangles) << "case " << i << ": " << c.what;
    EXPECT_EQ(quads, c.quads) << "case " << i << ": " << c.what;
    ASSERT_EQ(back->GetPolygons().GetCount(), 1) << "case " << i;
    // The terms are the profile, one ring per step plus the starting ring, and the back face's own
    // copies. Three steps give 4 + 16 + 4 = 24 points.
    EXPECT_EQ(form.GetPoints().GetCount(), 4 + 4 * (c.divisions + 1) + 4) << "case " << i;
    // The layer frames: the profile's centre plus half the translation, and plus all of it.
    const CVector centre(0, 20, 20);
    // For the straight case this is (-25, 20, 20) for the sides and (-50, 20, 20) for the back
    // face.
    EXPECT_TRUE(Near(sides->GetLocalPosition(), centre + c.translation / 2)) << "case " << i;
    EXPECT_TRUE(Near(back->GetLocalPosition(), centre + c.translation)) << "case " << i;
    EXPECT_TRUE(Near(back->GetPosition(), centre + c.translation)) << "case " << i;
    ++i;
  }

  // Quads (A, C, D, B) between the rings; the back face copies the last ring in reverse.
  KObject form;
  AddProfile(form, kSquareX0);
  KLayer* sides = form.AddExtrusion(1, CVector(-50, 0, 0), CVector(1, 1, 1), CVector(0, 0, 0));
  auto polygons = Polygons(*sides);
  // Ring 0 holds points 4 to 7 and ring 1 points 8 to 11. A and B are neighbours on the nearer
  // ring, C and D the matching points on the next one.
  EXPECT_EQ(CornerIndices(form, *polygons[0]), (std::vector<int>{4, 8, 9, 5}));
  // The fourth side closes the outline, so its second edge wraps from corner 3 back to corner 0.
  EXPECT_EQ(CornerIndices(form, *polygons[3]), (std::vector<int>{7, 11, 8, 4}));
  KPolygon* backFace = Polygons(*Layer(form, 2))[0];
  EXPECT_EQ(CornerIndices(form, *backFace), (std::vector<int>{12, 13, 14, 15}));
  auto points = Points(form.GetPoints());
  // Point 12 copies point 11, the last corner of the last ring, and point 15 copies point 8, its
  // first corner.
  EXPECT_TRUE(Near(points[12]->GetLocal(), CVector(-50, 10, 30)));
  EXPECT_TRUE(Near(points[15]->GetLocal(), CVector(-50, 10, 10)));

  // Twisted: the triangles (A, D, B), then (A, C, D).
  KObject twisted;
  AddProfile(twisted, kSquareX0);
  auto tri = Polygons(*twisted.AddExtrusion(1, CVector(-50, 0, 0), CVector(1, 1, 1), CVector(0, 0, 10)));
  // A turned ring leaves the four corners out of one plane, so the quad is cut along A to D into
  // two flat triangles.
  EXPECT_EQ(CornerIndices(twisted, *tri[0]), (std::vector<int>{4, 9, 5}));
  EXPECT_EQ(CornerIndices(twisted, *tri[1]), (std::vector<int>{4, 8, 9}));

  // Scale acts about the form's origin, so a profile off the origin moves outward too.
  KObject scaled;
  AddProfile(scaled, kSquareX0);
  scaled.AddExtrusion(2, CVector(-50, 0, 0), CVector(2, 2, 2), CVector(0, 0, 0));
  auto sp = Points(scaled.GetPoints());
  // Ring r starts at 4 + 4r, so point 8 is corner 0 of the middle ring. Halfway from scale 1 to 2
  // is 1.5, which takes (10, 10) to (15, 15), while x moves by half of -50.
  EXPECT_TRUE(Near(sp[8]->GetLocal(), CVector(-25, 15, 15))) << "halfway: scale 1.5";
  EXPECT_TRUE(Near(sp[12]->GetLocal(), CVector(-50, 20, 20)));
  // Corner 2 of the last ring: (30, 30) doubled. Scaling about the square's own centre would have
  // given (40, 40).
  EXPECT_TRUE(Near(sp[14]->GetLocal(), CVector(-50, 60, 60)));
}

TEST(Generators, EveryGeneratorsFormFileReadsBackEqual) {
  // Declared before the program folder scope, so it is destroyed after it and the directory
  // outlives that scope.
  TempDir dir;
  ScopedProgramFolder prog(dir / "Prog");
  struct Case {
    const char* what;
    std::function<void(KObject&)> make;
  } cases[] = {
      {"disk", [](KObject& f) { f.AddDisk(50, 7, FALSE); }},
      {"disk with centre", [](KObject& f) { f.AddDisk(5, 9, TRUE); }},
      {"cone", [](KObject& f) { f.AddCone(10, 20, 12, TRUE); }},
      {"cylinder", [](KObject& f) { f.AddCylinder(3, 4, 5, 10, TRUE, TRUE); }},
      {"sphere", [](KObject& f) { f.AddSphere(10, 12, 12); }},
      {"plane", [](KObject& f) { f.AddPlane(50, 30, 5, 3); }},
      {"lathe",
       [](KObject& f) {
         AddProfile(f, {CVector(0, 0, 10), CVector(10, 0, 10), CVector(10, 0, 0), CVector(0, 0, 0)});
         f.AddLathe(12, TRUE);
       }},
      {"extrusion",
       [](KObject& f) {
         // Combines several steps, an uneven scale and a twist, so the coordinates written are not
         // just round numbers.
         AddProfile(f, kSquareX0);
         f.AddExtrusion(3, CVector(-50, 0, 0), CVector(2, 1, 1), CVector(0, 0, 15));
       }},
  };
  int i = 0;
  for (const auto& c : cases) {
    KObject form;
    form.SetPosition(CVector(1, 2, 3));
    c.make(form);
    // The case number goes into the name, so each case writes its own file.
    const CString path = CString((dir / ("Prog/OBJSTORE/G" + std::to_string(i) + ".FRM")).c_str());
    form.WriteFormFile(path);

    KObject back;
    // The second form gets the same position before it reads, so that both sets of world positions
    // are measured in one frame.
    back.SetPosition(CVector(1, 2, 3));
    ASSERT_TRUE(back.ReadFormFile(path)) << "case " << i;
    auto a = Points(form.GetPoints()), b = Points(back.GetPoints());
    // Equal sizes must be certain before the loop indexes b with a's range. The layer and polygon
    // counts below are asserted for the same reason.
    ASSERT_EQ(a.size(), b.size()) << "case " << i << ": " << c.what;
    for (std::size_t k = 0; k < a.size(); ++k) {
      // A tolerance of 0.0 asks for exact equality: the file has to preserve the coordinates
      // without rounding.
      EXPECT_TRUE(a[k]->GetLocal().IsEqual(b[k]->GetLocal(), 0.0)) << "case " << i << " point " << k;
      EXPECT_TRUE(a[k]->GetWorld().IsEqual(b[k]->GetWorld(), 0.0)) << "case " << i << " point " << k;
    }
    ASSERT_EQ(form.GetLayers().GetCount(), back.GetLayers().GetCount()) << "case " << i;
    for (int l = 0; l < form.GetLayers().GetCount(); ++l) {
      EXPECT_EQ(Layer(form, l)->GetName(), Layer(back, l)->GetName()) << "case " << i;
      // The two forms own different point objects, so corners are compared as indices into each
      // form's own list, not as pointers.
      auto pa = Polygons(*Layer(form, l)), pb = Polygons(*Layer(back, l));
      ASSERT_EQ(pa.size(), pb.size()) << "case " << i << " layer " << l;
      for (std::size_t k = 0; k < pa.size(); ++k)
        EXPECT_EQ(CornerIndices(form, *pa[k]), CornerIndices(back, *pb[k])) << "case " << i << " polygon " << k;
    }
    // Written again, the file is the same byte for byte.
    const CString again = path + ".again";
    back.WriteFormFile(again);
    EXPECT_EQ(ReadBytes(path.c_str()), ReadBytes(again.c_str())) << "case " << i << ": " << c.what;
    ++i;
  }
}
