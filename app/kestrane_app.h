// The application object of the modeller: start-up, the document kinds, the stored window
// arrangements, File Open, the About and start-up boxes, and shut-down.
#pragma once
#include <ctime>
#include <functional>

#include "platform/core/dc.h"
#include "platform/core/sync.h"
#include "platform/ui/app.h"
#include "scene/clipboard.h"

class CSplashDlg;
class CMainFrame;
class CMemFile;
class CIniFile;

// View types of the stored arrangements, in the order of their tables.
enum KArrangedViewType : int { kArrangedTop = 0, kArrangedFront = 1, kArrangedRight = 2, kArrangedCamera = 3 };
constexpr int kArrangedViewTypes = 4;
constexpr int kArrangements = 2;
constexpr int kArrangedWindows = 4;

// One window rectangle of an arrangement: left, top, right, bottom in 1/10000 of the area.
struct KSnapshotRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const KSnapshotRect&, const KSnapshotRect&) = default;
};

class CKestraneApp : public CWinApp {
  DECLARE_DYNAMIC(CKestraneApp)
  DECLARE_MESSAGE_MAP()
 public:
  CKestraneApp();
  ~CKestraneApp() override;
  BOOL InitInstance() override;
  int ExitInstance() override;
  // The extension picks the route: pictures open in an image window, the program's own kinds
  // through their templates, anything else is refused with "File type not recognized.".
  CDocument* OpenDocumentFile(const char* path) override;

  void OnFileOpen();
  void OnAppAbout();

  // The rectangles of one view type in one arrangement's section, and how many hold a window.
  // Counts read from the profile are kept within 0 to 4.
  void ReadSnapshotRects(const char* section, const char* typeName, KSnapshotRect* rects, int& count);
  void WriteSnapshotRects(const char* section, const char* typeName, const KSnapshotRect* rects, int count);

  // The stored arrangements (names "NONE" when unset).
  CString m_snapshotNames[kArrangements];
  KSnapshotRect m_snapshotRects[kArrangedViewTypes][kArrangements][kArrangedWindows];
  int m_snapshotCounts[kArrangedViewTypes][kArrangements] = {};

  // The internal clipboard, which every workspace reaches (installed while the application lives).
  KInternalClipboard m_clipboard;

  // The pens and the brush the views' projections draw the scene with.
  CPen m_gridPen{PS_SOLID, 1, RGB(128, 128, 128)};
  CPen m_dashedPen{PS_DASH, 1, RGB(128, 128, 128)};
  CPen m_redPen{PS_SOLID, 1, RGB(255, 50, 50)};
  CPen m_olivePen{PS_SOLID, 1, RGB(128, 128, 0)};
  CBrush m_redBrush{RGB(255, 50, 50)};

  // Cursors of the modelling views by resource id, loaded at start.
  HCURSOR m_cursors[17] = {};

  // Start-up seams. The start-up box stays until the whole-second clock reads 3 seconds past
  // the start; tests turn the hold off, or give the clock and the pause between readings.
  BOOL m_holdStartupBox = TRUE;
  std::function<std::time_t()> m_clock = [] { return std::time(nullptr); };
  std::function<void()> m_pause;
  // "Started minimized": m_nCmdShow (the show command the program starts with; tests set it,
  // the program itself starts normally) minimizes, or the restored placement leaves the window
  // minimized. Then no File New runs at start.

  // The File Open dialog's filter.
  static const char* const kOpenFilter;

  // ---- Renders ----
  // The workers of the renders launched from the views; every one is joined before the
  // program ends.
  CWorkerThreadList& GetRenderWorkers() { return m_renderWorkers; }

  // ---- Idle time ----
  // Count 0: the Object menu follows the active workspace window's document; then the class
  // library's idle processing.
  BOOL OnIdle(long count) override;

 protected:
  void LoadCursors();
  void ReadSnapshots();
  void WriteSnapshots();
  void ReadSnapshotRects(const CIniFile& ini, const char* section, const char* typeName, KSnapshotRect* rects,
                         int& count);
  void WriteSnapshotRects(CIniFile& ini, const char* section, const char* typeName, const KSnapshotRect* rects,
                          int count);

  CSplashDlg* m_pSplash = nullptr;
  CWorkerThreadList m_renderWorkers;
};
