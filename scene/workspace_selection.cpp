// The workspace's selection commands (Select All, Invert Selection, Select All Components,
// Delete) and the object list bar that mirrors the roots and their selection.
#include <vector>

#include "platform/core/message_box.h"
#include "platform/core/status_text.h"
#include "platform/core/wait_cursor.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/workspace_commands.h"

namespace {

// Runs the selection commands on the lists of the current level and keeps the object list bar in
// step with the roots. A command takes its roots from GetCandidateRoots or m_objects, gets the
// list for each from GetLevelList, and walks a copied vector of members while it changes flags and
// sends marker hints. Select All and Invert finish by pushing the root flags to the bar. Deletion
// of roots goes through DestroyRoot, which unlinks a root from views, lists and bar before freeing
// it.
std::vector<KDrawable*> AllMembers(const KObList& list) {
  std::vector<KDrawable*> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(static_cast<KDrawable*>(list.GetNext(pos)));
  return out;
}

// True only when the count crosses zero: 0 to 3 or 3 to 0 flips, 2 to 5 does not. Select All and
// Invert therefore mark the workspace modified only when a list gains its first selected member or
// loses its last.
bool FlippedEmptiness(int before, int after) { return (before == 0) != (after == 0); }

}  // namespace

// ---- The object list bar ----

void CPrismalDoc::FillObjectList() {
  KObjectListBox* box = m_windows ? m_windows->GetObjectListBox() : nullptr;
  if (!box) return;
  box->ResetContent();
  for (POSITION pos = m_objects.GetHeadPosition(); pos;) AddToObjectList(static_cast<KRoot*>(m_objects.GetNext(pos)));
  // The bar is filled at every level but accepts input only at the root level, where its rows are
  // what is being selected.
  box->EnableWindow(m_level == kLevelRoot ? TRUE : FALSE);
}

void CPrismalDoc::AddToObjectList(KRoot* root) {
  KObjectListBox* box = m_windows ? m_windows->GetObjectListBox() : nullptr;
  if (!box || !root) return;
  const int index = box->AddEntry(root->GetName(), root);
  if (index >= 0) box->SetSel(index, root->IsSelected());
}

void CPrismalDoc::ReplaceObjectListEntry(KRoot* root) {
  KObjectListBox* box = m_windows ? m_windows->GetObjectListBox() : nullptr;
  if (!box || !root) return;
  // The row is dropped and added again, so it picks up the root's present name, and
  // AddToObjectList restores its selection from the root.
  box->DeleteByData(root);
  AddToObjectList(root);
}

// TRUE copies the roots' flags to the bar; FALSE makes the roots follow the bar, through
// m_objects.Select and with a marker redraw for each root changed. Rows that already agree are
// skipped in both directions.
void CPrismalDoc::SyncObjectListSelection(BOOL toListBox) {
  KObjectListBox* box = m_windows ? m_windows->GetObjectListBox() : nullptr;
  if (!box) return;
  for (int i = 0; i < box->GetCount(); ++i) {
    KRoot* root = box->GetItemData(i);
    // Only the roots of this workspace are followed (an entry of no root changes nothing).
    if (!root || !m_objects.Find(root)) continue;
    const BOOL listed = box->GetSel(i);
    if (listed == root->IsSelected()) continue;
    if (toListBox) {
      box->SetSel(i, root->IsSelected());
    } else {
      m_objects.Select(root, listed);
      SendHint(kHintDrawMarker, root);
    }
  }
}

// ---- Selection commands ----

void CPrismalDoc::OnEditSelectAll() {
  SetMode(kModeLeaveTransform);
  for (KRoot* root : GetCandidateRoots()) {
    KObList* list = GetLevelList(root);
    if (!list) continue;
    const int before = list->GetSelectedCount();
    for (KDrawable* element : AllMembers(*list)) {
      const BOOL was = root->IsSelected();
      list->Select(element, TRUE);
      // At level 0 the element stands for the root: the object list selects it, so that its
      // count and order follow.
      if (m_level == kLevelRoot && root->IsSelected() != was) {
        // The flag set through the level list is undone first, so that m_objects.Select starts
        // from the root's former state and not from one already selected.
        root->Select(was);
        m_objects.Select(root, TRUE);
      }
      SendHint(kHintDrawMarker, element);
    }
    if (FlippedEmptiness(before, list->GetSelectedCount())) MarkModified();
  }
  SyncObjectListSelection(TRUE);
  SetStatusText("Selected all");
}

void CPrismalDoc::OnEditInvertSelection() {
  SetMode(kModeLeaveTransform);
  for (KRoot* root : GetCandidateRoots()) {
    KObList* list = GetLevelList(root);
    if (!list) continue;
    const int before = list->GetSelectedCount();
    for (KDrawable* element : AllMembers(*list)) {
      element->Select(element->IsSelected() ? FALSE : TRUE);
      SendHint(kHintDrawMarker, element);
    }
    // The flags were flipped on the elements themselves and not through the list, so its count is
    // rebuilt before it is compared with the earlier one.
    list->RecountSelection();
    if (FlippedEmptiness(before, list->GetSelectedCount())) MarkModified();
  }
  // At the root level the flipped elements stand for roots, so the count of m_objects has to be
  // rebuilt as well.
  if (m_level == kLevelRoot) m_objects.RecountSelection();
  SyncObjectListSelection(TRUE);
  SetStatusText("Selection Inverted");
}

// Unlike Select All, this walks the selected roots of m_objects and not the candidate roots, and
// passes on only those elements that are themselves selected.
void CPrismalDoc::OnSelectAllComponents() {
  SetMode(kModeLeaveTransform);
  for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
    auto* root = static_cast<KRoot*>(m_objects.GetNext(pos));
    if (!root->IsSelected()) continue;
    KObList* list = GetLevelList(root);
    if (!list) continue;
    for (KDrawable* element : AllMembers(*list))
      if (element->IsSelected()) root->SelectElementComponents(m_level, element);
  }
  SetStatusText("Selected all componet sub-parts of the selection");
}

BOOL CPrismalDoc::CanSelectAll() const {
  for (KRoot* root : GetCandidateRoots()) {
    KObList* list = GetLevelList(root);
    if (!list) continue;
    for (KDrawable* element : AllMembers(*list))
      if (!element->IsSelected()) return TRUE;
  }
  return FALSE;
}

// One member in any list is enough, whatever its state, while CanSelectAll needs an unselected
// one. With everything selected, inverting is still possible and selecting all is not.
BOOL CPrismalDoc::CanInvertSelection() const {
  for (KRoot* root : GetCandidateRoots()) {
    KObList* list = GetLevelList(root);
    if (list && !list->IsEmpty()) return TRUE;
  }
  return FALSE;
}

// ---- Delete ----

void CPrismalDoc::DestroyRoot(KRoot* root) {
  // The hints carry the root's pointer, so they go out before it is unlinked and freed.
  SendHint(kHintErase, root);
  SendHint(kHintEraseMarker, root);
  if (auto* camera = dynamic_cast<KCamera*>(root)) {
    // Every view that holds the camera lets it go (a view switched to another type would
    // otherwise keep a camera that no longer exists); the camera views are repainted.
    for (auto& record : m_views) {
      KViewTran& projection = record->GetProjection();
      if (projection.GetCamera() != camera) continue;
      const bool cameraView = projection.IsCameraView();
      projection.SetCamera(nullptr);
      if (cameraView && m_windows) m_windows->InvalidateView(*record);
    }
  }
  // The selected count is lowered by hand while the root's flag can still be read; after the
  // delete there is nothing left to ask.
  if (root->IsSelected()) m_objects.SetSelectedCount(m_objects.GetSelectedCount() - 1);
  if (POSITION at = m_objects.Find(root)) m_objects.RemoveAt(at);
  if (POSITION at = m_lights.Find(root)) m_lights.RemoveAt(at);
  if (KObjectListBox* box = m_windows ? m_windows->GetObjectListBox() : nullptr) box->DeleteByData(root);
  delete root;
}

// TRUE means the caller may destroy the root itself; its clones, if it had any, are already gone
// by then. A root without clones raises no question.
BOOL CPrismalDoc::ConfirmDeleteMaster(KRoot* root) {
  if (root->IsClone())
    if (KObject* master = root->GetMaster()) master->RemoveClone();
  if (!root->HasClones()) return TRUE;
  if (AfxMessageBox("Form is a master of clones.  Deleting this object will delete all clones.  Ok to delete?",
                    MB_YESNO) != IDYES)
    return FALSE;
  // The clones are gathered first because DestroyRoot removes nodes from m_objects, which must not
  // happen under a running walk of that list.
  std::vector<KRoot*> clones;
  for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
    auto* other = static_cast<KRoot*>(m_objects.GetNext(pos));
    if (other != root && static_cast<KRoot*>(other->GetMaster()) == root) clones.push_back(other);
  }
  for (KRoot* clone : clones) DestroyRoot(clone);
  return TRUE;
}

void CPrismalDoc::OnEditDelete() {
  KScopedWaitCursor wait;
  bool deleted = false;
  if (m_level == kLevelRoot) {
    // Each deletion starts the scan again: a master may have taken its clones with it.
    for (bool again = true; again;) {
      // The loop ends with a pass that deletes nothing: three selected roots without clones take
      // four passes.
      again = false;
      SetStatusText("Deleteing selection...");
      SetMode(kModeLeaveTransform);
      for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
        auto* root = static_cast<KRoot*>(m_objects.GetNext(pos));
        if (!root->IsSelected() || !ConfirmDeleteMaster(root)) continue;
        DestroyRoot(root);
        deleted = again = true;
        break;
      }
    }
  } else {
    SetStatusText("Deleteing selection...");
    SetMode(kModeLeaveTransform);
    for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
      auto* root = static_cast<KRoot*>(m_objects.GetNext(pos));
      if (!root->IsSelected()) continue;
      // DeleteSelected hands the removed elements over in this list. They are still alive for the
      // erase hints and are freed here, one by one.
      KObList removed;
      root->DeleteSelected(m_level, removed);
      for (KDrawable* element : AllMembers(removed)) {
        SendHint(kHintErase, element);
        SendHint(kHintEraseMarker, element);
        delete element;
        deleted = true;
      }
    }
  }
  // Deleting changes the scene: closing asks to save it.
  if (deleted) MarkModified();
  SetStatusText("Deleted selection");
}
