// Private to platform/ui: the widgets behind the controls, notifications as a user causes them, dialog colours.
#pragma once
#include <QFont>
#include <QSize>
#include <QWidget>

#include "platform/core/raster_dc.h"
#include "platform/ui/controls.h"

class QImage;

// The font of every dialog template (dialogs, property pages, form views, dialog bars): the
// templates ask for 8-point "MS Sans Serif", which this system maps to DejaVu Sans of that size
// (installed with fonts-dejavu-core; fontconfig's sans font if it is missing). Its letters are
// wider, so at 96 dpi its base units are 7 x 13 pixels where the original's were 6 x 13: the
// templates grow with the font and their texts keep the room they were given.
QFont DialogFont();
// The dialog font's base units in pixels (average character width, character height).
QSize DialogBaseUnits();
// Light grey with black text, as every dialog and form shows.
void ApplyDialogColours(QWidget* widget);
extern const COLORREF kDialogGrey;

// The kind of control a window is (Static for windows that are not controls of ours).
enum class KControlClass { None, Static, Edit, PushButton, CheckBox, RadioButton, GroupBox, OwnerDraw, ListBox, Combo, ScrollBar };
KControlClass ControlClassOf(const CWnd* wnd);

// What a user does to a control, with the notifications that follow (the modal hook's way in).
// FALSE when the control cannot take it (wrong kind, disabled, index out of range).
BOOL UserSetText(CWnd* control, const CString& text);
BOOL UserSelect(CWnd* control, int index);
int ControlSelection(const CWnd* control);
std::vector<CString> ControlStrings(const CWnd* control);
BOOL UserSetCheck(CWnd* control, int check);
BOOL UserClick(CWnd* control);
// The picture an owner-drawn button keeps, brought up to date (a pending invalidation drawn);
// a null image for other windows.
QImage OwnerDrawPicture(CWnd* button);

// The radio buttons of the control's group, in template order (the control itself first when it
// starts the group); empty when it is not a radio button.
std::vector<CWnd*> RadioGroupOf(CWnd* radio);
// Sends WM_COMMAND with the control's id and the code to the control's parent window.
void NotifyParent(CWnd* control, UINT code);

// A raster device context over an image, with text drawn by Qt (owner-drawn items).
class KImageDC : public CRasterDC {
 public:
  explicit KImageDC(QImage& image);

 protected:
  void DoTextOut(POINT at, const CString& text) override;

 private:
  QImage& m_image;
};
