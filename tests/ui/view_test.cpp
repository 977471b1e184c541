// Views: pixels of the back buffer through the view's device contexts, the copy to the screen, input as
// design messages, mouse capture, timers on a manual clock, cursors and scroll bars.
#include <QMouseEvent>
#include <QScrollBar>

#include "platform/core/dib.h"
#include "platform/ui/timer.h"
#include "platform/ui/window_dc.h"
#include "platform/ui/wnd_p.h"
#include "tests/ui/ui_fixture.h"

namespace {
// The fixture opens one document and moves its frame to a fixed size, and the tests then work on
// that document's view. Drawing goes in as a callback through CTestView::Drawing(), runs when the
// view paints, and is checked with GetBufferPixel. Input goes in as Qt mouse events sent to the
// client widget and is checked in the view's m_messages. The callback is shared by all views, so
// it has to be installed before the Invalidate and UpdateWindow that run it, and cleared after the
// test. Buffer pixels read as 0xRRGGBB, while RGB() keeps red in the low byte.
constexpr DWORD kWhite = 0xFFFFFF;
constexpr DWORD kBlack = 0x000000;

class ViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    m_doc = NewDocument(kAlpha);
    ASSERT_NE(m_doc, nullptr);
    m_view = ViewOf(m_doc);
    FrameOf(m_doc)->MoveWindow(0, 0, 300, 240);
    // The tests draw and read at fixed positions, such as a band reaching x = 89, so the buffer
    // must have grown beyond them before a test body starts.
    ASSERT_TRUE(PumpUntil([&] { return m_view->GetBufferWidth() > 100; }));
  }
  void TearDown() override {
    // A callback may capture locals of the test body, which are gone by now. It is cleared before
    // the base class takes the windows down, so that no late paint can run it.
    CTestView::Drawing() = nullptr;
    UiTest::TearDown();
  }
  CDocument* m_doc = nullptr;
  CTestView* m_view = nullptr;
};

// The mouse messages a view received, in order.
std::vector<MSG> MouseMessages(const CTestView* view) {
  std::vector<MSG> out;
  // The range takes in moves and the down, up and double-click messages of the left, right and
  // middle buttons. Timer messages and the wheel fall outside it.
  for (const MSG& m : view->m_messages)
    if (m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK) out.push_back(m);
  return out;
}

// Here button is the one that changed, NoButton for a move, and buttons are those held after the
// event. sendEvent delivers before it returns, so callers can check the view's messages at once
// without pumping.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, mods);
  QApplication::sendEvent(w, &e);
}
}  // namespace

TEST_F(ViewTest, PaintDrawsWithThePixelRulesIntoTheBackBuffer) {
  CTestView::Drawing() = [](CTestView*, CDC* dc) {
    dc->MoveTo(1, 1);
    dc->LineTo(5, 1);
    // Without a brush Rectangle draws its outline alone, which is why (11,11) and (12,11) are
    // expected to stay white.
    dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(10, 10, 14, 13);
  };
  m_view->Invalidate();
  // UpdateWindow paints the invalidated view now, so the pixels can be read on the next line
  // without running the event loop.
  m_view->UpdateWindow();
  // The line covers x 1..4 (its last pixel left out); the rectangle's outline x 10..13, y 10..12.
  const struct {
    int x, y;
    DWORD expected;
  } pixels[] = {{0, 1, kWhite},   {1, 1, kBlack},   {4, 1, kBlack},   {5, 1, kWhite},   {10, 10, kBlack},
                {13, 10, kBlack}, {14, 10, kWhite}, {10, 12, kBlack}, {10, 13, kWhite}, {11, 11, kWhite},
                {12, 11, kWhite}, {13, 12, kBlack}};
  for (const auto& p : pixels)
    EXPECT_EQ(m_view->GetBufferPixel(p.x, p.y), p.expected) << "pixel " << p.x << "," << p.y;
}

TEST_F(ViewTest, InvertedBandDrawnTwiceOutsideAPaintLeavesTheBufferAsItWas) {
  CTestView::Drawing() = [](CTestView*, CDC* dc) {
    CBrush red(RGB(200, 30, 40));
    dc->FillRect(RECT{0, 0, 60, 40}, &red);
  };
  m_view->Invalidate();
  m_view->UpdateWindow();
  const int w = m_view->GetBufferWidth();
  const int h = m_view->GetBufferHeight();
  std::vector<DWORD> before;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) before.push_back(m_view->GetBufferPixel(x, y));
  auto band = [&] {
    CClientDC dc(m_view);
    // R2_NOT inverts whatever is in the buffer and ignores the pen's colour, so the same rectangle
    // drawn a second time brings the old pixels back.
    dc.SetROP2(R2_NOT);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(20, 15, 90, 70);
  };
  band();
  // The brush RGB(200, 30, 40) reads back as 0xC81E28. RGB(40, 30, 200) has that same value
  // because its bytes run the other way, and inverted it is 0x37E1D7.
  EXPECT_EQ(m_view->GetBufferPixel(20, 20), ~DWORD(RGB(40, 30, 200)) & 0xFFFFFF) << "inverted red";
  // The right edge 90 is left out, so x = 89 is the band's last column; y = 50 lies below the red
  // fill, on white.
  EXPECT_EQ(m_view->GetBufferPixel(89, 50), kBlack) << "inverted white";
  band();
  std::vector<DWORD> after;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) after.push_back(m_view->GetBufferPixel(x, y));
  EXPECT_TRUE(before == after);
  EXPECT_EQ(m_view->m_draws, 1) << "drawing outside a paint repaints nothing";
}

TEST_F(ViewTest, ScreenShowsTheBackBuffer) {
  CTestView::Drawing() = [](CTestView*, CDC* dc) {
    CBrush blue(RGB(0, 0, 255));
    dc->FillRect(RECT{3, 4, 9, 8}, &blue);
  };
  m_view->Invalidate();
  QWidget* canvas = m_view->Impl()->client;
  // Invalidate leaves the paint pending and grab() renders the canvas, so the callback runs here
  // without an UpdateWindow. The fill leaves out its right and bottom edges: (3,4) is blue, (9,8)
  // still white.
  const QImage shot = canvas->grab().toImage();
  EXPECT_EQ(shot.pixel(3, 4) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(shot.pixel(9, 8) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(m_view->GetBufferPixel(5, 5), DWORD(0x0000FF));
}

TEST_F(ViewTest, TextAndPicturesGoThroughTheBuffer) {
  // A 2x2 24-bit DIB, bottom row first: bottom red, green; top blue, white.
  std::vector<BYTE> dib(40 + 16, 0);
  BITMAPINFOHEADER h;
  h.biWidth = 2;
  h.biHeight = 2;
  h.biBitCount = 24;
  WriteDibHeader(dib.data(), h);
  // Bytes run blue, green, red, so 0, 0, 255 is red. A row of two pixels takes 6 bytes and is
  // padded to 8, a multiple of four, which makes 16 bytes after the 40-byte header.
  const BYTE rows[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  std::copy(rows, rows + 16, dib.begin() + 40);
  CTestView::Drawing() = [&](CTestView*, CDC* dc) {
    // Doubling the size turns each source pixel into a 2x2 block, so (3,1) lies in the top right
    // block and (1,3) in the bottom left one.
    dc->StretchDIBits(0, 0, 4, 4, 0, 0, 2, 2, dib.data() + 40, dib.data(), DIB_RGB_COLORS, SRCCOPY);
    dc->SetTextColor(RGB(255, 0, 0));
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(20, 20, "Kestrane");
  };
  m_view->Invalidate();
  m_view->UpdateWindow();
  EXPECT_EQ(m_view->GetBufferPixel(0, 0), DWORD(0x0000FF)) << "top left blue";
  EXPECT_EQ(m_view->GetBufferPixel(3, 1), DWORD(0xFFFFFF)) << "top right white";
  EXPECT_EQ(m_view->GetBufferPixel(1, 3), DWORD(0xFF0000)) << "bottom left red";
  EXPECT_EQ(m_view->GetBufferPixel(2, 2), DWORD(0x00FF00)) << "bottom right green";
  // Glyph shapes depend on the font, so the test counts exact red pixels around the text's origin
  // instead of checking positions; blended edge pixels don't count.
  int red = 0;
  for (int y = 15; y < 45; ++y)
    for (int x = 18; x < 120; ++x) red += m_view->GetBufferPixel(x, y) == 0xFF0000 ? 1 : 0;
  EXPECT_GT(red, 20) << "the text's pixels in the text colour";
}

TEST_F(ViewTest, MouseInputArrivesAsDesignMessages) {
  QWidget* canvas = m_view->Impl()->client;
  SendMouse(canvas, QEvent::MouseButtonPress, QPoint(12, 34), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  SendMouse(canvas, QEvent::MouseMove, QPoint(15, 36), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
  SendMouse(canvas, QEvent::MouseButtonRelease, QPoint(15, 36), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  SendMouse(canvas, QEvent::MouseButtonPress, QPoint(1, 2), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  // The flags describe what is held after the event. The release therefore expects 0: the left
  // button is no longer down and no modifier is pressed.
  const struct {
    UINT message;
    UINT flags;
    int x, y;
  } expected[] = {{WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 12, 34},
                  {WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, 15, 36},
                  {WM_LBUTTONUP, 0, 15, 36},
                  {WM_RBUTTONDOWN, MK_RBUTTON, 1, 2}};
  const std::vector<MSG> got = MouseMessages(m_view);
  // The loop below indexes got by the table's size, so a differing count has to end the test here.
  ASSERT_EQ(got.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(got[i].message, expected[i].message) << "message " << i;
    EXPECT_EQ(got[i].wParam, expected[i].flags) << "message " << i;
    EXPECT_EQ(GET_X_LPARAM(got[i].lParam), expected[i].x) << "message " << i;
    EXPECT_EQ(GET_Y_LPARAM(got[i].lParam), expected[i].y) << "message " << i;
  }
}

TEST_F(ViewTest, CaptureTakesTheMouseOfOtherWindowsInItsOwnCoordinates) {
  CDocument* other = NewDocument(kAlpha);
  CTestView* otherView = ViewOf(other);
  // The second frame must not share the first one's origin. With equal origins the translated
  // point would equal the sent one and the coordinate checks would prove nothing.
  FrameOf(other)->MoveWindow(100, 100, 200, 150);
  m_view->SetCapture();
  EXPECT_EQ(CWnd::GetCapture(), m_view);
  QWidget* otherCanvas = otherView->Impl()->client;
  const QPoint at(5, 6);
  SendMouse(otherCanvas, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  const std::vector<MSG> got = MouseMessages(m_view);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(MouseMessages(otherView).empty());
  const QPoint expected = m_view->Impl()->client->mapFromGlobal(otherCanvas->mapToGlobal(at));
  EXPECT_NE(expected, at);
  EXPECT_EQ(GET_X_LPARAM(got[0].lParam), expected.x());
  EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), expected.y());
  EXPECT_TRUE(CWnd::ReleaseCapture());
  SendMouse(otherCanvas, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // The count of one also shows that the move sent during the capture never reached this view.
  EXPECT_EQ(MouseMessages(otherView).size(), 1u);
}

TEST_F(ViewTest, TimersFireOnTheManualClock) {
  ScopedManualClock clock;
  // Counts the messages of timer 1 since the fixture was set up, so the expected numbers are
  // running totals.
  auto timers = [&] {
    int n = 0;
    for (const MSG& m : m_view->m_messages) n += m.message == WM_TIMER && m.wParam == 1 ? 1 : 0;
    return n;
  };
  m_view->SetTimer(1, 333);
  clock.Advance(332);
  EXPECT_EQ(timers(), 0);
  clock.Advance(1);
  EXPECT_EQ(timers(), 1);
  // The clock now stands at 999 = 3 x 333. Two periods passed in one step and both must be
  // delivered, not merged into one message.
  clock.Advance(666);
  EXPECT_EQ(timers(), 3);
  EXPECT_TRUE(m_view->KillTimer(1));
  clock.Advance(1000);
  EXPECT_EQ(timers(), 3);
  EXPECT_FALSE(m_view->KillTimer(1));
}

TEST_F(ViewTest, ScrollBarsKeepThePositionTheWindowSets) {
  m_view->SetScrollRange(SB_VERT, 0, 100);
  m_view->ShowScrollBar(SB_VERT);
  m_view->SetScrollPos(SB_VERT, 40);
  QScrollBar* bar = m_view->Impl()->bars[SB_VERT];
  ASSERT_NE(bar, nullptr);
  // isVisibleTo asks about the bar relative to the view's widget, whether or not the windows above
  // are on the screen.
  EXPECT_TRUE(bar->isVisibleTo(m_view->Impl()->widget));
  EXPECT_EQ(bar->value(), 40);
  // A step by the user is a message; the thumb moves only when the window moves it.
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(m_view->GetScrollPos(SB_VERT), 40);
  EXPECT_EQ(bar->value(), 40);
  // SetScrollPos returns the previous position, 40, while the new one is cut from 500 to the
  // range's end.
  EXPECT_EQ(m_view->SetScrollPos(SB_VERT, 500), 40);
  EXPECT_EQ(m_view->GetScrollPos(SB_VERT), 100) << "clamped to the range";
}

TEST_F(ViewTest, CursorsComeFromTheirPictures) {
  EXPECT_EQ(LoadCursorResource(999), nullptr);
  HCURSOR arrow = LoadStandardCursor(IDC_CROSS);
  ASSERT_NE(arrow, nullptr);
  // The second call must return the same handle, not another cursor with the same picture.
  EXPECT_EQ(LoadStandardCursor(IDC_CROSS), arrow);
}

TEST_F(ViewTest, CursorOfAResourceShowsOverTheViewThatAsksForIt) {
  HCURSOR cross = LoadCursorResource(kCursorCross);
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(LoadCursorResource(kCursorCross), cross) << "loaded once";
  m_view->m_cursor = cross;
  QWidget* canvas = m_view->Impl()->client;
  // Setting m_cursor alone is not enough for this check: a mouse move over the canvas is sent so
  // that the view applies it.
  SendMouse(canvas, QEvent::MouseMove, QPoint(4, 4), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  const QCursor shown = canvas->cursor();
  EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
  EXPECT_EQ(shown.hotSpot(), QPoint(16, 16));
  const QImage picture = shown.pixmap().toImage();
  ASSERT_EQ(picture.size(), QSize(32, 32));
  // The picture is read as ARGB, so 0xFF000000 is opaque black, unlike a fully transparent pixel
  // whose colour is also black.
  EXPECT_EQ(picture.pixel(0, 16), 0xFF000000u) << "black row";
  EXPECT_EQ(qAlpha(picture.pixel(0, 15)), 0) << "transparent elsewhere";
  // Without a cursor of its own the view shows the default again.
  m_view->m_cursor = nullptr;
  SendMouse(canvas, QEvent::MouseMove, QPoint(5, 4), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
}
