// The modal-run path and its test hook.
#include "platform/ui/modal.h"

#include "platform/ui/wnd.h"

namespace {
// Sends modal runs through one replaceable hook before anything reaches the screen. RunModal asks
// gHook first and falls back to the on-screen loop when the hook is empty or answers 0.
// ScopedModalAnswerer installs itself as that hook and puts the former one back when destroyed, so
// nested answerers must end in reverse order of creation.
KModalHook gHook;
int gDepth = 0;
}  // namespace

KModalHook SetModalHook(KModalHook hook) {
  KModalHook previous = std::move(gHook);
  gHook = std::move(hook);
  return previous;
}

int RunModal(KModalRun& run, const std::function<int()>& onScreen) {
  // A guard object, so the depth also drops on the early return and when the hook or loop throws.
  struct Depth {
    Depth() { ++gDepth; }
    ~Depth() { --gDepth; }
  } depth;
  if (CWnd::GetCapture()) CWnd::ReleaseCapture();
  if (gHook) {
    const int answer = gHook(run);
    if (answer != 0) return answer;
  }
  return onScreen ? onScreen() : IDCANCEL;
}

BOOL IsInModalRun() { return gDepth > 0; }

ScopedModalAnswerer::ScopedModalAnswerer() {
  m_previous = SetModalHook([this](KModalRun& run) {
    ++m_runs;
    m_kinds.push_back(run.GetKind());
    if (m_answers.empty()) {
      ++m_unexpected;
      return int(IDCANCEL);
    }
    // Taken off the queue before it is called, so an answer that starts another modal run leaves
    // the next answer for that run.
    Answer a = std::move(m_answers.front());
    m_answers.pop_front();
    return a(run);
  });
}

ScopedModalAnswerer::~ScopedModalAnswerer() { SetModalHook(std::move(m_previous)); }

void ScopedModalAnswerer::Then(Answer answer) { m_answers.push_back(std::move(answer)); }

void ScopedModalAnswerer::ThenChoose(int index, int button) {
  Then([index, button](KModalRun& run) {
    run.SetItemSelection(AFX_IDC_LISTBOX, index);
    return button;
  });
}

void ScopedModalAnswerer::ThenFileName(const CString& path, int button) {
  Then([path, button](KModalRun& run) {
    run.SetItemText(AFX_IDC_FILENAME, path);
    return button;
  });
}

void ScopedModalAnswerer::ThenButton(int button) {
  Then([button](KModalRun&) { return button; });
}
