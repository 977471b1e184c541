// CVector, KColor and KMatrix: the value types of all geometry and colour arithmetic.
#pragma once
#include <vector>

#include "platform/core/object.h"

class CVector;

// Three doubles without CVector's object header, for the members that a mesh's many points and
// polygons hold. Converts to and from CVector exactly.
struct KVectorValue {
  double x = 0.0, y = 0.0, z = 0.0;
  KVectorValue() = default;
  KVectorValue(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  inline KVectorValue(const CVector& v);
  inline operator CVector() const;
};

// Gives positions, directions and colours the same three doubles and inline arithmetic, and
// provides a matrix whose size is set at construction. KColor adds no data to CVector: the
// inherited operators return a CVector, and the converting constructor makes a colour of it again.
// Binary operators build new values, while Normalize, Clamp and the compound assignments change
// the object itself. Arithmetic does not limit a colour, so sums may pass 255 until Clamp or
// Clamped is called.
class CVector : public CObject {
  DECLARE_SERIAL(CVector)
 public:
  double x = 0.0, y = 0.0, z = 0.0;

  CVector() = default;
  CVector(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  CVector(const CVector&) = default;
  CVector& operator=(const CVector&) = default;
  ~CVector() override = default;

  void Set(double ax, double ay, double az) { x = ax; y = ay; z = az; }

  CVector operator+(const CVector& b) const { return CVector(x + b.x, y + b.y, z + b.z); }
  CVector operator-(const CVector& b) const { return CVector(x - b.x, y - b.y, z - b.z); }
  CVector operator*(double f) const { return CVector(x * f, y * f, z * f); }
  // The divisor is not checked, so callers must exclude zero first, as Normalize does.
  CVector operator/(double f) const { return CVector(x / f, y / f, z / f); }
  CVector& operator+=(const CVector& b) { x += b.x; y += b.y; z += b.z; return *this; }
  CVector& operator-=(const CVector& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }

  // The order of the operands sets the sign: (1,0,0) x (0,1,0) is (0,0,1), and swapped it is
  // (0,0,-1).
  CVector Cross(const CVector& b) const {
    return CVector(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
  }
  double Dot(const CVector& b) const { return x * b.x + y * b.y + z * b.z; }
  double Length() const;
  double CosAngle(const CVector& b) const;
  void Normalize();
  BOOL IsEqual(const CVector& b, double tolerance) const;

  // Three doubles, no version word.
  void Serialize(CArchive& ar) override;
};

inline KVectorValue::KVectorValue(const CVector& v) : x(v.x), y(v.y), z(v.z) {}
inline KVectorValue::operator CVector() const { return CVector(x, y, z); }

class KColor : public CVector {
 public:
  KColor() = default;
  KColor(double r, double g, double b) : CVector(r, g, b) {}
  KColor(const CVector& v) : CVector(v) {}

  double& Red() { return x; }
  double& Green() { return y; }
  double& Blue() { return z; }

  // The product is not rescaled: two components of 255 give 65025, so one factor should be on a
  // 0..1 scale.
  KColor Multiply(const KColor& o) const { return KColor(x * o.x, y * o.y, z * o.z); }
  KColor Scale(double f) const { return KColor(x * f, y * f, z * f); }
  void Clamp();
  KColor Clamped() const;
  // (hue, saturation, lightness) on 0..255 each, hue 255 a full turn.
  KColor GetHSL() const;
  void SetFromHSL(const KColor& hsl);
};

class KMatrix : public CObject {
 public:
  KMatrix(int rows, int columns);
  KMatrix(const KMatrix& o) = default;
  KMatrix& operator=(const KMatrix& o);
  ~KMatrix() override = default;

  int Rows() const { return m_rows; }
  int Columns() const { return m_columns; }
  // An index out of range gives element (0, 0).
  double& Element(int r, int c);
  double Element(int r, int c) const;
  void SetIdentity();
  KMatrix operator*(const KMatrix& b) const;

 private:
  // Both counts must stay declared before m_e, because members are initialised in declaration
  // order and the constructor sizes m_e from them.
  int m_rows;
  int m_columns;
  std::vector<double> m_e;  // column by column
};

int RoundHalfToZero(double value);

void RegisterVectorClasses();
