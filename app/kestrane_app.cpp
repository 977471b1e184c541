// The modeller's application object.
#include "app/kestrane_app.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/about.h"
#include "app/arrangements.h"
#include "app/childfrm.h"
#include "app/imagedoc.h"
#include "app/mainfrm.h"
#include "app/object_menu.h"
#include "app/prismal_view.h"
#include "app/property_sheets.h"
#include "app/splash.h"
#include "app/workspace_add_commands.h"
#include "app/workspace_clipboard_commands.h"
#include "app/workspace_form_commands.h"
#include "app/workspace_mode_commands.h"
#include "appearance/environment.h"
#include "appearance/environment_view.h"
#include "appearance/material.h"
#include "appearance/texture_dialogs.h"
#include "appearance/material_preview.h"
#include "appearance/material_view.h"
#include "platform/core/file.h"
#include "platform/core/message_box.h"
#include "platform/core/object.h"
#include "platform/core/profile.h"
#include "platform/core/program_folder.h"
#include "platform/ui/filedialog.h"
#include "render/registration.h"
#include "render/render_launcher.h"
#include "render/render_doc.h"
#include "render/render_view.h"
#include "resources/ids.h"
#include "resources/program_resources.h"
#include "scene/workspace.h"

// Starts and ends the modeller and decides which kind of document a file opens as. InitInstance
// registers classes and commands, reads the stored window arrangements and adds the document
// templates before it loads the main frame, so that the frame's commands find everything in place.
// ExitInstance goes the other way: render workers end first, then the arrangements are written
// back to the profile. The arrangement tables live in the application object, where the workspace
// commands read and replace them between those two moments. Files picked in the Open dialog pass
// through OpenDocumentFile, which goes by the extension.
IMPLEMENT_DYNAMIC(CKestraneApp, CWinApp)
BEGIN_MESSAGE_MAP(CKestraneApp, CWinApp)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()

const char* const CKestraneApp::kOpenFilter =
    "Common Files|*.wsp;*.env;*.rdr;*.mat;*.bmp;*.jpg;*.pcd;*.pcx;*.tga;*.tif|"
    "Workspace Files (*.wsp)|*.wsp|"
    "Environment Files (*.env)|*.env|"
    "Render Setting Files (*.rdr)|*.rdr|"
    "Material Files (*.mat)|*.mat|"
    "Image Files (*.bmp;*.jpg;*.pcd;*.pcx;*.tga;*.tif)|*.bmp;*.jpg;*.pcd;*.pcx;*.tga;*.tif|"
    "All Files (*.*)|*.*||";

namespace {
// The position in this list is the index into m_cursors, so the ids must keep their order although
// they are not sorted; the length matches the loop in LoadCursors.
constexpr UINT kCursorIds[17] = {214, 215, 216, 258, 228, 229, 221, 223, 222, 218, 219, 220, 224, 225, 226, 227, 230};
// Indexed by arranged view type and also the start of the profile keys, as in "CameraRight3";
// renaming one would lose the arrangements users have stored.
constexpr const char* kViewTypeNames[kArrangedViewTypes] = {"Top", "Front", "Right", "Camera"};
// The order in which each arrangement's keys are written.
constexpr int kWriteOrder[kArrangedViewTypes] = {kArrangedFront, kArrangedRight, kArrangedTop, kArrangedCamera};

// Gives "WinSnapshot0" and "WinSnapshot1", counted from 0 although the menu counts from 1.
CString SnapshotSection(int arrangement) { return "WinSnapshot" + CString(std::to_string(arrangement)); }

// Changes the letters A to Z alone, whatever the locale; all other bytes pass through.
CString Lower(const CString& text) {
  std::string s = text.c_str();
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return CString(s.c_str());
}

// The extension in lower case with its dot: "Scene.WSP" gives ".wsp". A null path or one without
// an extension gives an empty string.
CString ExtensionOf(const char* path) {
  const std::string p = path ? path : "";
  const std::size_t slash = p.find_last_of("/\\");
  const std::size_t dot = p.rfind('.');
  // A dot before the last separator belongs to a folder name, so "v1.2/scene" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return CString();
  return Lower(CString(p.substr(dot).c_str()));
}

// An exact comparison, so the extension must already be in lower case and the listed ones need
// their dot.
bool IsOneOf(const CString& ext, std::initializer_list<const char*> list) {
  for (const char* e : list)
    if (ext == e) return true;
  return false;
}

// The material preview's workspace: opened through the workspace template as a document and window of
// its own (never the copy the user may have open with changes, which the render's close would take),
// then its first view renders it and closes it; only a camera view renders.
void RenderPreviewWorkspace(const CString& path, std::function<void()> completion) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (CDocTemplate* tmpl : app->GetDocManager()->GetTemplates()) {
    if (tmpl->GetResourceId() != IDR_WORKSPACE) continue;
    CDocument* doc = tmpl->OpenDocumentFile(path, TRUE);
    if (!doc) return;
    // Returns right after the first view: the render closes the document, and the completion has
    // been moved from, so the loop must not go on.
    for (CDocumentObserver* observer : doc->Observers())
      if (auto* view = dynamic_cast<CView*>(observer)) {
        if (auto* modelling = dynamic_cast<CPrismalView*>(view)) modelling->Render(TRUE, std::move(completion));
        return;
      }
    return;
  }
}

// The show commands that start the program minimized; InitInstance then opens no new workspace.
bool Minimizes(int showCommand) {
  return showCommand == int(SW_SHOWMINIMIZED) || showCommand == int(SW_MINIMIZE) ||
         showCommand == int(SW_SHOWMINNOACTIVE);
}

// One document kind for InitInstance's loop. The row owns nothing: it points to static class
// records and string literals.
struct KTemplateRow {
  UINT id;
  const CRuntimeClass* doc;
  const CRuntimeClass* view;
  const char* docString;
};
}  // namespace

CKestraneApp::CKestraneApp() : CWinApp("Kestrane") {
  // Until ReadSnapshots has run, both arrangements count as never taken.
  for (CString& name : m_snapshotNames) name = "NONE";
  // The clipboard is a member but is reached through a global accessor, so the destructor has to
  // withdraw it.
  SetInternalClipboard(&m_clipboard);
}

CKestraneApp::~CKestraneApp() {
  // Also called by ExitInstance; here it covers an application object destroyed without that call.
  RemovePropertySheets();
  // Withdrawn only if it is still this object's: another clipboard set since then stays, and no
  // pointer to a destroyed member is left behind.
  if (&GetInternalClipboard() == &m_clipboard) SetInternalClipboard(nullptr);
}

void CKestraneApp::LoadCursors() {
  for (int i = 0; i < 17; ++i) m_cursors[i] = LoadCursor(kCursorIds[i]);
}

// Opens the profile for a single view type; ReadSnapshots uses the other overload to share one
// reading.
void CKestraneApp::ReadSnapshotRects(const char* section, const char* typeName, KSnapshotRect* rects, int& count) {
  CIniFile ini(GetProfilePath());
  ReadSnapshotRects(ini, section, typeName, rects, count);
}

void CKestraneApp::WriteSnapshotRects(const char* section, const char* typeName, const KSnapshotRect* rects,
                                      int count) {
  CIniFile ini(GetProfilePath());
  WriteSnapshotRects(ini, section, typeName, rects, count);
  // The writes above change the loaded copy; this puts them into the file.
  ini.Save();
}

void CKestraneApp::ReadSnapshotRects(const CIniFile& ini, const char* section, const char* typeName,
                                     KSnapshotRect* rects, int& count) {
  const CString type(typeName);
  count = int(ini.GetInt(section, type + "Count", 0));
  // A count from a damaged profile never indexes past the four windows.
  if (count < 0) count = 0;
  // With four slots, a stored count of 9 becomes 4, and -2 has become 0 above.
  if (count > kArrangedWindows) count = kArrangedWindows;
  // All four slots are filled whatever the count says; a missing key reads as 0.
  for (int n = 0; n < kArrangedWindows; ++n) {
    const CString num(std::to_string(n));
    rects[n].left = int(ini.GetInt(section, type + "Left" + num, 0));
    rects[n].top = int(ini.GetInt(section, type + "Top" + num, 0));
    rects[n].right = int(ini.GetInt(section, type + "Right" + num, 0));
    rects[n].bottom = int(ini.GetInt(section, type + "Bottom" + num, 0));
  }
}

// The count is left unnamed because all four slots are written, used or not; the Count keys are
// written by WriteSnapshots.
void CKestraneApp::WriteSnapshotRects(CIniFile& ini, const char* section, const char* typeName,
                                      const KSnapshotRect* rects, int) {
  const CString type(typeName);
  for (int n = 0; n < kArrangedWindows; ++n) {
    const CString num(std::to_string(n));
    ini.WriteInt(section, type + "Left" + num, rects[n].left);
    ini.WriteInt(section, type + "Top" + num, rects[n].top);
    ini.WriteInt(section, type + "Right" + num, rects[n].right);
    ini.WriteInt(section, type + "Bottom" + num, rects[n].bottom);
  }
}

void CKestraneApp::ReadSnapshots() {
  // One reading of the profile for all 138 keys.
  const CIniFile ini(GetProfilePath());
  // Each arrangement has 1 name, 4 counts and 4 x 4 x 4 = 64 edges, which makes 69 keys, and 138
  // for the two.
  for (int a = 0; a < kArrangements; ++a) {
    const CString section = SnapshotSection(a);
    m_snapshotNames[a] = ini.GetString(section, "Name", "NONE");
    for (int t = 0; t < kArrangedViewTypes; ++t)
      ReadSnapshotRects(ini, section, kViewTypeNames[t], m_snapshotRects[t][a], m_snapshotCounts[t][a]);
  }
}

void CKestraneApp::WriteSnapshots() {
  // All keys written, then the profile saved once.
  CIniFile ini(GetProfilePath());
  for (int a = 0; a < kArrangements; ++a) {
    const CString section = SnapshotSection(a);
    ini.WriteString(section, "Name", m_snapshotNames[a]);
    // The counts of all four types come before the first rectangle. The order affects only how the
    // section is laid out, since reading goes by key name.
    for (int t : kWriteOrder) ini.WriteInt(section, CString(kViewTypeNames[t]) + "Count", m_snapshotCounts[t][a]);
    for (int t : kWriteOrder)
      WriteSnapshotRects(ini, section, kViewTypeNames[t], m_snapshotRects[t][a], m_snapshotCounts[t][a]);
  }
  ini.Save();
}

BOOL CKestraneApp::InitInstance() {
  // Classes and resources come first; the command tables, dialogs and templates below build on
  // them.
  RegisterPlatformClasses();
  RegisterRenderClasses();
  SetResources(&ProgramResources());
  AddWorkspaceModeCommands();
  AddWorkspaceClipboardCommands();
  AddWorkspaceAddCommands();
  // Each texture kind's properties dialog, opened by the texture's EditProperties.
  RegisterTextureDialogs();
  // The scene's Properties sheets.
  InstallPropertySheets();
  // The material window's Preview commands and the window its previews render in.
  RegisterMaterialCommands();
  SetPreviewRenderer(RenderPreviewWorkspace);
  // The Window > Arrange Windows commands of the workspaces.
  AddWorkspaceArrangementCommands();
  AddWorkspaceFormCommands();
  // Taken before the start-up box appears, so the loading that follows counts towards the time the
  // box is held.
  const std::time_t start = m_clock();

  m_pSplash = new CSplashDlg;
  LoadCursors();
  // Keeps four entries in the recent file list.
  LoadStdProfileSettings(4);
  ReadSnapshots();

  const KTemplateRow rows[] = {
      {IDR_WORKSPACE, RUNTIME_CLASS(CPrismalDoc), RUNTIME_CLASS(CPrismalView),
       "\nWSP\nWorkspace\nWorkspace Files (*.wsp)\n.wsp\nWorkspaceFileType\nWorkspace File Type"},
      {IDR_RENDER, RUNTIME_CLASS(CRenderDoc), RUNTIME_CLASS(CRenderView),
       "\nRDR\nRender Settings\nRender Files (*.rdr)\n.rdr\nRenderFileType\nRender File Type"},
      {IDR_ENVIRONMENT, RUNTIME_CLASS(CEnvironment), RUNTIME_CLASS(CEnvironmentView),
       "\nENV\nEnvironment\nEnvironment Files (*.env)\n.env\nEnvironmentFileType\nEnvironment File Type"},
      {IDR_MATERIAL, RUNTIME_CLASS(CMaterialDoc), RUNTIME_CLASS(CMaterialView),
       "\nMAT\nMaterial\nMaterial Files (*.mat)\n.mat\nMaterialFileType\nMaterial File Type"},
  };
  // All kinds share the same frame class; they differ in resource id, document, view and string.
  // The resource id is what OpenDocumentFile and RenderPreviewWorkspace later search by.
  for (const KTemplateRow& row : rows) {
    auto* tmpl = new CMultiDocTemplate(row.id, row.doc, RUNTIME_CLASS(KMDIChildWnd), row.view);
    tmpl->SetDocString(row.docString);
    AddDocTemplate(tmpl);
  }
  AddDocTemplate(CreateImageTemplate());

  auto* frame = new CMainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME)) {
    // The normal removal of the start-up box lies further down and is not reached on this path.
    delete m_pSplash;
    m_pSplash = nullptr;
    return FALSE;
  }
  m_pMainWnd = frame;
  frame->RestoreWindowPlacement(m_nCmdShow);
  frame->UpdateWindow();

  m_clipboard.Empty();

  // The start-up box stays for at least the start of the third second, without taking messages.
  if (m_holdStartupBox) {
    // The clock counts whole seconds: with a start of 100 the loop ends once it reads 103, which
    // is more than two and at most three seconds after the start.
    while (m_clock() < start + 3) {
      // A replacement pause, when set, stands in for the real sleep; together with m_clock it lets
      // the wait run without real time passing.
      if (m_pause) m_pause();
      else std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  if (m_pSplash) {
    // The window goes before the object that stands for it, and the pointer is cleared so that
    // nobody uses it afterwards.
    m_pSplash->DestroyWindow();
    delete m_pSplash;
    m_pSplash = nullptr;
  }
  frame->UpdateWindow();

  // The data folder; when it is missing the current folder stays where it was.
  std::error_code ec;
  // The form with an error code does not throw when the folder is missing. The name is appended as
  // it is, so the program folder has to end with a separator.
  std::filesystem::current_path(std::string((GetProgramFolder() + "OBJSTORE").c_str()), ec);

  // Tests both the frame's real state and the requested one, since a restored placement may differ
  // from the show command.
  if (!frame->IsIconic() && !Minimizes(m_nCmdShow)) OnFileNew();
  return TRUE;
}

int CKestraneApp::ExitInstance() {
  // The main frame closes only once no render is left; a worker still there (its frame went
  // another way) is stopped and let go, so that it ends and is joined here.
  StopRenderJobs();
  // Waits for the stopped workers, so that none still runs while the sheets, clipboard and
  // documents are taken down below.
  m_renderWorkers.JoinAll();
  RemovePropertySheets();
  // Arrangements reach the profile here and not when they are taken, so a run that ends another
  // way does not store them.
  WriteSnapshots();
  m_clipboard.Empty();
  return CWinApp::ExitInstance();
}

// Sorts by extension, ignoring case. Pictures go straight to the image template, the program's own
// four kinds through the base class, and anything else gets a message and null.
CDocument* CKestraneApp::OpenDocumentFile(const char* path) {
  const CString ext = ExtensionOf(path);
  if (IsOneOf(ext, {".bmp", ".jpg", ".pcx", ".tif", ".tga", ".pcd"})) {
    // A picture already open comes to the front, as any document does.
    if (m_docManager.FindOpenDocument(path)) return CWinApp::OpenDocumentFile(path);
    for (CDocTemplate* tmpl : m_docManager.GetTemplates()) {
      if (tmpl->GetResourceId() != IDR_IMAGE) continue;
      CDocument* doc = tmpl->OpenDocumentFile(path, TRUE);
      // Calling the template directly bypasses the base class, so the recent list is updated here,
      // and only for a picture that did open.
      if (doc) AddToRecentFileList(doc->GetPathName());
      return doc;
    }
    return nullptr;
  }
  if (IsOneOf(ext, {".mat", ".wsp", ".rdr", ".env"})) return CWinApp::OpenDocumentFile(path);
  // Also reached by a null path or a name without an extension, since both give an empty string
  // above.
  AfxMessageBox("File type not recognized.");
  return nullptr;
}

void CKestraneApp::OnFileOpen() {
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, kOpenFilter);
  // The filter offers all files, so an unknown kind can be chosen; OpenDocumentFile reports it,
  // and the result is not needed here.
  if (dlg.DoModal() == IDOK) OpenDocumentFile(dlg.GetPathName());
}

void CKestraneApp::OnAppAbout() {
  CAboutDlg about;
  about.DoModal();
}

BOOL CKestraneApp::OnIdle(long count) {
  // Limited to the first call of an idle round, so the menu is rebuilt once per round and not on
  // every further call. A missing frame, child window or workspace document ends the chain
  // quietly.
  if (count == 0)
    if (auto* main = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd); main && main->IsCreated())
      if (CMDIChildWnd* child = main->MDIGetActive())
        if (auto* workspace = dynamic_cast<CPrismalDoc*>(child->GetActiveDocument())) RebuildObjectMenu(*workspace);
  // The base class runs in every case, and its answer decides whether more idle calls follow.
  return CWinApp::OnIdle(count);
}
