// Keeping the clones of the workspace's masters current.
#include "platform/core/status_text.h"
#include "platform/core/wait_cursor.h"
#include "scene/form.h"
#include "scene/workspace.h"

BOOL CPrismalDoc::UpdateClones() {
  // Collected first: refreshing touches only the clones' geometry, never the list, but the
  // scan should not depend on that.
  std::vector<KRoot*> masters;
  for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
    auto* root = static_cast<KRoot*>(m_objects.GetNext(pos));
    if (root->HasClones()) masters.push_back(root);
  }
  for (KRoot* master : masters) UpdateClones(master, nullptr, FALSE);
  return !masters.empty();
}

void CPrismalDoc::UpdateClones(KRoot* master, KRoot* clone, BOOL redraw) {
  if (!master || !master->HasClones()) return;
  KScopedWaitCursor wait;
  for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
    auto* root = static_cast<KRoot*>(m_objects.GetNext(pos));
    if (clone && root != clone) continue;
    if (root == master || static_cast<KRoot*>(root->GetMaster()) != master) continue;
    SetStatusText("Updating Clones");
    if (redraw) SendHint(kHintErase, root);
    root->RefreshFromMaster();
    if (redraw) SendHint(kHintDraw, root);
  }
}

void CPrismalDoc::OnEditUpdateClones() {
  if (!UpdateClones()) return;
  SendHint(kHintRepaint);
  // The clones' geometry is saved with the workspace's form files only through their masters,
  // but the refreshed clones are what the user now sees and renders.
  MarkModified();
}
