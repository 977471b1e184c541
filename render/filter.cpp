// The supersampling filter over raw render files.
#include "render/filter.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/path.h"

namespace {
constexpr int kFilterArchiveBuffer = 4096;

// One row of the 5 x 5 tent; the 3 x 3 tent and its sum follow the same pattern.
constexpr int kTent3[3] = {1, 2, 1};
constexpr int kTent5[5] = {1, 2, 3, 2, 1};

void RemoveFile(const char* name) {
  std::string path = ResolveFileName(name);
  if (std::remove(path.c_str()) != 0) CFileException::ThrowOsError(errno, name);
}
}  // namespace

int FilterWeight(int factor, int row, int column) {
  if (row < 0 || column < 0 || row >= factor || column >= factor) return 0;
  switch (factor) {
    case 2: return 1;
    case 3: return kTent3[row] * kTent3[column];
    case 5: return kTent5[row] * kTent5[column];
    default: return 0;
  }
}

int FilterDivisor(int factor) {
  switch (factor) {
    case 2: return 4;
    case 3: return 16;
    case 5: return 81;
    default: return 0;
  }
}

void FilterRenderFile(const char* rawFileName, const char* filteredFileName) {
  CFile raw(rawFileName, CFile::modeRead | CFile::shareDenyWrite);
  LONG width = 0;
  LONG height = 0;
  LONG factor = 0;
  {
    CArchive in(&raw, CArchive::load | CArchive::bNoFlushOnDelete, kFilterArchiveBuffer);
    in >> width >> height >> factor;
    if (factor == 1) {
      in.Close();
      raw.Close();
      if (FileExists(filteredFileName)) RemoveFile(filteredFileName);
      std::string from = ResolveFileName(rawFileName);
      std::string to = ResolveFileName(filteredFileName);
      if (std::rename(from.c_str(), to.c_str()) != 0) CFileException::ThrowOsError(errno, filteredFileName);
      return;
    }
    const int divisor = FilterDivisor(factor);
    if (divisor == 0 || width < 0 || height < 0)
      AfxThrowArchiveException(CArchiveException::generic, rawFileName);
    const LONG w = width / factor;
    const LONG h = height / factor;
    // Every sample the rows hold must be there before the accumulators are made: a header
    // promising more than the file holds is refused at once, not after a long read.
    if (h > 0 && !in.CanRead(std::uint64_t(width) * 3 * std::uint64_t(factor) * std::uint64_t(h)))
      AfxThrowArchiveException(CArchiveException::endOfFile, rawFileName);

    CFile filtered(filteredFileName, CFile::modeCreate | CFile::modeWrite);
    CArchive out(&filtered, CArchive::store | CArchive::bNoFlushOnDelete, kFilterArchiveBuffer);
    out << w << h << LONG(1);
    // Sums stay within 255 x 81 = 20655, so a signed 16-bit accumulator holds them.
    const std::size_t n = h > 0 ? std::size_t(w) : 0;
    std::vector<std::int16_t> red(n), green(n), blue(n);
    const LONG leftover = width - w * factor;
    BYTE rgb[3];
    // Rows without samples read and write nothing: no need to walk them.
    const LONG rows = width > 0 ? h : 0;
    for (LONG y = 0; y < rows; ++y) {
      std::fill(red.begin(), red.end(), std::int16_t(0));
      std::fill(green.begin(), green.end(), std::int16_t(0));
      std::fill(blue.begin(), blue.end(), std::int16_t(0));
      for (int row = 0; row < factor; ++row) {
        for (LONG x = 0; x < w; ++x) {
          for (int column = 0; column < factor; ++column) {
            in.ReadExact(rgb, 3);
            const int weight = FilterWeight(factor, row, column);
            red[std::size_t(x)] = std::int16_t(red[std::size_t(x)] + rgb[0] * weight);
            green[std::size_t(x)] = std::int16_t(green[std::size_t(x)] + rgb[1] * weight);
            blue[std::size_t(x)] = std::int16_t(blue[std::size_t(x)] + rgb[2] * weight);
          }
        }
        // Samples past the last whole block (never written by the renderer) are skipped.
        for (LONG x = 0; x < leftover; ++x) in.ReadExact(rgb, 3);
      }
      for (LONG x = 0; x < w; ++x) {
        rgb[0] = BYTE(red[std::size_t(x)] / divisor);
        rgb[1] = BYTE(green[std::size_t(x)] / divisor);
        rgb[2] = BYTE(blue[std::size_t(x)] / divisor);
        out.Write(rgb, 3);
      }
    }
    out.Close();
    filtered.Close();
    in.Close();
  }
  raw.Close();
  RemoveFile(rawFileName);
}
