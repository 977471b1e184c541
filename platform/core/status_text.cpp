// The status-text path and its test recorder.
#include "platform/core/status_text.h"

namespace {
// Built on first use, so static initialisers in other files can already call in here.
std::mutex& HandlerMutex() {
  static std::mutex m;
  return m;
}
StatusTextHandler& Handler() {
  static StatusTextHandler handler;
  return handler;
}
}  // namespace

void SetStatusText(const CString& text) {
  StatusTextHandler handler;
  {
    std::lock_guard<std::mutex> lock(HandlerMutex());
    // Copied under the lock and called after its release, so a handler that itself calls
    // SetStatusText or SetStatusTextHandler does not deadlock on the non-recursive mutex.
    handler = Handler();
  }
  if (handler) handler(text);
}

StatusTextHandler SetStatusTextHandler(StatusTextHandler handler) {
  std::lock_guard<std::mutex> lock(HandlerMutex());
  StatusTextHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

ScopedStatusTextRecorder::ScopedStatusTextRecorder() {
  // While the recorder is installed the previous handler gets no texts; nothing is forwarded to
  // it.
  m_previous = SetStatusTextHandler([this](const CString& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_texts.push_back(text);
  });
}

// Nested recorders must end in reverse order, since each puts back the handler it found.
ScopedStatusTextRecorder::~ScopedStatusTextRecorder() { SetStatusTextHandler(std::move(m_previous)); }

std::vector<CString> ScopedStatusTextRecorder::Texts() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_texts;
}

void ScopedStatusTextRecorder::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_texts.clear();
}
