// CMaterialDoc: a layer's material (colours, highlight, refraction, shading, textures) and its .mat file.
#pragma once
#include "platform/core/document.h"
#include "platform/core/oblist.h"
#include "scene/vector.h"

class KLayer;
class KTexture;

class CMaterialDoc : public CDocument {
  DECLARE_DYNCREATE(CMaterialDoc)
 public:
  // Preview backgrounds (not stored in the file).
  enum : BYTE { kPreviewBlack = 1, kPreviewWhite = 2, kPreviewGradient = 3 };

  CMaterialDoc() = default;
  CMaterialDoc(const CMaterialDoc&) = delete;
  CMaterialDoc& operator=(const CMaterialDoc&) = delete;
  // Deletes every texture of the list.
  ~CMaterialDoc() override;

  // The .mat record: WORD version 1, WORD Phong, double index of refraction, double
  // hardness, CString name, specular, reflect, filter and surface colour (three doubles
  // each), then the texture list (WORD count, each texture as an object). Storing first
  // takes the values the window shows. Loading another version reads nothing more and keeps
  // the defaults; a list member that is not a texture, is null or appears twice is damage.
  void Serialize(CArchive& ar) override;
  // Deletes the textures (a failed open leaves none half-read behind).
  void DeleteContents() override;

  KColor GetColor() const { return m_color; }
  KColor GetFilterColor() const { return m_filterColor; }
  KColor GetReflectColor() const { return m_reflectColor; }
  KColor GetSpecularColor() const { return m_specularColor; }

  // The textures, owned by the material, evaluated in list order.
  CObList& GetTextures() { return m_textures; }
  const CObList& GetTextures() const { return m_textures; }
  // Appends a texture; the material takes it over.
  void AddTexture(KTexture* texture);

  // The surface values at a hit on a polygon of layer: point in world space, normal the
  // unit normal the tracer chose. The four outputs are added to (the caller passes zeros):
  // each texture's results that it says it modifies are summed; summed colours are clamped
  // to 0..255 and a summed normal is normalised; an output no texture modified becomes the
  // material's own value (the normal passed in). Allocates nothing.
  void ApplyTextures(const KLayer& layer, const CVector& point, const CVector& normal, KColor& color,
                     KColor& filter, KColor& reflect, CVector& normalOut) const;
  // Whether light passes through: a texture that modifies the filter, or a filter colour
  // that is not black.
  BOOL IsTransparent() const;

  // Around a render: every texture in list order (by the material link).
  void PrepareTexturesForRender();
  void EndTexturesRender();

  // ---- Preview (material_preview.cpp) ----
  // Renders the material on the preview workspace at that path (OBJSTORE's PREVSPH.WSP,
  // PREVBOX.WSP or PREVCPX.WSP): takes the window's values (a value that does not validate ends
  // the command with its message), copies the background's environment over PREV.ENV, writes the
  // material to PREVIEW.MAT through an archive with a 512-byte buffer, and hands the workspace to
  // the preview renderer. A file error ends the command before any workspace is opened.
  void RenderPreview(const char* workspacePath);
  // Deletes PREVIEW.MAT, then PREV.ENV; a file that is gone or cannot be deleted is skipped.
  // A preview's completion calls it once no other preview still needs the files.
  static void DeletePreviewFiles();

  // Read directly by the tracer and the material window.
  BYTE m_previewBackground = kPreviewBlack;
  double m_hardness = 10.0;
  double m_indexOfRefraction = 1.0;
  WORD m_phong = 1;
  KColor m_specularColor;
  KColor m_reflectColor;
  KColor m_filterColor;
  KColor m_color;
  CString m_name;

 private:
  void DeleteTextures();

  CObList m_textures;
};

// Registers CMaterialDoc and makes material links load into it.
void RegisterMaterialClasses();
