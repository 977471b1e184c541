// "Rendering Statistics": the counters and times of the last render as lines of a list.
#pragma once
#include <vector>

#include "platform/core/datetime.h"
#include "platform/ui/dialog.h"

struct KRenderStats;

// A span as hours, minutes and seconds, the hours counted in full (a 25-hour span reads
// 25:00:00); a negative span reads 00:00:00.
CString FormatRenderingTime(const CTimeSpan& span);
// The dialog's lines, label and value separated by a tab, in the order they are shown.
std::vector<CString> RenderStatisticsLines(const KRenderStats& stats);

class CRenderStatsDlg : public CDialog {
 public:
  CRenderStatsDlg(const KRenderStats* stats, CWnd* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

  const KRenderStats* m_stats;
  CListBox m_list;
};
