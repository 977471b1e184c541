// The workspace's windows: the document's frames and views as the workspace asks for them.
#pragma once
#include "scene/workspace.h"

class CMainFrame;
class CPrismalView;

class KWorkspaceWindowLayer : public KWorkspaceWindows {
 public:
  explicit KWorkspaceWindowLayer(CPrismalDoc& doc) : m_doc(doc) {}
  // Gives the document a window layer of its own (it owns it).
  static KWorkspaceWindowLayer& Attach(CPrismalDoc& doc);

  void CreateFrame(KViewRecord& record) override;
  void ApplyViewRecord(KViewRecord& record) override;
  void SaveViewPlacement(KViewRecord& record) override;
  void TileIntoQuadrant(KViewRecord& record) override;
  void ResetView(KViewRecord& record) override;
  void UpdateFrameTitles() override;
  void InvalidateView(KViewRecord& record) override;
  void RefillObjectBar() override;
  void DetachObjectBar() override;
  KPlacementBar* GetPlacementBar() override;
  KObjectListBox* GetObjectListBox() override;
  void CloseFrames() override;
  // The view commands' side: every view leaves its zoom modes; one view's scroll bars.
  void EndZoomModes() override;
  void RefreshCursors() override;
  void UpdateScrollBars(KViewRecord& record) override;

  // The view working on the record (null when it has none).
  CPrismalView* FindView(const KViewRecord& record) const;

 private:
  CMainFrame* MainFrame() const;
  CPrismalDoc& m_doc;
};
