// CPrismalDoc: the workspace document, its scene, editing state and views, and the workspace file (.wsp).
#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/document.h"
#include "scene/camera.h"
#include "scene/drawable.h"
#include "scene/editing.h"
#include "scene/link.h"
#include "scene/vector.h"
#include "scene/render_geometry.h"
#include "scene/view_record.h"

// The internal clipboard's kinds (the document keeps the kind with the clipboard).
enum : int {
  kClipboardNone = 0,
  kClipboardRoots = 1,
  kClipboardPolygons = 2,
  kClipboardPoints = 3,
  kClipboardLayer = 4,
};

// The main frame's placement bar as the workspace commands see it: three edits that only show
// values and the "Relative" check box. The window layer implements it (scene/workspace_commands.h
// says where the commands live).
class KPlacementBar {
 public:
  virtual ~KPlacementBar() = default;
  // Shows the relative vector while "Relative" is checked, else the absolute one.
  virtual void SetXYZ(const CVector& absolute, const CVector& relative) = 0;
  virtual BOOL IsRelative() const = 0;
};

// The main frame's object list box: entries kept sorted by text, extended selection, each entry
// carrying a root of the attached workspace as its item data. The window layer implements the
// primitives; the helpers below are built on them.
class KObjectListBox {
 public:
  virtual ~KObjectListBox() = default;
  virtual void ResetContent() = 0;
  // Adds an entry in its sorted place and returns its index.
  virtual int AddEntry(const CString& text, KRoot* root) = 0;
  virtual void DeleteEntry(int index) = 0;
  virtual int GetCount() const = 0;
  virtual KRoot* GetItemData(int index) const = 0;
  virtual BOOL GetSel(int index) const = 0;
  virtual void SetSel(int index, BOOL selected) = 0;
  virtual void EnableWindow(BOOL enable) = 0;

  // Every entry whose item data is the root.
  void SelectByData(const KRoot* root, BOOL selected) {
    for (int i = 0; i < GetCount(); ++i)
      if (GetItemData(i) == root) SetSel(i, selected);
  }
  void DeleteByData(const KRoot* root) {
    for (int i = GetCount() - 1; i >= 0; --i)
      if (GetItemData(i) == root) DeleteEntry(i);
  }
  // The item data of the selected entries, in list order.
  std::vector<KRoot*> GetSelectedData() const {
    std::vector<KRoot*> roots;
    for (int i = 0; i < GetCount(); ++i)
      if (GetSel(i)) roots.push_back(GetItemData(i));
    return roots;
  }
};

// What the workspace asks of its windows. The window layer implements it: each of its views
// works on one of the document's view records. A workspace without windows (the headless
// renderer, the tools, the tests) has none, and its views are the records alone.
class KWorkspaceWindows {
 public:
  virtual ~KWorkspaceWindows() = default;
  // A new frame of the workspace template whose view works on the record (already in the
  // document's list), given its initial update.
  virtual void CreateFrame(KViewRecord& record) = 0;
  // After the record was read with a known version: the view's frame takes the placement
  // (scaled to the MDI client) and the view updates its scroll bars.
  virtual void ApplyViewRecord(KViewRecord& record) = 0;
  // Before the record is written: the view stores its frame's placement in it.
  virtual void SaveViewPlacement(KViewRecord& record) = 0;
  // The view's frame moves into its quarter of the MDI client.
  virtual void TileIntoQuadrant(KViewRecord& record) = 0;
  // After the record's Reset: the rest of the view's reset (its scroll bars).
  virtual void ResetView(KViewRecord& record) = 0;
  virtual void UpdateFrameTitles() = 0;
  // The view is invalidated and its background erased.
  virtual void InvalidateView(KViewRecord& record) = 0;
  // The main frame's object list bar shows this workspace's roots again / no workspace's.
  virtual void RefillObjectBar() = 0;
  virtual void DetachObjectBar() = 0;
  // The main frame's bars that the workspace commands write to; null while there are none.
  virtual KPlacementBar* GetPlacementBar() { return nullptr; }
  virtual KObjectListBox* GetObjectListBox() { return nullptr; }
  // Every view's frame is prepared for closing and destroyed; each view takes its record out
  // of the document (RemoveViewRecord) as it goes.
  virtual void CloseFrames() = 0;

  // ---- What the editing-state commands ask of every view of the workspace ----
  // Each view ends its zoom-by-drag and zoom-box modes.
  virtual void EndZoomModes() {}
  // Each view sets its mouse cursor again (it follows the edit mode and the drag restriction).
  virtual void RefreshCursors() {}

  // ---- What the view commands ask of a view ----
  // The view's scroll bars follow its projection's centre and world width (the frame's caption
  // follows its name).
  virtual void UpdateScrollBars(KViewRecord& record) { (void)record; }
};

class CPrismalDoc : public CDocument {
  DECLARE_DYNCREATE(CPrismalDoc)
 public:
  // The most views a workspace file may name: more could not be shown as windows of any use.
  static constexpr int kMaxViews = 64;

  // The defaults of every field; edit mode 2 (add). No views.
  CPrismalDoc();
  CPrismalDoc(const CPrismalDoc&) = delete;
  CPrismalDoc& operator=(const CPrismalDoc&) = delete;
  // Deletes every root (the lights list only refers to roots; links keep their documents).
  ~CPrismalDoc() override;

  // The framework's new document, then the quad arrangement.
  BOOL OnNewDocument() override;
  // The workspace file: WORD 1, name, description, WORD view count, the view records in
  // view-list order, the object list, the render link, the environment link. A version other
  // than 1 reads nothing more (the workspace stays empty). More than kMaxViews views is a bad
  // file, refused before any view is made. A failed read frees whatever it read before the
  // failure passes on.
  void Serialize(CArchive& ar) override;
  // Detaches the object bar, sets the closing flag and closes every window; the records go
  // with their views. Then the document's own closing.
  void OnCloseDocument() override;

  // A new workspace's four views: the frames up to four (three more with windows), the view
  // types 1 to 4 in view-list order, each tiled into its quarter, then reset.
  void ArrangeQuadViews();

  // The weight of a curved drag for an element at the distance from the picked element.
  double GetDragFalloff(double distance) const;

  // A private copy for a render on a worker thread: a clone of every root in list order (a
  // clone form's master is the copy of its master), the links' file names, the render camera
  // and the title. No views, an empty lights list. The forms' points and polygons go into the
  // copy's render geometry (KObject::CloneForRender), not into its forms. Owned by the caller.
  // When memory runs out (std::bad_alloc, CMemoryException) nothing of the copy is left and the
  // workspace is as it was.
  CPrismalDoc* CloneForRender();
  // The forms' geometry of a copy made by CloneForRender; null in any other workspace.
  const KRenderGeometry* GetRenderGeometry() const { return m_renderGeometry.get(); }

  // Every camera view looking through the camera is invalidated and redrawn.
  void InvalidateCameraViews(const KCamera* camera);
  // The records of the camera views that look through the camera, in view-list order.
  std::vector<KViewRecord*> GetCameraViews(const KCamera* camera) const;

  // ---- Adding primitives, lathe, extrusion, arrays and new names (scene/workspace_add.cpp,
  // scene/name_counters.cpp) ----
  enum PrimitiveKind { kSphere, kCylinder, kCone, kPlane, kDisk };
  // What a primitive's definition dialog gives; each kind reads the fields it names.
  struct PrimitiveValues {
    double radius = 50.0;
    double topRadius = 50.0;
    double bottomRadius = 50.0;
    double height = 100.0;
    double width = 50.0;
    int divisions = 12;
    int horizontalDivisions = 12;
    int verticalDivisions = 12;
    BOOL makeCenterPoint = FALSE;
    BOOL closeTop = TRUE;
    BOOL closeBottom = TRUE;
  };
  // What the Array dialog gives (kind 0 positional, 1 rotational; rotations in degrees).
  struct ArrayValues {
    int kind = 0;
    int countX = 1, countY = 1, countZ = 1;
    CVector spacing;
    CVector positionJitter;
    CVector rotationJitter;
  };
  // The dialog of a command, shown by the window layer: fills the values and answers whether
  // the user confirmed them.
  using DefinePrimitive = std::function<BOOL(PrimitiveValues& values)>;
  using DefineLathe = std::function<BOOL(int& divisions, BOOL& sealedCenter)>;
  using DefineExtrusion =
      std::function<BOOL(int& divisions, CVector& translation, CVector& scale, CVector& rotation)>;
  // A draw of the user-interface thread's pseudo-random generator (0 to 32767).
  using RandomSource = std::function<int()>;

  // Enable rules: a primitive needs a selection and a first root that is a form that is not
  // read-only; Lathe and Extrude a selected first form at the polygon level with a polygon to
  // sweep; Array a selected first form (clones included).
  BOOL CanAddPrimitive() const;
  BOOL CanSweepPolygon() const;
  BOOL CanMakeArray() const;
  // A primitive added to the first root, after its dialog (a first root that is not a form
  // gets "Can only add primitive to a form object." and no dialog). Confirmed or not, the
  // document is then marked modified and the form's clones follow it.
  void AddPrimitive(PrimitiveKind kind, const DefinePrimitive& define);
  // The selected first form's selected polygons swept into a new layer, after the dialog on the
  // document's settings, which take the values confirmed.
  void Lathe(const DefineLathe& define);
  void Extrude(const DefineExtrusion& define);
  // Copies of the selected first form on a grid of cells, each placed (positional) or turned
  // (rotational) by its cell and jittered by the draws, selected and named "A" + a number.
  // An array that would pass what a workspace file can hold is refused with a message and
  // nothing is made; FALSE then.
  BOOL MakeArray(const ArrayValues& values, const RandomSource& draw);
  // Names for new roots from the program-wide counters, free in this workspace (a camera's or
  // light's name, a form's stored file name); a form file name also free in the form store.
  // Empty, after "Unable to generate unique name", when every number is taken.
  CString MakeCameraName() const;
  CString MakeFormFileName() const;
  CString MakeLightName() const;

  // ---- Views ----
  // The window layer (null: none). Not owned.
  void SetWindows(KWorkspaceWindows* windows) { m_windows = windows; }
  KWorkspaceWindows* GetWindows() const { return m_windows; }
  // The window layer, owned by the document from now on (it goes with the document).
  void AdoptWindows(std::unique_ptr<KWorkspaceWindows> windows) {
    m_ownedWindows = std::move(windows);
    m_windows = m_ownedWindows.get();
  }
  int GetViewCount() const { return int(m_views.size()); }
  KViewRecord& GetViewRecord(int index) { return *m_views.at(std::size_t(index)); }
  // Appends the record of a new view (Window > New, the frame the framework makes first).
  KViewRecord& AddViewRecord();
  // A view that closes takes its record out.
  void RemoveViewRecord(const KViewRecord* record);

  // ---- Fields (read and written directly by the commands, views and dialogs) ----
  CString m_name;
  CString m_description;
  int m_level = kLevelRoot;         // kLevelRoot .. kLevelPolygon (scene/editing.h)
  KObList m_objects;                // the roots: forms, cameras, lights; owned
  KObList m_lights;                 // the lights, rebuilt before each render; not owned
  KRenderLink m_renderLink;         // "RENDER.RDR"
  KEnvironmentLink m_environmentLink;  // "ENVIRONM.ENV"
  int m_falloffType = 0;            // curved drag: 0 off, 1 linear, 2 power, 3 cosine
  double m_falloffRadius = 50.0;
  double m_falloffExponent = 1.0;
  int m_editMode = kModeAdd;        // kModeSelect .. kModeMove
  int m_extrudeDivisions = 1;
  int m_latheDivisions = 12;
  BOOL m_latheSealed = TRUE;
  CVector m_extrudeTranslation{-50.0, 0.0, 0.0};
  CVector m_extrudeScale{1.0, 1.0, 1.0};
  CVector m_extrudeRotation{0.0, 0.0, 0.0};
  int m_dragRestriction = kDragFree;  // kDragFree, kDragHorizontalOnly, kDragVerticalOnly
  KCamera m_renderCamera;           // the camera of the next render
  std::unique_ptr<KRenderGeometry> m_renderGeometry;  // a render copy's forms' geometry
  KDrawable* m_pendingElement = nullptr;  // the polygon add mode is building
  BOOL m_closing = FALSE;

  // ---- Clipboard, clones and join (scene/workspace_clones.cpp, workspace_clipboard.cpp,
  // workspace_join.cpp) ----
  // Every root that has clones refreshes them, without drawing. TRUE when some root had clones.
  BOOL UpdateClones();
  // The clones of the master (only the one given, when it is one of them) take its current
  // geometry, in list order; with redraw each is erased before and drawn after (hints 3 and 1).
  // Nothing happens when the master has no clones.
  void UpdateClones(KRoot* master, KRoot* clone, BOOL redraw);
  // Update Clones: every master's clones; all views repaint when some root had clones.
  void OnEditUpdateClones();

  // Copy writes the selection at the current level into the internal clipboard (at levels 1
  // to 3 only the first selected root's); FALSE when a root could not write its record
  // ("Cut/Copy Failed", nothing pasteable then).
  BOOL OnEditCopy();
  // Copy, then Delete of the selection unless the copy failed.
  void OnEditCut();
  // Pastes the clipboard at the current level: whole roots at level 0 (unselected, at the tail
  // of the object list), else into the first selected root. The clipboard keeps its content.
  void OnEditPaste();
  // Level 0: the later selected forms move into the first selected form that is not a clone
  // and are deleted; levels 1 to 3: every selected root joins its selected elements.
  void OnEditJoin();
  // Gives a form that is not a clone a form file no other such form of the workspace names
  // (reason 1 paste, 2 array, 3 properties, 4 form open, 5 form save as; counter: the first
  // number to try, 0 to start over). FALSE when no name could be made.
  BOOL MakeUniqueObjectName(KRoot* root, int reason, int counter);

  // Enable rules of Cut and Copy, Paste and Join.
  BOOL CanCopySelection() const;
  BOOL CanPasteClipboard() const;
  BOOL CanJoinSelection() const;

  // The workspace's identity within the running program: never 0, never given twice.
  DWORD GetWorkspaceId() const { return m_workspaceId; }

  // ---- Levels, modes and selection (scene/workspace_modes.cpp, workspace_selection.cpp) ----
  // Update hints: what the document asks every view to draw with the hint object.
  enum : int {
    kHintRepaint = 0,
    kHintDraw = 1,
    kHintErase = 3,
    kHintDrawMarker = 4,
    kHintEraseMarker = 5,
    kHintInvertMarker = 6,
    kHintEraseSelection = 7,
    kHintDrawSelection = 8,
    kHintEraseLevel = 9,
    kHintDrawLevel = 10,
    kHintInvertLevel = 11,
  };
  // Sends the hint with the element to every view.
  void SendHint(int hint, KDrawable* element = nullptr) { UpdateAllViews(nullptr, hint, element); }

  // The editing level: asking for the current one only marks the document modified; another
  // leaves a transform mode, narrows the old level's selection to its first member, redraws
  // the markers and reports "Changed to <level name> level".
  void SetLevel(int level);
  // The edit mode 1-5, or kModeLeaveTransform (select mode from a transform mode, else nothing).
  // Ends the current operation first; a mode change ends the old mode's transform of every
  // selected element and begins the new one's, then refreshes the placement bar and cursors.
  void SetMode(int mode);
  // Esc: every view leaves its zoom modes; an element still being built is accepted and drawn,
  // or (refused by the first selected root) erased and destroyed. Without a selected root it
  // stays pending.
  void OnEndOperation();
  // Sets the modified flag (once) and has every frame refresh its caption.
  void MarkModified();
  // The placement bar shows the transform value of the selection's first element for the mode.
  void UpdatePlacementBar();

  // The first selected root of the object list (null: none).
  KRoot* GetFirstSelectedRoot() const;
  // At level 0 every root, else the selected roots, in list order.
  std::vector<KRoot*> GetCandidateRoots() const;
  // The root's list at the current level (null when the root has none).
  KObList* GetLevelList(KRoot* root) const { return root ? root->GetList(m_level) : nullptr; }
  // The selection at the current level: the selected roots at level 0, else the selected
  // elements of the selected roots' level lists; in list order.
  std::vector<KDrawable*> GetSelection() const;
  // The OR of the query over the selection at the current level (FALSE when it is empty).
  BOOL ForEachSelected(BOOL (KDrawable::*query)() const) const;
  // Whether something is selected at the current level.
  BOOL HasSelectedComponents() const;

  // The object list bar: refilled from the roots (level 0 enables it), one entry added, an
  // entry replaced (its text may have changed), or the selection copied to the list box (TRUE)
  // or from it to the roots (FALSE).
  void FillObjectList();
  void AddToObjectList(KRoot* root);
  void ReplaceObjectListEntry(KRoot* root);
  void SyncObjectListSelection(BOOL toListBox);

  // The selection commands.
  void OnEditSelectAll();
  void OnEditInvertSelection();
  void OnSelectAllComponents();
  // Deletes the selection at the current level; at level 0 a master asks before it goes, and
  // takes its clones with it.
  void OnEditDelete();
  // A clone leaves its master's count; a master asks whether it may go and, on Yes, its
  // clones are removed. FALSE: the root must stay.
  BOOL ConfirmDeleteMaster(KRoot* root);
  // The curved-drag dialog's values on OK.
  void OnModeCurvedDrag(int falloffType, double radius, double exponent);
  // kDragFree, kDragHorizontalOnly or kDragVerticalOnly; the views' cursors follow.
  void SetDragRestriction(int restriction);
  void OnViewRedrawAll();

  // Enable rules of the commands.
  BOOL CanSetLevel(int level) const;
  BOOL CanSelectAll() const;
  BOOL CanInvertSelection() const;

  // ---- Centring on the selection (scene/workspace_extent.cpp) ----
  // Every parallel view, or only the one given (when it is one), is centred on the box of the
  // selection at the current level; with zoom its view width becomes the box's extent across
  // the window, widened to the window's proportions. 0 on success; 1 when too little is
  // selected (with zoom: a box that is flat on some axis; without: nothing), and then no view
  // changes.
  int GetSelectionExtent(BOOL zoom, KViewRecord* view = nullptr);

  // ---- Form files, properties and centring all views (scene/workspace_forms.cpp) ----
  // The file dialog of Form Open (open TRUE) and Form Save As, shown by the window layer: it
  // starts on the file and in the folder given, and answers whether a path was chosen (chosen).
  using ChooseFormFile =
      std::function<BOOL(BOOL open, const CString& initialFile, const CString& initialFolder, CString& chosen)>;
  // The form Form Open reads into: the object list's first root when it is selected, a form and
  // not a clone (null otherwise).
  KObject* GetFormToOpen() const;
  // Whether some selected root is a form that is not a clone (Form Save and Save As).
  BOOL CanSaveForms() const;
  // The chosen form file replaces the form's geometry, and the form takes the file's external
  // name. The file is read into a form of its own first: a file that cannot be opened or read
  // throws its exception and leaves the form, its name and its file name as they were. A file
  // another form of the workspace already uses is refused with its message.
  void OnFormOpen(const ChooseFormFile& choose);
  // Every selected form that is not a clone writes its form file (each file replaced only once
  // it is complete). A failed write throws and the later forms are not written.
  void OnFormSave();
  // For each selected form that is not a clone, in list order: a new file name asked for and
  // the form written there. Cancel skips the form; a failed write gives the form its previous
  // file name back and throws.
  void OnFormSaveAs(const ChooseFormFile& choose);

  // Whether some item of the selection at the current level has properties.
  BOOL CanEditProperties() const;
  // The properties of every item of the selection; the document is marked modified even when
  // nothing changed, and all views repaint when something did.
  void OnEditProperties();
  // The sheet of one item (at level 0 the root itself). A form's sheet may change its master:
  // the clone counts follow and a new clone takes its master's geometry. TRUE: views must be
  // repainted.
  BOOL EditItemProperties(KRoot* root, int level, KDrawable* item);

  // Every parallel view centred, or centred and zoomed, on the selection, with the status text
  // of the outcome.
  void OnCenterObjectAll();
  void OnZoomObjectAll();

 private:
  // The root leaves the scene: erased, out of the object list (and its count), out of the
  // list box, destroyed. Views that look through it as a camera look through none.
  void DestroyRoot(KRoot* root);

 public:
  // ---- Clipboard, clones and join: their own steps ----
  static DWORD NewWorkspaceId();
  // Level-0 paste of one root read from the clipboard; FALSE ends the paste.
  BOOL PasteRoot(CArchive& ar, int kind, BOOL fromOtherWorkspace);
  DWORD m_workspaceId = NewWorkspaceId();

 private:
  // A new record, with its frame when there are windows.
  KViewRecord& CreateView();
  // The object list's record: every member a form, camera or light, each root once.
  void ReadRoots(CArchive& ar);
  // Roots that the file names only inside other records (a camera of a view record, a master
  // inside a clone's record) join the object list, so each has its owner.
  void AdoptUnlistedRoots();

  std::vector<std::unique_ptr<KViewRecord>> m_views;
  KWorkspaceWindows* m_windows = nullptr;
  std::unique_ptr<KWorkspaceWindows> m_ownedWindows;
};

// Test seam: called by CloneForRender before it copies each root, with the root's index in the
// object list; a hook that throws std::bad_alloc stands for memory running out there. Empty: none.
void SetRenderCopyHook(std::function<void(int)> hook);
