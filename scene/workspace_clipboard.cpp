// Cut, Copy and Paste of the workspace through the internal clipboard, and unique form-file names.
#include <atomic>
#include <memory>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/message_box.h"
#include "platform/core/status_text.h"
#include "platform/core/wait_cursor.h"
#include "scene/clipboard.h"
#include "scene/form.h"
#include "scene/workspace.h"

namespace {
constexpr int kReasonPaste = 1;
constexpr int kReasonFormOpen = 4;
constexpr int kReasonFormSaveAs = 5;
constexpr int kLastRenameCounter = 9999;

const char* const kPasteFailed = "Paste Failed";
const char* const kNoMaster = "Previous master no longer exists, or previous master is now a clone.";

std::vector<KRoot*> SelectedRoots(const KObList& roots) {
  std::vector<KRoot*> out;
  for (POSITION pos = roots.GetHeadPosition(); pos;) {
    auto* root = static_cast<KRoot*>(CObList::GetNext(pos));
    if (root->IsSelected()) out.push_back(root);
  }
  return out;
}

// The form of the object list with that identity.
KObject* FindForm(const KObList& roots, DWORD serial) {
  for (POSITION pos = roots.GetHeadPosition(); pos;) {
    auto* form = dynamic_cast<KObject*>(static_cast<KRoot*>(CObList::GetNext(pos)));
    if (form && form->GetSerial() == serial) return form;
  }
  return nullptr;
}

// A root's class in the clipboard stream is its registered name: the stream never leaves the
// running program, whose registry makes a new root of the same class from it.
void WriteRootClass(CArchive& ar, const KRoot& root) { ar << CString(root.GetRuntimeClass()->m_lpszClassName); }

std::unique_ptr<KRoot> ReadNewRoot(CArchive& ar) {
  CString name;
  ar >> name;
  const CRuntimeClass* cls = CRuntimeClass::FromName(name);
  if (!cls || !cls->IsDerivedFrom(RUNTIME_CLASS(KRoot))) AfxThrowArchiveException(CArchiveException::badClass);
  std::unique_ptr<CObject> made(cls->CreateObject());
  auto* root = dynamic_cast<KRoot*>(made.get());
  if (!root) AfxThrowArchiveException(CArchiveException::badClass);
  made.release();
  return std::unique_ptr<KRoot>(root);
}
}  // namespace

DWORD CPrismalDoc::NewWorkspaceId() {
  static std::atomic<DWORD> next{1};
  return next++;
}

// ---- Enable rules ----

BOOL CPrismalDoc::CanCopySelection() const {
  for (KRoot* root : SelectedRoots(m_objects))
    if (root->HasSelection(m_level)) return TRUE;
  return FALSE;
}

BOOL CPrismalDoc::CanPasteClipboard() const {
  const int kind = GetInternalClipboard().GetKind();
  if (kind == kClipboardNone) return FALSE;
  if (m_level == kLevelRoot) return kind == kClipboardRoots;
  for (KRoot* root : SelectedRoots(m_objects))
    if (root->CanPaste(m_level, kind)) return TRUE;
  return FALSE;
}

// ---- Copy, Cut, Paste ----

BOOL CPrismalDoc::OnEditCopy() {
  KScopedWaitCursor wait;
  SetStatusText("Copying to clipboard...");
  KInternalClipboard& clipboard = GetInternalClipboard();
  CMemFile& file = clipboard.Renew(m_workspaceId);
  CArchive ar(&file, CArchive::store, KInternalClipboard::kArchiveBuffer);
  int kind = kClipboardNone;
  BOOL failed = FALSE;
  if (m_level == kLevelRoot) {
    const std::vector<KRoot*> selected = SelectedRoots(m_objects);
    ar << DWORD(selected.size());
    for (KRoot* root : selected) {
      WriteRootClass(ar, *root);
      if (!root->SerializeClipboard(kLevelRoot, ar, kind)) {
        failed = TRUE;
        break;
      }
    }
  } else if (KRoot* first = GetFirstSelectedRoot()) {
    failed = !first->SerializeClipboard(m_level, ar, kind);
  }
  if (failed) {
    AfxMessageBox("Cut/Copy Failed");
    kind = kClipboardNone;
  }
  clipboard.SetKind(kind);
  SetStatusText("Done Copying to Clipboard");
  ar.Close();
  return !failed;
}

void CPrismalDoc::OnEditCut() {
  if (!OnEditCopy()) return;
  OnEditDelete();
  MarkModified();
  SetStatusText("Done Cutting to Clipboard");
}

BOOL CPrismalDoc::PasteRoot(CArchive& ar, int kind, BOOL fromOtherWorkspace) {
  // Owned here until the object list takes it: a record that fails on the way frees it.
  std::unique_ptr<KRoot> root = ReadNewRoot(ar);
  if (!root->SerializeClipboard(kLevelRoot, ar, kind)) {
    AfxMessageBox(kPasteFailed);
    return FALSE;
  }
  // The clones stay with the form that was copied.
  if (root->HasClones()) root->ResetClones();
  if (root->IsClone()) {
    auto* form = dynamic_cast<KObject*>(root.get());
    KObject* master = form ? FindForm(m_objects, form->GetMasterId()) : nullptr;
    if (!master || master->IsClone()) {
      AfxMessageBox(kNoMaster);
      return FALSE;
    }
    master->AddClone();
    form->SetMaster(master);
    KRoot* clone = root.release();
    m_objects.AddTail(clone);
    AddToObjectList(clone);
    SendHint(kHintDrawMarker, clone);
    UpdateClones(master, clone, TRUE);
    return TRUE;
  }
  // Pasted roots come in unselected (selection is never part of a record).
  KRoot* pasted = root.release();
  m_objects.AddTail(pasted);
  AddToObjectList(pasted);
  SendHint(kHintDraw, pasted);
  SendHint(kHintDrawMarker, pasted);
  if (fromOtherWorkspace && pasted->IsForm()) {
    // The form it was copied from still names its file in the other workspace (open, or saved
    // and closed): the pasted form must never write over it.
    if (!pasted->MakeUniqueFileName(0, kReasonPaste)) {
      AfxMessageBox("Unable to generate unique name");
      return TRUE;
    }
    MakeUniqueObjectName(pasted, kReasonPaste, 1);
  } else {
    MakeUniqueObjectName(pasted, kReasonPaste, 0);
  }
  return TRUE;
}

void CPrismalDoc::OnEditPaste() {
  KInternalClipboard& clipboard = GetInternalClipboard();
  const int kind = clipboard.GetKind();
  if (kind == kClipboardNone || !clipboard.GetFile()) {
    AfxMessageBox(kPasteFailed);
    return;
  }
  KScopedWaitCursor wait;
  SetStatusText("Pasting from clipboard...");
  SetMode(kModeLeaveTransform);
  CMemFile& file = *clipboard.GetFile();
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load, KInternalClipboard::kArchiveBuffer);
  if (m_level == kLevelRoot && kind == kClipboardRoots) {
    const BOOL fromOtherWorkspace = clipboard.GetSourceWorkspace() != m_workspaceId;
    DWORD count = 0;
    ar >> count;
    for (DWORD i = 0; i < count; ++i) {
      const int before = m_objects.GetCount();
      const BOOL goOn = PasteRoot(ar, kind, fromOtherWorkspace);
      if (m_objects.GetCount() != before) MarkModified();
      if (!goOn) break;
    }
  } else if (KRoot* first = GetFirstSelectedRoot()) {
    int readKind = kind;
    if (first->SerializeClipboard(m_level, ar, readKind)) {
      SendHint(kHintDraw, first);
      SendHint(kHintDrawSelection);
      MarkModified();
    } else {
      AfxMessageBox(kPasteFailed);
    }
  }
  SetStatusText("Done Pasting from the Clipboard");
}

// ---- Unique form-file names ----

BOOL CPrismalDoc::MakeUniqueObjectName(KRoot* root, int reason, int counter) {
  if (!root || !root->IsForm()) return TRUE;
  if (!root->IsClone()) {
    for (;;) {
      const CString path = root->GetFilePath();
      KRoot* clash = nullptr;
      for (POSITION pos = m_objects.GetHeadPosition(); pos && !clash;) {
        auto* other = static_cast<KRoot*>(m_objects.GetNext(pos));
        if (other != root && other->IsForm() && !other->IsClone() && other->GetFilePath() == path) clash = other;
      }
      if (!clash) break;
      if (!root->MakeUniqueFileName(counter, reason)) {
        // Form Open and Save As have shown why they refuse; the others ran out of numbers.
        if (reason != kReasonFormOpen && reason != kReasonFormSaveAs) AfxMessageBox("Unable to generate unique name");
        return FALSE;
      }
      if (++counter >= kLastRenameCounter) {
        AfxMessageBox("Unable to generate unique name");
        return FALSE;
      }
    }
  }
  ReplaceObjectListEntry(root);
  return TRUE;
}
