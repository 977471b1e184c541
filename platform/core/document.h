// CDocument without windows: path, title, modified flag, and opening and saving through an archive.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/cstring.h"
#include "platform/core/object.h"

using LPARAM = std::intptr_t;

// What a document knows of a view: the window layer's CView implements it.
class CDocumentObserver {
 public:
  virtual ~CDocumentObserver() = default;
  virtual void OnDocumentUpdate(CDocumentObserver* sender, LPARAM hint, CObject* hintObject) = 0;
};

class CDocument : public CObject {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument() = default;
  ~CDocument() override = default;

  const CString& GetPathName() const { return m_strPathName; }
  virtual void SetPathName(const CString& path, BOOL addToMRU = TRUE);
  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const CString& title);
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(const char* pathName);
  // Writes a temporary file beside the target and renames it over the target only when the
  // whole record was written: a failed save leaves the old file as it was.
  virtual BOOL OnSaveDocument(const char* pathName);
  virtual void DeleteContents() {}

  // Shows the message for a failed open or save (with "%1" the full path).
  virtual void ReportSaveLoadException(const char* pathName, const CException* e, BOOL saving,
                                       const char* defaultMessage);
  // The message text the above shows, or empty for a failure already reported.
  static CString SaveLoadMessage(const char* pathName, const CException* e, BOOL saving,
                                 const char* defaultMessage);

  void AddObserver(CDocumentObserver* view);
  void RemoveObserver(CDocumentObserver* view);
  const std::vector<CDocumentObserver*>& Observers() const { return m_observers; }
  void UpdateAllViews(CDocumentObserver* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

 protected:
  CString m_strPathName;
  CString m_strTitle;
  BOOL m_bModified = FALSE;
  std::vector<CDocumentObserver*> m_observers;
};

// Buffer size of document archives.
constexpr int kDocumentArchiveBuffer = 512;
