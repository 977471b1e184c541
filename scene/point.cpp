// KPoint: its record, transforms between frames and the camera, and the element operations.
#include "scene/point.h"

#include <limits>

#include "platform/core/archive.h"
#include "scene/axis.h"
#include "scene/camera.h"

// Keeps one mesh corner in three frames: the saved local position, the world position derived from
// it through a KAxis, and the camera vector derived from the world one. A change to the local
// position therefore reaches the screen only after ToWorld and then ToCamera. The load scopes
// below form a stack for each thread, linked through m_outer, that collects points nobody owns
// yet.
IMPLEMENT_SERIAL(KPoint, KDrawable, 0)

KPoint::KPoint(const KPoint& other)
    : KDrawable(), m_local(other.m_local), m_world(other.m_world), m_camera(other.m_camera) {}

// This point keeps its own drag weight and drawable state; only the three vectors are overwritten.
KPoint& KPoint::operator=(const KPoint& other) {
  m_local = other.m_local;
  m_world = other.m_world;
  m_camera = other.m_camera;
  return *this;
}

void KPoint::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << WORD(1);
    KDrawable::Serialize(ar);
    CVector local = m_local;
    local.Serialize(ar);
  } else {
    WORD version;
    ar >> version;
    // Any other version stops right after the version word, so the local position stays as it was.
    if (version != 1) return;
    KDrawable::Serialize(ar);
    CVector local;
    local.Serialize(ar);
    m_local = local;
  }
}

void KPoint::Draw(KViewTran&, CDC&, int mode, int) { ResolveDrawMode(mode); }

void KPoint::SetPosition(const CVector& position) { m_world = position; }

void KPoint::SetRotation(const CVector& degrees) {
  KAxis turn;
  turn.SetRotation(degrees);
  // Only the local position turns; the world position is stale until the next ToWorld.
  m_local = turn.LocalToWorld(m_local);
}

void KPoint::SetScale(const CVector& local) { m_local = local; }

void KPoint::SetDragWeight(double weight) {
  // A double beyond the float range has no float value: keep the largest one.
  constexpr double kMax = std::numeric_limits<float>::max();
  if (weight > kMax) weight = kMax;
  if (weight < -kMax) weight = -kMax;
  m_dragWeight = float(weight);
}

std::vector<CString> KPoint::GetInfoLines(int polygons, int layers) {
  CString p, l;
  p.Format("Polygons In\t%d", polygons);
  l.Format("Layers In\t%d", layers);
  return {p, l};
}

BOOL KPoint::ShowProperties(int polygons, int layers) {
  RunInfoSheet(KInfoSheet{CString("Point Properties"), 1003, GetInfoLines(polygons, layers)});
  return FALSE;
}

void KPoint::ToWorld(const KAxis& frame) { m_world = frame.LocalToWorld(m_local); }
void KPoint::ToLocal(const KAxis& frame) { m_local = frame.WorldToLocal(m_world); }
void KPoint::ToCamera(const KCamera& camera) { m_camera = camera.WorldToCamera(m_world); }

// ---- KPointLoadScope ----

namespace {
thread_local KPointLoadScope* tInnermostScope = nullptr;
}  // namespace

KPointLoadScope::KPointLoadScope() : m_outer(tInnermostScope) { tInnermostScope = this; }

// Scopes must close in the reverse order of opening, as nested local variables do, because the
// destructor makes its own outer scope current again. An inner scope closing with 3 points inside
// one that holds 2 leaves the outer with 5.
KPointLoadScope::~KPointLoadScope() {
  tInnermostScope = m_outer;
  if (m_outer) m_outer->m_points.insert(m_outer->m_points.end(), m_points.begin(), m_points.end());
}

void KPointLoadScope::DeleteAll() {
  for (KPoint* point : m_points) delete point;
  m_points.clear();
}

KPointLoadScope* KPointLoadScope::Current() { return tInnermostScope; }

void RegisterPointClasses() { CRuntimeClass::Register(RUNTIME_CLASS(KPoint)); }
