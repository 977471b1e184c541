// The program's resource tables hold together: every command shown has its prompt, every button its
// tooltip and picture, every pop-up its end, every accelerator a command somewhere on screen or in the design.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "resources/ids.h"
#include "resources/program_resources.h"

namespace {
// Checks the program's resource tables against each other without opening a window. The fixture
// installs the program's set before a test and puts the previous one back afterwards, which the
// helpers that take no set, such as CommandTooltip, depend on. The tests walk menus, toolbars,
// accelerators and cursors and look up by id what each entry needs elsewhere. Calls to
// ::ProgramResources() need the leading colons, because the fixture class has the same name.
class ProgramResources : public ::testing::Test {
 protected:
  // SetResources returns the set it replaces, and TearDown hands that back.
  void SetUp() override { m_previous = SetResources(&::ProgramResources()); }
  void TearDown() override { SetResources(m_previous); }
  const KResourceSet* m_previous = nullptr;
};
}  // namespace

TEST_F(ProgramResources, MenusAreBalancedAndEveryItemHasAPrompt) {
  const KResourceSet& res = ::ProgramResources();
  ASSERT_NE(res.FindMenu(IDR_MAINFRAME), nullptr);
  for (const KMenuResource& menu : res.menus) {
    int depth = 0;
    for (const KMenuItem& item : menu.items) {
      // A pop-up goes one level down and its end comes back up. A depth of -1 means an end without
      // a pop-up, and a depth above 0 after the loop means a pop-up left open.
      if (item.kind == KMenuKind::Popup) ++depth;
      if (item.kind == KMenuKind::End) --depth;
      ASSERT_GE(depth, 0) << "menu " << menu.id;
      if (item.kind == KMenuKind::Item) {
        EXPECT_NE(item.id, 0u) << item.label;
        EXPECT_NE(res.FindString(item.id), nullptr) << "no prompt for " << item.label;
        EXPECT_TRUE(depth > 0) << item.label << " outside a pop-up";
      }
    }
    EXPECT_EQ(depth, 0) << "menu " << menu.id;
  }
}

TEST_F(ProgramResources, ToolbarButtonsHaveTooltipsAndPictures) {
  const KResourceSet& res = ::ProgramResources();
  for (UINT bar : {IDW_TOOLBAR_STANDARD, IDW_TOOLBAR_MODE, IDW_TOOLBAR_OBJECT, IDW_TOOLBAR_VIEW}) {
    const KToolbarResource* tb = FindProgramToolbar(bar);
    ASSERT_NE(tb, nullptr) << bar;
    int buttons = 0;
    for (UINT id : tb->buttons) {
      // A separator has no command string and takes no room in the bitmap, so it must not be
      // counted.
      if (id == ID_SEPARATOR) continue;
      ++buttons;
      const char* s = res.FindString(id);
      ASSERT_NE(s, nullptr) << id;
      EXPECT_FALSE(CommandTooltip(id).IsEmpty()) << "button " << id << " has no tooltip";
    }
    const KBitmapResource* bmp = res.FindBitmap(tb->bitmap);
    ASSERT_NE(bmp, nullptr) << "bitmap " << tb->bitmap;
    // The pictures stand side by side, 16 pixels each: five buttons need a bitmap 80 wide.
    EXPECT_EQ(bmp->width, 16 * buttons) << "bitmap " << tb->bitmap;
    // The height has to agree with the number of rows before each row is measured against the
    // width.
    ASSERT_EQ(int(bmp->rows.size()), bmp->height);
    for (const char* row : bmp->rows) EXPECT_EQ(int(std::strlen(row)), bmp->width) << "bitmap " << tb->bitmap;
  }
}

TEST_F(ProgramResources, NoDocumentAcceleratorsReachMenuOrHelpCommands) {
  const KResourceSet& res = ::ProgramResources();
  const KAccelResource* keys = res.FindAccelerators(IDR_MAINFRAME);
  ASSERT_NE(keys, nullptr);
  std::set<UINT> shown;
  // This is the menu shown while no document is open, so a key in that table may not start a
  // command missing from it.
  for (const KMenuItem& item : res.FindMenu(IDR_MAINFRAME)->items) shown.insert(item.id);
  for (const KAccel& a : keys->entries) EXPECT_TRUE(shown.count(a.cmd)) << "key for " << a.cmd << " has no menu item";
}

TEST_F(ProgramResources, CommandStringsSplitIntoPromptAndTooltip) {
  EXPECT_EQ(CommandPrompt(ID_FILE_NEW), CString("Create a new document"));
  EXPECT_EQ(CommandTooltip(ID_FILE_NEW), CString("New"));
  EXPECT_EQ(CommandPrompt(ID_APP_EXIT), CString("Quit the application; prompts to save documents"));
  // A command string without a tooltip part gives an empty tooltip, and an unknown id gives an
  // empty string.
  EXPECT_EQ(CommandTooltip(ID_APP_EXIT), CString(""));
  EXPECT_EQ(LoadResourceString(12345), CString(""));
}

TEST_F(ProgramResources, EveryModellingCursorIsAWholePictureOfItsOwn) {
  // Select, add, scale, rotate and move, each free and kept to one axis, then zoom drag and zoom box.
  const UINT ids[] = {214, 215, 216, 258, 228, 229, 221, 223, 222, 218, 219, 220, 224, 225, 226, 227, 230};
  const KResourceSet& res = ::ProgramResources();
  std::set<std::string> pictures;
  for (UINT id : ids) {
    const KCursorResource* c = res.FindCursor(id);
    ASSERT_NE(c, nullptr) << "cursor " << id;
    ASSERT_NE(c->rows, nullptr) << "cursor " << id;
    std::string picture;
    int black = 0;
    for (int y = 0; y < 32; ++y) {
      const char* row = c->rows[y];
      ASSERT_NE(row, nullptr) << "cursor " << id << " row " << y;
      // The length is asserted first, as the loop below reads columns 0 to 31 of the row.
      ASSERT_EQ(std::strlen(row), 32u) << "cursor " << id << " row " << y;
      for (int x = 0; x < 32; ++x) {
        EXPECT_TRUE(row[x] == 'X' || row[x] == '.' || row[x] == ' ') << "cursor " << id << " at " << x << "," << y;
        black += row[x] == 'X';
      }
      // The 32 rows joined make one string of 1024 characters, which the set compares as a whole.
      picture += row;
    }
    EXPECT_GT(black, 0) << "cursor " << id << " shows nothing";
    // The hot spot has to lie inside the picture before it is used as an index below.
    ASSERT_TRUE(c->hotX >= 0 && c->hotX < 32 && c->hotY >= 0 && c->hotY < 32) << "cursor " << id;
    // The point that picks must be one the user sees.
    EXPECT_NE(c->rows[c->hotY][c->hotX], ' ') << "cursor " << id << " picks where it shows nothing";
    // insert reports false in second when the same picture is already in the set.
    EXPECT_TRUE(pictures.insert(picture).second) << "cursor " << id << " repeats another one's picture";
  }
}
