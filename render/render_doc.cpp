// The render settings document: its file record, its limits and its place in render links.
#include "render/render_doc.h"

#include "platform/core/archive.h"
#include "platform/core/path.h"
#include "platform/core/setting_view.h"
#include "scene/link.h"

// Saves, loads and checks the render settings, and makes them the document kind that render links
// create. Loading takes whatever values the record holds; the range check is a separate call, so a
// caller must ask for it before relying on them. Writing and reading must keep the same field
// order, since the record carries no field tags.
IMPLEMENT_SERIAL(CRenderDoc, CDocument, 0)

void CRenderDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // Must come before the first write, or the record would miss what the view still holds.
    if (CSettingView* view = GetFirstSettingView(*this)) view->SaveToDocument();
    ar << WORD(2) << m_width << m_height << m_depthLimit << m_pixelRatio << m_octreeLimit
       << m_jpegQuality << m_showWhenDone << m_name << m_supersampling;
    return;
  }
  WORD version = 0;
  ar >> version;
  if (version != 1 && version != 2) return;
  ar >> m_width >> m_height >> m_depthLimit >> m_pixelRatio >> m_octreeLimit >> m_jpegQuality >>
      m_showWhenDone >> m_name;
  // Version 1 has no such word, so the value is reset, not left over from an earlier load.
  if (version == 2)
    ar >> m_supersampling;
  else
    m_supersampling = kSupersampleNone;
}

// Any word outside 1 to 3 gives 1, so the factor is usable even for unchecked file values.
int CRenderDoc::GetSupersamplingFactor() const {
  switch (m_supersampling) {
    case kSupersampleLow: return 2;
    case kSupersampleMedium: return 3;
    case kSupersampleHigh: return 5;
    default: return 1;
  }
}

namespace {
// A width of 1 in an unsaved document gives "The render settings cannot be used: the width is 1,
// outside 2 to 30000."
CString OutOfRange(const CRenderDoc& doc, const char* field, const CString& value, const CString& low,
                   const CString& high) {
  CString where = doc.GetPathName().IsEmpty() ? CString("The render settings")
                                              : CString("The render settings ") + PathForMessage(doc.GetPathName());
  return where + " cannot be used: " + field + " is " + value + ", outside " + low + " to " + high + ".";
}

CString Number(UINT v) {
  CString s;
  s.Format("%u", v);
  return s;
}

// Fifteen significant digits print 0.1 as 0.1; seventeen would show its binary rounding.
CString Number(double v) {
  CString s;
  s.Format("%.15g", v);
  return s;
}
}  // namespace

// Stops at the first failing field. Both limits are inclusive: a width of 2 passes, 1 fails.
CString CRenderDoc::GetValidationError() const {
  struct IntegerField {
    const char* name;
    UINT value;
    UINT low;
    UINT high;
  };
  // The order of the form's validation.
  const IntegerField before[] = {{"the width", m_width, kMinSize, kMaxSize},
                                 {"the height", m_height, kMinSize, kMaxSize},
                                 {"the depth limit", m_depthLimit, kMinDepthLimit, kMaxDepthLimit}};
  for (const IntegerField& f : before)
    if (f.value < f.low || f.value > f.high)
      return OutOfRange(*this, f.name, Number(f.value), Number(f.low), Number(f.high));
  // Written so that a NaN fails too.
  if (!(m_pixelRatio >= kMinPixelRatio && m_pixelRatio <= kMaxPixelRatio))
    return OutOfRange(*this, "the pixel ratio", Number(m_pixelRatio), Number(kMinPixelRatio),
                      Number(kMaxPixelRatio));
  const IntegerField after[] = {
      {"the octree limit", m_octreeLimit, kMinOctreeLimit, kMaxOctreeLimit},
      {"the JPEG quality", m_jpegQuality, UINT(kMinJpegQuality), UINT(kMaxJpegQuality)}};
  for (const IntegerField& f : after)
    if (f.value < f.low || f.value > f.high)
      return OutOfRange(*this, f.name, Number(f.value), Number(f.low), Number(f.high));
  return CString();
}

void RegisterRenderDocClasses() {
  CRuntimeClass::Register(RUNTIME_CLASS(CRenderDoc));
  KRenderLink::SetDocumentKind({[]() -> CDocument* { return new CRenderDoc; }, {}, {}});
}
