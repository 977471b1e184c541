// The environment document's record and its link to environment links.
#include "appearance/environment.h"

#include "platform/core/setting_view.h"
#include "scene/link.h"

IMPLEMENT_SERIAL(CEnvironment, CDocument, 0)

void CEnvironment::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    if (CSettingView* view = GetFirstSettingView(*this)) view->SaveToDocument();
    ar << WORD(1) << m_shadows << m_fogPerUnit << m_stars << m_poles << m_poleTension << m_shellSize << m_name;
  } else {
    WORD version = 0;
    ar >> version;
    if (version != 1) return;
    ar >> m_shadows >> m_fogPerUnit >> m_stars >> m_poles >> m_poleTension >> m_shellSize >> m_name;
  }
  // Not the member order: the file has always held them so.
  m_positivePoleColor.Serialize(ar);
  m_negativePoleColor.Serialize(ar);
  m_horizonColor.Serialize(ar);
  m_fogColor.Serialize(ar);
  m_ambientColor.Serialize(ar);
}

void RegisterEnvironmentClasses() {
  CRuntimeClass::Register(RUNTIME_CLASS(CEnvironment));
  KLinkDocumentKind kind;
  kind.create = [] { return new CEnvironment; };
  KEnvironmentLink::SetDocumentKind(std::move(kind));
}
