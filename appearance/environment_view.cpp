// CEnvironmentView.
#include "appearance/environment_view.h"

#include "appearance/select_color_dlg.h"
#include "platform/core/message_box.h"
#include "resources/ids.h"

// Shows an environment document in a form and carries the edited values back to it. The view's
// members stand between the two: LoadFromDocument copies the document into them and fills the
// controls, while SaveToDocument reads the controls into them and then writes the document.
// CEnvironment::Serialize calls SaveToDocument before storing, so edits still in the form reach
// the file.
IMPLEMENT_DYNCREATE(CEnvironmentView, KSettingFormView)
BEGIN_MESSAGE_MAP(CEnvironmentView, KSettingFormView)
  ON_BN_CLICKED(IDC_ENV_POSITIVE_POLE, OnPositivePoleColor)
  ON_BN_CLICKED(IDC_ENV_HORIZON, OnHorizonColor)
  ON_BN_CLICKED(IDC_ENV_NEGATIVE_POLE, OnNegativePoleColor)
  ON_BN_CLICKED(IDC_ENV_FOG_COLOR, OnFogColor)
  ON_BN_CLICKED(IDC_ENV_AMBIENT, OnAmbientColor)
  ON_EN_CHANGE(IDC_ENV_POLE_TENSION, OnFieldChanged)
  ON_EN_CHANGE(IDC_ENV_SHELL_SIZE, OnFieldChanged)
  ON_EN_CHANGE(IDC_ENV_STARS, OnFieldChanged)
  ON_EN_CHANGE(IDC_ENV_FOG_PER_UNIT, OnFieldChanged)
  ON_EN_CHANGE(IDC_ENV_NAME, OnFieldChanged)
  ON_BN_CLICKED(IDC_ENV_SHADOWS, OnFieldChanged)
  ON_BN_CLICKED(IDC_ENV_ENABLE_POLES, OnFieldChanged)
END_MESSAGE_MAP()

CEnvironmentView::CEnvironmentView() : KSettingFormView(IDD_ENVIRONMENT_FORM) {}

// Gives null when there is no document or it is of another class; loading and saving then do
// nothing.
CEnvironment* CEnvironmentView::GetDocument() const { return dynamic_cast<CEnvironment*>(CFormView::GetDocument()); }

void CEnvironmentView::LoadFromDocument() {
  const CEnvironment* doc = GetDocument();
  if (!doc) return;
  m_positivePoleColor = doc->m_positivePoleColor;
  m_negativePoleColor = doc->m_negativePoleColor;
  m_horizonColor = doc->m_horizonColor;
  m_fogColor = doc->m_fogColor;
  m_ambientColor = doc->m_ambientColor;
  m_shadows = doc->m_shadows;
  m_poles = doc->m_poles;
  m_fogPerUnit = doc->m_fogPerUnit;
  m_stars = doc->m_stars;
  m_poleTension = doc->m_poleTension;
  m_shellSize = doc->m_shellSize;
  m_name = doc->m_name;
  // The controls are filled last, since they take their contents from the members set above.
  FillControls();
}

void CEnvironmentView::SaveToDocument() {
  CEnvironment* doc = GetDocument();
  if (!doc) return;
  // The exchange runs before the first assignment, so a refused entry leaves the document entirely
  // unchanged. The exception also leaves Serialize before it has written anything.
  if (!UpdateData(TRUE)) AfxThrowUserException();
  doc->m_positivePoleColor = m_positivePoleColor;
  doc->m_negativePoleColor = m_negativePoleColor;
  doc->m_horizonColor = m_horizonColor;
  doc->m_fogColor = m_fogColor;
  doc->m_ambientColor = m_ambientColor;
  doc->m_shadows = WORD(m_shadows);
  doc->m_poles = WORD(m_poles);
  doc->m_fogPerUnit = m_fogPerUnit;
  doc->m_stars = m_stars;
  doc->m_poleTension = m_poleTension;
  doc->m_shellSize = m_shellSize;
  doc->m_name = m_name;
}

void CEnvironmentView::DoDataExchange(CDataExchange* dx) {
  CFormView::DoDataExchange(dx);
  // The buttons are attached first because the colour exchange at the end works on these control
  // objects.
  DDX_Control(dx, IDC_ENV_AMBIENT, m_ambientButton);
  DDX_Control(dx, IDC_ENV_FOG_COLOR, m_fogButton);
  DDX_Control(dx, IDC_ENV_POSITIVE_POLE, m_positivePoleButton);
  DDX_Control(dx, IDC_ENV_NEGATIVE_POLE, m_negativePoleButton);
  DDX_Control(dx, IDC_ENV_HORIZON, m_horizonButton);
  DDX_Check(dx, IDC_ENV_SHADOWS, m_shadows);
  DDX_Text(dx, IDC_ENV_FOG_PER_UNIT, m_fogPerUnit);
  // Each range check directly follows its field's exchange, because a failed check returns the
  // focus to the control exchanged last.
  DDV_MinMaxDouble(dx, m_fogPerUnit, 0.0, 100.0);
  DDX_Text(dx, IDC_ENV_STARS, m_stars);
  DDV_MinMaxDouble(dx, m_stars, 0.0, 100.0);
  DDX_Check(dx, IDC_ENV_ENABLE_POLES, m_poles);
  DDX_Text(dx, IDC_ENV_POLE_TENSION, m_poleTension);
  // Zero is refused as well: an entry of 0.005 fails, 0.01 passes.
  DDV_MinMaxDouble(dx, m_poleTension, 0.01, 100.0);
  DDX_Text(dx, IDC_ENV_SHELL_SIZE, m_shellSize);
  DDV_MinMaxDouble(dx, m_shellSize, 1.0, 30000.0);
  DDX_Text(dx, IDC_ENV_NAME, m_name);
  // A failed check above throws, so the colour members change only when every number was accepted.
  if (dx->m_bSaveAndValidate) {
    m_positivePoleColor = m_positivePoleButton.GetColor();
    m_negativePoleColor = m_negativePoleButton.GetColor();
    m_horizonColor = m_horizonButton.GetColor();
    m_fogColor = m_fogButton.GetColor();
    m_ambientColor = m_ambientButton.GetColor();
  } else {
    const std::pair<CColorButton*, const KColor*> swatches[] = {
        {&m_positivePoleButton, &m_positivePoleColor}, {&m_negativePoleButton, &m_negativePoleColor},
        {&m_horizonButton, &m_horizonColor},           {&m_fogButton, &m_fogColor},
        {&m_ambientButton, &m_ambientColor}};
    for (auto [button, colour] : swatches) {
      button->m_color = *colour;
      button->Invalidate(TRUE);
    }
  }
}

void CEnvironmentView::PickColor(CColorButton& swatch) {
  // Only the swatch is passed on here; the view's colour member and the document follow at the
  // next SaveToDocument. The document is marked only when PickSwatchColor returns true.
  if (PickSwatchColor(swatch)) MarkDocumentModified();
}
