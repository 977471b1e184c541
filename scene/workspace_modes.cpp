// The workspace's editing state: levels, edit modes with their transform protocol, Esc, the
// placement bar, the drag restriction, curved drag and Redraw All.
#include <vector>

#include "platform/core/status_text.h"
#include "scene/camera.h"
#include "scene/workspace_commands.h"

namespace {

bool IsTransformMode(int mode) { return mode == kModeScale || mode == kModeRotate || mode == kModeMove; }

// The selected members of a list, taken before anything is called on them.
std::vector<KDrawable*> SelectedMembers(const KObList& list) {
  // Collecting into a separate vector keeps the walk over the list finished before the callers
  // send hints or begin and end transforms. The order is that of the list, so front() is the first
  // selected member.
  std::vector<KDrawable*> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    auto* member = static_cast<KDrawable*>(list.GetNext(pos));
    if (member->IsSelected()) out.push_back(member);
  }
  return out;
}

const CVector kZero(0.0, 0.0, 0.0);

}  // namespace

// ---- Queries of the selection ----

KRoot* CPrismalDoc::GetFirstSelectedRoot() const {
  for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
    auto* root = static_cast<KRoot*>(m_objects.GetNext(pos));
    if (root->IsSelected()) return root;
  }
  return nullptr;
}

// At level 0 unselected roots are included too, and callers filter them through SelectedMembers.
// At deeper levels a root must itself be selected before its elements count.
std::vector<KRoot*> CPrismalDoc::GetCandidateRoots() const {
  std::vector<KRoot*> roots;
  for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
    auto* root = static_cast<KRoot*>(m_objects.GetNext(pos));
    if (m_level == kLevelRoot || root->IsSelected()) roots.push_back(root);
  }
  return roots;
}

// A selected element below level 0 counts only while its root is selected as well. The result is
// in list order, root by root, and is empty when nothing qualifies.
std::vector<KDrawable*> CPrismalDoc::GetSelection() const {
  std::vector<KDrawable*> items;
  for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
    auto* root = static_cast<KRoot*>(m_objects.GetNext(pos));
    if (!root->IsSelected()) continue;
    if (m_level == kLevelRoot) {
      items.push_back(root);
    } else if (KObList* list = GetLevelList(root)) {
      for (KDrawable* element : SelectedMembers(*list)) items.push_back(element);
    }
  }
  return items;
}

// The query runs on the whole selection and does not stop at the first TRUE. An empty selection
// gives FALSE.
BOOL CPrismalDoc::ForEachSelected(BOOL (KDrawable::*query)() const) const {
  BOOL any = FALSE;
  for (KDrawable* item : GetSelection())
    if ((item->*query)()) any = TRUE;
  return any;
}

BOOL CPrismalDoc::HasSelectedComponents() const { return GetSelection().empty() ? FALSE : TRUE; }

// Level 0 can be entered even with nothing selected. For other levels the first selected root
// decides alone, given both the wanted and the current level.
BOOL CPrismalDoc::CanSetLevel(int level) const {
  if (level == kLevelRoot) return TRUE;
  KRoot* first = GetFirstSelectedRoot();
  return first && first->CanEnterLevel(level, m_level) ? TRUE : FALSE;
}

// ---- Modified flag, placement bar ----

void CPrismalDoc::MarkModified() {
  // The frame titles are refreshed only when the flag goes from clear to set, so repeated calls
  // during an edit cost nothing.
  if (IsModified()) return;
  SetModifiedFlag(TRUE);
  if (m_windows) m_windows->UpdateFrameTitles();
}

void CPrismalDoc::UpdatePlacementBar() {
  KPlacementBar* bar = m_windows ? m_windows->GetPlacementBar() : nullptr;
  if (!bar) return;
  if (!IsTransformMode(m_editMode)) {
    bar->SetXYZ(kZero, kZero);
    return;
  }
  // The first selected element of the selected roots' level lists (at level 0 the root's own).
  KDrawable* first = nullptr;
  for (POSITION pos = m_objects.GetHeadPosition(); pos && !first;) {
    auto* root = static_cast<KRoot*>(m_objects.GetNext(pos));
    if (!root->IsSelected()) continue;
    if (KObList* list = GetLevelList(root)) {
      const std::vector<KDrawable*> selected = SelectedMembers(*list);
      if (!selected.empty()) first = selected.front();
    }
  }
  // In a transform mode with nothing selected the bar keeps the values it last showed.
  if (!first) return;
  switch (m_editMode) {
    case kModeScale: bar->SetXYZ(first->GetScale(), CVector(1.0, 1.0, 1.0)); break;
    case kModeRotate: bar->SetXYZ(first->GetRotation(), kZero); break;
    default: bar->SetXYZ(first->GetPosition(), kZero); break;
  }
}

// ---- Level and mode ----

void CPrismalDoc::SetLevel(int level) {
  // Choosing the current level again leaves mode and selection alone but still marks the document
  // modified.
  if (level == m_level) {
    MarkModified();
    return;
  }
  // The transform must end while m_level still names the old level, because SetMode uses it to
  // find the element lists and passes it to the End calls.
  SetMode(kModeLeaveTransform);
  KObjectListBox* box = m_windows ? m_windows->GetObjectListBox() : nullptr;
  KRoot* head = m_objects.IsEmpty() ? nullptr : static_cast<KRoot*>(m_objects.GetHead());
  if (level == kLevelRoot) {
    if (head) UpdateClones(head, nullptr, TRUE);
    if (box) box->EnableWindow(TRUE);
  }
  // Going down from level 0 narrows the selection to one root and disables the object list box.
  // Leaving a deeper level narrows the head's list of that level instead.
  if (m_level == kLevelRoot) {
    m_objects.KeepFirstSelected();
    SyncObjectListSelection(TRUE);
    if (box) box->EnableWindow(FALSE);
  } else if (head) {
    if (KObList* list = head->GetList(m_level)) list->KeepFirstSelected();
  }
  // The erase hint goes out under the old level and the draw hint under the new one, so m_level
  // has to change between them.
  SendHint(kHintEraseSelection);
  m_level = level;
  SendHint(kHintDrawSelection);
  // The head may have changed with the narrowed selection.
  head = m_objects.IsEmpty() ? nullptr : static_cast<KRoot*>(m_objects.GetHead());
  SetStatusText("Changed to " + (head ? head->GetLevelName(level) : CString()) + " level");
  MarkModified();
}

void CPrismalDoc::SetMode(int mode) {
  // A pending element is settled first, even when the mode then turns out not to change.
  OnEndOperation();
  // kModeLeaveTransform is a request and is never stored: from rotate mode it becomes kModeSelect,
  // and outside the transform modes it changes nothing further.
  if (mode == kModeLeaveTransform) {
    if (!IsTransformMode(m_editMode)) return;
    mode = kModeSelect;
  }
  if (mode == m_editMode) return;
  MarkModified();

  const int oldMode = m_editMode;
  const bool oldT = IsTransformMode(oldMode);
  const bool newT = IsTransformMode(mode);
  // True only when one of the two modes is a transform mode. From move to rotate it is false:
  // EndMove and BeginRotate still run, but the level and marker hints are skipped.
  const bool crossing = oldT != newT;
  const int level = m_level;
  const std::vector<KRoot*> roots = GetCandidateRoots();

  // Leaving the old mode: each selected element's transform ends.
  for (KRoot* root : roots) {
    KObList* list = GetLevelList(root);
    if (!list || !oldT) continue;
    const std::vector<KDrawable*> selected = SelectedMembers(*list);
    if (crossing && !selected.empty()) SendHint(kHintInvertLevel, root);
    for (KDrawable* element : selected) {
      if (crossing) SendHint(kHintInvertMarker, element);
      switch (oldMode) {
        case kModeScale: root->EndScale(level, element, element->GetScale(), kZero); break;
        case kModeRotate: root->EndRotate(level, element, element->GetRotation(), kZero); break;
        default: root->EndMove(level, element, element->GetPosition(), kZero); break;
      }
    }
    if (crossing && !selected.empty()) SendHint(kHintDrawLevel, root);
    if (crossing)
      for (KDrawable* element : selected) SendHint(kHintDrawMarker, element);
    if (!selected.empty())
      if (auto* camera = dynamic_cast<KCamera*>(root)) InvalidateCameraViews(camera);
  }

  // The mode changes between the two passes, so hints and End calls of the first see the old mode
  // and those of the second the new one.
  m_editMode = mode;

  // Entering the new mode: each selected element's transform begins.
  for (KRoot* root : roots) {
    KObList* list = GetLevelList(root);
    // Old marks are cleared for each candidate root, also when entering select mode; only a
    // transform mode sets new ones below.
    root->ClearPolygonMarks(level);
    if (!list) continue;
    const std::vector<KDrawable*> selected = SelectedMembers(*list);
    if (newT)
      for (KDrawable* element : selected) {
        root->MarkPolygonsWithPoint(level, element);
        if (crossing) SendHint(kHintEraseMarker, element);
      }
    if (newT && crossing && !selected.empty()) SendHint(kHintEraseLevel, root);
    for (KDrawable* element : selected) {
      switch (mode) {
        case kModeScale:
          SetStatusText("Entered scale mode");
          root->BeginScale(level, element, element->GetScale(), kZero);
          break;
        case kModeRotate:
          SetStatusText("Entered rotate mode");
          root->BeginRotate(level, element, element->GetRotation(), kZero);
          break;
        case kModeMove:
          SetStatusText("Entered move mode");
          root->BeginMove(level, element, element->GetPosition(), kZero);
          break;
        default: SetStatusText("Entered select mode"); break;
      }
      if (newT && crossing) SendHint(kHintInvertMarker, element);
    }
    if (newT && crossing && !selected.empty()) SendHint(kHintInvertLevel, root);
  }

  UpdatePlacementBar();
  if (m_windows) m_windows->RefreshCursors();
}

void CPrismalDoc::OnEndOperation() {
  if (m_windows) m_windows->EndZoomModes();
  if (!m_pendingElement) return;
  KRoot* root = GetFirstSelectedRoot();
  if (!root) return;
  KDrawable* pending = m_pendingElement;
  // Cleared before validation, so a nested call finds nothing pending and no pointer to a deleted
  // element remains. Without a selected root the element stays pending.
  m_pendingElement = nullptr;
  if (root->ValidateNewElement(m_level, pending)) {
    SendHint(kHintDraw, pending);
  } else {
    // The root has taken the refused element out already.
    SendHint(kHintErase, pending);
    SendHint(kHintEraseMarker, pending);
    delete pending;
  }
}

// ---- Drag settings and Redraw All ----

void CPrismalDoc::SetDragRestriction(int restriction) {
  m_dragRestriction = restriction;
  if (m_windows) m_windows->RefreshCursors();
}

void CPrismalDoc::OnModeCurvedDrag(int falloffType, double radius, double exponent) {
  // Type 0 means off. A change from one nonzero type to another stores the new settings without a
  // status message.
  const bool wasOn = m_falloffType != 0;
  m_falloffType = falloffType;
  m_falloffRadius = radius;
  m_falloffExponent = exponent;
  const bool isOn = m_falloffType != 0;
  if (!wasOn && isOn) SetStatusText("Curved drag enabled");
  else if (wasOn && !isOn) SetStatusText("Curved drag disabled");
}

void CPrismalDoc::OnViewRedrawAll() {
  SetStatusText("Redrawing all views");
  if (!m_windows) return;
  for (auto& record : m_views) m_windows->InvalidateView(*record);
}
