// The seam of property sheets and editors: installing, replacing, keyed hooks and the scoped test helper.
#include <gtest/gtest.h>

#include "platform/core/edit_hook.h"

namespace {

// Checks that an edit hook is found by the type of the value plus an optional key, that running it
// hands back the hook's own answer, and that installing one returns the hook it replaced.
// Installed hooks stay in force after the call that set them, so the tests put back or clear what
// they install. Values and Other have the same layout, so only the type can keep their hooks
// apart.
struct Values {
  int n = 0;
};
struct Other {
  int n = 0;
};

TEST(EditHook, WithoutAHookNothingRunsAndNothingIsTaken) {
  Values v{3};
  EXPECT_FALSE(RunEditHook(v));
  EXPECT_EQ(v.n, 3);
  EXPECT_FALSE(HasEditHook<Values>());
}

TEST(EditHook, SetterReturnsThePreviousHookSoItCanBePutBack) {
  EditHook<Values> first = [](Values& v) { v.n = 1; return TRUE; };
  EXPECT_FALSE(SetEditHook<Values>(first));
  EditHook<Values> previous = SetEditHook<Values>([](Values& v) { v.n = 2; return FALSE; });
  Values v;
  // FALSE also comes back when no hook is installed, so the value 2 below is what proves that the
  // second hook ran.
  EXPECT_FALSE(RunEditHook(v)) << "the second hook answers Cancel";
  EXPECT_EQ(v.n, 2);
  ASSERT_TRUE(previous);
  SetEditHook<Values>(previous);
  EXPECT_TRUE(RunEditHook(v));
  EXPECT_EQ(v.n, 1);
  SetEditHook<Values>(nullptr);
  EXPECT_FALSE(HasEditHook<Values>());
}

TEST(EditHook, HooksAreSeparateByTypeAndByKey) {
  ScopedEditHook<Values> plain([](Values& v) { v.n = 10; return TRUE; });
  ScopedEditHook<Values> keyed("KWoodTexture", [](Values& v) { v.n = 20; return TRUE; });
  Values v;
  Other o;
  EXPECT_TRUE(RunEditHook(v));
  EXPECT_EQ(v.n, 10);
  EXPECT_TRUE(RunEditHook(v, "KWoodTexture"));
  EXPECT_EQ(v.n, 20);
  // An unknown key does not fall back to the plain hook, which would have set 10; v.n stays 20.
  EXPECT_FALSE(RunEditHook(v, "KMarbleTexture"));
  EXPECT_EQ(v.n, 20);
  EXPECT_FALSE(RunEditHook(o)) << "another type has no hook";
}

TEST(EditHook, ScopedHookPutsBackWhatWasThereBefore) {
  SetEditHook<Values>([](Values& v) { v.n = 7; return TRUE; });
  {
    ScopedEditHook<Values> outer([](Values& v) { v.n = 8; return TRUE; });
    {
      ScopedEditHook<Values> inner([](Values& v) { v.n = 9; return TRUE; });
      Values v;
      RunEditHook(v);
      EXPECT_EQ(v.n, 9);
    }
    Values v;
    RunEditHook(v);
    EXPECT_EQ(v.n, 8);
  }
  Values v;
  RunEditHook(v);
  EXPECT_EQ(v.n, 7);
  SetEditHook<Values>(nullptr);
  {
    // Nothing was installed under this key before, so the end of the scope has to leave it empty
    // again.
    ScopedEditHook<Values> keyed("k", [](Values&) { return TRUE; });
  }
  EXPECT_FALSE(HasEditHook<Values>("k"));
}

TEST(EditHook, AHookMayInstallHooksWhileItRuns) {
  ScopedEditHook<Values> hook([](Values& v) {
    // This hook is not scoped and outlives the running one, hence the explicit reset at the end.
    SetEditHook<Other>([](Other&) { return TRUE; });
    v.n = 5;
    return TRUE;
  });
  Values v;
  EXPECT_TRUE(RunEditHook(v));
  EXPECT_TRUE(HasEditHook<Other>());
  SetEditHook<Other>(nullptr);
}

}  // namespace
