// The program-wide name counters and the workspace's generators of new camera, form-file and light names.
#include "scene/name_counters.h"

#include "platform/core/message_box.h"
#include "platform/core/path.h"
#include "scene/camera.h"
#include "scene/filename.h"
#include "scene/light.h"
#include "scene/workspace.h"

namespace {
// User-interface thread only, like the commands that use them.
int g_counters[3] = {0, 0, 0};

int& Counter(KNameCounter counter) { return g_counters[static_cast<int>(counter)]; }

// A camera's or light's name, or a form's stored file name, equal to the candidate.
bool IsNameTaken(const CPrismalDoc& doc, const CString& candidate) {
  for (POSITION pos = doc.m_objects.GetHeadPosition(); pos;) {
    const auto* root = static_cast<const KRoot*>(CObList::GetNext(pos));
    if (root->IsForm()) {
      if (root->GetFileName() == candidate) return true;
    } else if (root->IsKindOf(RUNTIME_CLASS(KCamera)) || root->IsKindOf(RUNTIME_CLASS(KLight))) {
      if (root->GetName() == candidate) return true;
    }
  }
  return false;
}

// The first free name of the counter's pattern; a form file must also be absent from the store.
CString MakeUniqueName(const CPrismalDoc& doc, KNameCounter counter, const char* prefix, const char* suffix,
                       bool fileInStore) {
  // Every number is tried once at most: a workspace (or a store folder) that holds them all
  // gets a message instead of a search without end.
  for (int tried = 0; tried < kNameCounterMax; ++tried) {
    CString candidate;
    candidate.Format("%s%d%s", prefix, AdvanceNameCounter(counter), suffix);
    if (IsNameTaken(doc, candidate)) continue;
    if (fileInStore && FileExists(KFormFileName(candidate).GetFullPath())) continue;
    return candidate;
  }
  AfxMessageBox("Unable to generate unique name");
  return CString();
}
}  // namespace

int GetNameCounter(KNameCounter counter) { return Counter(counter); }

void SetNameCounter(KNameCounter counter, int value) { Counter(counter) = value; }

int AdvanceNameCounter(KNameCounter counter) {
  int& value = Counter(counter);
  value = value >= kNameCounterMax ? 1 : value + 1;
  return value;
}

CString CPrismalDoc::MakeCameraName() const {
  return MakeUniqueName(*this, KNameCounter::kCamera, "Cam", "", false);
}

CString CPrismalDoc::MakeFormFileName() const {
  return MakeUniqueName(*this, KNameCounter::kFormFile, "FRM", ".FRM", true);
}

CString CPrismalDoc::MakeLightName() const {
  return MakeUniqueName(*this, KNameCounter::kLight, "Lht", "", false);
}
