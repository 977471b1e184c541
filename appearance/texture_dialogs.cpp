// The texture property dialogs and the editors that copy a texture's fields into them and back.
#include "appearance/texture_dialogs.h"

#include <algorithm>

#include "appearance/bitmap_texture.h"
#include "appearance/select_color_dlg.h"
#include "appearance/textures_bump.h"
#include "appearance/textures_color.h"
#include "platform/core/edit_hook.h"
#include "platform/core/message_box.h"
#include "platform/ui/filedialog.h"
#include "resources/ids.h"

namespace {
// "Select Color" on the swatch's colour; on OK the swatch shows the colour chosen.
void PickColor(CColorButton& swatch) {
  // The choice goes into the swatch alone, not into the owning dialog's colour member. That member
  // follows at the next saving exchange through ExchangeSwatch, so cancelling the owning dialog
  // drops the choice. Opening the picker again starts from the swatch's present colour.
  CSelectColorDlg dlg(swatch.GetColor(), nullptr);
  if (dlg.DoModal() != IDOK) return;
  swatch.m_color = dlg.GetColor();
  swatch.Invalidate(TRUE);
}

// Reading the controls takes each swatch's colour; loading them shows each member's colour.
void ExchangeSwatch(CDataExchange* dx, CColorButton& swatch, KColor& color) {
  // Between exchanges the swatch is the holder of the colour, as an edit control is of its text.
  // The swatch must already be attached by DDX_Control when this runs.
  if (dx->m_bSaveAndValidate) {
    color = swatch.GetColor();
  } else {
    swatch.m_color = color;
    swatch.Invalidate(TRUE);
  }
}

// A radio index back into a texture's code: a group with no button checked (the dialog was
// opened on a code outside the group, only possible from a damaged file) keeps the code.
WORD RadioCode(int index, WORD previous) { return index < 0 ? previous : WORD(index); }
}  // namespace

// ---- bitmap ----

IMPLEMENT_DYNAMIC(CBitmapTextureDlg, CDialog)
BEGIN_MESSAGE_MAP(CBitmapTextureDlg, CDialog)
  ON_BN_CLICKED(IDC_TEX_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CBitmapTextureDlg::CBitmapTextureDlg(CWnd* parent) : CDialog(IDD_BITMAP_TEXTURE, parent) {}

// DDX_Radio is given the first button of the group and exchanges a zero-based index, which is used
// directly as the texture's mapping code. The buttons therefore have to stand in the order of
// KTextureMapping: sphere 0, cylinder 1, plane 2.
void CBitmapTextureDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_TEX_HORIZONTAL_REPS, m_horizontalRepetitions);
  // The limits also keep the repetitions within a WORD, the type they are cast to when the texture
  // takes them back.
  DDV_MinMaxInt(dx, m_horizontalRepetitions, 1, 1000);
  DDX_Text(dx, IDC_TEX_VERTICAL_REPS, m_verticalRepetitions);
  DDV_MinMaxInt(dx, m_verticalRepetitions, 1, 1000);
  DDX_Radio(dx, IDC_MAP_SPHERE, m_mapping);
  DDX_Check(dx, IDC_TEX_COLOR_FLAG, m_colorFlag);
  DDX_Check(dx, IDC_TEX_FILTER_FLAG, m_filterFlag);
  DDX_Check(dx, IDC_TEX_NORMAL_FLAG, m_normalFlag);
  DDX_Check(dx, IDC_TEX_REFLECT_FLAG, m_reflectFlag);
  // The edit is bound to the name as stored, not to the full path that OnBrowse resolves from it.
  DDX_Text(dx, IDC_TEX_IMAGE_FILE, m_imageFileName.m_strName);
  DDX_Text(dx, IDC_TEX_BUMP_HEIGHT, m_bumpHeight);
  DDV_MinMaxDouble(dx, m_bumpHeight, 0.0, 30000.0);
}

// Gives the folder part of a path for the file dialog to open in: "C:\pics\oak.bmp" gives
// "C:\pics". Both separators are searched and the later one wins, as ReverseFind returns -1 for
// one that is absent; "C:\pics/oak.bmp" gives the same folder. With no separator at all the result
// is empty, and with no path it is the object store folder.
CString BrowseStartFolder(const CString& fullPath) {
  if (fullPath.IsEmpty()) return GetObjectStoreFolder();
  const int slash = std::max(fullPath.ReverseFind('\\'), fullPath.ReverseFind('/'));
  return slash < 0 ? CString() : fullPath.Left(slash);
}

void CBitmapTextureDlg::OnBrowse() {
  // Takes in what has been typed so far. The closing UpdateData(FALSE) rewrites every control from
  // the members and would otherwise put older values over that typing.
  UpdateData(TRUE);
  const CString path = m_imageFileName.GetFullPath();
  // OFN_NOCHANGEDIR keeps the process's current directory as it was after browsing, so relative
  // paths elsewhere do not change meaning. The two MUSTEXIST flags make the dialog accept existing
  // files only.
  CFileDialog dlg(TRUE, nullptr, path, OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                  "Image Files (*.bmp;*.jpg;*.pcd;*.pcx;*.tga;*.tif)|*.bmp;*.jpg;*.pcd;*.pcx;*.tga;*.tif||");
  dlg.m_strInitialDir = BrowseStartFolder(path);
  if (dlg.DoModal() != IDOK) return;
  // A name that cannot be stored was refused with a message: the picture stays as it was.
  const KImageFileName before = m_imageFileName;
  // The chosen full path is set first and then turned into its stored form by MakeRelative, which
  // works on the object in place; hence the copy taken beforehand.
  m_imageFileName.SetName(dlg.GetPathName());
  if (!m_imageFileName.MakeRelative()) m_imageFileName = before;
  // Shows the new name, or the restored one after a refusal, in the edit.
  UpdateData(FALSE);
}

// ---- rolling bumps and radial wave ----

IMPLEMENT_DYNAMIC(CRollingBumpsDlg, CDialog)
CRollingBumpsDlg::CRollingBumpsDlg(CWnd* parent) : CDialog(IDD_ROLLING_BUMPS, parent) {}

void CRollingBumpsDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_TEX_HEIGHT, m_height);
  DDX_Text(dx, IDC_TEX_WAVE_LENGTH, m_waveLength);
  DDX_Text(dx, IDC_TEX_X_PHASE, m_xPhase);
  DDX_Text(dx, IDC_TEX_Y_PHASE, m_yPhase);
  // The index is the mapping code, as in the bitmap dialog. It is -1 when no button is checked,
  // and RadioCode deals with that when the fields are copied back.
  DDX_Radio(dx, IDC_MAP_SPHERE, m_mapping);
}

IMPLEMENT_DYNAMIC(CRadialWaveDlg, CDialog)
CRadialWaveDlg::CRadialWaveDlg(CWnd* parent) : CDialog(IDD_RADIAL_WAVE, parent) {}

// Exchanges the wave's numbers and the mapping group. Nothing reaches the texture from here: the
// members are a working copy that the installed editor copies back after OK.
void CRadialWaveDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_TEX_HEIGHT, m_height);
  DDX_Text(dx, IDC_TEX_PHASE, m_phase);
  DDX_Radio(dx, IDC_MAP_SPHERE, m_mapping);
  DDX_Text(dx, IDC_TEX_RADIUS_HALF, m_radiusAtHalfAmplitude);
  DDX_Text(dx, IDC_TEX_WAVE_LENGTH, m_waveLength);
}

// ---- wood ----

IMPLEMENT_DYNAMIC(CWoodDlg, CDialog)
BEGIN_MESSAGE_MAP(CWoodDlg, CDialog)
  ON_BN_CLICKED(IDC_TEX_BASE_COLOR, OnBaseColor)
  ON_BN_CLICKED(IDC_TEX_GRAIN_COLOR, OnGrainColor)
END_MESSAGE_MAP()

CWoodDlg::CWoodDlg(CWnd* parent) : CDialog(IDD_WOOD, parent) {}

void CWoodDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // The buttons are attached before the ExchangeSwatch calls at the end, which use them in both
  // directions; on the first exchange they have no window until this is done.
  DDX_Control(dx, IDC_TEX_GRAIN_COLOR, m_grainButton);
  DDX_Control(dx, IDC_TEX_BASE_COLOR, m_baseButton);
  DDX_Text(dx, IDC_TEX_PERCENT_BASE, m_percentBase);
  // The value is a fraction, not a percentage: a half is entered as 0.5, and 1.0 is the most
  // allowed. The lower limit of 0.01, here and for the twist length and ring size, keeps these
  // three above zero.
  DDV_MinMaxDouble(dx, m_percentBase, 0.01, 1.0);
  DDX_Text(dx, IDC_TEX_RADIAL_WAVES, m_radialWaves);
  DDV_MinMaxDouble(dx, m_radialWaves, 0.0, 30000.0);
  DDX_Text(dx, IDC_TEX_LENGTH_PER_TWIST, m_lengthPerTwist);
  DDV_MinMaxDouble(dx, m_lengthPerTwist, 0.01, 30000.0);
  DDX_Text(dx, IDC_TEX_RING_SIZE, m_ringSize);
  DDV_MinMaxDouble(dx, m_ringSize, 0.01, 30000.0);
  // The swatches come last, so when a number fails its check during saving, the colour members
  // have not been touched.
  ExchangeSwatch(dx, m_baseButton, m_baseColor);
  ExchangeSwatch(dx, m_grainButton, m_grainColor);
}

// Repaints the button with the new colour; m_baseColor still holds the old one until the controls
// are next read.
void CWoodDlg::OnBaseColor() { PickColor(m_baseButton); }
void CWoodDlg::OnGrainColor() { PickColor(m_grainButton); }

// ---- checkerboard ----

IMPLEMENT_DYNAMIC(CCheckerboardDlg, CDialog)
BEGIN_MESSAGE_MAP(CCheckerboardDlg, CDialog)
  ON_BN_CLICKED(IDC_TEX_FIRST_COLOR, OnColor1)
  ON_BN_CLICKED(IDC_TEX_SECOND_COLOR, OnColor2)
END_MESSAGE_MAP()

CCheckerboardDlg::CCheckerboardDlg(CWnd* parent) : CDialog(IDD_CHECKERBOARD, parent) {}

// Follows the same pattern as the wood dialog: attach the swatches, exchange the checked numbers,
// then the colours. The order of the DDX calls has no effect on which button belongs to which
// colour, since each pair is matched by control ID and member.
void CCheckerboardDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_TEX_SECOND_COLOR, m_color2Button);
  DDX_Control(dx, IDC_TEX_FIRST_COLOR, m_color1Button);
  DDX_Check(dx, IDC_TEX_COLOR_FLAG, m_colorFlag);
  DDX_Check(dx, IDC_TEX_FILTER_FLAG, m_filterFlag);
  DDX_Radio(dx, IDC_MAP_SPHERE, m_mapping);
  DDX_Check(dx, IDC_TEX_REFLECT_FLAG, m_reflectFlag);
  DDX_Text(dx, IDC_TEX_VERTICAL_REPS, m_verticalRepetitions);
  // Up to 30000 repetitions fit a WORD, whose largest value is 65535, so the cast on copying back
  // loses nothing.
  DDV_MinMaxInt(dx, m_verticalRepetitions, 1, 30000);
  DDX_Text(dx, IDC_TEX_HORIZONTAL_REPS, m_horizontalRepetitions);
  DDV_MinMaxInt(dx, m_horizontalRepetitions, 1, 30000);
  DDX_Text(dx, IDC_TEX_TWIST, m_twist);
  ExchangeSwatch(dx, m_color1Button, m_color1);
  ExchangeSwatch(dx, m_color2Button, m_color2);
}

// As with the wood colours, the pick stays in the swatch until the dialog's controls are read.
void CCheckerboardDlg::OnColor1() { PickColor(m_color1Button); }
void CCheckerboardDlg::OnColor2() { PickColor(m_color2Button); }

// ---- colour-map textures ----

IMPLEMENT_DYNAMIC(CColorMapTextureDlg, CDialog)
BEGIN_MESSAGE_MAP(CColorMapTextureDlg, CDialog)
  ON_BN_CLICKED(IDC_TEX_COLOR_MAP, OnColorMap)
END_MESSAGE_MAP()

void CColorMapTextureDlg::DoDataExchange(CDataExchange* dx) {
  // Shared by the four dialogs that edit a turbulence and a colour map. The button plays the part
  // the swatches play elsewhere: it holds the map while the dialog is open and hands it over on
  // saving.
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_TEX_COLOR_MAP, m_colorMapButton);
  DDX_Text(dx, IDC_TEX_TURBULENCE, m_turbulence);
  // The place for a derived dialog's extra controls, run when loading and when saving. It comes
  // before the map is taken, so a check that fails in it leaves m_colorMap as it was.
  ExchangeMore(dx);
  if (dx->m_bSaveAndValidate) {
    m_colorMap = m_colorMapButton.GetColorMap();
  } else {
    m_colorMapButton.SetColorMap(m_colorMap);
    m_colorMapButton.Invalidate(TRUE);
  }
}

void CColorMapTextureDlg::OnColorMap() {
  // Starts from the button's map rather than m_colorMap, so a second visit continues from the last
  // accepted choice. Cancelling leaves the button as it was.
  CColorMapDlg dlg(m_colorMapButton.GetColorMap(), nullptr);
  if (dlg.DoModal() != IDOK) return;
  m_colorMapButton.SetColorMap(dlg.m_map);
  m_colorMapButton.Invalidate(TRUE);
}

// Marble, clouds and wood range differ here only in their dialog resource; their fields and
// exchange are those of CColorMapTextureDlg.
IMPLEMENT_DYNAMIC(CMarbleDlg, CColorMapTextureDlg)
CMarbleDlg::CMarbleDlg(CWnd* parent) : CColorMapTextureDlg(IDD_MARBLE, parent) {}
IMPLEMENT_DYNAMIC(CCloudsDlg, CColorMapTextureDlg)
CCloudsDlg::CCloudsDlg(CWnd* parent) : CColorMapTextureDlg(IDD_CLOUDS, parent) {}
IMPLEMENT_DYNAMIC(CWoodRangeDlg, CColorMapTextureDlg)
CWoodRangeDlg::CWoodRangeDlg(CWnd* parent) : CColorMapTextureDlg(IDD_WOOD_RANGE, parent) {}
IMPLEMENT_DYNAMIC(CColorRangeDlg, CColorMapTextureDlg)
CColorRangeDlg::CColorRangeDlg(CWnd* parent) : CColorMapTextureDlg(IDD_COLOR_RANGE, parent) {}

// The zero-based index, counted from the XY planes button, is the texture's area code, so
// reordering the buttons would change what a stored code selects.
void CColorRangeDlg::ExchangeMore(CDataExchange* dx) { DDX_Radio(dx, IDC_AREA_XY_PLANES, m_area); }

// ---- granite and roughness ----

IMPLEMENT_DYNAMIC(CGraniteDlg, CDialog)
BEGIN_MESSAGE_MAP(CGraniteDlg, CDialog)
  ON_BN_CLICKED(IDC_TEX_GRANITE_COLOR, OnColor)
END_MESSAGE_MAP()

CGraniteDlg::CGraniteDlg(CWnd* parent) : CDialog(IDD_GRANITE, parent) {}

void CGraniteDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // Attached first because ExchangeSwatch reads or repaints this very button.
  DDX_Control(dx, IDC_TEX_GRANITE_COLOR, m_colorButton);
  ExchangeSwatch(dx, m_colorButton, m_color);
}

void CGraniteDlg::OnColor() { PickColor(m_colorButton); }

IMPLEMENT_DYNAMIC(CRoughnessDlg, CDialog)
CRoughnessDlg::CRoughnessDlg(CWnd* parent) : CDialog(IDD_ROUGHNESS, parent) {}

void CRoughnessDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_TEX_ROUGHNESS, m_roughness);
  DDV_MinMaxDouble(dx, m_roughness, 0.0, 1.0);
  // The type code is the index counted from the noise button; the order of the group is thus part
  // of what the texture stores.
  DDX_Radio(dx, IDC_ROUGH_NOISE, m_type);
}

// ---- the editors ----

namespace {
// The editor of one kind: the dialog with no parent, the texture's fields copied in, and back
// only when the dialog ends with OK.
template <class Texture, class Dialog, class In, class Out>
void Install(const char* className, In in, Out out) {
  // The hook is kept and called long after Install has returned, so in and out are captured by
  // value. Its result is TRUE only when the fields were copied back, whether or not the user
  // changed one.
  SetEditHook<KTexture>(className, [in, out](KTexture& texture) -> BOOL {
    // Hooks are found by class name, while the copying needs the real type; a texture that is not
    // of this kind is left alone and reported as not edited.
    auto* t = dynamic_cast<Texture*>(&texture);
    if (!t) return FALSE;
    Dialog dlg(nullptr);
    // The fields must be in the dialog before DoModal, since the controls are filled from the
    // members when it opens. A new dialog is built for each edit, so nothing carries over from the
    // one before.
    in(*t, dlg);
    // Any ending but OK returns here, with the texture exactly as it was.
    if (dlg.DoModal() != IDOK) return FALSE;
    out(dlg, *t);
    return TRUE;
  });
}

// Serves the kinds whose whole editable state is a turbulence and a colour map, so that marble,
// clouds and wood range share one pair of copy functions. A kind with a further field needs its
// own Install call.
template <class Texture, class Dialog>
void InstallColorMapKind(const char* className) {
  Install<Texture, Dialog>(
      className,
      [](const Texture& t, Dialog& d) {
        d.m_turbulence = t.m_turbulence;
        d.m_colorMap = t.m_colorMap;
      },
      [](const Dialog& d, Texture& t) {
        t.m_turbulence = d.m_turbulence;
        t.m_colorMap = d.m_colorMap;
      });
}
}  // namespace

// Installs an editor for each of the eleven kinds in kTextureKinds. The strings have to equal the
// run-time class names, because EditProperties looks the hook up by that name and does nothing
// when it finds none. A field added to a texture needs a line in both copy functions: left out of
// the first, the dialog shows its own default; left out of the second, the edit is lost.
void RegisterTextureDialogs() {
  Install<KBitmapTexture, CBitmapTextureDlg>(
      "KBitmapTexture",
      [](const KBitmapTexture& t, CBitmapTextureDlg& d) {
        d.m_imageFileName = t.m_imageFileName;
        d.m_horizontalRepetitions = t.m_horizontalRepetitions;
        d.m_verticalRepetitions = t.m_verticalRepetitions;
        d.m_mapping = t.m_mapping;
        d.m_colorFlag = t.m_colorFlag;
        d.m_filterFlag = t.m_filterFlag;
        d.m_normalFlag = t.m_normalFlag;
        d.m_reflectFlag = t.m_reflectFlag;
        d.m_bumpHeight = t.m_bumpHeight;
      },
      [](const CBitmapTextureDlg& d, KBitmapTexture& t) {
        t.m_imageFileName = d.m_imageFileName;
        t.m_horizontalRepetitions = WORD(d.m_horizontalRepetitions);
        t.m_verticalRepetitions = WORD(d.m_verticalRepetitions);
        // The texture's present code is passed as the fallback. A stored code of 7 matches no
        // button, the index comes back as -1 and the texture keeps 7; choosing the plane button
        // gives 2.
        t.m_mapping = RadioCode(d.m_mapping, t.m_mapping);
        // The check boxes exchange an int state, 0 or 1 here, which the texture stores in a byte.
        t.m_colorFlag = BYTE(d.m_colorFlag);
        t.m_filterFlag = BYTE(d.m_filterFlag);
        t.m_normalFlag = BYTE(d.m_normalFlag);
        t.m_reflectFlag = BYTE(d.m_reflectFlag);
        t.m_bumpHeight = d.m_bumpHeight;
      });
  Install<KRollingBumpsTexture, CRollingBumpsDlg>(
      "KRollingBumpsTexture",
      [](const KRollingBumpsTexture& t, CRollingBumpsDlg& d) {
        d.m_height = t.m_height;
        d.m_waveLength = t.m_waveLength;
        d.m_xPhase = t.m_xPhase;
        d.m_yPhase = t.m_yPhase;
        d.m_mapping = t.m_mapping;
      },
      [](const CRollingBumpsDlg& d, KRollingBumpsTexture& t) {
        t.m_height = d.m_height;
        t.m_waveLength = d.m_waveLength;
        t.m_xPhase = d.m_xPhase;
        t.m_yPhase = d.m_yPhase;
        t.m_mapping = RadioCode(d.m_mapping, t.m_mapping);
      });
  Install<KRadialWaveTexture, CRadialWaveDlg>(
      "KRadialWaveTexture",
      [](const KRadialWaveTexture& t, CRadialWaveDlg& d) {
        d.m_height = t.m_height;
        d.m_phase = t.m_phase;
        d.m_mapping = t.m_mapping;
        d.m_radiusAtHalfAmplitude = t.m_radiusAtHalfAmplitude;
        d.m_waveLength = t.m_waveLength;
      },
      [](const CRadialWaveDlg& d, KRadialWaveTexture& t) {
        t.m_height = d.m_height;
        t.m_phase = d.m_phase;
        t.m_mapping = RadioCode(d.m_mapping, t.m_mapping);
        t.m_radiusAtHalfAmplitude = d.m_radiusAtHalfAmplitude;
        t.m_waveLength = d.m_waveLength;
      });
  Install<KWoodTexture, CWoodDlg>(
      "KWoodTexture",
      [](const KWoodTexture& t, CWoodDlg& d) {
        d.m_baseColor = t.m_baseColor;
        d.m_grainColor = t.m_grainColor;
        d.m_radialWaves = t.m_radialWaves;
        d.m_lengthPerTwist = t.m_lengthPerTwist;
        d.m_percentBase = t.m_percentBase;
        d.m_ringSize = t.m_ringSize;
      },
      [](const CWoodDlg& d, KWoodTexture& t) {
        // The colours come from the swatches. One that was picked anew has whole components of 0
        // to 255; one that was not picked keeps its fractions, as the swatch passes it through
        // unchanged.
        t.m_baseColor = d.m_baseColor;
        t.m_grainColor = d.m_grainColor;
        t.m_radialWaves = d.m_radialWaves;
        t.m_lengthPerTwist = d.m_lengthPerTwist;
        t.m_percentBase = d.m_percentBase;
        t.m_ringSize = d.m_ringSize;
      });
  Install<KCheckTexture, CCheckerboardDlg>(
      "KCheckTexture",
      [](const KCheckTexture& t, CCheckerboardDlg& d) {
        d.m_mapping = t.m_mapping;
        d.m_verticalRepetitions = t.m_verticalRepetitions;
        d.m_horizontalRepetitions = t.m_horizontalRepetitions;
        d.m_color1 = t.m_color1;
        d.m_color2 = t.m_color2;
        d.m_colorFlag = t.m_colorFlag;
        d.m_filterFlag = t.m_filterFlag;
        d.m_reflectFlag = t.m_reflectFlag;
        d.m_twist = t.m_twist;
      },
      [](const CCheckerboardDlg& d, KCheckTexture& t) {
        t.m_mapping = RadioCode(d.m_mapping, t.m_mapping);
        // The dialog holds the repetitions as int for the range check; after OK they lie within 1
        // to 30000, so narrowing them is exact.
        t.m_verticalRepetitions = WORD(d.m_verticalRepetitions);
        t.m_horizontalRepetitions = WORD(d.m_horizontalRepetitions);
        t.m_color1 = d.m_color1;
        t.m_color2 = d.m_color2;
        t.m_colorFlag = BYTE(d.m_colorFlag);
        t.m_filterFlag = BYTE(d.m_filterFlag);
        t.m_reflectFlag = BYTE(d.m_reflectFlag);
        t.m_twist = d.m_twist;
      });
  InstallColorMapKind<KMarbleTexture, CMarbleDlg>("KMarbleTexture");
  InstallColorMapKind<KCloudsTexture, CCloudsDlg>("KCloudsTexture");
  InstallColorMapKind<KWoodRangeTexture, CWoodRangeDlg>("KWoodRangeTexture");
  // Installed directly rather than through InstallColorMapKind because this kind also has the area
  // code to carry over.
  Install<KColorRangeTexture, CColorRangeDlg>(
      "KColorRangeTexture",
      [](const KColorRangeTexture& t, CColorRangeDlg& d) {
        d.m_turbulence = t.m_turbulence;
        d.m_colorMap = t.m_colorMap;
        d.m_area = t.m_area;
      },
      [](const CColorRangeDlg& d, KColorRangeTexture& t) {
        t.m_turbulence = d.m_turbulence;
        t.m_colorMap = d.m_colorMap;
        // Falls back to the stored area in the same way as the mapping codes do.
        t.m_area = RadioCode(d.m_area, t.m_area);
      });
  // The colour is the one field edited for granite, so each copy function is a single assignment.
  Install<KGraniteTexture, CGraniteDlg>(
      "KGraniteTexture", [](const KGraniteTexture& t, CGraniteDlg& d) { d.m_color = t.m_color; },
      [](const CGraniteDlg& d, KGraniteTexture& t) { t.m_color = d.m_color; });
  Install<KRoughnessTexture, CRoughnessDlg>(
      "KRoughnessTexture",
      [](const KRoughnessTexture& t, CRoughnessDlg& d) {
        d.m_roughness = t.m_roughness;
        d.m_type = t.m_type;
      },
      [](const CRoughnessDlg& d, KRoughnessTexture& t) {
        t.m_roughness = d.m_roughness;
        // An unmatched type code survives an edit of the roughness value alone, since the index of
        // -1 selects the old code.
        t.m_type = RadioCode(d.m_type, t.m_type);
      });
}
