// KLayer: its record, its polygons' geometry and drawing, its material link and its properties data.
#include "scene/layer.h"

#include <unordered_set>

#include "platform/core/archive.h"
#include "platform/core/edit_hook.h"
#include "scene/filename.h"

IMPLEMENT_SERIAL(KLayer, KDrawable, 0)

// The layer frame builds its matrices (identity) at once, although it is placed before use.
KLayer::KLayer() : KAxis(KAxis::LayerFrame{}) {}

KLayer::~KLayer() {
  for (POSITION pos = m_polygons.GetHeadPosition(); pos;) delete static_cast<KPolygon*>(CObList::GetNext(pos));
  m_polygons.RemoveAll();
}

void KLayer::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << WORD(1);
    ar << m_name;
    KAxis::Serialize(ar);
    KDrawable::Serialize(ar);
    m_polygons.SerializeOf(ar, RUNTIME_CLASS(KPolygon));
    m_materialLink.Serialize(ar);
  } else {
    WORD version;
    ar >> version;
    if (version != 1) return;
    ar >> m_name;
    KAxis::Serialize(ar);
    KDrawable::Serialize(ar);
    // The polygons read so far stay in the list, which the destructor frees; the points they
    // created belong to nobody yet and are freed here when the read fails.
    KPointLoadScope created;
    try {
      m_polygons.SerializeOf(ar, RUNTIME_CLASS(KPolygon));
      // The layer owns its polygons: one named twice (a back-reference in a damaged
      // stream) would be freed twice, so the repeat is dropped and the read refused.
      std::unordered_set<CObject*> seen;
      bool repeated = false;
      for (POSITION pos = m_polygons.GetHeadPosition(); pos;) {
        POSITION at = pos;
        CObject* member = CObList::GetNext(pos);
        if (!seen.insert(member).second) {
          m_polygons.RemoveAt(at);
          repeated = true;
        }
      }
      if (repeated) AfxThrowArchiveException(CArchiveException::badIndex);
      m_materialLink.Serialize(ar);
    } catch (...) {
      created.DeleteAll();
      throw;
    }
  }
}

void KLayer::UpdateGeometry() {
  for (POSITION pos = m_polygons.GetHeadPosition(); pos;)
    static_cast<KPolygon*>(CObList::GetNext(pos))->UpdateGeometry();
}

BOOL KLayer::Intersect(KHitRecord&, int) { return FALSE; }

void KLayer::Draw(KViewTran& view, CDC& dc, int mode, int context) {
  ResolveDrawMode(mode);
  // Each polygon resolves a mode of 10 from its own record.
  for (POSITION pos = m_polygons.GetHeadPosition(); pos;)
    static_cast<KPolygon*>(CObList::GetNext(pos))->Draw(view, dc, mode, context);
}

void KLayer::DrawMarker(KViewTran& view, CDC& dc, int mode, int context) {
  KAxis::Draw(view, dc, mode, context);
  KDrawable::DrawMarker(view, dc, mode, context);
}

void KLayer::LoadLinks() { m_materialLink.Load(); }
void KLayer::UnloadLinks() { m_materialLink.Unload(); }

void KLayer::DrawOutlines(KViewTran& view, CDC& dc, int mode, int context) {
  for (POSITION pos = m_polygons.GetHeadPosition(); pos;)
    static_cast<KPolygon*>(CObList::GetNext(pos))->DrawOutline(view, dc, mode, context);
}

void KLayer::DrawAxis(KViewTran& view, CDC& dc, int mode, int context) { KAxis::Draw(view, dc, mode, context); }

KLayerSheet KLayer::GetSheet() const {
  KLayerSheet sheet;
  sheet.name = m_name;
  KMaterialFileName relative(m_materialLink.GetFilePath());
  relative.MakeRelative();
  sheet.materialFile = relative.GetName();
  CString line;
  line.Format("Polygons\t%d", m_polygons.GetCount());
  sheet.lines.push_back(line);
  return sheet;
}

void KLayer::ApplySheet(const KLayerSheet& sheet) {
  m_materialLink.SetFileName(KFileName(sheet.materialFile));
  SetName(sheet.name);
}

BOOL KLayer::ShowProperties() {
  KLayerSheet sheet = GetSheet();
  if (RunEditHook(sheet)) ApplySheet(sheet);
  return FALSE;
}

void RegisterLayerClasses() { CRuntimeClass::Register(RUNTIME_CLASS(KLayer)); }
