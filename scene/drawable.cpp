// The base behaviour of the drawable contract, the root's clone through a memory archive, and KObList.
#include "scene/drawable.h"

#include <memory>

#include "platform/core/archive.h"
#include "platform/core/dc.h"
#include "platform/core/edit_hook.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/numeric.h"
#include "scene/boundingbox.h"
#include "scene/draw_tools.h"
#include "scene/layer.h"
#include "scene/point.h"
#include "scene/polygon.h"
#include "scene/viewtran.h"

// Supplies the behaviour scene objects inherit: mostly empty actions and FALSE or zero answers, so
// a derived class overrides what it supports. KRoot adds defaults for objects made of element
// levels, and clones itself by writing its archive record to memory and reading it back into a new
// object. KObList tracks how many members are selected and, unless its order is fixed, keeps those
// at the front. That count stays right while selection goes through the list; after a change made
// directly on a member it needs a recount.
IMPLEMENT_SERIAL(KDrawable, CObject, 0)
IMPLEMENT_SERIAL(KRoot, KDrawable, 0)
IMPLEMENT_SERIAL(KObList, CObList, 0)

// ---- KDrawable ----

void KDrawable::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The record is a lone version word. The selection flag and the recorded draw modes are not
    // part of it, so loading it leaves them as they were.
    ar << WORD(1);
  } else {
    WORD version;
    ar >> version;  // read and ignored: the part holds nothing else
  }
}

// Turns a requested mode into the one to draw with. Drawing with kDrawInvert and then with
// kDrawRecorded gives kDrawInvert again, while kDrawUnrecorded passes through and leaves the
// memory alone. The memory is one byte, so a mode must fit in 0..255.
int KDrawable::ResolveDrawMode(int mode) {
  if (mode == kDrawRecorded) mode = m_lastDrawMode;
  if (mode != kDrawUnrecorded) m_lastDrawMode = BYTE(mode);
  return mode;
}

// Markers have a memory of their own, so redrawing them does not disturb the mode recorded for the
// object itself.
int KDrawable::ResolveMarkerMode(int mode) {
  if (mode == kDrawRecorded) mode = m_lastMarkerMode;
  if (mode != kDrawUnrecorded) m_lastMarkerMode = BYTE(mode);
  return mode;
}

CString KDrawable::GetName() const { return CString(); }
void KDrawable::UpdateGeometry() {}
BOOL KDrawable::Intersect(KHitRecord&, int) { return FALSE; }
void KDrawable::Draw(KViewTran&, CDC&, int, int) {}

void KDrawable::DrawMarker(KViewTran& view, CDC& dc, int mode, int) {
  // Resolved before the camera-view exit, so the mode is recorded even when no marker is drawn.
  mode = ResolveMarkerMode(mode);
  if (view.IsCameraView()) return;
  CPen* oldPen = view.SetDrawMode(dc, mode, IsSelected() ? kPenRed : kPenBlack);
  double sx, sy;
  view.Project(GetPosition(), sx, sy);
  // With x = 100 the square runs from 98 to 103 and covers pixels 98 to 102. The offsets are added
  // as doubles because an int already saturated at its limit would overflow.
  const int x = SaturateToInt(sx), y = SaturateToInt(sy);
  // A 5 x 5 square (right and bottom edges are left out by the DC); far-off positions saturate.
  const RECT square{SaturateToInt(double(x) - 2.0), SaturateToInt(double(y) - 2.0),
                    SaturateToInt(double(x) + 3.0), SaturateToInt(double(y) + 3.0)};
  if (mode == kDrawInvert || mode == kDrawInvert2 || mode == kDrawOutline) {
    dc.Rectangle(square);  // the mode selected the hollow brush
  } else {
    // The fill uses the brush the mode left selected. SetDrawMode hands back just the old pen, so
    // the brush returns to stock black rather than to a saved one.
    dc.FillRect(square, dc.GetCurrentBrush());
    dc.SelectStockObject(BLACK_BRUSH);
  }
  dc.SelectObject(oldPen);
}

void KDrawable::LoadLinks() {}
void KDrawable::UnloadLinks() {}
void KDrawable::SelectComponents() {}
void KDrawable::SetPosition(const CVector&) {}
void KDrawable::SetRotation(const CVector&) {}
void KDrawable::SetScale(const CVector&) {}

int KDrawable::Select(BOOL select) {
  // Both sides are reduced to true or false, so any nonzero argument means select. The result is
  // the change in the number of selected objects: selecting twice gives 1, then 0, and deselecting
  // gives -1. KObList adds it to its count.
  if (!IsSelected() == !select) return 0;
  m_selected = select != FALSE;
  return select ? 1 : -1;
}

// Adds a single point; a class with an extent has to override this to be held whole.
void KDrawable::ExtendBounds(KBoundingBox& box) { box.Extend(GetPosition()); }
CVector KDrawable::GetPosition() const { return CVector(); }
CVector KDrawable::GetRotation() const { return CVector(); }
CVector KDrawable::GetScale() const { return CVector(); }
BOOL KDrawable::IsSelected() const { return m_selected ? TRUE : FALSE; }
BOOL KDrawable::CanSelectComponents() const { return FALSE; }
BOOL KDrawable::CanRotate() const { return FALSE; }
BOOL KDrawable::CanScale() const { return FALSE; }
BOOL KDrawable::CanMove() const { return FALSE; }
BOOL KDrawable::HasInfo() const { return FALSE; }
BOOL KDrawable::HasProperties() const { return FALSE; }
BOOL KDrawable::ShowProperties() { return FALSE; }
void KDrawable::ShowInfo() {}
double KDrawable::GetDragWeight() const { return 1.0; }
void KDrawable::SetDragWeight(double) {}

// ---- KRoot ----

void KRoot::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << WORD(1);
    KDrawable::Serialize(ar);
  } else {
    WORD version;
    ar >> version;
    // For any other version the nested record is left unread and the archive stays just past the
    // version word.
    if (version == 1) KDrawable::Serialize(ar);
  }
}

CString KRoot::GetName() const { return CString(); }
void KRoot::Draw(KViewTran&, CDC&, int, int) {}
int KRoot::Select(BOOL select) { return KDrawable::Select(select); }

void KRoot::SetName(const CString&) {}
CString KRoot::GetFileName() const { return CString(); }
void KRoot::SetFileName(const CString&) {}
CString KRoot::GetFilePath() const { return CString(); }
void KRoot::SetFilePath(const CString&) {}
BOOL KRoot::IsForm() const { return FALSE; }
BOOL KRoot::MakeUniqueFileName(int, int) { return FALSE; }
// The size is ignored, and the call goes through the virtual SetPosition, so a class that
// overrides that one can already be placed.
void KRoot::PlaceAt(const CVector& position, double) { SetPosition(position); }
BOOL KRoot::HasSelection(int) const { return FALSE; }
BOOL KRoot::CanPaste(int, int) const { return FALSE; }
BOOL KRoot::SerializeClipboard(int, CArchive&, int&) { return FALSE; }

// Copies or pastes the object through its own Serialize. Storing sets the kind to 1; loading any
// other kind returns FALSE before the archive is touched.
BOOL KRoot::SerializeClipboardAsWhole(CArchive& ar, int& clipboardKind) {
  if (ar.IsStoring()) {
    Serialize(ar);
    clipboardKind = 1;
    return TRUE;
  }
  if (clipboardKind != 1) return FALSE;
  Serialize(ar);
  return TRUE;
}
BOOL KRoot::CanJoin(int) const { return FALSE; }
void KRoot::Join(int, KRoot*) {}
void KRoot::JoinSelected(int) {}
void KRoot::RecomputeBounds() {}

void KRoot::SelectElementComponents(int, KDrawable* element) {
  if (element) element->SelectComponents();
}

void KRoot::MoveElement(int, KDrawable*, const CVector&, const CVector&) {}
// First and last steps of a drag default to the plain step, so overriding MoveElement alone covers
// the whole drag. Rotation and scaling follow the same pattern.
void KRoot::BeginMove(int level, KDrawable* element, const CVector& position, const CVector& change) {
  MoveElement(level, element, position, change);
}
void KRoot::EndMove(int level, KDrawable* element, const CVector& position, const CVector& change) {
  MoveElement(level, element, position, change);
}
void KRoot::RotateElement(int, KDrawable*, const CVector&, const CVector&) {}
void KRoot::BeginRotate(int level, KDrawable* element, const CVector& rotation, const CVector& change) {
  RotateElement(level, element, rotation, change);
}
void KRoot::EndRotate(int level, KDrawable* element, const CVector& rotation, const CVector& change) {
  RotateElement(level, element, rotation, change);
}
void KRoot::ScaleElement(int, KDrawable*, const CVector&, const CVector&) {}
void KRoot::BeginScale(int level, KDrawable* element, const CVector& scale, const CVector& change) {
  ScaleElement(level, element, scale, change);
}
void KRoot::EndScale(int level, KDrawable* element, const CVector& scale, const CVector& change) {
  ScaleElement(level, element, scale, change);
}

BOOL KRoot::ShowElementProperties(int, KDrawable* element) {
  return element ? element->ShowProperties() : FALSE;
}
void KRoot::ShowElementInfo(int, KDrawable* element) {
  if (element) element->ShowInfo();
}
int KRoot::GetLevelCount() const { return 0; }
KObList* KRoot::GetList(int) { return nullptr; }
CString KRoot::GetLevelName(int) const { return CString(); }
CString KRoot::GetElementName(int, KDrawable*) const { return CString(); }
BOOL KRoot::CanEnterLevel(int, int) const { return FALSE; }
KDrawable* KRoot::AddElement(const CVector&, int, KDrawable*&, KViewTran&) { return nullptr; }
void KRoot::DeleteSelected(int, KObList&) {}
void KRoot::ReservedHook(int, KDrawable*, const CVector&, const CVector&) {}
void KRoot::ClearPolygonMarks(int) {}
void KRoot::MarkPolygonsWithPoint(int, KDrawable*) {}

// The level is ignored: unless overridden, the whole object is drawn for each level.
void KRoot::DrawLevel(int, KViewTran& view, CDC& dc, int mode, int context) { Draw(view, dc, mode, context); }

// Despite the name, members are not filtered by selection: each one in the level's list is asked
// for its marker, and the default marker shows selection by its red pen.
void KRoot::DrawSelection(int level, KViewTran& view, CDC& dc, int mode, int context) {
  KObList* list = GetList(level);
  if (!list) return;
  for (POSITION pos = list->GetHeadPosition(); pos;) {
    auto* member = static_cast<KDrawable*>(CObList::GetNext(pos));
    if (member) member->DrawMarker(view, dc, mode, context);
  }
}

BOOL KRoot::ValidateNewElement(int, KDrawable*) { return TRUE; }
BOOL KRoot::HasClones() const { return FALSE; }
void KRoot::AddClone() {}
void KRoot::RemoveClone() {}
void KRoot::ResetClones() {}
BOOL KRoot::IsClone() const { return FALSE; }
void KRoot::SetMaster(KObject*) {}
KObject* KRoot::GetMaster() const { return nullptr; }
void KRoot::RefreshFromMaster() {}
BOOL KRoot::IsReadOnly() const { return FALSE; }

// The runtime class makes the copy the same derived type as this object. State that Serialize does
// not carry keeps its constructor value in the copy. The caller owns the result.
KRoot* KRoot::Clone() {
  // Held by a smart pointer because the archive steps below can throw; the half-built copy is then
  // destroyed.
  std::unique_ptr<CObject> made(GetRuntimeClass()->CreateObject());
  auto* copy = dynamic_cast<KRoot*>(made.get());
  if (!copy) AfxThrowNotSupportedException();
  CMemFile file(1024);
  {
    CArchive out(&file, CArchive::store, 4096);
    Serialize(out);
    // Closing flushes the archive's 4096-byte buffer. A 100-byte record would still sit there, so
    // this must come before the rewind and the reading.
    out.Close();
  }
  file.Seek(0, CFile::begin);
  {
    CArchive in(&file, CArchive::load, 4096);
    copy->Serialize(in);
    in.Close();
  }
  made.release();
  return copy;
}

// ---- KObList ----

int KObList::Select(KDrawable* member, BOOL select) {
  // The member must belong to this list, since the count is adjusted before the lookup.
  if (!member) return 0;
  int change = member->Select(select);
  m_selectedCount += change;
  // In A, B, C, selecting C gives C, A, B; selecting B then gives B, C, A; deselecting C gives B,
  // A, C.
  if (change != 0 && !m_keepOrder) {
    if (POSITION pos = Find(member)) {
      RemoveAt(pos);
      if (change > 0)
        AddHead(member);
      else
        AddTail(member);
    }
  }
  return change;
}

// Rebuilds the count from the members' own flags. Moving them to the head one by one reverses the
// selected ones: with B and D selected, A, B, C, D becomes D, B, A, C.
void KObList::RecountSelection() {
  m_selectedCount = 0;
  for (POSITION pos = GetHeadPosition(); pos;) {
    // GetNext has already moved pos on when this node is removed, so the walk never stands on a
    // deleted node.
    POSITION here = pos;
    auto* member = static_cast<KDrawable*>(GetNext(pos));
    if (!member || !member->IsSelected()) continue;
    ++m_selectedCount;
    if (!m_keepOrder) {
      RemoveAt(here);
      AddHead(member);
    }
  }
}

// Relies on a correct count: starting from 3, two members are deselected and the loop stops at 1.
// In a list ordered by Select, the one kept is the most recently selected.
void KObList::KeepFirstSelected() {
  bool keptOne = false;
  // Members moved to the tail are met again, deselected; the walk still ends.
  for (POSITION pos = GetHeadPosition(); pos && m_selectedCount >= 2;) {
    POSITION here = pos;
    auto* member = static_cast<KDrawable*>(GetNext(pos));
    if (!member || !member->IsSelected()) continue;
    if (!keptOne) {
      keptOne = true;
      continue;
    }
    m_selectedCount += member->Select(FALSE);
    if (!m_keepOrder) {
      RemoveAt(here);
      AddTail(member);
    }
  }
}

// Changes the order alone; the member's flag and the selected count stay as they are.
void KObList::MoveToHead(KDrawable* member) {
  if (m_keepOrder || !member) return;
  if (POSITION pos = Find(member)) {
    RemoveAt(pos);
    AddHead(member);
  }
}

void KObList::SerializeOf(CArchive& ar, const CRuntimeClass* memberClass) {
  if (ar.IsStoring())
    CObList::Serialize(ar);
  else
    ReadMembers(ar, memberClass, false);
}

// Storing is the same as in SerializeOf. Loading also refuses an object the archive has already
// produced, since an owning list could otherwise delete it twice.
void KObList::SerializeOwned(CArchive& ar, const CRuntimeClass* memberClass) {
  if (ar.IsStoring())
    CObList::Serialize(ar);
  else
    ReadMembers(ar, memberClass, true);
}

void KObList::ReadMembers(CArchive& ar, const CRuntimeClass* memberClass, bool owned) {
  WORD count;
  ar >> count;
  // Every reference takes at least its two-byte tag.
  if (!ar.CanRead(std::uint64_t(count) * 2)) AfxThrowArchiveException(CArchiveException::endOfFile);
  // Members are appended behind those already present, and the ones read before an exception stay
  // in the list. The selected count is not updated here; RecountSelection does that.
  for (WORD i = 0; i < count; ++i) {
    const DWORD before = ar.GetIndexCount();
    CObject* member = ar.ReadObject(memberClass);
    if (!member) AfxThrowArchiveException(CArchiveException::badClass);
    // A new object takes an index; a back-reference takes none.
    if (owned && ar.GetIndexCount() == before) AfxThrowArchiveException(CArchiveException::badIndex);
    AddTail(member);
  }
}

void RegisterDrawableClasses() {
  CRuntimeClass::Register(RUNTIME_CLASS(KDrawable));
  CRuntimeClass::Register(RUNTIME_CLASS(KRoot));
  CRuntimeClass::Register(RUNTIME_CLASS(KObList));
}

// ---- Information sheets ----

void RunInfoSheet(const KInfoSheet& sheet) {
  // The hook gets a modifiable copy, so changes it makes to the sheet's fields do not reach the
  // caller.
  KInfoSheet shown = sheet;
  RunEditHook(shown);
}
