// Device contexts: pens, brushes, stock objects, the drawing interface CDC and a recording DC for tests.
#pragma once
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/palette.h"
#include "platform/core/types.h"

// Raster operations (SetROP2): how a pen's colour combines with what is already there.
enum : int {
  R2_BLACK = 1,
  R2_NOTMERGEPEN = 2,
  R2_MASKNOTPEN = 3,
  R2_NOTCOPYPEN = 4,
  R2_MASKPENNOT = 5,
  R2_NOT = 6,
  R2_XORPEN = 7,
  R2_NOTMASKPEN = 8,
  R2_MASKPEN = 9,
  R2_NOTXORPEN = 10,
  R2_NOP = 11,
  R2_MERGENOTPEN = 12,
  R2_COPYPEN = 13,
  R2_MERGEPENNOT = 14,
  R2_MERGEPEN = 15,
  R2_WHITE = 16,
};

// Pen styles.
enum : int {
  PS_SOLID = 0,
  PS_DASH = 1,
  PS_DOT = 2,
  PS_DASHDOT = 3,
  PS_DASHDOTDOT = 4,
  PS_NULL = 5,
  PS_INSIDEFRAME = 6,
};

// Brush styles.
enum : int {
  BS_SOLID = 0,
  BS_NULL = 1,
  BS_HOLLOW = BS_NULL,
};

// Stock objects (SelectStockObject, CGdiObject::GetStockObject).
enum : int {
  WHITE_BRUSH = 0,
  LTGRAY_BRUSH = 1,
  GRAY_BRUSH = 2,
  DKGRAY_BRUSH = 3,
  BLACK_BRUSH = 4,
  NULL_BRUSH = 5,
  HOLLOW_BRUSH = NULL_BRUSH,
  WHITE_PEN = 6,
  BLACK_PEN = 7,
  NULL_PEN = 8,
};

// Text alignment flags (SetTextAlign): one horizontal and one vertical choice, or-ed.
enum : UINT {
  TA_NOUPDATECP = 0,
  TA_UPDATECP = 1,
  TA_LEFT = 0,
  TA_RIGHT = 2,
  TA_CENTER = 6,
  TA_TOP = 0,
  TA_BOTTOM = 8,
  TA_BASELINE = 24,
};

// Background modes (SetBkMode) for text.
enum : int {
  TRANSPARENT = 1,
  OPAQUE = 2,
};

// Device capabilities (GetDeviceCaps).
enum : int {
  BITSPIXEL = 12,
  PLANES = 14,
};

// A drawing object: a pen or a brush. Objects are plain descriptions; a DC only points to them,
// so whoever selects an object keeps it alive while it is selected.
class CGdiObject {
 public:
  enum Kind { kNone, kPen, kBrush };

  virtual ~CGdiObject() = default;
  Kind GetKind() const { return m_kind; }
  // The stock index for a stock object, -1 otherwise.
  int GetStockIndex() const { return m_stock; }
  bool IsStock() const { return m_stock >= 0; }

  // The shared stock object of that index, or null for an unknown index.
  static CGdiObject* GetStockObject(int index);

 protected:
  explicit CGdiObject(Kind kind) : m_kind(kind) {}
  CGdiObject(const CGdiObject&) = default;
  CGdiObject& operator=(const CGdiObject&) = default;

  Kind m_kind;
  int m_stock = -1;
  friend struct StockObjects;
};

class CPen : public CGdiObject {
 public:
  CPen() : CGdiObject(kPen) {}
  CPen(int style, int width, COLORREF color) : CGdiObject(kPen) { CreatePen(style, width, color); }
  // FALSE for a stock pen, which never changes.
  BOOL CreatePen(int style, int width, COLORREF color);

  int GetStyle() const { return m_style; }
  int GetWidth() const { return m_width; }
  COLORREF GetColor() const { return m_color; }
  // Whether a pen was created (a default-constructed pen draws nothing until then).
  bool IsCreated() const { return m_created; }

 private:
  int m_style = PS_SOLID;
  int m_width = 1;
  COLORREF m_color = RGB(0, 0, 0);
  bool m_created = false;
  friend struct StockObjects;
};

class CBrush : public CGdiObject {
 public:
  CBrush() : CGdiObject(kBrush) {}
  explicit CBrush(COLORREF color) : CGdiObject(kBrush) { CreateSolidBrush(color); }
  // FALSE for a stock brush, which never changes.
  BOOL CreateSolidBrush(COLORREF color);

  int GetStyle() const { return m_style; }
  COLORREF GetColor() const { return m_color; }
  bool IsHollow() const { return m_style == BS_NULL; }
  bool IsCreated() const { return m_created; }

 private:
  int m_style = BS_SOLID;
  COLORREF m_color = RGB(255, 255, 255);
  bool m_created = false;
  friend struct StockObjects;
};

// The drawing interface of the scene. The DC keeps the selection state (pen, brush, raster
// operation, text colour and alignment, background, current position); a concrete DC turns the
// primitives into pixels (raster DC of the window layer), records (metafile) or a log (tests).
// A new DC has the stock black pen, the stock white brush, R2_COPYPEN, black text on an opaque
// white background, left/top alignment and the position (0, 0).
class CDC {
 public:
  CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  virtual ~CDC() = default;

  // Each returns the object of the same kind that was selected before.
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  // Selects a pen or brush given as a general object (a null or kind-less object changes nothing
  // and returns null).
  CGdiObject* SelectObject(CGdiObject* obj);
  CGdiObject* SelectStockObject(int index);
  CPen* GetCurrentPen() const { return m_pen; }
  CBrush* GetCurrentBrush() const { return m_brush; }

  // Each setter returns the previous value.
  int SetROP2(int rop);
  int GetROP2() const { return m_rop; }
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return m_textColor; }
  UINT SetTextAlign(UINT align);
  UINT GetTextAlign() const { return m_textAlign; }
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const { return m_bkColor; }
  int SetBkMode(int mode);
  int GetBkMode() const { return m_bkMode; }

  // The current position; MoveTo returns the previous one.
  POINT MoveTo(int x, int y);
  POINT MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  POINT GetCurrentPosition() const { return m_pos; }

  // A line from the current position to (x, y), leaving out its last pixel; the position moves there.
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  // Outline with the pen, inside filled with the brush; the right and bottom edges are left out.
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Rectangle(const RECT& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
  BOOL Ellipse(int left, int top, int right, int bottom);
  BOOL Ellipse(const RECT& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
  // Closed outline through the points, filled with the brush; fewer than two points draw nothing.
  BOOL Polygon(const POINT* points, int count);
  // Open line through the points with the pen (no fill, current position unchanged).
  BOOL Polyline(const POINT* points, int count);
  // Fills the rectangle with the brush (no outline, selection unchanged).
  void FillRect(const RECT& r, CBrush* brush);
  void FillSolidRect(const RECT& r, COLORREF color);
  // Text at (x, y) in the text colour, placed by the text alignment.
  BOOL TextOut(int x, int y, const CString& text);

  // Capabilities of the device: BITSPIXEL and PLANES (a screen DC answers the display's depth,
  // platform/core/display.h, in one plane); other indexes 0.
  virtual int GetDeviceCaps(int index) const;
  // Selects a logical palette (kept alive by the caller while selected), as a background palette
  // when asked; returns the one selected before (null at first). Realizing it is the window's.
  CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
  // Realizes the selected palette on the display's system palette (display.h), in the
  // background when it was selected so; the number of system entries that changed (0 without a
  // palette or on a display of more than 8 bits).
  UINT RealizePalette();
  CPalette* GetCurrentPalette() const { return m_palette; }
  BOOL IsPaletteBackground() const { return m_paletteBackground; }
  // Copies the source rectangle of a packed DIB (info: its header and colour table, bits: its
  // rows) onto the destination rectangle; the number of rows copied, 0 when nothing is drawn.
  int StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, const void* bits, const void* info, UINT usage, DWORD rop);

 protected:
  // The primitives a concrete DC implements, called after the state above is current.
  virtual void DoLine(POINT from, POINT to) = 0;
  virtual void DoRectangle(const RECT& r) = 0;
  virtual void DoEllipse(const RECT& r) = 0;
  virtual void DoPolygon(const POINT* points, int count) = 0;
  virtual void DoPolyline(const POINT* points, int count) = 0;
  virtual void DoFillRect(const RECT& r, const CBrush& brush) = 0;
  virtual void DoTextOut(POINT at, const CString& text) = 0;
  // Told of every change of selection or state, after it is made (metafiles record these).
  virtual void OnStateChanged() {}
  // The DIB copy of a concrete DC (rectangles as left, top, right, bottom); by default nothing
  // is drawn and 0 returned.
  virtual int DoStretchDIBits(const RECT& dest, const RECT& src, const void* bits, const void* info, UINT usage,
                              DWORD rop);

 private:
  CPalette* m_palette = nullptr;
  BOOL m_paletteBackground = FALSE;
  CPen* m_pen;
  CBrush* m_brush;
  int m_rop = R2_COPYPEN;
  COLORREF m_textColor = RGB(0, 0, 0);
  UINT m_textAlign = TA_LEFT | TA_TOP;
  COLORREF m_bkColor = RGB(255, 255, 255);
  int m_bkMode = OPAQUE;
  POINT m_pos;
};

// A DC that draws nothing and logs every primitive with the state it was drawn in, so tests can
// check which pens, brushes, raster operations and segments a drawing used.
class CRecordingDC : public CDC {
 public:
  enum class Op { Line, Rectangle, Ellipse, Polygon, Polyline, FillRect, TextOut };

  struct Record {
    Op op = Op::Line;
    std::vector<POINT> points;  // Line: from, to; Rectangle/Ellipse/FillRect: top-left, bottom-right
    CString text;               // TextOut
    // The state at the call. The pen and brush are copied (and their identity kept) so a
    // record stays readable after the objects are gone; FillRect records its own brush.
    const CGdiObject* penObject = nullptr;
    const CGdiObject* brushObject = nullptr;
    CPen pen;
    CBrush brush;
    int rop = R2_COPYPEN;
    COLORREF textColor = RGB(0, 0, 0);
    UINT textAlign = TA_LEFT | TA_TOP;
    int bkMode = OPAQUE;
  };

  const std::vector<Record>& Records() const { return m_records; }
  // Only the records of one primitive, in order.
  std::vector<Record> RecordsOf(Op op) const;
  void Clear() { m_records.clear(); }

 protected:
  void DoLine(POINT from, POINT to) override;
  void DoRectangle(const RECT& r) override;
  void DoEllipse(const RECT& r) override;
  void DoPolygon(const POINT* points, int count) override;
  void DoPolyline(const POINT* points, int count) override;
  void DoFillRect(const RECT& r, const CBrush& brush) override;
  void DoTextOut(POINT at, const CString& text) override;

 private:
  Record& Add(Op op);
  std::vector<Record> m_records;
};
