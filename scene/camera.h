// KCamera: a pinhole camera given by eye, look-at and up points, its viewing basis and image plane.
#pragma once
#include "platform/core/cstring.h"
#include "scene/drawable.h"
#include "scene/point.h"
#include "scene/vector.h"

class KCamera : public KRoot {
  DECLARE_SERIAL(KCamera)
 public:
  // What the "Camera Properties" sheet reads and writes.
  struct Properties {
    CString name;
    double viewPlaneDistance = 10.0;
    double viewPlaneWidth = 10.0;
  };
  // The sheet is the EditHook<KCamera::Properties> of the window layer (and of tests); without
  // one, ShowProperties changes nothing.

  // All three points at the origin (a zero basis until they are placed), named "CAMERAX".
  KCamera();
  KCamera(const KCamera&) = delete;
  KCamera& operator=(const KCamera&) = delete;
  ~KCamera() override;

  // WORD 1, name, the KRoot record, eye, look-at and up world positions, view-plane distance
  // and width; loading version 1 then computes the basis, any other version reads nothing more.
  void Serialize(CArchive& ar) override;

  CString GetName() const override { return m_name; }
  // Two lines from the eye (to the look-at and the up point) with pen 2, labelled "C", "*", "U";
  // not drawn in a camera view through this camera or one that hides editing objects.
  void Draw(KViewTran& view, CDC& dc, int mode, int context) override;
  // The markers of the eye, the up point and the look-at point.
  void DrawMarker(KViewTran& view, CDC& dc, int mode, int context) override;
  // Moves the eye only, then turns the camera to keep looking at its look-at point.
  void SetPosition(const CVector& position) override;
  // Through the eye point.
  int Select(BOOL select) override;
  void ExtendBounds(KBoundingBox& box) override;
  CVector GetPosition() const override { return m_eye.GetWorld(); }
  BOOL IsSelected() const override { return m_eye.IsSelected(); }
  BOOL CanRotate() const override { return FALSE; }
  BOOL CanScale() const override { return FALSE; }
  BOOL CanMove() const override { return TRUE; }
  BOOL HasInfo() const override { return FALSE; }
  BOOL HasProperties() const override { return TRUE; }
  // TRUE after OK (name, distance and width taken), FALSE after Cancel.
  BOOL ShowProperties() override;

  void SetName(const CString& name) override { m_name = name; }
  // Eye at the position, looking along -x with +z up.
  void PlaceAt(const CVector& position, double size) override;
  BOOL HasSelection(int level) const override;
  BOOL CanPaste(int level, int clipboardKind) const override;
  BOOL SerializeClipboard(int level, CArchive& ar, int& clipboardKind) override;
  // Moves the element only; the basis follows at EndMove.
  void MoveElement(int level, KDrawable* element, const CVector& position, const CVector& change) override;
  void EndMove(int level, KDrawable* element, const CVector& position, const CVector& change) override;
  int GetLevelCount() const override { return 1; }
  KObList* GetList(int level) override { return &m_points; }
  CString GetLevelName(int level) const override { return "Camera"; }
  CString GetElementName(int level, KDrawable* element) const override { return m_name; }
  BOOL CanEnterLevel(int newLevel, int currentLevel) const override { return FALSE; }

  // forward, up vector and right from the three points; a zero direction stays zero.
  void ComputeBasis();
  // (d . right, d . up, d . forward) with d = p - the cached eye position.
  CVector WorldToCamera(const CVector& p) const;
  CVector GetLookAt() const { return m_lookAt.GetWorld(); }
  CVector GetUpPoint() const { return m_up.GetWorld(); }
  // Set the point only; call ComputeBasis afterwards.
  void SetLookAt(const CVector& p) { m_lookAt.SetPosition(p); }
  void SetUpPoint(const CVector& p) { m_up.SetPosition(p); }
  CVector GetViewDirection() const { return GetLookAt() - GetPosition(); }
  CVector GetUpDirection() const { return GetUpPoint() - GetPosition(); }
  // Points and basis of the other camera; distance, width and name stay.
  void CopyFrom(const KCamera& other);

  const CVector& GetRight() const { return m_right; }
  const CVector& GetUpVector() const { return m_upVector; }
  const CVector& GetForward() const { return m_forward; }
  const CVector& GetEyePosition() const { return m_eyePosition; }
  double GetViewPlaneDistance() const { return m_viewPlaneDistance; }
  double GetViewPlaneWidth() const { return m_viewPlaneWidth; }
  void SetViewPlaneDistance(double d) { m_viewPlaneDistance = d; }
  void SetViewPlaneWidth(double w) { m_viewPlaneWidth = w; }
  KPoint& GetEye() { return m_eye; }
  KPoint& GetLookAtPoint() { return m_lookAt; }
  KPoint& GetUpPointObject() { return m_up; }

  Properties GetProperties() const;
  void ApplyProperties(const Properties& values);

 private:
  KObList m_points;  // eye, look-at, up; order kept; refers to the members below
  KPoint m_eye;
  KPoint m_lookAt;
  KPoint m_up;
  CVector m_right;
  CVector m_upVector;
  CVector m_forward;
  CVector m_eyePosition;
  double m_viewPlaneDistance = 10.0;
  double m_viewPlaneWidth = 10.0;
  CString m_name{"CAMERAX"};
};

