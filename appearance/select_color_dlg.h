// "Select Color": a colour as red, green and blue and as hue, saturation and lightness, each a vertical
// bar with an edit field, kept in step with each other.
#pragma once
#include "appearance/color_controls.h"
#include "platform/ui/dialog.h"

// Runs "Select Color" on the swatch's colour (no parent); on OK the swatch takes the chosen colour
// and is repainted. TRUE on OK.
BOOL PickSwatchColor(CColorButton& swatch);

class CSelectColorDlg : public CDialog {
  DECLARE_DYNAMIC(CSelectColorDlg)
  DECLARE_MESSAGE_MAP()
 public:
  // Red, green and blue start as the colour's components truncated toward zero; hue,
  // saturation and lightness are computed when the dialog opens.
  explicit CSelectColorDlg(KColor color, CWnd* parent = nullptr);

  KColor GetColor() const { return KColor(m_red, m_green, m_blue); }

  BOOL OnInitDialog() override;
  // Values typed into either triple since the last synchronisation count: the colour is
  // computed from them first; a value that does not validate keeps the dialog open.
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* dx) override;

  CScrollBar m_saturationBar;
  CScrollBar m_lightnessBar;
  CScrollBar m_hueBar;
  CScrollBar m_redBar;
  CScrollBar m_greenBar;
  CScrollBar m_blueBar;
  CColorButton m_swatch;
  UINT m_blue = 0;
  UINT m_green = 0;
  UINT m_red = 0;
  UINT m_lightness = 0;
  UINT m_saturation = 0;
  UINT m_hue = 0;

 protected:
  // A bar position p stands for the value 255 - p.
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnRgbKillFocus() { OnEditLeft(TRUE); }
  void OnHslKillFocus() { OnEditLeft(FALSE); }
  void OnRgbChange() { OnEditTyped(TRUE); }
  void OnHslChange() { OnEditTyped(FALSE); }

  void OnEditLeft(BOOL rgbChanged);
  void OnEditTyped(BOOL rgb);
  // Reads the changed triple (from its bars, or all six edits with validation), computes the
  // other triple and shows all six values. FALSE when an edit did not validate: its message was
  // shown, the focus went back to it and nothing else changed.
  BOOL Synchronise(BOOL fromBars, BOOL rgbChanged);

 private:
  enum class Typed { None, Rgb, Hsl };
  Typed m_typed = Typed::None;  // the triple typed into since the last synchronisation
  bool m_writing = false;       // the dialog itself is filling the edits
  bool m_syncing = false;
  bool m_closing = false;
};
