// The statistics dialog of the last render.
#include "render/render_stats_dlg.h"

#include <algorithm>

#include "render/render_stats.h"
#include "resources/ids.h"

// Turns a statistics record into label-and-value lines joined by a tab and shows them in a list
// box. The dialog keeps the pointer it was given and reads the record while it initializes, so the
// record must still exist then. The elapsed time is end minus start, cut to zero when negative.
CString FormatRenderingTime(const CTimeSpan& span) {
  const long long total = std::max<long long>(0, span.GetTotalSeconds());
  CString text;
  // 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds: 01:02:05.
  text.Format("%02lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
  return text;
}

std::vector<CString> RenderStatisticsLines(const KRenderStats& stats) {
  std::vector<CString> lines;
  lines.push_back("Rendering\t" + stats.name);
  lines.push_back("Start Time\t" + stats.start.Format("%H:%M:%S"));
  lines.push_back("Rendering Time\t" + FormatRenderingTime(stats.end - stats.start));
  const struct {
    const char* label;
    DWORD value;
  } counters[] = {
      {"Primary Rays", stats.primaryRays},         {"Reflected Rays", stats.reflectedRays},
      {"Transmitted Rays", stats.transmittedRays}, {"Shadow Rays", stats.shadowRays},
      {"Polygon Hit Tests", stats.polygonHitTests}, {"Polygon Hits", stats.polygonHits},
      {"Octree Hits", stats.octreeHits},           {"Octree Size", stats.octreeSize},
  };
  for (const auto& counter : counters) {
    CString line;
    // Counters are unsigned: a count past 2^31 reads as the count, not as a negative number.
    line.Format("%s\t%lu", counter.label, static_cast<unsigned long>(counter.value));
    lines.push_back(line);
  }
  return lines;
}

CRenderStatsDlg::CRenderStatsDlg(const KRenderStats* stats, CWnd* parent)
    : CDialog(IDD_RENDER_STATISTICS, parent), m_stats(stats) {}

void CRenderStatsDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_RENDER_STATISTICS_LIST, m_list);
}

BOOL CRenderStatsDlg::OnInitDialog() {
  // The base call runs the data exchange that attaches m_list, so it must come before the list is
  // used.
  CDialog::OnInitDialog();
  m_list.SetTabStops(70);
  for (const CString& line : RenderStatisticsLines(*m_stats)) m_list.AddString(line);
  return TRUE;
}
