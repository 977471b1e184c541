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

namespace drawables_test {

// Little-endian record bytes written field by field from the record tables.
struct Bytes {
  std::vector<BYTE> b;
  Bytes& Byte(BYTE v) { b.push_back(v); return *this; }
  Bytes& Word(WORD v) { return Byte(BYTE(v & 0xFF)).Byte(BYTE(v >> 8)); }
  Bytes& Double(double v) {
    BYTE raw[8];
    std::memcpy(raw, &v, 8);
    b.insert(b.end(), raw, raw + 8);
    return *this;
  }
  Bytes& Vector(double x, double y, double z) { return Double(x).Double(y).Double(z); }
  Bytes& String(const std::string& s) {
    Byte(BYTE(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // A reference to a new object of a class not yet seen in the archive.
  Bytes& NewClass(const std::string& name) {
    Word(0xFFFF).Word(0).Word(WORD(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    return *this;
  }
};

inline std::vector<BYTE> Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  return file.Data();
}

// Loads from the bytes; returns how many bytes were left unread.
inline std::size_t Load(const std::vector<BYTE>& bytes, const std::function<void(CArchive&)>& read) {
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  read(ar);
  std::size_t left = 0;
  BYTE scratch[256];
  while (UINT n = ar.Read(scratch, sizeof scratch)) left += n;
  ar.Close();
  return left;
}

// The cause of the archive exception that reading throws, or -1 when nothing is thrown.
inline int LoadFailure(const std::vector<BYTE>& bytes, const std::function<void(CArchive&)>& read) {
  try {
    Load(bytes, read);
  } catch (const CArchiveException& e) {
    return e.m_cause;
  }
  return -1;
}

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
