// Document templates (document class, frame class, view class, seven-field document string) and the
// document manager: File New, Open, Save, Save As, Close, and the recent-file list.
#pragma once
#include <functional>
#include <vector>

#include "platform/core/document.h"
#include "platform/ui/cmdtarget.h"

class CFrameWnd;
class CMDIChildWnd;
class CMDIFrameWnd;
class CView;

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
 public:
  // The fields of the document string, "\n"-separated in this order.
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

  // resourceId names the menu, accelerator table and document string; the classes are
  // created by their run-time records (the frame a CMDIChildWnd, the view a CView).
  CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
               const CRuntimeClass* viewClass);
  ~CDocTemplate() override;

  UINT GetResourceId() const { return m_nIDResource; }
  // A field of the document string (empty when the string has fewer fields).
  BOOL GetDocString(CString& out, DocStringIndex index) const;
  CString GetDocString(DocStringIndex index) const;
  // The document string itself, when it is not taken from the string table.
  void SetDocString(const CString& text) { m_docString = text; }

  // Whether the file name fits this template's extension (case-insensitively).
  BOOL MatchesExtension(const CString& path) const;

  const std::vector<CDocument*>& GetDocuments() const { return m_docs; }
  void AddDocument(CDocument* doc);
  void RemoveDocument(CDocument* doc);

  CDocument* CreateNewDocument();
  // A frame with a view of the document (not shown yet).
  CMDIChildWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
  // Shows the frame and sends the views their initial update.
  void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);
  // New (path null) or open: a document with one frame; null on failure (nothing is left).
  virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE);
  // The untitled name of the next new document: the docName field + a counter ("Workspace1").
  void SetDefaultTitle(CDocument* doc);

 protected:
  UINT m_nIDResource;
  const CRuntimeClass* m_docClass;
  const CRuntimeClass* m_frameClass;
  const CRuntimeClass* m_viewClass;
  CString m_docString;
  std::vector<CDocument*> m_docs;
  // One per document: told when the document closes (before it deletes itself).
  std::vector<CDocumentObserver*> m_links;
  int m_untitledCount = 0;
};

// Multiple documents of the kind, each in its own frames.
class CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)
 public:
  using CDocTemplate::CDocTemplate;
};

// The recent files: the newest first, at most the given count, no duplicates (case-insensitively).
class CRecentFileList {
 public:
  CRecentFileList(const char* section, const char* entryFormat, int size);
  void Add(const CString& path);
  void Remove(int index);
  int GetSize() const { return m_size; }
  int GetCount() const { return int(m_files.size()); }
  const CString& operator[](int index) const { return m_files[std::size_t(index)]; }
  // The menu text of one entry ("&1 NAME.WSP").
  CString GetDisplayName(int index) const;
  void ReadList();
  void WriteList() const;

 private:
  CString m_section;
  CString m_entryFormat;
  int m_size;
  std::vector<CString> m_files;
};

class CDocManager {
 public:
  CDocManager() = default;
  ~CDocManager();
  void AddDocTemplate(CDocTemplate* tmpl);  // takes ownership
  const std::vector<CDocTemplate*>& GetTemplates() const { return m_templates; }
  std::vector<CDocument*> GetDocuments() const;

  // File New: with more than one template that has a File New name, asks for the kind in
  // template order (the chooser runs through the modal path); the new document or null.
  CDocument* OnFileNew();
  // Opens the file through the template of its extension; a file already open activates its
  // first frame instead. Null when it fails (the reason is reported) or nothing fits.
  CDocument* OpenDocumentFile(const char* path);
  // The template the path's extension picks (null for none).
  CDocTemplate* TemplateForPath(const char* path) const;
  // The document open from that path, or null.
  CDocument* FindOpenDocument(const char* path) const;

  // Save (replace TRUE; Save As when the document has no path or a read-only file) and Save As
  // (FALSE) of a document, the name asked for with the template's filter; the captions and the
  // recent-file list follow. TRUE when written.
  BOOL DoSave(CDocument* doc, BOOL replace);
  // The document's question before closing (CDocument::SaveModified).
  BOOL SaveModified(CDocument* doc);
  // Closes the document and all its frames (no question).
  void CloseDocument(CDocument* doc);
  // The Save As question of documents: a save file dialog with the document's template filter.
  static BOOL PromptSaveAs(CSaveAsPrompt& prompt);
  // Asks each modified document in turn; FALSE when one was cancelled.
  BOOL SaveAllModified();
  void CloseAllDocuments();

  // The frames showing the document, in the order they were made.
  static std::vector<CFrameWnd*> GetDocumentFrames(CDocument* doc);
  static CDocTemplate* GetDocTemplate(CDocument* doc);
  // Numbers the document's frames in their captions (":1", ":2" ...) when it has several.
  static void UpdateFrameCounts(CDocument* doc);

 private:
  std::vector<CDocTemplate*> m_templates;
};
