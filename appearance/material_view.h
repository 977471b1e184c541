// CMaterialView: the form in which a material is edited (name, colours, highlight, refraction, shading and
// its textures), and CAddTextureDlg, which offers the texture kinds to add. The view keeps its own copy of
// the values, filled from the document when first shown and given back when the document is written and
// when the window goes.
#pragma once
#include "appearance/color_controls.h"
#include "appearance/material.h"
#include "platform/ui/dialog.h"
#include "platform/ui/formview.h"

class KTexture;

class CMaterialView : public KSettingFormView {
  DECLARE_DYNCREATE(CMaterialView)
  DECLARE_MESSAGE_MAP()
 public:
  CMaterialView();

  CMaterialDoc* GetDocument() const;
  // Copies Phong, hardness, refraction, name and colours from the document and lists its
  // textures (text: the texture's name, item data: the texture itself).
  void LoadFromDocument() override;
  // Reads the controls with validation; only when every value passes are they copied into the
  // document. In every case the document's texture list is then rebuilt from the list, first
  // entry to last. A value that fails shows its message, keeps the focus on its field and ends
  // the store (CUserException), after the texture list was rebuilt.
  void SaveToDocument() override;
  void DoDataExchange(CDataExchange* dx) override;

  CListBox m_textureList;
  CColorButton m_specularButton;
  CColorButton m_reflectButton;
  CColorButton m_filterButton;
  CColorButton m_colorButton;
  double m_hardness = 0.0;
  double m_indexOfRefraction = 1.0;
  int m_phong = 0;
  CString m_name;
  KColor m_specularColor;
  KColor m_reflectColor;
  KColor m_filterColor;
  KColor m_color;

 protected:
  void OnColor() { PickColor(m_colorButton); }
  void OnFilterColor() { PickColor(m_filterButton); }
  void OnSpecularColor() { PickColor(m_specularButton); }
  void OnReflectColor() { PickColor(m_reflectButton); }
  // "Add Texture"; the chosen kind is made with its defaults, listed, its properties edited,
  // listed again under its current name and selected. The document is marked modified even
  // when the properties were cancelled.
  void OnAddTexture();
  // Deletes the selected texture and its entry; nothing without a selection.
  void OnDropTexture();
  // Edits the selected texture and lists it again under its current name; nothing without a
  // selection.
  void OnTextureProperties();
  // Every way the window goes (closing the frame, the document or the program): the values
  // go back to the document without a message, so that it owns exactly the listed textures.
  void OnDestroy();

 private:
  // "Select Color" on the swatch's colour; OK gives the swatch the colour and marks the document.
  void PickColor(CColorButton& swatch);
  // The list entry for the texture under its current name, selected.
  void ListAgain(int index, KTexture* texture);
  // The document's textures become the listed ones in list order (none is deleted).
  void TakeTextureList();
  // Whether every edit field would pass validation (checked without any message).
  bool FieldsValidate() const;
  void CopyValuesToDocument();
};

// "Add Texture": the nine kinds a material window offers, each with its code as item data.
class CAddTextureDlg : public CDialog {
  DECLARE_DYNAMIC(CAddTextureDlg)
  DECLARE_MESSAGE_MAP()
 public:
  explicit CAddTextureDlg(CWnd* parent = nullptr);

  // Lists the kinds and selects none.
  BOOL OnInitDialog() override;
  // Takes the selected kind's code and ends with IDOK; without a selection the dialog stays
  // open (there is no kind to add).
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  CListBox m_textureList;
  int m_textureCode = 0;

 protected:
  // OK is offered only while a kind is selected.
  void OnSelectionChanged();
};

// A new texture of the kind code "Add Texture" gives (1 bitmap, 3 radial wave, 4 wood, 5 marble,
// 6 checkerboard, 7 colour range, 8 clouds, 9 granite, 12 roughness), or null for another code.
KTexture* CreateTextureOfCode(int code);

// Routes the Preview menu's commands to material documents: Sphere, Box and Complex render a
// preview; the backgrounds set the preview background (a check mark on the current one) without
// marking the document modified.
void RegisterMaterialCommands();
