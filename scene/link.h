// Links from a workspace or a layer to a setting file, loaded into a document of its kind on request.
#pragma once
#include <functional>

#include "platform/core/document.h"
#include "platform/core/object.h"
#include "scene/filename.h"

class CRenderDoc;
class CEnvironment;
class CMaterialDoc;

// How a link kind makes and tends its document. The scene layer does not know the setting
// documents (they live in appearance/ and render/), so each of them plugs in at start-up:
//   KMaterialLink::SetDocumentKind({[] { return new CMaterialDoc; }, prepare, end});
// Without a kind the link loads into a plain CDocument (which reads nothing).
struct KLinkDocumentKind {
  // A new document with its default settings, without a template or a window.
  std::function<CDocument*()> create;
  // Run after every Load, on the document the link keeps (the material prepares its
  // textures for rendering here); may be empty.
  std::function<void(CDocument&)> afterLoad;
  // Run by Unload before the document is deleted (the material ends its textures' rendering).
  std::function<void(CDocument&)> beforeUnload;
};

class KLink : public CObject {
  DECLARE_SERIAL(KLink)
 public:
  KLink() = default;
  KLink(const KLink&) = delete;
  KLink& operator=(const KLink&) = delete;
  // Frees a document still loaded (owners normally unload first).
  ~KLink() override;

  // The base link writes and reads nothing.
  void Serialize(CArchive& ar) override;

  // The full path of the linked file; empty for the base link.
  virtual CString GetFilePath() const;
  CDocument* GetDocument() const { return m_pDocument; }
  // Makes a new document of the link's kind with its defaults and keeps it (a document
  // still loaded is unloaded first).
  virtual CDocument* CreateDocument();
  // Reads the linked file into a new document of the link's kind. A file that is missing,
  // unreadable or damaged is reported ("Unable to load " + path + ".  Using defaults.") and
  // the link keeps a document with the defaults. Never throws a file or archive error.
  virtual void Load();
  // Deletes the loaded document, if any.
  virtual void Unload();

 protected:
  // The kind of document this link makes; the base link has none.
  virtual KLinkDocumentKind GetDocumentKind() const;

  CDocument* m_pDocument = nullptr;
};

class KRenderLink : public KLink {
  DECLARE_SERIAL(KRenderLink)
 public:
  KRenderLink() = default;
  ~KRenderLink() override;
  // The file name's record: one CString.
  void Serialize(CArchive& ar) override;
  CString GetFilePath() const override;
  void SetFileName(const KFileName& name) { m_fileName.SetName(name.GetName()); }
  // Typed access to the loaded render settings; instantiated where CRenderDoc is complete.
  template <class Doc = CRenderDoc>
  Doc* GetRenderDoc() const {
    return static_cast<Doc*>(GetDocument());
  }
  static void SetDocumentKind(KLinkDocumentKind kind);

  KRenderFileName m_fileName{CString("RENDER.RDR")};

 protected:
  KLinkDocumentKind GetDocumentKind() const override;
};

class KEnvironmentLink : public KLink {
  DECLARE_SERIAL(KEnvironmentLink)
 public:
  KEnvironmentLink() = default;
  ~KEnvironmentLink() override;
  void Serialize(CArchive& ar) override;
  CString GetFilePath() const override;
  void SetFileName(const KFileName& name) { m_fileName.SetName(name.GetName()); }
  template <class Doc = CEnvironment>
  Doc* GetEnvironment() const {
    return static_cast<Doc*>(GetDocument());
  }
  static void SetDocumentKind(KLinkDocumentKind kind);

  KEnvironmentFileName m_fileName{CString("ENVIRONM.ENV")};

 protected:
  KLinkDocumentKind GetDocumentKind() const override;
};

class KMaterialLink : public KLink {
  DECLARE_SERIAL(KMaterialLink)
 public:
  KMaterialLink() = default;
  ~KMaterialLink() override;
  void Serialize(CArchive& ar) override;
  CString GetFilePath() const override;
  void SetFileName(const KFileName& name) { m_fileName.SetName(name.GetName()); }
  template <class Doc = CMaterialDoc>
  Doc* GetMaterialDoc() const {
    return static_cast<Doc*>(GetDocument());
  }
  static void SetDocumentKind(KLinkDocumentKind kind);

  KMaterialFileName m_fileName{CString("MATERIAL.MAT")};

 protected:
  KLinkDocumentKind GetDocumentKind() const override;
};

void RegisterLinkClasses();
