// "Select Color".
#include "appearance/select_color_dlg.h"

#include <algorithm>

#include "platform/core/message_box.h"
#include "resources/ids.h"

// Keeps one colour in step as two triples of 0..255 numbers, red/green/blue and
// hue/saturation/lightness, each number shown by a bar and an edit. Moving a bar or leaving an
// edit leads to Synchronise, which takes the changed triple as the source, computes the other and
// refreshes the controls. Those refreshes and the focus moves around them raise the same
// notifications as the user does, so m_writing, m_syncing and m_closing tell the two apart.
// m_typed remembers which triple holds typing not yet taken in, so that OnOK can use it before
// closing.
IMPLEMENT_DYNAMIC(CSelectColorDlg, CDialog)
BEGIN_MESSAGE_MAP(CSelectColorDlg, CDialog)
  ON_EN_KILLFOCUS(IDC_SELCOLOR_RED_EDIT, OnRgbKillFocus)
  ON_EN_KILLFOCUS(IDC_SELCOLOR_GREEN_EDIT, OnRgbKillFocus)
  ON_EN_KILLFOCUS(IDC_SELCOLOR_BLUE_EDIT, OnRgbKillFocus)
  ON_EN_KILLFOCUS(IDC_SELCOLOR_HUE_EDIT, OnHslKillFocus)
  ON_EN_KILLFOCUS(IDC_SELCOLOR_SAT_EDIT, OnHslKillFocus)
  ON_EN_KILLFOCUS(IDC_SELCOLOR_LEVEL_EDIT, OnHslKillFocus)
  ON_EN_CHANGE(IDC_SELCOLOR_RED_EDIT, OnRgbChange)
  ON_EN_CHANGE(IDC_SELCOLOR_GREEN_EDIT, OnRgbChange)
  ON_EN_CHANGE(IDC_SELCOLOR_BLUE_EDIT, OnRgbChange)
  ON_EN_CHANGE(IDC_SELCOLOR_HUE_EDIT, OnHslChange)
  ON_EN_CHANGE(IDC_SELCOLOR_SAT_EDIT, OnHslChange)
  ON_EN_CHANGE(IDC_SELCOLOR_LEVEL_EDIT, OnHslChange)
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

namespace {
// A component as the dialog holds it: truncated toward zero and kept within 0..255 (a damaged
// file's colour, or a computed value a rounding step outside, never reaches the edits so).
UINT ToComponent(double v) {
  if (!(v > 0)) return 0;  // also NaN
  // Both bounds are tested before the cast because converting a double outside UINT's range is
  // undefined; within them 127.9 becomes 127.
  if (v >= 255) return 255;
  return UINT(v);
}
// Position 0 is the top of a vertical bar, so the inversion puts the largest value there: 200
// gives 55, and 300 is first cut to 255 and gives 0.
int BarPosition(UINT value) { return 255 - int(std::min<UINT>(value, 255)); }
}  // namespace

CSelectColorDlg::CSelectColorDlg(KColor color, CWnd* parent)
    : CDialog(IDD_SELECT_COLOR, parent),
      m_blue(ToComponent(color.z)),
      m_green(ToComponent(color.y)),
      m_red(ToComponent(color.x)) {}

void CSelectColorDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_SELCOLOR_SAT_BAR, m_saturationBar);
  DDX_Control(dx, IDC_SELCOLOR_LEVEL_BAR, m_lightnessBar);
  DDX_Control(dx, IDC_SELCOLOR_HUE_BAR, m_hueBar);
  DDX_Control(dx, IDC_SELCOLOR_RED_BAR, m_redBar);
  DDX_Control(dx, IDC_SELCOLOR_GREEN_BAR, m_greenBar);
  DDX_Control(dx, IDC_SELCOLOR_BLUE_BAR, m_blueBar);
  DDX_Control(dx, IDC_SELCOLOR_SWATCH, m_swatch);
  DDX_Text(dx, IDC_SELCOLOR_BLUE_EDIT, m_blue);
  // Each range check directly follows its own field's DDX call, so that a failure is tied to that
  // edit.
  DDV_MinMaxUInt(dx, m_blue, 0, 255);
  DDX_Text(dx, IDC_SELCOLOR_GREEN_EDIT, m_green);
  DDV_MinMaxUInt(dx, m_green, 0, 255);
  DDX_Text(dx, IDC_SELCOLOR_RED_EDIT, m_red);
  DDV_MinMaxUInt(dx, m_red, 0, 255);
  DDX_Text(dx, IDC_SELCOLOR_LEVEL_EDIT, m_lightness);
  DDV_MinMaxUInt(dx, m_lightness, 0, 255);
  DDX_Text(dx, IDC_SELCOLOR_SAT_EDIT, m_saturation);
  DDV_MinMaxUInt(dx, m_saturation, 0, 255);
  DDX_Text(dx, IDC_SELCOLOR_HUE_EDIT, m_hue);
  DDV_MinMaxUInt(dx, m_hue, 0, 255);
}

BOOL CSelectColorDlg::OnInitDialog() {
  m_writing = true;
  CDialog::OnInitDialog();
  m_writing = false;
  for (CScrollBar* bar : {&m_redBar, &m_greenBar, &m_blueBar, &m_hueBar, &m_saturationBar, &m_lightnessBar})
    bar->SetScrollRange(0, 255, FALSE);
  // The edits now hold the colour's red, green and blue; this reads them back and derives the
  // other triple. The ranges are set before it because it places bars at positions up to 255.
  Synchronise(FALSE, TRUE);
  m_typed = Typed::None;
  return TRUE;
}

void CSelectColorDlg::OnEditTyped(BOOL rgb) {
  if (!m_writing) m_typed = rgb ? Typed::Rgb : Typed::Hsl;
}

void CSelectColorDlg::OnEditLeft(BOOL rgbChanged) {
  // Focus moves while a synchronisation shows a message or the dialog closes: nothing to do then.
  if (m_syncing || m_closing || !IsCreated()) return;
  Synchronise(FALSE, rgbChanged);
}

void CSelectColorDlg::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (!bar) {
    CDialog::OnVScroll(code, pos, bar);
    return;
  }
  int p = bar->GetScrollPos();
  switch (code) {
    case SB_LINEUP: p -= 1; break;
    case SB_LINEDOWN: p += 1; break;
    case SB_PAGEUP: p -= 16; break;
    case SB_PAGEDOWN: p += 16; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: p = int(pos); break;
    case SB_TOP: p = 0; break;
    case SB_BOTTOM: p = 255; break;
    default: return;  // the end of scrolling
  }
  // Moving up lowers the position and raises the value: red 200 sits at 55, and one line up gives
  // 54, red 201. A page up from 10 gives -6, clamped to 0, which is 255.
  p = std::clamp(p, 0, 255);
  bar->SetScrollPos(p, TRUE);
  const UINT id = bar->GetDlgCtrlID();
  const BOOL rgb = id == IDC_SELCOLOR_RED_BAR || id == IDC_SELCOLOR_GREEN_BAR || id == IDC_SELCOLOR_BLUE_BAR;
  Synchronise(TRUE, rgb);
  CDialog::OnVScroll(code, pos, bar);
}

BOOL CSelectColorDlg::Synchronise(BOOL fromBars, BOOL rgbChanged) {
  if (m_syncing) return FALSE;
  m_syncing = true;
  if (fromBars) {
    if (rgbChanged) {
      m_red = UINT(255 - m_redBar.GetScrollPos());
      m_green = UINT(255 - m_greenBar.GetScrollPos());
      m_blue = UINT(255 - m_blueBar.GetScrollPos());
    } else {
      m_hue = UINT(255 - m_hueBar.GetScrollPos());
      m_saturation = UINT(255 - m_saturationBar.GetScrollPos());
      m_lightness = UINT(255 - m_lightnessBar.GetScrollPos());
    }
  } else {
    // A field that does not validate stops here: the values shown stay as they were.
    const UINT kept[6] = {m_blue, m_green, m_red, m_lightness, m_saturation, m_hue};
    // The exchange fills the members one by one and can stop midway, so all six are put back;
    // otherwise GetColor could return a mix of old and new values.
    if (!UpdateData(TRUE)) {
      m_blue = kept[0];
      m_green = kept[1];
      m_red = kept[2];
      m_lightness = kept[3];
      m_saturation = kept[4];
      m_hue = kept[5];
      m_syncing = false;
      return FALSE;
    }
  }
  if (rgbChanged) {
    const KColor hsl = KColor(m_red, m_green, m_blue).GetHSL();
    m_hue = ToComponent(hsl.x);
    m_saturation = ToComponent(hsl.y);
    m_lightness = ToComponent(hsl.z);
  } else {
    KColor rgb;
    rgb.SetFromHSL(KColor(m_hue, m_saturation, m_lightness));
    m_red = ToComponent(rgb.x);
    m_green = ToComponent(rgb.y);
    m_blue = ToComponent(rgb.z);
  }
  // Bars that were the source already stand where the user put them and are left alone; after
  // typing, all six are placed.
  if (!fromBars || !rgbChanged) {
    m_redBar.SetScrollPos(BarPosition(m_red));
    m_greenBar.SetScrollPos(BarPosition(m_green));
    m_blueBar.SetScrollPos(BarPosition(m_blue));
  }
  if (!fromBars || rgbChanged) {
    m_hueBar.SetScrollPos(BarPosition(m_hue));
    m_saturationBar.SetScrollPos(BarPosition(m_saturation));
    m_lightnessBar.SetScrollPos(BarPosition(m_lightness));
  }
  // Filling the edits raises their change notifications; the flag keeps OnEditTyped from taking
  // them for typing.
  m_writing = true;
  UpdateData(FALSE);
  m_writing = false;
  m_typed = Typed::None;
  m_swatch.m_color = GetColor();
  m_swatch.Invalidate(TRUE);
  m_syncing = false;
  return TRUE;
}

void CSelectColorDlg::OnOK() {
  // Enter can close the dialog without the focus leaving the edit, so pending typing is converted
  // here. With nothing typed, no conversion runs and the colour stays as last shown.
  if (m_typed != Typed::None && !Synchronise(FALSE, m_typed == Typed::Rgb ? TRUE : FALSE)) return;
  m_closing = true;
  CDialog::OnOK();
  // If the base call left the dialog open, leaving an edit must synchronise again.
  if (IsCreated() && !m_ended) m_closing = false;
}

void CSelectColorDlg::OnCancel() {
  // Set before the base call, so that focus moves during closing do not validate a half-typed
  // value the user is abandoning.
  m_closing = true;
  CDialog::OnCancel();
}

BOOL PickSwatchColor(CColorButton& swatch) {
  CSelectColorDlg dlg(swatch.GetColor(), nullptr);
  if (dlg.DoModal() != IDOK) return FALSE;
  swatch.m_color = dlg.GetColor();
  swatch.Invalidate(TRUE);
  return TRUE;
}
