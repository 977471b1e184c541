// CObList operations and its record.
#include "platform/core/oblist.h"

#include "platform/core/archive.h"
#include "platform/core/assert.h"

// Links object pointers through heap nodes that the list owns, while the objects stay with the
// caller. A POSITION is the node's own address, so it survives inserts and the removal of other
// nodes but not the removal of its own. Head, tail and count change together, and an empty list
// has both ends null.
IMPLEMENT_SERIAL(CObList, CObject, 0)

CObList::~CObList() { RemoveAll(); }

CObject*& CObList::GetHead() { KASSERT(m_head); return m_head->data; }
CObject* CObList::GetHead() const { KASSERT(m_head); return m_head->data; }
CObject*& CObList::GetTail() { KASSERT(m_tail); return m_tail->data; }
CObject* CObList::GetTail() const { KASSERT(m_tail); return m_tail->data; }

CObject* CObList::RemoveHead() {
  KASSERT(m_head);
  CObject* obj = m_head->data;
  // The object pointer is read first because RemoveAt deletes the node that holds it.
  RemoveAt(m_head);
  return obj;
}

CObject* CObList::RemoveTail() {
  KASSERT(m_tail);
  CObject* obj = m_tail->data;
  RemoveAt(m_tail);
  return obj;
}

POSITION CObList::AddHead(CObject* obj) {
  auto* n = new CObListNode{m_head, nullptr, obj};
  if (m_head) m_head->prev = n; else m_tail = n;
  m_head = n;
  ++m_count;
  return n;
}

POSITION CObList::AddTail(CObject* obj) {
  auto* n = new CObListNode{nullptr, m_tail, obj};
  if (m_tail) m_tail->next = n; else m_head = n;
  m_tail = n;
  ++m_count;
  return n;
}

void CObList::AddTail(const CObList& other) {
  for (POSITION p = other.GetHeadPosition(); p;) AddTail(GetNext(p));
}

void CObList::RemoveAll() {
  for (POSITION p = m_head; p;) {
    // The link must be read before the node is deleted.
    POSITION next = p->next;
    delete p;
    p = next;
  }
  m_head = m_tail = nullptr;
  m_count = 0;
}

// Returns the member at pos, not the one after it, and moves pos on, to null after the last. Since
// pos has already moved, the caller may remove the node just visited.
CObject*& CObList::GetNext(POSITION& pos) {
  CObListNode* n = pos;
  pos = n->next;
  return n->data;
}

CObject*& CObList::GetPrev(POSITION& pos) {
  CObListNode* n = pos;
  pos = n->prev;
  return n->data;
}

CObject*& CObList::GetAt(POSITION pos) { return pos->data; }
void CObList::SetAt(POSITION pos, CObject* obj) { pos->data = obj; }

void CObList::RemoveAt(POSITION pos) {
  // A missing neighbour means the node was at that end, so the list's own pointer moves instead;
  // removing the only node leaves both null.
  if (pos->prev) pos->prev->next = pos->next; else m_head = pos->next;
  if (pos->next) pos->next->prev = pos->prev; else m_tail = pos->prev;
  delete pos;
  --m_count;
}

POSITION CObList::InsertBefore(POSITION pos, CObject* obj) {
  // With no position the object goes to the front; InsertAfter sends it to the back.
  if (!pos) return AddHead(obj);
  auto* n = new CObListNode{pos, pos->prev, obj};
  if (pos->prev) pos->prev->next = n; else m_head = n;
  pos->prev = n;
  ++m_count;
  return n;
}

POSITION CObList::InsertAfter(POSITION pos, CObject* obj) {
  if (!pos) return AddTail(obj);
  auto* n = new CObListNode{pos->next, pos, obj};
  if (pos->next) pos->next->prev = n; else m_tail = n;
  pos->next = n;
  ++m_count;
  return n;
}

// Compares pointers, not contents. Passing the previous hit as startAfter finds the next
// occurrence of the same object.
POSITION CObList::Find(const CObject* obj, POSITION startAfter) const {
  for (POSITION p = startAfter ? startAfter->next : m_head; p; p = p->next)
    if (p->data == obj) return p;
  return nullptr;
}

POSITION CObList::FindIndex(int index) const {
  if (index < 0 || index >= m_count) return nullptr;
  POSITION p = m_head;
  while (index-- > 0) p = p->next;
  return p;
}

void CObList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << WORD(m_count);
    for (POSITION p = m_head; p; p = p->next) ar.WriteObject(p->data);
  } else {
    WORD count;
    ar >> count;
    // Every reference takes at least its two-byte tag: a count the stream cannot hold is damage.
    if (!ar.CanRead(std::uint64_t(count) * 2)) AfxThrowArchiveException(CArchiveException::endOfFile);
    for (WORD i = 0; i < count; ++i) AddTail(ar.ReadObject(nullptr));
  }
}

void RegisterPlatformClasses() { CRuntimeClass::Register(RUNTIME_CLASS(CObList)); }
