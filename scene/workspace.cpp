// The workspace document: creation, the quad arrangement, the workspace file, closing, the curved-drag falloff and the copy for a render.
#include "scene/workspace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/exceptions.h"
#include "platform/core/status_text.h"
#include "scene/form.h"
#include "scene/layer.h"
#include "scene/polygon.h"
#include "scene/light.h"

IMPLEMENT_DYNCREATE(CPrismalDoc, CDocument)

CPrismalDoc::CPrismalDoc() {
  // The commands' SetMode(2) has nothing to leave or settle in a new document: the mode is all.
  m_editMode = kModeAdd;
}

CPrismalDoc::~CPrismalDoc() {
  for (POSITION pos = m_objects.GetHeadPosition(); pos;) delete static_cast<KRoot*>(CObList::GetNext(pos));
  m_objects.RemoveAll();
  m_lights.RemoveAll();
}

// ---- Views ----

KViewRecord& CPrismalDoc::AddViewRecord() {
  m_views.push_back(std::make_unique<KViewRecord>());
  return *m_views.back();
}

void CPrismalDoc::RemoveViewRecord(const KViewRecord* record) {
  m_views.erase(std::remove_if(m_views.begin(), m_views.end(),
                               [record](const std::unique_ptr<KViewRecord>& r) { return r.get() == record; }),
                m_views.end());
}

KViewRecord& CPrismalDoc::CreateView() {
  KViewRecord& record = AddViewRecord();
  if (m_windows) m_windows->CreateFrame(record);
  return record;
}

std::vector<KViewRecord*> CPrismalDoc::GetCameraViews(const KCamera* camera) const {
  std::vector<KViewRecord*> out;
  if (!camera) return out;
  for (const auto& record : m_views) {
    const KViewTran& projection = record->GetProjection();
    if (projection.IsCameraView() && projection.GetCamera() == camera) out.push_back(record.get());
  }
  return out;
}

void CPrismalDoc::InvalidateCameraViews(const KCamera* camera) {
  if (!m_windows) return;
  for (KViewRecord* record : GetCameraViews(camera)) m_windows->InvalidateView(*record);
}

// ---- New, arrange, close ----

BOOL CPrismalDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  ArrangeQuadViews();
  return TRUE;
}

void CPrismalDoc::ArrangeQuadViews() {
  // With windows the framework has made the first frame; without, the records start at none.
  const int more = m_windows ? 3 : std::max(0, 4 - GetViewCount());
  for (int i = 0; i < more; ++i) CreateView();

  int type = kViewTop;
  for (auto& record : m_views) {
    if (type > kViewCamera) break;
    record->GetProjection().SetViewType(type++);
  }

  SetStatusText("Arranging workspace windows into a quad-view");

  for (auto& record : m_views) {
    if (m_windows)
      m_windows->TileIntoQuadrant(*record);
    else
      record->TileIntoQuadrant(KViewRecord::kDefaultClientWidth, KViewRecord::kDefaultClientHeight);
  }

  if (!IsModified()) {
    SetModifiedFlag(TRUE);
    if (m_windows) m_windows->UpdateFrameTitles();
  }
  for (auto& record : m_views) {
    record->Reset();
    if (m_windows) m_windows->ResetView(*record);
  }
  SetModifiedFlag(FALSE);
  if (m_windows) m_windows->UpdateFrameTitles();
}

void CPrismalDoc::OnCloseDocument() {
  if (m_windows) m_windows->DetachObjectBar();
  m_closing = TRUE;
  if (m_windows) m_windows->CloseFrames();
  m_views.clear();
  CDocument::OnCloseDocument();
}

// ---- The workspace file ----

void CPrismalDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    if (m_views.size() > 0xFFFF)
      AfxThrowArchiveException(CArchiveException::tooManyEntries, ar.GetFile()->GetFilePath());
    ar << WORD(1) << m_name << m_description << WORD(m_views.size());
    for (auto& record : m_views) {
      if (m_windows) m_windows->SaveViewPlacement(*record);
      record->Serialize(ar);
    }
    m_objects.Serialize(ar);
    m_renderLink.Serialize(ar);
    m_environmentLink.Serialize(ar);
    return;
  }

  WORD version = 0;
  ar >> version;
  if (version != 1) return;

  const int rootsBefore = m_objects.GetCount();
  const std::size_t viewsBefore = m_views.size();
  try {
    ar >> m_name >> m_description;
    WORD count = 0;
    ar >> count;
    if (count > kMaxViews) AfxThrowArchiveException(CArchiveException::badSchema);
    // Each view record takes at least its version word; the object list's count and the two
    // links' names follow. Checked before any view is made for them.
    if (!ar.CanRead(std::uint64_t(count) * 2 + 4)) AfxThrowArchiveException(CArchiveException::endOfFile);
    while (m_views.size() < count) CreateView();
    for (std::size_t i = 0; i < count; ++i) {
      KViewRecord& record = *m_views[i];
      record.Serialize(ar);
      if (m_windows && record.GetVersionRead() != 0) m_windows->ApplyViewRecord(record);
    }
    ReadRoots(ar);
    m_renderLink.Serialize(ar);
    m_environmentLink.Serialize(ar);
    AdoptUnlistedRoots();
  } catch (...) {
    // Everything this read made goes again: the roots it listed or referred to, and the
    // records it made (the window layer discards its frames itself).
    AdoptUnlistedRoots();
    std::unordered_set<const CObject*> dropped;
    while (m_objects.GetCount() > rootsBefore) {
      auto* root = static_cast<KRoot*>(m_objects.RemoveTail());
      dropped.insert(root);
      delete root;
    }
    for (auto& record : m_views)
      if (dropped.count(record->GetProjection().GetCamera())) record->GetProjection().SetCamera(nullptr);
    if (!m_windows && m_views.size() > viewsBefore) m_views.resize(viewsBefore);
    throw;
  }
  if (m_windows) m_windows->RefillObjectBar();
}

void CPrismalDoc::ReadRoots(CArchive& ar) {
  WORD count = 0;
  ar >> count;
  // Every reference takes at least its two-byte tag.
  if (!ar.CanRead(std::uint64_t(count) * 2)) AfxThrowArchiveException(CArchiveException::endOfFile);
  std::unordered_set<const CObject*> listed;
  for (POSITION pos = m_objects.GetHeadPosition(); pos;) listed.insert(CObList::GetNext(pos));
  for (WORD i = 0; i < count; ++i) {
    const DWORD before = ar.GetIndexCount();
    CObject* member = ar.ReadObject(RUNTIME_CLASS(KRoot));
    if (!member) AfxThrowArchiveException(CArchiveException::badClass);
    const bool isNew = ar.GetIndexCount() != before;
    // Only forms, cameras and lights are roots; the bare base class has no levels to edit.
    if (!member->IsKindOf(RUNTIME_CLASS(KObject)) && !member->IsKindOf(RUNTIME_CLASS(KCamera)) &&
        !member->IsKindOf(RUNTIME_CLASS(KLight))) {
      if (isNew) delete member;
      AfxThrowArchiveException(CArchiveException::badClass);
    }
    // A root listed twice would be deleted twice.
    if (!listed.insert(member).second) AfxThrowArchiveException(CArchiveException::badIndex);
    m_objects.AddTail(member);
  }
}

void CPrismalDoc::AdoptUnlistedRoots() {
  std::unordered_set<const CObject*> listed;
  for (POSITION pos = m_objects.GetHeadPosition(); pos;) listed.insert(CObList::GetNext(pos));
  for (auto& record : m_views) {
    const KViewTran& projection = record->GetProjection();
    if (projection.HasDefaultCamera()) continue;
    KCamera* camera = projection.GetCamera();
    if (listed.insert(camera).second) m_objects.AddTail(camera);
  }
  // The list grows while it is walked, so a master's own master is met in turn: the next
  // position is taken only after the member's master has been appended.
  for (POSITION pos = m_objects.GetHeadPosition(); pos; pos = pos->next) {
    auto* root = static_cast<KRoot*>(CObList::GetAt(pos));
    if (!root->IsForm()) continue;
    KObject* master = root->GetMaster();
    if (master && listed.insert(master).second) m_objects.AddTail(master);
  }
}

// ---- Curved drag ----

double CPrismalDoc::GetDragFalloff(double distance) const {
  if (m_falloffType == 0) return 1.0;
  // A radius of 0 (or a negative one, or NaN) leaves only the picked element.
  if (!(m_falloffRadius > 0.0)) return distance == 0.0 ? 1.0 : 0.0;
  const double f = 1.0 - distance / m_falloffRadius;
  if (!(f >= 0.0)) return 0.0;
  double weight = 1.0;
  switch (m_falloffType) {
    case 1: weight = f; break;
    case 2: weight = std::pow(f, m_falloffExponent); break;
    case 3: {
      const double pi = 3.14159265359;
      weight = (std::cos(pi * f + pi) + 1.0) * 0.5;
      break;
    }
    default: break;
  }
  // A negative exponent at the radius gives infinity; a NaN exponent NaN.
  return std::isfinite(weight) ? weight : 0.0;
}

// ---- Copy for a render ----

namespace {
std::function<void(int)>& RenderCopyHook() {
  static std::function<void(int)> hook;
  return hook;
}
}  // namespace

void SetRenderCopyHook(std::function<void(int)> hook) { RenderCopyHook() = std::move(hook); }

CPrismalDoc* CPrismalDoc::CloneForRender() {
  // Memory may run out anywhere below: the copy owns every root made so far, and its
  // destructor frees them when an exception leaves.
  auto copy = std::make_unique<CPrismalDoc>();
  copy->m_renderGeometry = std::make_unique<KRenderGeometry>();
  KRenderGeometry& geometry = *copy->m_renderGeometry;
  // Counted first, so that the geometry's arrays are made once.
  std::size_t owners = 0, points = 0, polygons = 0, corners = 0;
  for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
    auto* root = static_cast<KRoot*>(CObList::GetNext(pos));
    if (!root->IsForm()) continue;
    const auto* form = static_cast<const KObject*>(root);
    points += std::size_t(form->GetPoints().GetCount());
    for (POSITION lp = form->GetLayers().GetHeadPosition(); lp; ++owners) {
      const KObList& list = static_cast<const KLayer*>(CObList::GetNext(lp))->GetPolygons();
      polygons += std::size_t(list.GetCount());
      for (POSITION pp = list.GetHeadPosition(); pp;)
        corners += std::size_t(static_cast<const KPolygon*>(CObList::GetNext(pp))->GetPointCount());
    }
  }
  geometry.Reserve(owners, points, polygons, corners);
  std::unordered_map<const KRoot*, KRoot*> copyOf;
  copyOf.reserve(std::size_t(m_objects.GetCount()));
  int index = 0;
  for (POSITION pos = m_objects.GetHeadPosition(); pos; ++index) {
    auto* root = static_cast<KRoot*>(CObList::GetNext(pos));
    if (RenderCopyHook()) RenderCopyHook()(index);
    // Forms, which hold nearly all of a workspace, leave their points and polygons in the
    // geometry, the compact form the render reads.
    std::unique_ptr<KRoot> clone(root->IsForm() ? static_cast<KObject*>(root)->CloneForRender(geometry) : root->Clone());
    copy->m_objects.AddTail(clone.get());
    KRoot* owned = clone.release();
    copyOf.emplace(root, owned);
  }
  // The copy must not point into this workspace, which goes on being edited while the worker
  // renders: a clone's master becomes the copy of its master.
  for (const auto& [original, clone] : copyOf) {
    if (!original->IsForm() || !original->IsClone()) continue;
    auto it = copyOf.find(original->GetMaster());
    if (it != copyOf.end() && it->second->IsForm()) clone->SetMaster(static_cast<KObject*>(it->second));
  }
  copy->m_renderLink.SetFileName(m_renderLink.m_fileName);
  copy->m_environmentLink.SetFileName(m_environmentLink.m_fileName);
  copy->m_renderCamera.CopyFrom(m_renderCamera);
  copy->SetTitle(GetTitle());
  geometry.Compact();
  return copy.release();
}
