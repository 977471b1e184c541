// Helpers of the clipboard, clone and join tests: small forms, clones and a view that records the document's hints.
#pragma once
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/document.h"
#include "scene/camera.h"
#include "scene/form.h"
#include "scene/workspace.h"

namespace clipboard_test {

// A form with one layer holding a square of side `size` in its plane z = 0.
inline KObject* MakeForm(const char* name, const char* file, const CVector& at, double size = 10) {
  auto* form = new KObject;
  form->SetName(name);
  form->SetFileName(file);
  form->SetPosition(at);
  auto* layer = new KLayer;
  auto* quad = new KPolygon;
  for (const CVector& v : {CVector(0, 0, 0), CVector(size, 0, 0), CVector(size, size, 0), CVector(0, size, 0)}) {
    auto* point = new KPoint(v);
    form->GetPoints().AddTail(point);
    quad->AddPoint(point);
  }
  layer->AddPolygon(quad);
  form->GetLayers().AddTail(layer);
  form->UpdateWorld();
  return form;
}

// A clone of the master at its own place, counted by the master, not yet refreshed.
inline KObject* MakeClone(const char* name, KObject* master, const CVector& at) {
  auto* clone = new KObject;
  clone->SetName(name);
  clone->SetFileName("CLONE.FRM");
  clone->SetPosition(at);
  clone->SetMaster(master);
  master->AddClone();
  return clone;
}

// Appends roots to the workspace's object list, selecting those asked for through the list.
inline void AddRoot(CPrismalDoc& doc, KRoot* root, bool selected = false) {
  doc.m_objects.AddTail(root);
  if (selected) doc.m_objects.Select(root, TRUE);
}

inline std::vector<KRoot*> Roots(const CPrismalDoc& doc) {
  std::vector<KRoot*> out;
  for (POSITION pos = doc.m_objects.GetHeadPosition(); pos;)
    out.push_back(static_cast<KRoot*>(CObList::GetNext(pos)));
  return out;
}

inline std::vector<std::string> Names(const CPrismalDoc& doc) {
  std::vector<std::string> out;
  for (KRoot* root : Roots(doc)) out.push_back(std::string(root->GetName()));
  return out;
}

// A view of the document that records every hint with the name of its hint object.
class HintRecorder : public CDocumentObserver {
 public:
  explicit HintRecorder(CDocument& doc) : m_doc(doc) { m_doc.AddObserver(this); }
  ~HintRecorder() override { m_doc.RemoveObserver(this); }
  HintRecorder(const HintRecorder&) = delete;
  HintRecorder& operator=(const HintRecorder&) = delete;

  void OnDocumentUpdate(CDocumentObserver*, LPARAM hint, CObject* object) override {
    std::string name;
    if (auto* root = dynamic_cast<KRoot*>(object)) name = std::string(root->GetName());
    hints.emplace_back(int(hint), name);
  }
  std::vector<std::pair<int, std::string>> hints;

 private:
  CDocument& m_doc;
};

// The Object List bar's list box, sorted by text as the main frame's.
class FakeListBox : public KObjectListBox {
 public:
  struct Entry {
    CString text;
    KRoot* root;
    BOOL selected;
  };
  std::vector<Entry> entries;

  void ResetContent() override { entries.clear(); }
  int AddEntry(const CString& text, KRoot* root) override {
    auto at = std::upper_bound(entries.begin(), entries.end(), text,
                               [](const CString& t, const Entry& e) { return t.CompareNoCase(e.text) < 0; });
    const auto index = at - entries.begin();
    entries.insert(at, Entry{text, root, FALSE});
    return int(index);
  }
  void DeleteEntry(int index) override { entries.erase(entries.begin() + index); }
  int GetCount() const override { return int(entries.size()); }
  KRoot* GetItemData(int index) const override { return entries.at(size_t(index)).root; }
  BOOL GetSel(int index) const override { return entries.at(size_t(index)).selected; }
  void SetSel(int index, BOOL selected) override { entries.at(size_t(index)).selected = selected; }
  void EnableWindow(BOOL) override {}

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Entry& e : entries) out.push_back(std::string(e.text) + (e.selected ? "*" : ""));
    return out;
  }
};

// The windows of a workspace as far as its commands reach them: the list box, the titles.
class FakeWindows : public KWorkspaceWindows {
 public:
  void CreateFrame(KViewRecord&) override {}
  void ApplyViewRecord(KViewRecord&) override {}
  void SaveViewPlacement(KViewRecord&) override {}
  void TileIntoQuadrant(KViewRecord&) override {}
  void ResetView(KViewRecord&) override {}
  void UpdateFrameTitles() override { ++titleUpdates; }
  void InvalidateView(KViewRecord&) override {}
  void RefillObjectBar() override {}
  void DetachObjectBar() override {}
  KObjectListBox* GetObjectListBox() override { return &box; }
  void CloseFrames() override {}

  FakeListBox box;
  int titleUpdates = 0;
};

// A workspace with fake windows whose list box shows its roots.
struct Workspace {
  Workspace() { doc.SetWindows(&windows); }
  ~Workspace() { doc.SetWindows(nullptr); }
  void Add(KRoot* root, bool selected = false) {
    AddRoot(doc, root, selected);
    const int index = windows.box.AddEntry(root->GetName(), root);
    windows.box.SetSel(index, root->IsSelected());
  }
  CPrismalDoc doc;
  FakeWindows windows;
};

}  // namespace clipboard_test
