// A workspace view's record: projection, grid spacing, name and the frame's placement scaled to the MDI client.
#include "scene/view_record.h"

#include "platform/core/numeric.h"

namespace {

// The normal rectangle is kept in units of 1/10000 of the client's width and height. A client
// of no size (a minimised main window) has no such units: 0 rather than a division by zero.
LONG ToUnits(LONG pixels, int clientSize) {
  if (clientSize <= 0) return 0;
  // At a client width of 800 one unit is 0.08 pixels, so 200 pixels become 2500 units.
  return SaturateCast<LONG>(pixels / (clientSize * 0.0001));
}
// The reverse of ToUnits: 2500 units at a width of 800 are 200 pixels. It multiplies, so a client
// size of zero needs no check.
LONG ToPixels(LONG units, int clientSize) { return SaturateCast<LONG>(units * (clientSize * 0.0001)); }

RECT ScaleToUnits(const RECT& r, int w, int h) {
  return RECT{ToUnits(r.left, w), ToUnits(r.top, h), ToUnits(r.right, w), ToUnits(r.bottom, h)};
}
RECT ScaleToPixels(const RECT& r, int w, int h) {
  return RECT{ToPixels(r.left, w), ToPixels(r.top, h), ToPixels(r.right, w), ToPixels(r.bottom, h)};
}

void WritePlacement(CArchive& ar, const KWindowPlacement& p) {
  // This order of fields is the file format. ReadPlacement and ReadShortPlacement list the same
  // order, and a change to one list must be made in all three.
  for (LONG v : {p.length, p.flags, p.showCommand, p.minPosition.x, p.minPosition.y, p.maxPosition.x,
                 p.maxPosition.y, p.normalPosition.left, p.normalPosition.top, p.normalPosition.right,
                 p.normalPosition.bottom})
    ar << v;
}

void ReadPlacement(CArchive& ar, KWindowPlacement& p) {
  for (LONG* v : {&p.length, &p.flags, &p.showCommand, &p.minPosition.x, &p.minPosition.y, &p.maxPosition.x,
                  &p.maxPosition.y, &p.normalPosition.left, &p.normalPosition.top, &p.normalPosition.right,
                  &p.normalPosition.bottom})
    ar >> *v;
}

// Versions 1 and 2 kept each value in a WORD.
void ReadShortPlacement(CArchive& ar, KWindowPlacement& p) {
  for (LONG* v : {&p.length, &p.flags, &p.showCommand, &p.minPosition.x, &p.minPosition.y, &p.maxPosition.x,
                  &p.maxPosition.y, &p.normalPosition.left, &p.normalPosition.top, &p.normalPosition.right,
                  &p.normalPosition.bottom}) {
    // Read through a WORD because the fields are LONGs; reading them directly would consume too
    // many bytes and shift the rest of the record.
    WORD w = 0;
    ar >> w;
    *v = LONG(w);
  }
}

}  // namespace

CString KViewRecord::GetViewTypeName(int viewType) {
  switch (viewType) {
    case kViewTop: return "Top";
    case kViewFront: return "Front";
    case kViewRight: return "Right";
    // Any value other than the three above counts as a camera view; GetQuadrantRect treats its
    // default the same way.
    default: return "Camera";
  }
}

void KViewRecord::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << WORD(3);
    m_projection.Serialize(ar);
    ar << m_gridSpacing << m_name;
    KWindowPlacement stored = m_placement;
    // Version 3 stores units, so a rectangle still in pixels is converted with the default client
    // size. The work is done on a copy, and the record itself stays in pixels.
    if (!m_scaled) stored.normalPosition = ScaleToUnits(m_placement.normalPosition, kDefaultClientWidth, kDefaultClientHeight);
    WritePlacement(ar, stored);
    return;
  }

  WORD version = 0;
  ar >> version;
  if (version < 1 || version > 3) {
    // Zero marks an unknown version. The other fields keep their values, and the rest of the
    // record is left unread.
    m_versionRead = 0;
    return;
  }
  m_projection.Serialize(ar);
  ar >> m_gridSpacing;
  // Read into a local first, so an exception while reading leaves m_placement and m_scaled as they
  // were.
  KWindowPlacement placement;
  if (version == 1) {
    // Version 1 has no name in the file. It is derived from the view type, so the projection must
    // already be loaded.
    m_name = GetViewTypeName(m_projection.GetViewType());
    ReadShortPlacement(ar, placement);
  } else {
    ar >> m_name;
    if (version == 2)
      ReadShortPlacement(ar, placement);
    else
      ReadPlacement(ar, placement);
  }
  m_placement = placement;
  // Version 1 rectangles are in pixels. With m_scaled false, GetPlacement returns them as they
  // are.
  m_scaled = version != 1;
  m_versionRead = version;
}

void KViewRecord::Reset() {
  m_projection.SetViewWidth(200.0);
  m_projection.SetWorldWidth(1000.0);
  m_gridSpacing = 10.0;
  // The view type is not reset, so the name still follows the current one; the placement is kept
  // too.
  m_name = GetViewTypeName(m_projection.GetViewType());
}

RECT KViewRecord::GetQuadrantRect(int viewType, int clientWidth, int clientHeight) {
  // A client of 802 by 602 gives panes of 400 by 300: top at (1, 1), front at (1, 302), camera at
  // (402, 1) and right at (402, 302).
  const LONG w = (clientWidth - 2) / 2;
  const LONG h = (clientHeight - 2) / 2;
  LONG x = 1, y = 1;
  switch (viewType) {
    case kViewTop: break;
    case kViewFront: y = h + 2; break;
    case kViewRight: x = w + 2; y = h + 2; break;
    default: x = w + 2; break;
  }
  return RECT{x, y, x + w, y + h};
}

void KViewRecord::TileIntoQuadrant(int clientWidth, int clientHeight) {
  // Starting from the present placement keeps its flags and its minimised and maximised positions.
  KWindowPlacement pixels = GetPlacement(clientWidth, clientHeight);
  pixels.showCommand = KWindowPlacement::kShowNormal;
  pixels.normalPosition = GetQuadrantRect(m_projection.GetViewType(), clientWidth, clientHeight);
  SetPlacement(pixels, clientWidth, clientHeight);
  const RECT& r = pixels.normalPosition;
  // Takes the size from the pixel rectangle rather than the stored units, so no rounding from the
  // conversion enters. The client rectangle starts at (0, 0).
  m_projection.SetClientRect(RECT{0, 0, r.right - r.left, r.bottom - r.top});
}

KWindowPlacement KViewRecord::GetPlacement(int clientWidth, int clientHeight) const {
  KWindowPlacement p = m_placement;
  if (m_scaled) p.normalPosition = ScaleToPixels(m_placement.normalPosition, clientWidth, clientHeight);
  return p;
}

void KViewRecord::SetPlacement(const KWindowPlacement& pixels, int clientWidth, int clientHeight) {
  m_placement = pixels;
  // Just the normal rectangle is scaled; the minimised and maximised positions stay in pixels.
  // m_scaled must be set along with it, or GetPlacement would return units as pixels.
  m_placement.normalPosition = ScaleToUnits(pixels.normalPosition, clientWidth, clientHeight);
  m_scaled = true;
}
