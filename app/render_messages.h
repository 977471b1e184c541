// The main frame's part in rendering: the seven render messages, the progress window they feed, the
// statistics of the last render with their file, the refusal to close while renders run, and the
// Rendering Statistics command.
#pragma once
#include "platform/core/messages.h"
#include "render/render_job.h"
#include "render/render_stats.h"

class CCmdUI;
class CRenderProgressDlg;
class CWnd;

class CRenderMessages {
 public:
  // frame: the main window (the progress window's owner, the statistics dialog's parent).
  explicit CRenderMessages(CWnd* frame);
  ~CRenderMessages();
  CRenderMessages(const CRenderMessages&) = delete;
  CRenderMessages& operator=(const CRenderMessages&) = delete;

  // Any of WM_RENDER_START ... WM_RENDER_STATISTICS; 0. Other messages are left alone (0).
  LRESULT OnRenderMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnRenderStart(WPARAM wParam, LPARAM lParam);
  LRESULT OnRenderPhase(WPARAM wParam, LPARAM lParam);
  LRESULT OnRenderProgress(WPARAM wParam, LPARAM lParam);
  LRESULT OnRenderDone(WPARAM wParam, LPARAM lParam);
  // Opens the image through the document manager; the path copy is freed in every case.
  LRESULT OnRenderShowImage(WPARAM wParam, LPARAM lParam);
  // Closes the workspace without asking to save, only while the document manager still holds it
  // (the user may have closed it since the message was posted).
  LRESULT OnRenderCloseDocument(WPARAM wParam, LPARAM lParam);
  LRESULT OnRenderStatistics(WPARAM wParam, LPARAM lParam);

  // The frame's WM_DESTROY (before its windows go): the jobs a progress window still lists are
  // let go so that their workers can end; the window goes with the frame's windows.
  void OnFrameDestroy();

  // FALSE, after "You must stop rendering before closing the program.", while the progress
  // window exists or any launched render has not finished.
  BOOL CanCloseProgram();

  // Rendering Statistics: the dialog over the last statistics, modal; enabled only while they
  // hold statistics.
  void OnRenderingStatistics();
  void OnUpdateRenderingStatistics(CCmdUI* cmdUI);

  // RENSTAT.PSL in the program folder: read at the frame's creation (after a reset), written at
  // its close (only when there are statistics). File errors reach the caller.
  void LoadStatistics();
  void SaveStatistics() const;

  KRenderStats& GetLastStatistics() { return m_lastStatistics; }
  CRenderProgressDlg* GetProgressDialog() const { return m_progress; }

 private:
  CWnd* m_frame;
  KRenderStats m_lastStatistics;
  CRenderProgressDlg* m_progress = nullptr;
};

// The message-map entries of a frame that owns a CRenderMessages member named `member`: the frame
// declares the seven handlers with KESTRANE_RENDER_MESSAGE_HANDLERS(member) in its class and lists
// them with KESTRANE_ON_RENDER_MESSAGES() in its message map.
#define KESTRANE_RENDER_MESSAGE_HANDLERS(member)                                                    \
  LRESULT OnRenderStart(WPARAM w, LPARAM l) { return member.OnRenderStart(w, l); }                \
  LRESULT OnRenderPhase(WPARAM w, LPARAM l) { return member.OnRenderPhase(w, l); }                \
  LRESULT OnRenderProgress(WPARAM w, LPARAM l) { return member.OnRenderProgress(w, l); }          \
  LRESULT OnRenderDone(WPARAM w, LPARAM l) { return member.OnRenderDone(w, l); }                  \
  LRESULT OnRenderShowImage(WPARAM w, LPARAM l) { return member.OnRenderShowImage(w, l); }        \
  LRESULT OnRenderCloseDocument(WPARAM w, LPARAM l) { return member.OnRenderCloseDocument(w, l); } \
  LRESULT OnRenderStatistics(WPARAM w, LPARAM l) { return member.OnRenderStatistics(w, l); }
#define KESTRANE_ON_RENDER_MESSAGES()                          \
  ON_MESSAGE(WM_RENDER_START, OnRenderStart)                   \
  ON_MESSAGE(WM_RENDER_PHASE, OnRenderPhase)                   \
  ON_MESSAGE(WM_RENDER_PROGRESS, OnRenderProgress)             \
  ON_MESSAGE(WM_RENDER_DONE, OnRenderDone)                     \
  ON_MESSAGE(WM_RENDER_SHOW_IMAGE, OnRenderShowImage)          \
  ON_MESSAGE(WM_RENDER_CLOSE_DOCUMENT, OnRenderCloseDocument)  \
  ON_MESSAGE(WM_RENDER_STATISTICS, OnRenderStatistics)
