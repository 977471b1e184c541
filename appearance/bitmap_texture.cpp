// The bitmap texture: its record, reading its picture for a render, and texel lookup at a hit.
#include "appearance/bitmap_texture.h"

#include <cmath>

#include "appearance/render_pictures.h"
#include "appearance/textures_color.h"
#include "platform/core/message_box.h"
#include "platform/core/numeric.h"
#include "platform/core/path.h"
#include "scene/layer.h"

IMPLEMENT_SERIAL(KBitmapTexture, KTexture, 0)

void RegisterBitmapTextureClasses() { CRuntimeClass::Register(RUNTIME_CLASS(KBitmapTexture)); }

namespace {
constexpr WORD kRecordVersion = 1;

// The remainder takes the sign of i, so negatives need n added: with n = 256, -1 gives 255 and 256
// gives 0. n must not be 0.
long Wrap(long i, long n) {
  const long r = i % n;
  return r < 0 ? r + n : r;
}
}  // namespace

CString KBitmapTexture::GetName() const { return "Bitmap " + m_imageFileName.GetName(); }

void KBitmapTexture::PrepareForRender() {
  m_loaded = FALSE;
  const CString path = m_imageFileName.GetFullPath();
  m_image.reset();
  if (FileExists(path)) {
    KRenderPictures* pictures = KRenderPictures::Current();
    // Outside a render there is no shared set, so the texture decodes a copy of its own.
    m_image = pictures ? pictures->Get(path) : DecodeTexturePicture(path);
  }
  if (m_image) {
    const BITMAPINFOHEADER h = ReadDibHeader(m_image->m_hDib);
    m_width = h.biWidth;
    m_height = h.biHeight;
    // Rows of a 24-bit DIB are padded to a multiple of four bytes: a width of 5 takes 16 bytes,
    // not 15.
    m_rowBytes = DibRowBytes(std::size_t(h.biWidth), 24);
    // Points into the picture m_image holds, so it is valid only as long as that is; EndRender
    // clears both together.
    m_bits = m_image->GetBits();
    m_loaded = TRUE;
  }
  if (!m_loaded) {
    m_image.reset();
    AfxMessageBox("Unable to load bitmap " + PathForMessage(path) + " for texture.", MB_OK);
  }
}

const KDibImage& KBitmapTexture::GetImage() const {
  // Static because a reference to it is returned and must outlive the call.
  static const KDibImage empty;
  return m_image ? *m_image : empty;
}

void KBitmapTexture::EndRender() {
  m_image.reset();
  m_loaded = FALSE;
  m_bits = nullptr;
  m_width = m_height = 0;
  m_rowBytes = 0;
}

void KBitmapTexture::GetTexel(long x, long y, BYTE& red, BYTE& green, BYTE& blue) const {
  x = Wrap(x, m_width);
  y = Wrap(y, m_height);
  // Rows are stored bottom-up, so with a height of 4, row 0 at the top is the fourth in memory.
  // Each texel is stored blue, green, red.
  const BYTE* p = m_bits + std::size_t(m_height - y - 1) * m_rowBytes + 3 * std::size_t(x);
  blue = p[0];
  green = p[1];
  red = p[2];
}

BOOL KBitmapTexture::TexelAt(double u, double v, long& x, long& y) const {
  // Written as a negated range test so that a NaN coordinate is refused too.
  if (!m_loaded || !(u >= 0.0 && u < 1.0 && v >= 0.0 && v < 1.0)) return FALSE;
  // The fraction picks the place within one copy: 3 repetitions at u = 0.5 give 1.5, so 0.5, which
  // is column 50 of a picture 100 wide.
  double fu = m_horizontalRepetitions * u;
  fu -= std::floor(fu);
  double fv = m_verticalRepetitions * v;
  fv -= std::floor(fv);
  // fu and fv are below 1, but their product with a size can round up to the size itself.
  x = SaturateCast<long>(fu * double(m_width));
  y = SaturateCast<long>(fv * double(m_height));
  if (x >= m_width) x = m_width - 1;
  if (y >= m_height) y = m_height - 1;
  return TRUE;
}

void KBitmapTexture::Evaluate(const KLayer& layer, const CVector& point, const CVector& normal, KColor& color,
                              KColor& filter, KColor& reflect, CVector& normalOut) const {
  if (!m_loaded || m_mapping > kMappingPlane) return;
  CVector p;
  if (!ToTextureSpace(layer, point, p)) return;
  double u = 0.0, v = 0.0;
  MapToUV(m_mapping, p, u, v);
  long x = 0, y = 0;
  if (!TexelAt(u, v, x, y)) return;

  BYTE red, green, blue;
  GetTexel(x, y, red, green, blue);
  // Takes red as a height from 0 to 1 at this texel (h0) and at its lower left (h1) and lower
  // right (h2) neighbours, which wrap at the edges. The cross product of the two edges comes to (b
  // * (h0 - (h1 + h2) / 2), b * (h1 - h2), 1), b being the bump height. Equal heights thus give
  // (0, 0, 1), and the z of 1 keeps Normalize away from a zero vector.
  if (m_normalFlag) {
    BYTE r1, r2, g, b;
    GetTexel(x - 1, y + 1, r1, g, b);
    GetTexel(x + 1, y + 1, r2, g, b);
    const double h0 = red * 0.00392156862745098;
    const double h1 = r1 * 0.00392156862745098;
    const double h2 = r2 * 0.00392156862745098;
    const CVector A(0.0, 0.5, m_bumpHeight * h0);
    const CVector B(1.0, 0.0, m_bumpHeight * h1);
    const CVector C(1.0, 1.0, m_bumpHeight * h2);
    CVector n = (C - B).Cross(A - B);
    n.Normalize();
    const CVector bent = KBumpFrame(layer, normal).Perturb(n.x, n.y, n.z);
    // A result that is not finite is dropped and the normal stays as it arrived.
    if (IsFiniteVector(bent)) normalOut = bent;
  }
  // One flag is enough to write all three results; the Modifies methods tell which of them apply.
  if (m_colorFlag || m_filterFlag || m_reflectFlag) {
    const KColor texel(red, green, blue);
    color = texel;
    filter = texel;
    reflect = texel;
  }
}

void KBitmapTexture::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kRecordVersion;
    m_imageFileName.Serialize(ar);
    // This order is the record's format and must match the reading branch; horizontal comes before
    // vertical, unlike in the class.
    ar << m_colorFlag << m_reflectFlag << m_filterFlag << m_normalFlag << m_mapping << m_horizontalRepetitions
       << m_verticalRepetitions << m_bumpHeight;
  } else {
    WORD version = 0;
    ar >> version;
    if (version != kRecordVersion) return;
    m_imageFileName.Serialize(ar);
    ar >> m_colorFlag >> m_reflectFlag >> m_filterFlag >> m_normalFlag >> m_mapping >> m_horizontalRepetitions >>
        m_verticalRepetitions >> m_bumpHeight;
  }
}
