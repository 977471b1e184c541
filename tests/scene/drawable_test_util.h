// Helpers of the drawable, point, polygon, layer and box tests: record bytes, archives, views and shapes.
#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/dc.h"
#include "platform/core/file.h"
#include "scene/camera.h"
#include "scene/point.h"
#include "scene/polygon.h"
#include "scene/viewtran.h"
#include "tests/common/record_bytes.h"

namespace drawables_test {

using test_records::Bytes;
using test_records::Load;
using test_records::LoadFailure;
using test_records::Store;

// A top view of 400 x 300 pixels showing 100 units: world (x, y) lands at (200 + 4y, 150 + 4x).
inline void MakeTopView(KViewTran& view) {
  view.SetViewType(kViewTop);
  view.SetClientRect(RECT{0, 0, 400, 300});
  view.SetCenter(0.0, 0.0);
  view.SetViewWidth(100.0);
}

// A camera at the origin looking along +z with +y up (view-plane distance and width 10), seen
// through a 400 x 300 camera view. Its camera space is (-x, y, z), and a camera-space point
// (cx, cy, cz) lands at (200 + 400 cx / cz, 150 - 400 cy / cz).
struct CameraView {
  KCamera camera;
  KViewTran view;
  CameraView() {
    camera.SetPosition(CVector(0, 0, 0));
    camera.SetLookAt(CVector(0, 0, 1));
    camera.ComputeBasis();
    camera.SetUpPoint(CVector(0, 1, 0));
    camera.ComputeBasis();
    view.SetViewType(kViewCamera);
    view.SetClientRect(RECT{0, 0, 400, 300});
    view.SetCamera(&camera);
  }
};

// Points owned by a test, with a polygon over them.
struct Shape {
  std::vector<std::unique_ptr<KPoint>> points;
  KPolygon polygon;
  explicit Shape(const std::vector<CVector>& world) {
    for (const CVector& w : world) {
      points.push_back(std::make_unique<KPoint>(w));
      points.back()->SetWorld(w);
      polygon.AddPoint(points.back().get());
    }
  }
  KPoint* operator[](std::size_t i) const { return points[i].get(); }
};

// The line segments of a recording, as (x1, y1, x2, y2).
inline std::vector<std::vector<int>> Segments(const CRecordingDC& dc) {
  std::vector<std::vector<int>> out;
  for (const auto& r : dc.RecordsOf(CRecordingDC::Op::Line))
    out.push_back({int(r.points[0].x), int(r.points[0].y), int(r.points[1].x), int(r.points[1].y)});
  return out;
}

inline const CGdiObject* Stock(int index) { return CGdiObject::GetStockObject(index); }

}  // namespace drawables_test
