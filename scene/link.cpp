// Loading and unloading linked setting files, with the fall-back to default settings.
#include "scene/link.h"

#include <mutex>
#include <new>

#include "platform/core/file.h"
#include "platform/core/message_box.h"
#include "platform/core/path.h"

// Keeps at most one document per link and builds it from a document kind registered for the link's
// class. Load creates a default document, reads the linked file into it, replaces it with fresh
// defaults if the read fails, and then runs the kind's afterLoad. Unload runs beforeUnload and
// deletes the document. The kinds sit in one mutex-guarded slot per class, so they must be set
// before the links that need them load.
IMPLEMENT_SERIAL(KLink, CObject, 0)
IMPLEMENT_SERIAL(KRenderLink, KLink, 0)
IMPLEMENT_SERIAL(KEnvironmentLink, KLink, 0)
IMPLEMENT_SERIAL(KMaterialLink, KLink, 0)

void RegisterLinkClasses() {
  CRuntimeClass::Register(RUNTIME_CLASS(KLink));
  CRuntimeClass::Register(RUNTIME_CLASS(KRenderLink));
  CRuntimeClass::Register(RUNTIME_CLASS(KEnvironmentLink));
  CRuntimeClass::Register(RUNTIME_CLASS(KMaterialLink));
}

namespace {
// The document kind of one link class, set at start-up and read by render threads.
class DocumentKindSlot {
 public:
  void Set(KLinkDocumentKind kind) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_kind = std::move(kind);
  }
  KLinkDocumentKind Get() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copy is made while the lock is held, so callers run the kind's functions without holding
    // the mutex.
    return m_kind;
  }

 private:
  mutable std::mutex m_mutex;
  KLinkDocumentKind m_kind;
};

DocumentKindSlot& RenderKind() {
  // Built on the first call, so a kind can be set whatever the order in which static objects are
  // initialised.
  static DocumentKindSlot slot;
  return slot;
}
DocumentKindSlot& EnvironmentKind() {
  static DocumentKindSlot slot;
  return slot;
}
DocumentKindSlot& MaterialKind() {
  static DocumentKindSlot slot;
  return slot;
}

CDocument* NewDocument(const KLinkDocumentKind& kind) {
  // A kind without a create function, or one whose create returns null, gives a plain CDocument,
  // so callers always get a document.
  CDocument* doc = kind.create ? kind.create() : nullptr;
  return doc ? doc : new CDocument;
}

// Reads the file into the document; false (and the document in an unknown state) on failure.
bool ReadInto(CDocument& doc, const CString& path) {
  CFile file;
  if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return false;
  try {
    // Declared inside the try block, so on an exception the archive is destroyed before the
    // handler aborts the file it reads from.
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, kDocumentArchiveBuffer);
    doc.Serialize(ar);
    ar.Close();
    file.Close();
    return true;
  } catch (const std::exception&) {
    // File and archive errors (CException) and allocation failures alike: a damaged
    // setting file must not end a render.
    file.Abort();
    return false;
  }
}
}  // namespace

KLink::~KLink() { KLink::Unload(); }

void KLink::Serialize(CArchive&) {}

CString KLink::GetFilePath() const { return CString(); }

KLinkDocumentKind KLink::GetDocumentKind() const { return KLinkDocumentKind(); }

CDocument* KLink::CreateDocument() {
  // A document still held gets its beforeUnload and is freed before the pointer is overwritten.
  Unload();
  m_pDocument = NewDocument(GetDocumentKind());
  return m_pDocument;
}

void KLink::Load() {
  CDocument* doc = CreateDocument();
  CString path = GetFilePath();
  if (!ReadInto(*doc, path)) {
    // What a failed read left behind is not trusted: start again from the defaults.
    delete m_pDocument;
    // Cleared before the new document is made: if creating it throws, the destructor must not
    // delete the old one again.
    m_pDocument = nullptr;
    m_pDocument = NewDocument(GetDocumentKind());
    AfxMessageBox("Unable to load " + PathForMessage(path) + ".  Using defaults.", MB_OK);
  }
  KLinkDocumentKind kind = GetDocumentKind();
  // Runs on the defaults after a failed read too, so each completed Load pairs with the
  // beforeUnload of a later Unload.
  if (kind.afterLoad) kind.afterLoad(*m_pDocument);
}

void KLink::Unload() {
  // Makes a repeated call harmless, which the destructors rely on: the derived one unloads first,
  // then the base one finds null.
  if (!m_pDocument) return;
  KLinkDocumentKind kind = GetDocumentKind();
  if (kind.beforeUnload) kind.beforeUnload(*m_pDocument);
  delete m_pDocument;
  m_pDocument = nullptr;
}

// The unload has to happen here: in the base destructor the virtual GetDocumentKind gives the
// empty base kind, and beforeUnload would be skipped.
KRenderLink::~KRenderLink() { KRenderLink::Unload(); }
void KRenderLink::Serialize(CArchive& ar) { m_fileName.Serialize(ar); }
CString KRenderLink::GetFilePath() const { return m_fileName.GetFullPath(); }
// The kind belongs to the class, not to one link: links already holding a document use the new
// kind's beforeUnload when they unload.
void KRenderLink::SetDocumentKind(KLinkDocumentKind kind) { RenderKind().Set(std::move(kind)); }
KLinkDocumentKind KRenderLink::GetDocumentKind() const { return RenderKind().Get(); }

KEnvironmentLink::~KEnvironmentLink() { KEnvironmentLink::Unload(); }
void KEnvironmentLink::Serialize(CArchive& ar) { m_fileName.Serialize(ar); }
CString KEnvironmentLink::GetFilePath() const { return m_fileName.GetFullPath(); }
void KEnvironmentLink::SetDocumentKind(KLinkDocumentKind kind) { EnvironmentKind().Set(std::move(kind)); }
KLinkDocumentKind KEnvironmentLink::GetDocumentKind() const { return EnvironmentKind().Get(); }

KMaterialLink::~KMaterialLink() { KMaterialLink::Unload(); }
void KMaterialLink::Serialize(CArchive& ar) { m_fileName.Serialize(ar); }
CString KMaterialLink::GetFilePath() const { return m_fileName.GetFullPath(); }
void KMaterialLink::SetDocumentKind(KLinkDocumentKind kind) { MaterialKind().Set(std::move(kind)); }
KLinkDocumentKind KMaterialLink::GetDocumentKind() const { return MaterialKind().Get(); }
