// Device-context state, stock objects and the recording DC.
#include "platform/core/dc.h"

#include "platform/core/display.h"

// The stock objects, made once on first use and never changed (CreatePen/CreateSolidBrush
// refuse them).
struct StockObjects {
  CBrush brushes[6];
  CPen pens[3];

  StockObjects() {
    const COLORREF brushColors[6] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                     RGB(64, 64, 64),    RGB(0, 0, 0),       RGB(0, 0, 0)};
    for (int i = 0; i < 6; ++i) {
      // A brush's position in the array is its stock index, so position 5 is the hollow brush.
      brushes[i].m_style = i == NULL_BRUSH ? BS_NULL : BS_SOLID;
      brushes[i].m_color = brushColors[i];
      brushes[i].m_created = true;
      // From here on IsStock is true and CreateSolidBrush would refuse the brush, so the fields
      // are written directly as a friend.
      brushes[i].m_stock = i;
    }
    const COLORREF penColors[3] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0)};
    for (int i = 0; i < 3; ++i) {
      // Pens are numbered on from the brushes: i = 2 gives 6 + 2 = 8, which is NULL_PEN.
      pens[i].m_style = WHITE_PEN + i == NULL_PEN ? PS_NULL : PS_SOLID;
      pens[i].m_width = 1;
      pens[i].m_color = penColors[i];
      pens[i].m_created = true;
      pens[i].m_stock = WHITE_PEN + i;
    }
  }

  static StockObjects& Get() {
    // The language builds a function-local static once, even when several threads arrive here
    // together.
    static StockObjects stock;
    return stock;
  }
};

CGdiObject* CGdiObject::GetStockObject(int index) {
  StockObjects& s = StockObjects::Get();
  // Indexes 0 to 5 are brushes and 6 to 8 pens, so BLACK_PEN, 7, is pens[1].
  if (index >= WHITE_BRUSH && index <= NULL_BRUSH) return &s.brushes[index];
  if (index >= WHITE_PEN && index <= NULL_PEN) return &s.pens[index - WHITE_PEN];
  return nullptr;
}

// Changes the pen in place. A DC that has it selected holds only a pointer, so it sees the new
// values without a call of OnStateChanged.
BOOL CPen::CreatePen(int style, int width, COLORREF color) {
  if (IsStock()) return FALSE;
  m_style = style;
  m_width = width;
  m_color = color;
  m_created = true;
  return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
  if (IsStock()) return FALSE;
  m_style = BS_SOLID;
  m_color = color;
  m_created = true;
  return TRUE;
}

// The casts hold because these two indexes name a pen and a brush. Both pointers start non-null
// and SelectObject never stores null, which CRecordingDC::Add relies on when it dereferences them.
CDC::CDC()
    : m_pen(static_cast<CPen*>(CGdiObject::GetStockObject(BLACK_PEN))),
      m_brush(static_cast<CBrush*>(CGdiObject::GetStockObject(WHITE_BRUSH))) {}

CPen* CDC::SelectObject(CPen* pen) {
  CPen* old = m_pen;
  // Null leaves the selection alone but still returns the current pen, unlike the general
  // overload, which returns null.
  if (!pen) return old;
  m_pen = pen;
  OnStateChanged();
  return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
  CBrush* old = m_brush;
  if (!brush) return old;
  m_brush = brush;
  OnStateChanged();
  return old;
}

// The kind tag picks the typed overload, so storing the pointer and calling OnStateChanged stay in
// one place per kind.
CGdiObject* CDC::SelectObject(CGdiObject* obj) {
  if (!obj) return nullptr;
  switch (obj->GetKind()) {
    case CGdiObject::kPen: return SelectObject(static_cast<CPen*>(obj));
    case CGdiObject::kBrush: return SelectObject(static_cast<CBrush*>(obj));
    default: return nullptr;
  }
}

// An unknown index arrives as null and therefore changes nothing.
CGdiObject* CDC::SelectStockObject(int index) { return SelectObject(CGdiObject::GetStockObject(index)); }

int CDC::SetROP2(int rop) {
  int old = m_rop;
  // Accepted modes run from 1 to 16, so a returned 0 cannot be mistaken for a previous mode.
  if (rop < R2_BLACK || rop > R2_WHITE) return 0;  // refused, as an invalid mode is
  m_rop = rop;
  OnStateChanged();
  return old;
}

COLORREF CDC::SetTextColor(COLORREF color) {
  COLORREF old = m_textColor;
  m_textColor = color;
  OnStateChanged();
  return old;
}

UINT CDC::SetTextAlign(UINT align) {
  UINT old = m_textAlign;
  m_textAlign = align;
  OnStateChanged();
  return old;
}

COLORREF CDC::SetBkColor(COLORREF color) {
  COLORREF old = m_bkColor;
  m_bkColor = color;
  OnStateChanged();
  return old;
}

int CDC::SetBkMode(int mode) {
  int old = m_bkMode;
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  m_bkMode = mode;
  OnStateChanged();
  return old;
}

// OnStateChanged is not called for a move; a concrete DC learns the position as the start point of
// the next DoLine.
POINT CDC::MoveTo(int x, int y) {
  POINT old = m_pos;
  m_pos = POINT{x, y};
  return old;
}

BOOL CDC::LineTo(int x, int y) {
  POINT to{x, y};
  // The old position is the start of the line, so m_pos may move only afterwards. From (0, 0),
  // LineTo(10, 0) and LineTo(10, 5) draw (0, 0) to (10, 0), then (10, 0) to (10, 5).
  DoLine(m_pos, to);
  m_pos = to;
  return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
  DoRectangle(RECT{left, top, right, bottom});
  return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
  DoEllipse(RECT{left, top, right, bottom});
  return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  DoPolygon(points, count);
  return TRUE;
}

BOOL CDC::Polyline(const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  DoPolyline(points, count);
  return TRUE;
}

void CDC::FillRect(const RECT& r, CBrush* brush) {
  if (!brush) return;
  DoFillRect(r, *brush);
}

void CDC::FillSolidRect(const RECT& r, COLORREF color) {
  // This brush is gone when the call returns, so an implementation of DoFillRect must copy what it
  // needs later.
  CBrush brush(color);
  DoFillRect(r, brush);
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
  DoTextOut(POINT{x, y}, text);
  return TRUE;
}

int CDC::GetDeviceCaps(int index) const {
  switch (index) {
    case BITSPIXEL:
      return GetDisplayBitsPerPixel();
    case PLANES:
      return 1;
    default:
      return 0;
  }
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
  CPalette* old = m_palette;
  // Null is stored like any other value here and deselects the palette; RealizePalette then
  // returns 0.
  m_palette = palette;
  m_paletteBackground = forceBackground;
  return old;
}

UINT CDC::RealizePalette() { return m_palette ? RealizeOnSystemPalette(*m_palette, m_paletteBackground) : 0; }

int CDC::StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                       int srcHeight, const void* bits, const void* info, UINT usage, DWORD rop) {
  if (!bits || !info) return 0;
  // Sizes become edges: xSrc 10 with srcWidth 20 gives left 10 and right 30. A negative size is
  // passed on as a right or bottom edge that lies before the left or top one.
  const RECT dest{xDest, yDest, xDest + destWidth, yDest + destHeight};
  const RECT src{xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight};
  return DoStretchDIBits(dest, src, bits, info, usage, rop);
}

int CDC::DoStretchDIBits(const RECT&, const RECT&, const void*, const void*, UINT, DWORD) { return 0; }

std::vector<CRecordingDC::Record> CRecordingDC::RecordsOf(Op op) const {
  std::vector<Record> out;
  for (const Record& r : m_records)
    if (r.op == op) out.push_back(r);
  return out;
}

// Appends a record and fills in the state of this moment, so the primitives add only their
// geometry or text. The reference points into m_records and holds only until the next Add or
// Clear.
CRecordingDC::Record& CRecordingDC::Add(Op op) {
  Record& r = m_records.emplace_back();
  r.op = op;
  r.penObject = GetCurrentPen();
  r.brushObject = GetCurrentBrush();
  r.pen = *GetCurrentPen();
  r.brush = *GetCurrentBrush();
  r.rop = GetROP2();
  r.textColor = GetTextColor();
  r.textAlign = GetTextAlign();
  r.bkMode = GetBkMode();
  return r;
}

void CRecordingDC::DoLine(POINT from, POINT to) { Add(Op::Line).points = {from, to}; }

void CRecordingDC::DoRectangle(const RECT& r) {
  Add(Op::Rectangle).points = {POINT{r.left, r.top}, POINT{r.right, r.bottom}};
}

void CRecordingDC::DoEllipse(const RECT& r) {
  Add(Op::Ellipse).points = {POINT{r.left, r.top}, POINT{r.right, r.bottom}};
}

void CRecordingDC::DoPolygon(const POINT* points, int count) {
  // The points are copied, so the record does not depend on the caller's array.
  Add(Op::Polygon).points.assign(points, points + count);
}

void CRecordingDC::DoPolyline(const POINT* points, int count) {
  Add(Op::Polyline).points.assign(points, points + count);
}

void CRecordingDC::DoFillRect(const RECT& r, const CBrush& brush) {
  Record& rec = Add(Op::FillRect);
  rec.points = {POINT{r.left, r.top}, POINT{r.right, r.bottom}};
  // Add has put in the selected brush, but this fill uses the one it was given, so both the
  // identity and the copy are replaced.
  rec.brushObject = &brush;
  rec.brush = brush;
}

void CRecordingDC::DoTextOut(POINT at, const CString& text) {
  Record& rec = Add(Op::TextOut);
  rec.points = {at};
  rec.text = text;
}
