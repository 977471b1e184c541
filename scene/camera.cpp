// Cameras: viewing basis, camera-space mapping, record, glyph and the root operations of a camera.
#include "scene/camera.h"

#include "platform/core/archive.h"
#include "platform/core/dc.h"
#include "platform/core/edit_hook.h"
#include "platform/core/numeric.h"
#include "scene/boundingbox.h"
#include "scene/viewtran.h"

// Describes a camera by three points and derives from them an orthonormal basis, which
// WorldToCamera uses to turn world points into right, up and depth coordinates. The basis and the
// eye position are cached, so ComputeBasis has to follow a change to a point; SetPosition, EndMove
// and loading do this themselves. Drawing, selection and moving work on the same three points
// through m_points.
IMPLEMENT_SERIAL(KCamera, KRoot, 0)

KCamera::KCamera() {
  m_points.SetKeepOrder(TRUE);
  m_points.AddTail(&m_eye);
  m_points.AddTail(&m_lookAt);
  m_points.AddTail(&m_up);
}

// The list refers to member points and is destroyed after them, so it is emptied while they still
// exist.
KCamera::~KCamera() { m_points.RemoveAll(); }

void KCamera::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << WORD(1) << m_name;
    KRoot::Serialize(ar);
    CVector eye = m_eye.GetWorld(), lookAt = m_lookAt.GetWorld(), up = m_up.GetWorld();
    eye.Serialize(ar);
    lookAt.Serialize(ar);
    up.Serialize(ar);
    ar << m_viewPlaneDistance << m_viewPlaneWidth;
    return;
  }
  WORD version = 0;
  ar >> version;
  if (version != 1) return;
  ar >> m_name;
  KRoot::Serialize(ar);
  CVector eye, lookAt, up;
  eye.Serialize(ar);
  lookAt.Serialize(ar);
  up.Serialize(ar);
  m_eye.SetPosition(eye);
  m_lookAt.SetPosition(lookAt);
  m_up.SetPosition(up);
  ar >> m_viewPlaneDistance >> m_viewPlaneWidth;
  // The record holds the points but not the basis, so it is computed once all three have been
  // read.
  ComputeBasis();
}

void KCamera::Draw(KViewTran& view, CDC& dc, int mode, int /*context*/) {
  mode = ResolveDrawMode(mode);
  const bool cameraView = view.IsCameraView();
  // Seen through itself, the camera's eye would map to (0, 0, 0), with no depth to project.
  if (cameraView && (!view.GetDisplayEditingObjects() || view.GetCamera() == this)) return;

  CPen* oldPen = view.SetDrawMode(dc, mode, kPenGrey);
  const CVector world[3] = {m_eye.GetWorld(), m_lookAt.GetWorld(), m_up.GetWorld()};
  POINT screen[3];
  for (int i = 0; i < 3; ++i)
    screen[i] = view.WorldToScreen(cameraView ? view.GetCamera()->WorldToCamera(world[i]) : world[i]);
  dc.MoveTo(screen[0]);
  dc.LineTo(screen[1]);
  dc.MoveTo(screen[0]);
  dc.LineTo(screen[2]);
  dc.SelectObject(oldPen);

  if (mode != kDrawInvert && mode != kDrawInvert2) {
    dc.SetTextAlign(TA_BASELINE | TA_CENTER);
    dc.TextOut(screen[0].x, screen[0].y, "C");
    dc.TextOut(screen[1].x, screen[1].y, "*");
    dc.TextOut(screen[2].x, screen[2].y, "U");
  }
}

void KCamera::DrawMarker(KViewTran& view, CDC& dc, int mode, int context) {
  m_eye.DrawMarker(view, dc, mode, context);
  m_up.DrawMarker(view, dc, mode, context);
  m_lookAt.DrawMarker(view, dc, mode, context);
}

void KCamera::SetPosition(const CVector& position) {
  m_eye.SetPosition(position);
  ComputeBasis();
}

int KCamera::Select(BOOL select) { return m_points.Select(&m_eye, select); }

void KCamera::ExtendBounds(KBoundingBox& box) {
  box.Extend(m_eye.GetWorld());
  box.Extend(m_lookAt.GetWorld());
  box.Extend(m_up.GetWorld());
}

// The hook edits a copy, so a cancelled edit leaves the camera as it was.
BOOL KCamera::ShowProperties() {
  Properties values = GetProperties();
  if (!RunEditHook(values)) return FALSE;
  ApplyProperties(values);
  return TRUE;
}

void KCamera::PlaceAt(const CVector& position, double size) {
  SetPosition(position);
  // With size 12 the look-at point lies 3 units along -x from the eye and the up point 1 unit
  // above it. The last ComputeBasis is the one that counts, as it sees all three points in place.
  m_lookAt.SetPosition(position + CVector(-size / 4, 0, 0));
  ComputeBasis();
  m_up.SetPosition(position + CVector(0, 0, size / 12));
  ComputeBasis();
}

BOOL KCamera::HasSelection(int level) const { return HasSelectionAsWhole(level); }

BOOL KCamera::CanPaste(int level, int /*clipboardKind*/) const { return level == kLevelRoot; }

BOOL KCamera::SerializeClipboard(int /*level*/, CArchive& ar, int& clipboardKind) {
  return SerializeClipboardAsWhole(ar, clipboardKind);
}

void KCamera::MoveElement(int /*level*/, KDrawable* element, const CVector& position, const CVector& /*change*/) {
  if (element) element->SetPosition(position);
}

void KCamera::EndMove(int /*level*/, KDrawable* element, const CVector& position, const CVector& /*change*/) {
  if (element) element->SetPosition(position);
  // The element may be any of the three points, and MoveElement left the cached basis and eye
  // position unchanged during the move.
  ComputeBasis();
}

void KCamera::ComputeBasis() {
  m_forward = GetViewDirection();
  m_forward.Normalize();
  const CVector upDirection = GetUpDirection();
  // Removes the part of the up direction that lies along the view, so the up point need not be at
  // a right angle. Forward (-1, 0, 0) and up direction (-1, 0, 1) give (0, 0, 1). This needs the
  // unit-length forward from above; an up direction parallel to the view leaves no up vector.
  m_upVector = upDirection - m_forward * upDirection.Dot(m_forward);
  m_upVector.Normalize();
  m_right = m_forward.Cross(m_upVector);
  m_right.Normalize();
  m_eyePosition = GetPosition();
}

CVector KCamera::WorldToCamera(const CVector& p) const {
  // For an eye at (10, 0, 0) looking along -x with z up, right is (0, 1, 0), and the point (4, 2,
  // 3) becomes (2, 3, 6): 6 units deep.
  const CVector d = p - m_eyePosition;
  return CVector(d.Dot(m_right), d.Dot(m_upVector), d.Dot(m_forward));
}

void KCamera::CopyFrom(const KCamera& other) {
  SetPosition(other.GetPosition());
  m_lookAt.SetPosition(other.GetLookAt());
  ComputeBasis();
  m_up.SetPosition(other.GetUpPoint());
  ComputeBasis();
  // Takes the other camera's cached vectors over the ones just computed, so both map directions
  // alike even if the other's points have changed since its last ComputeBasis.
  m_right = other.m_right;
  m_upVector = other.m_upVector;
  m_forward = other.m_forward;
}

KCamera::Properties KCamera::GetProperties() const {
  Properties values;
  values.name = m_name;
  values.viewPlaneDistance = m_viewPlaneDistance;
  values.viewPlaneWidth = m_viewPlaneWidth;
  return values;
}

// Distance and width do not enter the basis, so no ComputeBasis is needed.
void KCamera::ApplyProperties(const Properties& values) {
  SetName(values.name);
  m_viewPlaneDistance = values.viewPlaneDistance;
  m_viewPlaneWidth = values.viewPlaneWidth;
}
