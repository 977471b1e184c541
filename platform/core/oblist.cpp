// CObList operations and its record.
#include "platform/core/oblist.h"

#include "platform/core/archive.h"
#include "platform/core/assert.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/mman.h>
#include <cstdint>
#include <new>
#include <vector>

IMPLEMENT_SERIAL(CObList, CObject, 0)

// The nodes come from blocks of 4096 (see CObListNode). Freed nodes wait on a list of the
// freeing thread and go to a shared list when many gather or the thread ends; blocks are kept
// for reuse for the life of the program. Under the address sanitizer a free node's member and
// back link are poisoned, so that a node used after it was freed (or freed twice) is seen.
#if defined(__SANITIZE_ADDRESS__)
#define KESTRANE_POISON_NODES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRANE_POISON_NODES 1
#endif
#endif
#ifdef KESTRANE_POISON_NODES
#include <sanitizer/asan_interface.h>
#endif

namespace {
constexpr std::size_t kMaxBlocks = std::size_t(1) << (32 - oblist_nodes::kBlockShift);
constexpr std::uint32_t kBlockNodes = 1u << oblist_nodes::kBlockShift;
static_assert(sizeof(CObListNode) * kBlockNodes == oblist_nodes::kBlockBytes, "a block is 64 KiB of nodes");
}  // namespace

// Written under the shared list's lock before any node of the block is handed out.
CObListNode* oblist_nodes::g_blocks[kMaxBlocks];

namespace {
using oblist_nodes::At;
using oblist_nodes::NumberOf;

void Poison(CObListNode* n) {
#ifdef KESTRANE_POISON_NODES
  if (__asan_address_is_poisoned(&n->data)) {
    std::fprintf(stderr, "CObList: a list node freed twice\n");
    std::abort();
  }
  ASAN_POISON_MEMORY_REGION(&n->prev, sizeof(CObListNode) - sizeof(n->next));
#else
  (void)n;
#endif
}

void Unpoison(CObListNode* n) {
#ifdef KESTRANE_POISON_NODES
  ASAN_UNPOISON_MEMORY_REGION(&n->prev, sizeof(CObListNode) - sizeof(n->next));
#else
  (void)n;
#endif
}

struct FreeNodes {
  CObListNode* head = nullptr;  // linked through next
  CObListNode* tail = nullptr;
  std::size_t count = 0;

  void Push(CObListNode* n) {
    n->next = NumberOf(head);
    if (!head) tail = n;
    head = n;
    ++count;
  }
  CObListNode* Pop() {
    CObListNode* n = head;
    head = At(n->next);
    if (!head) tail = nullptr;
    --count;
    return n;
  }
  void Splice(FreeNodes& other) {
    if (!other.head) return;
    other.tail->next = NumberOf(head);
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
    if (m_blocks == kMaxBlocks) throw std::bad_alloc();
    auto* block = static_cast<CObListNode*>(NewBlock());
    // Node 0 is the block's header: its number.
    block->next = std::uint32_t(m_blocks);
    block->prev = 0;
    block->data = nullptr;
    oblist_nodes::g_blocks[m_blocks++] = block;
    for (std::uint32_t i = kBlockNodes; i-- > 1;) {
      Poison(block + i);
      local.Push(block + i);
    }
  }
  void Give(FreeNodes& local) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_free.Splice(local);
  }

 private:
  // A 64 KiB aligned block. An aligned block from the general allocator leaves a hole before
  // it, which only objects of the general allocator can fill (points and polygons come from
  // pools of their own): blocks are cut from 2 MiB regions of their own instead. The
  // sanitizer build keeps them on the heap, where its leak check sees the members.
  void* NewBlock() {
#ifdef KESTRANE_POISON_NODES
    return ::operator new(oblist_nodes::kBlockBytes, std::align_val_t(oblist_nodes::kBlockBytes));
#else
    constexpr std::size_t kRegion = std::size_t(32) * oblist_nodes::kBlockBytes;
    if (m_regionNext == m_regionEnd) {
      const std::size_t mapped = kRegion + oblist_nodes::kBlockBytes;
      void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (raw == MAP_FAILED) throw std::bad_alloc();
      const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
      const std::uintptr_t aligned = (start + oblist_nodes::kBlockBytes - 1) & ~(oblist_nodes::kBlockBytes - 1);
      // The unaligned ends go back.
      if (aligned > start) ::munmap(raw, aligned - start);
      const std::uintptr_t end = aligned + kRegion;
      if (start + mapped > end) ::munmap(reinterpret_cast<void*>(end), start + mapped - end);
      m_regionNext = reinterpret_cast<unsigned char*>(aligned);
      m_regionEnd = m_regionNext + kRegion;
    }
    void* block = m_regionNext;
    m_regionNext += oblist_nodes::kBlockBytes;
    return block;
#endif
  }
  unsigned char* m_regionNext = nullptr;
  unsigned char* m_regionEnd = nullptr;
  std::mutex m_mutex;
  FreeNodes m_free;
  std::size_t m_blocks = 0;  // never freed: nodes of lists destroyed at exit come back late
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
  CObListNode* n = local.Pop();
  Unpoison(n);
  n->next = NumberOf(next);
  n->prev = NumberOf(prev);
  n->data = data;
  return n;
}

void DeleteNode(CObListNode* n) {
  Poison(n);
  FreeNodes& local = Local().free;
  local.Push(n);
  if (local.count > kThreadKeep) Shared().Give(local);
}
}  // namespace

CObList::~CObList() { RemoveAll(); }

CObject*& CObList::GetHead() { KASSERT(m_head); return At(m_head)->data; }
CObject* CObList::GetHead() const { KASSERT(m_head); return At(m_head)->data; }
CObject*& CObList::GetTail() { KASSERT(m_tail); return At(m_tail)->data; }
CObject* CObList::GetTail() const { KASSERT(m_tail); return At(m_tail)->data; }

CObject* CObList::RemoveHead() {
  KASSERT(m_head);
  CObject* obj = At(m_head)->data;
  RemoveAt(At(m_head));
  return obj;
}

CObject* CObList::RemoveTail() {
  KASSERT(m_tail);
  CObject* obj = At(m_tail)->data;
  RemoveAt(At(m_tail));
  return obj;
}

POSITION CObList::AddHead(CObject* obj) {
  auto* n = NewNode(At(m_head), nullptr, obj);
  if (m_head) At(m_head)->prev = NumberOf(n); else m_tail = NumberOf(n);
  m_head = NumberOf(n);
  ++m_count;
  return n;
}

POSITION CObList::AddTail(CObject* obj) {
  auto* n = NewNode(nullptr, At(m_tail), obj);
  if (m_tail) At(m_tail)->next = NumberOf(n); else m_head = NumberOf(n);
  m_tail = NumberOf(n);
  ++m_count;
  return n;
}

void CObList::AddTail(const CObList& other) {
  for (POSITION p = other.GetHeadPosition(); p;) AddTail(GetNext(p));
}

void CObList::RemoveAll() {
  for (POSITION p = At(m_head); p;) {
    POSITION next = At(p->next);
    DeleteNode(p);
    p = next;
  }
  m_head = m_tail = 0;
  m_count = 0;
}

CObject*& CObList::GetNext(POSITION& pos) {
  CObListNode* n = pos;
  pos = At(n->next);
  return n->data;
}

CObject*& CObList::GetPrev(POSITION& pos) {
  CObListNode* n = pos;
  pos = At(n->prev);
  return n->data;
}

CObject*& CObList::GetAt(POSITION pos) { return pos->data; }
void CObList::SetAt(POSITION pos, CObject* obj) { pos->data = obj; }

void CObList::RemoveAt(POSITION pos) {
  CObListNode* prev = At(pos->prev);
  CObListNode* next = At(pos->next);
  if (prev) prev->next = pos->next; else m_head = pos->next;
  if (next) next->prev = pos->prev; else m_tail = pos->prev;
  DeleteNode(pos);
  --m_count;
}

POSITION CObList::InsertBefore(POSITION pos, CObject* obj) {
  if (!pos) return AddHead(obj);
  CObListNode* prev = At(pos->prev);
  auto* n = NewNode(pos, prev, obj);
  if (prev) prev->next = NumberOf(n); else m_head = NumberOf(n);
  pos->prev = NumberOf(n);
  ++m_count;
  return n;
}

POSITION CObList::InsertAfter(POSITION pos, CObject* obj) {
  if (!pos) return AddTail(obj);
  CObListNode* next = At(pos->next);
  auto* n = NewNode(next, pos, obj);
  if (next) next->prev = NumberOf(n); else m_tail = NumberOf(n);
  pos->next = NumberOf(n);
  ++m_count;
  return n;
}

POSITION CObList::Find(const CObject* obj, POSITION startAfter) const {
  for (POSITION p = startAfter ? At(startAfter->next) : At(m_head); p; p = At(p->next))
    if (p->data == obj) return p;
  return nullptr;
}

POSITION CObList::FindIndex(int index) const {
  if (index < 0 || index >= m_count) return nullptr;
  POSITION p = At(m_head);
  while (index-- > 0) p = At(p->next);
  return p;
}

void CObList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The count is a WORD: a longer list would be written with a wrapped count.
    if (m_count > 0xFFFF) AfxThrowArchiveException(CArchiveException::tooManyEntries, ar.GetFile()->GetFilePath());
    ar << WORD(m_count);
    for (POSITION p = At(m_head); p; p = At(p->next)) ar.WriteObject(p->data);
  } else {
    WORD count;
    ar >> count;
    // Every reference takes at least its two-byte tag: a count the stream cannot hold is damage.
    if (!ar.CanRead(std::uint64_t(count) * 2)) AfxThrowArchiveException(CArchiveException::endOfFile);
    for (WORD i = 0; i < count; ++i) AddTail(ar.ReadObject(nullptr));
  }
}

void RegisterPlatformClasses() { CRuntimeClass::Register(RUNTIME_CLASS(CObList)); }
