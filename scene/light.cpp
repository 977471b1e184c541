// Lights: record, glyph and the root operations of a point light.
#include "scene/light.h"

#include "platform/core/archive.h"
#include "platform/core/edit_hook.h"
#include "scene/camera.h"
#include "scene/viewtran.h"

// Stores a light, draws it as a glyph and edits it as a root whose only selectable element is its
// centre point. That point holds the position: loading sets it, moving an element changes it
// through the point list, and drawing reads it to place the frame. The glyph's points keep fixed
// local coordinates, and Draw carries them to world and, in a camera view, to camera space before
// the edges are drawn.
IMPLEMENT_SERIAL(KLight, KRoot, 0)

namespace {
// Six spokes, each from 8 to 3 units out along one axis direction.
const double kGlyph[KLight::kGlyphPointCount][3] = {
    {0, 0, 8}, {0, 0, 3}, {0, 8, 0},  {0, 3, 0},  {0, 0, -8}, {0, 0, -3},
    {0, -8, 0}, {0, -3, 0}, {-8, 0, 0}, {-3, 0, 0}, {8, 0, 0},  {3, 0, 0},
};
}  // namespace


KLight::KLight() {
  m_points.SetKeepOrder(TRUE);
  m_points.AddTail(&m_center);
  for (int i = 0; i < kGlyphPointCount; ++i) m_glyph[i].SetLocal(CVector(kGlyph[i][0], kGlyph[i][1], kGlyph[i][2]));
  // Steps by two, so i = 0 joins (0,0,8) to (0,0,3) and i = 10 joins (8,0,0) to (3,0,0): 12 points
  // give six separate spokes.
  for (int i = 0; i < kGlyphPointCount; i += 2) m_edges.Add(&m_glyph[i], &m_glyph[i + 1]);
}

// The list points at a member, so its entry is dropped before the members are destroyed.
KLight::~KLight() { m_points.RemoveAll(); }

void KLight::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << WORD(1) << m_name;
    m_color.Serialize(ar);
    KRoot::Serialize(ar);
    CVector center = m_center.GetWorld();
    center.Serialize(ar);
    return;
  }
  WORD version = 0;
  ar >> version;
  // Another version leaves the light as it was, with the rest of its record unread.
  if (version != 1) return;
  ar >> m_name;
  m_color.Serialize(ar);
  KRoot::Serialize(ar);
  CVector center;
  center.Serialize(ar);
  m_center.SetPosition(center);
}

void KLight::Draw(KViewTran& view, CDC& dc, int mode, int /*context*/) {
  mode = ResolveDrawMode(mode);
  const bool cameraView = view.IsCameraView();
  if (cameraView && !view.GetDisplayEditingObjects()) return;

  // With the centre at (10,0,0), the spoke end (8,0,0) lands at (18,0,0).
  m_frame.SetPosition(m_center.GetWorld());
  for (KPoint& p : m_glyph) {
    p.ToWorld(m_frame);
    if (cameraView) p.ToCamera(*view.GetCamera());
  }
  CPen* oldPen = view.SetDrawMode(dc, mode, kPenOlive);
  m_edges.Draw(view, dc);
  dc.SelectObject(oldPen);
}

int KLight::Select(BOOL select) { return m_points.Select(&m_center, select); }

BOOL KLight::ShowProperties() {
  Properties values = GetProperties();
  if (RunEditHook(values)) ApplyProperties(values);
  return FALSE;
}

BOOL KLight::HasSelection(int level) const { return HasSelectionAsWhole(level); }

BOOL KLight::CanPaste(int level, int /*clipboardKind*/) const { return level == kLevelRoot; }

BOOL KLight::SerializeClipboard(int /*level*/, CArchive& ar, int& clipboardKind) {
  return SerializeClipboardAsWhole(ar, clipboardKind);
}

void KLight::MoveElement(int /*level*/, KDrawable* element, const CVector& position, const CVector& /*change*/) {
  // Takes the absolute position and ignores the change; a null element is skipped.
  if (element) element->SetPosition(position);
}

KLight::Properties KLight::GetProperties() const {
  Properties values;
  values.name = m_name;
  values.color = m_color;
  return values;
}

void KLight::ApplyProperties(const Properties& values) {
  SetName(values.name);
  m_color = values.color;
}
