// Render job: message hand-off to the main frame, stop request, pause gate.
#include "render/render_job.h"

#include <cstring>
#include <new>

#include "platform/core/display.h"
#include "platform/core/keyboard.h"

void KRenderJob::Notify(UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsBackgroundRenderingSupported()) {
    if (message == WM_RENDER_START) releaseEvent.ResetEvent();
    PostMessage(mainFrame, message, wParam, lParam);
  } else {
    SendMessage(mainFrame, message, wParam, lParam);
  }
}

void KRenderJob::NotifyShowImage(const CString& imagePath) {
  if (!IsWindow(mainFrame)) return;
  const std::size_t length = std::size_t(imagePath.GetLength());
  // Without memory for the copy the image is not offered; the render has ended well all the same.
  char* copy = new (std::nothrow) char[length + 1];
  if (!copy) return;
  std::memcpy(copy, imagePath.c_str(), length + 1);
  if (IsBackgroundRenderingSupported()) {
    if (!PostMessage(mainFrame, WM_RENDER_SHOW_IMAGE, 0, reinterpret_cast<LPARAM>(copy))) delete[] copy;
  } else {
    SendMessage(mainFrame, WM_RENDER_SHOW_IMAGE, 0, reinterpret_cast<LPARAM>(copy));
  }
}

void KRenderJob::PostStatistics() {
  KRenderStats* copy = nullptr;
  try {
    copy = new KRenderStats(statistics);
  } catch (const std::bad_alloc&) {
    // The worker must end all the same; the main frame keeps the statistics it had.
    return;
  }
  if (!PostMessage(mainFrame, WM_RENDER_STATISTICS, 0, reinterpret_cast<LPARAM>(copy))) delete copy;
}

BOOL KRenderJob::IsStopRequested() {
  if (IsBackgroundRenderingSupported()) {
    // Stop opens the gate, so a paused job passes here once it is stopped. A job that runs
    // passes without taking the gate's lock.
    if (!m_runGate.IsSignalled()) m_runGate.Lock(INFINITE);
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

void KRenderJob::Release() {
  Resume();
  releaseEvent.SetEvent();
}

void RegisterRenderJobMessages() {
  SetPostedPayloadDeleter(WM_RENDER_SHOW_IMAGE, [](WPARAM, LPARAM lParam) { delete[] reinterpret_cast<char*>(lParam); });
  SetPostedPayloadDeleter(WM_RENDER_STATISTICS,
                          [](WPARAM, LPARAM lParam) { delete reinterpret_cast<KRenderStats*>(lParam); });
}
