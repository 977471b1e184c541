// A list box in memory for the object list tests: entries kept sorted by text (case ignored), as
// the main frame's list box keeps them, each with its root and selection.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "scene/workspace.h"

namespace workspace_test {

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
    auto at = std::upper_bound(entries.begin(), entries.end(), text,
                               [](const CString& t, const Entry& e) { return t.CompareNoCase(e.text) < 0; });
    const int index = int(at - entries.begin());
    entries.insert(at, Entry{text, root, FALSE});
    return index;
  }
  void DeleteEntry(int index) override { entries.erase(entries.begin() + index); }
  int GetCount() const override { return int(entries.size()); }
  KRoot* GetItemData(int index) const override { return entries.at(size_t(index)).root; }
  BOOL GetSel(int index) const override { return entries.at(size_t(index)).selected; }
  void SetSel(int index, BOOL selected) override { entries.at(size_t(index)).selected = selected; }
  void EnableWindow(BOOL enable) override { enabled = enable; }

  // The texts in order, each selected one marked with a "*".
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Entry& e : entries) out.push_back(std::string(e.text.c_str()) + (e.selected ? "*" : ""));
    return out;
  }
};

}  // namespace workspace_test
