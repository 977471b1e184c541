// The colour swatch's drawing into a pixel buffer, the bevel, and "Select Color": its opening values, its
// bars (a position p stands for 255 - p), the edits kept in step, and values that do not validate.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <cmath>
#include <memory>
#include <vector>

#include "appearance/select_color_dlg.h"
#include "platform/core/message_box.h"
#include "platform/core/raster_dc.h"
#include "platform/ui/modal.h"
#include "platform/ui/wnd_p.h"
#include "resources/dialogs_settings.h"
#include "resources/ids.h"

namespace {
constexpr std::uint32_t kUntouched = 0xFF123456u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kLightGrey = 0xFFC0C0C0u;
constexpr std::uint32_t kFocusGrey = 0xFF606060u;

struct Pixels {
  Pixels(int w, int h) : width(w), height(h), bits(std::size_t(w * h), kUntouched), dc(RasterBuffer{bits.data(), w, h, w}) {}
  std::uint32_t At(int x, int y) const { return bits[std::size_t(y * width + x)]; }
  int width, height;
  std::vector<std::uint32_t> bits;
  CRasterDC dc;
};

struct Expect {
  int x, y;
  std::uint32_t pixel;
};

void CheckPixels(const Pixels& p, const std::vector<Expect>& expected, const char* what) {
  for (const Expect& e : expected)
    EXPECT_EQ(p.At(e.x, e.y), e.pixel) << what << " at (" << e.x << ", " << e.y << ")";
}

// A 40 x 24 swatch of colour (10.7, 200.2, 30.9), drawn in the given state.
std::unique_ptr<Pixels> DrawSwatch(UINT state) {
  auto out = std::make_unique<Pixels>(40, 24);
  Pixels& p = *out;
  CColorButton swatch;
  swatch.m_color = KColor(10.7, 200.2, 30.9);
  CPen mine(PS_SOLID, 1, RGB(1, 2, 3));
  CBrush brush(RGB(4, 5, 6));
  p.dc.SelectObject(&mine);
  p.dc.SelectObject(&brush);
  DRAWITEMSTRUCT item;
  item.pDC = &p.dc;
  item.rcItem = RECT{0, 0, 40, 24};
  item.itemState = state;
  swatch.DrawItem(&item);
  // The caller's pen and brush are selected again.
  EXPECT_EQ(p.dc.GetCurrentPen(), &mine);
  EXPECT_EQ(p.dc.GetCurrentBrush(), &brush);
  return out;
}
constexpr std::uint32_t kSwatch = 0xFF0AC81Eu;  // (10, 200, 30)
}  // namespace

TEST(ColorControls, BevelIsLightOnTopAndLeftWhenRaisedAndTheReverseWhenSunken) {
  for (int raised : {1, 0}) {
    Pixels p(10, 8);
    CPen mine(PS_SOLID, 1, RGB(9, 9, 9));
    p.dc.SelectObject(&mine);
    Draw3DFrame(&p.dc, raised, 1, 1, 8, 6);
    EXPECT_EQ(p.dc.GetCurrentPen(), &mine);
    const std::uint32_t light = raised ? kWhite : kBlack;
    const std::uint32_t dark = raised ? kBlack : kWhite;
    CheckPixels(p,
                {{1, 1, light}, {1, 3, light}, {1, 6, light}, {4, 1, light}, {7, 1, light},
                 {8, 1, dark}, {8, 3, dark}, {8, 5, dark}, {8, 6, dark}, {4, 6, dark}, {2, 6, dark},
                 {4, 3, kUntouched}, {0, 0, kUntouched}, {9, 7, kUntouched}, {9, 1, kUntouched}},
                raised ? "raised" : "sunken");
  }
}

TEST(ColorControls, SwatchDrawsABevelledButtonWithTheColourInASunkenWell) {
  // Item outline and raised bevel; the well (5, 5)..(35, 19) outlined and sunken; grey between.
  auto up = DrawSwatch(0);
  CheckPixels(*up,
              {{0, 0, kWhite}, {20, 0, kWhite}, {0, 12, kWhite}, {0, 23, kWhite}, {39, 0, kBlack}, {39, 12, kBlack},
               {39, 23, kBlack}, {20, 23, kBlack}, {1, 1, kLightGrey}, {4, 12, kLightGrey}, {37, 20, kLightGrey},
               {2, 2, kLightGrey}, {5, 5, kBlack}, {20, 5, kBlack}, {5, 12, kBlack}, {5, 18, kBlack},
               {34, 5, kWhite}, {34, 12, kWhite}, {34, 18, kWhite}, {20, 18, kWhite}, {6, 6, kSwatch},
               {20, 12, kSwatch}, {33, 17, kSwatch}, {35, 12, kLightGrey}, {20, 19, kLightGrey}},
              "up");

  // Pressed: the bevel sunken and the well one pixel right and down.
  auto down = DrawSwatch(ODS_SELECTED);
  CheckPixels(*down,
              {{0, 0, kBlack}, {0, 12, kBlack}, {20, 0, kBlack}, {39, 0, kWhite}, {39, 23, kWhite}, {20, 23, kWhite},
               {5, 5, kLightGrey}, {5, 12, kLightGrey}, {6, 6, kBlack}, {6, 19, kBlack}, {35, 6, kWhite},
               {35, 19, kWhite}, {7, 7, kSwatch}, {34, 18, kSwatch}, {36, 12, kLightGrey}},
              "pressed");

  // Focused: a dark grey frame two pixels inside the item, nothing filled.
  auto focus = DrawSwatch(ODS_FOCUS);
  CheckPixels(*focus,
              {{2, 2, kFocusGrey}, {20, 2, kFocusGrey}, {37, 2, kFocusGrey}, {2, 12, kFocusGrey},
               {37, 21, kFocusGrey}, {20, 21, kFocusGrey}, {3, 3, kLightGrey}, {1, 1, kLightGrey},
               {38, 22, kLightGrey}, {20, 12, kSwatch}, {0, 0, kWhite}},
              "focused");

  // Disabled: only the colour, outlined in black.
  auto flat = DrawSwatch(ODS_DISABLED | ODS_FOCUS);
  CheckPixels(*flat,
              {{0, 0, kBlack}, {39, 0, kBlack}, {0, 23, kBlack}, {39, 23, kBlack}, {1, 1, kSwatch},
               {2, 2, kSwatch}, {5, 5, kSwatch}, {20, 12, kSwatch}, {38, 22, kSwatch}},
              "disabled");
}

TEST(ColorControls, ComponentsAreTruncatedAndTakeTheirLowEightBits) {
  Pixels p(20, 20);
  CColorButton swatch;
  swatch.m_color = KColor(256.9, 511.0, -0.5);  // 0, 255, 0 after truncation and the low byte
  DRAWITEMSTRUCT item;
  item.pDC = &p.dc;
  item.rcItem = RECT{0, 0, 20, 20};
  item.itemState = ODS_DISABLED;
  swatch.DrawItem(&item);
  EXPECT_EQ(p.At(10, 10), 0xFF00FF00u);
  // A damaged colour draws as black rather than anything undefined.
  swatch.m_color = KColor(std::nan(""), 1e300, -1e300);
  swatch.DrawItem(&item);
  EXPECT_EQ(p.At(10, 10), 0xFF000000u);
}

namespace {
class SelectColorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_set.dialogs = SettingsDialogs();
    m_previous = SetResources(&m_set);
  }
  void TearDown() override {
    EXPECT_EQ(m_modal.Unexpected(), 0);
    SetResources(m_previous);
  }

  // The six edits in the order red, green, blue, hue, saturation, level.
  static std::vector<CString> Edits(KModalRun& run) {
    std::vector<CString> out;
    for (UINT id : {IDC_SELCOLOR_RED_EDIT, IDC_SELCOLOR_GREEN_EDIT, IDC_SELCOLOR_BLUE_EDIT, IDC_SELCOLOR_HUE_EDIT,
                    IDC_SELCOLOR_SAT_EDIT, IDC_SELCOLOR_LEVEL_EDIT})
      out.push_back(run.GetItemText(id));
    return out;
  }
  // The six bar positions in the same order.
  static std::vector<int> Bars(CSelectColorDlg& dlg) {
    return {dlg.m_redBar.GetScrollPos(), dlg.m_greenBar.GetScrollPos(),      dlg.m_blueBar.GetScrollPos(),
            dlg.m_hueBar.GetScrollPos(), dlg.m_saturationBar.GetScrollPos(), dlg.m_lightnessBar.GetScrollPos()};
  }
  static void Act(CScrollBar& bar, QAbstractSlider::SliderAction action) {
    dynamic_cast<QScrollBar*>(WidgetOf(&bar))->triggerAction(action);
  }
  static void Leave(CSelectColorDlg& dlg, UINT toId) { dlg.GotoDlgCtrl(dlg.GetDlgItem(toId)); }

  KResourceSet m_set{};
  const KResourceSet* m_previous = nullptr;
  ScopedModalAnswerer m_modal;
  ScopedMessageBoxAnswerer m_messages{IDOK};
};

using Texts = std::vector<CString>;
using Positions = std::vector<int>;
}  // namespace

TEST_F(SelectColorTest, OpensWithTheColourAndItsHueSaturationAndLevel) {
  CSelectColorDlg dlg(KColor(255, 0, 0));
  m_modal.Then([&](KModalRun& run) {
    EXPECT_EQ(run.GetTemplateId(), UINT(IDD_SELECT_COLOR));
    EXPECT_EQ(run.GetCaption(), CString("Select Color"));
    EXPECT_EQ(Edits(run), (Texts{"255", "0", "0", "255", "255", "127"}));
    // Red's thumb at the top, green's and blue's at the bottom.
    EXPECT_EQ(Bars(dlg), (Positions{0, 255, 255, 0, 0, 128}));
    int lo = -1, hi = -1;
    dlg.m_lightnessBar.GetScrollRange(&lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 255);
    // The dialog's swatch is disabled and shows the colour.
    EXPECT_FALSE(dlg.m_swatch.IsWindowEnabled());
    EXPECT_EQ(dlg.m_swatch.GetColor().x, 255.0);
    return int(IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetColor().x, 255.0);
  EXPECT_EQ(dlg.GetColor().y, 0.0);
  EXPECT_EQ(dlg.GetColor().z, 0.0);

  CSelectColorDlg fractions(KColor(100.9, 50.5, 0.99));
  m_modal.Then([&](KModalRun& run) {
    EXPECT_EQ(Edits(run)[0], CString("100"));
    EXPECT_EQ(Edits(run)[1], CString("50"));
    EXPECT_EQ(Edits(run)[2], CString("0"));
    return int(IDOK);
  });
  ASSERT_EQ(fractions.DoModal(), IDOK);
  EXPECT_EQ(fractions.GetColor().x, 100.0);
  EXPECT_EQ(fractions.GetColor().y, 50.0);
  EXPECT_EQ(fractions.GetColor().z, 0.0);
}

TEST_F(SelectColorTest, UnchangedColoursComeBackAsTheyWent) {
  const KColor colours[] = {{0, 0, 0}, {255, 255, 255}, {131, 86, 153}, {255, 0, 0}, {12, 250, 3}};
  for (const KColor& c : colours) {
    CSelectColorDlg dlg(c);
    m_modal.ThenButton(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetColor().x, c.x);
    EXPECT_EQ(dlg.GetColor().y, c.y);
    EXPECT_EQ(dlg.GetColor().z, c.z);
  }
}

TEST_F(SelectColorTest, BarsMoveTheirValueAndRecomputeTheOtherTriple) {
  // (131, 86, 153) is hue 198.5, saturation 71.5, lightness 119.5.
  CSelectColorDlg dlg(KColor(131, 86, 153));
  m_modal.Then([&](KModalRun& run) {
    EXPECT_EQ(Edits(run), (Texts{"131", "86", "153", "198", "71", "119"}));
    EXPECT_EQ(Bars(dlg), (Positions{124, 169, 102, 57, 184, 136}));
    // One line down on the red bar: red 130 (hue 197.9).
    Act(dlg.m_redBar, QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Edits(run), (Texts{"130", "86", "153", "197", "71", "119"}));
    EXPECT_EQ(Bars(dlg), (Positions{125, 169, 102, 58, 184, 136}));
    EXPECT_EQ(dlg.m_swatch.GetColor().x, 130.0);
    // Back up, then a page up on the level bar: lightness 135 gives (145.6, 101.6, 168.4).
    Act(dlg.m_redBar, QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(Edits(run), (Texts{"131", "86", "153", "198", "71", "119"}));
    Act(dlg.m_lightnessBar, QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(Edits(run), (Texts{"145", "101", "168", "198", "71", "135"}));
    EXPECT_EQ(Bars(dlg), (Positions{110, 154, 87, 57, 184, 120}));
    // Page down comes back to lightness 119 (128.9, 85.9, 152.1): the triple lost on the way.
    Act(dlg.m_lightnessBar, QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Edits(run), (Texts{"129", "85", "152", "198", "71", "119"}));
    // The top and bottom of a bar, and steps that would leave 0..255.
    Act(dlg.m_lightnessBar, QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(Edits(run)[5], CString("255"));
    EXPECT_EQ(dlg.m_lightnessBar.GetScrollPos(), 0);
    dlg.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEUP, 0), LPARAM(dlg.m_lightnessBar.m_hWnd));
    EXPECT_EQ(dlg.m_lightnessBar.GetScrollPos(), 0);
    EXPECT_EQ(Edits(run)[5], CString("255"));
    Act(dlg.m_blueBar, QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(Edits(run)[2], CString("0"));
    EXPECT_EQ(dlg.m_blueBar.GetScrollPos(), 255);
    dlg.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), LPARAM(dlg.m_blueBar.m_hWnd));
    EXPECT_EQ(dlg.m_blueBar.GetScrollPos(), 255);
    // A thumb position sets the bar: green at position 55 is 200.
    dlg.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 55), LPARAM(dlg.m_greenBar.m_hWnd));
    EXPECT_EQ(Edits(run)[1], CString("200"));
    EXPECT_EQ(dlg.m_greenBar.GetScrollPos(), 55);
    return int(IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetColor().y, 200.0);
}

TEST_F(SelectColorTest, TheEndOfScrollingChangesNothing) {
  CSelectColorDlg dlg(KColor(131, 86, 153));
  m_modal.Then([&](KModalRun& run) {
    // A hue typed and not yet taken: an end of scrolling must not rewrite the edits from the bars.
    run.SetItemText(IDC_SELCOLOR_HUE_EDIT, "10");
    dlg.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), LPARAM(dlg.m_redBar.m_hWnd));
    EXPECT_EQ(run.GetItemText(IDC_SELCOLOR_HUE_EDIT), CString("10"));
    EXPECT_EQ(Bars(dlg), (Positions{124, 169, 102, 57, 184, 136}));
    return int(IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(SelectColorTest, LeavingAnEditRecomputesTheOtherTripleAndMovesAllSixBars) {
  CSelectColorDlg dlg(KColor(131, 86, 153));
  m_modal.Then([&](KModalRun& run) {
    // Green 128: (131, 128, 153) is hue 175.1, saturation 27.8, lightness 140.5.
    run.SetItemText(IDC_SELCOLOR_GREEN_EDIT, "128");
    EXPECT_EQ(Edits(run)[3], CString("198")) << "nothing is recomputed while typing";
    Leave(dlg, IDC_SELCOLOR_BLUE_EDIT);
    EXPECT_EQ(Edits(run), (Texts{"131", "128", "153", "175", "27", "140"}));
    EXPECT_EQ(Bars(dlg), (Positions{124, 127, 102, 80, 228, 115}));
    // Through hue, saturation and level: lightness 135 gives (145, 101, 168).
    run.SetItemText(IDC_SELCOLOR_HUE_EDIT, "198");
    run.SetItemText(IDC_SELCOLOR_SAT_EDIT, "71");
    run.SetItemText(IDC_SELCOLOR_LEVEL_EDIT, "135");
    Leave(dlg, IDC_SELCOLOR_RED_EDIT);
    EXPECT_EQ(Edits(run), (Texts{"145", "101", "168", "198", "71", "135"}));
    EXPECT_EQ(Bars(dlg), (Positions{110, 154, 87, 57, 184, 120}));
    EXPECT_EQ(dlg.m_swatch.GetColor().z, 168.0);
    return int(IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetColor().x, 145.0);
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(SelectColorTest, HueSaturationOrLevelTypedCountWhenOkCloses) {
  CSelectColorDlg dlg(KColor(131, 86, 153));
  m_modal.Then([&](KModalRun& run) {
    run.SetItemText(IDC_SELCOLOR_LEVEL_EDIT, "135");
    return int(IDOK);  // Enter in the field: it is never left
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetColor().x, 145.0);
  EXPECT_EQ(dlg.GetColor().y, 101.0);
  EXPECT_EQ(dlg.GetColor().z, 168.0);

  // Red, green and blue typed count as typed.
  CSelectColorDlg rgb(KColor(131, 86, 153));
  m_modal.Then([&](KModalRun& run) {
    run.SetItemText(IDC_SELCOLOR_BLUE_EDIT, "7");
    return int(IDOK);
  });
  ASSERT_EQ(rgb.DoModal(), IDOK);
  EXPECT_EQ(rgb.GetColor().x, 131.0);
  EXPECT_EQ(rgb.GetColor().z, 7.0);
}

TEST_F(SelectColorTest, AnEditThatDoesNotValidateStopsTheSynchronisation) {
  CSelectColorDlg dlg(KColor(131, 86, 153));
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {{"256", "Please enter an integer between 0 and 255."},
                        {"-1", "Please enter an integer."},
                        {"12a", "Please enter an integer."},
                        {"", "Please enter an integer."}};
  m_modal.Then([&](KModalRun& run) {
    for (const Case& c : cases) {
      m_messages.Clear();
      run.SetItemText(IDC_SELCOLOR_GREEN_EDIT, c.text);
      Leave(dlg, IDC_SELCOLOR_HUE_EDIT);
      EXPECT_EQ(m_messages.Texts(), (Texts{c.message})) << c.text;
      EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_SELCOLOR_GREEN_EDIT)) << c.text;
      // Nothing spread: the other edits, the bars and the swatch keep their values.
      EXPECT_EQ(Edits(run), (Texts{"131", c.text, "153", "198", "71", "119"})) << c.text;
      EXPECT_EQ(Bars(dlg), (Positions{124, 169, 102, 57, 184, 136})) << c.text;
      EXPECT_EQ(dlg.m_swatch.GetColor().y, 86.0);
    }
    // 255 and 0 are accepted.
    m_messages.Clear();
    run.SetItemText(IDC_SELCOLOR_GREEN_EDIT, "255");
    Leave(dlg, IDC_SELCOLOR_RED_EDIT);
    EXPECT_EQ(Edits(run)[1], CString("255"));
    EXPECT_EQ(dlg.m_greenBar.GetScrollPos(), 0);
    run.SetItemText(IDC_SELCOLOR_HUE_EDIT, "0");
    Leave(dlg, IDC_SELCOLOR_RED_EDIT);
    EXPECT_EQ(Edits(run)[3], CString("0"));
    EXPECT_TRUE(m_messages.Texts().empty());
    // OK with a value that does not validate keeps the dialog open.
    run.SetItemText(IDC_SELCOLOR_SAT_EDIT, "300");
    return int(IDOK);
  });
  m_modal.Then([&](KModalRun& run) {
    EXPECT_EQ(m_messages.Texts(), (Texts{"Please enter an integer between 0 and 255."}));
    EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_SELCOLOR_SAT_EDIT));
    return int(IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(SelectColorTest, AColourOutsideTheRangeOpensWithinItAndWithoutAMessage) {
  CSelectColorDlg dlg(KColor(300.0, -5.0, std::nan("")));
  m_modal.Then([&](KModalRun& run) {
    EXPECT_EQ(Edits(run), (Texts{"255", "0", "0", "255", "255", "127"}));
    return int(IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_EQ(dlg.GetColor().x, 255.0);
}
