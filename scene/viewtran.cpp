// View projections: world to pixel and back for the four view types, pick tolerance, draw modes, the view record.
#include "scene/viewtran.h"

#include <cmath>

#include "platform/core/archive.h"
#include "platform/core/numeric.h"
#include "scene/axis.h"
#include "scene/camera.h"
#include "scene/light.h"
#include "scene/point.h"

IMPLEMENT_SERIAL(KViewTran, CObject, 0)

namespace {

bool IsUsableScale(double k) { return std::isfinite(k) && k != 0.0; }

}  // namespace

KViewTran::KViewTran() : m_defaultCamera(std::make_unique<KCamera>()) {
  m_defaultCamera->SetName("No Camera");
  m_camera = m_defaultCamera.get();
}

KViewTran::~KViewTran() = default;

KViewTran& KViewTran::operator=(const KViewTran& other) {
  if (this == &other) return *this;
  m_viewType = other.m_viewType;
  // Looking through the other projection's default camera would leave a pointer into an
  // object that dies with it: look through our own default camera instead.
  m_camera = other.HasDefaultCamera() ? m_defaultCamera.get() : other.m_camera;
  m_centerX = other.m_centerX;
  m_centerY = other.m_centerY;
  m_viewWidth = other.m_viewWidth;
  m_worldWidth = other.m_worldWidth;
  m_displayEditing = other.m_displayEditing;
  m_backFaceCulling = other.m_backFaceCulling;
  return *this;
}

void KViewTran::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << WORD(3) << BYTE(m_viewType);
    ar.WriteObject(HasDefaultCamera() ? nullptr : m_camera);
    ar << m_centerX << m_centerY << m_viewWidth << m_worldWidth << BYTE(m_displayEditing);
    // The rectangle keeps only the low 16 bits of each coordinate.
    ar << WORD(m_client.left) << WORD(m_client.top) << WORD(m_client.right) << WORD(m_client.bottom);
    ar << BYTE(m_backFaceCulling);
    return;
  }
  WORD version = 0;
  ar >> version;
  if (version < 1 || version > 3) return;
  BYTE type = 0;
  ar >> type;
  // Taken at once, so that a reader whose record fails further on still finds the camera it
  // read (the view does not own it: the workspace's object list does).
  SetCamera(ReadObjectOf<KCamera>(ar));
  if (version == 1) {
    WORD cx = 0, cy = 0, vw = 0, ww = 0;
    ar >> cx >> cy >> vw >> ww;
    m_centerX = cx;
    m_centerY = cy;
    m_viewWidth = vw;
    m_worldWidth = ww;
  } else {
    ar >> m_centerX >> m_centerY >> m_viewWidth >> m_worldWidth;
  }
  ar >> m_displayEditing;
  WORD left = 0, top = 0, right = 0, bottom = 0;
  ar >> left >> top >> right >> bottom;
  m_client = RECT{left, top, right, bottom};
  if (version == 3) ar >> m_backFaceCulling;
  SetViewType(type);
}

void KViewTran::SetViewType(int type) {
  m_viewType = BYTE(type >= kViewTop && type <= kViewCamera ? type : kViewFront);
}

void KViewTran::SetCamera(KCamera* camera) { m_camera = camera ? camera : m_defaultCamera.get(); }

double KViewTran::GetCenterX() const { return IsCameraView() ? 0.0 : m_centerX; }
double KViewTran::GetCenterY() const { return IsCameraView() ? 0.0 : m_centerY; }
double KViewTran::GetWorldWidth() const { return IsCameraView() ? 0.0 : m_worldWidth; }
double KViewTran::GetViewWidth() const { return IsCameraView() ? m_camera->GetViewPlaneWidth() : m_viewWidth; }

double KViewTran::Scale() const { return double(m_client.right) / GetViewWidth(); }

void KViewTran::Project(const CVector& p, double& sx, double& sy) const {
  const int w = m_client.right;
  const int h = m_client.bottom;
  const int halfW = w / 2;
  const int halfH = h / 2;
  if (IsCameraView()) {
    if (p.z == 0.0) {
      sx = sy = 0.0;
      return;
    }
    const double s = double(w) / m_camera->GetViewPlaneWidth() * m_camera->GetViewPlaneDistance();
    sx = halfW + s * p.x / p.z;
    sy = halfH - s * p.y / p.z;
    return;
  }
  double u = 0.0, v = 0.0;
  switch (m_viewType) {
    case kViewTop: u = p.y; v = p.x; break;
    case kViewRight: u = -p.x; v = -p.z; break;
    default: u = p.y; v = -p.z; break;  // front
  }
  const double k = double(w) / m_viewWidth;
  sx = (u - m_centerX) * k + halfW;
  sy = (v - m_centerY) * k + halfH;
}

POINT KViewTran::WorldToScreen(const CVector& p) const {
  double sx = 0.0, sy = 0.0;
  Project(p, sx, sy);
  return POINT{SaturateToInt(sx), SaturateToInt(sy)};
}

void KViewTran::ProjectPoint(const KPoint& point, double& sx, double& sy) const {
  Project(IsCameraView() ? point.GetCameraVector() : point.GetWorld(), sx, sy);
}

POINT KViewTran::ProjectPointToScreen(const KPoint& point) const {
  double sx = 0.0, sy = 0.0;
  ProjectPoint(point, sx, sy);
  return POINT{SaturateToInt(sx), SaturateToInt(sy)};
}

void KViewTran::ScreenToWorld2D(int x, int y, double& u, double& v) const {
  const double k = Scale();
  // Pixel offsets from the middle are whole numbers; formed wide so no pixel value overflows.
  const long long dx = (long long)x - m_client.right / 2;
  const long long dy = (long long)y - m_client.bottom / 2;
  // A window without width (or a zero or invalid zoom) maps every pixel to the middle.
  u = IsUsableScale(k) ? double(dx) / k : 0.0;
  v = IsUsableScale(k) ? double(dy) / k : 0.0;
  if (!IsCameraView()) {
    u += m_centerX;
    v += m_centerY;
  }
}

CVector KViewTran::ScreenToWorld(int x, int y) const {
  double u = 0.0, v = 0.0;
  ScreenToWorld2D(x, y, u, v);
  switch (m_viewType) {
    case kViewTop: return CVector(v, u, 0.0);
    case kViewFront: return CVector(0.0, u, -v);
    case kViewRight: return CVector(-u, 0.0, -v);
    default: return CVector(0.0, 0.0, 0.0);
  }
}

double KViewTran::HitTest(const CVector& a, const CVector& b) const {
  const double k = Scale();
  if (!IsUsableScale(k)) return -1.0;
  const double t = 3.0 / k;
  auto within = [t](double av, double bv) { return bv - t < av && av < bv + t; };
  switch (m_viewType) {
    case kViewTop: return within(a.x, b.x) && within(a.y, b.y) ? 0.0 : -1.0;
    case kViewFront: return within(a.y, b.y) && within(a.z, b.z) ? 0.0 : -1.0;
    case kViewRight: return within(a.x, b.x) && within(a.z, b.z) ? 0.0 : -1.0;
    default: return -1.0;
  }
}

CPen* KViewTran::SetDrawMode(CDC& dc, int mode, int pen) const {
  if (mode == kDrawErase) pen = kPenWhite;
  else if (mode == kDrawHighlight) pen = kPenRed;
  else if (mode == kDrawOutline) pen = kPenGrey;

  CPen* old = dc.GetCurrentPen();
  switch (pen) {
    case kPenBlack:
      dc.SelectStockObject(BLACK_PEN);
      dc.SelectStockObject(BLACK_BRUSH);
      break;
    case kPenWhite:
      dc.SelectStockObject(WHITE_PEN);
      dc.SelectStockObject(WHITE_BRUSH);
      break;
    case kPenRed:
      dc.SelectObject(m_tools->GetPen(kPenRed));
      dc.SelectObject(m_tools->GetRedBrush());
      break;
    case kPenGrey:
    case kPenDashedGrey:
    case kPenOlive:
      dc.SelectObject(m_tools->GetPen(pen));
      break;
    default:
      break;  // an unknown pen number leaves the pen as it is
  }

  switch (mode) {
    case kDrawNormal:
    case kDrawUnrecorded:
    case kDrawHighlight:
      dc.SetROP2(R2_COPYPEN);
      dc.SetTextColor(RGB(0, 0, 0));
      break;
    case kDrawInvert:
    case kDrawInvert2:
      dc.SetROP2(R2_NOT);
      dc.SetTextColor(RGB(255, 255, 255));
      dc.SelectStockObject(HOLLOW_BRUSH);
      break;
    case kDrawErase:
      dc.SetROP2(R2_COPYPEN);
      dc.SetTextColor(RGB(255, 255, 255));
      break;
    case kDrawOutline:
      dc.SelectStockObject(HOLLOW_BRUSH);
      break;
    default:
      break;  // 4, 6, 10 and unknown modes leave the device context as it is
  }
  return old;
}

void RegisterFrameClasses() {
  CRuntimeClass::Register(RUNTIME_CLASS(KAxis));
  CRuntimeClass::Register(RUNTIME_CLASS(KViewTran));
  CRuntimeClass::Register(RUNTIME_CLASS(KCamera));
  CRuntimeClass::Register(RUNTIME_CLASS(KLight));
}
