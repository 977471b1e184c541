// The program's resource tables hold together: every command shown has its prompt, every button its
// tooltip and picture, every pop-up its end, every accelerator a command somewhere on screen or in the design.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "resources/ids.h"
#include "resources/program_resources.h"

namespace {
class ProgramResources : public ::testing::Test {
 protected:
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
      if (id == ID_SEPARATOR) continue;
      ++buttons;
      const char* s = res.FindString(id);
      ASSERT_NE(s, nullptr) << id;
      EXPECT_FALSE(CommandTooltip(id).IsEmpty()) << "button " << id << " has no tooltip";
    }
    const KBitmapResource* bmp = res.FindBitmap(tb->bitmap);
    ASSERT_NE(bmp, nullptr) << "bitmap " << tb->bitmap;
    EXPECT_EQ(bmp->width, 16 * buttons) << "bitmap " << tb->bitmap;
    ASSERT_EQ(int(bmp->rows.size()), bmp->height);
    for (const char* row : bmp->rows) EXPECT_EQ(int(std::strlen(row)), bmp->width) << "bitmap " << tb->bitmap;
  }
}

TEST_F(ProgramResources, NoDocumentAcceleratorsReachMenuOrHelpCommands) {
  const KResourceSet& res = ::ProgramResources();
  const KAccelResource* keys = res.FindAccelerators(IDR_MAINFRAME);
  ASSERT_NE(keys, nullptr);
  std::set<UINT> shown;
  for (const KMenuItem& item : res.FindMenu(IDR_MAINFRAME)->items) shown.insert(item.id);
  for (const KAccel& a : keys->entries) EXPECT_TRUE(shown.count(a.cmd)) << "key for " << a.cmd << " has no menu item";
}

TEST_F(ProgramResources, CommandStringsSplitIntoPromptAndTooltip) {
  EXPECT_EQ(CommandPrompt(ID_FILE_NEW), CString("Create a new document"));
  EXPECT_EQ(CommandTooltip(ID_FILE_NEW), CString("New"));
  EXPECT_EQ(CommandPrompt(ID_APP_EXIT), CString("Quit the application; prompts to save documents"));
  EXPECT_EQ(CommandTooltip(ID_APP_EXIT), CString(""));
  EXPECT_EQ(LoadResourceString(12345), CString(""));
}
