// The workspace's windows: frames made, placed, tiled, reset and closed for the workspace's records.
#include "app/workspace_windows.h"

#include <memory>

#include "app/mainfrm.h"
#include "app/prismal_view.h"
#include "platform/ui/app.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/frame.h"

// Carries out the workspace document's window requests on the frames and views that show it. The
// document owns the layer, which keeps no list of windows: it finds a view by searching the
// document's observers for the one holding a given record, and reaches the shared bars through the
// main frame. Requests for a record without a view, or made while there is no main frame, do
// nothing or answer null.
KWorkspaceWindowLayer& KWorkspaceWindowLayer::Attach(CPrismalDoc& doc) {
  auto layer = std::make_unique<KWorkspaceWindowLayer>(doc);
  // The reference is taken before the move, since layer is empty afterwards; it stays valid only
  // while the document keeps the layer.
  KWorkspaceWindowLayer& ref = *layer;
  doc.AdoptWindows(std::move(layer));
  return ref;
}

// Records are matched by address, not content, so a copy of a record finds nothing. The cast
// passes over observers that are not views of this type.
CPrismalView* KWorkspaceWindowLayer::FindView(const KViewRecord& record) const {
  for (CDocumentObserver* o : m_doc.Observers())
    if (auto* view = dynamic_cast<CPrismalView*>(o); view && &view->GetRecord() == &record) return view;
  return nullptr;
}

// Null when there is no application object, or when its main window is missing or of another type;
// callers test for this.
CMainFrame* KWorkspaceWindowLayer::MainFrame() const {
  CWinApp* app = AfxGetApp();
  return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

void KWorkspaceWindowLayer::CreateFrame(KViewRecord& record) {
  CDocTemplate* tmpl = CDocManager::GetDocTemplate(&m_doc);
  if (!tmpl) return;
  // The view is made inside CreateNewFrame, which has no parameter for the record, so it is left
  // here for the view to pick up. It is cleared straight afterwards, even if no frame was made, so
  // that a later view cannot take this record.
  CPrismalView::SetRecordForNextView(&record);
  CMDIChildWnd* frame = tmpl->CreateNewFrame(&m_doc, nullptr);
  CPrismalView::SetRecordForNextView(nullptr);
  if (frame) tmpl->InitialUpdateFrame(frame, &m_doc, TRUE);
}

void KWorkspaceWindowLayer::ApplyViewRecord(KViewRecord& record) {
  if (CPrismalView* view = FindView(record)) view->ApplyPlacement();
}

void KWorkspaceWindowLayer::SaveViewPlacement(KViewRecord& record) {
  if (CPrismalView* view = FindView(record)) view->SavePlacement();
}

void KWorkspaceWindowLayer::TileIntoQuadrant(KViewRecord& record) {
  if (CPrismalView* view = FindView(record)) view->TileIntoQuadrant();
}

void KWorkspaceWindowLayer::ResetView(KViewRecord& record) {
  // The record was reset by the document already.
  if (CPrismalView* view = FindView(record)) view->UpdateScrollBars();
}

void KWorkspaceWindowLayer::UpdateFrameTitles() {
  for (CFrameWnd* frame : CDocManager::GetDocumentFrames(&m_doc)) frame->OnUpdateFrameTitle(TRUE);
}

void KWorkspaceWindowLayer::InvalidateView(KViewRecord& record) {
  if (CPrismalView* view = FindView(record)) view->Invalidate(TRUE);
}

void KWorkspaceWindowLayer::RefillObjectBar() {
  if (CMainFrame* main = MainFrame()) {
    // Detaching first makes the next call a real change of document even when the bar already
    // shows this workspace. Afterwards the bar shows this one, whichever it showed before.
    main->SetObjectListDocument(nullptr);
    main->SetObjectListDocument(&m_doc);
  }
}

void KWorkspaceWindowLayer::DetachObjectBar() {
  // The bar is emptied only if it still shows this workspace, so another workspace's list stays in
  // place.
  if (CMainFrame* main = MainFrame(); main && main->GetObjectListDocument() == &m_doc)
    main->SetObjectListDocument(nullptr);
}

// Unlike the object list, the placement bar is handed out whichever workspace the list shows.
KPlacementBar* KWorkspaceWindowLayer::GetPlacementBar() {
  CMainFrame* main = MainFrame();
  return main ? &main->GetPlacementBar() : nullptr;
}

KObjectListBox* KWorkspaceWindowLayer::GetObjectListBox() {
  // The bar shows one workspace at a time: another one's commands must not write into it.
  CMainFrame* main = MainFrame();
  return main && main->GetObjectListDocument() == &m_doc ? &main->GetObjectListBar() : nullptr;
}

void KWorkspaceWindowLayer::CloseFrames() {
  // Each view takes its record out of the document as its frame goes.
  for (CFrameWnd* frame : CDocManager::GetDocumentFrames(&m_doc)) frame->DestroyWindow();
}

void KWorkspaceWindowLayer::EndZoomModes() {
  // Applies to each view of this workspace, not just the active one.
  for (CDocumentObserver* o : m_doc.Observers())
    if (auto* view = dynamic_cast<CPrismalView*>(o)) view->EndZoomModes();
}

void KWorkspaceWindowLayer::RefreshCursors() {
  for (CDocumentObserver* o : m_doc.Observers())
    if (auto* view = dynamic_cast<CPrismalView*>(o)) view->RefreshCursor();
}

void KWorkspaceWindowLayer::UpdateScrollBars(KViewRecord& record) {
  if (CPrismalView* view = FindView(record)) view->UpdateScrollBars();
}
