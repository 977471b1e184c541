// The properties dialogs of the eleven texture kinds, and their installation as the textures' editors.
#pragma once
#include "appearance/color_controls.h"
#include "appearance/colormap.h"
#include "appearance/colormap_editor.h"
#include "platform/ui/dialog.h"
#include "scene/filename.h"

// Each dialog holds one member per texture parameter (WORD and BYTE fields as int; check boxes
// 0 or 1; radio groups the 0-based index in the order of their buttons) and the swatches or
// colour-map button that show its colours. Colours and maps change only when OK reads the
// controls.

class CBitmapTextureDlg : public CDialog {
  DECLARE_DYNAMIC(CBitmapTextureDlg)
  DECLARE_MESSAGE_MAP()
 public:
  explicit CBitmapTextureDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  int m_horizontalRepetitions = 1;
  int m_verticalRepetitions = 1;
  int m_mapping = 0;
  int m_colorFlag = 1;
  int m_filterFlag = 0;
  int m_normalFlag = 0;
  int m_reflectFlag = 0;
  KImageFileName m_imageFileName;
  double m_bumpHeight = 15.0;

 protected:
  // Picks the picture in the open-file dialog; the name is kept relative to the data folder.
  void OnBrowse();
};

class CRollingBumpsDlg : public CDialog {
  DECLARE_DYNAMIC(CRollingBumpsDlg)
 public:
  explicit CRollingBumpsDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  double m_height = 0.0;
  double m_waveLength = 0.0;
  double m_xPhase = 0.0;
  double m_yPhase = 0.0;
  int m_mapping = 0;
};

class CRadialWaveDlg : public CDialog {
  DECLARE_DYNAMIC(CRadialWaveDlg)
 public:
  explicit CRadialWaveDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  double m_height = 0.0;
  double m_phase = 0.0;
  int m_mapping = 0;
  double m_radiusAtHalfAmplitude = 0.0;
  double m_waveLength = 0.0;
};

class CWoodDlg : public CDialog {
  DECLARE_DYNAMIC(CWoodDlg)
  DECLARE_MESSAGE_MAP()
 public:
  explicit CWoodDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  CColorButton m_grainButton;
  CColorButton m_baseButton;
  double m_percentBase = 0.0;
  double m_radialWaves = 0.0;
  double m_lengthPerTwist = 0.0;
  double m_ringSize = 0.0;
  KColor m_baseColor;
  KColor m_grainColor;

 protected:
  void OnBaseColor();
  void OnGrainColor();
};

class CCheckerboardDlg : public CDialog {
  DECLARE_DYNAMIC(CCheckerboardDlg)
  DECLARE_MESSAGE_MAP()
 public:
  explicit CCheckerboardDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  CColorButton m_color1Button;
  CColorButton m_color2Button;
  int m_colorFlag = 0;
  int m_filterFlag = 0;
  int m_mapping = 0;
  int m_reflectFlag = 0;
  int m_verticalRepetitions = 1;
  int m_horizontalRepetitions = 1;
  double m_twist = 0.0;
  KColor m_color1;
  KColor m_color2;

 protected:
  void OnColor1();
  void OnColor2();
};

// The dialogs of the textures that look their colour up in a map: the map is edited in its
// button while the dialog is open.
class CColorMapTextureDlg : public CDialog {
  DECLARE_DYNAMIC(CColorMapTextureDlg)
  DECLARE_MESSAGE_MAP()
 public:
  void DoDataExchange(CDataExchange* dx) override;

  CColorMapButton m_colorMapButton;
  double m_turbulence = 0.0;
  ColorMap m_colorMap;

 protected:
  explicit CColorMapTextureDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
  // Fields between the turbulence and the map.
  virtual void ExchangeMore(CDataExchange* dx) {}
  // "Color Map" on the button's map.
  void OnColorMap();
};

class CMarbleDlg : public CColorMapTextureDlg {
  DECLARE_DYNAMIC(CMarbleDlg)
 public:
  explicit CMarbleDlg(CWnd* parent = nullptr);
};

class CCloudsDlg : public CColorMapTextureDlg {
  DECLARE_DYNAMIC(CCloudsDlg)
 public:
  explicit CCloudsDlg(CWnd* parent = nullptr);
};

class CWoodRangeDlg : public CColorMapTextureDlg {
  DECLARE_DYNAMIC(CWoodRangeDlg)
 public:
  explicit CWoodRangeDlg(CWnd* parent = nullptr);
};

class CColorRangeDlg : public CColorMapTextureDlg {
  DECLARE_DYNAMIC(CColorRangeDlg)
 public:
  explicit CColorRangeDlg(CWnd* parent = nullptr);

  int m_area = 0;  // 0 XY planes, 1 cylinders around Z, 2 spheres at the origin, 3 radial planes

 protected:
  void ExchangeMore(CDataExchange* dx) override;
};

class CGraniteDlg : public CDialog {
  DECLARE_DYNAMIC(CGraniteDlg)
  DECLARE_MESSAGE_MAP()
 public:
  explicit CGraniteDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  CColorButton m_colorButton;
  KColor m_color;

 protected:
  void OnColor();
};

class CRoughnessDlg : public CDialog {
  DECLARE_DYNAMIC(CRoughnessDlg)
 public:
  explicit CRoughnessDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  double m_roughness = 0.0;
  int m_type = 0;  // 0 noise, 1 turbulence
};

// Installs each kind's dialog as its texture editor, under the kind's class name.
void RegisterTextureDialogs();

// Where the bitmap dialog's Browse starts: the folder of the full path (everything before its
// last separator), or the data folder when the path is empty.
CString BrowseStartFolder(const CString& fullPath);
