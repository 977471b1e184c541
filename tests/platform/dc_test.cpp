// Device-context state, stock objects and the recording DC.
#include <gtest/gtest.h>

#include "platform/core/dc.h"

namespace {

using Op = CRecordingDC::Op;

// Exercises the state a drawing context keeps and what the recording context stores for each
// drawing call. The earlier tests read defaults, swap pens and brushes, and check that selections
// and setters hand back the previous value. The later ones draw, then read Records() back, where
// an entry holds the points together with the pen, brush, raster operation or text state in force
// at that moment. Selection works by pointer, so pointer equality tells which object is current,
// and a selected object has to outlive its selection.
TEST(DeviceContext, NewContextStartsInTheDefaultState) {
  CRecordingDC dc;
  EXPECT_EQ(dc.GetCurrentPen(), CGdiObject::GetStockObject(BLACK_PEN));
  EXPECT_EQ(dc.GetCurrentBrush(), CGdiObject::GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
  EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetTextAlign(), UINT(TA_LEFT | TA_TOP));
  EXPECT_EQ(dc.GetBkMode(), OPAQUE);
  EXPECT_EQ(dc.GetCurrentPosition(), (POINT{0, 0}));
}

// The table gives each stock index its kind, style and colour. The kind decides which cast the
// loop uses to read the look back.
TEST(DeviceContext, StockObjectsHaveTheirFixedLook) {
  struct Case {
    int index;
    CGdiObject::Kind kind;
    int style;
    COLORREF color;
  } cases[] = {
      {WHITE_BRUSH, CGdiObject::kBrush, BS_SOLID, RGB(255, 255, 255)},
      {LTGRAY_BRUSH, CGdiObject::kBrush, BS_SOLID, RGB(192, 192, 192)},
      {GRAY_BRUSH, CGdiObject::kBrush, BS_SOLID, RGB(128, 128, 128)},
      {DKGRAY_BRUSH, CGdiObject::kBrush, BS_SOLID, RGB(64, 64, 64)},
      {BLACK_BRUSH, CGdiObject::kBrush, BS_SOLID, RGB(0, 0, 0)},
      {HOLLOW_BRUSH, CGdiObject::kBrush, BS_NULL, RGB(0, 0, 0)},
      {WHITE_PEN, CGdiObject::kPen, PS_SOLID, RGB(255, 255, 255)},
      {BLACK_PEN, CGdiObject::kPen, PS_SOLID, RGB(0, 0, 0)},
      {NULL_PEN, CGdiObject::kPen, PS_NULL, RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    CGdiObject* obj = CGdiObject::GetStockObject(c.index);
    // A fatal check, because the lines after it dereference the pointer.
    ASSERT_NE(obj, nullptr) << "stock " << c.index;
    EXPECT_EQ(obj->GetKind(), c.kind) << "stock " << c.index;
    EXPECT_EQ(obj->GetStockIndex(), c.index) << "stock " << c.index;
    // Asking twice must give the same address. The other tests rely on this when they compare a
    // current pen or brush with GetStockObject.
    EXPECT_EQ(obj, CGdiObject::GetStockObject(c.index)) << "stock objects are shared";
    if (c.kind == CGdiObject::kPen) {
      auto* pen = static_cast<CPen*>(obj);
      EXPECT_EQ(pen->GetStyle(), c.style) << "stock " << c.index;
      EXPECT_EQ(pen->GetColor(), c.color) << "stock " << c.index;
      EXPECT_EQ(pen->GetWidth(), 1) << "stock " << c.index;
    } else {
      auto* brush = static_cast<CBrush*>(obj);
      EXPECT_EQ(brush->GetStyle(), c.style) << "stock " << c.index;
      // A hollow brush has no colour to compare, so the colour in its table row is only a filler.
      if (c.style == BS_SOLID) {
        EXPECT_EQ(brush->GetColor(), c.color) << "stock " << c.index;
      }
    }
  }
  // In the Win32 numbering the nine objects above have the indexes 0 to 8, so -1 and 9 are the
  // nearest values outside them.
  EXPECT_EQ(CGdiObject::GetStockObject(-1), nullptr);
  EXPECT_EQ(CGdiObject::GetStockObject(9), nullptr);
}

// Stock objects are shared, so a create call that succeeded on one would change the look for
// everyone holding it. The call has to return FALSE and leave the old style and colour in place.
TEST(DeviceContext, StockObjectsCannotBeRedefined) {
  auto* black = static_cast<CPen*>(CGdiObject::GetStockObject(BLACK_PEN));
  EXPECT_FALSE(black->CreatePen(PS_DASH, 3, RGB(1, 2, 3)));
  EXPECT_EQ(black->GetStyle(), PS_SOLID);
  EXPECT_EQ(black->GetColor(), RGB(0, 0, 0));
  auto* white = static_cast<CBrush*>(CGdiObject::GetStockObject(WHITE_BRUSH));
  EXPECT_FALSE(white->CreateSolidBrush(RGB(1, 2, 3)));
  EXPECT_EQ(white->GetColor(), RGB(255, 255, 255));
}

TEST(DeviceContext, SelectObjectReturnsThePreviousObjectOfItsKind) {
  CRecordingDC dc;
  CPen red(PS_SOLID, 1, RGB(255, 0, 0));
  CPen dashed(PS_DASH, 1, RGB(128, 128, 128));
  CBrush green(RGB(0, 255, 0));

  CPen* stockBlack = dc.GetCurrentPen();
  // Each selection returns what it replaced: red pushes out the stock black pen, then dashed
  // pushes out red.
  EXPECT_EQ(dc.SelectObject(&red), stockBlack);
  EXPECT_EQ(dc.SelectObject(&dashed), &red);
  // A brush selection does not disturb the pen, and the other way round.
  EXPECT_EQ(dc.SelectObject(&green), CGdiObject::GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(dc.GetCurrentPen(), &dashed);
  // The kind of the stock object picks the slot: the white pen replaces the dashed pen and leaves
  // the green brush, then the hollow brush replaces the green one.
  EXPECT_EQ(dc.SelectStockObject(WHITE_PEN), &dashed);
  EXPECT_EQ(dc.GetCurrentBrush(), &green);
  EXPECT_EQ(dc.SelectStockObject(HOLLOW_BRUSH), &green);
  EXPECT_TRUE(dc.GetCurrentBrush()->IsHollow());
  // Through the general object, as a returned previous object is selected back.
  CGdiObject* previous = dc.SelectStockObject(BLACK_PEN);
  EXPECT_EQ(previous, CGdiObject::GetStockObject(WHITE_PEN));
  // The static type here is CGdiObject, so the pen slot has to be found from the object's own
  // kind. The white pen goes back in and the black one comes out.
  EXPECT_EQ(dc.SelectObject(previous), CGdiObject::GetStockObject(BLACK_PEN));
  EXPECT_EQ(dc.GetCurrentPen(), CGdiObject::GetStockObject(WHITE_PEN));

  // Nothing to select changes nothing.
  EXPECT_EQ(dc.SelectObject(static_cast<CPen*>(nullptr)), dc.GetCurrentPen());
  // An unknown index gives a null result, unlike the null pen above, which returns the pen that
  // stays current.
  EXPECT_EQ(dc.SelectStockObject(42), nullptr);
  EXPECT_EQ(dc.GetCurrentPen(), CGdiObject::GetStockObject(WHITE_PEN));
}

TEST(DeviceContext, StateSettersReturnThePreviousValue) {
  CRecordingDC dc;
  EXPECT_EQ(dc.SetROP2(R2_NOT), R2_COPYPEN);
  EXPECT_EQ(dc.SetROP2(R2_XORPEN), R2_NOT);
  // An unknown raster operation is refused and changes nothing.
  EXPECT_EQ(dc.SetROP2(0), 0);
  // The Win32 raster operations run from 1 to 16, so 0 and 17 lie just outside. A result of 0 can
  // therefore mean refusal without being mistaken for a previous mode.
  EXPECT_EQ(dc.SetROP2(17), 0);
  EXPECT_EQ(dc.GetROP2(), R2_XORPEN);
  EXPECT_EQ(dc.SetTextColor(RGB(255, 255, 255)), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetTextColor(), RGB(255, 255, 255));
  EXPECT_EQ(dc.SetTextAlign(TA_CENTER | TA_BASELINE), UINT(TA_LEFT | TA_TOP));
  EXPECT_EQ(dc.GetTextAlign(), UINT(TA_CENTER | TA_BASELINE));
  EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
  // The refused mode returns 0 and the TRANSPARENT set one line earlier stays.
  EXPECT_EQ(dc.SetBkMode(7), 0);
  EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
  EXPECT_EQ(dc.SetBkColor(RGB(1, 2, 3)), RGB(255, 255, 255));
}

TEST(RecordingDC, LinesRecordTheirSegmentsPenAndRasterOperation) {
  CRecordingDC dc;
  CPen grey(PS_SOLID, 1, RGB(128, 128, 128));
  EXPECT_EQ(dc.MoveTo(1, 2), (POINT{0, 0}));
  dc.LineTo(3, 4);
  dc.SelectObject(&grey);
  dc.SetROP2(R2_NOT);
  dc.LineTo(POINT{5, 6});
  EXPECT_EQ(dc.GetCurrentPosition(), (POINT{5, 6}));
  EXPECT_EQ(dc.MoveTo(POINT{7, 8}), (POINT{5, 6}));

  const auto& r = dc.Records();
  // Only the two LineTo calls leave records; MoveTo just changes the current position.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].op, Op::Line);
  EXPECT_EQ(r[0].points, (std::vector<POINT>{{1, 2}, {3, 4}}));
  EXPECT_EQ(r[0].penObject, CGdiObject::GetStockObject(BLACK_PEN));
  EXPECT_EQ(r[0].rop, R2_COPYPEN);
  // The second segment starts where the first ended, since LineTo moves the current position to
  // its end point.
  EXPECT_EQ(r[1].points, (std::vector<POINT>{{3, 4}, {5, 6}}));
  EXPECT_EQ(r[1].penObject, &grey);
  EXPECT_EQ(r[1].pen.GetColor(), RGB(128, 128, 128));
  EXPECT_EQ(r[1].rop, R2_NOT);
}

TEST(RecordingDC, ShapesAndTextRecordTheStateTheyWereDrawnIn) {
  CRecordingDC dc;
  CBrush red(RGB(255, 50, 50));
  dc.SelectObject(&red);
  dc.Rectangle(1, 2, 6, 7);
  dc.SelectStockObject(HOLLOW_BRUSH);
  dc.Ellipse(RECT{0, 0, 4, 4});
  const POINT tri[3] = {{0, 0}, {4, 0}, {0, 4}};
  EXPECT_TRUE(dc.Polygon(tri, 3));
  EXPECT_TRUE(dc.Polyline(tri, 2));
  // A polygon of one point and a null point array are refused, and neither leaves a record. That
  // is why eight drawing calls give six records below.
  EXPECT_FALSE(dc.Polygon(tri, 1));
  EXPECT_FALSE(dc.Polyline(nullptr, 3));
  dc.FillRect(RECT{2, 3, 5, 6}, &red);
  dc.SetTextColor(RGB(255, 255, 255));
  dc.SetTextAlign(TA_CENTER | TA_BASELINE);
  dc.TextOut(10, 20, "x");

  const auto& r = dc.Records();
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0].op, Op::Rectangle);
  EXPECT_EQ(r[0].points, (std::vector<POINT>{{1, 2}, {6, 7}}));
  EXPECT_EQ(r[0].brushObject, &red);
  EXPECT_EQ(r[1].op, Op::Ellipse);
  EXPECT_TRUE(r[1].brush.IsHollow());
  EXPECT_EQ(r[2].op, Op::Polygon);
  EXPECT_EQ(r[2].points.size(), 3u);
  EXPECT_EQ(r[3].op, Op::Polyline);
  EXPECT_EQ(r[3].points.size(), 2u);
  // A fill names its own brush and leaves the selection alone.
  EXPECT_EQ(r[4].op, Op::FillRect);
  EXPECT_EQ(r[4].brushObject, &red);
  EXPECT_EQ(r[4].points, (std::vector<POINT>{{2, 3}, {5, 6}}));
  EXPECT_TRUE(dc.GetCurrentBrush()->IsHollow());
  EXPECT_EQ(r[5].op, Op::TextOut);
  EXPECT_EQ(r[5].text, "x");
  EXPECT_EQ(r[5].points, (std::vector<POINT>{{10, 20}}));
  EXPECT_EQ(r[5].textColor, RGB(255, 255, 255));
  EXPECT_EQ(r[5].textAlign, UINT(TA_CENTER | TA_BASELINE));

  EXPECT_EQ(dc.RecordsOf(Op::Polygon).size(), 1u);
  EXPECT_TRUE(dc.RecordsOf(Op::Line).empty());
  dc.Clear();
  EXPECT_TRUE(dc.Records().empty());
}

// A record keeps a copy of the pen beside the pointer to it. After the inner block the pointer
// would dangle, so only the copy is read here.
TEST(RecordingDC, RecordsStayReadableAfterThePenIsGone) {
  CRecordingDC dc;
  {
    CPen olive(PS_DASH, 1, RGB(128, 128, 0));
    CPen* old = dc.SelectObject(&olive);
    dc.LineTo(3, 3);
    // The context holds a plain pointer to the selected pen, so the old one must go back before
    // olive is destroyed at the end of the block.
    dc.SelectObject(old);
  }
  ASSERT_EQ(dc.Records().size(), 1u);
  EXPECT_EQ(dc.Records()[0].pen.GetColor(), RGB(128, 128, 0));
  EXPECT_EQ(dc.Records()[0].pen.GetStyle(), PS_DASH);
  EXPECT_EQ(dc.GetCurrentPen(), CGdiObject::GetStockObject(BLACK_PEN));
}

}  // namespace
