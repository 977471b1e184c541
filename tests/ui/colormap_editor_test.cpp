// The colour-map editor: the strip's cells, ticks, markers, selection frame and gradient as its kept
// picture shows them, clicks on it, segment edits, and the colour-map button's kept picture.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <cstdint>
#include <memory>
#include <vector>

#include "appearance/colormap_editor.h"
#include "platform/core/message_box.h"
#include "platform/core/raster_dc.h"
#include "platform/ui/controls_p.h"
#include "platform/ui/modal.h"
#include "platform/ui/wnd_p.h"
#include "resources/dialogs_settings.h"
#include "resources/dialogs_textures.h"
#include "resources/ids.h"

namespace {
constexpr std::uint32_t kUntouched = 0xFF123456u;
constexpr std::uint32_t kWhite = 0xFFFFFFu;
constexpr std::uint32_t kBlack = 0x000000u;
constexpr std::uint32_t kGrey = 0xC0C0C0u;
constexpr std::uint32_t kRed = 0xFF0000u;
constexpr std::uint32_t kBlue100 = 0x000064u;    // (0, 0, 100.7)
constexpr std::uint32_t kSeven = 0x0A142Cu;      // (10.5, 20.9, 300): 300 keeps its low byte 44

// Segment 0 Solid red, 3 Empty (green kept), 5 Linear blue, 7 Solid; the rest Empty black.
ColorMap TestMap() {
  ColorMap map;
  map.SetSegment(0, ColorMapSegment::Solid, KColor(255, 0, 0));
  map.SetSegment(3, ColorMapSegment::Empty, KColor(0, 255, 0));
  map.SetSegment(5, ColorMapSegment::Linear, KColor(0, 0, 100.7));
  map.SetSegment(7, ColorMapSegment::Solid, KColor(10.5, 20.9, 300));
  return map;
}

// The strip's geometry as the editor lays it out: 21 cells of W / 21 in the top 60 %, the
// gradient from half a cell in to half a cell from the right end of the cells, 4 pixels below.
struct Geometry {
  explicit Geometry(const QImage& image) : W(image.width()), H(image.height()) {
    w = W / 21;
    b = int(0.6 * H);
    L = w / 2 + 1;
    T = b + 4;
    R = 21 * w - w / 2;
  }
  int W, H, w, b, L, T, R;
  int Mid(int cell) const { return w * cell + w / 2; }
  // The gradient column whose value is about t.
  int Column(double t) const { return L + int(t * (R - L)); }
  double ValueAt(int x) const { return double(x - L) / double(R - L); }
};

std::uint32_t At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

struct Expect {
  int x, y;
  std::uint32_t rgb;
  const char* what;
};
void Check(const QImage& image, const std::vector<Expect>& expected) {
  for (const Expect& e : expected)
    EXPECT_EQ(At(image, e.x, e.y), e.rgb) << e.what << " at (" << e.x << ", " << e.y << ")";
}

void Mouse(QWidget* w, QPoint at, QEvent::Type type) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
void ClickAt(CWnd* control, QPoint at) {
  QWidget* w = WidgetOf(control);
  Mouse(w, at, QEvent::MouseButtonPress);
  Mouse(w, at, QEvent::MouseButtonRelease);
}

class ColorMapEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const KDialogResource& d : SettingsDialogs()) m_dialogs.push_back(d);
    for (const KDialogResource& d : TextureDialogs()) m_dialogs.push_back(d);
    m_set.dialogs = m_dialogs;
    m_previous = SetResources(&m_set);
  }
  void TearDown() override {
    EXPECT_EQ(m_modal.Unexpected(), 0);
    SetResources(m_previous);
  }

  std::vector<KDialogResource> m_dialogs;
  KResourceSet m_set{};
  const KResourceSet* m_previous = nullptr;
  ScopedModalAnswerer m_modal;
  ScopedMessageBoxAnswerer m_messages{IDOK};
};
}  // namespace

TEST_F(ColorMapEditorTest, OpeningDrawsCellsTicksMarkersTheFrameOfCellZeroAndTheGradient) {
  CColorMapDlg dlg(TestMap());
  m_modal.Then([&](KModalRun& run) {
    EXPECT_EQ(run.GetCaption(), CString("Color Map"));
    EXPECT_EQ(run.GetItemCheck(IDC_SEGMENT_SOLID), 1);
    EXPECT_EQ(dlg.m_swatch.GetColor().x, 255.0);
    const QImage image = OwnerDrawPicture(&dlg.m_strip);
    const Geometry g(image);
    EXPECT_GE(g.w, 3);
    EXPECT_GE(g.R - g.L, 60);
    const int x3 = g.Column(0.3), x6 = g.Column(0.6);
    Check(image, {
                     // The raised frame around the band.
                     {0, g.b / 2, kWhite, "frame left"},
                     {g.Mid(5), 0, kWhite, "frame top"},
                     {21 * g.w, g.b / 2, kBlack, "frame right"},
                     {g.Mid(5), g.b + 1, kBlack, "frame bottom"},
                     // Ticks between cells, four pixels from the top and from the band's bottom.
                     {g.w * 4, 1, kWhite, "top tick"},
                     {g.w * 4, 3, kWhite, "top tick end"},
                     {g.w * 4, 4, kGrey, "below the top tick"},
                     {g.w * 4, g.b, kBlack, "bottom tick"},
                     {g.w * 4, g.b - 3, kBlack, "bottom tick end"},
                     {g.w * 4, g.b - 4, kGrey, "above the bottom tick"},
                     // Markers: two pixels in from the cell's left and top, one short of its end.
                     {g.Mid(0), g.b / 2, kRed, "solid red"},
                     {g.Mid(3), g.b / 2, kGrey, "empty"},
                     {g.Mid(5), g.b / 2, kBlue100, "linear blue"},
                     {g.Mid(10), g.b / 2, kGrey, "empty black"},
                     {g.w * 7 + 2, 2, kSeven, "marker corner"},
                     {g.w * 8 - 2, g.b - 2, kSeven, "marker far corner"},
                     {g.w * 7 + 1, g.b / 2, kGrey, "left of the marker"},
                     {g.w * 8 - 1, g.b / 2, kGrey, "right of the marker"},
                     {g.Mid(7), 1, kGrey, "above the marker"},
                     {g.Mid(7), g.b - 1, kGrey, "below the marker"},
                     // Cell 0 in a sunken frame: dark left and top, light right and bottom.
                     {1, g.b / 2, kBlack, "selection left"},
                     {g.Mid(0), 1, kBlack, "selection top"},
                     {g.w - 1, g.b / 2, kWhite, "selection right"},
                     {g.Mid(0), g.b, kWhite, "selection bottom"},
                     // The gradient, framed sunken, down to the bottom row.
                     {g.L, g.T, kRed, "gradient at 0"},
                     {x3, g.T, kSeven, "gradient at 0.3"},
                     {x3, g.H - 1, kSeven, "gradient's last row"},
                     {x6, g.T + 2, kBlack, "beyond the last segment"},
                     {g.L - 1, g.T + 2, kBlack, "gradient frame left"},
                     {x3, g.T - 1, kBlack, "gradient frame top"},
                     {g.R, g.T + 2, kWhite, "gradient frame right"},
                     {g.R + 1, g.T + 2, kGrey, "right of the gradient"},
                     {x3, g.T - 2, kGrey, "between band and gradient"},
                 });
    // Between 0 and segment 5 (position 0.25) the colour blends from red to blue.
    const int x1 = g.Column(0.1);
    const double f = g.ValueAt(x1) / 0.25;
    const QRgb blend = image.pixel(x1, g.T + 1);
    EXPECT_NEAR(qRed(blend), 255 * (1 - f), 1.0);
    EXPECT_EQ(qGreen(blend), 0);
    EXPECT_NEAR(qBlue(blend), 100.7 * f, 1.0);

    // Erasing fills the whole client area, its last row and column too, and says it was done.
    std::vector<std::uint32_t> bits(std::size_t(g.W * g.H), kUntouched);
    CRasterDC erase(RasterBuffer{bits.data(), g.W, g.H, g.W});
    EXPECT_TRUE(dlg.m_strip.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(static_cast<CDC*>(&erase))));
    int erased = 0;
    for (std::uint32_t p : bits) erased += p == (0xFF000000u | kGrey);
    EXPECT_EQ(erased, g.W * g.H);
    return int(IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(ColorMapEditorTest, ClickingACellMovesTheFrameAndLoadsTheSegmentAndTypesRedrawTheStrip) {
  const ColorMap original = TestMap();
  CColorMapDlg dlg(original);
  m_modal.Then([&](KModalRun& run) {
    const QImage before = OwnerDrawPicture(&dlg.m_strip);
    const Geometry g(before);
    ClickAt(&dlg.m_strip, QPoint(g.Mid(7), g.b / 2));
    EXPECT_EQ(dlg.m_strip.m_selected, 7);
    EXPECT_EQ(dlg.m_strip.m_framed, 7);
    EXPECT_EQ(dlg.m_currentSegment, 7);
    EXPECT_EQ(run.GetItemCheck(IDC_SEGMENT_SOLID), 1);
    EXPECT_EQ(dlg.m_swatch.GetColor().z, 300.0);
    const QImage moved = OwnerDrawPicture(&dlg.m_strip);
    Check(moved, {
                     {g.w * 7 + 1, g.b / 2, kBlack, "new frame left"},
                     {g.w * 8 - 1, g.b / 2, kWhite, "new frame right"},
                     {g.Mid(7), 1, kBlack, "new frame top"},
                     {1, g.b / 2, kGrey, "old frame left erased"},
                     {g.w - 1, g.b / 2, kGrey, "old frame right erased"},
                     {g.Mid(0), 1, kGrey, "old frame top erased"},
                     {g.Mid(0), g.b / 2, kRed, "old cell's marker stays"},
                 });

    // The same cell again, below the band, or a linear cell's type shown.
    ClickAt(&dlg.m_strip, QPoint(g.Mid(7) + 1, g.b / 2));
    EXPECT_EQ(OwnerDrawPicture(&dlg.m_strip), moved);
    ClickAt(&dlg.m_strip, QPoint(g.Mid(2), g.b + 2));
    EXPECT_EQ(dlg.m_strip.m_selected, 7);
    EXPECT_EQ(dlg.m_currentSegment, 7);
    EXPECT_EQ(OwnerDrawPicture(&dlg.m_strip), moved);

    // Empty: a grey marker and the segment gone from the gradient; Solid brings its colour back.
    const int x3 = g.Column(0.3);
    EXPECT_TRUE(run.ClickItem(IDC_SEGMENT_EMPTY));
    QImage emptied = OwnerDrawPicture(&dlg.m_strip);
    Check(emptied, {{g.Mid(7), g.b / 2, kGrey, "empty marker"},
                    {x3, g.T + 1, kBlack, "gradient without it"},
                    {g.w * 7 + 1, g.b / 2, kBlack, "frame kept"}});
    EXPECT_EQ(dlg.m_map.GetSegment(7).GetType(), ColorMapSegment::Empty);
    EXPECT_EQ(dlg.m_map.GetSegmentColor(7).z, 300.0);
    EXPECT_TRUE(run.ClickItem(IDC_SEGMENT_SOLID));
    Check(OwnerDrawPicture(&dlg.m_strip), {{g.Mid(7), g.b / 2, kSeven, "colour back"}, {x3, g.T + 1, kSeven, "gradient back"}});

    ClickAt(&dlg.m_strip, QPoint(g.Mid(5), 2));
    EXPECT_EQ(run.GetItemCheck(IDC_SEGMENT_LINEAR), 1);
    EXPECT_EQ(dlg.m_swatch.GetColor().z, 100.7);
    EXPECT_TRUE(run.ClickItem(IDC_SEGMENT_EMPTY));
    return int(IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_map.GetSegment(5).GetType(), ColorMapSegment::Empty);
  EXPECT_EQ(dlg.m_map.GetSegment(7).GetType(), ColorMapSegment::Solid);
  EXPECT_EQ(original.GetSegment(5).GetType(), ColorMapSegment::Linear);
}

TEST_F(ColorMapEditorTest, ModifyColorSetsTheCurrentSegmentOnlyWhenSelectColorConfirms) {
  CColorMapDlg dlg(TestMap());
  m_modal.Then([&](KModalRun& run) {
    const Geometry g(OwnerDrawPicture(&dlg.m_strip));
    ClickAt(&dlg.m_strip, QPoint(g.Mid(3), g.b / 2));
    EXPECT_EQ(run.GetItemCheck(IDC_SEGMENT_EMPTY), 1);
    // Cancelled: nothing changes.
    EXPECT_TRUE(run.ClickItem(IDC_COLORMAP_COLOR));
    EXPECT_EQ(dlg.m_map.GetSegmentColor(3).y, 255.0);
    // Confirmed: the segment takes the colour with the radio's type.
    run.ClickItem(IDC_SEGMENT_SOLID);
    EXPECT_TRUE(run.ClickItem(IDC_COLORMAP_COLOR));
    EXPECT_EQ(dlg.m_map.GetSegment(3).GetType(), ColorMapSegment::Solid);
    EXPECT_EQ(dlg.m_map.GetSegmentColor(3).x, 1.0);
    EXPECT_EQ(dlg.m_map.GetSegmentColor(3).y, 2.0);
    EXPECT_EQ(dlg.m_map.GetSegmentColor(3).z, 3.0);
    EXPECT_EQ(At(OwnerDrawPicture(&dlg.m_strip), g.Mid(3), g.b / 2), 0x010203u);
    return int(IDCANCEL);
  });
  m_modal.Then([](KModalRun& run) {
    run.SetItemText(IDC_SELCOLOR_RED_EDIT, "9");
    return int(IDCANCEL);
  });
  m_modal.Then([](KModalRun& run) {
    EXPECT_EQ(run.GetItemText(IDC_SELCOLOR_GREEN_EDIT), CString("255"));  // the swatch's colour
    run.SetItemText(IDC_SELCOLOR_RED_EDIT, "1");
    run.SetItemText(IDC_SELCOLOR_GREEN_EDIT, "2");
    run.SetItemText(IDC_SELCOLOR_BLUE_EDIT, "3");
    return int(IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST(ColorMapStrip, ASelectionMovesOnlyTheFrameAndStateChangesDrawNothing) {
  ColorMap map = TestMap();
  CColorMapStrip strip(&map);
  const int W = 21 * 8 + 3, H = 30;  // cells of 8, band of 18
  std::vector<std::uint32_t> bits(std::size_t(W * H), kUntouched);
  CRasterDC dc(RasterBuffer{bits.data(), W, H, W});
  DRAWITEMSTRUCT item;
  item.pDC = &dc;
  item.rcItem = RECT{0, 0, W, H};
  item.itemAction = ODA_SELECT;
  strip.m_framed = 2;
  strip.m_selected = 6;
  strip.DrawItem(&item);
  EXPECT_EQ(strip.m_framed, 6);
  auto at = [&](int x, int y) { return bits[std::size_t(y * W + x)]; };
  constexpr std::uint32_t grey = 0xFFC0C0C0u, black = 0xFF000000u, white = 0xFFFFFFFFu;
  // The old frame (17, 1)..(23, 18) in light grey; the new one sunken at (49, 1)..(55, 18).
  for (auto [x, y] : {std::pair{17, 1}, {17, 18}, {23, 1}, {23, 18}, {20, 1}, {17, 9}, {23, 9}, {20, 18}})
    EXPECT_EQ(at(x, y), grey) << x << ", " << y;
  EXPECT_EQ(at(49, 9), black);
  EXPECT_EQ(at(52, 1), black);
  EXPECT_EQ(at(55, 9), white);
  EXPECT_EQ(at(52, 18), white);
  // Nothing else.
  int touched = 0;
  for (std::uint32_t p : bits) touched += p != kUntouched;
  EXPECT_EQ(touched, 2 * (7 + 18 - 2) * 2);
  const std::vector<std::uint32_t> after = bits;
  for (UINT action : {UINT(ODA_SELECT), UINT(ODA_FOCUS)}) {
    item.itemAction = action;
    strip.DrawItem(&item);
    EXPECT_EQ(bits, after);
  }
}

TEST(ColorMapButton, PaintsTheMapOnceIntoAKeptPictureInASunkenWell) {
  constexpr std::uint32_t grey = 0xFFC0C0C0u, black = 0xFF000000u, white = 0xFFFFFFFFu, green = 0xFF00FF00u;
  struct Canvas {
    Canvas(int w, int h) : width(w), bits(std::size_t(w * h), kUntouched), dc(RasterBuffer{bits.data(), w, h, w}) {}
    std::uint32_t At(int x, int y) const { return bits[std::size_t(y * width + x)]; }
    int width;
    std::vector<std::uint32_t> bits;
    CRasterDC dc;
  };
  auto draw = [](CColorMapButton& button, Canvas& c, int w, int h, UINT state) {
    DRAWITEMSTRUCT item;
    item.pDC = &c.dc;
    item.rcItem = RECT{0, 0, w, h};
    item.itemState = state;
    button.DrawItem(&item);
  };

  // All Empty: a black picture in (6, 6)..(34, 18), its edges framed sunken.
  CColorMapButton empty;
  EXPECT_FALSE(empty.HasPicture());
  Canvas up(40, 24);
  draw(empty, up, 40, 24, 0);
  EXPECT_TRUE(empty.HasPicture());
  EXPECT_EQ(up.At(0, 0), white);
  EXPECT_EQ(up.At(39, 12), black);
  EXPECT_EQ(up.At(3, 3), grey);
  EXPECT_EQ(up.At(5, 12), grey);
  EXPECT_EQ(up.At(20, 12), black);
  EXPECT_EQ(up.At(6, 12), black);
  EXPECT_EQ(up.At(33, 12), white);
  EXPECT_EQ(up.At(20, 17), white);
  EXPECT_EQ(up.At(34, 12), grey);

  // Pressed and focused: the bevel sunken, the well one pixel right and down, the focus frame.
  ColorMap greenMap;
  greenMap.SetSegment(20, ColorMapSegment::Solid, KColor(0, 255, 0));
  CColorMapButton button;
  button.SetColorMap(greenMap);
  Canvas down(40, 24);
  draw(button, down, 40, 24, ODS_SELECTED | ODS_FOCUS);
  EXPECT_EQ(down.At(0, 0), black);
  EXPECT_EQ(down.At(39, 12), white);
  EXPECT_EQ(down.At(6, 12), grey);
  EXPECT_EQ(down.At(7, 12), black);
  EXPECT_EQ(down.At(20, 12), green);
  EXPECT_EQ(down.At(34, 12), white);
  EXPECT_EQ(down.At(2, 12), 0xFF606060u);

  // The picture is kept: a larger button still shows the first one, until the map is set again.
  Canvas large(60, 30);
  draw(button, large, 60, 30, 0);
  EXPECT_EQ(large.At(20, 12), green);
  EXPECT_EQ(large.At(45, 15), grey);
  button.SetColorMap(greenMap);
  EXPECT_FALSE(button.HasPicture());
  draw(button, large, 60, 30, 0);
  EXPECT_EQ(large.At(45, 15), green);
}
