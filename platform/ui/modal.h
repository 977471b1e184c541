// The one path of every modal run (dialogs, property sheets, file dialogs, choosers), with the test hook.
#pragma once
#include <deque>
#include <functional>

#include "platform/core/cstring.h"
#include "platform/core/message_box.h"
#include "platform/ui/ui_ids.h"

// What a modal run shows, as the hook sees it: its kind and resource id, and its controls by id.
class KModalRun {
 public:
  enum Kind { kDialog, kPropertySheet, kFileDialog, kChooser, kMessageBox, kPopupMenu };
  virtual ~KModalRun() = default;
  virtual Kind GetKind() const = 0;
  // The dialog template id, or 0 for the layer's own runs.
  virtual UINT GetTemplateId() const { return 0; }
  virtual CString GetCaption() const { return CString(); }

  // Controls by id, as a user would set them. FALSE when the run has no such control.
  virtual BOOL SetItemText(UINT id, const CString& text) { return FALSE; }
  virtual CString GetItemText(UINT id) const { return CString(); }
  virtual BOOL SetItemSelection(UINT id, int index) { return FALSE; }
  virtual int GetItemSelection(UINT id) const { return -1; }
  // The entries of a list (a chooser's kinds), in order.
  virtual std::vector<CString> GetItemStrings(UINT id) const { return {}; }
  virtual BOOL SetItemCheck(UINT id, int check) { return FALSE; }
  virtual int GetItemCheck(UINT id) const { return 0; }
  // Presses a button of the run (a property page's Apply, an Edit button ...).
  virtual BOOL ClickItem(UINT id) { return FALSE; }
};

// A hook answers a run with the button that ends it (IDOK, IDCANCEL, IDYES ...), after setting
// its controls, or with 0 to let it run on screen.
using KModalHook = std::function<int(KModalRun& run)>;
KModalHook SetModalHook(KModalHook hook);

// Runs a modal thing: the hook first, then (when it did not answer) the on-screen loop given.
// A window holding the mouse capture loses it first, as it would to the modal window.
// The result is the ending button. Runs on the user-interface thread only.
int RunModal(KModalRun& run, const std::function<int()>& onScreen);
// TRUE while a modal run (hook or screen) is in progress: accelerators are off.
BOOL IsInModalRun();

// For tests: answers modal runs in turn while it lives; each answer may fill controls first.
// A run with no answer left ends with IDCANCEL and is counted as unexpected.
class ScopedModalAnswerer {
 public:
  using Answer = std::function<int(KModalRun& run)>;
  ScopedModalAnswerer();
  ~ScopedModalAnswerer();
  ScopedModalAnswerer(const ScopedModalAnswerer&) = delete;
  ScopedModalAnswerer& operator=(const ScopedModalAnswerer&) = delete;

  void Then(Answer answer);
  // Shorthands: choose the entry of the New chooser's list; give a file dialog a name.
  void ThenChoose(int index, int button = IDOK);
  void ThenFileName(const CString& path, int button = IDOK);
  void ThenButton(int button);

  int Runs() const { return m_runs; }
  int Unexpected() const { return m_unexpected; }
  std::vector<KModalRun::Kind> Kinds() const { return m_kinds; }

 private:
  std::deque<Answer> m_answers;
  int m_runs = 0;
  int m_unexpected = 0;
  std::vector<KModalRun::Kind> m_kinds;
  KModalHook m_previous;
};
