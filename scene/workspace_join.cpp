// Join: forms into the first selected form, or the selected elements of each selected form.
#include <algorithm>
#include <vector>

#include "platform/core/message_box.h"
#include "platform/core/status_text.h"
#include "scene/form.h"
#include "scene/workspace.h"

namespace {
std::vector<KRoot*> RootsOf(const KObList& list) {
  std::vector<KRoot*> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(static_cast<KRoot*>(CObList::GetNext(pos)));
  return out;
}

bool Contains(const std::vector<KRoot*>& roots, const KRoot* root) {
  return std::find(roots.begin(), roots.end(), root) != roots.end();
}

bool Joinable(const KRoot* root) { return root->IsSelected() && root->CanJoin(kLevelRoot); }
}  // namespace

BOOL CPrismalDoc::CanJoinSelection() const {
  if (m_objects.IsEmpty()) return FALSE;
  if (m_level != kLevelRoot) {
    auto* first = static_cast<KRoot*>(m_objects.GetHead());
    return first->IsSelected() && first->CanJoin(m_level);
  }
  bool haveTarget = false;
  for (KRoot* root : RootsOf(m_objects)) {
    if (!Joinable(root)) continue;
    if (haveTarget) return TRUE;
    if (!root->IsClone()) haveTarget = true;
  }
  return FALSE;
}

void CPrismalDoc::OnEditJoin() {
  SetMode(kModeLeaveTransform);
  if (m_level != kLevelRoot) {
    SendHint(kHintEraseSelection);
    for (KRoot* root : RootsOf(m_objects))
      if (root->IsSelected()) root->JoinSelected(m_level);
    SendHint(kHintDrawSelection);
    MarkModified();
    SetStatusText("Objects joined");
    return;
  }

  const std::vector<KRoot*> roots = RootsOf(m_objects);
  auto targetAt = std::find_if(roots.begin(), roots.end(), [](KRoot* r) { return Joinable(r) && !r->IsClone(); });
  if (targetAt == roots.end()) {
    SetStatusText("Objects joined");
    return;
  }
  KRoot* target = *targetAt;

  // A master is asked about before it gives up its geometry: one the user keeps stays whole,
  // never an empty form that would write over its form file when the workspace is saved.
  std::vector<KRoot*> candidates;
  for (auto it = targetAt + 1; it != roots.end(); ++it)
    if (Joinable(*it)) candidates.push_back(*it);
  // Clones that are joined themselves go in any case; the question is about the others.
  auto keepsOtherClones = [&](const KRoot* master) {
    return std::any_of(roots.begin(), roots.end(), [&](KRoot* r) {
      return r != master && static_cast<KRoot*>(r->GetMaster()) == master && !Contains(candidates, r);
    });
  };
  std::vector<KRoot*> joined;
  for (KRoot* root : candidates) {
    if (root->HasClones() && keepsOtherClones(root) &&
        AfxMessageBox("Form is a master of clones.  Deleting this object will delete all clones.  Ok to delete?",
                      MB_YESNO) != IDYES)
      continue;
    root->Join(kLevelRoot, target);
    joined.push_back(root);
  }

  // The joined forms go as Delete removes roots: a clone leaves its master's count, a master
  // takes its clones with it (which may be joined forms themselves).
  while (!joined.empty()) {
    KRoot* root = joined.front();
    joined.erase(joined.begin());
    if (root->IsClone())
      if (KRoot* master = root->GetMaster(); master && Contains(RootsOf(m_objects), master)) master->RemoveClone();
    if (root->HasClones()) {
      for (KRoot* clone : RootsOf(m_objects)) {
        if (clone == root || static_cast<KRoot*>(clone->GetMaster()) != root) continue;
        joined.erase(std::remove(joined.begin(), joined.end(), clone), joined.end());
        DestroyRoot(clone);
      }
    }
    DestroyRoot(root);
  }

  UpdateClones(target, nullptr, TRUE);
  MarkModified();
  SetStatusText("Objects joined");
}
