// Message-box dispatch and the test answerer.
#include "platform/core/message_box.h"

#include <cstdio>

namespace {
// Sends each message to the installed handler, or to standard error when there is none.
// AfxMessageBox copies the handler under the mutex and calls it after unlocking, so a handler may
// show another box or replace the handler. ScopedMessageBoxAnswerer installs its own handler and
// puts the former one back when destroyed, so nested ones must go in reverse order.
std::mutex g_handlerMutex;
MessageBoxHandler g_handler;

int FirstButton(UINT type) {
  // The icon bits are masked off: MB_YESNO | MB_ICONQUESTION is 0x24, which leaves 0x04 and
  // answers IDYES.
  switch (type & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}
}  // namespace

int AfxMessageBox(const CString& text, UINT type, UINT) {
  MessageBoxHandler handler;
  {
    std::lock_guard lock(g_handlerMutex);
    handler = g_handler;
  }
  if (handler) return handler(text, type);
  std::fprintf(stderr, "kestrane: %s\n", Utf8FromCp1252(text.str()).c_str());
  return FirstButton(type);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard lock(g_handlerMutex);
  std::swap(g_handler, handler);
  return handler;
}

ScopedMessageBoxAnswerer::ScopedMessageBoxAnswerer(int answer) : m_answer(answer) {
  // The handler keeps this pointer, so the object must stay alive while it is installed.
  m_previous = SetMessageBoxHandler([this](const CString& text, UINT type) {
    std::lock_guard lock(m_mutex);
    m_messages.push_back({text, type});
    if (!m_queue.empty()) {
      int a = m_queue.front();
      m_queue.erase(m_queue.begin());
      return a;
    }
    return m_answer;
  });
}

ScopedMessageBoxAnswerer::~ScopedMessageBoxAnswerer() { SetMessageBoxHandler(std::move(m_previous)); }

void ScopedMessageBoxAnswerer::SetAnswer(int answer) {
  std::lock_guard lock(m_mutex);
  m_answer = answer;
}

void ScopedMessageBoxAnswerer::QueueAnswers(std::vector<int> answers) {
  std::lock_guard lock(m_mutex);
  // Answers still waiting from an earlier call are discarded.
  m_queue = std::move(answers);
}

std::vector<ScopedMessageBoxAnswerer::Message> ScopedMessageBoxAnswerer::Messages() const {
  std::lock_guard lock(m_mutex);
  return m_messages;
}

std::vector<CString> ScopedMessageBoxAnswerer::Texts() const {
  std::lock_guard lock(m_mutex);
  std::vector<CString> out;
  for (const auto& m : m_messages) out.push_back(m.text);
  return out;
}

void ScopedMessageBoxAnswerer::Clear() {
  std::lock_guard lock(m_mutex);
  m_messages.clear();
}
