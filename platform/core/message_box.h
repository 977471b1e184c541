// The one path of every message the program shows, with a seam that tests answer.
#pragma once
#include <functional>
#include <mutex>
#include <vector>

#include "platform/core/cstring.h"

enum : UINT {
  MB_OK = 0x00,
  MB_OKCANCEL = 0x01,
  MB_ABORTRETRYIGNORE = 0x02,
  MB_YESNOCANCEL = 0x03,
  MB_YESNO = 0x04,
  MB_RETRYCANCEL = 0x05,
  MB_TYPEMASK = 0x0F,
  MB_ICONHAND = 0x10,
  MB_ICONSTOP = 0x10,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONWARNING = 0x30,
  MB_ICONASTERISK = 0x40,
  MB_ICONINFORMATION = 0x40,
  MB_ICONMASK = 0xF0,
  MB_DEFBUTTON2 = 0x100
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

using MessageBoxHandler = std::function<int(const CString& text, UINT type)>;

// Shows a message and returns the button chosen. Safe from any thread: the handler decides
// how the text reaches the user (the window layer shows it on the user-interface thread).
int AfxMessageBox(const CString& text, UINT type = MB_OK, UINT helpId = 0);

// Installs the handler and returns the one it replaces. With none installed, the text goes
// to standard error and the first button of the box is the answer.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// For tests: records every message and answers with a chosen button while it lives.
class ScopedMessageBoxAnswerer {
 public:
  struct Message {
    CString text;
    UINT type;
  };
  explicit ScopedMessageBoxAnswerer(int answer = IDOK);
  ~ScopedMessageBoxAnswerer();
  ScopedMessageBoxAnswerer(const ScopedMessageBoxAnswerer&) = delete;
  ScopedMessageBoxAnswerer& operator=(const ScopedMessageBoxAnswerer&) = delete;

  void SetAnswer(int answer);
  // Answers given in turn; once used up, the fixed answer applies.
  void QueueAnswers(std::vector<int> answers);
  std::vector<Message> Messages() const;
  std::vector<CString> Texts() const;
  void Clear();

 private:
  mutable std::mutex m_mutex;
  int m_answer;
  std::vector<int> m_queue;
  std::vector<Message> m_messages;
  MessageBoxHandler m_previous;
};
