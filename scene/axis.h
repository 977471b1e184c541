// KAxis: a transform frame (position, rotation in degrees, scale, relative to a parent and in the world) with its matrices.
#pragma once
#include "scene/drawable.h"
#include "scene/vector.h"

class KAxis : public KDrawable {
  DECLARE_SERIAL(KAxis)
 public:
  // Selects the layer frame's defaults (local scale 50, glyph length 1, grey pen).
  struct LayerFrame {
    explicit LayerFrame() = default;
  };

  // A plain frame (forms, lights): identity, glyph length 10, pen 1.
  KAxis();
  explicit KAxis(LayerFrame);
  KAxis(const KAxis&) = default;
  KAxis& operator=(const KAxis&) = default;
  ~KAxis() override = default;

  // WORD 1, the KDrawable record, world position, rotation, scale, local position, rotation,
  // scale; loading version 1 rebuilds both matrices, any other version reads nothing more.
  void Serialize(CArchive& ar) override;

  // The axis glyph: three lines of the axis length from the origin, labelled "x", "y", "z".
  void Draw(KViewTran& view, CDC& dc, int mode, int context) override;
  // World values; each setter rebuilds both matrices.
  void SetPosition(const CVector& position) override;
  void SetRotation(const CVector& degrees) override;
  void SetScale(const CVector& scale) override;
  CVector GetPosition() const override { return m_worldPosition; }
  CVector GetRotation() const override { return m_worldRotation; }
  CVector GetScale() const override { return m_worldScale; }

  // Forward matrix S * Rx * Ry * Rz and inverse Rz(-z) * Ry(-y) * Rx(-x) * S^-1 from the world
  // rotation and scale.
  void BuildMatrix();
  void BuildInverseMatrix();

  // Points are row vectors: p * M + world position, and (p - world position) * N.
  CVector LocalToWorld(const CVector& p) const;
  CVector WorldToLocal(const CVector& p) const;

  // World values from the local ones under the parent (rotations add as angles), then both
  // matrices; ComputeLocal is the reverse and leaves the matrices alone.
  void ComputeWorld(const KAxis& parent);
  void ComputeLocal(const KAxis& parent);

  CVector GetLocalPosition() const { return m_localPosition; }
  CVector GetLocalRotation() const { return m_localRotation; }
  CVector GetLocalScale() const { return m_localScale; }
  void SetLocalPosition(const CVector& v) { m_localPosition = v; }
  void SetLocalRotation(const CVector& v) { m_localRotation = v; }
  void SetLocalScale(const CVector& v) { m_localScale = v; }

  const KMatrix& GetMatrix() const { return m_matrix; }
  const KMatrix& GetInverseMatrix() const { return m_inverse; }

  int GetAxisLength() const { return m_axisLength; }
  void SetAxisLength(int length) { m_axisLength = length; }
  int GetPen() const { return m_pen; }
  void SetPen(int pen) { m_pen = pen; }

  // The factor from degrees to radians, as the frames have always used it.
  static constexpr double kDegreesToRadians = 0.017453292519944444;

 private:
  CVector m_localPosition;
  CVector m_localRotation;
  CVector m_localScale{1.0, 1.0, 1.0};
  CVector m_worldPosition;
  CVector m_worldRotation;
  CVector m_worldScale{1.0, 1.0, 1.0};
  KMatrix m_matrix{3, 3};
  KMatrix m_inverse{3, 3};
  int m_axisLength = 10;
  int m_pen = 1;
};

