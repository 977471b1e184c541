// CDocument without windows: path, title, modified flag, and opening and saving through an archive.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/cstring.h"
#include "platform/core/object.h"

using LPARAM = std::intptr_t;

class CDocument;
// The window layer's frame window; the document only compares frames, never uses them.
class CFrameWnd;

// What a document knows of a view: the window layer's CView implements it.
class CDocumentObserver {
 public:
  virtual ~CDocumentObserver() = default;
  virtual void OnDocumentUpdate(CDocumentObserver* sender, LPARAM hint, CObject* hintObject) = 0;
  // The frame the view lives in (null for a view without one).
  virtual CFrameWnd* GetParentFrame() const { return nullptr; }
  // The document is closing: the view's frame is destroyed, and the view leaves the document
  // (RemoveObserver) as it goes.
  virtual void DestroyFrame() {}
};

// What the Save As question gets and gives back: the document, and the file name proposed
// (the path, or the title with the template's extension, filled by the window layer) and
// chosen. The window layer installs the file dialog as EditHook<CSaveAsPrompt>
// (platform/core/edit_hook.h); without one, Save As is cancelled.
struct CSaveAsPrompt {
  CDocument* document = nullptr;
  CString fileName;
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

  // ---- Closing and the questions before it ----
  // When modified, asks "Save changes to %1?" (the file's name, else the title, else
  // "Untitled") with Yes, No and Cancel: Yes saves (DoFileSave), No lets the changes go.
  // TRUE when closing may go on (unmodified, No, or Yes and saved).
  virtual BOOL SaveModified();
  // Whether the frame may close: TRUE at once when a view of the document lives in another
  // frame, else SaveModified.
  virtual BOOL CanCloseFrame(CFrameWnd* frame);
  // Saves under the document's path; Save As instead when there is none, or the file is
  // missing or read-only. TRUE when saved.
  virtual BOOL DoFileSave();
  // Saves under pathName, or after asking for a name (CSaveAsPrompt) when it is null or
  // empty; with replace the document takes the new path and title. A failed save leaves any
  // file there as it was (saving goes through a temporary).
  virtual BOOL DoSave(const char* pathName, BOOL replace = TRUE);
  // Every view's frame is destroyed, the contents deleted, and the document deletes itself
  // when auto-delete is set.
  virtual void OnCloseDocument();
  // Set by the document manager for the documents it makes and owns; FALSE by default, so a
  // document of a tool or a test can live on the stack.
  BOOL m_bAutoDelete = FALSE;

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
