// The object list box helpers over the list-box primitives the window layer supplies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scene/camera.h"
#include "scene/workspace.h"

namespace {

// A sorted list box in memory, as the main frame's keeps its entries.
class FakeListBox : public KObjectListBox {
 public:
  struct Entry {
    CString text;
    KRoot* root;
    BOOL selected;
  };
  std::vector<Entry> entries;
  BOOL enabled = TRUE;

  void ResetContent() override { entries.clear(); }
  int AddEntry(const CString& text, KRoot* root) override {
    // An entry goes behind those with equal text, and the order ignores case. The index returned
    // holds only until the next insertion or deletion.
    auto at = std::upper_bound(entries.begin(), entries.end(), text,
                               [](const CString& t, const Entry& e) { return t.CompareNoCase(e.text) < 0; });
    return int(entries.insert(at, Entry{text, root, FALSE}) - entries.begin());
  }
  // Later entries move down by one, so a loop that deletes by index must look again at the place
  // just freed.
  void DeleteEntry(int index) override { entries.erase(entries.begin() + index); }
  int GetCount() const override { return int(entries.size()); }
  KRoot* GetItemData(int index) const override { return entries.at(size_t(index)).root; }
  BOOL GetSel(int index) const override { return entries.at(size_t(index)).selected; }
  void SetSel(int index, BOOL selected) override { entries.at(size_t(index)).selected = selected; }
  void EnableWindow(BOOL enable) override { enabled = enable; }

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    // A star marks a selected entry, so order and selection are compared together.
    for (const Entry& e : entries) out.push_back(std::string(e.text.c_str()) + (e.selected ? "*" : ""));
    return out;
  }
};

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
