// Opening and saving documents, and the messages for their failures.
#include "platform/core/document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/edit_hook.h"
#include "platform/core/message_box.h"
#include "platform/core/path.h"
#include "platform/core/safe_save.h"

// Moves a document between memory and its file and guards unsaved changes. Loading and saving both
// run Serialize through a CArchive, and a failure there becomes a message box and a FALSE result.
// A save passes from DoFileSave, which checks the known path, to DoSave, which asks for a name
// when it has none, and then to OnSaveDocument, which writes. The modified flag links these steps:
// SaveModified asks only while it is set, and a completed load or save clears it. Observers are
// told of changes and have their frames destroyed when the document closes.
IMPLEMENT_DYNAMIC(CDocument, CObject)

void CDocument::SetPathName(const CString& path, BOOL) {
  m_strPathName = path;
  // The later of the two separators counts, so mixed paths work: "a\b/c.txt" gives the title
  // "c.txt". With neither, the index is -1 and Mid(0) keeps the whole name.
  int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  SetTitle(path.Mid(slash + 1));
}

void CDocument::SetTitle(const CString& title) { m_strTitle = title; }

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(const char* pathName) {
  CFile file;
  CFileException fe;
  // The file is opened before anything is discarded, so a failure here leaves the present document
  // as it was.
  if (!file.Open(pathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
    ReportSaveLoadException(pathName, &fe, FALSE, "Failed to open document.");
    return FALSE;
  }
  DeleteContents();
  SetModifiedFlag(TRUE);
  try {
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, kDocumentArchiveBuffer);
    Serialize(ar);
    ar.Close();
  } catch (const CException& e) {
    file.Abort();
    // The former contents went before reading began, so this drops only what was half read; the
    // document does not return to its earlier state.
    DeleteContents();
    ReportSaveLoadException(pathName, &e, FALSE, "Failed to open document.");
    return FALSE;
  } catch (const std::bad_alloc&) {
    file.Abort();
    DeleteContents();
    // std::bad_alloc is not a CException, so a CMemoryException stands in for it and takes the
    // same reporting path, ending in the default message.
    CMemoryException e;
    ReportSaveLoadException(pathName, &e, FALSE, "Failed to open document.");
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(const char* pathName) {
  std::unique_ptr<CSafeSaveFile> file;
  try {
    // Creating the file has its own try block so that a failure here falls back to "Invalid
    // filename." rather than the general save message.
    file = std::make_unique<CSafeSaveFile>(pathName);
  } catch (const CFileException& fe) {
    ReportSaveLoadException(pathName, &fe, TRUE, "Invalid filename.");
    return FALSE;
  }
  try {
    CArchive ar(file.get(), CArchive::store | CArchive::bNoFlushOnDelete, kDocumentArchiveBuffer);
    Serialize(ar);
    // bNoFlushOnDelete keeps the archive's destructor from flushing, so Close has to write out the
    // last buffer, and before Commit. An exception from Serialize or Close skips Commit.
    ar.Close();
    file->Commit();
  } catch (const CException& e) {
    ReportSaveLoadException(pathName, &e, TRUE, "Failed to save document.");
    return FALSE;
  } catch (const std::bad_alloc&) {
    CMemoryException e;
    ReportSaveLoadException(pathName, &e, TRUE, "Failed to save document.");
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

CString CDocument::SaveLoadMessage(const char* pathName, const CException* e, BOOL saving,
                                   const char* defaultMessage) {
  // The empty text tells ReportSaveLoadException to show no box.
  if (dynamic_cast<const CUserException*>(e)) return CString();
  CString message = defaultMessage;
  if (auto* ae = dynamic_cast<const CArchiveException*>(e)) {
    switch (ae->m_cause) {
      case CArchiveException::badIndex:
        // On saving, a bad index means the record outgrew the archive's index space.
        message = saving ? "Unable to save %1: it holds more than 32,765 objects." : "Unexpected file format.";
        break;
      case CArchiveException::endOfFile:
      case CArchiveException::badClass:
      case CArchiveException::badSchema:
        message = "Unexpected file format.";
        break;
      default:
        break;
    }
  } else if (auto* fe = dynamic_cast<const CFileException*>(e)) {
    switch (fe->m_cause) {
      case CFileException::fileNotFound:
      case CFileException::badPath:
        message = "%1\nCannot find this file.\nPlease verify that the correct path and file name are given.";
        break;
      case CFileException::accessDenied:
        message = saving ? "Unable to write to %1, it is read-only or opened by someone else."
                         : "Unable to read from %1, it is opened by someone else.";
        break;
      case CFileException::diskFull:
        message = "Destination disk drive is full.";
        break;
      case CFileException::generic:
      case CFileException::tooManyOpenFiles:
      case CFileException::invalidFile:
      case CFileException::directoryFull:
      case CFileException::badSeek:
      case CFileException::hardIO:
        message = saving ? "An unexpected error occurred while writing %1."
                         : "An unexpected error occurred while reading %1.";
        break;
      default:
        break;
    }
  }
  int at = message.Find("%1");
  // The name is inserted once and the text is not searched again, so a path that itself contains
  // %1 is not expanded further.
  if (at >= 0) message = message.Left(at) + GetFullFileName(pathName) + message.Mid(at + 2);
  return message;
}

void CDocument::ReportSaveLoadException(const char* pathName, const CException* e, BOOL saving,
                                        const char* defaultMessage) {
  CString message = SaveLoadMessage(pathName, e, saving, defaultMessage);
  if (!message.IsEmpty()) AfxMessageBox(message, MB_ICONEXCLAMATION);
}

// TRUE means the caller may go on: nothing was modified, the save succeeded, or the user declined
// to save. Cancel, a failed save and an abandoned file name prompt give FALSE.
BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name;
  if (!m_strPathName.IsEmpty()) {
    const int slash = std::max(m_strPathName.ReverseFind('\\'), m_strPathName.ReverseFind('/'));
    name = m_strPathName.Mid(slash + 1);
  } else {
    name = m_strTitle.IsEmpty() ? CString("Untitled") : m_strTitle;
  }
  switch (AfxMessageBox("Save changes to " + name + "?", MB_YESNOCANCEL)) {
    case IDCANCEL:
      return FALSE;
    case IDYES:
      return DoFileSave();
    default:
      return TRUE;
  }
}

// A view in another frame keeps the document open, so closing this frame loses nothing and no
// question is asked. SaveModified runs only when no such view exists.
BOOL CDocument::CanCloseFrame(CFrameWnd* frame) {
  for (CDocumentObserver* v : m_observers)
    if (v->GetParentFrame() != frame) return TRUE;
  return SaveModified();
}

BOOL CDocument::DoFileSave() {
  struct stat st;
  // A missing path, a file that cannot be found, or one without any write bit leads to the file
  // name prompt. Mode 0444 prompts while 0644 does not; whether this user may write shows only
  // when saving.
  const bool writable = !m_strPathName.IsEmpty() && ::stat(ResolveFileName(m_strPathName).c_str(), &st) == 0 &&
                        (st.st_mode & 0222) != 0;
  return DoSave(writable ? m_strPathName.c_str() : nullptr);
}

BOOL CDocument::DoSave(const char* pathName, BOOL replace) {
  CString name = pathName ? pathName : "";
  if (name.IsEmpty()) {
    CSaveAsPrompt prompt{this, m_strPathName.IsEmpty() ? m_strTitle : m_strPathName};
    // A refused prompt and an empty name both count as cancelled, before anything is written.
    if (!RunEditHook(prompt) || prompt.fileName.IsEmpty()) return FALSE;
    name = prompt.fileName;
  }
  // Unlike the class library, a failed Save As deletes nothing: the file chosen may be one
  // that existed before, and the safe save left it untouched.
  if (!OnSaveDocument(name)) return FALSE;
  // Without replace the data goes to the given name while the document keeps its own path and
  // title.
  if (replace) SetPathName(name);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  // Not deleted while its views go, whatever their frames do meanwhile.
  const BOOL autoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;
  while (!m_observers.empty()) {
    // The front is fetched anew each round because DestroyFrame may change the list, which would
    // invalidate an iterator. RemoveObserver then guarantees that this view is gone, so the loop
    // moves on.
    CDocumentObserver* view = m_observers.front();
    view->DestroyFrame();
    RemoveObserver(view);  // in case the frame kept it
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  // This has to stay last, since no member may be touched once the object is deleted.
  if (m_bAutoDelete) delete this;
}

// Duplicates are not filtered: a view added twice is updated twice, while one RemoveObserver call
// takes out both entries.
void CDocument::AddObserver(CDocumentObserver* view) { m_observers.push_back(view); }

void CDocument::RemoveObserver(CDocumentObserver* view) {
  m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), view), m_observers.end());
}

// A null sender reaches every observer. The list is walked directly, so OnDocumentUpdate must not
// add or remove observers.
void CDocument::UpdateAllViews(CDocumentObserver* sender, LPARAM hint, CObject* hintObject) {
  for (CDocumentObserver* v : m_observers)
    if (v != sender) v->OnDocumentUpdate(sender, hint, hintObject);
}
