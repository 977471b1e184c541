// Minimal editing-mode, modified-mark and unique-name steps the adding commands need, until the
// workspace's own mode and clipboard commands replace them.
#include "platform/core/message_box.h"
#include "scene/form.h"
#include "scene/workspace.h"

void CPrismalDoc::SetMode(int mode) {
  if (mode == kModeLeaveTransform) mode = (m_editMode == kModeSelect || m_editMode == kModeAdd) ? m_editMode : kModeSelect;
  if (mode == m_editMode) return;
  MarkModified();
  m_editMode = mode;
}

void CPrismalDoc::MarkModified() {
  if (IsModified()) return;
  SetModifiedFlag(TRUE);
  if (m_windows) m_windows->UpdateFrameTitles();
}

BOOL CPrismalDoc::MakeUniqueObjectName(KRoot* root, int reason, int counter) {
  if (!root->IsForm()) return TRUE;
  if (!root->IsClone()) {
    for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
      auto* other = static_cast<KRoot*>(m_objects.GetNext(pos));
      if (other == root || !other->IsForm() || other->IsClone() || other->GetFilePath() != root->GetFilePath())
        continue;
      if (!root->MakeUniqueFileName(counter, reason)) return FALSE;
      if (++counter >= 9999) {
        AfxMessageBox("Unable to generate unique name");
        return FALSE;
      }
      pos = m_objects.GetHeadPosition();
    }
  }
  if (KObjectListBox* list = m_windows ? m_windows->GetObjectListBox() : nullptr) {
    list->DeleteByData(root);
    const int index = list->AddEntry(root->GetName(), root);
    if (root->IsSelected()) list->SetSel(index, TRUE);
  }
  return TRUE;
}
