// The pages of the Properties sheets: views, cameras, forms, lights, layers, the workspace, and a page of
// information lines. Callers set the public members before the sheet runs and read them after OK.
#pragma once
#include <vector>

#include "appearance/color_controls.h"
#include "platform/ui/propsheet.h"
#include "scene/filename.h"
#include "scene/vector.h"

class CPrismalDoc;
class KCamera;
class KObject;

// A parallel view: grid, widths and name.
class CViewGeneralPage : public CPropertyPage {
  DECLARE_DYNAMIC(CViewGeneralPage)
 public:
  CViewGeneralPage();
  void DoDataExchange(CDataExchange* dx) override;

  double m_gridSpacing = 0.0;
  double m_viewWidth = 0.0;
  double m_worldWidth = 0.0;
  BOOL m_gridSnap = FALSE;
  CString m_name;
};

// A camera view: the camera it looks through, chosen among the workspace's cameras.
class CCameraViewGeneralPage : public CPropertyPage {
  DECLARE_DYNAMIC(CCameraViewGeneralPage)
 public:
  CCameraViewGeneralPage();
  void DoDataExchange(CDataExchange* dx) override;
  // The list holds the document's cameras (their names, sorted); the entry of the camera
  // chosen is selected, none when it is not in the list (a view's own default camera).
  BOOL OnInitDialog() override;
  // The camera chosen becomes the selected entry's, or null when none is selected.
  void OnOK() override;

  CComboBox m_cameraList;
  BOOL m_displayEditingObjects = FALSE;
  CString m_name;
  BOOL m_removeBackFacing = FALSE;
  CPrismalDoc* m_pDocument = nullptr;
  KCamera* m_pCamera = nullptr;
};

class CCameraGeneralPage : public CPropertyPage {
  DECLARE_DYNAMIC(CCameraGeneralPage)
 public:
  CCameraGeneralPage();
  void DoDataExchange(CDataExchange* dx) override;

  CString m_name;
  double m_viewPlaneDistance = 0.0;
  double m_viewPlaneWidth = 0.0;
};

// A form: name, quick draw, and the master it is a clone of. While the form is (to become) a
// clone, its External and information pages are not in the sheet.
class CObjectGeneralPage : public CPropertyPage {
  DECLARE_DYNAMIC(CObjectGeneralPage)
  DECLARE_MESSAGE_MAP()
 public:
  CObjectGeneralPage();
  void DoDataExchange(CDataExchange* dx) override;
  // The masters list gets the choices (their names, sorted), the current master's entry is
  // selected, then the clone-box rule runs.
  BOOL OnInitDialog() override;
  // The master becomes the selected entry's form when the box is checked, else null.
  void OnOK() override;

  CButton m_cloneBox;
  CComboBox m_masterList;
  BOOL m_quickDraw = FALSE;
  CString m_name;
  BOOL m_isClone = FALSE;
  // Set by the caller: the forms that may be chosen as master (the workspace's other forms that
  // are not clones), whether this form has clones, its master, and the sheet's other pages.
  std::vector<KObject*> m_masterChoices;
  BOOL m_hasClones = FALSE;
  KObject* m_pMaster = nullptr;
  CPropertySheet* m_pSheet = nullptr;
  CPropertyPage* m_pExternalPage = nullptr;
  CPropertyPage* m_pInfoPage = nullptr;

 protected:
  // A form with clones cannot become one; a checked box enables the list and takes the two
  // pages out of the sheet, an unchecked one disables it and appends them (External first).
  void ApplyCloneRule();
  void OnCloneClicked() { ApplyCloneRule(); }
};

// A light: name and colour; the swatch opens "Select Color".
class CLightGeneralPage : public CPropertyPage {
  DECLARE_DYNAMIC(CLightGeneralPage)
  DECLARE_MESSAGE_MAP()
 public:
  CLightGeneralPage();
  void DoDataExchange(CDataExchange* dx) override;

  CColorButton m_colorButton;
  CString m_name;
  KColor m_color;

 protected:
  void OnColor();
};

// The form's form-file header: external name and description.
class CExternalPage : public CPropertyPage {
  DECLARE_DYNAMIC(CExternalPage)
 public:
  CExternalPage();
  void DoDataExchange(CDataExchange* dx) override;

  CString m_description;
  CString m_name;
};

// A layer: name and material file; Browse picks the file, Edit opens it in a material window.
class CLayerGeneralPage : public CPropertyPage {
  DECLARE_DYNAMIC(CLayerGeneralPage)
  DECLARE_MESSAGE_MAP()
 public:
  CLayerGeneralPage();
  void DoDataExchange(CDataExchange* dx) override;

  KMaterialFileName m_materialFileName;
  CString m_name;

 protected:
  void OnBrowse();
  void OnEdit();
};

// The workspace: its setting files (Browse and Edit for each), description and name.
class CWorkspaceGeneralPage : public CPropertyPage {
  DECLARE_DYNAMIC(CWorkspaceGeneralPage)
  DECLARE_MESSAGE_MAP()
 public:
  CWorkspaceGeneralPage();
  void DoDataExchange(CDataExchange* dx) override;

  KEnvironmentFileName m_environmentFileName{CString("ENVIRONM.ENV")};
  KRenderFileName m_renderFileName{CString("RENDER.RDR")};
  CString m_description;
  CString m_name;

 protected:
  void OnRenderBrowse();
  void OnRenderEdit();
  void OnEnvironmentBrowse();
  void OnEnvironmentEdit();
};

// Lines of "label<tab>value", shown sorted with one tab stop at 45 dialog units.
class CInfoPage : public CPropertyPage {
  DECLARE_DYNAMIC(CInfoPage)
 public:
  CInfoPage();
  BOOL OnInitDialog() override;

  std::vector<CString> m_lines;
  // The help topic of the sheet's kind (form, layer, point, polygon); 0 for none.
  int m_helpContext = 0;
};
