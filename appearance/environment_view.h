// CEnvironmentView: the form in which an environment is edited. It keeps its own copy of the values, filled
// from the document when first shown and given back when the document is stored.
#pragma once
#include "appearance/color_controls.h"
#include "appearance/environment.h"
#include "platform/ui/formview.h"

class CEnvironmentView : public KSettingFormView {
  DECLARE_DYNCREATE(CEnvironmentView)
  DECLARE_MESSAGE_MAP()
 public:
  CEnvironmentView();

  CEnvironment* GetDocument() const;
  // Copies every document value into the view and shows them.
  void LoadFromDocument() override;
  // Reads the controls with validation and only then copies every value into the document.
  // A value that fails shows its message, keeps the focus on its field and ends the store
  // (CUserException): the document stays modified and its file untouched.
  void SaveToDocument() override;
  void DoDataExchange(CDataExchange* dx) override;

  CColorButton m_ambientButton;
  CColorButton m_fogButton;
  CColorButton m_positivePoleButton;
  CColorButton m_negativePoleButton;
  CColorButton m_horizonButton;
  int m_shadows = 0;
  double m_fogPerUnit = 0.0;
  double m_stars = 0.0;
  int m_poles = 0;
  double m_poleTension = 1.0;
  double m_shellSize = 30000.0;
  CString m_name;
  KColor m_positivePoleColor;
  KColor m_negativePoleColor;
  KColor m_horizonColor;
  KColor m_fogColor;
  KColor m_ambientColor;

 protected:
  void OnPositivePoleColor() { PickColor(m_positivePoleButton); }
  void OnHorizonColor() { PickColor(m_horizonButton); }
  void OnNegativePoleColor() { PickColor(m_negativePoleButton); }
  void OnFogColor() { PickColor(m_fogButton); }
  void OnAmbientColor() { PickColor(m_ambientButton); }

 private:
  // "Select Color" on the swatch's colour; OK gives the swatch the colour and marks the document.
  void PickColor(CColorButton& swatch);
};
