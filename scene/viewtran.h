// KViewTran: a modelling view's projection (top, front, right or camera), its inverse, pick tolerance and draw modes.
#pragma once
#include <memory>

#include "platform/core/dc.h"
#include "platform/core/object.h"
#include "scene/draw_tools.h"
#include "scene/vector.h"

class KCamera;
class KPoint;

// View types.
enum : int {
  kViewTop = 1,
  kViewFront = 2,
  kViewRight = 3,
  kViewCamera = 4,
};

// Draw modes (SetDrawMode; every Draw and DrawMarker of the scene takes one).
enum : int {
  kDrawNormal = 1,      // copy pen, black text
  kDrawInvert = 2,      // rubber band while dragging: inverts what is there, hollow brush
  kDrawErase = 3,       // white pen and brush, white text
  kDrawAsSet = 4,       // the device context as the caller set it
  kDrawInvert2 = 5,     // as kDrawInvert
  kDrawAsSet2 = 6,      // as kDrawAsSet
  kDrawUnrecorded = 7,  // normal drawing, not recorded as the element's last mode
  kDrawHighlight = 8,   // highlighted selection: red pen and brush
  kDrawOutline = 9,     // grey outline with a hollow brush
  kDrawRecorded = 10,   // redraw in the element's recorded mode (substituted before SetDrawMode)
};

class KViewTran : public CObject {
  DECLARE_SERIAL(KViewTran)
 public:
  KViewTran();
  KViewTran(const KViewTran&) = delete;
  // Copies the view type, the current camera pointer, the centre, both widths and both flags;
  // keeps this projection's own default camera, client rectangle and drawing tools.
  KViewTran& operator=(const KViewTran& other);
  // Deletes the default camera only.
  ~KViewTran() override;

  // Version 3 record; reads versions 1 to 3.
  void Serialize(CArchive& ar) override;

  // World point (camera-space point in a camera view) to pixel coordinates as doubles.
  void Project(const CVector& p, double& sx, double& sy) const;
  // Project, each coordinate truncated toward zero (saturated at the int range).
  POINT WorldToScreen(const CVector& p) const;
  // Project of the point's camera-space vector in a camera view, of its world position otherwise.
  void ProjectPoint(const KPoint& point, double& sx, double& sy) const;
  POINT ProjectPointToScreen(const KPoint& point) const;
  // Pixel to view-plane coordinates (u, v) and to a point on the view plane.
  void ScreenToWorld2D(int x, int y, double& u, double& v) const;
  CVector ScreenToWorld(int x, int y) const;
  // 0.0 when a lies within 3 pixels of b in the view's two axes, -1.0 otherwise (always in a camera view).
  double HitTest(const CVector& a, const CVector& b) const;

  // Selects the pen (and brush) of the pen number and the raster operation, text colour and
  // brush of the draw mode; returns the pen that was selected before.
  CPen* SetDrawMode(CDC& dc, int mode, int pen) const;

  int GetViewType() const { return m_viewType; }
  // A type outside 1..4 selects the front view.
  void SetViewType(int type);
  bool IsCameraView() const { return m_viewType == kViewCamera; }

  // The field, or 0.0 in a camera view.
  double GetCenterX() const;
  double GetCenterY() const;
  double GetWorldWidth() const;
  // The view width, or the current camera's view-plane width in a camera view.
  double GetViewWidth() const;
  void SetCenter(double x, double y) { m_centerX = x; m_centerY = y; }
  void SetViewWidth(double width) { m_viewWidth = width; }
  void SetWorldWidth(double width) { m_worldWidth = width; }

  // The camera a camera view looks through (never null); null selects the default camera.
  KCamera* GetCamera() const { return m_camera; }
  void SetCamera(KCamera* camera);
  KCamera* GetDefaultCamera() const { return m_defaultCamera.get(); }
  bool HasDefaultCamera() const { return m_camera == m_defaultCamera.get(); }

  const RECT& GetClientRect() const { return m_client; }
  void SetClientRect(const RECT& r) { m_client = r; }

  BYTE GetDisplayEditingObjects() const { return m_displayEditing; }
  void SetDisplayEditingObjects(BYTE on) { m_displayEditing = on; }
  BYTE GetBackFaceCulling() const { return m_backFaceCulling; }
  void SetBackFaceCulling(BYTE on) { m_backFaceCulling = on; }

  // The pens and brush of the draw modes: the application's set once the view lends it, until
  // then a set of the projection's own.
  void SetDrawTools(KDrawTools* tools) { m_tools = tools ? tools : &m_ownTools; }
  KDrawTools* GetDrawTools() const { return m_tools; }

 private:
  // Pixels per world unit of the view plane: W / view width (camera: W / camera view-plane width).
  double Scale() const;

  BYTE m_viewType = kViewFront;
  std::unique_ptr<KCamera> m_defaultCamera;
  KCamera* m_camera = nullptr;
  RECT m_client;  // set by the view; all zero until then
  double m_centerX = 0.0;
  double m_centerY = 0.0;
  double m_viewWidth = 100.0;
  double m_worldWidth = 1000.0;
  BYTE m_displayEditing = 1;
  BYTE m_backFaceCulling = 0;
  KDrawTools m_ownTools;
  KDrawTools* m_tools = &m_ownTools;
};

// Registers KAxis, KViewTran, KCamera and KLight.
void RegisterFrameClasses();
