// Transform frames: matrices, mappings between a frame and the world, placement under a parent, the axis glyph.
#include "scene/axis.h"

#include <cmath>

#include "platform/core/archive.h"
#include "platform/core/dc.h"
#include "platform/core/numeric.h"
#include "scene/camera.h"
#include "scene/viewtran.h"

// Keeps a frame's position, rotation and scale twice, relative to a parent and in the world, and
// maps points between the frame and the world. The world values are the source of the forward and
// inverse matrices, so code that changes them must rebuild both before LocalToWorld or
// WorldToLocal is used again. ComputeWorld derives the world values from the local ones under a
// parent, and ComputeLocal goes the other way after the world values were edited.
IMPLEMENT_SERIAL(KAxis, KDrawable, 0)

namespace {

// The rotation matrices about x, y and z for an angle in radians, in the frames' element pattern.
KMatrix RotationX(double a) {
  KMatrix m(3, 3);
  m.SetIdentity();
  m.Element(1, 1) = std::cos(a);
  m.Element(1, 2) = std::sin(a);
  m.Element(2, 1) = -std::sin(a);
  m.Element(2, 2) = std::cos(a);
  return m;
}

KMatrix RotationY(double a) {
  KMatrix m(3, 3);
  m.SetIdentity();
  m.Element(0, 0) = std::cos(a);
  m.Element(0, 2) = -std::sin(a);
  m.Element(2, 0) = std::sin(a);
  m.Element(2, 2) = std::cos(a);
  return m;
}

KMatrix RotationZ(double a) {
  KMatrix m(3, 3);
  m.SetIdentity();
  m.Element(0, 0) = std::cos(a);
  m.Element(0, 1) = std::sin(a);
  m.Element(1, 0) = -std::sin(a);
  m.Element(1, 1) = std::cos(a);
  return m;
}

KMatrix Diagonal(double a, double b, double c) {
  KMatrix m(3, 3);
  m.SetIdentity();
  m.Element(0, 0) = a;
  m.Element(1, 1) = b;
  m.Element(2, 2) = c;
  return m;
}

// Row vector times matrix: component j is the sum over i of p_i * m(i, j).
CVector RowTimes(const CVector& p, const KMatrix& m) {
  return CVector(p.x * m.Element(0, 0) + p.y * m.Element(1, 0) + p.z * m.Element(2, 0),
                 p.x * m.Element(0, 1) + p.y * m.Element(1, 1) + p.z * m.Element(2, 1),
                 p.x * m.Element(0, 2) + p.y * m.Element(1, 2) + p.z * m.Element(2, 2));
}

POINT Truncated(double sx, double sy) { return POINT{SaturateToInt(sx), SaturateToInt(sy)}; }

}  // namespace

KAxis::KAxis() {
  BuildMatrix();
  BuildInverseMatrix();
}

// The layer frame's world values are the identity until it is placed, so its matrices are
// built from them as well (the identity) rather than left unset.
KAxis::KAxis(LayerFrame) : m_localScale(50.0, 50.0, 50.0), m_axisLength(1), m_pen(2) {
  BuildMatrix();
  BuildInverseMatrix();
}

void KAxis::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << WORD(1);
    KDrawable::Serialize(ar);
    m_worldPosition.Serialize(ar);
    m_worldRotation.Serialize(ar);
    m_worldScale.Serialize(ar);
    m_localPosition.Serialize(ar);
    m_localRotation.Serialize(ar);
    m_localScale.Serialize(ar);
    return;
  }
  WORD version = 0;
  ar >> version;
  if (version != 1) return;
  KDrawable::Serialize(ar);
  m_worldPosition.Serialize(ar);
  m_worldRotation.Serialize(ar);
  m_worldScale.Serialize(ar);
  m_localPosition.Serialize(ar);
  m_localRotation.Serialize(ar);
  m_localScale.Serialize(ar);
  // The matrices are not part of the record, so they are derived from the rotation and scale just
  // read; otherwise the mappings would go on with the old ones.
  BuildMatrix();
  BuildInverseMatrix();
}

void KAxis::Draw(KViewTran& view, CDC& dc, int mode, int /*context*/) {
  mode = ResolveDrawMode(mode);
  const bool cameraView = view.IsCameraView();
  if (cameraView && !view.GetDisplayEditingObjects()) return;

  CPen* oldPen = view.SetDrawMode(dc, mode, m_pen);
  dc.SetTextAlign(TA_CENTER | TA_BASELINE);

  const double l = m_axisLength;
  // The tips go through the full mapping, so the glyph shows rotation and scale too. With length
  // 10, scale 2, no rotation and position (5, 0, 0), the x tip lies at (25, 0, 0).
  CVector points[4] = {m_worldPosition, LocalToWorld(CVector(l, 0, 0)), LocalToWorld(CVector(0, l, 0)),
                       LocalToWorld(CVector(0, 0, l))};
  POINT screen[4];
  for (int i = 0; i < 4; ++i) {
    CVector p = cameraView ? view.GetCamera()->WorldToCamera(points[i]) : points[i];
    double sx = 0.0, sy = 0.0;
    view.Project(p, sx, sy);
    screen[i] = Truncated(sx, sy);
  }
  for (int i = 1; i < 4; ++i) {
    dc.MoveTo(screen[0]);
    dc.LineTo(screen[i]);
  }
  // GDI text does not follow the raster operation used for lines, so a second inverting draw would
  // remove the lines but not the labels.
  if (mode != kDrawInvert && mode != kDrawInvert2) {
    static const char* const labels[3] = {"x", "y", "z"};
    for (int i = 1; i < 4; ++i) dc.TextOut(screen[i].x, screen[i].y, labels[i - 1]);
  }
  dc.SelectObject(oldPen);
}

// Like the other two setters, changes the world value only. The local one is stale until
// ComputeLocal runs, and a ComputeWorld before that overwrites the new value.
void KAxis::SetPosition(const CVector& position) {
  m_worldPosition = position;
  BuildMatrix();
  BuildInverseMatrix();
}

void KAxis::SetRotation(const CVector& degrees) {
  m_worldRotation = degrees;
  BuildMatrix();
  BuildInverseMatrix();
}

void KAxis::SetScale(const CVector& scale) {
  m_worldScale = scale;
  BuildMatrix();
  BuildInverseMatrix();
}

void KAxis::BuildMatrix() {
  const double ax = m_worldRotation.x * kDegreesToRadians;
  const double ay = m_worldRotation.y * kDegreesToRadians;
  const double az = m_worldRotation.z * kDegreesToRadians;
  // With row vectors the leftmost factor acts first. Scale (2, 1, 1) and 90 degrees about z take
  // (1, 0, 0) to (2, 0, 0) and then to (0, 2, 0); with the scale last the result would be (0, 1,
  // 0).
  m_matrix = Diagonal(m_worldScale.x, m_worldScale.y, m_worldScale.z) * RotationX(ax) * RotationY(ay) * RotationZ(az);
}

void KAxis::BuildInverseMatrix() {
  const double ax = m_worldRotation.x * -kDegreesToRadians;
  const double ay = m_worldRotation.y * -kDegreesToRadians;
  const double az = m_worldRotation.z * -kDegreesToRadians;
  // Undoes the forward steps in reverse order with negated angles: (0, 2, 0) turns back to (2, 0,
  // 0) and shrinks to (1, 0, 0). No component of the world scale may be zero.
  m_inverse = RotationZ(az) * RotationY(ay) * RotationX(ax) *
              Diagonal(1.0 / m_worldScale.x, 1.0 / m_worldScale.y, 1.0 / m_worldScale.z);
}

CVector KAxis::LocalToWorld(const CVector& p) const { return RowTimes(p, m_matrix) + m_worldPosition; }

CVector KAxis::WorldToLocal(const CVector& p) const { return RowTimes(p - m_worldPosition, m_inverse); }

// Uses the parent's matrix and world values, so a chain of frames must be updated from the top
// down.
void KAxis::ComputeWorld(const KAxis& parent) {
  m_worldPosition = parent.LocalToWorld(m_localPosition);
  m_worldScale = CVector(m_localScale.x * parent.m_worldScale.x, m_localScale.y * parent.m_worldScale.y,
                         m_localScale.z * parent.m_worldScale.z);
  m_worldRotation = m_localRotation + parent.m_worldRotation;
  BuildMatrix();
  BuildInverseMatrix();
}

// Needs the parent's inverse matrix to be current and its scale to be non-zero on each axis.
void KAxis::ComputeLocal(const KAxis& parent) {
  m_localPosition = parent.WorldToLocal(m_worldPosition);
  m_localScale = CVector(m_worldScale.x / parent.m_worldScale.x, m_worldScale.y / parent.m_worldScale.y,
                         m_worldScale.z / parent.m_worldScale.z);
  m_localRotation = m_worldRotation - parent.m_worldRotation;
}
