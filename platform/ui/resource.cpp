// Lookup in the resource tables the application gives the window layer.
#include "platform/ui/resource.h"

#include <atomic>

namespace {
// Answers lookups by id from one process-wide resource set, held as an atomic pointer that
// SetResources swaps and GetResources reads. The string helpers go through that current set and
// split a command's text at its first newline. The set is not copied, so it must stay alive while
// it is installed or while a result still points into it.
const KResourceSet kEmpty{};
std::atomic<const KResourceSet*> gResources{nullptr};

// Scans in table order, so the first of two rows with the same id wins; the result points into the
// table itself.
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

// Passing null brings back the empty set; keeping the returned pointer lets a caller restore the
// earlier one.
const KResourceSet* SetResources(const KResourceSet* set) { return gResources.exchange(set); }

const KResourceSet& GetResources() {
  const KResourceSet* set = gResources.load();
  return set ? *set : kEmpty;
}

CString LoadResourceString(UINT id) { return CString(GetResources().FindString(id)); }

CString CommandPrompt(UINT id) {
  CString s = LoadResourceString(id);
  int nl = s.Find('\n');
  // "Saves the file\nSave" gives "Saves the file"; text without a newline is all prompt, and its
  // tooltip is empty.
  return nl < 0 ? s : s.Left(nl);
}

CString CommandTooltip(UINT id) {
  CString s = LoadResourceString(id);
  int nl = s.Find('\n');
  return nl < 0 ? CString() : s.Mid(nl + 1);
}

// Case matters: 'R' is red at 255 and 'r' the same hue at 128. On FALSE *colour is left untouched.
BOOL PictureLetterColour(char letter, COLORREF* colour) {
  switch (letter) {
    case 'K': *colour = RGB(0, 0, 0); return TRUE;
    case 'W': *colour = RGB(255, 255, 255); return TRUE;
    case 'G': *colour = RGB(128, 128, 128); return TRUE;
    case 'L': *colour = RGB(192, 192, 192); return TRUE;
    case 'R': *colour = RGB(255, 0, 0); return TRUE;
    case 'r': *colour = RGB(128, 0, 0); return TRUE;
    case 'N': *colour = RGB(0, 255, 0); return TRUE;
    case 'n': *colour = RGB(0, 128, 0); return TRUE;
    case 'B': *colour = RGB(0, 0, 255); return TRUE;
    case 'b': *colour = RGB(0, 0, 128); return TRUE;
    case 'Y': *colour = RGB(255, 255, 0); return TRUE;
    case 'y': *colour = RGB(128, 128, 0); return TRUE;
    case 'C': *colour = RGB(0, 255, 255); return TRUE;
    case 'c': *colour = RGB(0, 128, 128); return TRUE;
    case 'M': *colour = RGB(255, 0, 255); return TRUE;
    case 'm': *colour = RGB(128, 0, 128); return TRUE;
    default: return FALSE;
  }
}
