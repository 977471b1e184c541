// View records: the version 3 bytes, placement scaling to the MDI client, versions 1 and 2, unknown versions, quad tiling and reset.
#include <gtest/gtest.h>

#include "scene/camera.h"
#include "scene/view_record.h"
#include "workspace_test_util.h"

using workspace_test::Bytes;
using workspace_test::Load;
using workspace_test::Store;

namespace {

// The projection record of a parallel view without a camera, as the frames write it.
Bytes ProjectionBytes(unsigned type, double cx, double cy, double viewWidth, double worldWidth, RECT client,
                      unsigned version = 3) {
  Bytes b;
  b.Word(version).Byte(type).Word(0);  // null camera: the view's own
  // Version 1 keeps the centre and widths as unsigned 16-bit words, so callers pass it
  // non-negative whole numbers. Later versions keep doubles, which a centre such as 12.5 or -4.0
  // needs.
  if (version == 1)
    b.Word(unsigned(cx)).Word(unsigned(cy)).Word(unsigned(viewWidth)).Word(unsigned(worldWidth));
  else
    b.Double(cx).Double(cy).Double(viewWidth).Double(worldWidth);
  b.Byte(1);  // editing objects shown
  b.Word(unsigned(client.left)).Word(unsigned(client.top)).Word(unsigned(client.right)).Word(unsigned(client.bottom));
  // Only version 3 ends with the culling byte. Adding it for an older version would shift every
  // field that the view record reads after the projection.
  if (version == 3) b.Byte(0);  // no culling
  return b;
}

// Sets just the show command and the rectangle; the other fields keep the defaults of
// KWindowPlacement.
KWindowPlacement Placement(RECT normal, LONG showCommand = 1) {
  KWindowPlacement p;
  p.showCommand = showCommand;
  p.normalPosition = normal;
  return p;
}

}  // namespace

TEST(ViewRecord, WritesVersionThreeWithPlacementInTenThousandths) {
  KViewRecord record;
  // A reference into the record, so the setters below change what Serialize writes.
  KViewTran& projection = record.GetProjection();
  projection.SetViewType(kViewTop);
  projection.SetCenter(12.5, -4.0);
  projection.SetViewWidth(200.0);
  projection.SetClientRect(RECT{0, 0, 499, 399});
  record.SetGridSpacing(5.0);
  record.SetName("Plan");
  KWindowPlacement pixels = Placement(RECT{100, 50, 600, 450}, 3);
  pixels.flags = 2;
  pixels.minPosition = POINT{-32000, -32000};
  pixels.maxPosition = POINT{-4, -4};
  // The client size turns pixels into ten-thousandths. It is not among the expected bytes, so
  // whoever reads the record has to supply a client size of its own.
  record.SetPlacement(pixels, 1000, 800);

  Bytes expected;
  // Two version words follow each other: the view record's own, then the projection's. The world
  // width is not set above, so its default of 1000 is expected.
  expected.Word(3).Append(ProjectionBytes(1, 12.5, -4.0, 200.0, 1000.0, RECT{0, 0, 499, 399}));
  expected.Double(5.0).String("Plan");
  // Length, flags, show command and both positions as given; the rectangle scaled to 1000 x 800.
  expected.Long(44).Long(2).Long(3).Long(-32000).Long(-32000).Long(-4).Long(-4);
  // Left 100 of 1000 gives 1000, top 50 of 800 gives 625, right 600 of 1000 gives 6000 and bottom
  // 450 of 800 gives 5625.
  expected.Long(1000).Long(625).Long(6000).Long(5625);

  EXPECT_EQ(Store([&](CArchive& ar) { record.Serialize(ar); }), expected.b);
}

TEST(ViewRecord, PlacementFollowsTheClientItIsReadIn) {
  struct Case {
    RECT written;
    int writeW, writeH;
    int readW, readH;
    RECT read;
  };
  // Each case goes through two conversions, to ten-thousandths of the writing client and then to
  // pixels of the reading one. In the second case left -7 becomes -70, then -70 * 333 / 10000 =
  // -2.33, kept as -2; right 333 becomes 3330, then 110.89, kept as 110. In the third, left 1 of
  // 802 becomes 12, then 0.96, kept as 0.
  const Case cases[] = {
      // Written with a 1000-pixel client and read with a 500-pixel one: half the width and left.
      {{100, 50, 600, 450}, 1000, 800, 500, 800, {50, 50, 300, 450}},
      // Negative values truncate toward zero.
      {{-7, 0, 333, 1}, 1000, 1000, 333, 1000, {-2, 0, 110, 1}},
      // The same client does not always give the same pixels back: each step truncates.
      {{1, 1, 400, 300}, 802, 602, 802, 602, {0, 0, 399, 299}},
      {{401, 301, 801, 601}, 802, 602, 1604, 301, {801, 150, 1601, 300}},
      // A client of no size gives zero rather than a division's infinity.
      {{10, 10, 20, 20}, 0, 0, 1000, 1000, {0, 0, 0, 0}},
  };
  int i = 0;
  // In the fourth case left 401 is exactly half of 802, yet 801 is expected and not 802: the
  // stored value is 4999, and 4999 * 1604 / 10000 = 801.8. Rounding, or reordering the
  // floating-point steps so that the half comes out as 5000, would change this result.
  for (const Case& c : cases) {
    KViewRecord written;
    written.SetPlacement(Placement(c.written), c.writeW, c.writeH);
    std::vector<BYTE> bytes = Store([&](CArchive& ar) { written.Serialize(ar); });
    KViewRecord read;
    // Load returns the number of bytes left unread, so 0 means the record was consumed to its end.
    EXPECT_EQ(Load(bytes, [&](CArchive& ar) { read.Serialize(ar); }), 0u) << "case " << i;
    EXPECT_EQ(read.GetVersionRead(), 3) << "case " << i;
    EXPECT_EQ(read.GetPlacement(c.readW, c.readH).normalPosition, c.read) << "case " << i;
    ++i;
  }
}

TEST(ViewRecord, ReadsVersionsOneAndTwo) {
  // Version 2: a name, and eleven WORDs scaled like version 3.
  Bytes v2;
  v2.Word(2).Append(ProjectionBytes(3, 1.5, 2.5, 80.0, 900.0, RECT{0, 0, 300, 200}, 2)).Double(20.0).String("Side");
  // Length, flags, show command and the two positions. As signed words 0xFFFF and 0xFFFC would be
  // -1 and -4, but they are expected back as 65535 and 65532.
  v2.Word(44).Word(0).Word(1).Word(0xFFFF).Word(0xFFFF).Word(0xFFFC).Word(0xFFFC);
  v2.Word(1000).Word(625).Word(6000).Word(5625);
  KViewRecord record2;
  ASSERT_EQ(Load(v2.b, [&](CArchive& ar) { record2.Serialize(ar); }), 0u);
  EXPECT_EQ(record2.GetVersionRead(), 2);
  EXPECT_EQ(record2.GetName(), "Side");
  EXPECT_EQ(record2.GetGridSpacing(), 20.0);
  EXPECT_EQ(record2.GetProjection().GetViewType(), kViewRight);
  EXPECT_EQ(record2.GetProjection().GetViewWidth(), 80.0);
  // In a client of 500 x 800 left is 1000 * 500 / 10000 = 50 and top is 625 * 800 / 10000 = 50.
  KWindowPlacement p2 = record2.GetPlacement(500, 800);
  EXPECT_EQ(p2.minPosition, (POINT{65535, 65535})) << "WORDs are zero-extended";
  EXPECT_EQ(p2.maxPosition, (POINT{65532, 65532}));
  EXPECT_EQ(p2.normalPosition, (RECT{50, 50, 300, 450}));

  // Version 1: no name (the view type's), centre and widths as whole numbers, pixels unscaled.
  struct Case {
    unsigned type;
    const char* name;
  };
  const Case cases[] = {{1, "Top"}, {2, "Front"}, {3, "Right"}, {4, "Camera"}};
  int i = 0;
  for (const Case& c : cases) {
    Bytes v1;
    // No string follows the grid spacing here, so the placement words come next; reading a name at
    // this point would swallow the first of them.
    v1.Word(1).Append(ProjectionBytes(c.type, 30, 40, 150, 2000, RECT{0, 0, 120, 90}, 1)).Double(10.0);
    v1.Word(44).Word(0).Word(1).Word(0).Word(0).Word(0).Word(0);
    v1.Word(12).Word(34).Word(456).Word(378);
    KViewRecord record1;
    ASSERT_EQ(Load(v1.b, [&](CArchive& ar) { record1.Serialize(ar); }), 0u) << "case " << i;
    EXPECT_EQ(record1.GetVersionRead(), 1) << "case " << i;
    EXPECT_EQ(record1.GetName(), c.name) << "case " << i;
    EXPECT_FALSE(record1.IsPlacementScaled()) << "case " << i;
    // Different client sizes show that the size passed in has no influence on such a placement.
    for (int w : {500, 1000, 1600})
      EXPECT_EQ(record1.GetPlacement(w, w).normalPosition, (RECT{12, 34, 456, 378})) << "case " << i;
    ++i;
  }
}

TEST(ViewRecord, VersionOneWrittenAgainIsVersionThreeOnTheDefaultClient) {
  Bytes v1;
  v1.Word(1).Append(ProjectionBytes(1, 0, 0, 100, 1000, RECT{}, 1)).Double(10.0);
  v1.Word(44).Word(0).Word(1).Word(0).Word(0).Word(0).Word(0).Word(12).Word(34).Word(456).Word(378);
  KViewRecord record;
  ASSERT_EQ(Load(v1.b, [&](CArchive& ar) { record.Serialize(ar); }), 0u);
  // Writing converts the unscaled pixels by the default client, whose sides are 1000: 12 becomes
  // 120 and 456 becomes 4560. The name derived from the view type is now written as text.
  std::vector<BYTE> again = Store([&](CArchive& ar) { record.Serialize(ar); });
  KViewRecord reread;
  ASSERT_EQ(Load(again, [&](CArchive& ar) { reread.Serialize(ar); }), 0u);
  EXPECT_EQ(reread.GetVersionRead(), 3);
  EXPECT_EQ(reread.GetName(), "Top");
  EXPECT_EQ(reread.GetStoredPlacement().normalPosition, (RECT{120, 340, 4560, 3780}));
  EXPECT_EQ(reread.GetPlacement(KViewRecord::kDefaultClientWidth, KViewRecord::kDefaultClientHeight).normalPosition,
            (RECT{12, 34, 456, 378}));
}

TEST(ViewRecord, UnknownVersionEndsAtItsVersionWord) {
  KViewRecord record;
  record.SetName("Kept");
  record.SetGridSpacing(7.0);
  record.SetPlacement(Placement(RECT{1, 2, 3, 4}), 1000, 1000);
  const KWindowPlacement before = record.GetStoredPlacement();
  // The same record is loaded three times, so a change made by one pass would still show in the
  // next.
  for (unsigned version : {0u, 4u, 0xFFFFu}) {
    Bytes b;
    b.Word(version).Word(0x1234);
    // The word 0x1234 after the version stays unread, which leaves 2 bytes.
    EXPECT_EQ(Load(b.b, [&](CArchive& ar) { record.Serialize(ar); }), 2u) << "version " << version;
    EXPECT_EQ(record.GetVersionRead(), 0) << "version " << version;
    EXPECT_EQ(record.GetName(), "Kept");
    EXPECT_EQ(record.GetGridSpacing(), 7.0);
    EXPECT_EQ(record.GetStoredPlacement(), before);
  }
}

TEST(ViewRecord, TruncatedRecordIsAnArchiveError) {
  KViewRecord written;
  written.SetName("Front");
  const std::vector<BYTE> bytes = Store([&](CArchive& ar) { written.Serialize(ar); });
  // The cuts fall inside the version word, right after it, inside the projection's centre and in
  // the last placement value.
  for (std::size_t cut : {std::size_t(1), std::size_t(2), std::size_t(20), bytes.size() - 1}) {
    std::vector<BYTE> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
    KViewRecord record;
    EXPECT_THROW(Load(part, [&](CArchive& ar) { record.Serialize(ar); }), CArchiveException) << "cut " << cut;
  }
}

TEST(ViewRecord, QuadrantsOfTheMdiClient) {
  struct Case {
    int type;
    RECT rect;
  };
  // An 802 x 602 client gives frames of 400 x 300.
  const Case cases[] = {{kViewTop, {1, 1, 401, 301}},
                        {kViewFront, {1, 302, 401, 602}},
                        {kViewRight, {402, 302, 802, 602}},
                        {kViewCamera, {402, 1, 802, 301}}};
  int i = 0;
  // The quarter follows from the view type. A frame is half the client less one pixel, 802 / 2 - 1
  // = 400 wide, so the left frames span 1 to 401 and the right ones 402 to 802.
  for (const Case& c : cases) {
    EXPECT_EQ(KViewRecord::GetQuadrantRect(c.type, 802, 602), c.rect) << "case " << i;
    ++i;
  }

  // Without windows the default client is used, on which the quarters come back exactly.
  KViewRecord record;
  record.GetProjection().SetViewType(kViewRight);
  // Frames are 1000 / 2 - 1 = 499 pixels here, and 501 is stored as 5010. Tiling also gives the
  // projection a client rectangle of the frame's size, starting at 0, 0.
  record.TileIntoQuadrant(KViewRecord::kDefaultClientWidth, KViewRecord::kDefaultClientHeight);
  EXPECT_EQ(record.GetPlacement(1000, 1000).normalPosition, (RECT{501, 501, 1000, 1000}));
  EXPECT_EQ(record.GetStoredPlacement().normalPosition, (RECT{5010, 5010, 10000, 10000}));
  EXPECT_EQ(record.GetProjection().GetClientRect(), (RECT{0, 0, 499, 499}));
}

TEST(ViewRecord, ResetKeepsTheCentre) {
  KViewRecord record;
  KViewTran& projection = record.GetProjection();
  projection.SetViewType(kViewFront);
  projection.SetCenter(33.0, -12.0);
  projection.SetViewWidth(55.0);
  projection.SetWorldWidth(70.0);
  record.SetGridSpacing(0.5);
  record.SetName("Mine");
  // Reset changes the projection in place, so the reference taken above still shows the result.
  // The view type survives and supplies the new name. The view width becomes 200, not the 100 of a
  // fresh KViewTran.
  record.Reset();
  EXPECT_EQ(projection.GetViewWidth(), 200.0);
  EXPECT_EQ(projection.GetWorldWidth(), 1000.0);
  EXPECT_EQ(record.GetGridSpacing(), 10.0);
  EXPECT_EQ(record.GetName(), "Front");
  EXPECT_EQ(projection.GetCenterX(), 33.0);
  EXPECT_EQ(projection.GetCenterY(), -12.0);
}
