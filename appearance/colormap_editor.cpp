// The colour-map strip, the colour-map button and the "Color Map" dialog.
#include "appearance/colormap_editor.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "appearance/select_color_dlg.h"
#include "platform/core/message_box.h"
#include "platform/core/raster_dc.h"
#include "resources/ids.h"

// Paints and edits a colour map: a strip of segment cells over a gradient, a button with a kept
// gradient picture, and the dialog around the strip. The strip points at the dialog's own m_map,
// so every edit made through SetSegment is already in the map the caller takes. A click first
// changes m_selected in the strip; OnStrip then loads that segment's colour and type into the
// dialog's controls. Colour and type changes go the other way, from the controls through
// UpdateData into the map.
IMPLEMENT_DYNAMIC(CColorMapStrip, CButton)
BEGIN_MESSAGE_MAP(CColorMapStrip, CButton)
  ON_WM_LBUTTONDOWN()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {
constexpr int kCells = ColorMap::kSegments;

// The strip's cell width and band height in a client area of width x height.
int CellWidth(int width) { return width / kCells; }
// Both sizes round down: a client area of 300 x 64 gives cells 14 pixels wide, 6 pixels unused at
// the right, and a band 38 high.
int BandHeight(int height) { return int(0.6 * height); }

// A one-pixel outline along the inside of the rectangle in the brush.
void FrameRect(CDC* dc, const RECT& r, CBrush* brush) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  dc->FillRect(RECT{r.left, r.top, r.right, r.top + 1}, brush);
  dc->FillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, brush);
  dc->FillRect(RECT{r.left, r.top, r.left + 1, r.bottom}, brush);
  dc->FillRect(RECT{r.right - 1, r.top, r.right, r.bottom}, brush);
}

CBrush* StockBrush(int index) { return static_cast<CBrush*>(CGdiObject::GetStockObject(index)); }
}  // namespace

// ---- the strip ----

void CColorMapStrip::SetSegment(int i, int type, KColor color) {
  m_map->SetSegment(i, type, color);
  Invalidate(FALSE);
}

void CColorMapStrip::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = item->pDC;
  if (!dc || !m_map) return;
  const RECT& rc = item->rcItem;
  const int w = CellWidth(rc.right - rc.left);
  const int b = BandHeight(rc.bottom - rc.top);
  // Draw3DFrame includes its right and bottom coordinates: for w = 14 and cell 2 the frame runs
  // from x = 29 to x = 41.
  auto frameSelected = [&] { Draw3DFrame(dc, FALSE, w * m_selected + 1, 1, w * (m_selected + 1) - 1, b); };

  if (m_selected != m_framed) {
    // The old frame is painted over in grey on exactly the pixels it used. FillRect leaves out the
    // right and bottom edges, hence bounds one larger than those in frameSelected. Cells and
    // gradient do not depend on the selection, so they stay as they are.
    FrameRect(dc, RECT{w * m_framed + 1, 1, w * (m_framed + 1), b + 1}, StockBrush(LTGRAY_BRUSH));
    frameSelected();
    m_framed = m_selected;
    return;
  }
  if (item->itemAction & (ODA_SELECT | ODA_FOCUS)) return;

  CWaitCursor wait;
  CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
  CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  Draw3DFrame(dc, TRUE, 0, 0, kCells * w, b + 1);
  for (int i = 0; i < kCells; ++i) {
    if (i > 0) {
      dc->SelectStockObject(WHITE_PEN);
      dc->MoveTo(w * i, 0);
      dc->LineTo(w * i, 4);
      dc->SelectStockObject(BLACK_PEN);
      dc->MoveTo(w * i, b);
      dc->LineTo(w * i, b - 4);
    }
    const ColorMapSegment& segment = m_map->GetSegment(i);
    CBrush colour(BrushColor(segment.GetColor()));
    // An Empty segment shows as grey whatever colour it stores, since GetColor skips it when
    // blending.
    CBrush* fill = segment.GetType() == ColorMapSegment::Empty ? StockBrush(LTGRAY_BRUSH) : &colour;
    CGdiObject* pen = dc->SelectStockObject(NULL_PEN);
    CBrush* brush = dc->SelectObject(fill);
    // Without a pen, Rectangle fills one pixel less at the right and bottom. For w = 14 and cell 2
    // the fill covers x = 30 to 40, leaving a ring free for the selection frame.
    dc->Rectangle(w * i + 2, 2, w * (i + 1), b);
    dc->SelectObject(brush);
    dc->SelectObject(pen);
  }
  frameSelected();
  // The gradient is inset by half a cell at both ends, so that each segment's position lies under
  // the middle of its cell. For w = 14 it runs from x = 8 up to 287; position 0.5 falls near x =
  // 147, the middle of cell 10.
  const int left = w / 2 + 1;
  const int top = b + 4;
  const int right = kCells * w - w / 2;
  const int bottom = rc.bottom - rc.top;
  m_map->Draw(*dc, left, top, right, bottom);
  Draw3DFrame(dc, FALSE, left - 1, top - 1, right, bottom);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

// Clicks below the band or right of the last cell keep the selection. The selection is set before
// the base class handles the press, so that drawing and the click handler see the new cell. With w
// = 14, x = 30 picks cell 2.
void CColorMapStrip::OnLButtonDown(UINT flags, CPoint point) {
  RECT client;
  GetClientRect(&client);
  const int w = CellWidth(client.right - client.left);
  if (point.y < BandHeight(client.bottom - client.top) && point.x < kCells * w && point.x >= 0 && w > 0)
    m_selected = point.x / w;
  CButton::OnLButtonDown(flags, point);
}

BOOL CColorMapStrip::OnEraseBkgnd(CDC* dc) {
  RECT client;
  GetClientRect(&client);
  CGdiObject* pen = dc->SelectStockObject(NULL_PEN);
  CGdiObject* brush = dc->SelectStockObject(LTGRAY_BRUSH);
  // The rectangle is enlarged because a null pen drops the last column and row.
  dc->Rectangle(client.left - 1, client.top - 1, client.right + 1, client.bottom + 1);
  dc->SelectObject(brush);
  dc->SelectObject(pen);
  return TRUE;
}

// ---- the colour-map button ----

IMPLEMENT_DYNAMIC(CColorMapButton, CButton)

// The painted gradient, in pixels of the item's device.
struct CColorMapButton::Picture {
  // The pixels are stored row by row without padding, so pixel (x, y) is at y * width + x.
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> bits;
};

// Constructor and destructor are defined here because the unique_ptr needs the complete Picture
// type to delete it.
CColorMapButton::CColorMapButton() = default;
CColorMapButton::~CColorMapButton() = default;

void CColorMapButton::SetColorMap(const ColorMap& map) {
  m_colorMap = map;
  // Without the reset, DrawItem would go on copying the gradient of the previous map.
  m_picture.reset();
}

void CColorMapButton::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = item->pDC;
  if (!dc) return;
  const RECT r = item->rcItem;
  const bool pressed = (item->itemState & ODS_SELECTED) != 0;
  CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
  CGdiObject* oldBrush = dc->SelectStockObject(LTGRAY_BRUSH);
  dc->Rectangle(r);
  Draw3DFrame(dc, pressed ? FALSE : TRUE, r.left, r.top, r.right - 1, r.bottom - 1);

  RECT well{r.left + 6, r.top + 6, r.right - 6, r.bottom - 6};
  if (pressed) {
    ++well.left;
    ++well.right;
    ++well.top;
    ++well.bottom;
  }
  // A button less than 12 pixels wide or high would otherwise give a negative size.
  const int width = std::max(0L, long(well.right - well.left));
  const int height = std::max(0L, long(well.bottom - well.top));
  // Pressing only shifts the well, so the same picture serves both states.
  if (!m_picture) {
    CWaitCursor wait;
    auto picture = std::make_unique<Picture>();
    picture->width = width;
    picture->height = height;
    picture->bits.assign(std::size_t(width) * std::size_t(height), CRasterDC::PixelOf(RGB(0, 0, 0)));
    // The memory DC draws straight into the vector's pixels, so nothing has to be copied out of it
    // afterwards.
    CRasterDC memory(RasterBuffer{picture->bits.data(), width, height, width});
    m_colorMap.Draw(memory, 0, 0, width, height);
    m_picture = std::move(picture);
  }
  // The block copy: the picture as it was painted, clipped to the item's device.
  if (auto* raster = dynamic_cast<CRasterDC*>(dc)) {
    const RasterBuffer& to = raster->GetBuffer();
    for (int y = 0; y < m_picture->height; ++y) {
      // The pixels are written directly into the target buffer, so rows and columns outside it
      // must be skipped by hand.
      const int ty = well.top + y;
      if (ty < 0 || ty >= to.height) continue;
      for (int x = 0; x < m_picture->width; ++x) {
        const int tx = well.left + x;
        if (tx < 0 || tx >= to.width) continue;
        to.bits[std::size_t(ty) * std::size_t(to.stride) + std::size_t(tx)] =
            m_picture->bits[std::size_t(y) * std::size_t(m_picture->width) + std::size_t(x)];
      }
    }
  }
  // The frame comes after the copy, which would otherwise cover it.
  Draw3DFrame(dc, FALSE, well.left, well.top, well.right - 1, well.bottom - 1);
  if (item->itemState & ODS_FOCUS) DrawColorFocus(dc, r);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

// ---- "Color Map" ----

IMPLEMENT_DYNAMIC(CColorMapDlg, CDialog)
BEGIN_MESSAGE_MAP(CColorMapDlg, CDialog)
  ON_BN_CLICKED(IDC_COLORMAP_STRIP, OnStrip)
  ON_BN_CLICKED(IDC_COLORMAP_COLOR, OnModifyColor)
  ON_BN_CLICKED(IDC_SEGMENT_SOLID, OnSegmentType)
  ON_BN_CLICKED(IDC_SEGMENT_LINEAR, OnSegmentType)
  ON_BN_CLICKED(IDC_SEGMENT_EMPTY, OnSegmentType)
END_MESSAGE_MAP()

CColorMapDlg::CColorMapDlg(const ColorMap& map, CWnd* parent)
    : CDialog(IDD_COLOR_MAP, parent),
      m_map(map),
      m_currentColor(map.GetSegmentColor(0)),
      m_strip(&m_map),
      m_segmentType(map.GetSegment(0).GetType()) {}

void CColorMapDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_COLORMAP_COLOR, m_swatch);
  DDX_Control(dx, IDC_COLORMAP_STRIP, m_strip);
  DDX_Radio(dx, IDC_SEGMENT_SOLID, m_segmentType);
  if (dx->m_bSaveAndValidate) {
    // The swatch's colour has no DDX routine of its own, so it is carried by hand in both
    // directions.
    m_currentColor = m_swatch.GetColor();
  } else {
    m_swatch.m_color = m_currentColor;
    m_swatch.Invalidate(TRUE);
  }
}

void CColorMapDlg::OnStrip() {
  const int cell = m_strip.m_selected;
  // Clicking the current cell again leaves the controls alone.
  if (cell == m_currentSegment) return;
  m_currentSegment = cell;
  m_currentColor = m_map.GetSegmentColor(cell);
  m_segmentType = m_map.GetSegment(cell).GetType();
  UpdateData(FALSE);
}

void CColorMapDlg::OnModifyColor() {
  CSelectColorDlg dlg(m_swatch.GetColor(), nullptr);
  if (dlg.DoModal() != IDOK) return;
  m_swatch.m_color = dlg.GetColor();
  m_swatch.Invalidate(TRUE);
  // The swatch must hold the new colour before this call, which copies it into m_currentColor and
  // reads the type that SetSegment needs. Cancelling the colour dialog changes nothing.
  UpdateData(TRUE);
  m_strip.SetSegment(m_currentSegment, m_segmentType, m_currentColor);
}

void CColorMapDlg::OnSegmentType() {
  UpdateData(TRUE);
  // DDX_Radio yields -1 when no button of the group is checked, which is not a segment type.
  if (m_segmentType < 0) return;
  m_strip.SetSegment(m_currentSegment, m_segmentType, m_swatch.GetColor());
}
