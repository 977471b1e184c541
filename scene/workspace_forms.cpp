// Form files (open, save, save as), the Properties command of the selection and centring every
// view on the selection.
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/status_text.h"
#include "platform/core/wait_cursor.h"
#include "scene/filename.h"
#include "scene/form.h"
#include "scene/workspace.h"

namespace {

constexpr int kFormFileBuffer = 4096;
constexpr int kReasonProperties = 3;
constexpr int kReasonFormOpen = 4;
constexpr int kReasonFormSaveAs = 5;

KObject* AsSavableForm(CObject* object) {
  auto* root = static_cast<KRoot*>(object);
  if (!root->IsForm() || root->IsClone()) return nullptr;
  return static_cast<KObject*>(root);
}

// The folder of a path: everything up to its last separator (empty when it has none).
CString FolderOf(const CString& path) {
  const std::string s(path.c_str());
  const std::size_t at = s.find_last_of("/\\");
  return at == std::string::npos ? CString() : CString(s.substr(0, at).c_str());
}

// A picked path as a stored form file name (upper-cased, relative to the form store when it
// lies there). FALSE when it cannot be stored (the reason was shown).
BOOL StoredFormName(const CString& chosen, CString& stored) {
  KFormFileName name(chosen);
  if (!name.MakeRelative()) return FALSE;
  stored = name.GetName();
  return TRUE;
}

// The form file's geometry read into the form (appended, placed by its frame). Throws the
// file or archive exception of a file that cannot be opened or read, or that holds more than
// one geometry stream of the known version.
void ReadFormFileInto(KObject& form, const CString& path) {
  CFile file;
  CFileException error;
  if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error))
    AfxThrowFileException(path.IsEmpty() ? int(CFileException::badPath) : error.m_cause, error.m_lOsError, path);
  try {
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, kFormFileBuffer);
    form.SerializeGeometry(ar);
    // A form file is its geometry stream and nothing more: bytes left over (a stream of another
    // version reads nothing) mean the file holds no form this program can read.
    if (ar.CanRead(1)) AfxThrowArchiveException(CArchiveException::badSchema, path);
    ar.Close();
  } catch (...) {
    file.Abort();
    throw;
  }
  file.Close();
}

// The whole geometry of one form moved into another (which is empty): through a memory copy
// of its stream, so shared points stay shared and the target places everything by its frame.
void CopyGeometry(KObject& from, KObject& to) {
  CMemFile mem(1024);
  {
    CArchive out(&mem, CArchive::store, kFormFileBuffer);
    from.SerializeGeometry(out);
    out.Close();
  }
  mem.SeekToBegin();
  CArchive in(&mem, CArchive::load, kFormFileBuffer);
  to.SerializeGeometry(in);
  in.Close();
}

}  // namespace

KObject* CPrismalDoc::GetFormToOpen() const {
  if (m_objects.IsEmpty()) return nullptr;
  auto* first = static_cast<KRoot*>(m_objects.GetHead());
  if (!first->IsSelected()) return nullptr;
  return AsSavableForm(first);
}

BOOL CPrismalDoc::CanSaveForms() const {
  for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
    CObject* object = m_objects.GetNext(pos);
    if (static_cast<KRoot*>(object)->IsSelected() && AsSavableForm(object)) return TRUE;
  }
  return FALSE;
}

void CPrismalDoc::OnFormOpen(const ChooseFormFile& choose) {
  KObject* form = GetFormToOpen();
  if (!form || !choose) return;
  const CString previousPath = form->GetFilePath();
  CString chosen;
  if (!choose(TRUE, previousPath, FolderOf(previousPath), chosen)) return;
  CString stored;
  if (!StoredFormName(chosen, stored)) return;

  const CString previousName = form->GetFileName();
  form->SetFileName(stored);
  if (!MakeUniqueObjectName(form, kReasonFormOpen, 0)) {
    form->SetFileName(previousName);
    return;
  }

  KScopedWaitCursor wait;
  SetStatusText("Opening form...");
  // The file is read into a form of its own first: the selected form loses its geometry only
  // once the whole file has been read.
  KObject read;
  read.GetFrame() = form->GetFrame();
  try {
    ReadFormFileInto(read, form->GetFilePath());
  } catch (...) {
    form->SetFileName(previousName);
    throw;
  }

  SendHint(kHintErase, form);
  form->DeleteGeometry();
  CopyGeometry(read, *form);
  form->SetName(form->GetExternalName());
  ReplaceObjectListEntry(form);
  SendHint(kHintDraw, form);
  UpdateClones(form, nullptr, TRUE);
  MarkModified();
  SetStatusText("Opened form");
}

void CPrismalDoc::OnFormSave() {
  KScopedWaitCursor wait;
  SetStatusText("Saving form(s)...");
  for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
    CObject* object = m_objects.GetNext(pos);
    if (!static_cast<KRoot*>(object)->IsSelected()) continue;
    if (KObject* form = AsSavableForm(object)) form->WriteFormFile(form->GetFilePath());
  }
  SetStatusText("Saved form(s)");
}

void CPrismalDoc::OnFormSaveAs(const ChooseFormFile& choose) {
  if (!choose) return;
  // The forms are taken first: the dialogs and messages between them change no list.
  std::vector<KObject*> forms;
  for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
    CObject* object = m_objects.GetNext(pos);
    if (!static_cast<KRoot*>(object)->IsSelected()) continue;
    if (KObject* form = AsSavableForm(object)) forms.push_back(form);
  }
  for (KObject* form : forms) {
    const CString previousPath = form->GetFilePath();
    CString chosen;
    if (!choose(FALSE, previousPath, FolderOf(previousPath), chosen)) continue;
    CString stored;
    if (!StoredFormName(chosen, stored)) continue;
    const CString previousName = form->GetFileName();
    form->SetFileName(stored);
    if (!MakeUniqueObjectName(form, kReasonFormSaveAs, 0)) {
      form->SetFileName(previousName);
      continue;
    }
    KScopedWaitCursor wait;
    SetStatusText("Saving form...");
    try {
      form->WriteFormFile(form->GetFilePath());
    } catch (...) {
      // The workspace must not name a file that was never written.
      form->SetFileName(previousName);
      throw;
    }
    SetStatusText("Saved form");
    MarkModified();
  }
}

BOOL CPrismalDoc::CanEditProperties() const { return ForEachSelected(&KDrawable::HasProperties); }

void CPrismalDoc::OnEditProperties() {
  BOOL changed = FALSE;
  // The selection is taken first: a sheet changes names and masters, never the lists.
  std::vector<KRoot*> roots;
  for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
    auto* root = static_cast<KRoot*>(m_objects.GetNext(pos));
    if (root->IsSelected()) roots.push_back(root);
  }
  for (KRoot* root : roots) {
    if (m_level == kLevelRoot) {
      changed = EditItemProperties(root, kLevelRoot, root) || changed;
      ReplaceObjectListEntry(root);
      if (changed) UpdateClones(root, nullptr, FALSE);
      continue;
    }
    KObList* list = GetLevelList(root);
    if (!list) continue;
    std::vector<KDrawable*> items;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
      auto* item = static_cast<KDrawable*>(list->GetNext(pos));
      if (item->IsSelected()) items.push_back(item);
    }
    for (KDrawable* item : items) changed = EditItemProperties(root, m_level, item) || changed;
  }
  MarkModified();
  if (!changed) return;
  SetStatusText("Redrawing all views");
  if (m_windows)
    for (auto& record : m_views) m_windows->InvalidateView(*record);
}

BOOL CPrismalDoc::EditItemProperties(KRoot* root, int level, KDrawable* item) {
  if (!root) return FALSE;
  if (level != kLevelRoot || item != root || !root->IsForm()) return root->ShowElementProperties(level, item);

  auto* form = static_cast<KObject*>(root);
  std::vector<KObject*> choices;
  for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
    CObject* object = m_objects.GetNext(pos);
    if (object == form) continue;
    if (KObject* other = AsSavableForm(object)) choices.push_back(other);
  }
  KObject* const before = form->GetMaster();
  const BOOL answer = form->ShowFormProperties(choices);
  MakeUniqueObjectName(form, kReasonProperties, 0);
  KObject* const after = form->GetMaster();
  if (after == before) return answer;
  if (before) before->RemoveClone();
  if (!after) return answer;
  after->AddClone();
  form->RefreshFromMaster();
  return TRUE;
}

void CPrismalDoc::OnCenterObjectAll() {
  SetStatusText(GetSelectionExtent(FALSE) == 0 ? "Centered all views onto the selection"
                                               : "Not enough selected to center");
}

void CPrismalDoc::OnZoomObjectAll() {
  SetStatusText(GetSelectionExtent(TRUE) == 0 ? "Centered and zoomed all views onto the selection"
                                              : "Not enough selected to center and zoom");
}
