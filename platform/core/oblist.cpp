// CObList operations and its record.
#include "platform/core/oblist.h"

#include "platform/core/archive.h"
#include "platform/core/assert.h"

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

IMPLEMENT_SERIAL(CObList, CObject, 0)

// The nodes come from blocks of many: a large mesh has millions of them (its corners, polygons
// and points), and a node of its own would cost a third more than the node for the allocator's
// header. Freed nodes wait on a list of the freeing thread and go to a shared list when many
// gather or the thread ends; blocks are kept for reuse for the life of the program. Under the
// address sanitizer each node is an allocation of its own, so that misuse of one is still seen.
namespace {
#if defined(__SANITIZE_ADDRESS__)
#define KESTRANE_NODE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRANE_NODE_POOL 0
#endif
#endif
#ifndef KESTRANE_NODE_POOL
#define KESTRANE_NODE_POOL 1
#endif

#if KESTRANE_NODE_POOL
struct FreeNodes {
  CObListNode* head = nullptr;  // linked through next
  CObListNode* tail = nullptr;
  std::size_t count = 0;

  void Push(CObListNode* n) {
    n->next = head;
    if (!head) tail = n;
    head = n;
    ++count;
  }
  void Splice(FreeNodes& other) {
    if (!other.head) return;
    other.tail->next = head;
    if (!head) tail = other.tail;
    head = other.head;
    count += other.count;
    other = FreeNodes();
  }
};

class SharedNodes {
 public:
  // Refills an empty list: all the shared free nodes, or a new block.
  void Refill(FreeNodes& local) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_free.head) {
      local.Splice(m_free);
      return;
    }
    auto* block = static_cast<CObListNode*>(::operator new(sizeof(CObListNode) * kBlockNodes));
    m_blocks.push_back(block);
    for (std::size_t i = kBlockNodes; i-- > 0;) local.Push(block + i);
  }
  void Give(FreeNodes& local) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_free.Splice(local);
  }

 private:
  static constexpr std::size_t kBlockNodes = 4096;
  std::mutex m_mutex;
  FreeNodes m_free;
  std::vector<CObListNode*> m_blocks;  // never freed: nodes of lists destroyed at exit come back late
};

// Never destroyed, for the same reason.
SharedNodes& Shared() {
  static SharedNodes* shared = new SharedNodes;
  return *shared;
}

struct ThreadNodes {
  FreeNodes free;
  ~ThreadNodes() { Shared().Give(free); }
};

constexpr std::size_t kThreadKeep = 1 << 16;

ThreadNodes& Local() {
  thread_local ThreadNodes nodes;
  return nodes;
}

CObListNode* NewNode(CObListNode* next, CObListNode* prev, CObject* data) {
  FreeNodes& local = Local().free;
  if (!local.head) Shared().Refill(local);
  CObListNode* n = local.head;
  local.head = n->next;
  if (!local.head) local.tail = nullptr;
  --local.count;
  return new (n) CObListNode{next, prev, data};
}

void DeleteNode(CObListNode* n) {
  FreeNodes& local = Local().free;
  local.Push(n);
  if (local.count > kThreadKeep) Shared().Give(local);
}
#else
CObListNode* NewNode(CObListNode* next, CObListNode* prev, CObject* data) {
  return new CObListNode{next, prev, data};
}
void DeleteNode(CObListNode* n) { delete n; }
#endif
}  // namespace

CObList::~CObList() { RemoveAll(); }

CObject*& CObList::GetHead() { KASSERT(m_head); return m_head->data; }
CObject* CObList::GetHead() const { KASSERT(m_head); return m_head->data; }
CObject*& CObList::GetTail() { KASSERT(m_tail); return m_tail->data; }
CObject* CObList::GetTail() const { KASSERT(m_tail); return m_tail->data; }

CObject* CObList::RemoveHead() {
  KASSERT(m_head);
  CObject* obj = m_head->data;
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
  auto* n = NewNode(m_head, nullptr, obj);
  if (m_head) m_head->prev = n; else m_tail = n;
  m_head = n;
  ++m_count;
  return n;
}

POSITION CObList::AddTail(CObject* obj) {
  auto* n = NewNode(nullptr, m_tail, obj);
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
    POSITION next = p->next;
    DeleteNode(p);
    p = next;
  }
  m_head = m_tail = nullptr;
  m_count = 0;
}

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
  if (pos->prev) pos->prev->next = pos->next; else m_head = pos->next;
  if (pos->next) pos->next->prev = pos->prev; else m_tail = pos->prev;
  DeleteNode(pos);
  --m_count;
}

POSITION CObList::InsertBefore(POSITION pos, CObject* obj) {
  if (!pos) return AddHead(obj);
  auto* n = NewNode(pos, pos->prev, obj);
  if (pos->prev) pos->prev->next = n; else m_head = n;
  pos->prev = n;
  ++m_count;
  return n;
}

POSITION CObList::InsertAfter(POSITION pos, CObject* obj) {
  if (!pos) return AddTail(obj);
  auto* n = NewNode(pos->next, pos, obj);
  if (pos->next) pos->next->prev = n; else m_tail = n;
  pos->next = n;
  ++m_count;
  return n;
}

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
    // The count is a WORD: a longer list would be written with a wrapped count.
    if (m_count > 0xFFFF) AfxThrowArchiveException(CArchiveException::tooManyEntries, ar.GetFile()->GetFilePath());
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
