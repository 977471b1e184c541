// Toolbars {bitmap, button ids} and their pictures (one 16x15 picture per button, side by side).
#include "resources/ids.h"
#include "resources/program_resources.h"

namespace {
// Holds the toolbars as constant data in two tables that share the bitmap id. kProgramBitmaps
// gives the picture strip and its size for a bitmap id; kToolbars gives the bitmap id and the
// button ids, in order, for a bar id. FindProgramToolbar searches the second table, and the bitmap
// id it finds there names the strip in the first. Buttons and pictures are matched by position
// alone: ID_SEPARATOR takes a place among the ids but has no picture, so both must be kept in the
// same order.
constexpr UINT kStandardButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_SEPARATOR, ID_CONTEXT_HELP};
// Ten entries with one separator, so the strip holds nine pictures. Up to the separator the entry
// index is also the picture index; after it the picture is one lower. ID_MODE_ADD is entry 5 but
// picture 4, which starts at column 4 * 16 = 64 of kModePicture.
constexpr UINT kModeButtons[] = {ID_LEVEL_ROOT, ID_LEVEL_POINT, ID_LEVEL_LAYER, ID_LEVEL_POLYGON, ID_SEPARATOR,
                                 ID_MODE_ADD,   ID_MODE_SELECT, ID_MODE_ROTATE, ID_MODE_SCALE,    ID_MODE_MOVE};
// Two separators shift the later pictures by two in the end: ID_OBJECT_ZOOM_ALL is entry 8 but
// picture 6, columns 96 to 111 of kObjectPicture. Moving a separator leaves the strip as it is,
// while swapping two buttons means swapping their 16 columns in each of the 15 rows as well.
constexpr UINT kObjectButtons[] = {ID_EDIT_CUT,          ID_EDIT_COPY,            ID_EDIT_PASTE, ID_OBJECT_DELETE,
                                   ID_SEPARATOR,         ID_OBJECT_PROPERTIES,    ID_WORKSPACE_PROPERTIES,
                                   ID_SEPARATOR,         ID_OBJECT_ZOOM_ALL};
// Three separators among nine entries leave six pictures. ID_VIEW_RENDER, entry 8, therefore has
// picture 5, the last 16 columns (80 to 95) of kViewPicture.
constexpr UINT kViewButtons[] = {ID_VIEW_PROPERTIES, ID_SEPARATOR,       ID_VIEW_ZOOM, ID_VIEW_ZOOM_BOX, ID_SEPARATOR,
                                 ID_VIEW_REDRAW_ALL, ID_VIEW_NOTIFY_ALL, ID_SEPARATOR, ID_VIEW_RENDER};

// New, Open, Close, Save, Context Help Cursor. Letters name colours (K black, W white, G grey, L light
// grey, R red, N green, n dark green, B blue, b dark blue, Y yellow, y olive, C cyan, c dark cyan); a space is transparent.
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

// Root, Point, Layer, Polygon, Add, Select, Rotate, Scale, Move.
constexpr const char* kModePicture[] = {
    "                       G                                                           K                                                   K        ",
    "     KKKKKKKKK         G                                                           KK                bbbbbb      GGGGGGGGRRRRG        KKK       ",
    "    K       KK         G                                K             nnn          KWK             bbb    bbb    G         RRG       KKKKK      ",
    "   K       K K         G            KKKKKKKKK          K K            nNn          KWWK           bb        bb   G        R RG         K        ",
    "  KKKKKKKKK  K                     KBBBBBBBBBK         KYK            nNn          KWWWK          b          b   G       R  RG         K        ",
    "  K       K  K       RRRRR        KKKKKKKKKKKKK       KYYYK           nNn          KWWWWK        bb        bbbbb G      R    G    K    K    K   ",
    "  K   b   K  K       RRRRR                            KYYYK       nnnnNNNnnnn      KWWWWWK       b          bbb  GKKKKKR     G   KK    K    KK  ",
    "  K  bb   K  K  GGGG RRRRR GGGG    KKKKKKKKK         KYYYYYK      nNNNNNNNNNn      KWWWWWWK      b           b   GLLLLRK     G  KKKKKKKKKKKKKKK ",
    "  K   b   K  K       RRRRR        KnnnnnnnnnK       KYYYYYYYK     nnnnNNNnnnn      KWWWWKKKK     b               GLLLLLK     G   KK    K    KK  ",
    "  K   b   K  K       RRRRR       KKKKKKKKKKKKK      KYYYYYYYK         nNn          KWKWWK        bb              GLLLLLK     G    K    K    K   ",
    "  K  bbb  K K                                      KYYYYYYYYYK        nNn          KK KWWK        b          b   GLLLLLK     G         K        ",
    "  K       KK           G          KKKKKKKKK        KYYYYYYYYYK        nNn          K  KWWK        bb        bb   GLLLLLK     G         K        ",
    "  KKKKKKKKK            G         KRRRRRRRRRK      KKKKKKKKKKKKK       nnn              KWWK        bbb    bbb    GKKKKKK     G       KKKKK      ",
    "                       G        KKKKKKKKKKKKK                                          KWWK          bbbbbb      GGGGGGGGGGGGG        KKK       ",
    "                       G                                                                KK                                             K        ",
};

// Cut, Copy, Paste, Delete, Properties, Workspace Properties, Zoom Object All.
constexpr const char* kObjectPicture[] = {
    "     K    K                         KKKKK                                                       GGGGGGGGGGGGGGG ",
    "      K  K       KKKKKKKK           KLLLK                         KKKKKKKKKKK    KKKKKKKKKKKKKK G             G ",
    "      K  K       KWWWWWWK        KKKKLLLKKKK      RR        RR    KWWWWWWWWWK    KbbbbbbbbbbbbK G   KKKKK     G ",
    "       KK        KWWWWWWK        KyyKKKKKyyK       RR      RR     KWWWWWWWWWK    KKKKKKKKKKKKKK G  KKCCCKK    G ",
    "       KK        KWWWWKKKKKKKK   KyyyyyyyyyK        RR    RR      KWbbbbbbbWK    KWWWWWWWWWWWWK G KKCCCCCKK   G ",
    "       KK        KWWWWKWWWWWWK   KyyyyKKKKKKKKK      RR  RR       KWWWWWWWWWK    KWWWWWWWWWWWWK G KCCCCCCCK   G ",
    "       KK        KWWWWKWbbbbWK   KyyyyKWWWWWWWK       RRRR        KWbbbbbbbWK    KWKKKWWWWWKKKK G KCCCCCCCK   G ",
    "      K  K       KWWWWKWWWWWWK   KyyyyKWbbbbbWK        RR         KWWWWWWWWWK    KWKRKWWWWWKRKK G KCCCCCCCK   G ",
    "      K  K       KWWWWKWbbbbWK   KyyyyKWWWWWWWK       RRRR        KWbbbbbbbWK    KWKKKWWWWWKKKK G KKCCCCCKK   G ",
    "   KKK    KKK    KWWWWKWWWWWWK   KyyyyKWbbbbbWK      RR  RR       KWWWWWWKKKKKK  KWWWWWKKKWWWWK G  KKCCCKKK   G ",
    "  K   K  K   K   KKKKKKWbbbbWK   KyyyyKWWWWWWWK     RR    RR      KWbbbbbKYYYYK  KWWWWWKRKWWWWK G   KKKKK KK  G ",
    "  K   K  K   K        KWWWWWWK   KyyyyKWbbbbbWK    RR      RR     KWWWWWWKYYYYK  KWWWWWKKKWWWWK G          KK G ",
    "  K   K  K   K        KWWWWWWK   KyyyyKWWWWWWWK   RR        RR    KWWWWWWKYYYYK  KWWWWWWWWWWWWK G           KKG ",
    "   KKK    KKK         KKKKKKKK   KKKKKKWWWWWWWK                   KKKKKKKKYYYYK  KKKKKKKKKKKKKK G            KG ",
    "                                      KKKKKKKKK                          KKKKKK                 GGGGGGGGGGGGGGG ",
};

// View Properties, Zoom, Zoom Box, Redraw All, Notify All, Render.
constexpr const char* kViewPicture[] = {
    "                                                                                                ",
    " KKKKKKKKKKKKKK                                                                                 ",
    " KccccccccccccK     KKKKK              KKKKK         nnnnn                                      ",
    " KcKKKKKKKKKKcK    KKCCCKK            KKCCCKK       n     n     KKKKKK    KKKKKK              K ",
    " KcKWWWWWWWWKcK   KKCCCCCKK          KKCCCCCKK     n       n    KWWWWK    KWWWWK KKKKKKKKKK KKK ",
    " KcKWWWWWWWWKcK   KCCCCCCCK          KCCCCCCCK    n             KWWWWK    KWWWWK KGGWWWGGGKK  K ",
    " KcKWWWWWWWWKcK   KCCCCCCCK          KCCCCCCCK    n             KWWWWK    KWWWWK KGWBBBWGGK   K ",
    " KcKWWWWWWWWKcK   KCCCCCCCK          KCCCCCCCK    n       nnnnn KWWWWK    KWWWWK KGWBBBWGGK   K ",
    " KcKKKKKKKKKKcK   KKCCCCCKK     RRRRRRRRCCCCKK    n        n n  KKRKKK    KKKKKK KGWBBBWGGK   K ",
    " KcccccccKKKKKK    KKCCCKKK     R     KRCCCKK     n         n     R     R        KGGWWWGGGK   K ",
    " KKKKKKKKKYYYYK     KKKKK KK    R      RKKKK K     n       n      R      R       KGGGGGGGGKK  K ",
    "       KKKYYYYK            KK   R      R      K     n     n       RRRRRRRRR      KKKKKKKKKK KKK ",
    "     KKKKKYYYYK             KK  R      R             nnnnn               R                    K ",
    "         KYYYYK              KK R      R                                R                       ",
    "         KKKKKK                 RRRRRRRR                                                        ",
};
}  // namespace

// A const object at namespace scope has internal linkage in C++ unless it was declared extern
// before. This declaration makes the table visible to other translation units; without it the
// definition below would be private to this one and a reference from elsewhere would not link.
extern const KBitmapResource kProgramBitmaps[];
// The count needs the same treatment as the table. It has to be exported beside it, because an
// extern array declared without a bound does not tell its users how many entries it has.
extern const std::size_t kProgramBitmapCount;
// Each entry is id, width, height and rows. The width is 16 times the number of buttons without
// separators: 5 * 16 = 80, 9 * 16 = 144, 7 * 16 = 112 and 6 * 16 = 96. The height is the number of
// strings in the picture. A new button thus needs its id in the button array, 16 more characters
// in each of the 15 strings and a width larger by 16 here; the compiler does not check that these
// agree.
const KBitmapResource kProgramBitmaps[] = {
    {IDB_TOOLBAR_STANDARD, 80, 15, kStandardPicture},
    {IDB_TOOLBAR_MODE, 144, 15, kModePicture},
    {IDB_TOOLBAR_OBJECT, 112, 15, kObjectPicture},
    {IDB_TOOLBAR_VIEW, 96, 15, kViewPicture},
};
// Has to stand after the definition: until the initializer has fixed the bound, the array type is
// incomplete and std::size cannot take it. New entries are counted without a change here.
const std::size_t kProgramBitmapCount = std::size(kProgramBitmaps);

namespace {
// The table has static storage, so a pointer to one of its toolbars stays valid for the whole run
// of the program and callers have nothing to release. Bar ids should be unique, since the search
// stops at the first match and a second entry with the same id would not be reached.
constexpr struct {
  // The search key, an IDW_ value for the bar. It is a different id from the IDB_ value inside the
  // toolbar, which names the picture strip.
  UINT barId;
  // What the lookup hands out: the bitmap id and the button ids. The bitmap id must also appear in
  // kProgramBitmaps, or the bar has no pictures in this set.
  KToolbarResource toolbar;
} kToolbars[] = {
    {IDW_TOOLBAR_STANDARD, {IDB_TOOLBAR_STANDARD, kStandardButtons}},
    {IDW_TOOLBAR_MODE, {IDB_TOOLBAR_MODE, kModeButtons}},
    {IDW_TOOLBAR_OBJECT, {IDB_TOOLBAR_OBJECT, kObjectButtons}},
    {IDW_TOOLBAR_VIEW, {IDB_TOOLBAR_VIEW, kViewButtons}},
};
}  // namespace

// Compares the id with the entries in table order, which is enough for a table this small. The
// result points into kToolbars and is not a copy.
const KToolbarResource* FindProgramToolbar(UINT barId) {
  // The reference matters: with a plain auto, t would be a copy local to the loop, and the address
  // returned from it would dangle as soon as the function ends.
  for (const auto& t : kToolbars)
    if (t.barId == barId) return &t.toolbar;
  // An id that belongs to none of the bars gives null, so a caller has to test the result before
  // using it.
  return nullptr;
}
