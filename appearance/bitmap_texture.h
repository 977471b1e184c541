// KBitmapTexture: a picture mapped onto the surface, giving colours and bending the normal by its red channel.
#pragma once
#include <cstddef>
#include <memory>

#include "appearance/dibimage.h"
#include "appearance/texture.h"
#include "scene/filename.h"

class KBitmapTexture : public KTexture {
  DECLARE_SERIAL(KBitmapTexture)
 public:
  KBitmapTexture() = default;
  ~KBitmapTexture() override = default;

  // "Bitmap " followed by the image file name as stored.
  CString GetName() const override;
  // Reads the picture (the image file name's full path) and widens it to 24 bits; in a render
  // the picture comes from the render's pictures (KRenderPictures), shared with every texture
  // naming the same file. A picture that is missing or cannot be read is reported once
  // ("Unable to load bitmap " + path + " for texture.") and the texture then has no effect for
  // this render.
  void PrepareForRender() override;
  // Lets go of the picture (freed once no texture of the render holds it).
  void EndRender() override;
  BOOL ModifiesColor() const override { return m_colorFlag != 0; }
  BOOL ModifiesFilter() const override { return m_filterFlag != 0; }
  BOOL ModifiesReflect() const override { return m_reflectFlag != 0; }
  BOOL ModifiesNormal() const override { return m_normalFlag != 0; }
  // Inside the picture's (u, v) square: the texel's colour as colour, filter and reflect result
  // when a colour flag is set, and the normal bent by the red channel when the normal flag is.
  // Outside it, or when not loaded, every result stays as it arrived.
  void Evaluate(const KLayer& layer, const CVector& point, const CVector& normal, KColor& color,
                KColor& filter, KColor& reflect, CVector& normalOut) const override;
  // WORD 1, the image file name, BYTE colour, reflect, filter and normal flags, WORD mapping,
  // WORD horizontal and vertical repetitions, double bump height. Another version reads nothing
  // more and keeps the defaults.
  void Serialize(CArchive& ar) override;

  // The texel (x, y) of the loaded picture, row 0 at the top: red, green, blue. Columns and rows
  // outside the picture wrap around. Only while loaded.
  void GetTexel(long x, long y, BYTE& red, BYTE& green, BYTE& blue) const;
  // Column and row of the texel that (u, v) selects, after the repetitions; FALSE outside the
  // picture's square (0 <= u, v < 1) or when not loaded.
  BOOL TexelAt(double u, double v, long& x, long& y) const;

  BOOL IsLoaded() const { return m_loaded; }
  // The loaded picture; an empty image when not loaded.
  const KDibImage& GetImage() const;

  // Fields, as the bitmap texture dialog and the material window read and write them.
  KImageFileName m_imageFileName{"PLAIN.JPG"};
  WORD m_mapping = kMappingSphere;
  WORD m_verticalRepetitions = 1;
  WORD m_horizontalRepetitions = 1;
  double m_bumpHeight = 15.0;
  BYTE m_colorFlag = 1;
  BYTE m_filterFlag = 0;
  BYTE m_reflectFlag = 0;
  BYTE m_normalFlag = 0;

 private:
  BOOL m_loaded = FALSE;
  std::shared_ptr<const KDibImage> m_image;
  // Of the loaded picture, for evaluation without reading its header.
  const BYTE* m_bits = nullptr;
  std::size_t m_rowBytes = 0;
  long m_width = 0;
  long m_height = 0;
};

// Registers KBitmapTexture (after KTexture).
void RegisterBitmapTextureClasses();
