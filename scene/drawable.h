// KDrawable, KRoot and KObList: the contract through which views, commands and the renderer use scene objects.
#pragma once
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/oblist.h"
#include "scene/editing.h"
#include "scene/vector.h"

class CArchive;
class CDC;
class KViewTran;
class KBoundingBox;
class KHitRecord;
class KObList;
class KObject;

// Everything that the modelling views draw, select and transform. The record is a single
// WORD 1; selection and the recorded draw modes are never stored.
class KDrawable : public CObject {
  DECLARE_SERIAL(KDrawable)
 public:
  KDrawable() = default;
  ~KDrawable() override = default;

  void Serialize(CArchive& ar) override;

  // The contract in its declaration order; each comment gives the base behaviour.
  virtual CString GetName() const;                                   // empty
  virtual void UpdateGeometry();                                     // nothing
  virtual BOOL Intersect(KHitRecord& hit, int context);              // FALSE
  virtual void Draw(KViewTran& view, CDC& dc, int mode, int context);        // nothing
  virtual void DrawMarker(KViewTran& view, CDC& dc, int mode, int context);  // 5 x 5 square
  virtual void LoadLinks();                                          // nothing
  virtual void UnloadLinks();                                        // nothing
  virtual void SelectComponents();                                   // nothing
  virtual void SetPosition(const CVector& position);                 // nothing
  virtual void SetRotation(const CVector& degrees);                  // nothing
  virtual void SetScale(const CVector& scale);                       // nothing
  virtual int Select(BOOL select);                                   // +1, -1 or 0
  virtual void ExtendBounds(KBoundingBox& box);                      // by GetPosition
  virtual CVector GetPosition() const;                               // (0, 0, 0)
  virtual CVector GetRotation() const;                               // (0, 0, 0)
  virtual CVector GetScale() const;                                  // (0, 0, 0)
  virtual BOOL IsSelected() const;                                   // the selected flag
  virtual BOOL CanSelectComponents() const;                          // FALSE
  virtual BOOL CanRotate() const;                                    // FALSE
  virtual BOOL CanScale() const;                                     // FALSE
  virtual BOOL CanMove() const;                                      // FALSE
  virtual BOOL HasInfo() const;                                      // FALSE
  virtual BOOL HasProperties() const;                                // FALSE
  virtual BOOL ShowProperties();                                     // FALSE (TRUE: changed)
  virtual void ShowInfo();                                           // nothing
  virtual double GetDragWeight() const;                              // 1.0
  virtual void SetDragWeight(double weight);                         // nothing

  // The draw-mode rule that opens every Draw and DrawMarker: mode 10 becomes the recorded
  // mode, and every mode but 7 is recorded. Each returns the mode to draw with.
  int ResolveDrawMode(int mode);
  int ResolveMarkerMode(int mode);
  int GetLastDrawMode() const { return m_lastDrawMode; }
  int GetLastMarkerMode() const { return m_lastMarkerMode; }

 protected:
  // The flag itself, for classes whose selection lives elsewhere (a form's frame, a camera's eye).
  bool m_selected = false;
  BYTE m_lastDrawMode = 1;
  BYTE m_lastMarkerMode = 1;
};

// The top-level objects of a workspace (forms, cameras, lights). Levels: 0 root, 1 point,
// 2 layer, 3 polygon; an element is a member of GetList(level).
class KRoot : public KDrawable {
  DECLARE_SERIAL(KRoot)
 public:
  KRoot() = default;
  ~KRoot() override = default;

  // WORD 1, then the KDrawable record.
  void Serialize(CArchive& ar) override;

  CString GetName() const override;  // empty
  void Draw(KViewTran& view, CDC& dc, int mode, int context) override;  // nothing
  int Select(BOOL select) override;  // as KDrawable

  virtual void SetName(const CString& name);                     // nothing
  virtual CString GetFileName() const;                           // empty
  virtual void SetFileName(const CString& name);                 // nothing
  virtual CString GetFilePath() const;                           // empty
  virtual void SetFilePath(const CString& path);                 // nothing
  virtual BOOL IsForm() const;                                   // FALSE
  virtual BOOL MakeUniqueFileName(int start, int reason);        // FALSE
  virtual void PlaceAt(const CVector& position, double size);    // SetPosition(position)
  virtual BOOL HasSelection(int level) const;                    // FALSE
  virtual BOOL CanPaste(int level, int clipboardKind) const;     // FALSE
  // Storing sets the kind written; loading reads only a kind it accepts.
  virtual BOOL SerializeClipboard(int level, CArchive& ar, int& clipboardKind);  // FALSE
  virtual BOOL CanJoin(int level) const;                         // FALSE
  virtual void Join(int level, KRoot* other);                    // nothing
  virtual void JoinSelected(int level);                          // nothing
  virtual void RecomputeBounds();                                // nothing
  virtual void SelectElementComponents(int level, KDrawable* element);  // element->SelectComponents()
  // The transform protocol: Begin (current value, zero change), each mouse step, End.
  virtual void MoveElement(int level, KDrawable* element, const CVector& position, const CVector& change);  // nothing
  virtual void BeginMove(int level, KDrawable* element, const CVector& position, const CVector& change);   // MoveElement
  virtual void EndMove(int level, KDrawable* element, const CVector& position, const CVector& change);     // MoveElement
  virtual void RotateElement(int level, KDrawable* element, const CVector& rotation, const CVector& change);  // nothing
  virtual void BeginRotate(int level, KDrawable* element, const CVector& rotation, const CVector& change);    // RotateElement
  virtual void EndRotate(int level, KDrawable* element, const CVector& rotation, const CVector& change);      // RotateElement
  virtual void ScaleElement(int level, KDrawable* element, const CVector& scale, const CVector& change);   // nothing
  virtual void BeginScale(int level, KDrawable* element, const CVector& scale, const CVector& change);     // ScaleElement
  virtual void EndScale(int level, KDrawable* element, const CVector& scale, const CVector& change);       // ScaleElement
  virtual BOOL ShowElementProperties(int level, KDrawable* element);  // element->ShowProperties()
  virtual void ShowElementInfo(int level, KDrawable* element);        // element->ShowInfo()
  virtual int GetLevelCount() const;                                  // 0
  // Every root class answers for each level its CanEnterLevel admits; the base has no list.
  virtual KObList* GetList(int level);                                // null
  virtual CString GetLevelName(int level) const;                      // empty
  virtual CString GetElementName(int level, KDrawable* element) const;  // empty
  virtual BOOL CanEnterLevel(int newLevel, int currentLevel) const;   // FALSE
  // pending: the element that add mode is still building (in/out).
  virtual KDrawable* AddElement(const CVector& position, int level, KDrawable*& pending, KViewTran& view);  // null
  virtual void DeleteSelected(int level, KObList& removed);           // nothing
  // A slot that nothing calls, kept so the order of the contract stays whole.
  virtual void ReservedHook(int level, KDrawable* element, const CVector& a, const CVector& b);  // nothing
  virtual void ClearPolygonMarks(int level);                          // nothing
  virtual void MarkPolygonsWithPoint(int level, KDrawable* element);  // nothing
  virtual void DrawLevel(int level, KViewTran& view, CDC& dc, int mode, int context);      // Draw
  virtual void DrawSelection(int level, KViewTran& view, CDC& dc, int mode, int context);  // DrawMarker of GetList(level)
  virtual BOOL ValidateNewElement(int level, KDrawable* element);     // TRUE
  virtual BOOL HasClones() const;                                     // FALSE
  virtual void AddClone();                                            // nothing
  virtual void RemoveClone();                                         // nothing
  virtual void ResetClones();                                         // nothing
  virtual BOOL IsClone() const;                                       // FALSE
  virtual void SetMaster(KObject* master);                            // nothing
  virtual KObject* GetMaster() const;                                 // null
  virtual void RefreshFromMaster();                                   // nothing
  virtual BOOL IsReadOnly() const;                                    // FALSE
  // A copy made by writing this object's record into a memory archive and reading it into a
  // new object of the same class; anything not in the record is the copy's default. Owned by
  // the caller.
  virtual KRoot* Clone();

 protected:
  // Answers of a root that is one element as a whole (a camera, a light): selected only at
  // level 0, pasted only there, its clipboard record (kind 1) its own whole record.
  BOOL HasSelectionAsWhole(int level) const { return level == kLevelRoot && IsSelected(); }
  BOOL SerializeClipboardAsWhole(CArchive& ar, int& clipboardKind);
};

// A list of scene objects that keeps its selected members at its head (unless it keeps its
// order) and counts them. It never deletes its members.
class KObList : public CObList {
  DECLARE_SERIAL(KObList)
 public:
  KObList() = default;
  ~KObList() override = default;

  // The member's Select; the change (+1, -1, 0) goes into the count, and unless the order is
  // kept a newly selected member moves to the head and a deselected one to the tail.
  int Select(KDrawable* member, BOOL select);
  // Recounts from IsSelected and (unless the order is kept) moves each selected member, in
  // list order, to the head.
  void RecountSelection();
  // Keeps the first selected member and deselects the later ones (moving them to the tail).
  void KeepFirstSelected();
  void MoveToHead(KDrawable* member);

  int GetSelectedCount() const { return m_selectedCount; }
  void SetSelectedCount(int count) { m_selectedCount = count; }
  BOOL GetKeepOrder() const { return m_keepOrder; }
  void SetKeepOrder(BOOL keep) { m_keepOrder = keep; }

  // The record of an object list whose members must all be of one class: a member of another
  // class, or a null one, is a damaged file (CArchiveException::badClass). Members are appended
  // as they are read, so an owner that deletes its members also frees those of a failed read.
  void SerializeOf(CArchive& ar, const CRuntimeClass* memberClass);
  // The same record for a list that owns its members: each must also be an object new to the
  // stream. A back-reference names an object that already has an owner (this list, or another
  // list of the stream), which would then be freed twice; it is refused (badIndex) before it
  // is appended, so a read that fails later leaves only members this list alone owns.
  void SerializeOwned(CArchive& ar, const CRuntimeClass* memberClass);

 private:
  void ReadMembers(CArchive& ar, const CRuntimeClass* memberClass, bool owned);

  int m_selectedCount = 0;
  BOOL m_keepOrder = FALSE;
};

// The property sheets are shown by the window layer; the scene supplies their data. An
// information sheet: its title, the help context of its one page and its lines ("label\tvalue").
struct KInfoSheet {
  CString title;
  int helpContext = 0;
  std::vector<CString> lines;
};
// Shows the sheet through the EditHook<KInfoSheet> of the window layer (nothing without one);
// the sheet changes nothing, so its answer is not used.
void RunInfoSheet(const KInfoSheet& sheet);

// Registers KDrawable, KRoot and KObList (the element classes register in RegisterSceneClasses).
void RegisterDrawableClasses();
