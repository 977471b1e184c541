// CObList: a doubly linked list of object pointers that never deletes its members.
#pragma once
#include <cstdint>

#include "platform/core/object.h"

struct CObListNode;
using POSITION = CObListNode*;

class CObList : public CObject {
  DECLARE_SERIAL(CObList)
 public:
  CObList() = default;
  CObList(const CObList&) = delete;
  CObList& operator=(const CObList&) = delete;
  ~CObList() override;

  int GetCount() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }

  CObject*& GetHead();
  CObject* GetHead() const;
  CObject*& GetTail();
  CObject* GetTail() const;
  CObject* RemoveHead();
  CObject* RemoveTail();
  POSITION AddHead(CObject* obj);
  POSITION AddTail(CObject* obj);
  void AddTail(const CObList& other);
  void RemoveAll();

  inline POSITION GetHeadPosition() const;
  inline POSITION GetTailPosition() const;
  static CObject*& GetNext(POSITION& pos);
  static CObject*& GetPrev(POSITION& pos);
  // The position after (before) pos, null at the end, without the member.
  static inline POSITION Next(POSITION pos);
  static inline POSITION Prev(POSITION pos);
  static CObject*& GetAt(POSITION pos);
  static void SetAt(POSITION pos, CObject* obj);
  void RemoveAt(POSITION pos);
  POSITION InsertBefore(POSITION pos, CObject* obj);
  POSITION InsertAfter(POSITION pos, CObject* obj);
  POSITION Find(const CObject* obj, POSITION startAfter = nullptr) const;
  POSITION FindIndex(int index) const;

  // Count as a WORD, then each member by object reference; loading appends at the tail.
  void Serialize(CArchive& ar) override;

 private:
  // The first and last nodes by number (0: none), as the nodes link to each other.
  std::uint32_t m_head = 0;
  std::uint32_t m_tail = 0;
  int m_count = 0;
};

// A node links to its neighbours by number (0: none) rather than by pointer: a large mesh has
// millions of nodes (its corners, polygons and points), and 16 bytes a node instead of 24 is a
// third less. Nodes live in blocks of 4096, 64 KiB aligned; node 0 of each block holds the
// block's number, so a node's number is found from its address, and its address from the
// table of blocks.
struct CObListNode {
  std::uint32_t next;
  std::uint32_t prev;
  CObject* data;
};

namespace oblist_nodes {
constexpr std::uintptr_t kBlockBytes = 65536;
constexpr std::uint32_t kBlockShift = 12;  // 4096 nodes a block
extern CObListNode* g_blocks[];
inline CObListNode* At(std::uint32_t number) {
  return number ? g_blocks[number >> kBlockShift] + (number & ((1u << kBlockShift) - 1)) : nullptr;
}
inline std::uint32_t NumberOf(const CObListNode* node) {
  if (!node) return 0;
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(node);
  const auto* block = reinterpret_cast<const CObListNode*>(address & ~(kBlockBytes - 1));
  return (block->next << kBlockShift) | std::uint32_t(node - block);
}
}  // namespace oblist_nodes

inline POSITION CObList::GetHeadPosition() const { return oblist_nodes::At(m_head); }
inline POSITION CObList::GetTailPosition() const { return oblist_nodes::At(m_tail); }
inline POSITION CObList::Next(POSITION pos) { return oblist_nodes::At(pos->next); }
inline POSITION CObList::Prev(POSITION pos) { return oblist_nodes::At(pos->prev); }
