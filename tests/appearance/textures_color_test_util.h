// Helpers of the procedural texture tests: a material with a layer to shade through, and record bytes.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "appearance/colormap.h"
#include "appearance/material.h"
#include "appearance/texture.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "scene/layer.h"

namespace texture_test {

inline std::ostream& operator<<(std::ostream& os, const CVector& v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

// What ApplyTextures gives at one hit.
struct Shaded {
  KColor color, filter, reflect;
  CVector normal;
};

// A material of one layer (identity frame unless a test moves it) through which textures are
// evaluated the way the tracer does: prepared, then ApplyTextures with zeroed outputs.
class MaterialProbe {
 public:
  template <class T>
  T& Add() {
    T* texture = new T;
    material.AddTexture(texture);
    return *texture;
  }

  Shaded At(const CVector& point, const CVector& normal = CVector(0, 0, 1)) {
    material.PrepareTexturesForRender();
    Shaded s;
    material.ApplyTextures(layer, point, normal, s.color, s.filter, s.reflect, s.normal);
    material.EndTexturesRender();
    return s;
  }

  CMaterialDoc material;
  KLayer layer;
};

inline bool SameColor(const CVector& a, const CVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Little-endian record bytes written out by hand.
class Bytes {
 public:
  Bytes& Word(WORD v) { return Put(v); }
  Bytes& Byte(BYTE v) { return Put(v); }
  Bytes& Double(double v) { return Put(v); }
  Bytes& Color(double r, double g, double b) { return Double(r).Double(g).Double(b); }
  Bytes& Map(const ColorMap& map) {
    Word(1);
    for (int i = 0; i < ColorMap::kSegments; ++i) {
      const ColorMapSegment& s = map.GetSegment(i);
      const KColor c = s.GetColor();
      Word(1).Word(s.GetType()).Color(c.x, c.y, c.z);
    }
    return *this;
  }
  const std::vector<BYTE>& Data() const { return m_data; }

 private:
  template <class T>
  Bytes& Put(T v) {
    BYTE b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    m_data.insert(m_data.end(), b, b + sizeof(T));
    return *this;
  }
  std::vector<BYTE> m_data;
};

// The object's own record (its Serialize), without an object tag.
inline std::vector<BYTE> StoreRecord(CObject& object) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  object.Serialize(ar);
  ar.Close();
  return file.Data();
}

// Reads the object's record from bytes; gives how many bytes it consumed.
inline std::uint64_t LoadRecord(CObject& object, const std::vector<BYTE>& bytes) {
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  object.Serialize(ar);
  std::uint64_t rest = 0;
  while (ar.CanRead(rest + 1)) ++rest;
  return bytes.size() - rest;
}

// A map with a few segments of each type, so that a record shows all three.
inline ColorMap SampleMap() {
  ColorMap map;
  map.SetSegment(0, ColorMapSegment::Solid, KColor(10, 20, 30));
  map.SetSegment(7, ColorMapSegment::Linear, KColor(255, 0, 128));
  map.SetSegment(20, ColorMapSegment::Solid, KColor(1, 2, 3));
  return map;
}

}  // namespace texture_test
