// The workspace document's Object > File commands, Properties, File > Properties and Find In
// View: each runs a CPrismalDoc member (the file dialogs are shown here); each update rule asks
// the document.
#include "app/workspace_form_commands.h"

#include "app/property_sheets.h"
#include "platform/ui/app.h"
#include "platform/ui/doccommands.h"
#include "platform/ui/filedialog.h"
#include "resources/ids.h"
#include "scene/workspace.h"

namespace {

CPrismalDoc& Workspace(CDocument& doc) { return static_cast<CPrismalDoc&>(doc); }

const char* const kFormFilter = "Form Objects (*.frm)|*.frm||";

BOOL ChooseFormFile(BOOL open, const CString& initialFile, const CString& initialFolder, CString& chosen) {
  const DWORD flags = open ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR
                           : OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  CFileDialog dlg(open, "frm", initialFile, flags, kFormFilter, AfxGetMainWnd());
  dlg.m_strInitialDir = initialFolder;
  if (dlg.DoModal() != IDOK) return FALSE;
  chosen = dlg.GetPathName();
  return TRUE;
}

void RunFormOpen(CDocument& doc, UINT) { Workspace(doc).OnFormOpen(ChooseFormFile); }
void UpdateFormOpen(CDocument& doc, CCmdUI& ui) { ui.Enable(Workspace(doc).GetFormToOpen() != nullptr); }
void RunFormSave(CDocument& doc, UINT) { Workspace(doc).OnFormSave(); }
void RunFormSaveAs(CDocument& doc, UINT) { Workspace(doc).OnFormSaveAs(ChooseFormFile); }
void UpdateFormSave(CDocument& doc, CCmdUI& ui) { ui.Enable(Workspace(doc).CanSaveForms()); }

void RunProperties(CDocument& doc, UINT) { Workspace(doc).OnEditProperties(); }
void UpdateProperties(CDocument& doc, CCmdUI& ui) { ui.Enable(Workspace(doc).CanEditProperties()); }

// The sheet stores its values and sets the modified flag on OK; the frames' captions follow.
void RunWorkspaceProperties(CDocument& doc, UINT) {
  CPrismalDoc& ws = Workspace(doc);
  const BOOL wasModified = ws.IsModified();
  if (EditWorkspaceProperties(ws) && !wasModified && ws.GetWindows()) ws.GetWindows()->UpdateFrameTitles();
}

void RunCenterAll(CDocument& doc, UINT) { Workspace(doc).OnCenterObjectAll(); }
void RunZoomAll(CDocument& doc, UINT) { Workspace(doc).OnZoomObjectAll(); }
// Center Object and Zoom Object run in the view that has the focus; the document decides when
// they are enabled.
void RunInView(CDocument&, UINT) {}
void UpdateFindInView(CDocument& doc, CCmdUI& ui) { ui.Enable(Workspace(doc).HasSelectedComponents()); }

constexpr KDocCommand kFormCommands[] = {
    {ID_FORM_OPEN, ID_FORM_OPEN, RunFormOpen, UpdateFormOpen},
    {ID_FORM_SAVE, ID_FORM_SAVE, RunFormSave, UpdateFormSave},
    {ID_FORM_SAVE_AS, ID_FORM_SAVE_AS, RunFormSaveAs, UpdateFormSave},
    {ID_OBJECT_PROPERTIES, ID_OBJECT_PROPERTIES, RunProperties, UpdateProperties},
    {ID_WORKSPACE_PROPERTIES, ID_WORKSPACE_PROPERTIES, RunWorkspaceProperties, nullptr},
    {ID_OBJECT_CENTER_ALL, ID_OBJECT_CENTER_ALL, RunCenterAll, UpdateFindInView},
    {ID_OBJECT_ZOOM_ALL, ID_OBJECT_ZOOM_ALL, RunZoomAll, UpdateFindInView},
    {ID_OBJECT_ZOOM, ID_OBJECT_ZOOM, RunInView, UpdateFindInView},
    {ID_OBJECT_CENTER, ID_OBJECT_CENTER, RunInView, UpdateFindInView},
};

}  // namespace

void AddWorkspaceFormCommands() { AddDocumentCommands(RUNTIME_CLASS(CPrismalDoc), kFormCommands); }
