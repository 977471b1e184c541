// The material document: its record, its evaluation at a hit and its link to material links.
#include "appearance/material.h"

#include <cstdint>
#include <exception>
#include <unordered_set>

#include "appearance/texture.h"
#include "platform/core/setting_view.h"
#include "scene/link.h"

// Combines a material's own colours with the results of an owned list of textures. Reading the
// record fills the list, and the hooks registered at the end prepare the textures after a link
// loads the document and end their render before it is unloaded. In between, ApplyTextures sums
// what the textures contribute at a hit, and IsTransparent asks the same list whether the filter
// is affected.
IMPLEMENT_SERIAL(CMaterialDoc, CDocument, 0)

namespace {
// The cast is unchecked and relies on the list holding only KTexture objects, as AddTexture and
// the reading loop put there. It also moves pos on, so a loop may call it just once per pass.
inline KTexture* TextureAt(POSITION& pos) { return static_cast<KTexture*>(CObList::GetNext(pos)); }
}  // namespace

CMaterialDoc::~CMaterialDoc() { DeleteTextures(); }

void CMaterialDoc::DeleteTextures() {
  while (!m_textures.IsEmpty()) delete m_textures.RemoveHead();
}

void CMaterialDoc::DeleteContents() { DeleteTextures(); }

void CMaterialDoc::AddTexture(KTexture* texture) { m_textures.AddTail(texture); }

void CMaterialDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    if (CSettingView* view = GetFirstSettingView(*this)) view->SaveToDocument();
    ar << WORD(1) << m_phong << m_indexOfRefraction << m_hardness << m_name;
    m_specularColor.Serialize(ar);
    m_reflectColor.Serialize(ar);
    m_filterColor.Serialize(ar);
    m_color.Serialize(ar);
    m_textures.Serialize(ar);
    return;
  }
  WORD version = 0;
  ar >> version;
  if (version != 1) return;
  ar >> m_phong >> m_indexOfRefraction >> m_hardness >> m_name;
  m_specularColor.Serialize(ar);
  m_reflectColor.Serialize(ar);
  m_filterColor.Serialize(ar);
  m_color.Serialize(ar);
  WORD count = 0;
  // The list is read by hand, not through m_textures.Serialize, so that the count, the type of
  // each member and repeated references can be checked. A count of 500, for example, needs at
  // least 1000 bytes still to come.
  ar >> count;
  // Every reference takes at least its two-byte tag.
  if (!ar.CanRead(std::uint64_t(count) * 2)) AfxThrowArchiveException(CArchiveException::endOfFile);
  std::unordered_set<const KTexture*> seen;
  for (WORD i = 0; i < count; ++i) {
    KTexture* texture = ReadObjectOf<KTexture>(ar);
    // The list owns its members: a null or a second reference to a texture already in it
    // would be evaluated as nothing or deleted twice.
    if (!texture || !seen.insert(texture).second)
      AfxThrowArchiveException(CArchiveException::badIndex, ar.GetFile()->GetFilePath());
    // Added at once, so that if a later member throws, the textures read so far are already owned
    // by the list and get deleted with it.
    m_textures.AddTail(texture);
  }
}

void CMaterialDoc::ApplyTextures(const KLayer& layer, const CVector& point, const CVector& normal, KColor& color,
                                 KColor& filter, KColor& reflect, CVector& normalOut) const {
  bool colorModified = false, filterModified = false, reflectModified = false, normalModified = false;
  for (POSITION pos = m_textures.GetHeadPosition(); pos;) {
    const KTexture* texture = TextureAt(pos);
    // Each texture starts from the material's own values, not from its predecessor's results, so
    // contributions add up and do not chain. Two textures giving 200 and 100 in one component sum
    // to 300, which Clamp brings down to 255.
    KColor c = m_color;
    KColor f = m_filterColor;
    KColor r = m_reflectColor;
    CVector n = normal;
    texture->Evaluate(layer, point, normal, c, f, r, n);
    if (texture->ModifiesColor()) {
      color += c;
      colorModified = true;
    }
    if (texture->ModifiesFilter()) {
      filter += f;
      filterModified = true;
    }
    if (texture->ModifiesReflect()) {
      reflect += r;
      reflectModified = true;
    }
    if (texture->ModifiesNormal()) {
      normalOut += n;
      normalModified = true;
    }
  }
  // The flag decides, not the sum: a texture that yields black has still modified the colour and
  // must not be replaced by m_color.
  if (colorModified)
    color.Clamp();
  else
    color = m_color;
  if (filterModified)
    filter.Clamp();
  else
    filter = m_filterColor;
  if (reflectModified)
    reflect.Clamp();
  else
    reflect = m_reflectColor;
  if (normalModified)
    normalOut.Normalize();
  else
    normalOut = normal;
}

BOOL CMaterialDoc::IsTransparent() const {
  // A texture that modifies the filter counts without being evaluated, so the answer is TRUE even
  // if its filter comes out black at some points.
  for (POSITION pos = m_textures.GetHeadPosition(); pos;)
    if (TextureAt(pos)->ModifiesFilter()) return TRUE;
  // A negative zero counts as zero.
  return m_filterColor.x != 0.0 || m_filterColor.y != 0.0 || m_filterColor.z != 0.0;
}

void CMaterialDoc::PrepareTexturesForRender() {
  for (POSITION pos = m_textures.GetHeadPosition(); pos;) {
    KTexture* texture = TextureAt(pos);
    // A texture that cannot prepare (out of memory) has no effect; the render goes on.
    try {
      texture->PrepareForRender();
    } catch (const std::exception&) {
    }
  }
}

void CMaterialDoc::EndTexturesRender() {
  for (POSITION pos = m_textures.GetHeadPosition(); pos;) {
    KTexture* texture = TextureAt(pos);
    // The try sits inside the loop, so a texture that throws does not keep the ones after it from
    // ending their render.
    try {
      texture->EndRender();
    } catch (const std::exception&) {
    }
  }
}

void RegisterMaterialClasses() {
  CRuntimeClass::Register(RUNTIME_CLASS(CMaterialDoc));
  KLinkDocumentKind kind;
  kind.create = [] { return new CMaterialDoc; };
  // The hooks receive a plain CDocument; one that is not a CMaterialDoc is passed over.
  kind.afterLoad = [](CDocument& doc) {
    if (auto* material = dynamic_cast<CMaterialDoc*>(&doc)) material->PrepareTexturesForRender();
  };
  kind.beforeUnload = [](CDocument& doc) {
    if (auto* material = dynamic_cast<CMaterialDoc*>(&doc)) material->EndTexturesRender();
  };
  KMaterialLink::SetDocumentKind(std::move(kind));
}
