// Document templates, the document manager and the recent-file list.
#include "platform/ui/doctemplate.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "platform/core/message_box.h"
#include "platform/ui/app.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/frame.h"
#include "platform/ui/modal.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/view.h"
#include "platform/ui/wnd_p.h"

// Builds documents with their frames and views from run-time class records and records which
// template each one belongs to. CDocManager picks a template by file extension or through the New
// chooser; the template then makes the document, gives it a frame with a view, fills it, and only
// after that shows the window. A KDocLink observer per document takes it off the template's list
// when it closes. The manager keeps no document list of its own but gathers those of its
// templates, and its successful opens and saves feed the application's recent-file list.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

namespace {
// The one place where a document's path is made comparable: absolute and without "." or "..".
CString ComparablePath(const char* path) {
  // The error_code overload reports a failure through ec instead of throwing. Normalizing is
  // purely textual: "/w/a/../b.wsp" becomes "/w/b.wsp", but symbolic links are not resolved, so
  // two links to one file count as different paths.
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path ? path : ""), ec);
  return CString(p.lexically_normal().string());
}

// The result keeps its dot: "a.tar.gz" gives ".gz". A dot inside a folder name doesn't count: in
// "dir.v2/readme" the slash is at 6 and the dot at 3, so the result is empty. With neither, both
// are -1 and it is empty too.
CString ExtensionOf(const CString& path) {
  const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  const int dot = path.ReverseFind('.');
  return dot > slash ? path.Mid(dot) : CString();
}
}  // namespace

// ---- CDocTemplate ----

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_docClass(docClass), m_frameClass(frameClass), m_viewClass(viewClass) {}

namespace {
// The template's tie to one of its documents: it leaves the template's list when the document
// closes, before the document deletes itself. It answers the frame of the document's first
// window, so a frame's closing question still sees whether other frames remain.
class KDocLink : public CDocumentObserver {
 public:
  KDocLink(CDocTemplate* tmpl, CDocument* doc) : m_tmpl(tmpl), m_doc(doc) {}
  void OnDocumentUpdate(CDocumentObserver*, LPARAM, CObject*) override {}
  // Skips this link itself, since asking it again would recurse without end.
  CFrameWnd* GetParentFrame() const override {
    for (CDocumentObserver* o : m_doc->Observers())
      if (o != this)
        if (CFrameWnd* f = o->GetParentFrame()) return f;
    return nullptr;
  }
  // RemoveDocument deletes this link, so nothing may touch its members after the call.
  void DestroyFrame() override { m_tmpl->RemoveDocument(m_doc); }

 private:
  CDocTemplate* m_tmpl;
  CDocument* m_doc;
};
}  // namespace

// Works on a copy because RemoveDocument erases from m_docs. The link goes first, so the
// document's destruction can't call back into a template that is being destroyed.
CDocTemplate::~CDocTemplate() {
  std::vector<CDocument*> docs = m_docs;
  for (CDocument* d : docs) {
    RemoveDocument(d);
    delete d;
  }
}

// A text set by SetDocString wins over the string table. Returns TRUE for a field that is present
// but empty, FALSE with out emptied when the string has too few fields.
BOOL CDocTemplate::GetDocString(CString& out, DocStringIndex index) const {
  const CString all = m_docString.IsEmpty() ? LoadResourceString(m_nIDResource) : m_docString;
  int field = 0;
  CString cur;
  // Runs one step past the last character so that the final field, which has no "\n" after it, is
  // completed as well. For "A\nB" and index 1, field 0 ends at i = 1 and "B" is returned at i = 3.
  for (int i = 0; i <= all.GetLength(); ++i) {
    if (i == all.GetLength() || all[i] == '\n') {
      if (field == int(index)) {
        out = cur;
        return TRUE;
      }
      ++field;
      cur.Empty();
    } else {
      cur += all[i];
    }
  }
  out.Empty();
  return FALSE;
}

CString CDocTemplate::GetDocString(DocStringIndex index) const {
  CString s;
  GetDocString(s, index);
  return s;
}

// A template without an extension field matches no file, not even one without an extension. The
// field must include the dot, as ExtensionOf returns it.
BOOL CDocTemplate::MatchesExtension(const CString& path) const {
  const CString ext = GetDocString(filterExt);
  return !ext.IsEmpty() && ExtensionOf(path).CompareNoCase(ext) == 0;
}

// m_docs and m_links grow together: the link at an index belongs to the document at the same
// index, which RemoveDocument relies on.
void CDocTemplate::AddDocument(CDocument* doc) {
  m_docs.push_back(doc);
  auto* link = new KDocLink(this, doc);
  m_links.push_back(link);
  doc->AddObserver(link);
}

// Only ends the tie; the document itself stays alive and is the caller's to delete. An unknown or
// already removed document is ignored, so the closing path and explicit clean-up may both call
// this.
void CDocTemplate::RemoveDocument(CDocument* doc) {
  auto it = std::find(m_docs.begin(), m_docs.end(), doc);
  if (it == m_docs.end()) return;
  const std::size_t index = std::size_t(it - m_docs.begin());
  m_docs.erase(it);
  CDocumentObserver* link = m_links[index];
  m_links.erase(m_links.begin() + std::ptrdiff_t(index));
  doc->RemoveObserver(link);
  delete link;
}

// The new document is already in the template's list when it is returned, so a caller that gives
// it up must call RemoveDocument before deleting it.
CDocument* CDocTemplate::CreateNewDocument() {
  CObject* obj = m_docClass ? m_docClass->CreateObject() : nullptr;
  auto* doc = dynamic_cast<CDocument*>(obj);
  if (!doc) {
    delete obj;
    return nullptr;
  }
  doc->m_bAutoDelete = TRUE;
  AddDocument(doc);
  return doc;
}

// Needs an MDI main window; without one no frame is made. A wrong view class or a failed view
// creation destroys the frame again, so null means that no frame stays behind.
CMDIChildWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd*) {
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!main) return nullptr;
  CObject* fobj = m_frameClass ? m_frameClass->CreateObject() : nullptr;
  auto* frame = dynamic_cast<CMDIChildWnd*>(fobj);
  if (!frame) {
    delete fobj;
    return nullptr;
  }
  frame->m_pTemplate = this;
  if (!frame->LoadFrame(m_nIDResource, main)) return nullptr;  // the frame deleted itself
  CObject* vobj = m_viewClass ? m_viewClass->CreateObject() : nullptr;
  auto* view = dynamic_cast<CView*>(vobj);
  if (!view) {
    delete vobj;
    frame->DestroyWindow();
    return nullptr;
  }
  if (!view->Create(frame, doc)) {
    frame->DestroyWindow();
    return nullptr;
  }
  // InitialUpdateFrame reaches the view through the frame's active view, so it has to be set here.
  frame->SetActiveView(view, FALSE);
  return frame;
}

// The active child is looked up before the new frame is shown and activated, as afterwards it
// would be the new frame itself. With makeVisible FALSE the view still gets its initial update.
void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible) {
  auto* child = dynamic_cast<CMDIChildWnd*>(frame);
  if (makeVisible) {
    // A new frame opens maximized when the active one is maximized, as in the class library.
    CMDIChildWnd* active = child && child->GetMDIFrame() ? child->GetMDIFrame()->MDIGetActive() : nullptr;
    frame->ShowWindow(active && active != child && active->IsZoomed() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    if (child) child->MDIActivate();
  }
  if (CView* v = frame->GetActiveView()) v->OnInitialUpdate();
  CDocManager::UpdateFrameCounts(doc);
}

// The counter belongs to the template and isn't turned back when OnNewDocument fails afterwards,
// so numbers can be skipped.
void CDocTemplate::SetDefaultTitle(CDocument* doc) {
  doc->SetTitle(GetDocString(docName) + CString(std::to_string(++m_untitledCount)));
}

// The frame and view exist before the content is read, but are shown only once reading has
// succeeded. Each failure takes the document off the list before deleting it, so that no dead
// pointer stays in m_docs.
CDocument* CDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) return nullptr;
  CMDIChildWnd* frame = CreateNewFrame(doc, nullptr);
  if (!frame) {
    RemoveDocument(doc);
    delete doc;
    return nullptr;
  }
  BOOL ok;
  if (!path) {
    SetDefaultTitle(doc);
    ok = doc->OnNewDocument();
  } else {
    // The path is recorded only after a successful read.
    ok = doc->OnOpenDocument(path);
    if (ok) doc->SetPathName(path);
  }
  if (!ok) {
    // The document may have made more frames than the first while it read: none stays.
    for (CFrameWnd* f : CDocManager::GetDocumentFrames(doc)) f->DestroyWindow();
    RemoveDocument(doc);
    delete doc;
    return nullptr;
  }
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}

// ---- the recent-file list ----

CRecentFileList::CRecentFileList(const char* section, const char* entryFormat, int size)
    : m_section(section), m_entryFormat(entryFormat), m_size(std::max(size, 0)) {}

// An existing entry moves to the front and takes the new spelling: with size 2, adding "b" to "A",
// "B" gives "b", "A". Adding "C" then drops "A". With size 0 the list stays empty.
void CRecentFileList::Add(const CString& path) {
  for (auto it = m_files.begin(); it != m_files.end(); ++it)
    if (it->CompareNoCase(path) == 0) {
      m_files.erase(it);
      break;
    }
  m_files.insert(m_files.begin(), path);
  if (int(m_files.size()) > m_size) m_files.resize(std::size_t(m_size));
}

void CRecentFileList::Remove(int index) {
  if (index >= 0 && index < GetCount()) m_files.erase(m_files.begin() + index);
}

// The number shown is one higher than the index, and "&" makes its first digit the menu's access
// key. The index isn't checked and must be below GetCount().
CString CRecentFileList::GetDisplayName(int index) const {
  CString s;
  s.Format("&%d ", index + 1);
  return s + m_files[std::size_t(index)];
}

// Entry keys count from 1. Blank entries are skipped, so the files close up and an index may
// differ from the stored number.
void CRecentFileList::ReadList() {
  m_files.clear();
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (int i = 0; i < m_size; ++i) {
    CString key;
    key.Format(m_entryFormat.c_str(), i + 1);
    CString path = app->GetProfileString(m_section, key, "");
    if (!path.IsEmpty()) m_files.push_back(path);
  }
}

// Writes all m_size entries, including those past the current count; otherwise a list that got
// shorter would leave old files stored.
void CRecentFileList::WriteList() const {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (int i = 0; i < m_size; ++i) {
    CString key;
    key.Format(m_entryFormat.c_str(), i + 1);
    app->WriteProfileString(m_section, key, i < GetCount() ? m_files[std::size_t(i)].c_str() : "");
  }
}

// ---- the New chooser ----

namespace {
// The New question as the modal path sees it. An index of -1 is accepted and stands for no
// selection; the first item is selected to begin with.
class KChooserRun : public KModalRun {
 public:
  explicit KChooserRun(std::vector<CString> items) : m_items(std::move(items)) {}
  Kind GetKind() const override { return kChooser; }
  CString GetCaption() const override { return "New"; }
  BOOL SetItemSelection(UINT id, int index) override {
    if (id != AFX_IDC_LISTBOX || index < -1 || index >= int(m_items.size())) return FALSE;
    m_selection = index;
    return TRUE;
  }
  int GetItemSelection(UINT id) const override { return id == AFX_IDC_LISTBOX ? m_selection : -1; }
  std::vector<CString> GetItemStrings(UINT id) const override { return id == AFX_IDC_LISTBOX ? m_items : std::vector<CString>(); }
  int m_selection = 0;

 private:
  std::vector<CString> m_items;
};

// The list and buttons come to belong to the dialog through its layout and are freed with it. The
// run's selection changes only on acceptance, by OK or by a double click.
int ChooseOnScreen(KChooserRun& run, const std::vector<CString>& names) {
  QDialog dlg(WidgetOf(AfxGetMainWnd()));
  dlg.setWindowTitle(QStringLiteral("New"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* list = new QListWidget;
  for (const CString& n : names) list->addItem(ToQString(n));
  list->setCurrentRow(run.m_selection);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dlg, &QDialog::accept);
  if (dlg.exec() != QDialog::Accepted) return IDCANCEL;
  run.m_selection = list->currentRow();
  return IDOK;
}
}  // namespace

// ---- CDocManager ----

CDocManager::~CDocManager() {
  // Each template deletes the documents it still holds.
  for (CDocTemplate* t : m_templates) delete t;
}

void CDocManager::AddDocTemplate(CDocTemplate* tmpl) { m_templates.push_back(tmpl); }

// Returns a new vector, so callers can close documents while looping over it although the
// templates' own lists shrink.
std::vector<CDocument*> CDocManager::GetDocuments() const {
  std::vector<CDocument*> out;
  for (CDocTemplate* t : m_templates) out.insert(out.end(), t->GetDocuments().begin(), t->GetDocuments().end());
  return out;
}

// Templates without a File New name are left out, and a single remaining one is used without
// asking. offered and names are filled in step, so the chosen row indexes offered directly.
CDocument* CDocManager::OnFileNew() {
  std::vector<CDocTemplate*> offered;
  std::vector<CString> names;
  for (CDocTemplate* t : m_templates) {
    CString name = t->GetDocString(CDocTemplate::fileNewName);
    if (name.IsEmpty()) continue;
    offered.push_back(t);
    names.push_back(name);
  }
  if (offered.empty()) return nullptr;
  CDocTemplate* chosen = offered.front();
  if (offered.size() > 1) {
    KChooserRun run(names);
    if (RunModal(run, [&] { return ChooseOnScreen(run, names); }) != IDOK) return nullptr;
    // Accepting with nothing selected leaves -1, which counts as a cancel.
    if (run.m_selection < 0 || run.m_selection >= int(offered.size())) return nullptr;
    chosen = offered[std::size_t(run.m_selection)];
  }
  return chosen->OpenDocumentFile(nullptr);
}

// When several templates share an extension, the one added first wins.
CDocTemplate* CDocManager::TemplateForPath(const char* path) const {
  for (CDocTemplate* t : m_templates)
    if (t->MatchesExtension(path)) return t;
  return nullptr;
}

// Untitled documents have no path and are passed over.
CDocument* CDocManager::FindOpenDocument(const char* path) const {
  const CString wanted = ComparablePath(path);
  for (CDocument* d : GetDocuments())
    if (!d->GetPathName().IsEmpty() && ComparablePath(d->GetPathName()) == wanted) return d;
  return nullptr;
}

CDocument* CDocManager::OpenDocumentFile(const char* path) {
  if (CDocument* open = FindOpenDocument(path)) {
    // Already open: its first frame comes to the front instead of a second copy.
    std::vector<CFrameWnd*> frames = GetDocumentFrames(open);
    if (!frames.empty())
      if (auto* child = dynamic_cast<CMDIChildWnd*>(frames.front())) {
        // An iconic frame is restored first, so that activating it brings up a usable window.
        if (child->IsIconic()) child->ShowWindow(SW_RESTORE);
        child->MDIActivate();
      }
    return open;
  }
  CDocTemplate* tmpl = TemplateForPath(path);
  if (!tmpl) return nullptr;
  CDocument* doc = tmpl->OpenDocumentFile(path);
  if (doc)
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(doc->GetPathName());
  return doc;
}

// The path is read after saving, because Save As may have changed it. A cancelled or failed save
// leaves the recent list and the titles alone.
BOOL CDocManager::DoSave(CDocument* doc, BOOL replace) {
  if (!(replace ? doc->DoFileSave() : doc->DoSave(nullptr, TRUE))) return FALSE;
  if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(doc->GetPathName());
  UpdateFrameCounts(doc);
  return TRUE;
}

// For the extension ".wsp" and the description "Workspace" the filter becomes "Workspace|*.wsp|All
// Files (*.*)|*.*||"; without a template only the last pair is offered. prompt.fileName changes
// only on OK.
BOOL CDocManager::PromptSaveAs(CSaveAsPrompt& prompt) {
  CDocTemplate* tmpl = GetDocTemplate(prompt.document);
  CString filter;
  CString ext;
  if (tmpl) {
    ext = tmpl->GetDocString(CDocTemplate::filterExt);
    const CString desc = tmpl->GetDocString(CDocTemplate::filterName);
    if (!desc.IsEmpty() && !ext.IsEmpty()) filter = desc + "|*" + ext + "|";
  }
  filter += "All Files (*.*)|*.*||";
  CString suggested = prompt.fileName;
  // An untitled document's title gets the kind's extension.
  if (prompt.document && prompt.document->GetPathName().IsEmpty() && !ext.IsEmpty() && suggested.Find('.') < 0)
    suggested += ext;
  CFileDialog dlg(FALSE, ext.IsEmpty() ? nullptr : ext.c_str(), suggested, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
  dlg.m_strTitle = "Save As";
  if (dlg.DoModal() != IDOK) return FALSE;
  prompt.fileName = dlg.GetPathName();
  return TRUE;
}

BOOL CDocManager::SaveModified(CDocument* doc) { return doc->SaveModified(); }

void CDocManager::CloseDocument(CDocument* doc) { doc->OnCloseDocument(); }

// Stops at the first refusal; documents saved before it stay saved.
BOOL CDocManager::SaveAllModified() {
  for (CDocument* d : GetDocuments())
    if (!d->SaveModified()) return FALSE;
  return TRUE;
}

// Asks nothing, so unsaved changes must be dealt with beforehand, as by SaveAllModified.
void CDocManager::CloseAllDocuments() {
  for (CDocument* d : GetDocuments()) d->OnCloseDocument();
}

// Finds frames through the document's views; other observers, such as KDocLink, are passed over. A
// frame holding several views of the document is listed once.
std::vector<CFrameWnd*> CDocManager::GetDocumentFrames(CDocument* doc) {
  std::vector<CFrameWnd*> out;
  if (!doc) return out;
  for (CDocumentObserver* o : doc->Observers())
    if (auto* v = dynamic_cast<CView*>(o))
      if (CFrameWnd* f = v->CWnd::GetParentFrame(); f && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  return out;
}

// Only compares pointers and doesn't use the document, so null or an unlisted document simply
// gives null.
CDocTemplate* CDocManager::GetDocTemplate(CDocument* doc) {
  CWinApp* app = AfxGetApp();
  if (!app) return nullptr;
  for (CDocTemplate* t : app->GetDocManager()->GetTemplates()) {
    const auto& docs = t->GetDocuments();
    if (std::find(docs.begin(), docs.end(), doc) != docs.end()) return t;
  }
  return nullptr;
}

// A lone frame gets 0, two frames get 1 and 2. All numbers are set before the first title is
// refreshed, and closing down to one frame brings its number back to 0 at the next call.
void CDocManager::UpdateFrameCounts(CDocument* doc) {
  std::vector<CFrameWnd*> frames = GetDocumentFrames(doc);
  int n = 0;
  for (CFrameWnd* f : frames) f->m_nWindow = frames.size() > 1 ? ++n : 0;
  for (CFrameWnd* f : frames) f->OnUpdateFrameTitle(TRUE);
}
