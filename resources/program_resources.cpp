// The program's resource tables gathered into the set the window layer reads.
#include "resources/program_resources.h"

#include <vector>

#include "resources/dialog_tables.h"
#include "resources/dialogs_settings.h"
#include "resources/dialogs_textures.h"

// Tables defined elsewhere as an array with a count become one set, built on the first call and
// returned by reference from then on. Strings, bitmaps and dialogs come from more than one table,
// so each kind is first copied into one vector. Menus, accelerators and cursors have a single
// table and enter the set as pointer and count.
extern const KMenuResource kProgramMenus[];
extern const std::size_t kProgramMenuCount;
extern const KAccelResource kProgramAccelerators[];
extern const std::size_t kProgramAcceleratorCount;
extern const KStringResource kProgramStrings[];
extern const std::size_t kProgramStringCount;
extern const KBitmapResource kProgramBitmaps[];
extern const std::size_t kProgramBitmapCount;
// The About box, the start-up box and the main frame's dialog bars (dialogs_app.cpp).
extern const KDialogResource kAppDialogs[];
extern const std::size_t kAppDialogCount;
extern const KBitmapResource kAppBitmaps[];
extern const std::size_t kAppBitmapCount;
extern const KStringResource kAppStrings[];
extern const std::size_t kAppStringCount;
// The material form and "Add Texture" (dialogs_material.cpp).
extern const KDialogResource kMaterialDialogs[];
extern const std::size_t kMaterialDialogCount;
// The modelling views' cursors (cursors.cpp).
extern const KCursorResource kProgramCursors[];
extern const std::size_t kProgramCursorCount;

namespace {
// Tables that several files contribute to, joined once.
template <class T>
std::vector<T> Join(std::initializer_list<std::pair<const T*, std::size_t>> parts) {
  // Parts keep their order and duplicates stay: tables of 3 and 2 rows give 5, the second table's
  // rows at indexes 3 and 4. A count of 0 adds nothing.
  std::vector<T> all;
  for (const auto& [first, count] : parts) all.insert(all.end(), first, first + count);
  return all;
}
}  // namespace

const KResourceSet& ProgramResources() {
  // Function-local statics are initialised once, in the order reached, so the three vectors must
  // stand above the set that is built from them.
  static const std::vector<KStringResource> strings =
      Join<KStringResource>({{kProgramStrings, kProgramStringCount}, {kAppStrings, kAppStringCount}});
  static const std::vector<KBitmapResource> bitmaps =
      Join<KBitmapResource>({{kProgramBitmaps, kProgramBitmapCount}, {kAppBitmaps, kAppBitmapCount}});
  // For the function-supplied tables, pointer and count come from two separate calls, so both
  // calls must describe the same array.
  static const std::vector<KDialogResource> dialogs =
      Join<KDialogResource>({{kAppDialogs, kAppDialogCount},
                              {SettingsDialogs().data(), SettingsDialogs().size()},
                              {kRenderDialogs, kRenderDialogCount},
                              {kModellingDialogs, kModellingDialogCount},
                              {TextureDialogs().data(), TextureDialogs().size()},
                              {kPropertyDialogs, kPropertyDialogCount},
                              {kMaterialDialogs, kMaterialDialogCount}});
  static const KResourceSet set{
      {kProgramMenus, kProgramMenuCount},
      {kProgramAccelerators, kProgramAcceleratorCount},
      strings,
      bitmaps,
      dialogs,
      {kProgramCursors, kProgramCursorCount},
  };
  return set;
}
