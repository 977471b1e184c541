// CSettingView: the window of a setting document, which keeps its own copy of the values.
#pragma once
#include "platform/core/document.h"

// A setting document (material, environment, render settings) takes the values its window
// shows just before it is written: the window layer's form views implement this.
class CSettingView : public CDocumentObserver {
 public:
  // Copies the view's values into the document when every one passes validation.
  virtual void SaveToDocument() = 0;
};

// The document's first view when that is a setting view, else null (a document loaded by a
// link has no view).
inline CSettingView* GetFirstSettingView(const CDocument& doc) {
  const auto& views = doc.Observers();
  return views.empty() ? nullptr : dynamic_cast<CSettingView*>(views.front());
}
