// The definition dialogs of the modelling commands: their exchange orders and ranges.
#include "app/definition_dialogs.h"

#include "resources/ids.h"

namespace {
// The largest size or count a definition dialog takes.
constexpr double kMaxSize = 30000.0;
// The limit for counts as an int, for DDV_MinMaxInt; the plane, lathe and extrude dialogs use 1000
// instead.
constexpr int kMaxCount = 30000;

// Moves one number between control and member, then checks its range. The check comes directly
// after its own exchange, so that a failure concerns the control just read; a new field should go
// through here or IntField to keep that pairing.
void RealField(CDataExchange* dx, UINT id, double& value, double minVal, double maxVal) {
  DDX_Text(dx, id, value);
  DDV_MinMaxDouble(dx, value, minVal, maxVal);
}
// The whole-number twin of RealField, with the same order of exchange and check.
void IntField(CDataExchange* dx, UINT id, int& value, int minVal, int maxVal) {
  DDX_Text(dx, id, value);
  DDV_MinMaxInt(dx, value, minVal, maxVal);
}
}  // namespace

CDiskDefDlg::CDiskDefDlg(CWnd* parent) : CDialog(IDD_DISK_DEF, parent) {}

// The order of these calls decides which error the user sees: with radius 0.05 and 2 divisions the
// radius is reported, and the divisions only once the radius is right.
void CDiskDefDlg::DoDataExchange(CDataExchange* dx) {
  RealField(dx, IDC_DEF_RADIUS, m_radius, 0.1, kMaxSize);
  // Fewer than three points around the rim would enclose no area.
  IntField(dx, IDC_DEF_DIVISIONS, m_divisions, 3, kMaxCount);
  DDX_Check(dx, IDC_DEF_CENTER_POINT, m_makeCenterPoint);
}

CConeDefDlg::CConeDefDlg(CWnd* parent) : CDialog(IDD_CONE_DEF, parent) {}

// The divisions are checked between height and radius, so a bad count is reported before a bad
// radius.
void CConeDefDlg::DoDataExchange(CDataExchange* dx) {
  RealField(dx, IDC_DEF_HEIGHT, m_height, 0.1, kMaxSize);
  IntField(dx, IDC_DEF_DIVISIONS, m_divisions, 3, kMaxCount);
  RealField(dx, IDC_DEF_RADIUS, m_radius, 0.1, kMaxSize);
  DDX_Check(dx, IDC_DEF_CLOSE_BOTTOM, m_closeBottom);
}

CCylinderDefDlg::CCylinderDefDlg(CWnd* parent) : CDialog(IDD_CYLINDER_DEF, parent) {}

// The top radius comes last, after both check boxes, and is therefore the last value reported.
// Neither radius may be below 0.1, so this dialog makes no pointed end.
void CCylinderDefDlg::DoDataExchange(CDataExchange* dx) {
  RealField(dx, IDC_DEF_HEIGHT, m_height, 0.1, kMaxSize);
  IntField(dx, IDC_DEF_DIVISIONS, m_divisions, 3, kMaxCount);
  RealField(dx, IDC_DEF_BOTTOM_RADIUS, m_bottomRadius, 0.1, kMaxSize);
  DDX_Check(dx, IDC_DEF_CLOSE_BOTTOM, m_closeBottom);
  DDX_Check(dx, IDC_DEF_CLOSE_TOP, m_closeTop);
  RealField(dx, IDC_DEF_TOP_RADIUS, m_topRadius, 0.1, kMaxSize);
}

CSphereDefDlg::CSphereDefDlg(CWnd* parent) : CDialog(IDD_SPHERE_DEF, parent) {}

// Both directions need at least 3 divisions, checked vertical first.
void CSphereDefDlg::DoDataExchange(CDataExchange* dx) {
  RealField(dx, IDC_DEF_RADIUS, m_radius, 0.1, kMaxSize);
  IntField(dx, IDC_DEF_VERTICAL_DIVISIONS, m_verticalDivisions, 3, kMaxCount);
  IntField(dx, IDC_DEF_HORIZONTAL_DIVISIONS, m_horizontalDivisions, 3, kMaxCount);
}

CPlaneDefDlg::CPlaneDefDlg(CWnd* parent) : CDialog(IDD_PLANE_DEF, parent) {}

// A flat grid works with a single division, hence the minimum of 1 in place of 3. With 1000 as the
// limit both ways the largest grid has 1,000,000 cells.
void CPlaneDefDlg::DoDataExchange(CDataExchange* dx) {
  RealField(dx, IDC_DEF_HEIGHT, m_height, 0.001, kMaxSize);
  IntField(dx, IDC_DEF_HORIZONTAL_DIVISIONS, m_horizontalDivisions, 1, 1000);
  IntField(dx, IDC_DEF_VERTICAL_DIVISIONS, m_verticalDivisions, 1, 1000);
  RealField(dx, IDC_DEF_WIDTH, m_width, 0.001, kMaxSize);
}

CCurvedDragDlg::CCurvedDragDlg(CWnd* parent) : CDialog(IDD_CURVED_DRAG, parent) {}

// The radius may be 0, but the exponent may not: m_exponent starts at 0.0, under the 0.01 limit,
// so a caller puts a value in before DoModal.
void CCurvedDragDlg::DoDataExchange(CDataExchange* dx) {
  RealField(dx, IDC_CURVED_RADIUS, m_radius, 0.0, kMaxSize);
  // Names the first button of the group; the member receives the chosen button's position counted
  // from 0, so the order of the buttons in the dialog defines the falloff numbers.
  DDX_Radio(dx, IDC_CURVED_DISABLE, m_falloffType);
  RealField(dx, IDC_CURVED_EXPONENT, m_exponent, 0.01, 100.0);
}

CLatheDlg::CLatheDlg(CWnd* parent) : CDialog(IDD_LATHE, parent) {}

// m_divisions starts at 0, which the check refuses; the caller fills it in before showing the
// dialog. The extrude dialog has the same rule.
void CLatheDlg::DoDataExchange(CDataExchange* dx) {
  IntField(dx, IDC_SWEEP_DIVISIONS, m_divisions, 1, 1000);
  DDX_Check(dx, IDC_LATHE_SEALED_CENTER, m_sealedCenter);
}

CExtrudeDlg::CExtrudeDlg(CWnd* parent) : CDialog(IDD_EXTRUDE, parent) {}

void CExtrudeDlg::DoDataExchange(CDataExchange* dx) {
  IntField(dx, IDC_SWEEP_DIVISIONS, m_divisions, 1, 1000);
  // From here on the values are exchanged without a range check, so zero and negative numbers
  // reach the caller as typed.
  DDX_Text(dx, IDC_EXTRUDE_ROTATION_X, m_rotationX);
  DDX_Text(dx, IDC_EXTRUDE_ROTATION_Y, m_rotationY);
  DDX_Text(dx, IDC_EXTRUDE_ROTATION_Z, m_rotationZ);
  DDX_Text(dx, IDC_EXTRUDE_SCALE_X, m_scaleX);
  DDX_Text(dx, IDC_EXTRUDE_SCALE_Y, m_scaleY);
  DDX_Text(dx, IDC_EXTRUDE_SCALE_Z, m_scaleZ);
  DDX_Text(dx, IDC_EXTRUDE_TRANSLATION_X, m_translationX);
  DDX_Text(dx, IDC_EXTRUDE_TRANSLATION_Y, m_translationY);
  DDX_Text(dx, IDC_EXTRUDE_TRANSLATION_Z, m_translationZ);
}

CCustomArrangementDlg::CCustomArrangementDlg(CWnd* parent) : CDialog(IDD_CUSTOM_ARRANGEMENT, parent) {}

// The name has no check of its own: an empty one is accepted and SnapshotWindows stores it as it
// is.
void CCustomArrangementDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, IDC_ARRANGEMENT_NAME, m_name); }

CArrayDlg::CArrayDlg(CWnd* parent) : CDialog(IDD_ARRAY, parent) {}

// A count of 1 means no repetition along that axis, so 0 is refused. Jitters and spacings start at
// 0 and cannot be negative.
void CArrayDlg::DoDataExchange(CDataExchange* dx) {
  IntField(dx, IDC_ARRAY_NUMBER_X, m_countX, 1, kMaxCount);
  IntField(dx, IDC_ARRAY_NUMBER_Y, m_countY, 1, kMaxCount);
  IntField(dx, IDC_ARRAY_NUMBER_Z, m_countZ, 1, kMaxCount);
  // The position of the chosen button in its group, 0 for the one named here.
  DDX_Radio(dx, IDC_ARRAY_POSITIONAL, m_kind);
  RealField(dx, IDC_ARRAY_POS_JITTER_X, m_positionJitterX, 0.0, kMaxSize);
  RealField(dx, IDC_ARRAY_POS_JITTER_Y, m_positionJitterY, 0.0, kMaxSize);
  RealField(dx, IDC_ARRAY_POS_JITTER_Z, m_positionJitterZ, 0.0, kMaxSize);
  // Rotation jitter is in degrees, so one full turn is the limit in place of kMaxSize.
  RealField(dx, IDC_ARRAY_ROT_JITTER_X, m_rotationJitterX, 0.0, 360.0);
  RealField(dx, IDC_ARRAY_ROT_JITTER_Y, m_rotationJitterY, 0.0, 360.0);
  RealField(dx, IDC_ARRAY_ROT_JITTER_Z, m_rotationJitterZ, 0.0, 360.0);
  RealField(dx, IDC_ARRAY_SPACING_X, m_spacingX, 0.0, kMaxSize);
  RealField(dx, IDC_ARRAY_SPACING_Y, m_spacingY, 0.0, kMaxSize);
  RealField(dx, IDC_ARRAY_SPACING_Z, m_spacingZ, 0.0, kMaxSize);
}
