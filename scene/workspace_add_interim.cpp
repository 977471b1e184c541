// The unique form-file names that arrays need, until the workspace's clipboard commands bring theirs.
#include "platform/core/message_box.h"
#include "scene/form.h"
#include "scene/workspace.h"

// Renames a form until no other non-clone form in the object list has its file path, then
// refreshes its list entry. Clones skip the search, and roots that are not forms return TRUE
// untouched.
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
      // The new path may match a form already passed, so the scan restarts.
      pos = m_objects.GetHeadPosition();
    }
  }
  ReplaceObjectListEntry(root);
  return TRUE;
}
