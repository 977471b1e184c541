// Data exchange between a window's controls and its members, and validation with the class library's messages.
#pragma once
#include "platform/core/cstring.h"
#include "platform/core/exceptions.h"
#include "platform/ui/wnd.h"

// One run of a window's DoDataExchange: towards the members (save and validate) or towards the
// controls. The exchange functions are called in table order; the first value that fails shows
// its message, gives the focus back to its field (with the edit's text selected) and ends the run
// with a CUserException, which UpdateData catches.
class CDataExchange {
 public:
  CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlgWnd) {}

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;

  // The control the next validation speaks of; null (and the exchange failing) when missing.
  CWnd* PrepareCtrl(UINT id);
  CWnd* PrepareEditCtrl(UINT id);
  [[noreturn]] void Fail();

  UINT m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;
};

// Runs an exchange over the window; FALSE when a value failed (its message was shown).
template <class Exchange>
BOOL RunDataExchange(CWnd* wnd, BOOL saveAndValidate, Exchange&& exchange) {
  CDataExchange dx(wnd, saveAndValidate);
  try {
    exchange(&dx);
  } catch (const CUserException&) {
    return FALSE;
  }
  return TRUE;
}

// Edits: text as typed; numbers shown and read in the C locale (doubles with 15 significant digits).
void DDX_Text(CDataExchange* dx, UINT id, CString& value);
void DDX_Text(CDataExchange* dx, UINT id, int& value);
void DDX_Text(CDataExchange* dx, UINT id, UINT& value);
void DDX_Text(CDataExchange* dx, UINT id, long& value);
void DDX_Text(CDataExchange* dx, UINT id, double& value);
// Check boxes: 0, 1 (2 undetermined).
void DDX_Check(CDataExchange* dx, UINT id, int& value);
// The group of radio buttons starting at the control: the index of the checked one, -1 for none.
void DDX_Radio(CDataExchange* dx, UINT id, int& value);
// List boxes and drop-down lists: the selected index (-1 none), or the selected entry's text
// (loading selects the first entry that begins with the text).
void DDX_LBIndex(CDataExchange* dx, UINT id, int& index);
void DDX_CBIndex(CDataExchange* dx, UINT id, int& index);
void DDX_LBString(CDataExchange* dx, UINT id, CString& value);
// Binds the control to a wrapper member (once; the member then receives its messages).
void DDX_Control(CDataExchange* dx, UINT id, CWnd& control);

// Validation right after the exchange of the field it checks, only when saving.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* dx, long value, long minVal, long maxVal);
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minVal, double maxVal);
// Loading limits the edit to that many characters; saving refuses a longer text.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);

// The texts the exchange shows and the number forms it uses.
extern const char* const kParseIntMessage;     // "Please enter an integer."
extern const char* const kParseRealMessage;    // "Please enter a number."
extern const char* const kIntRangeMessage;     // "Please enter an integer between %1 and %2."
extern const char* const kRealRangeMessage;    // "Please enter a number between %1 and %2."
extern const char* const kMaxCharsMessage;     // "Please enter no more than %1 characters."
CString FormatDouble15(double value);
// The text with %1 and %2 replaced.
CString FormatMessage2(const char* text, const CString& first, const CString& second = CString());
// Parsing as the exchange does: optional spaces and tabs around, a sign, decimal digits (and
// for doubles a fraction and exponent); FALSE for anything else or a value out of the type.
BOOL ParseInt(const CString& text, long long minVal, long long maxVal, long long* value);
BOOL ParseDouble(const CString& text, double* value);
