// Data exchange and validation: parsing and showing numbers in the C locale, the class library's messages.
#include "platform/ui/ddx.h"

#include <QLineEdit>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/assert.h"
#include "platform/core/message_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/controls_p.h"
#include "platform/ui/wnd_p.h"

// Moves values between controls and members in the direction m_bSaveAndValidate gives. Each
// exchange of a value looks its control up through PrepareCtrl or PrepareEditCtrl, which records
// it in the CDataExchange; Fail and DDV_MaxChars later work on that record. A refused value shows
// its message and leaves by exception, so members exchanged earlier in the run keep their new
// values and later ones are not reached. Numbers pass through the parsers and formatters here,
// which do not depend on the user's locale.
const char* const kParseIntMessage = "Please enter an integer.";
const char* const kParseRealMessage = "Please enter a number.";
const char* const kIntRangeMessage = "Please enter an integer between %1 and %2.";
const char* const kRealRangeMessage = "Please enter a number between %1 and %2.";
const char* const kMaxCharsMessage = "Please enter no more than %1 characters.";

namespace {
// A table naming a control its template does not have (or of another kind) is a programming error.
[[noreturn]] void MissingControl(UINT) { KAssertFailed("exchanged control exists", __FILE__, __LINE__); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The text without the spaces and tabs around it.
std::string Trimmed(const CString& text) {
  std::string s = text.str();
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

template <class T>
CString FormatInteger(T value) {
  // Room for a 64-bit number with its sign (20 characters), so the conversion cannot run out of
  // space. to_chars writes no terminating null, hence the string built from the range.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return CString(std::string(buf, r.ptr).c_str());
}

// Never returns, because Fail throws; callers go on to use the parsed value without an else. The
// message box comes first, so the focus Fail sets is not taken away by it.
void ShowAndFail(CDataExchange* dx, const CString& text) {
  AfxMessageBox(text, MB_ICONEXCLAMATION);
  dx->Fail();
}

// The limits of T go to the parser, so one routine serves int, UINT and long: "-1" is refused for
// a UINT, whose minimum is 0. The member is assigned only after a successful parse and keeps its
// old value otherwise.
template <class T>
void ExchangeInteger(CDataExchange* dx, UINT id, T& value) {
  CWnd* edit = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    long long parsed = 0;
    if (!ParseInt(edit->GetWindowText(), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), &parsed))
      ShowAndFail(dx, kParseIntMessage);
    value = T(parsed);
  } else {
    edit->SetWindowText(FormatInteger(value));
  }
}

template <class T>
void CheckRange(CDataExchange* dx, T value, T minVal, T maxVal) {
  // Both limits belong to the range. Loading checks nothing, so a member outside the range is
  // still shown.
  if (!dx->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  ShowAndFail(dx, FormatMessage2(kIntRangeMessage, FormatInteger(minVal), FormatInteger(maxVal)));
}
}  // namespace

// Works like %.15g: 0.1 gives "0.1" and 1e20 gives "1e+20". A double may need 17 digits to be
// restored exactly, so loading and then saving can change its last bits.
CString FormatDouble15(double value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  return CString(std::string(buf, r.ptr).c_str());
}

CString FormatMessage2(const char* text, const CString& first, const CString& second) {
  CString out;
  // One pass over the pattern: inserted text is not scanned again, so a "%2" inside the first
  // value stays as it is. Any other % is copied, including one at the end, where p[1] is the
  // terminating null.
  for (const char* p = text; *p; ++p) {
    if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
      out += p[1] == '1' ? first : second;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

BOOL ParseInt(const CString& text, long long minVal, long long maxVal, long long* value) {
  const std::string s = Trimmed(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Nothing after the optional sign: an empty or blank field, or a lone "-", is not a number.
  if (i == s.size()) return FALSE;
  unsigned long long magnitude = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return FALSE;
    magnitude = magnitude * 10 + unsigned(s[i] - '0');
    if (magnitude > (1ull << 62)) return FALSE;
  }
  const long long v = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  // An unsigned field takes no sign of minus, and no field takes a value its type cannot hold.
  if (v < minVal || v > maxVal) return FALSE;
  *value = v;
  return TRUE;
}

// Checks the whole syntax by hand before converting, because from_chars alone would accept "inf"
// and "nan" and stop quietly at trailing text. "*value" is written only on success.
BOOL ParseDouble(const CString& text, double* value) {
  const std::string s = Trimmed(text);
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t mantissa = i;
  std::size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  // Digits on either side of the point will do: ".5" and "5." pass, "." does not.
  if (digits == 0) return FALSE;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t expStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == expStart) return FALSE;
  }
  if (i != s.size()) return FALSE;
  double v = 0;
  // from_chars takes no leading plus, so the conversion starts after the sign and the minus is
  // applied at the end: "-2.5e3" is read as 2500 from index 1 and stored as -2500.
  const char* first = s.data() + mantissa;
  auto r = std::from_chars(first, s.data() + s.size(), v, std::chars_format::general);
  // Refuses correct syntax whose value a double cannot hold, such as "1e400".
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return FALSE;
  *value = (mantissa > 0 && s[0] == '-') ? -v : v;
  return TRUE;
}

// ---- CDataExchange ----

CWnd* CDataExchange::PrepareCtrl(UINT id) {
  CWnd* c = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
  // Does not return, so callers get a control that exists and need no null test.
  if (!c) MissingControl(id);
  m_idLastControl = id;
  // Cleared for each control, so that a failure on a list or button after an edit does not try to
  // select text.
  m_bEditLastControl = FALSE;
  return c;
}

CWnd* CDataExchange::PrepareEditCtrl(UINT id) {
  CWnd* c = PrepareCtrl(id);
  // Must follow PrepareCtrl, which clears the flag.
  m_bEditLastControl = TRUE;
  return c;
}

void CDataExchange::Fail() {
  // When loading, or before a control was prepared (id 0), the focus stays where it is and only
  // the exception follows.
  if (m_bSaveAndValidate && m_idLastControl && m_pDlgWnd) {
    if (CWnd* c = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
      c->SetFocus();
      if (m_bEditLastControl)
        if (auto* e = dynamic_cast<QLineEdit*>(WidgetOf(c))) e->selectAll();
    }
  }
  throw CUserException();
}

// ---- exchange ----

void DDX_Text(CDataExchange* dx, UINT id, CString& value) {
  CWnd* edit = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) value = edit->GetWindowText();
  else edit->SetWindowText(value);
}

void DDX_Text(CDataExchange* dx, UINT id, int& value) { ExchangeInteger(dx, id, value); }
void DDX_Text(CDataExchange* dx, UINT id, UINT& value) { ExchangeInteger(dx, id, value); }
void DDX_Text(CDataExchange* dx, UINT id, long& value) { ExchangeInteger(dx, id, value); }

void DDX_Text(CDataExchange* dx, UINT id, double& value) {
  CWnd* edit = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    double parsed = 0;
    if (!ParseDouble(edit->GetWindowText(), &parsed)) ShowAndFail(dx, kParseRealMessage);
    value = parsed;
  } else {
    edit->SetWindowText(FormatDouble15(value));
  }
}

void DDX_Check(CDataExchange* dx, UINT id, int& value) {
  CWnd* c = dx->PrepareCtrl(id);
  auto* button = dynamic_cast<CButton*>(c);
  // A control of another class counts as missing, as in the list and combo exchanges below.
  if (!button) MissingControl(id);
  if (dx->m_bSaveAndValidate) value = button->GetCheck();
  else button->SetCheck(value);
}

void DDX_Radio(CDataExchange* dx, UINT id, int& value) {
  CWnd* first = dx->PrepareCtrl(id);
  std::vector<CWnd*> group = RadioGroupOf(first);
  if (group.empty()) MissingControl(id);
  // The group runs from the control given to the end of its template group.
  auto start = std::find(group.begin(), group.end(), first);
  // Indexes count from the control given, even inside a larger group: with buttons A, B, C and B
  // given, B is 0 and C is 1.
  group.erase(group.begin(), start);
  if (dx->m_bSaveAndValidate) {
    // Stays -1 when no button is checked.
    value = -1;
    for (std::size_t i = 0; i < group.size(); ++i)
      if (auto* b = dynamic_cast<CButton*>(group[i]); b && b->GetCheck()) {
        value = int(i);
        break;
      }
  } else {
    // Sets every button, not just the chosen one, so the old choice is cleared. A value of -1, or
    // one past the end, matches no index and leaves the group unchecked.
    for (std::size_t i = 0; i < group.size(); ++i)
      if (auto* b = dynamic_cast<CButton*>(group[i])) b->SetCheck(int(i) == value ? BST_CHECKED : BST_UNCHECKED);
  }
}

void DDX_LBIndex(CDataExchange* dx, UINT id, int& index) {
  auto* list = dynamic_cast<CListBox*>(dx->PrepareCtrl(id));
  if (!list) MissingControl(id);
  if (dx->m_bSaveAndValidate) index = list->GetCurSel();
  else list->SetCurSel(index);
}

void DDX_CBIndex(CDataExchange* dx, UINT id, int& index) {
  auto* combo = dynamic_cast<CComboBox*>(dx->PrepareCtrl(id));
  if (!combo) MissingControl(id);
  if (dx->m_bSaveAndValidate) index = combo->GetCurSel();
  else combo->SetCurSel(index);
}

void DDX_LBString(CDataExchange* dx, UINT id, CString& value) {
  auto* list = dynamic_cast<CListBox*>(dx->PrepareCtrl(id));
  if (!list) MissingControl(id);
  if (dx->m_bSaveAndValidate) {
    const int i = list->GetCurSel();
    // No selection is stored as an empty text, which loading turns back into no selection.
    value = i >= 0 ? list->GetText(i) : CString();
  } else if (value.IsEmpty()) {
    // Every entry begins with the empty text, so a prefix search could select the first one
    // instead of none.
    list->SetCurSel(-1);
  } else if (list->SelectString(-1, value) == LB_ERR) {
    // An unknown text clears the selection rather than leaving the previous one. As a prefix is
    // enough, loading "Ab" may select "Abc", and the next save then stores "Abc".
    list->SetCurSel(-1);
  }
}

void DDX_Control(CDataExchange* dx, UINT id, CWnd& control) {
  // The exchange runs many times, but binding is done once, in whichever direction comes first. It
  // does not record the control, so a validation placed after it would still refer to the one
  // before.
  if (control.IsCreated()) return;
  if (!SubclassDlgItem(control, id, dx->m_pDlgWnd)) MissingControl(id);
}

// ---- validation ----

void DDV_MinMaxInt(CDataExchange* dx, int value, int minVal, int maxVal) { CheckRange(dx, value, minVal, maxVal); }
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minVal, UINT maxVal) { CheckRange(dx, value, minVal, maxVal); }
void DDV_MinMaxLong(CDataExchange* dx, long value, long minVal, long maxVal) { CheckRange(dx, value, minVal, maxVal); }

// The limits in the message are formatted like the field itself: 0 and 0.5 read "between 0 and
// 0.5".
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minVal, double maxVal) {
  if (!dx->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  ShowAndFail(dx, FormatMessage2(kRealRangeMessage, FormatDouble15(minVal), FormatDouble15(maxVal)));
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  if (!dx->m_bSaveAndValidate) {
    // The edit is found through the recorded id, so the exchange of the same field must come
    // directly before; with another entry between them the limit would go to the wrong control.
    if (CWnd* c = dx->m_pDlgWnd ? dx->m_pDlgWnd->GetDlgItem(dx->m_idLastControl) : nullptr)
      if (auto* e = dynamic_cast<CEdit*>(c)) e->LimitText(maxChars);
    return;
  }
  // A text of exactly maxChars passes: with 5, five characters are accepted and six refused. The
  // message has no %2, so the second text is left out.
  if (value.GetLength() > maxChars) ShowAndFail(dx, FormatMessage2(kMaxCharsMessage, FormatInteger(maxChars)));
}
