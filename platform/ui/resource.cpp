// Lookup in the resource tables the application gives the window layer.
#include "platform/ui/resource.h"

#include <atomic>

namespace {
const KResourceSet kEmpty{};
std::atomic<const KResourceSet*> gResources{nullptr};

template <class T>
const T* FindById(std::span<const T> table, UINT id) {
  for (const T& r : table)
    if (r.id == id) return &r;
  return nullptr;
}
}  // namespace

const KMenuResource* KResourceSet::FindMenu(UINT id) const { return FindById(menus, id); }
const KAccelResource* KResourceSet::FindAccelerators(UINT id) const { return FindById(accelerators, id); }
const KBitmapResource* KResourceSet::FindBitmap(UINT id) const { return FindById(bitmaps, id); }
const KDialogResource* KResourceSet::FindDialog(UINT id) const { return FindById(dialogs, id); }
const KCursorResource* KResourceSet::FindCursor(UINT id) const { return FindById(cursors, id); }
const char* KResourceSet::FindString(UINT id) const {
  const KStringResource* s = FindById(strings, id);
  return s ? s->text : nullptr;
}

const KResourceSet* SetResources(const KResourceSet* set) { return gResources.exchange(set); }

const KResourceSet& GetResources() {
  const KResourceSet* set = gResources.load();
  return set ? *set : kEmpty;
}

CString LoadResourceString(UINT id) { return CString(GetResources().FindString(id)); }

CString CommandPrompt(UINT id) {
  CString s = LoadResourceString(id);
  int nl = s.Find('\n');
  return nl < 0 ? s : s.Left(nl);
}

CString CommandTooltip(UINT id) {
  CString s = LoadResourceString(id);
  int nl = s.Find('\n');
  return nl < 0 ? CString() : s.Mid(nl + 1);
}
