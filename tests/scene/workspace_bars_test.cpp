// The object list box helpers over the list-box primitives the window layer supplies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scene/camera.h"
#include "scene/workspace.h"
#include "object_list_fake.h"

namespace {

using workspace_test::FakeListBox;

TEST(ObjectListBox, EntriesAreFoundByTheirRoot) {
  KCamera a, b, c;
  FakeListBox box;
  box.AddEntry("Cam2", &b);
  box.AddEntry("Cam1", &a);
  box.AddEntry("Cam3", &c);
  box.AddEntry("Cam1", &c);  // a second entry for c, as while an entry is being replaced

  // The order is now Cam1 (a), Cam1 (c), Cam2 (b), Cam3 (c). Both entries of c become selected,
  // and GetSelectedData lists c once per entry, so twice.
  box.SelectByData(&c, TRUE);
  EXPECT_EQ(box.Texts(), (std::vector<std::string>{"Cam1", "Cam1*", "Cam2", "Cam3*"}));
  EXPECT_EQ(box.GetSelectedData(), (std::vector<KRoot*>{&c, &c}));
  box.SelectByData(&a, TRUE);
  box.SelectByData(&c, FALSE);
  EXPECT_EQ(box.GetSelectedData(), (std::vector<KRoot*>{&a}));

  // Both entries of c go, including the one that follows an earlier deletion. The repeated call
  // finds none left and changes nothing.
  box.DeleteByData(&c);
  EXPECT_EQ(box.Texts(), (std::vector<std::string>{"Cam1*", "Cam2"}));
  box.DeleteByData(&c);
  EXPECT_EQ(box.GetCount(), 2);
  // The entry of a is still selected, so deleting it must also take it out of the selection.
  box.DeleteByData(&a);
  box.DeleteByData(&b);
  EXPECT_TRUE(box.GetSelectedData().empty());
  EXPECT_EQ(box.GetCount(), 0);
}

}  // namespace
