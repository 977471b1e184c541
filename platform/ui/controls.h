// Controls: thin windows over the layer's widgets (edit, buttons, list box, drop-down list, scroll bar, static
// text, picture button) whose notifications reach the parent's message map as WM_COMMAND or WM_HSCROLL/WM_VSCROLL.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/dc.h"
#include "platform/ui/bars.h"
#include "platform/ui/resource.h"
#include "platform/ui/wnd.h"

using DWORD_PTR = std::uintptr_t;

// Control styles of dialog templates (KDialogItem::style) and of Create.
enum : DWORD {
  WS_TABSTOP = 0x00010000,
  WS_GROUP = 0x00020000,
  WS_HSCROLL = 0x00100000,
  WS_VSCROLL = 0x00200000,
  WS_DISABLED = 0x08000000,
  // List boxes: notifications to the parent, kept sorted (ignoring case), several selected
  // entries (each click toggles one), tab stops in the entries, extended selection.
  LBS_NOTIFY = 0x0001,
  LBS_SORT = 0x0002,
  LBS_MULTIPLESEL = 0x0008,
  LBS_USETABSTOPS = 0x0080,
  LBS_EXTENDEDSEL = 0x0800,
  CBS_SORT = 0x0100,
  // Edits.
  ES_MULTILINE = 0x0004,
  ES_AUTOHSCROLL = 0x0080,
  ES_READONLY = 0x0800,
  // Scroll bars: horizontal unless vertical.
  SBS_HORZ = 0x0000,
  SBS_VERT = 0x0001,
};

// Control messages (SendMessage / SendDlgItemMessage).
enum : UINT {
  WM_SETTEXT = 0x000C,
  WM_GETTEXTLENGTH = 0x000E,
  EM_GETSEL = 0x00B0,
  EM_SETSEL = 0x00B1,
  EM_LIMITTEXT = 0x00C5,
  BM_GETCHECK = 0x00F0,
  BM_SETCHECK = 0x00F1,
  BM_CLICK = 0x00F5,
  LB_ADDSTRING = 0x0180,
  LB_RESETCONTENT = 0x0184,
  LB_SETCURSEL = 0x0186,
  LB_GETCURSEL = 0x0188,
  LB_GETCOUNT = 0x018B,
  LB_SETTABSTOPS = 0x0192,
  CB_ADDSTRING = 0x0143,
  CB_GETCOUNT = 0x0146,
  CB_GETCURSEL = 0x0147,
  CB_RESETCONTENT = 0x014B,
  CB_SETCURSEL = 0x014E,
};
enum : int { LB_ERR = -1, CB_ERR = -1 };
enum : UINT { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2 };

// Owner drawing: what DrawItem is given.
enum : UINT { ODT_BUTTON = 4 };
enum : UINT { ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };
enum : UINT { ODS_SELECTED = 0x0001, ODS_DISABLED = 0x0004, ODS_FOCUS = 0x0010 };
struct DRAWITEMSTRUCT {
  UINT CtlType = ODT_BUTTON;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = ODA_DRAWENTIRE;
  UINT itemState = 0;  // ODS_SELECTED (pressed), ODS_FOCUS, ODS_DISABLED
  HWND hwndItem = nullptr;
  CDC* pDC = nullptr;  // draws into the item; valid during DrawItem only
  RECT rcItem{};       // the whole item, from (0, 0)
  DWORD_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
 public:
  BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Selects characters start..end-1; end -1 selects to the end (0, -1: everything).
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const;
  // At most that many characters may be typed (0: no limit of ours).
  void LimitText(int maxChars = 0);
  void SetReadOnly(BOOL readOnly = TRUE);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Push button, default push button, check box, radio button, group box or owner-drawn button.
class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  // kind: one of the button kinds of KControlKind.
  BOOL Create(const char* text, KControlKind kind, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // BST_UNCHECKED, BST_CHECKED (check boxes and radio buttons; push buttons answer 0).
  int GetCheck() const;
  void SetCheck(int check);
  // Whether the button is held down.
  BOOL GetState() const;
  // Owner-drawn buttons paint themselves here: the state says pressed, focused, disabled.
  // itemAction says what to draw: the whole item, or a change of the pressed state
  // (ODA_SELECT) or of the focus (ODA_FOCUS) over the picture the button keeps.
  virtual void DrawItem(LPDRAWITEMSTRUCT item) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // The default handling of a left press on an owner-drawn button: the button is pressed (and
  // sends BN_CLICKED when released over it). A handler of WM_LBUTTONDOWN calls it to go on.
  void OnLButtonDown(UINT flags, CPoint point);
};

// A button that shows pictures from the bitmap table: up, down (pressed), focused and disabled
// (0: the up picture).
class CBitmapButton : public CButton {
  DECLARE_DYNAMIC(CBitmapButton)
 public:
  BOOL LoadBitmaps(UINT up, UINT down = 0, UINT focus = 0, UINT disabled = 0);
  // Makes the button as large as its up picture.
  void SizeToContent();
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 private:
  const KBitmapResource* m_pictures[4] = {nullptr, nullptr, nullptr, nullptr};
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetCount() const;
  // Adds an entry: at its place in case-insensitive order when sorted, else at the end. Its index.
  int AddString(const char* text);
  // At the index (-1: the end), sorted or not.
  int InsertString(int index, const char* text);
  // Removes the entry; the count of entries left, or LB_ERR.
  int DeleteString(int index);
  void ResetContent();
  int GetText(int index, CString& text) const;
  CString GetText(int index) const;
  int GetTextLen(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
  void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
  // Single selection: the selected entry or LB_ERR; SetCurSel(-1) selects nothing.
  int GetCurSel() const;
  int SetCurSel(int index);
  // Several selected entries (multiple or extended selection).
  int GetSel(int index) const;
  int SetSel(int index, BOOL select = TRUE);
  int GetSelCount() const;
  // The selected indexes in order, at most maxItems of them; how many were written.
  int GetSelItems(int maxItems, int* indexes) const;
  // The first entry after start (-1: from the top, wrapping round) that begins with the text /
  // equals it, ignoring case; LB_ERR when none.
  int FindString(int start, const char* prefix) const;
  int FindStringExact(int start, const char* text) const;
  // Selects the entry FindString finds; its index or LB_ERR.
  int SelectString(int start, const char* prefix);
  // Tab stops in dialog units: none given means every 32; one means every that many.
  BOOL SetTabStops();
  BOOL SetTabStops(int eachDialogUnits);
  BOOL SetTabStops(int count, const int* dialogUnits);
  // The tab stops in pixels, as entries are drawn.
  std::vector<int> GetTabStopPixels() const;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A drop-down list (no typing), sorted or not, with item data.
class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetCount() const;
  int AddString(const char* text);
  int InsertString(int index, const char* text);
  int DeleteString(int index);
  void ResetContent();
  int GetLBText(int index, CString& text) const;
  CString GetLBText(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
  void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
  int GetCurSel() const;
  int SetCurSel(int index);
  int FindStringExact(int start, const char* text) const;
  int SelectString(int start, const char* prefix);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A scroll-bar control. Its requests (SB_LINEUP ... SB_ENDSCROLL) go to the parent as
// WM_HSCROLL/WM_VSCROLL; the parent moves the thumb with SetScrollPos.
class CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int SetScrollPos(int pos, BOOL redraw = TRUE);
  int GetScrollPos() const;
  void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
  void GetScrollRange(int* minPos, int* maxPos) const;
};

// Moves a control window of the parent (at any depth) into the wrapper object, which from then
// on receives its messages; the object that held it before lets it go. FALSE when there is no
// such control or the wrapper already has a window.
BOOL SubclassDlgItem(CWnd& wrapper, UINT id, CWnd* parent);

// The controls of a dialog item or template inside a parent window, at the template's
// rectangles (dialog units); a template whose items give no rectangles is laid out by a layout.
// Default wrapper objects (CEdit, CButton, ...) belong to their windows and go with them.
CWnd* CreateDialogItem(CWnd* parent, const KDialogItem& item);
BOOL CreateDialogControls(CWnd* parent, const KDialogResource& resource);
// Dialog units to pixels with the dialog font's base units (a quarter of the average character
// width across, an eighth of the character height down).
void MapDialogRect(RECT* rect);

// Focus notifications of edits, for message maps.
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
