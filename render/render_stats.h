// The statistics of one render (counters, times, name) and their file RENSTAT.PSL.
#pragma once
#include "platform/core/cstring.h"
#include "platform/core/datetime.h"
#include "platform/core/types.h"

class CArchive;

// A plain record, copied by assignment. Counted on the thread that renders; "Octree Size" 0
// means the record holds no statistics.
struct KRenderStats {
  DWORD primaryRays = 0;      // "Primary Rays": one per sample (render driver)
  DWORD reflectedRays = 0;    // "Reflected Rays" (tracer)
  DWORD transmittedRays = 0;  // "Transmitted Rays" (tracer)
  DWORD shadowRays = 0;       // "Shadow Rays" (tracer)
  DWORD polygonHitTests = 0;  // "Polygon Hit Tests": plane hits within range (leaf walks)
  DWORD polygonHits = 0;      // "Polygon Hits": hits inside a polygon (leaf walks)
  DWORD octreeHits = 0;       // "Octree Hits": ray-box tests of octree cells
  DWORD octreeSize = 0;       // "Octree Size": cells made, 8 per subdivision (octree build)
  CTime start;
  CTime end;
  CString name;

  // The eight counters to 0; times and name stay.
  void Reset();
  BOOL HasStatistics() const { return octreeSize != 0 ? TRUE : FALSE; }

  // The record without version word or class record: eight DWORD counters, start and end as
  // DWORD seconds since 1970, the name.
  void Serialize(CArchive& ar);
  // Writes the file (created or truncated) unless the record holds no statistics. A file
  // that cannot be written raises the file exception; the old file then stays as it was.
  void Save(const char* fileName) const;
  // Reads the file over the current values; nothing when it does not exist. A file that
  // cannot be read or ends early raises the file or archive exception and leaves the record
  // as it was.
  void Load(const char* fileName);
};

// The statistics file's name ("RENSTAT.PSL") in the program folder.
CString GetRenderStatsFileName();
