// The status-bar text of the main frame, as the program's operations write it, with a seam that tests record.
#pragma once
#include <functional>
#include <mutex>
#include <vector>

#include "platform/core/cstring.h"

using StatusTextHandler = std::function<void(const CString& text)>;

// Puts the text into the first pane of the main frame's status bar and has the bar repainted
// at once (so a text written before a long step stays visible while it runs). Without a
// handler installed the text goes nowhere.
void SetStatusText(const CString& text);

// Installs the handler (the window layer's status bar) and returns the one it replaces.
StatusTextHandler SetStatusTextHandler(StatusTextHandler handler);

// For tests: records every status text while it lives.
class ScopedStatusTextRecorder {
 public:
  ScopedStatusTextRecorder();
  ~ScopedStatusTextRecorder();
  ScopedStatusTextRecorder(const ScopedStatusTextRecorder&) = delete;
  ScopedStatusTextRecorder& operator=(const ScopedStatusTextRecorder&) = delete;

  std::vector<CString> Texts() const;
  void Clear();

 private:
  mutable std::mutex m_mutex;
  std::vector<CString> m_texts;
  StatusTextHandler m_previous;
};
