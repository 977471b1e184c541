// KViewRecord: what a workspace keeps of one of its views (projection, grid, name, frame placement) and that view's record in the workspace file.
#pragma once
#include "platform/core/archive.h"
#include "platform/core/cstring.h"
#include "platform/core/types.h"
#include "scene/viewtran.h"

// A frame's placement as the window system gives it: eleven 32-bit values in this order in
// the file (44 bytes).
struct KWindowPlacement {
  static constexpr LONG kLength = 44;
  static constexpr LONG kShowNormal = 1;

  LONG length = kLength;
  LONG flags = 0;
  LONG showCommand = kShowNormal;
  POINT minPosition{-1, -1};
  POINT maxPosition{-1, -1};
  RECT normalPosition;

  friend bool operator==(const KWindowPlacement&, const KWindowPlacement&) = default;
};

// One view of a workspace, with or without a window. The workspace keeps one record per view
// in view-list order and writes them in that order; a view of the window layer works on its
// record and applies it to its frame after it was read. The projection refers to the camera
// that a camera view looks through; that camera belongs to the workspace's object list.
//
// The normal rectangle of the placement is kept as the file holds it, in 1/10000 of the MDI
// client area, so that a record read and written again without windows keeps its bytes. A
// record of version 1 holds it in pixels.
class KViewRecord {
 public:
  // The MDI client assumed where there is none (records made and written without windows).
  static constexpr int kDefaultClientWidth = 1000;
  static constexpr int kDefaultClientHeight = 1000;

  KViewRecord() = default;
  KViewRecord(const KViewRecord&) = delete;
  KViewRecord& operator=(const KViewRecord&) = delete;

  // Writes version 3: WORD 3, the projection's record, the grid spacing (double), the name,
  // the 44-byte placement. Reads versions 1 to 3; any other version ends the record at its
  // version word and leaves the record as it was.
  void Serialize(CArchive& ar);

  // "Top", "Front", "Right", otherwise "Camera".
  static CString GetViewTypeName(int viewType);

  // The view's reset: view width 200.0, world width 1000.0, grid spacing 10.0, the name of its
  // view type. The centre stays.
  void Reset();
  // The frame's rectangle in the quad arrangement of a client of W x H: w = (W - 2) / 2 and
  // h = (H - 2) / 2; top view at (1, 1), front (1, h + 2), right (w + 2, h + 2), camera
  // (w + 2, 1), each w x h.
  static RECT GetQuadrantRect(int viewType, int clientWidth, int clientHeight);
  // Without windows: the placement takes the quadrant rectangle of the record's view type and
  // the projection's client rectangle becomes w x h (the frame's size stands for the view's).
  void TileIntoQuadrant(int clientWidth, int clientHeight);

  // The placement with its normal rectangle in pixels of a W x H client, and back.
  KWindowPlacement GetPlacement(int clientWidth, int clientHeight) const;
  void SetPlacement(const KWindowPlacement& pixels, int clientWidth, int clientHeight);
  const KWindowPlacement& GetStoredPlacement() const { return m_placement; }
  // FALSE only after reading a record of version 1 (its rectangle is in pixels).
  bool IsPlacementScaled() const { return m_scaled; }

  // The version of the last record read (0: none read, or one of an unknown version). A view
  // applies the placement only when it is 1, 2 or 3.
  WORD GetVersionRead() const { return m_versionRead; }

  KViewTran& GetProjection() { return m_projection; }
  const KViewTran& GetProjection() const { return m_projection; }
  double GetGridSpacing() const { return m_gridSpacing; }
  void SetGridSpacing(double spacing) { m_gridSpacing = spacing; }
  const CString& GetName() const { return m_name; }
  void SetName(const CString& name) { m_name = name; }

 private:
  KViewTran m_projection;
  double m_gridSpacing = 10.0;
  CString m_name;
  KWindowPlacement m_placement;
  bool m_scaled = true;
  WORD m_versionRead = 0;
};
