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

// The document's first setting view, else null (a document loaded by a link has no view). Other
// observers (the window layer's own bookkeeping of open documents) are not views and are passed over.
inline CSettingView* GetFirstSettingView(const CDocument& doc) {
  for (CDocumentObserver* observer : doc.Observers())
    if (auto* view = dynamic_cast<CSettingView*>(observer)) return view;
  return nullptr;
}
