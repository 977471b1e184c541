// Colour maps: the lookup at and between segment positions, and the map's record.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "appearance/colormap.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"

namespace {
constexpr int S = ColorMapSegment::Solid;
constexpr int L = ColorMapSegment::Linear;
constexpr int E = ColorMapSegment::Empty;

struct Seg {
  int index, type;
  KColor color;
};

ColorMap MakeMap(std::initializer_list<Seg> segments) {
  ColorMap map;
  for (const Seg& s : segments) map.SetSegment(s.index, s.type, s.color);
  return map;
}

std::vector<BYTE> Store(ColorMap& map) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  map.Archive(ar);
  ar.Close();
  return file.Data();
}

void Load(ColorMap& map, const std::vector<BYTE>& bytes, std::uint64_t* consumed = nullptr) {
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  map.Archive(ar);
  if (consumed) {
    // What the archive has not handed out yet is still unread.
    std::uint64_t rest = 0;
    while (ar.CanRead(rest + 1)) ++rest;
    *consumed = bytes.size() - rest;
  }
}

template <class T>
void Put(std::vector<BYTE>& out, T v) {
  BYTE b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  out.insert(out.end(), b, b + sizeof(T));
}
}  // namespace

TEST(ColorMap, NewMapIsBlackEverywhere) {
  ColorMap map;
  for (double t : {-1.0, 0.0, 0.05, 0.5, 0.99, 1.0, 2.0}) {
    const KColor c = map.GetColor(t);
    EXPECT_TRUE(c.x == 0.0 && c.y == 0.0 && c.z == 0.0) << "t " << t;
  }
  for (int i = 0; i < ColorMap::kSegments; ++i) EXPECT_EQ(map.GetSegment(i).GetType(), E) << "segment " << i;
}

TEST(ColorMap, LookupTable) {
  const KColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), white(255, 255, 255), black(0, 0, 0);
  const ColorMap redBlue = MakeMap({{4, L, red}, {8, L, blue}});
  const ColorMap solids = MakeMap({{10, S, green}, {11, S, blue}});
  const ColorMap lastOnly = MakeMap({{20, S, white}});
  const ColorMap firstLinear = MakeMap({{0, L, red}});
  const ColorMap laterLinear = MakeMap({{2, L, KColor(100, 0, 0)}});
  const ColorMap skipsEmpty = MakeMap({{3, S, red}, {5, E, green}, {7, L, blue}});
  const ColorMap ninetyFive = MakeMap({{19, S, red}});
  struct Case {
    const ColorMap* map;
    double t;
    KColor expected;
  };
  const Case cases[] = {
      // Linear segments: exact positions give the segment's colour (f = 1); between them a blend.
      {&redBlue, 0.2, red},
      {&redBlue, 0.39999999999999997, blue},
      {&redBlue, 0.3, KColor(127.5, 0, 127.5)},
      {&redBlue, 0.1, KColor(127.5, 0, 0)},  // from black at 0
      {&redBlue, 0.0, black},
      {&redBlue, 0.4, black},  // just beyond segment 8
      {&redBlue, 0.5, black},
      // Solid segments colour the stretch up to and including their own position.
      {&solids, 0.3, green},
      {&solids, 0.49999999999999994, green},
      {&solids, 0.5, blue},  // beyond segment 10's summed position
      {&solids, 0.5499999999999999, blue},
      {&solids, 0.55, black},
      // Segment 20 lies at 1.0000000000000002.
      {&lastOnly, -5.0, white},
      {&lastOnly, 1.0, white},
      {&lastOnly, 1.0000000000000002, white},
      {&lastOnly, 1.0000000000000004, black},
      {&ninetyFive, 0.95, red},
      {&ninetyFive, 1.0, black},
      // Segment 0 gives its colour whatever its type; below it too.
      {&firstLinear, -1.0, red},
      {&firstLinear, 0.0, red},
      {&firstLinear, 0.01, black},
      // A first Linear segment beyond 0 blends from black at 0 and extrapolates below 0.
      {&laterLinear, 0.0, black},
      {&laterLinear, 0.05, KColor(50, 0, 0)},
      {&laterLinear, -0.1, KColor(-100, 0, 0)},
      // Empty segments are skipped, whatever colour they carry.
      {&skipsEmpty, 0.25, KColor(255 * 0.5, 0, 255 * 0.5)},
      {&skipsEmpty, 0.1, red},
      {&skipsEmpty, 0.35, blue},
      {&skipsEmpty, 0.36, black},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const KColor c = cases[i].map->GetColor(cases[i].t);
    EXPECT_NEAR(c.x, cases[i].expected.x, 1e-9) << "case " << i;
    EXPECT_NEAR(c.y, cases[i].expected.y, 1e-9) << "case " << i;
    EXPECT_NEAR(c.z, cases[i].expected.z, 1e-9) << "case " << i;
  }
}

TEST(ColorMap, BlendUsesTheSummedPositions) {
  // Between segment 3 (0.15000000000000002) and segment 8 (0.39999999999999997) the weight
  // comes from those sums, not from 3/20 and 8/20.
  const ColorMap map = MakeMap({{3, S, KColor(0, 0, 0)}, {8, L, KColor(200, 0, 0)}});
  const double t = 0.3;
  const double f = (t - 0.15000000000000002) / (0.39999999999999997 - 0.15000000000000002);
  EXPECT_EQ(map.GetColor(t).x, 200.0 * f);
}

TEST(ColorMap, RecordIsVersionThenTwentyOneSegments) {
  ColorMap map = MakeMap({{0, S, KColor(1, 2, 3)}, {7, L, KColor(255, 128.5, 0)}, {20, S, KColor(9, 8, 7)}});
  const std::vector<BYTE> bytes = Store(map);
  ASSERT_EQ(bytes.size(), 590u);

  std::vector<BYTE> expected;
  Put<WORD>(expected, 1);
  for (int i = 0; i < ColorMap::kSegments; ++i) {
    const ColorMapSegment& s = map.GetSegment(i);
    Put<WORD>(expected, 1);
    Put<WORD>(expected, s.GetType());
    Put<double>(expected, s.GetColor().x);
    Put<double>(expected, s.GetColor().y);
    Put<double>(expected, s.GetColor().z);
  }
  EXPECT_EQ(bytes, expected);
  // Segment 7's type and the start of its colour, by position.
  EXPECT_EQ(bytes[2 + 7 * 28 + 2], L);
  double green = 0;
  std::memcpy(&green, &bytes[2 + 7 * 28 + 4 + 8], 8);
  EXPECT_EQ(green, 128.5);

  ColorMap back;
  Load(back, bytes);
  for (int i = 0; i < ColorMap::kSegments; ++i) {
    EXPECT_EQ(back.GetSegment(i).GetType(), map.GetSegment(i).GetType()) << "segment " << i;
    EXPECT_TRUE(back.GetSegmentColor(i).IsEqual(map.GetSegmentColor(i), 0.0)) << "segment " << i;
  }
}

TEST(ColorMap, UnknownVersionsKeepWhatTheMapHeld) {
  // A map version other than 1 consumes only its WORD.
  ColorMap map = MakeMap({{5, S, KColor(10, 20, 30)}});
  std::vector<BYTE> bytes;
  Put<WORD>(bytes, 2);
  for (int i = 0; i < 40; ++i) bytes.push_back(0xAB);
  std::uint64_t consumed = 0;
  Load(map, bytes, &consumed);
  EXPECT_EQ(consumed, 2u);
  EXPECT_EQ(map.GetSegment(5).GetType(), S);
  EXPECT_EQ(map.GetSegmentColor(5).y, 20.0);

  // A segment version other than 1 consumes only that WORD; the next segment follows it.
  ColorMap source = MakeMap({{0, L, KColor(1, 1, 1)}, {2, S, KColor(7, 7, 7)}});
  std::vector<BYTE> stored = Store(source);
  std::vector<BYTE> damaged(stored.begin(), stored.begin() + 2 + 28);  // map version, segment 0
  Put<WORD>(damaged, 3);                                              // segment 1: unknown version
  damaged.insert(damaged.end(), stored.begin() + 2 + 2 * 28, stored.end() - 28);  // segments 2 to 19
  Put<WORD>(damaged, 1);  // segment 20
  Put<WORD>(damaged, S);
  Put<double>(damaged, 4);
  Put<double>(damaged, 5);
  Put<double>(damaged, 6);
  ColorMap target = MakeMap({{1, S, KColor(50, 60, 70)}});
  Load(target, damaged, &consumed);
  EXPECT_EQ(consumed, damaged.size());
  EXPECT_EQ(target.GetSegment(0).GetType(), L);
  EXPECT_EQ(target.GetSegment(1).GetType(), S);  // kept
  EXPECT_EQ(target.GetSegmentColor(1).z, 70.0);
  EXPECT_EQ(target.GetSegment(2).GetType(), S);
  EXPECT_EQ(target.GetSegmentColor(2).x, 7.0);
  EXPECT_EQ(target.GetSegment(3).GetType(), E);
  EXPECT_EQ(target.GetSegment(20).GetType(), S);
  EXPECT_EQ(target.GetSegmentColor(20).z, 6.0);
}

TEST(ColorMap, TruncatedRecordFailsAsEndOfFile) {
  ColorMap source = MakeMap({{4, S, KColor(1, 2, 3)}});
  std::vector<BYTE> bytes = Store(source);
  bytes.resize(300);
  ColorMap map;
  EXPECT_THROW(Load(map, bytes), CArchiveException);
}

TEST(ColorMap, ClassesAreCreatableByName) {
  for (const char* name : {"ColorMap", "ColorMapSegment"}) {
    const CRuntimeClass* cls = CRuntimeClass::FromName(name);
    ASSERT_NE(cls, nullptr) << name;
    EXPECT_EQ(cls->m_wSchema, 0) << name;
    std::unique_ptr<CObject> obj(cls->CreateObject());
    EXPECT_TRUE(obj->IsKindOf(cls)) << name;
  }
  // Copies carry type and colour of every segment.
  ColorMap a = MakeMap({{6, L, KColor(3, 4, 5)}});
  ColorMap b;
  b = a;
  EXPECT_EQ(b.GetSegment(6).GetType(), L);
  EXPECT_EQ(b.GetSegmentColor(6).z, 5.0);
}

TEST(ColorMap, DrawPaintsOneColumnPerPixel) {
  // Segment 10 up to t = 0.49999999999999994, then segment 20, whose components out of 0..255
  // give their low 8 bits after truncation.
  const ColorMap map = MakeMap({{10, S, KColor(1, 2, 3)}, {20, S, KColor(256 + 5, -1.5, 20.9)}});
  CRecordingDC dc;
  map.Draw(dc, 10, 5, 14, 8);
  const auto fills = dc.RecordsOf(CRecordingDC::Op::FillRect);
  ASSERT_EQ(fills.size(), 4u);
  const COLORREF expected[] = {RGB(1, 2, 3), RGB(1, 2, 3), RGB(5, 255, 20), RGB(5, 255, 20)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(fills[i].points[0].x, 10 + i) << "column " << i;
    EXPECT_EQ(fills[i].points[0].y, 5) << "column " << i;
    EXPECT_EQ(fills[i].points[1].x, 11 + i) << "column " << i;
    EXPECT_EQ(fills[i].points[1].y, 9) << "column " << i;
    EXPECT_EQ(fills[i].brush.GetColor(), expected[i]) << "column " << i;
  }
  dc.Clear();
  map.Draw(dc, 14, 5, 14, 8);
  map.Draw(dc, 20, 5, 10, 8);
  EXPECT_TRUE(dc.Records().empty());
}
