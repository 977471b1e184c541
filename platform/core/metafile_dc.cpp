// The metafile DC: records written as the drawing happens, the header filled in at the end.
#include "platform/core/metafile_dc.h"

#include <algorithm>

#include "platform/core/safe_save.h"

namespace {

// Turns each drawing call of the base device context into a record appended at once to a
// temporary-backed file. Create reserves a zeroed header, Record and WriteWords append while
// keeping the running size and largest record, and Close adds the end record, seeks back to fill
// the header and commits. The members hold what the records so far have established, so state and
// object records are written only on a difference. Pens and brushes share one slot table, whose
// peak length becomes the header's object count.
constexpr WORD kDiskMetafile = 2;
constexpr WORD kHeaderWords = 9;
constexpr WORD kVersion300 = 0x0300;
constexpr DWORD kPatCopy = 0x00F00021u;

// Saturates instead of wrapping: 40000 becomes 32767, and -1 is stored as 0xFFFF. A plain
// narrowing would turn 40000 into -25536.
WORD Coord(LONG v) { return WORD(std::int16_t(std::clamp<LONG>(v, -32768, 32767))); }
WORD Low(DWORD v) { return WORD(v & 0xFFFFu); }
WORD High(DWORD v) { return WORD(v >> 16); }

void PutWord(std::vector<BYTE>& out, WORD w) {
  out.push_back(BYTE(w & 0xFF));
  out.push_back(BYTE(w >> 8));
}

}  // namespace

std::vector<BYTE> KPlaceableHeader::ToBytes() const {
  std::vector<BYTE> out;
  out.reserve(kSize);
  PutWord(out, Low(kKey));
  PutWord(out, High(kKey));
  PutWord(out, 0);  // metafile handle
  PutWord(out, WORD(left));
  PutWord(out, WORD(top));
  PutWord(out, WORD(right));
  PutWord(out, WORD(bottom));
  PutWord(out, unitsPerInch);
  PutWord(out, 0);  // reserved
  PutWord(out, 0);
  PutWord(out, checksum);
  return out;
}

WORD KPlaceableHeader::ComputeChecksum() const {
  const std::vector<BYTE> bytes = ToBytes();
  WORD sum = 0;
  // Ten little-endian words, bytes 0 to 19. The stored checksum sits in bytes 20 and 21, so its
  // present value does not affect the result.
  for (int i = 0; i < 20; i += 2) sum ^= WORD(bytes[std::size_t(i)] | (bytes[std::size_t(i) + 1] << 8));
  return sum;
}

CMetaFileDC::CMetaFileDC() = default;

// A metafile never closed leaves the old file as it was.
CMetaFileDC::~CMetaFileDC() = default;

BOOL CMetaFileDC::Create(const char* fileName, CFileException* error) {
  if (m_file) return FALSE;
  try {
    m_file = std::make_unique<CSafeSaveFile>(CString(fileName));
  } catch (CFileException& e) {
    if (error) *error = e;
    return FALSE;
  }
  m_sizeWords = 0;
  m_maxRecord = 0;
  // Written past Record, so these nine words count towards the file size but not towards the
  // largest record.
  WriteWords(std::vector<WORD>(kHeaderWords, 0));  // filled in by Close
  return TRUE;
}

// Needs an open file, since m_file is used unchecked; Record tests it first.
void CMetaFileDC::WriteWords(const std::vector<WORD>& words) {
  std::vector<BYTE> bytes;
  bytes.reserve(words.size() * 2);
  for (WORD w : words) PutWord(bytes, w);
  m_file->Write(bytes.data(), UINT(bytes.size()));
  m_sizeWords += std::uint32_t(words.size());
}

void CMetaFileDC::Record(WORD function, const std::vector<WORD>& params) {
  if (!m_file) return;
  // The size counts itself (two words) and the function word. A line-to has two parameters, so its
  // record is 5 words: 5, 0, 0x0213, y, x.
  const DWORD size = DWORD(3 + params.size());
  std::vector<WORD> words{Low(size), High(size), function};
  words.insert(words.end(), params.begin(), params.end());
  WriteWords(words);
  m_maxRecord = std::max<std::uint32_t>(m_maxRecord, size);
}

BOOL CMetaFileDC::Close() {
  if (!m_file) return FALSE;
  // Must precede building the header, whose size and largest record include this 3-word record.
  Record(kEof, {});
  const std::vector<WORD> header{kDiskMetafile,
                                 kHeaderWords,
                                 kVersion300,
                                 Low(m_sizeWords),
                                 High(m_sizeWords),
                                 WORD(m_slots.size()),
                                 Low(m_maxRecord),
                                 High(m_maxRecord),
                                 0};
  // Taking the file out first means the DC is no longer open even if a write below throws; the
  // local owner then destroys the file without a commit.
  std::unique_ptr<CFile> file = std::move(m_file);
  file->Seek(0, CFile::begin);
  std::vector<BYTE> bytes;
  for (WORD w : header) PutWord(bytes, w);
  // Written directly, because WriteWords would count the header a second time.
  file->Write(bytes.data(), UINT(bytes.size()));
  // The cast holds because Create is the one place that sets m_file, and it makes a CSafeSaveFile.
  static_cast<CSafeSaveFile&>(*file).Commit();
  return TRUE;
}

POINT CMetaFileDC::SetWindowOrg(int x, int y) {
  const POINT old = m_windowOrg;
  m_windowOrg = POINT{x, y};
  Record(kSetWindowOrg, {Coord(y), Coord(x)});
  return old;
}

SIZE CMetaFileDC::SetWindowExt(int cx, int cy) {
  const SIZE old = m_windowExt;
  m_windowExt = SIZE{cx, cy};
  Record(kSetWindowExt, {Coord(cy), Coord(cx)});
  return old;
}

int CMetaFileDC::GetDeviceCaps(int index) const {
  return m_attrib ? m_attrib->GetDeviceCaps(index) : CDC::GetDeviceCaps(index);
}

// ---- Objects ----

WORD CMetaFileDC::TakeSlot() {
  for (std::size_t i = 0; i < m_slots.size(); ++i)
    if (!m_slots[i]) {
      m_slots[i] = true;
      return WORD(i);
    }
  // The table grows only when every slot is taken and never shrinks, so its size is the most
  // objects alive at once.
  m_slots.push_back(true);
  return WORD(m_slots.size() - 1);
}

void CMetaFileDC::FreeSlot(WORD slot) {
  if (slot < m_slots.size()) m_slots[slot] = false;
}

void CMetaFileDC::SelectPen(const PenState& pen) {
  // A pen equal to the initial default needs no object until a different one has been selected.
  if (pen == m_pen) return;
  const WORD slot = TakeSlot();
  Record(kCreatePenIndirect,
         {WORD(pen.style), Coord(pen.width), 0, Low(pen.color), High(pen.color)});
  // The old pen is deleted only after the new one replaces it, so a selected object is never
  // deleted. With pen in slot 0 and brush in slot 1, the next pen takes 2 and frees 0, which the
  // one after reuses.
  Record(kSelectObject, {slot});
  if (m_penSlot >= 0) {
    Record(kDeleteObject, {WORD(m_penSlot)});
    FreeSlot(WORD(m_penSlot));
  }
  m_penSlot = slot;
  m_pen = pen;
}

void CMetaFileDC::SelectBrush(const BrushState& brush) {
  if (brush == m_brush) return;
  const WORD slot = TakeSlot();
  Record(kCreateBrushIndirect, {WORD(brush.style), Low(brush.color), High(brush.color), 0});
  Record(kSelectObject, {slot});
  if (m_brushSlot >= 0) {
    Record(kDeleteObject, {WORD(m_brushSlot)});
    FreeSlot(WORD(m_brushSlot));
  }
  m_brushSlot = slot;
  m_brush = brush;
}

void CMetaFileDC::SyncObjects() {
  if (const CPen* pen = GetCurrentPen())
    SelectPen(PenState{pen->GetStyle(), pen->GetWidth(), pen->GetColor()});
  // A hollow brush's colour is fixed to black, so two hollow brushes compare equal and cause no
  // new object.
  if (const CBrush* brush = GetCurrentBrush())
    SelectBrush(BrushState{brush->GetStyle(), brush->IsHollow() ? RGB(0, 0, 0) : brush->GetColor()});
}

// ---- State ----

void CMetaFileDC::OnStateChanged() {
  // Changes made before Create are not lost: the next call with an open file compares everything
  // again.
  if (!m_file) return;
  SyncObjects();
  if (GetROP2() != m_rop) {
    m_rop = GetROP2();
    Record(kSetRop2, {WORD(m_rop), 0});
  }
  if (GetTextColor() != m_textColor) {
    m_textColor = GetTextColor();
    Record(kSetTextColor, {Low(m_textColor), High(m_textColor)});
  }
  if (GetTextAlign() != m_textAlign) {
    m_textAlign = GetTextAlign();
    Record(kSetTextAlign, {WORD(m_textAlign), 0});
  }
  if (GetBkColor() != m_bkColor) {
    m_bkColor = GetBkColor();
    Record(kSetBkColor, {Low(m_bkColor), High(m_bkColor)});
  }
  if (GetBkMode() != m_bkMode) {
    m_bkMode = GetBkMode();
    Record(kSetBkMode, {WORD(m_bkMode), 0});
  }
}

// ---- Primitives ----

void CMetaFileDC::DoLine(POINT from, POINT to) {
  // Connected lines share one move: (0,0)-(5,5)-(9,5) from the start position gives two line-to
  // records and no move-to.
  if (!(from == m_pos)) Record(kMoveTo, {Coord(from.y), Coord(from.x)});
  Record(kLineTo, {Coord(to.y), Coord(to.x)});
  m_pos = to;
}

void CMetaFileDC::DoRectangle(const RECT& r) {
  Record(kRectangle, {Coord(r.bottom), Coord(r.right), Coord(r.top), Coord(r.left)});
}

void CMetaFileDC::DoEllipse(const RECT& r) {
  Record(kEllipse, {Coord(r.bottom), Coord(r.right), Coord(r.top), Coord(r.left)});
}

void CMetaFileDC::DoPolygon(const POINT* points, int count) {
  // The stored count and the loop share the limit 32767, so they agree; further points are
  // dropped. Points go x first, unlike the y-first order of the other records.
  std::vector<WORD> params{WORD(std::min(count, 0x7FFF))};
  for (int i = 0; i < count && i < 0x7FFF; ++i) {
    params.push_back(Coord(points[i].x));
    params.push_back(Coord(points[i].y));
  }
  Record(kPolygon, params);
}

void CMetaFileDC::DoPolyline(const POINT* points, int count) {
  std::vector<WORD> params{WORD(std::min(count, 0x7FFF))};
  for (int i = 0; i < count && i < 0x7FFF; ++i) {
    params.push_back(Coord(points[i].x));
    params.push_back(Coord(points[i].y));
  }
  Record(kPolyline, params);
}

void CMetaFileDC::DoFillRect(const RECT& r, const CBrush& brush) {
  // A pattern copy with the fill brush, then the DC's own brush again.
  SelectBrush(BrushState{brush.GetStyle(), brush.IsHollow() ? RGB(0, 0, 0) : brush.GetColor()});
  Record(kPatBlt, {Low(kPatCopy), High(kPatCopy), Coord(r.bottom - r.top), Coord(r.right - r.left), Coord(r.top),
                   Coord(r.left)});
  // Writes nothing when the fill brush equals the DC's own.
  SyncObjects();
}

void CMetaFileDC::DoTextOut(POINT at, const CString& text) {
  const int length = std::min(text.GetLength(), 0x7FFF);
  std::vector<WORD> params{WORD(length)};
  const char* s = text;
  for (int i = 0; i < length; i += 2) {
    // The byte casts stop characters from 0x80 up from sign-extending into the other half of the
    // word. An odd length is padded: "abc" gives two words, the last with a zero high byte, while
    // the count stays 3.
    const BYTE lo = BYTE(s[i]);
    const BYTE hi = i + 1 < length ? BYTE(s[i + 1]) : 0;
    params.push_back(WORD(lo | (hi << 8)));
  }
  params.push_back(Coord(at.y));
  params.push_back(Coord(at.x));
  Record(kTextOut, params);
}
