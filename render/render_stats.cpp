// Render statistics: reset, the record and the RENSTAT.PSL file.
#include "render/render_stats.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/core/path.h"
#include "platform/core/program_folder.h"
#include "platform/core/safe_save.h"

namespace {
constexpr int kStatsArchiveBuffer = 512;
}

void KRenderStats::Reset() {
  primaryRays = reflectedRays = transmittedRays = shadowRays = 0;
  polygonHitTests = polygonHits = octreeHits = octreeSize = 0;
}

void KRenderStats::Serialize(CArchive& ar) {
  DWORD* counters[] = {&primaryRays, &reflectedRays, &transmittedRays, &shadowRays,
                       &polygonHitTests, &polygonHits, &octreeHits, &octreeSize};
  if (ar.IsStoring()) {
    for (DWORD* c : counters) ar << *c;
    // The archive's form of a time: 32-bit seconds since 1970.
    ar << static_cast<DWORD>(start.GetTime()) << static_cast<DWORD>(end.GetTime());
    ar << name;
  } else {
    for (DWORD* c : counters) ar >> *c;
    DWORD startSeconds = 0;
    DWORD endSeconds = 0;
    ar >> startSeconds >> endSeconds;
    start = CTime(startSeconds);
    end = CTime(endSeconds);
    ar >> name;
  }
}

void KRenderStats::Save(const char* fileName) const {
  if (!HasStatistics()) return;
  // Written beside the target and renamed over it, so a failed write keeps the old file.
  CSafeSaveFile file(fileName);
  CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, kStatsArchiveBuffer);
  KRenderStats copy = *this;
  copy.Serialize(ar);
  ar.Close();
  file.Commit();
}

void KRenderStats::Load(const char* fileName) {
  if (!FileExists(fileName)) return;
  CFile file(fileName, CFile::modeRead | CFile::shareDenyWrite);
  // Read into a copy: a file that ends early changes nothing.
  KRenderStats loaded = *this;
  CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, kStatsArchiveBuffer);
  loaded.Serialize(ar);
  ar.Close();
  *this = loaded;
}

CString GetRenderStatsFileName() { return GetProgramFolder() + "RENSTAT.PSL"; }
