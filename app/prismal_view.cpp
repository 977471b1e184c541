// The modelling view: its record, painting, update hints, scrolling and sizing.
#include "app/prismal_view.h"

#include "scene/workspace.h"

IMPLEMENT_DYNCREATE(CPrismalView, CView)

BEGIN_MESSAGE_MAP(CPrismalView, CView)
  ON_WM_CREATE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
thread_local KViewRecord* g_recordForNextView = nullptr;
}  // namespace

void CPrismalView::SetRecordForNextView(KViewRecord* record) { g_recordForNextView = record; }

CPrismalView::CPrismalView() = default;
CPrismalView::~CPrismalView() = default;

CPrismalDoc* CPrismalView::GetDocument() const { return dynamic_cast<CPrismalDoc*>(m_pDocument); }

int CPrismalView::OnCreate() {
  CPrismalDoc* doc = GetDocument();
  if (!doc) return -1;
  if (g_recordForNextView) {
    m_record = g_recordForNextView;
    g_recordForNextView = nullptr;
  } else {
    m_record = &doc->AddViewRecord();
  }
  return 0;
}

void CPrismalView::OnDestroy() {
  if (CPrismalDoc* doc = GetDocument(); doc && m_record) doc->RemoveViewRecord(m_record);
  m_record = nullptr;
}

void CPrismalView::OnDraw(CDC*) {}

void CPrismalView::OnPrepareDC(CDC* dc, void*) { dc->SetBkMode(TRANSPARENT); }

void CPrismalView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CPrismalView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

CString CPrismalView::GetCaption() const {
  if (!m_record) return CString();
  return m_record->GetName() + " Type:" + KViewRecord::GetViewTypeName(m_record->GetProjection().GetViewType());
}

void CPrismalView::TileIntoQuadrant() {}
