// Render job: message hand-off to the main frame, stop request, pause gate.
#include "render/render_job.h"

#include "platform/core/keyboard.h"

void KRenderJob::Notify(UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsBackgroundRenderingSupported()) {
    if (message == WM_RENDER_START) releaseEvent.ResetEvent();
    PostMessage(mainFrame, message, wParam, lParam);
  } else {
    SendMessage(mainFrame, message, wParam, lParam);
  }
}

BOOL KRenderJob::IsStopRequested() {
  if (IsBackgroundRenderingSupported()) {
    // Stop opens the gate, so a paused job passes here once it is stopped.
    m_runGate.Lock(INFINITE);
    return stopEvent.IsSignalled();
  }
  return GetAsyncKeyState(VK_ESCAPE) > 0 ? TRUE : FALSE;
}

void KRenderJob::ClearEscapeKey() {
  if (!IsBackgroundRenderingSupported()) GetAsyncKeyState(VK_ESCAPE);
}

void KRenderJob::RequestStop() {
  stopEvent.SetEvent();
  paused = FALSE;
  m_runGate.SetEvent();
}

void KRenderJob::Pause() {
  paused = TRUE;
  m_runGate.ResetEvent();
}

void KRenderJob::Resume() {
  paused = FALSE;
  m_runGate.SetEvent();
}
