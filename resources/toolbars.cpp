// Toolbars {bitmap, button ids} and their pictures (one 16x15 picture per button, side by side).
#include "resources/ids.h"
#include "resources/program_resources.h"

namespace {
constexpr UINT kStandardButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_SEPARATOR, ID_CONTEXT_HELP};
constexpr UINT kModeButtons[] = {ID_LEVEL_ROOT, ID_LEVEL_POINT, ID_LEVEL_LAYER, ID_LEVEL_POLYGON, ID_SEPARATOR,
                                 ID_MODE_ADD,   ID_MODE_SELECT, ID_MODE_ROTATE, ID_MODE_SCALE,    ID_MODE_MOVE};
constexpr UINT kObjectButtons[] = {ID_EDIT_CUT,          ID_EDIT_COPY,            ID_EDIT_PASTE, ID_OBJECT_DELETE,
                                   ID_SEPARATOR,         ID_OBJECT_PROPERTIES,    ID_WORKSPACE_PROPERTIES,
                                   ID_SEPARATOR,         ID_OBJECT_ZOOM_ALL};
constexpr UINT kViewButtons[] = {ID_VIEW_PROPERTIES, ID_SEPARATOR,       ID_VIEW_ZOOM, ID_VIEW_ZOOM_BOX, ID_SEPARATOR,
                                 ID_VIEW_REDRAW_ALL, ID_VIEW_NOTIFY_ALL, ID_SEPARATOR, ID_VIEW_RENDER};

// New, Open, Close, Save, Context Help Cursor. Letters name colours (K black, W white, Y yellow,
// y olive, R red, c dark cyan, L light grey, b dark blue); a space is transparent.
constexpr const char* kStandardPicture[] = {
    "   KKKKKKKK                        KKKKKKKK                     K               ",
    "   KWWWWWWKK              KKK      KWWWWWWKK     KKKKKKKKKKKKKK KK        bbbb  ",
    "   KWWWWWWKWK            K   K K   KWWWWWWKWK    KcKWWWWWWWWKcK KWK      bb  bb ",
    "   KWWWWWWKKKK                KK   KWWWWWWKKKK   KcKWWWWWWWWKcK KWWK     bb  bb ",
    "   KWWWWWWWWWK   KKK         KKK   KWRWWWWWRWK   KcKWWWWWWWWKcK KWWWK       bb  ",
    "   KWWWWWWWWWK  KYWYKKKKKKK        KWRRWWWRRWK   KcKWWWWWWWWKcK KWWWWK     bb   ",
    "   KWWWWWWWWWK  KWYWYWYWYWK        KWWRRWRRWWK   KccKKKKKKKKccK KWWWWWK    bb   ",
    "   KWWWWWWWWWK  KYWYWYWYWYK        KWWWRRRWWWK   KccccccccccccK KWWWWWWK        ",
    "   KWWWWWWWWWK  KWYWYKKKKKKKKKKK   KWWWRRRWWWK   KcccKKKKKKKccK KWWWWKKKK  bb   ",
    "   KWWWWWWWWWK  KYWYKyyyyyyyyyK    KWWRRWRRWWK   KcccKLLKLLLccK KWKWWK     bb   ",
    "   KWWWWWWWWWK  KWYKyyyyyyyyyK     KWRRWWWRRWK   KcccKLLKLLLccK KK KWWK         ",
    "   KWWWWWWWWWK  KYKyyyyyyyyyK      KWRWWWWWRWK   KcccKLLKLLLccK K  KWWK         ",
    "   KWWWWWWWWWK  KKyyyyyyyyyK       KWWWWWWWWWK   KKKKKKKKKKKKKK     KWWK        ",
    "   KKKKKKKKKKK  KKKKKKKKKKK        KKKKKKKKKKK                      KWWK        ",
    "                                                                     KK         ",
};
}  // namespace

extern const KBitmapResource kProgramBitmaps[];
extern const std::size_t kProgramBitmapCount;
const KBitmapResource kProgramBitmaps[] = {
    {IDB_TOOLBAR_STANDARD, 80, 15, kStandardPicture},
};
const std::size_t kProgramBitmapCount = std::size(kProgramBitmaps);

namespace {
constexpr struct {
  UINT barId;
  KToolbarResource toolbar;
} kToolbars[] = {
    {IDW_TOOLBAR_STANDARD, {IDB_TOOLBAR_STANDARD, kStandardButtons}},
    {IDW_TOOLBAR_MODE, {IDB_TOOLBAR_MODE, kModeButtons}},
    {IDW_TOOLBAR_OBJECT, {IDB_TOOLBAR_OBJECT, kObjectButtons}},
    {IDW_TOOLBAR_VIEW, {IDB_TOOLBAR_VIEW, kViewButtons}},
};
}  // namespace

const KToolbarResource* FindProgramToolbar(UINT barId) {
  for (const auto& t : kToolbars)
    if (t.barId == barId) return &t.toolbar;
  return nullptr;
}
