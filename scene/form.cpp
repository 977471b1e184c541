// KObject: the form's record and geometry stream, form files, masters and clones, bounds, drawing and unique names.
#include "scene/form.h"


#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_set>

#include "platform/core/edit_hook.h"
#include "platform/core/file.h"
#include "platform/core/message_box.h"
#include "platform/core/path.h"
#include "platform/core/safe_save.h"
#include "scene/camera.h"
#include "scene/viewtran.h"

// Keeps a polygon mesh in step with its record, its form file and its master. Records pass through
// SerializeEx, which handles the names, frame and master link, then hands the geometry to
// SerializeGeometry, either inline or through WriteFormFile and ReadFormFile. Clone and
// RefreshFromMaster reuse the same stream over a memory file. The form owns the points and layers
// in its lists, while polygons merely refer to points, so loading checks that every member ends up
// with one owner. Points and layers keep local values that are carried to world space through the
// frame, and the box is recomputed on demand once it is marked invalid.
IMPLEMENT_SERIAL(KObject, KRoot, 0)

void RegisterFormClasses() { CRuntimeClass::Register(RUNTIME_CLASS(KObject)); }

namespace {
constexpr int kFormFileBuffer = 4096;
constexpr int kRefreshBuffer = 512;

// Identities are never given twice in one run, so a raw record can never name a form that
// took the place of a deleted one.
DWORD NextSerial() {
  // The counter is shared by all forms and starts at 1, because an identity of 0 means "no master"
  // in m_masterId. After 4294967295 is handed out the counter wraps to 0 and stays there, so each
  // later request throws instead of reusing a number.
  static std::atomic<DWORD> next{1};
  DWORD serial = next.load();
  do {
    if (serial == 0) AfxThrowMemoryException();  // all 2^32 - 1 identities used up
  } while (!next.compare_exchange_weak(serial, serial + 1));
  return serial;
}

// The cast is unchecked: a list must hold nothing but T. The geometry readers guarantee this by
// passing the expected runtime class to ReadObject.
template <class T>
T* As(CObject* o) {
  return static_cast<T*>(o);
}
}  // namespace

KObject::KObject() : m_serial(NextSerial()) {
  // The frame list holds the address of a member, not a heap object. It lets level 0 offer a list
  // like the other levels, and its entry must never be deleted.
  m_frameList.SetKeepOrder(TRUE);
  m_frameList.AddTail(&m_frame);
}

KObject::~KObject() {
  DeleteGeometry();
  m_frameList.RemoveAll();
}

void KObject::Serialize(CArchive& ar) { SerializeEx(ar, TRUE, FALSE); }

// ---- Drawable and root contract ----

void KObject::UpdateGeometry() {
  for (POSITION pos = m_points.GetHeadPosition(); pos;) As<KPoint>(CObList::GetNext(pos))->SetCameraVector(CVector());
  for (POSITION pos = m_layers.GetHeadPosition(); pos;) As<KLayer>(CObList::GetNext(pos))->UpdateGeometry();
  for (POSITION pos = m_points.GetHeadPosition(); pos;) {
    KPoint* point = As<KPoint>(CObList::GetNext(pos));
    CVector normal = point->GetCameraVector();
    normal.Normalize();
    point->SetCameraVector(normal);
  }
}

// Layers are asked in list order and the first one to report a hit ends the search. The form
// enters itself in the hit record only then.
BOOL KObject::Intersect(KHitRecord& hit, int context) {
  for (POSITION pos = m_layers.GetHeadPosition(); pos;) {
    if (As<KLayer>(CObList::GetNext(pos))->Intersect(hit, context)) {
      hit.m_form = this;
      return TRUE;
    }
  }
  return FALSE;
}

void KObject::Draw(KViewTran& view, CDC& dc, int mode, int context) {
  // The resolved mode only decides between box and outlines. The frame, box and layers are given
  // the mode as it came in.
  int effective = ResolveDrawMode(mode);
  bool asBox = effective == kDrawInvert2 || effective == kDrawUnrecorded || m_quickDraw;
  // The bounds must be current before the camera step below, since that step carries the box's
  // corners along with the points.
  if (asBox && !m_box.IsValid()) RecomputeBounds();
  if (view.IsCameraView() && view.GetCamera()) {
    const KCamera& camera = *view.GetCamera();
    ToCamera(camera);
    if (asBox) m_box.ToCamera(camera);
  }
  // The parts resolve a mode of 10 from their own recorded modes.
  m_frame.Draw(view, dc, mode, context);
  if (asBox) {
    m_box.Draw(view, dc, mode, context);
  } else {
    for (POSITION pos = m_layers.GetHeadPosition(); pos;)
      As<KLayer>(CObList::GetNext(pos))->DrawOutlines(view, dc, mode, context);
  }
}

void KObject::DrawMarker(KViewTran& view, CDC& dc, int mode, int context) {
  m_frame.DrawMarker(view, dc, mode, context);
}

void KObject::LoadLinks() {
  for (POSITION pos = m_layers.GetHeadPosition(); pos;) As<KLayer>(CObList::GetNext(pos))->LoadLinks();
}

void KObject::UnloadLinks() {
  for (POSITION pos = m_layers.GetHeadPosition(); pos;) As<KLayer>(CObList::GetNext(pos))->UnloadLinks();
}

void KObject::SetPosition(const CVector& position) {
  m_frame.SetPosition(position);
  // The box is placed after the frame has moved because it takes its world corners from the frame.
  // Its local extents are left alone.
  m_box.ToWorld(m_frame);
}

void KObject::SetRotation(const CVector& degrees) {
  m_frame.SetRotation(degrees);
  m_box.ToWorld(m_frame);
}

int KObject::Select(BOOL select) { return m_frameList.Select(&m_frame, select); }

void KObject::ExtendBounds(KBoundingBox& box) {
  if (!m_box.IsValid()) RecomputeBounds();
  if (m_box.GetMin().x > m_box.GetMax().x) return;  // empty
  for (int i = 0; i < 8; ++i) box.Extend(m_box.GetCorner(i).GetWorld());
}

void KObject::RecomputeBounds() {
  m_box.Reset();
  for (POSITION pos = m_points.GetHeadPosition(); pos;) m_box.Extend(As<KPoint>(CObList::GetNext(pos))->GetLocal());
  // Including the frame's own position gives a form without points a box too, instead of the empty
  // one that ExtendBounds skips.
  m_box.Extend(m_frame.GetLocalPosition());
  m_box.UpdateCorners();
  m_box.ToWorld(m_frame);
  m_box.SetValid(TRUE);
}

// Pointer and identity are set together so that IsClone, which looks only at the identity, agrees
// with GetMaster. The clone counts of the old and new master are not touched.
void KObject::SetMaster(KObject* master) {
  m_pMaster = master;
  m_masterId = master ? master->m_serial : 0;
}

void KObject::RefreshFromMaster() {
  // A form that is its own master must stop here, or DeleteGeometry would destroy the source
  // before it is copied. The deletion itself is needed because loading appends to the lists.
  if (!m_pMaster || m_pMaster == this) return;
  DeleteGeometry();
  CMemFile mem(1024);
  {
    CArchive out(&mem, CArchive::store, kRefreshBuffer);
    m_pMaster->SerializeGeometry(out);
    // Closing flushes the archive's buffer into the memory file. This has to happen before the
    // rewind, or the reader would miss the tail of the stream.
    out.Close();
  }
  mem.SeekToBegin();
  CArchive in(&mem, CArchive::load, kRefreshBuffer);
  SerializeGeometry(in);
  in.Close();
}

// The copy is made by storing this form with inline geometry and reading it back, so no form file
// is touched. It keeps the serial from its own construction, as the record does not contain one.
// Until release, the unique_ptr frees the copy if reading throws.
KRoot* KObject::Clone() {
  auto copy = std::make_unique<KObject>();
  CMemFile mem(1024);
  {
    CArchive out(&mem, CArchive::store, kFormFileBuffer);
    SerializeEx(out, FALSE, TRUE);
    out.Close();
  }
  mem.SeekToBegin();
  {
    CArchive in(&mem, CArchive::load, kFormFileBuffer);
    copy->SerializeEx(in, FALSE, TRUE);
    in.Close();
  }
  // Same program, same moment: the raw identity names this form's own master.
  if (copy->m_masterId != 0 && copy->m_masterId == m_masterId) copy->m_pMaster = m_pMaster;
  return copy.release();
}

// ---- Element lists of the editing levels ----

KLayer* KObject::GetFirstLayer() const {
  return m_layers.IsEmpty() ? nullptr : As<KLayer>(m_layers.GetHead());
}

// Never answers null: an unknown level, or the polygon level of a form without layers, falls back
// to the frame list.
KObList* KObject::GetList(int level) {
  switch (level) {
    case kLevelPoint: return &m_points;
    case kLevelLayer: return &m_layers;
    case kLevelPolygon:
      if (KLayer* first = GetFirstLayer()) return &first->GetPolygons();
      break;
    default: break;
  }
  return &m_frameList;
}

CString KObject::GetLevelName(int level) const {
  switch (level) {
    case kLevelRoot: return "Form";
    case kLevelPoint: return "Point";
    case kLevelLayer: return "Layer";
    case kLevelPolygon: return "Polygon";
    default: return CString();
  }
}

CString KObject::GetElementName(int level, KDrawable* element) const {
  if (level == kLevelRoot) return m_name;
  return element ? element->GetName() : CString();
}

// Polygons can be reached only by way of the layer level with a layer selected: going from 1 to 3
// is refused, from 2 to 3 allowed. Leaving level 0 needs the form itself to be selected. A clone
// refuses everything, as its geometry belongs to its master.
BOOL KObject::CanEnterLevel(int newLevel, int currentLevel) const {
  if (IsReadOnly()) return FALSE;
  switch (currentLevel) {
    case 0: return IsSelected() && (newLevel == 1 || newLevel == 2);
    case 1: return newLevel == 1 || newLevel == 2;
    case 2: return newLevel == 1 || newLevel == 2 || (newLevel == 3 && m_layers.GetSelectedCount() > 0);
    case 3: return TRUE;
    default: return FALSE;
  }
}

BOOL KObject::HasSelection(int level) const {
  switch (level) {
    case kLevelRoot: return IsSelected();
    case kLevelPoint: return m_points.GetSelectedCount() > 0;
    case kLevelLayer: return m_layers.GetSelectedCount() > 0;
    case kLevelPolygon: return GetSelectedPolygon() != nullptr;
    default: return FALSE;
  }
}

KPolygon* KObject::GetSelectedPolygon() const {
  KLayer* first = GetFirstLayer();
  if (!first || !first->IsSelected() || first->GetPolygons().IsEmpty()) return nullptr;
  auto* polygon = As<KPolygon>(first->GetPolygons().GetHead());
  return polygon->IsSelected() ? polygon : nullptr;
}

// ---- Records ----

void KObject::SerializeEx(CArchive& ar, BOOL external, BOOL rawMaster) {
  if (ar.IsStoring()) {
    ar << WORD(1);
    ar << m_fileName.GetName();
    m_frame.Serialize(ar);
    if (rawMaster)
      ar << m_masterId;
    else
      ar.WriteObject(m_pMaster);
    ar << m_cloneCount << m_quickDraw << m_name;
    if (!external)
      SerializeGeometry(ar);
    else if (!IsClone() && !(m_keepUnreadFormFile && m_points.IsEmpty() && m_layers.IsEmpty()))
      WriteFormFile(GetFilePath(), ar.GetSaveTransaction());
    return;
  }

  WORD version;
  ar >> version;
  if (version != 1) return;
  ar >> m_fileName.m_strName;
  m_frame.Serialize(ar);
  if (rawMaster) {
    DWORD id;
    ar >> id;
    m_pMaster = nullptr;
    m_masterId = id;
  } else {
    const DWORD before = ar.GetIndexCount();
    m_masterReadInFull = false;
    KObject* master = ReadObjectOf<KObject>(ar);
    SetMaster(master);
    // A master written in full here belongs to no list until the list names it: if the rest
    // of this record fails, nobody else would free it, nor the master's own master when that
    // was written in full inside the master's record.
    if (master && ar.GetIndexCount() != before) {
      m_masterReadInFull = true;
      try {
        SerializeRest(ar, external);
      } catch (...) {
        SetMaster(nullptr);
        m_masterReadInFull = false;
        for (KObject* next = master; next;) {
          KObject* unowned = next;
          next = unowned->m_masterReadInFull ? unowned->m_pMaster : nullptr;
          delete unowned;
        }
        throw;
      }
      return;
    }
  }
  SerializeRest(ar, external);
}

void KObject::SerializeRest(CArchive& ar, BOOL external) {
  ar >> m_cloneCount >> m_quickDraw >> m_name;
  if (!external) {
    SerializeGeometry(ar);
  } else if (!IsClone()) {
    ReadFormFile(GetFilePath());
  } else if (m_pMaster) {
    // A clone takes its geometry from the master's form file. A clone that has only a raw identity
    // has no path to read from and stays without geometry.
    ReadFormFile(m_pMaster->GetFilePath());
  }
}

void KObject::SerializeGeometry(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << WORD(1);
    KRoot::Serialize(ar);
    ar << m_externalDescription << m_externalName;
    // Layers go before points, so the points that polygons use are first met inside the polygon
    // records. The loader depends on this order.
    m_layers.SerializeOf(ar, RUNTIME_CLASS(KLayer));
    m_points.SerializeOf(ar, RUNTIME_CLASS(KPoint));
    m_spare.Serialize(ar);
    return;
  }

  WORD version;
  ar >> version;
  if (version != 1) return;
  // The points that polygon records create belong to no list until the points list names
  // them; the scope collects them so that none is lost, whatever the stream holds.
  KPointLoadScope created;
  bool consistent = true;
  try {
    KRoot::Serialize(ar);
    ar >> m_externalDescription >> m_externalName;
    consistent = ReadLayers(ar);
    // ReadPoints stands on the left so that it runs even when the layers were already
    // inconsistent; the stream position must move past the points in either case.
    consistent = ReadPoints(ar, created) && consistent;
    // The spare list is always written empty; members would have no owner here.
    WORD spare;
    ar >> spare;
    if (spare != 0) AfxThrowArchiveException(CArchiveException::badClass);
  } catch (...) {
    // The points read so far are given to the list before the exception goes on, so DeleteGeometry
    // or the destructor can free a partly loaded form.
    AdoptPoints(created);
    UpdateWorld();
    m_box.SetValid(FALSE);
    throw;
  }
  AdoptPoints(created);
  UpdateWorld();
  m_box.SetValid(FALSE);
  // Inconsistency is reported only now, when everything read has an owner and can be freed in the
  // normal way.
  if (!consistent || !OwnsAllCorners()) AfxThrowArchiveException(CArchiveException::badIndex);
}

bool KObject::ReadLayers(CArchive& ar) {
  WORD count;
  ar >> count;
  // Every reference takes at least its two-byte tag.
  if (!ar.CanRead(std::uint64_t(count) * 2)) AfxThrowArchiveException(CArchiveException::endOfFile);
  // Each layer's polygons are new objects of its own (a layer refuses a back-reference), so no
  // polygon can have two owners.
  bool consistent = true;
  for (WORD i = 0; i < count; ++i) {
    const DWORD before = ar.GetIndexCount();
    CObject* member = ar.ReadObject(RUNTIME_CLASS(KLayer));
    if (!member) AfxThrowArchiveException(CArchiveException::badClass);
    // A layer already read has an owner: only a new one is this form's.
    if (ar.GetIndexCount() == before) {
      consistent = false;
      continue;
    }
    m_layers.AddTail(member);
  }
  return consistent;
}

bool KObject::ReadPoints(CArchive& ar, const KPointLoadScope& created) {
  WORD count;
  ar >> count;
  if (!ar.CanRead(std::uint64_t(count) * 2)) AfxThrowArchiveException(CArchiveException::endOfFile);
  // This is a snapshot of the points made by the polygon records; those made in the loop below are
  // recognised by the index count. If polygons made P1 and P2 and the list names P1, P1 and a new
  // P3, then P1 and P3 are added, the repeat is dropped and P2 is left for AdoptPoints.
  std::unordered_set<const CObject*> fromStream(created.GetPoints().begin(), created.GetPoints().end());
  std::unordered_set<const CObject*> listed;
  for (POSITION pos = m_points.GetHeadPosition(); pos;) listed.insert(CObList::GetNext(pos));
  bool consistent = true;
  for (WORD i = 0; i < count; ++i) {
    const DWORD before = ar.GetIndexCount();
    CObject* member = ar.ReadObject(RUNTIME_CLASS(KPoint));
    if (!member) AfxThrowArchiveException(CArchiveException::badClass);
    const bool isNew = ar.GetIndexCount() != before;
    // Each point once, and only the points of this stream: one named twice, or one from
    // outside the stream, would be freed twice.
    if ((!isNew && !fromStream.count(member)) || !listed.insert(member).second) {
      consistent = false;
      continue;
    }
    m_points.AddTail(member);
  }
  return consistent;
}

void KObject::AdoptPoints(KPointLoadScope& created) {
  std::unordered_set<const CObject*> listed;
  for (POSITION pos = m_points.GetHeadPosition(); pos;) listed.insert(CObList::GetNext(pos));
  // Points that polygons use but the points list left out still need their owner.
  for (KPoint* point : created.GetPoints())
    if (listed.insert(point).second) m_points.AddTail(point);
  // The list owns the points from here on, so the scope has to give up its claim or they would
  // have two owners.
  created.Release();
}

// A corner outside the points list would be missed by UpdateWorld and by DeleteGeometry, both of
// which reach points only through that list.
bool KObject::OwnsAllCorners() const {
  std::unordered_set<const CObject*> owned;
  for (POSITION pos = m_points.GetHeadPosition(); pos;) owned.insert(CObList::GetNext(pos));
  for (POSITION pos = m_layers.GetHeadPosition(); pos;) {
    const KObList& polygons = As<KLayer>(CObList::GetNext(pos))->GetPolygons();
    for (POSITION q = polygons.GetHeadPosition(); q;) {
      const KObList& corners = As<KPolygon>(CObList::GetNext(q))->GetPoints();
      for (POSITION c = corners.GetHeadPosition(); c;)
        if (!owned.count(CObList::GetNext(c))) return false;
    }
  }
  return true;
}

// ---- Form files ----

void KObject::WriteFormFile(const CString& path, CSaveTransaction* transaction) {
  if (path.IsEmpty()) AfxThrowFileException(CFileException::badPath, -1, path);
  auto file = std::make_unique<CSafeSaveFile>(path);
  {
    CArchive ar(file.get(), CArchive::store | CArchive::bNoFlushOnDelete, kFormFileBuffer);
    SerializeGeometry(ar);
    ar.Close();
  }
  if (transaction)
    transaction->Add(std::move(file));
  else
    file->Commit();
  m_keepUnreadFormFile = FALSE;
}

BOOL KObject::ReadFormFile(const CString& path) {
  CFile file;
  bool ok = false;
  if (!path.IsEmpty() && file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
    try {
      CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, kFormFileBuffer);
      SerializeGeometry(ar);
      ar.Close();
      file.Close();
      ok = true;
    } catch (const CFileException&) {
      file.Abort();
    } catch (const CArchiveException&) {
      // A damaged form file: what it gave cannot be trusted, so the form stays empty and the
      // workspace goes on opening, as for a missing file.
      file.Abort();
      DeleteGeometry();
    }
  }
  if (!ok) {
    // Its own file, there but unreadable (damaged, or not readable by us), is not overwritten
    // by the next save while the form stays empty; the user may still recover it.
    if (!IsClone() && !path.IsEmpty() && FileExists(path)) m_keepUnreadFormFile = TRUE;
    AfxMessageBox("Unable to load the external form object " + PathForMessage(path) + ".", MB_OK);
    UpdateWorld();
    m_box.SetValid(FALSE);
  }
  return ok ? TRUE : FALSE;
}

// ---- Geometry ----

void KObject::DeleteGeometry() {
  for (POSITION pos = m_points.GetHeadPosition(); pos;) delete As<KPoint>(CObList::GetNext(pos));
  m_points.RemoveAll();
  // The selected counts are kept apart from the list contents and are reset by hand.
  m_points.SetSelectedCount(0);
  for (POSITION pos = m_layers.GetHeadPosition(); pos;) delete As<KLayer>(CObList::GetNext(pos));
  m_layers.RemoveAll();
  m_layers.SetSelectedCount(0);
}

void KObject::UpdateWorld() {
  for (POSITION pos = m_points.GetHeadPosition(); pos;) As<KPoint>(CObList::GetNext(pos))->ToWorld(m_frame);
  for (POSITION pos = m_layers.GetHeadPosition(); pos;) As<KLayer>(CObList::GetNext(pos))->ComputeWorld(m_frame);
}

// The reverse of UpdateWorld: world places stay and local values are derived from them, relative
// to the frame passed in.
void KObject::UpdateLocal(const KAxis& frame) {
  for (POSITION pos = m_points.GetHeadPosition(); pos;) As<KPoint>(CObList::GetNext(pos))->ToLocal(frame);
  for (POSITION pos = m_layers.GetHeadPosition(); pos;) As<KLayer>(CObList::GetNext(pos))->ComputeLocal(frame);
}

void KObject::ToCamera(const KCamera& camera) {
  for (POSITION pos = m_points.GetHeadPosition(); pos;) As<KPoint>(CObList::GetNext(pos))->ToCamera(camera);
}

// ---- Unique form-file names ----

BOOL KObject::MakeUniqueFileName(int start, int reason) {
  if (reason == 4) {
    AfxMessageBox("This form is already open in this workspace.  Use the clipboard or clonening to add multiple copies.");
    return FALSE;
  }
  if (reason == 5) {
    AfxMessageBox("This form is already open in this workspace.  You may not overwrite it while it is open.");
    return FALSE;
  }
  const char tag = reason == 1 ? 'C' : reason == 2 ? 'A' : reason == 3 ? 'P' : 'X';
  // A start of 0 opens a new series and remembers the original names. Later calls with other
  // starts build on these stems, not on the name numbered last, so tags do not pile up.
  if (start == 0) {
    m_fileStem.SetName(m_fileName.GetName());
    m_renameStem = m_name;
    m_renameCounter = 0;
  }
  const CString& stem = m_fileStem.GetName();
  // The folder part ends at the last separator; the name part at the first "." behind it
  // (a "." in a folder name does not count).
  const int b = std::max(stem.ReverseFind('\\'), stem.ReverseFind('/'));
  int d = -1;
  for (int i = b + 1; i < stem.GetLength(); ++i) {
    if (stem[i] == '.') {
      d = i;
      break;
    }
  }
  const CString oldFile = m_fileName.GetName();
  const CString oldName = m_name;
  // The counter holds how many numbers were found taken in this series. If start 0 finds number 1
  // taken it settles on 2 and leaves the counter at 1, so start 1 then begins at 3.
  long long n = (long long)start + m_renameCounter;
  while (n < 9999) {
    CString digits;
    digits.Format("%lld", n + 1);
    // Stem, tag and digits together fill at most eight characters. For "MODELS\TEAPOT.FRM" with
    // tag C, number 1 keeps six letters and gives "MODELS\TEAPOTC1.FRM", while number 12 keeps
    // five and gives "MODELS\TEAPOC12.FRM".
    const int keep = 7 - digits.GetLength();
    const int k = std::min(keep, d - b - 1);
    const int count = b + 1 + k;
    m_fileName.SetName((count >= 1 ? stem.Left(count) : CString()) + tag + digits + ".FRM");
    if (reason != 3) m_name = m_renameStem + " " + tag + digits;
    if (!FileExists(GetFilePath())) return TRUE;
    ++n;
    ++m_renameCounter;
  }
  // No free number: never answer a name that is taken.
  m_fileName.SetName(oldFile);
  m_name = oldName;
  return FALSE;
}

// ---- Properties ----

std::vector<CString> KObject::GetInfoLines() const {
  int polygons = 0;
  for (POSITION pos = m_layers.GetHeadPosition(); pos;)
    polygons += As<KLayer>(CObList::GetNext(pos))->GetPolygons().GetCount();
  CString points, polys, layers;
  points.Format("Points\t%d", m_points.GetCount());
  polys.Format("Polygons\t%d", polygons);
  layers.Format("Layers\t%d", m_layers.GetCount());
  // The last line reports whether other forms use this one as master, taken from the clone count;
  // it does not say whether this form is a clone.
  return {"File Name\t" + m_fileName.GetName(), points, polys, layers,
          CString("Is Cloned\t") + (HasClones() ? "Yes" : "No")};
}

KFormSheet KObject::GetSheet(const std::vector<KObject*>& masterChoices) const {
  KFormSheet sheet;
  sheet.name = m_name;
  sheet.quickDraw = m_quickDraw ? TRUE : FALSE;
  sheet.master = m_pMaster;
  sheet.hasClones = HasClones();
  sheet.masterChoices = masterChoices;
  sheet.externalName = m_externalName;
  sheet.externalDescription = m_externalDescription;
  sheet.infoLines = GetInfoLines();
  return sheet;
}

BOOL KObject::ApplySheet(const KFormSheet& sheet) {
  // Both flags are reduced to 0 or 1 before comparing, so a stored 2 against TRUE counts as
  // unchanged. The comparison must precede the assignment below.
  BOOL changed = (sheet.quickDraw ? 1 : 0) != (m_quickDraw ? 1 : 0);
  m_name = sheet.name;
  SetMaster(sheet.master);
  m_quickDraw = sheet.quickDraw ? 1 : 0;
  m_externalDescription = sheet.externalDescription;
  m_externalName = sheet.externalName;
  return changed;
}

BOOL KObject::ShowFormProperties(const std::vector<KObject*>& masterChoices) {
  KFormSheet sheet = GetSheet(masterChoices);
  // The hook edits a separate sheet, so a cancelled dialog leaves the form as it was.
  if (!RunEditHook(sheet)) return FALSE;
  return ApplySheet(sheet);
}
