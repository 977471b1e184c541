// CObList: a doubly linked list of object pointers that never deletes its members.
#pragma once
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

  POSITION GetHeadPosition() const { return m_head; }
  POSITION GetTailPosition() const { return m_tail; }
  static CObject*& GetNext(POSITION& pos);
  static CObject*& GetPrev(POSITION& pos);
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
  POSITION m_head = nullptr;
  POSITION m_tail = nullptr;
  int m_count = 0;
};

struct CObListNode {
  CObListNode* next;
  CObListNode* prev;
  CObject* data;
};
