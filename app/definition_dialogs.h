// The definition dialogs of the modelling commands: the five primitives, curved drag, lathe, extrude,
// the custom window arrangement and arrays. Each holds its values as public members that the caller
// reads and writes around DoModal; values move to and from the controls in the order listed below,
// so on OK the first value out of range is the one reported.
#pragma once
#include "platform/ui/dialog.h"

// "Disk Definition": radius, divisions, make centre point.
class CDiskDefDlg : public CDialog {
 public:
  explicit CDiskDefDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  double m_radius = 50.0;
  int m_divisions = 12;
  BOOL m_makeCenterPoint = FALSE;
};

// "Cone Definition": height, divisions, radius, close bottom.
class CConeDefDlg : public CDialog {
 public:
  explicit CConeDefDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  double m_height = 100.0;
  int m_divisions = 12;
  double m_radius = 50.0;
  BOOL m_closeBottom = TRUE;
};

// "Cylinder Definition": height, divisions, bottom radius, close bottom, close top, top radius.
class CCylinderDefDlg : public CDialog {
 public:
  explicit CCylinderDefDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  double m_height = 100.0;
  int m_divisions = 12;
  double m_bottomRadius = 50.0;
  BOOL m_closeBottom = TRUE;
  BOOL m_closeTop = TRUE;
  double m_topRadius = 50.0;
};

// "Sphere Definition": radius, vertical divisions, horizontal divisions.
class CSphereDefDlg : public CDialog {
 public:
  explicit CSphereDefDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  double m_radius = 50.0;
  int m_verticalDivisions = 12;
  int m_horizontalDivisions = 12;
};

// "Plane Definition": height, horizontal divisions, vertical divisions, width.
class CPlaneDefDlg : public CDialog {
 public:
  explicit CPlaneDefDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  double m_height = 50.0;
  int m_horizontalDivisions = 10;
  int m_verticalDivisions = 10;
  double m_width = 50.0;
};

// "Curved Drag": radius of influence, falloff type (0 Disable, 1 Linear, 2 Exponential, 3 Bell),
// exponent. The exponent is checked whatever the type.
class CCurvedDragDlg : public CDialog {
 public:
  explicit CCurvedDragDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  double m_radius = 50.0;
  int m_falloffType = 0;
  double m_exponent = 0.0;
};

// "Lathe": divisions, sealed centre.
class CLatheDlg : public CDialog {
 public:
  explicit CLatheDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  int m_divisions = 0;
  BOOL m_sealedCenter = FALSE;
};

// "Extrude": divisions, then rotation, scale and translation (each x, y, z; degrees for the
// rotation), none of them range-checked but the divisions.
class CExtrudeDlg : public CDialog {
 public:
  explicit CExtrudeDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  int m_divisions = 0;
  double m_rotationX = 0.0;
  double m_rotationY = 0.0;
  double m_rotationZ = 0.0;
  double m_scaleX = 0.0;
  double m_scaleY = 0.0;
  double m_scaleZ = 0.0;
  double m_translationX = 0.0;
  double m_translationY = 0.0;
  double m_translationZ = 0.0;
};

// "Custom Arrangement": the arrangement's name.
class CCustomArrangementDlg : public CDialog {
 public:
  explicit CCustomArrangementDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  CString m_name;
};

// "Array": counts, kind (0 positional, 1 rotational), position jitter, rotation jitter
// (degrees), spacing; each by x, y, z.
class CArrayDlg : public CDialog {
 public:
  explicit CArrayDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  int m_countX = 1;
  int m_countY = 1;
  int m_countZ = 1;
  int m_kind = 0;
  double m_positionJitterX = 0.0;
  double m_positionJitterY = 0.0;
  double m_positionJitterZ = 0.0;
  double m_rotationJitterX = 0.0;
  double m_rotationJitterY = 0.0;
  double m_rotationJitterZ = 0.0;
  double m_spacingX = 0.0;
  double m_spacingY = 0.0;
  double m_spacingZ = 0.0;
};
