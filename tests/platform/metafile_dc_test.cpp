// The metafile DC's file, word by word as the Windows metafile format lays it out, and the
// placeable header's bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/metafile_dc.h"
#include "tests/common/temp_dir.h"

namespace {

std::vector<BYTE> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

std::vector<WORD> ReadWords(const std::string& path) {
  const std::vector<BYTE> bytes = ReadBytes(path);
  std::vector<WORD> words;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) words.push_back(WORD(bytes[i] | (bytes[i + 1] << 8)));
  return words;
}

// The nine header words of a disk metafile of version 3.0.
std::vector<WORD> Header(DWORD sizeWords, WORD objects, DWORD maxRecord) {
  return {2, 9, 0x0300, WORD(sizeWords & 0xFFFF), WORD(sizeWords >> 16), objects, WORD(maxRecord & 0xFFFF),
          WORD(maxRecord >> 16), 0};
}

void Append(std::vector<WORD>& out, std::initializer_list<WORD> words) { out.insert(out.end(), words); }

TEST(MetafileDC, WritesHeaderWindowPenLinesTextAndEnd) {
  TempDir dir;
  const std::string path = dir / "view.npm";
  {
    CMetaFileDC dc;
    ASSERT_TRUE(dc.Create(path.c_str()));
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(1024, 768);
    CPen grey(PS_DOT, 1, RGB(128, 128, 128));
    dc.SelectObject(&grey);
    dc.MoveTo(10, 20);
    dc.LineTo(30, 40);
    dc.LineTo(50, 40);  // goes on from where the last line ended: no move
    dc.MoveTo(-5, 70000);  // beyond 16 bits: saturated
    dc.LineTo(0, 0);
    dc.TextOut(5, 6, "Abc");
    ASSERT_TRUE(dc.Close());
  }
  std::vector<WORD> records;
  Append(records, {5, 0, 0x020B, 0, 0});                         // window origin (y, x)
  Append(records, {5, 0, 0x020C, 768, 1024});                    // window extent (y, x)
  Append(records, {8, 0, 0x02FA, 2, 1, 0, 0x8080, 0x0080});      // dotted pen, width 1, grey
  Append(records, {4, 0, 0x012D, 0});                            // selected from slot 0
  Append(records, {5, 0, 0x0214, 20, 10});                       // move to (10, 20)
  Append(records, {5, 0, 0x0213, 40, 30});                       // line to (30, 40)
  Append(records, {5, 0, 0x0213, 40, 50});                       // line to (50, 40)
  Append(records, {5, 0, 0x0214, 32767, WORD(-5)});              // move to (-5, 32767)
  Append(records, {5, 0, 0x0213, 0, 0});                         // line to (0, 0)
  Append(records, {8, 0, 0x0521, 3, 'A' | ('b' << 8), 'c', 6, 5});  // text, padded to words
  Append(records, {3, 0, 0});                                    // end
  std::vector<WORD> expected = Header(DWORD(9 + records.size()), 1, 8);
  expected.insert(expected.end(), records.begin(), records.end());
  EXPECT_EQ(ReadWords(path), expected);
}

TEST(MetafileDC, PenAndBrushChangesReuseTheLowestFreeSlotAndStateIsWrittenOnChange) {
  TempDir dir;
  const std::string path = dir / "objects.npm";
  {
    CMetaFileDC dc;
    ASSERT_TRUE(dc.Create(path.c_str()));
    CPen red(PS_SOLID, 2, RGB(255, 50, 50));
    CPen same(PS_SOLID, 2, RGB(255, 50, 50));
    dc.SelectObject(&red);
    dc.SelectObject(&same);  // looks the same: nothing new
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(NULL_BRUSH);
    dc.SetROP2(R2_NOT);
    dc.SetROP2(R2_NOT);  // unchanged: not written again
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetTextAlign(TA_BASELINE);
    dc.SetBkMode(TRANSPARENT);
    dc.Rectangle(1, 2, 3, 4);
    dc.Ellipse(5, 6, 7, 8);
    const POINT triangle[] = {{1, 2}, {3, 4}, {5, -6}};
    dc.Polygon(triangle, 3);
    dc.Polyline(triangle, 2);
    ASSERT_TRUE(dc.Close());
  }
  std::vector<WORD> records;
  Append(records, {8, 0, 0x02FA, 0, 2, 0, 0x32FF, 0x0032});  // red pen into slot 0
  Append(records, {4, 0, 0x012D, 0});
  Append(records, {8, 0, 0x02FA, 0, 1, 0, 0, 0});            // black pen into slot 1
  Append(records, {4, 0, 0x012D, 1});
  Append(records, {4, 0, 0x01F0, 0});                        // the red one deleted
  Append(records, {7, 0, 0x02FC, 1, 0, 0, 0});               // hollow brush into slot 0
  Append(records, {4, 0, 0x012D, 0});
  Append(records, {5, 0, 0x0104, 6, 0});                     // R2_NOT
  Append(records, {5, 0, 0x0209, 0xFFFF, 0x00FF});           // white text
  Append(records, {5, 0, 0x012E, 24, 0});                    // baseline
  Append(records, {5, 0, 0x0102, 1, 0});                     // transparent
  Append(records, {7, 0, 0x041B, 4, 3, 2, 1});               // bottom, right, top, left
  Append(records, {7, 0, 0x0418, 8, 7, 6, 5});
  Append(records, {10, 0, 0x0324, 3, 1, 2, 3, 4, 5, WORD(-6)});  // count, then x, y pairs
  Append(records, {8, 0, 0x0325, 2, 1, 2, 3, 4});
  Append(records, {3, 0, 0});
  std::vector<WORD> expected = Header(DWORD(9 + records.size()), 2, 10);
  expected.insert(expected.end(), records.begin(), records.end());
  EXPECT_EQ(ReadWords(path), expected);
}

TEST(MetafileDC, FailuresLeaveNoPartialFile) {
  TempDir dir;
  CMetaFileDC missingFolder;
  CFileException error;
  EXPECT_FALSE(missingFolder.Create((dir / "no-such-folder/view.npm").c_str(), &error));
  EXPECT_NE(error.m_cause, CFileException::none);
  EXPECT_FALSE(missingFolder.Close());

  // A metafile never closed keeps the file that was there before.
  const std::string path = dir / "kept.npm";
  { std::ofstream(path, std::ios::binary) << "old"; }
  {
    CMetaFileDC dc;
    ASSERT_TRUE(dc.Create(path.c_str()));
    dc.LineTo(1, 1);
  }
  EXPECT_EQ(ReadBytes(path), (std::vector<BYTE>{'o', 'l', 'd'}));
}

TEST(PlaceableHeader, BytesAreLittleEndianInFieldOrderWithTheChecksumGiven) {
  KPlaceableHeader header;
  header.right = 5100;
  header.bottom = 3840;
  header.unitsPerInch = 1000;
  const std::vector<BYTE> expected{0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xEC,
                                   0x13, 0x00, 0x0F, 0xE8, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(header.ToBytes(), expected);
  // The XOR of the first ten words: CDD7 ^ 9AC6 ^ 13EC ^ 0F00 ^ 03E8.
  EXPECT_EQ(header.ComputeChecksum(), WORD(0xCDD7 ^ 0x9AC6 ^ 0x13EC ^ 0x0F00 ^ 0x03E8));
  header.checksum = 0xBEEF;
  EXPECT_EQ(header.ToBytes()[20], 0xEF);
  EXPECT_EQ(header.ToBytes()[21], 0xBE);
}

}  // namespace
