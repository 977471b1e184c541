// The imaging calls over GraphicsMagick: reading, widening, reducing and palettes of packed DIBs.
#include "platform/imaging/imaging.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/numeric.h"
#include "platform/core/path.h"

#include <magick/api.h>

namespace {

// ---------------------------------------------------------------------------------------------
// Library lifetime and the objects it hands out.

void QuietHandler(const ExceptionType, const char*, const char*) {}

void InitializeOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    // The program keeps its own signal handling.
    InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
    DestroyExceptionInfo(&exception);
    // Failures come back to the caller as results; nothing is written to the terminal.
    SetWarningHandler(QuietHandler);
    SetErrorHandler(QuietHandler);
    // Declared sizes are checked against these before any pixel memory is taken.
    SetMagickResourceLimit(WidthResource, kMaxImageSide);
    SetMagickResourceLimit(HeightResource, kMaxImageSide);
    SetMagickResourceLimit(PixelsResource, kMaxImagePixels);
  });
}

struct Exception {
  ExceptionInfo info;
  Exception() { GetExceptionInfo(&info); }
  ~Exception() { DestroyExceptionInfo(&info); }
  Exception(const Exception&) = delete;
  Exception& operator=(const Exception&) = delete;
};

struct ImageListDeleter {
  void operator()(Image* image) const { DestroyImageList(image); }
};
using ImagePtr = std::unique_ptr<Image, ImageListDeleter>;

struct ImageInfoDeleter {
  void operator()(ImageInfo* info) const { DestroyImageInfo(info); }
};
using ImageInfoPtr = std::unique_ptr<ImageInfo, ImageInfoDeleter>;

bool Mentions(const char* text, const char* what) {
  if (!text) return false;
  const std::size_t n = std::strlen(what);
  for (; *text; ++text)
    if (strncasecmp(text, what, n) == 0) return true;
  return false;
}

// What a coder's warning says about the picture that came with it. A warning that pixels or
// colours are missing refuses the picture; one that the decoder skipped stray bytes between its
// markers (and decoded every pixel) accepts it. The first row whose text the warning holds
// decides.
struct WarningVerdict {
  const char* text;
  bool refuse;
};
constexpr WarningVerdict kWarningVerdicts[] = {
    {"premature end", true},      // the data ends before the last row
    {"colormap", true},           // the palette could not be read: the colours are gone
    {"extraneous bytes", false},  // stray bytes before a marker, skipped
};

// Errors mean the picture is not the one in the file; warnings are judged by the table above,
// and one it does not name refuses when the coder calls the data corrupt, and is accepted
// otherwise (an unknown tag, say).
bool IsFailure(const ExceptionInfo& e) {
  if (e.severity >= ErrorException) return true;
  if (e.severity < WarningException) return false;
  for (const WarningVerdict& v : kWarningVerdicts)
    if (Mentions(e.reason, v.text) || Mentions(e.description, v.text)) return v.refuse;
  return e.severity == CorruptImageWarning;
}

bool ImageHasFailed(Image* image, const ExceptionInfo& e) {
  if (IsFailure(e)) return true;
  Exception own;
  GetImageException(image, &own.info);
  return IsFailure(own.info);
}

bool SizeAllowed(std::uint64_t width, std::uint64_t height) {
  return width >= 1 && height >= 1 && width <= std::uint64_t(kMaxImageSide) &&
         height <= std::uint64_t(kMaxImageSide) &&
         width * height <= std::uint64_t(kMaxImagePixels);
}

// ---------------------------------------------------------------------------------------------
// Building DIBs.

struct DibLayout {
  BITMAPINFOHEADER header;
  std::size_t rowBytes = 0;
  std::size_t bitsOffset = 0;
  std::size_t totalBytes = 0;
};

DibLayout MakeLayout(LONG width, LONG height, WORD bitCount, DWORD colors) {
  DibLayout l;
  l.header.biWidth = width;
  l.header.biHeight = height;
  l.header.biBitCount = bitCount;
  l.header.biClrUsed = colors;
  l.rowBytes = DibRowBytes(std::size_t(width), bitCount);
  l.header.biSizeImage = DWORD(l.rowBytes * std::size_t(height));
  l.bitsOffset = kDibHeaderSize + 4 * std::size_t(colors);
  l.totalBytes = l.bitsOffset + l.rowBytes * std::size_t(height);
  return l;
}

// A zeroed block with its header written; null when memory is short.
HDIB AllocateDib(const DibLayout& l) {
  HDIB dib = static_cast<HDIB>(std::calloc(l.totalBytes, 1));
  if (dib) WriteDibHeader(dib, l.header);
  return dib;
}

void SetColorEntry(HDIB dib, std::size_t index, BYTE red, BYTE green, BYTE blue) {
  BYTE* e = dib + kDibHeaderSize + 4 * index;
  e[0] = blue;
  e[1] = green;
  e[2] = red;
  e[3] = 0;
}

// The stored row of the picture's row y counted from the top.
BYTE* RowFromTop(HDIB dib, const DibLayout& l, LONG y) {
  return dib + l.bitsOffset + std::size_t(l.header.biHeight - 1 - y) * l.rowBytes;
}

void PutIndex(BYTE* row, std::size_t x, unsigned bitCount, unsigned index) {
  if (bitCount == 8) {
    row[x] = BYTE(index);
    return;
  }
  const std::size_t bit = x * bitCount;
  const unsigned shift = 8 - bitCount - unsigned(bit % 8);
  row[bit / 8] = BYTE(row[bit / 8] | (index << shift));
}

struct DibFree {
  void operator()(BYTE* dib) const { std::free(dib); }
};
using DibPtr = std::unique_ptr<BYTE, DibFree>;

// The header of a DIB handed to us, or false when it is not one this layer makes.
bool ReadSupportedHeader(HDIB dib, BITMAPINFOHEADER& header) {
  if (!dib) return false;
  header = ReadDibHeader(dib);
  return IsSupportedDibHeader(header) && SizeAllowed(std::uint64_t(header.biWidth),
                                                     std::uint64_t(header.biHeight));
}

// Decodes row y (from the top) of any supported DIB into red, green, blue bytes.
void DecodeRowRgb(HDIB dib, const BITMAPINFOHEADER& h, LONG y, BYTE* rgb) {
  const DibLayout l = MakeLayout(h.biWidth, h.biHeight, h.biBitCount, h.biClrUsed);
  const BYTE* row = RowFromTop(dib, l, y);
  const std::size_t w = std::size_t(h.biWidth);
  if (h.biBitCount == 24) {
    for (std::size_t x = 0; x < w; ++x) {
      rgb[3 * x] = row[3 * x + 2];
      rgb[3 * x + 1] = row[3 * x + 1];
      rgb[3 * x + 2] = row[3 * x];
    }
    return;
  }
  const BYTE* table = dib + kDibHeaderSize;
  for (std::size_t x = 0; x < w; ++x) {
    const unsigned i = DibPaletteIndex(row, x, h.biBitCount);
    if (i < h.biClrUsed) {
      rgb[3 * x] = table[4 * i + 2];
      rgb[3 * x + 1] = table[4 * i + 1];
      rgb[3 * x + 2] = table[4 * i];
    } else {
      rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = 0;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Reading files.

enum class FileKind { Unknown, Bmp, Jpeg, Pcx, Tiff, Targa, PhotoCd };

const char* MagickName(FileKind kind) {
  switch (kind) {
    case FileKind::Bmp: return "BMP";
    case FileKind::Jpeg: return "JPEG";
    case FileKind::Pcx: return "PCX";
    case FileKind::Tiff: return "TIFF";
    case FileKind::Targa: return "TGA";
    case FileKind::PhotoCd: return "PCD";
    case FileKind::Unknown: break;
  }
  return "";
}

bool HasExtension(const std::string& path, const char* ext) {
  const std::size_t n = std::strlen(ext);
  return path.size() >= n && CString(path.substr(path.size() - n)).CompareNoCase(ext) == 0;
}

// Only the formats the program offers reach the library: a file of any other kind, whatever its
// name, is refused here rather than handed to one of the library's many other readers.
FileKind SniffKind(const std::vector<BYTE>& d, const std::string& path) {
  const std::size_t n = d.size();
  if (n >= 2 && d[0] == 'B' && d[1] == 'M') return FileKind::Bmp;
  if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return FileKind::Jpeg;
  if (n >= 4 && ((d[0] == 'I' && d[1] == 'I' && (d[2] == 42 || d[2] == 43) && d[3] == 0) ||
                 (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && (d[3] == 42 || d[3] == 43))))
    return FileKind::Tiff;
  if (n >= 2055 && std::memcmp(d.data() + 2048, "PCD_IPI", 7) == 0) return FileKind::PhotoCd;
  if (n >= 128 && d[0] == 0x0A && d[1] <= 5 && d[2] <= 1 &&
      (d[3] == 1 || d[3] == 2 || d[3] == 4 || d[3] == 8))
    return FileKind::Pcx;
  if (HasExtension(path, ".tga")) return FileKind::Targa;
  return FileKind::Unknown;
}

// Whether a JPEG file's data holds its end marker after the first scan begins. The decoder keeps
// only its first warning, so data that ends early after stray bytes were skipped would pass as
// stray bytes alone; the end marker cannot appear by chance there, where every 0xFF byte of the
// coded data is followed by 0x00 or a restart marker.
bool JpegHasEnd(const std::vector<BYTE>& d) {
  std::size_t i = 2;
  // Markers and their segments up to the first scan; stray bytes between them are stepped over.
  while (i + 4 <= d.size()) {
    if (d[i] != 0xFF) {
      ++i;
      continue;
    }
    const BYTE marker = d[i + 1];
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    const std::size_t length = (std::size_t(d[i + 2]) << 8) | d[i + 3];
    if (marker == 0xDA) {
      i += 2 + length;
      break;
    }
    i += 2 + length;
  }
  for (; i + 1 < d.size(); ++i)
    if (d[i] == 0xFF && d[i + 1] == 0xD9) return true;
  return false;
}

// The whole file, when it is a regular file of a size we read.
bool ReadWholeFile(const std::string& path, std::vector<BYTE>& data) {
  // Non-blocking so that a named pipe cannot hold the caller at open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            std::uint64_t(st.st_size) <= kMaxImageFileBytes;
  if (ok) {
    data.resize(std::size_t(st.st_size));
    std::size_t got = 0;
    while (got < data.size()) {
      const ssize_t r = ::read(fd, data.data() + got, data.size() - got);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += std::size_t(r);
    }
    ok = got == data.size();
  }
  ::close(fd);
  return ok;
}

LONG PelsPerMeter(const Image* image, double resolution) {
  double perMeter = 0.0;
  if (image->units == PixelsPerInchResolution) perMeter = resolution / 0.0254;
  else if (image->units == PixelsPerCentimeterResolution) perMeter = resolution * 100.0;
  return SaturateCast<LONG>(std::floor(perMeter + 0.5));
}

HDIB DibFromImage(Image* image, ExceptionInfo* exception) {
  if (!SizeAllowed(image->columns, image->rows)) return nullptr;
  if (image->colorspace != RGBColorspace &&
      TransformColorspace(image, RGBColorspace) != MagickPass)
    return nullptr;
  const LONG w = LONG(image->columns);
  const LONG h = LONG(image->rows);
  const bool paletted = image->storage_class == PseudoClass && image->colormap != nullptr &&
                        image->colors >= 1 && image->colors <= 256;
  const DWORD colors = paletted ? DWORD(image->colors) : 0;
  DibLayout l = MakeLayout(w, h, paletted ? 8 : 24, colors);
  l.header.biXPelsPerMeter = PelsPerMeter(image, image->x_resolution);
  l.header.biYPelsPerMeter = PelsPerMeter(image, image->y_resolution);
  DibPtr dib(AllocateDib(l));
  if (!dib) return nullptr;

  if (paletted) {
    for (DWORD i = 0; i < colors; ++i) {
      const PixelPacket& c = image->colormap[i];
      SetColorEntry(dib.get(), i, ScaleQuantumToChar(c.red), ScaleQuantumToChar(c.green),
                    ScaleQuantumToChar(c.blue));
    }
    for (LONG y = 0; y < h; ++y) {
      if (!AcquireImagePixels(image, 0, y, image->columns, 1, exception)) return nullptr;
      const IndexPacket* indexes = AccessImmutableIndexes(image);
      if (!indexes) return nullptr;
      BYTE* row = RowFromTop(dib.get(), l, y);
      for (LONG x = 0; x < w; ++x) {
        if (indexes[x] >= colors) return nullptr;
        row[x] = BYTE(indexes[x]);
      }
    }
  } else {
    for (LONG y = 0; y < h; ++y) {
      if (DispatchImage(image, 0, y, image->columns, 1, "BGR", CharPixel,
                        RowFromTop(dib.get(), l, y), exception) != MagickPass)
        return nullptr;
    }
  }
  if (IsFailure(*exception)) return nullptr;
  return dib.release();
}

HDIB ReadDib(const char* path) {
  if (!path) return nullptr;
  const std::string fsPath = ResolveFileName(CString(path));
  std::vector<BYTE> data;
  if (!ReadWholeFile(fsPath, data)) return nullptr;
  const FileKind kind = SniffKind(data, fsPath);
  if (kind == FileKind::Unknown) return nullptr;
  if (kind == FileKind::Jpeg && !JpegHasEnd(data)) return nullptr;

  ImageInfoPtr info(CloneImageInfo(nullptr));
  if (!info) return nullptr;
  const char* magick = MagickName(kind);
  std::snprintf(info->magick, sizeof info->magick, "%s", magick);
  std::snprintf(info->filename, sizeof info->filename, "%s:", magick);
  info->affirm = 1;
  Exception e;
  // The TIFF coder keeps libtiff's warnings to itself unless asked: a colour map that could not
  // be read would otherwise give a grey picture without a word.
  if (kind == FileKind::Tiff && AddDefinitions(info.get(), "tiff:report-warnings=true", &e.info) != MagickPass)
    return nullptr;
  // The first picture only. (A Photo CD file's scenes are its resolutions, where the default is
  // the base picture.)
  if (kind != FileKind::PhotoCd) {
    info->subimage = 0;
    info->subrange = 1;
  }
  ImagePtr image(BlobToImage(info.get(), data.data(), data.size(), &e.info));
  if (!image || ImageHasFailed(image.get(), e.info)) return nullptr;
  return DibFromImage(image.get(), &e.info);
}

// ---------------------------------------------------------------------------------------------
// Widening and reducing.

HDIB ExpandDib(HDIB dib) {
  BITMAPINFOHEADER h;
  if (!ReadSupportedHeader(dib, h)) return nullptr;
  if (h.biBitCount == 24) return dib;
  DibLayout l = MakeLayout(h.biWidth, h.biHeight, 24, 0);
  l.header.biXPelsPerMeter = h.biXPelsPerMeter;
  l.header.biYPelsPerMeter = h.biYPelsPerMeter;
  DibPtr out(AllocateDib(l));
  if (!out) return nullptr;
  std::vector<BYTE> rgb(3 * std::size_t(h.biWidth));
  for (LONG y = 0; y < h.biHeight; ++y) {
    DecodeRowRgb(dib, h, y, rgb.data());
    BYTE* row = RowFromTop(out.get(), l, y);
    for (std::size_t x = 0; x < std::size_t(h.biWidth); ++x) {
      row[3 * x] = rgb[3 * x + 2];
      row[3 * x + 1] = rgb[3 * x + 1];
      row[3 * x + 2] = rgb[3 * x];
    }
  }
  return out.release();
}

// A paletted DIB from a colour table (red, green, blue triples) and one index a pixel, top row
// first.
HDIB MakePalettedDib(const BITMAPINFOHEADER& source, unsigned bitCount,
                     const std::vector<COLORREF>& table, const std::vector<unsigned>& indexes) {
  DibLayout l = MakeLayout(source.biWidth, source.biHeight, WORD(bitCount), DWORD(table.size()));
  l.header.biXPelsPerMeter = source.biXPelsPerMeter;
  l.header.biYPelsPerMeter = source.biYPelsPerMeter;
  HDIB out = AllocateDib(l);
  if (!out) return nullptr;
  for (std::size_t i = 0; i < table.size(); ++i)
    SetColorEntry(out, i, GetRValue(table[i]), GetGValue(table[i]), GetBValue(table[i]));
  const std::size_t w = std::size_t(source.biWidth);
  for (LONG y = 0; y < source.biHeight; ++y) {
    BYTE* row = RowFromTop(out, l, y);
    for (std::size_t x = 0; x < w; ++x) PutIndex(row, x, bitCount, indexes[std::size_t(y) * w + x]);
  }
  return out;
}

HDIB ReduceDibColors(HDIB dib, int maxColors, int dither) {
  BITMAPINFOHEADER h;
  if (!ReadSupportedHeader(dib, h) || maxColors < 2) return nullptr;
  const unsigned colors = maxColors > 256 ? 256u : unsigned(maxColors);
  const unsigned bitCount = colors <= 2 ? 1 : colors <= 16 ? 4 : 8;
  if (h.biBitCount == bitCount && h.biClrUsed <= colors) return dib;

  const std::size_t w = std::size_t(h.biWidth);
  const std::size_t pixels = w * std::size_t(h.biHeight);
  std::vector<BYTE> rgb(3 * pixels);
  for (LONG y = 0; y < h.biHeight; ++y) DecodeRowRgb(dib, h, y, rgb.data() + 3 * w * std::size_t(y));

  // Few enough colours already: keep them exactly, in the order they first appear.
  std::vector<COLORREF> table;
  std::vector<unsigned> indexes(pixels);
  std::unordered_map<COLORREF, unsigned> seen;
  bool fits = true;
  for (std::size_t i = 0; i < pixels && fits; ++i) {
    const COLORREF c = RGB(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    auto [it, added] = seen.try_emplace(c, unsigned(table.size()));
    if (added) {
      if (table.size() == colors) fits = false;
      else table.push_back(c);
    }
    indexes[i] = it->second;
  }
  if (fits) return MakePalettedDib(h, bitCount, table, indexes);

  Exception e;
  ImagePtr image(ConstituteImage(w, std::size_t(h.biHeight), "RGB", CharPixel, rgb.data(), &e.info));
  if (!image || IsFailure(e.info)) return nullptr;
  QuantizeInfo q;
  GetQuantizeInfo(&q);
  q.number_colors = colors;
  q.dither = dither ? 1 : 0;
  q.colorspace = RGBColorspace;
  if (QuantizeImage(&q, image.get()) != MagickPass || ImageHasFailed(image.get(), e.info))
    return nullptr;
  if (image->storage_class != PseudoClass || !image->colormap || image->colors < 1 ||
      image->colors > colors)
    return nullptr;
  table.clear();
  for (unsigned long i = 0; i < image->colors; ++i) {
    const PixelPacket& c = image->colormap[i];
    table.push_back(RGB(ScaleQuantumToChar(c.red), ScaleQuantumToChar(c.green),
                        ScaleQuantumToChar(c.blue)));
  }
  for (LONG y = 0; y < h.biHeight; ++y) {
    if (!AcquireImagePixels(image.get(), 0, y, w, 1, &e.info)) return nullptr;
    const IndexPacket* idx = AccessImmutableIndexes(image.get());
    if (!idx) return nullptr;
    for (std::size_t x = 0; x < w; ++x) {
      if (idx[x] >= table.size()) return nullptr;
      indexes[std::size_t(y) * w + x] = idx[x];
    }
  }
  return MakePalettedDib(h, bitCount, table, indexes);
}

}  // namespace

void InitializeImaging() { InitializeOnce(); }

HDIB ReadFileIntoDIB(const char* path) {
  InitializeOnce();
  try {
    return ReadDib(path);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HDIB ExpandToTrueDIB(HDIB dib) {
  try {
    return ExpandDib(dib);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HDIB ReduceDIB(HDIB dib, int maxColors, int dither) {
  InitializeOnce();
  try {
    return ReduceDibColors(dib, maxColors, dither);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HPALETTE CreateDIBPalette(HDIB dib) {
  BITMAPINFOHEADER h;
  if (!ReadSupportedHeader(dib, h) || h.biClrUsed == 0) return nullptr;
  try {
    std::vector<PALETTEENTRY> entries(h.biClrUsed);
    const BYTE* table = dib + kDibHeaderSize;
    for (DWORD i = 0; i < h.biClrUsed; ++i) {
      entries[i].peRed = table[4 * i + 2];
      entries[i].peGreen = table[4 * i + 1];
      entries[i].peBlue = table[4 * i];
    }
    return new CPalette(std::move(entries));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void DIBFree(HDIB dib) { std::free(dib); }
