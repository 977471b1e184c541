// CMetaFileDC: a device context that writes what is drawn on it as a Windows disk metafile
// (16-bit records: the standard header, then one record per state change and primitive, then
// the end record), and the 22-byte placeable header that may stand in front of such a file.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/dc.h"
#include "platform/core/exceptions.h"

class CFile;


// The placeable header (little endian): key 0x9AC6CDD7, WORD handle, four signed 16-bit
// bounding-box values (left, top, right, bottom) in metafile units, WORD units per inch,
// DWORD reserved, WORD checksum.
struct KPlaceableHeader {
  static constexpr DWORD kKey = 0x9AC6CDD7u;
  static constexpr int kSize = 22;

  short left = 0;
  short top = 0;
  short right = 0;
  short bottom = 0;
  WORD unitsPerInch = 0;
  WORD checksum = 0;

  // The 22 bytes in file order.
  std::vector<BYTE> ToBytes() const;
  // The XOR of the first ten 16-bit words, the value a reader may compare the checksum with.
  WORD ComputeChecksum() const;
};

// Records go to the file as the drawing happens; Close writes the end record and fills in the
// header's size, object count and largest record. Logical coordinates are written as signed
// 16-bit values (saturated). Pens and brushes become objects of the metafile's object table
// when they are first drawn with: a change of pen or brush creates the new one in the lowest
// free slot, selects it and deletes the old one. The other state changes (raster operation,
// text colour and alignment, background colour and mode) are written when they change, and
// the current position is written before a line that does not start where the last one ended.
class CMetaFileDC : public CDC {
 public:
  CMetaFileDC();
  ~CMetaFileDC() override;

  // Creates (or empties) the file and writes its header; FALSE with the error filled in when
  // the file cannot be made. The old file stays as it was until Close has written the new one.
  BOOL Create(const char* fileName, CFileException* error = nullptr);
  // The DC that answers questions about the device (capabilities); not owned.
  void SetAttribDC(CDC* dc) { m_attrib = dc; }
  CDC* GetAttribDC() const { return m_attrib; }

  // The logical window: origin and extent (previous values returned).
  POINT SetWindowOrg(int x, int y);
  SIZE SetWindowExt(int cx, int cy);

  // Ends the metafile: the file is complete and closed. Throws CFileException when it cannot
  // be written; FALSE when none was open.
  BOOL Close();
  BOOL IsOpen() const { return m_file != nullptr; }

  int GetDeviceCaps(int index) const override;

  // The record kinds written.
  enum : WORD {
    kEof = 0x0000,
    kSetBkColor = 0x0201,
    kSetBkMode = 0x0102,
    kSetRop2 = 0x0104,
    kSetTextAlign = 0x012E,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kLineTo = 0x0213,
    kMoveTo = 0x0214,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kEllipse = 0x0418,
    kRectangle = 0x041B,
    kTextOut = 0x0521,
    kPatBlt = 0x061D,
    kSelectObject = 0x012D,
    kDeleteObject = 0x01F0,
    kCreatePenIndirect = 0x02FA,
    kCreateBrushIndirect = 0x02FC,
  };

 protected:
  void DoLine(POINT from, POINT to) override;
  void DoRectangle(const RECT& r) override;
  void DoEllipse(const RECT& r) override;
  void DoPolygon(const POINT* points, int count) override;
  void DoPolyline(const POINT* points, int count) override;
  void DoFillRect(const RECT& r, const CBrush& brush) override;
  void DoTextOut(POINT at, const CString& text) override;
  void OnStateChanged() override;

 private:
  struct PenState {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = RGB(0, 0, 0);
    bool operator==(const PenState&) const = default;
  };
  struct BrushState {
    int style = BS_SOLID;
    COLORREF color = RGB(255, 255, 255);
    bool operator==(const BrushState&) const = default;
  };

  // One record: the size in words, the function, the parameter words.
  void Record(WORD function, const std::vector<WORD>& params);
  // The pen and brush of the DC's state are the metafile's (objects created and selected).
  void SyncObjects();
  void SelectPen(const PenState& pen);
  void SelectBrush(const BrushState& brush);
  // The lowest free slot of the object table, taken.
  WORD TakeSlot();
  void FreeSlot(WORD slot);
  void WriteWords(const std::vector<WORD>& words);

  std::unique_ptr<CFile> m_file;
  CDC* m_attrib = nullptr;
  POINT m_windowOrg{0, 0};
  SIZE m_windowExt{1, 1};
  // What the metafile holds so far (a player starts from a DC's defaults).
  PenState m_pen;
  BrushState m_brush;
  int m_penSlot = -1;
  int m_brushSlot = -1;
  int m_rop = R2_COPYPEN;
  COLORREF m_textColor = RGB(0, 0, 0);
  UINT m_textAlign = TA_LEFT | TA_TOP;
  COLORREF m_bkColor = RGB(255, 255, 255);
  int m_bkMode = OPAQUE;
  POINT m_pos{0, 0};
  std::vector<bool> m_slots;
  // Header fields gathered while writing: size in words, largest record in words.
  std::uint32_t m_sizeWords = 0;
  std::uint32_t m_maxRecord = 0;
};
