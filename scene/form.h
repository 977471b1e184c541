// KObject: a form, the workspace's polygon mesh, with its frame, form file, masters and clones, and primitive generators.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/archive.h"
#include "scene/axis.h"
#include "scene/boundingbox.h"
#include "scene/drawable.h"
#include "scene/filename.h"
#include "scene/layer.h"
#include "scene/point.h"
#include "scene/polygon.h"

class KObject;
class KRenderGeometry;

// What the "Form Properties" sheet shows and edits.
struct KFormSheet {
  CString name;
  BOOL quickDraw = FALSE;
  // The master chosen on the general page; null: not a clone.
  KObject* master = nullptr;
  // A form with clones cannot become a clone itself.
  BOOL hasClones = FALSE;
  // The forms that may be chosen as master (the workspace's other forms that are not clones).
  std::vector<KObject*> masterChoices;
  // Shown while the form is not (to become) a clone.
  CString externalName;
  CString externalDescription;
  std::vector<CString> infoLines;
};
// Shown by the EditHook<KFormSheet> of the window layer; on OK the sheet holds the new values.

class KObject : public KRoot {
  DECLARE_SERIAL(KObject)
 public:
  // Empty, unnamed, not a clone, form file "FORM.FRM".
  KObject();
  KObject(const KObject&) = delete;
  KObject& operator=(const KObject&) = delete;
  // Deletes every point and layer. The master's clone count is the document's business.
  ~KObject() override;

  // The workspace's form record: SerializeEx with external TRUE and raw master FALSE.
  void Serialize(CArchive& ar) override;

  // ---- Drawable and root contract ----
  CString GetName() const override { return m_name; }
  // Unit vertex normals into every point's camera-space vector ((0,0,0) for an unused point).
  void UpdateGeometry() override;
  BOOL Intersect(KHitRecord& hit, int context) override;
  // The frame's glyph, then the box (modes 5 and 7, or quick draw) or every layer's outlines.
  void Draw(KViewTran& view, CDC& dc, int mode, int context) override;
  // The frame's marker.
  void DrawMarker(KViewTran& view, CDC& dc, int mode, int context) override;
  void LoadLinks() override;
  void UnloadLinks() override;
  // The frame's world values, then the box's corners to world space.
  void SetPosition(const CVector& position) override;
  void SetRotation(const CVector& degrees) override;
  // Selects the frame through the frame list.
  int Select(BOOL select) override;
  // By the eight world corners of the form's box (computed first when not valid).
  void ExtendBounds(KBoundingBox& box) override;
  CVector GetPosition() const override { return m_frame.GetPosition(); }
  CVector GetRotation() const override { return m_frame.GetRotation(); }
  BOOL IsSelected() const override { return m_frame.IsSelected(); }
  BOOL CanRotate() const override { return TRUE; }
  BOOL CanScale() const override { return TRUE; }
  BOOL CanMove() const override { return TRUE; }
  BOOL HasInfo() const override { return FALSE; }
  // The sheet is ShowFormProperties, called by the document.
  BOOL HasProperties() const override { return TRUE; }
  void ShowInfo() override {}

  void SetName(const CString& name) override { m_name = name; }
  // The form file name as stored (relative to the data folder unless absolute).
  CString GetFileName() const override { return m_fileName.GetName(); }
  void SetFileName(const CString& name) override { m_fileName.SetName(name); }
  CString GetFilePath() const override { return m_fileName.GetFullPath(); }
  void SetFilePath(const CString& path) override { m_fileName.SetName(path); }
  BOOL IsForm() const override { return TRUE; }
  // Numbers the form file (and, unless reason is 3, the name) with the tag of the reason:
  // 1 "C" paste, 2 "A" array, 3 "P" properties, others "X"; reasons 4 and 5 refuse with their
  // messages. FALSE also when every number up to 9999 names an existing file (the names are
  // then left as they were).
  BOOL MakeUniqueFileName(int start, int reason) override;
  // Box reset, extended by every point's local position and the frame's local position,
  // corners to world space, valid.
  void RecomputeBounds() override;
  BOOL HasClones() const override { return m_cloneCount != 0; }
  void AddClone() override { ++m_cloneCount; }
  void RemoveClone() override { --m_cloneCount; }
  void ResetClones() override { m_cloneCount = 0; }
  BOOL IsClone() const override { return m_masterId != 0; }
  void SetMaster(KObject* master) override;
  // Null for a clone read from a raw record until the document resolves its identity.
  KObject* GetMaster() const override { return m_pMaster; }
  // A private copy of the master's geometry, placed by this form's own frame.
  void RefreshFromMaster() override;
  BOOL IsReadOnly() const override { return IsClone(); }
  // Same frame, names, form file name, quick-draw flag, clone count, master and geometry.
  KRoot* Clone() override;
  // The same copy as Clone gives, made member by member instead of through a memory
  // archive (for the render's private copy of a workspace). A form whose lists are not
  // consistent (a polygon or a listed point met twice, spare members) is copied by Clone.
  KRoot* CloneDirect();
  // The copy a render works on: the form record, frame, layers and bounds of CloneDirect's
  // copy, with its points and polygons going into the geometry instead (placed by the copy's
  // frame, with the normals UpdateGeometry would give them). The copy's owners in the
  // geometry are the copy and its layers.
  KObject* CloneForRender(KRenderGeometry& geometry);

  // ---- The element lists of the editing levels ----
  // 0 "Form": the frame list; 1 "Point": the points; 2 "Layer": the layers; 3 "Polygon": the
  // first layer's polygons; other levels: the frame list and an empty name.
  int GetLevelCount() const override { return 4; }
  KObList* GetList(int level) override;
  CString GetLevelName(int level) const override;
  CString GetElementName(int level, KDrawable* element) const override;
  BOOL CanEnterLevel(int newLevel, int currentLevel) const override;
  BOOL HasSelection(int level) const override;
  // The first polygon of the first layer when that layer is selected, has polygons and that
  // polygon is selected; else null.
  KPolygon* GetSelectedPolygon() const;

  // ---- Editing at the element levels (form_editing.cpp) ----
  // Level 3: every corner of the polygon selected in the points list; other levels nothing.
  void SelectElementComponents(int level, KDrawable* element) override;
  // A click in add mode (a parallel view takes its third coordinate from the form's origin):
  // level 1 a new selected point, 2 a new selected layer, 3 one more corner of the pending
  // polygon (made in the first layer when there is none): the first point within the pick
  // tolerance, else a new one.
  KDrawable* AddElement(const CVector& position, int level, KDrawable*& pending, KViewTran& view) override;
  // Level 3: a polygon that is not planar leaves its layer, "Polygon must be planar." is shown
  // and the answer is FALSE (the caller deletes it). TRUE otherwise.
  BOOL ValidateNewElement(int level, KDrawable* element) override;
  // The selected elements move into removed (the caller deletes them); deleting points also
  // removes every polygon that uses them.
  void DeleteSelected(int level, KObList& removed) override;
  // The drag steps and their ends (the Begin operations are the drag steps). At the ends a
  // point's local position follows its world one and the polygons it left non-planar become
  // fans; a layer's local values follow its frame.
  void MoveElement(int level, KDrawable* element, const CVector& position, const CVector& change) override;
  void EndMove(int level, KDrawable* element, const CVector& position, const CVector& change) override;
  void RotateElement(int level, KDrawable* element, const CVector& rotation, const CVector& change) override;
  void EndRotate(int level, KDrawable* element, const CVector& rotation, const CVector& change) override;
  void ScaleElement(int level, KDrawable* element, const CVector& scale, const CVector& change) override;
  void EndScale(int level, KDrawable* element, const CVector& scale, const CVector& change) override;
  // Level 1: the redraw marks of the polygons a point drag changes.
  void ClearPolygonMarks(int level) override;
  void MarkPolygonsWithPoint(int level, KDrawable* element) override;
  // Level 0 the form; level 1 (not in modes 2 and 5) every marked polygon; otherwise nothing.
  void DrawLevel(int level, KViewTran& view, CDC& dc, int mode, int context) override;
  // Level 3 first shows every point's marker (hollow, or erased in mode 3); then the level's.
  void DrawSelection(int level, KViewTran& view, CDC& dc, int mode, int context) override;
  // Level 1: the point's sheet with the numbers of polygons and layers that use it.
  BOOL ShowElementProperties(int level, KDrawable* element) override;
  BOOL CanJoin(int level) const override;
  // Level 0: this form's points and layers move into the other form, keeping their world places.
  void Join(int level, KRoot* other) override;
  // Level 1 merges coincident selected points (within 0.00001), level 2 the selected layers
  // into the first of them.
  void JoinSelected(int level) override;
  // Clipboard kinds: 1 the form (level 0), 3 selected points (1), 4 the first layer with its
  // points (2), 2 the first layer's selected polygons with their points (3). Loading reads only
  // the kind of its level and answers FALSE, reading nothing, for any other.
  BOOL CanPaste(int level, int clipboardKind) const override;
  BOOL SerializeClipboard(int level, CArchive& ar, int& clipboardKind) override;

  // ---- Records and form files ----
  // The form record; then the geometry inline (external FALSE), or from/into the form file
  // (external TRUE; a clone reads its master's file and writes none). raw master: the master
  // as its DWORD identity, for records read back in the same running program.
  void SerializeEx(CArchive& ar, BOOL external, BOOL rawMaster);
  // The geometry stream: the whole of a form file. Loading appends and then carries everything
  // to world space through the frame.
  void SerializeGeometry(CArchive& ar);
  // Writes the geometry stream as a form file: into a temporary file beside it that replaces
  // the file only once it is complete. Throws the file or archive exception of a failure.
  // Within a save (a workspace's), the finished temporary joins that save and replaces the
  // file only when the whole save commits.
  void WriteFormFile(const CString& path, CSaveTransaction* transaction = nullptr);
  // Reads a form file's geometry stream into this form (appending). A file that cannot be
  // opened or read shows "Unable to load the external form object " + path + "." and answers
  // FALSE, keeping what was read; a damaged stream shows the same message and leaves the
  // form without geometry.
  BOOL ReadFormFile(const CString& path);
  // A form file that exists but could not be read is kept on disk: saving the workspace does
  // not replace it with the empty form it left, only with geometry the user has given since.
  BOOL IsKeepingUnreadFormFile() const { return m_keepUnreadFormFile; }

  // ---- Geometry ----
  // Deletes every point and layer; the emptied lists' selected counts become 0.
  void DeleteGeometry();
  // Every point to world space and every layer's frame placed under the form's frame.
  void UpdateWorld();
  // Every point's local position and every layer's local values recomputed in the frame.
  void UpdateLocal(const KAxis& frame);
  void ToCamera(const KCamera& camera);

  // ---- Primitive generators (local coordinates of the form; each adds a new layer) ----
  void AddDisk(double radius, int divisions, BOOL makeCenterPoint);
  void AddCone(double radius, double height, int divisions, BOOL closeBottom);
  void AddCylinder(double topRadius, double bottomRadius, double height, int divisions, BOOL closeTop,
                   BOOL closeBottom);
  void AddSphere(double radius, int horizontalDivisions, int verticalDivisions);
  void AddPlane(double width, double height, int horizontalDivisions, int verticalDivisions);
  // Sweep every selected polygon of the first layer; return the new layer ("Lathe Group",
  // "Extrusion Group"). The extrusion also adds the "Back Face Group" layer.
  KLayer* AddLathe(int divisions, BOOL sealedCenter);
  KLayer* AddExtrusion(int divisions, const CVector& translation, const CVector& scale, const CVector& rotation);

  // ---- Properties ----
  // "Form Properties": TRUE when the quick-draw flag changed (never on Cancel). On OK the form
  // takes the name, the master (SetMaster; the document keeps the counts), the flag and the
  // external texts.
  BOOL ShowFormProperties(const std::vector<KObject*>& masterChoices);
  KFormSheet GetSheet(const std::vector<KObject*>& masterChoices) const;
  // TRUE when the quick-draw flag changed.
  BOOL ApplySheet(const KFormSheet& sheet);
  // The information page: "File Name", "Points", "Polygons", "Layers", "Is Cloned", each
  // followed by "\t" and its value.
  std::vector<CString> GetInfoLines() const;

  // ---- Fields ----
  KAxis& GetFrame() { return m_frame; }
  const KAxis& GetFrame() const { return m_frame; }
  KObList& GetLayers() { return m_layers; }
  const KObList& GetLayers() const { return m_layers; }
  KObList& GetPoints() { return m_points; }
  const KObList& GetPoints() const { return m_points; }
  KBoundingBox& GetBoundingBox() { return m_box; }
  void InvalidateBounds() { m_box.SetValid(FALSE); }
  BYTE GetQuickDraw() const { return m_quickDraw; }
  void SetQuickDraw(BYTE on) { m_quickDraw = on; }
  const CString& GetExternalDescription() const { return m_externalDescription; }
  const CString& GetExternalName() const { return m_externalName; }
  void SetExternalDescription(const CString& text) { m_externalDescription = text; }
  void SetExternalName(const CString& text) { m_externalName = text; }
  WORD GetCloneCount() const { return m_cloneCount; }
  KFormFileName& GetFormFileName() { return m_fileName; }
  const CString& GetRenameStem() const { return m_renameStem; }
  const KFormFileName& GetFileStem() const { return m_fileStem; }
  LONG GetRenameCounter() const { return m_renameCounter; }

  // The form's identity within the running program: a serial number given at construction,
  // never 0 and never given twice. Raw records name a master by it.
  DWORD GetSerial() const { return m_serial; }
  // The master's identity (0: not a clone); kept when the master itself is not known here.
  DWORD GetMasterId() const { return m_masterId; }

 private:
  // What a rotation or a scale step does once the element holds its new value.
  void FollowTurnOrScale(int level, KDrawable* element);
  // What ending a rotation or a scale does once the element holds its new value.
  void SettleTurnOrScale(int level, KDrawable* element, const CVector& change);
  // The form record after the master, when loading: clone count, flag, name and the geometry.
  void SerializeRest(CArchive& ar, BOOL external);
  // A new form with this one's record (file name, frame, master, clone count, flag, names) and
  // its layers without polygons: the start of a direct copy.
  std::unique_ptr<KObject> CopyRecordAndLayers() const;
  // Parts of the geometry read. Each list member is owned once: a layer that is not new in
  // the stream, a polygon named by two layers, a point named twice or one from outside the
  // stream is left out (answer false: the stream is inconsistent).
  bool ReadLayers(CArchive& ar);
  bool ReadPoints(CArchive& ar, const KPointLoadScope& created);
  // The points the read created that the points list left out are appended to it.
  void AdoptPoints(KPointLoadScope& created);
  // Whether every corner of every polygon is one of this form's points.
  bool OwnsAllCorners() const;
  // A new layer named so, appended to the layers and placed under the form's frame.
  KLayer* NewLayer(const CString& name);
  // A new point at the local position, appended to the points and carried to world space.
  KPoint* NewPoint(const CVector& local);
  // The layer the lathe and extrusion take their profiles from (the layer list's head).
  KLayer* GetFirstLayer() const;

  KAxis m_frame;
  KObList m_layers;
  KObList m_points;
  KObList m_spare;
  KObList m_frameList;
  KBoundingBox m_box;
  BYTE m_quickDraw = 0;
  CString m_name;
  CString m_renameStem;
  KFormFileName m_fileStem{CString("FORM.FRM")};
  LONG m_renameCounter = 0;
  KFormFileName m_fileName{CString("FORM.FRM")};
  CString m_externalDescription;
  CString m_externalName;
  KObject* m_pMaster = nullptr;
  // While a workspace record is read: the master was written in full inside this form's record.
  bool m_masterReadInFull = false;
  DWORD m_masterId = 0;
  WORD m_cloneCount = 0;
  BOOL m_keepUnreadFormFile = FALSE;
  DWORD m_serial;
};

void RegisterFormClasses();
