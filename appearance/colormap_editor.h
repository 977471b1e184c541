// The "Color Map" dialog, its owner-drawn strip of the 21 segments over a gradient, and the button that
// shows a colour map in the texture dialogs.
#pragma once
#include <memory>

#include "appearance/color_controls.h"
#include "appearance/colormap.h"
#include "platform/ui/dialog.h"

// The 21 segments as cells in a band over the top 60 % of the control, with the map's gradient
// under them; a click in the band selects a cell, and the selection frame follows it.
class CColorMapStrip : public CButton {
  DECLARE_DYNAMIC(CColorMapStrip)
  DECLARE_MESSAGE_MAP()
 public:
  explicit CColorMapStrip(ColorMap* map = nullptr) : m_map(map) {}

  KColor GetSegmentColor(int i) const { return m_map->GetSegmentColor(i); }
  // Sets the segment in the map and redraws the whole strip (without erasing).
  void SetSegment(int i, int type, KColor color);
  // A selection that differs from the framed cell only moves the frame; a change of the
  // pressed state or focus draws nothing else; otherwise the whole strip is drawn.
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  int m_selected = 0;  // the cell the user picked
  int m_framed = 0;    // the cell the selection frame is drawn around now
  ColorMap* m_map;     // the map shown and edited (its owner's)

 protected:
  void OnLButtonDown(UINT flags, CPoint point);
  BOOL OnEraseBkgnd(CDC* dc);
};

// Shows a colour map as a gradient in a sunken well; the gradient is painted once per map and kept.
class CColorMapButton : public CButton {
  DECLARE_DYNAMIC(CColorMapButton)
 public:
  CColorMapButton();
  ~CColorMapButton() override;

  // Copies the segments and drops the kept picture; the owner then repaints the button.
  void SetColorMap(const ColorMap& map);
  const ColorMap& GetColorMap() const { return m_colorMap; }
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  // Whether a painted picture is kept now.
  bool HasPicture() const { return m_picture != nullptr; }

 private:
  struct Picture;
  ColorMap m_colorMap;
  std::unique_ptr<Picture> m_picture;
};

// "Color Map": edits a copy of a map, one segment at a time (its colour and Solid, Linear or
// Empty). On IDOK the caller takes m_map.
class CColorMapDlg : public CDialog {
  DECLARE_DYNAMIC(CColorMapDlg)
  DECLARE_MESSAGE_MAP()
 public:
  explicit CColorMapDlg(const ColorMap& map, CWnd* parent = nullptr);

  void DoDataExchange(CDataExchange* dx) override;

  ColorMap m_map;
  int m_currentSegment = 0;
  KColor m_currentColor;
  CColorButton m_swatch;
  CColorMapStrip m_strip;
  int m_segmentType;  // 0 Solid, 1 Linear, 2 Empty

 protected:
  void OnStrip();
  void OnModifyColor();
  void OnSegmentType();
};
