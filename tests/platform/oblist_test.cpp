// CObList against std::list: every operation over lists long enough to span many node blocks,
// and nodes freed on one thread and reused on another.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <list>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "platform/core/oblist.h"

namespace {

struct Item : CObject {
  explicit Item(int v) : value(v) {}
  int value;
};

std::vector<int> Forward(const CObList& list) {
  std::vector<int> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(static_cast<Item*>(CObList::GetNext(pos))->value);
  return out;
}

std::vector<int> Backward(const CObList& list) {
  std::vector<int> out;
  for (POSITION pos = list.GetTailPosition(); pos;) out.push_back(static_cast<Item*>(CObList::GetPrev(pos))->value);
  return out;
}

// The list's position of the oracle's index-th member.
POSITION At(const CObList& list, std::size_t index) { return list.FindIndex(int(index)); }

TEST(ObList, RandomOperationsMatchAStandardList) {
  std::vector<std::unique_ptr<Item>> items;
  auto make = [&](int v) {
    items.push_back(std::make_unique<Item>(v));
    return items.back().get();
  };
  CObList list;
  std::list<int> oracle;
  std::mt19937 random(7);
  // Mostly growth, so that the list reaches many thousands of nodes (several blocks of them).
  for (int step = 0; step < 30000; ++step) {
    const int op = int(random() % 10);
    const std::size_t n = oracle.size();
    const std::size_t where = n ? random() % n : 0;
    switch (op) {
      case 0: case 1: case 2:
        list.AddTail(make(step));
        oracle.push_back(step);
        break;
      case 3: case 4:
        list.AddHead(make(step));
        oracle.push_front(step);
        break;
      case 5:
        list.InsertAfter(n ? At(list, where) : nullptr, make(step));
        oracle.insert(n ? std::next(oracle.begin(), long(where) + 1) : oracle.end(), step);
        break;
      case 6:
        list.InsertBefore(n ? At(list, where) : nullptr, make(step));
        oracle.insert(n ? std::next(oracle.begin(), long(where)) : oracle.begin(), step);
        break;
      case 7:
        if (!n) break;
        list.RemoveAt(At(list, where));
        oracle.erase(std::next(oracle.begin(), long(where)));
        break;
      case 8:
        if (!n) break;
        EXPECT_EQ(static_cast<Item*>(list.RemoveHead())->value, oracle.front());
        oracle.pop_front();
        break;
      default:
        if (!n) break;
        EXPECT_EQ(static_cast<Item*>(list.RemoveTail())->value, oracle.back());
        oracle.pop_back();
        break;
    }
    if (step % 5000 == 0) ASSERT_EQ(Forward(list), std::vector<int>(oracle.begin(), oracle.end())) << step;
  }
  ASSERT_GT(oracle.size(), 10000u);
  EXPECT_EQ(list.GetCount(), int(oracle.size()));
  EXPECT_EQ(Forward(list), std::vector<int>(oracle.begin(), oracle.end()));
  EXPECT_EQ(Backward(list), std::vector<int>(oracle.rbegin(), oracle.rend()));
  // Find from the head and after a position; Next and Prev step like GetNext and GetPrev.
  const Item* probe = items[items.size() / 2].get();
  POSITION found = list.Find(probe);
  const bool listed = std::find(oracle.begin(), oracle.end(), probe->value) != oracle.end();
  EXPECT_EQ(found != nullptr, listed);
  if (found) {
    EXPECT_EQ(list.Find(probe, found), nullptr);
    POSITION after = found;
    CObList::GetNext(after);
    EXPECT_EQ(CObList::Next(found), after);
    POSITION before = found;
    CObList::GetPrev(before);
    EXPECT_EQ(CObList::Prev(found), before);
  }
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

TEST(ObList, NodesFreedOnOneThreadServeListsOnAnother) {
  std::vector<std::unique_ptr<Item>> items;
  for (int i = 0; i < 3000; ++i) items.push_back(std::make_unique<Item>(i));
  // A list that lives through it all, and whose members must not change.
  CObList keeper;
  for (auto& item : items) keeper.AddTail(item.get());
  const std::vector<int> kept = Forward(keeper);
  for (int round = 0; round < 4; ++round) {
    // Made here, freed on a worker (its nodes go to the shared list when it ends) ...
    auto made = std::make_unique<std::vector<CObList>>(50);
    for (CObList& list : *made)
      for (int i = 0; i < 1500; ++i) list.AddTail(items[std::size_t(i)].get());
    std::thread([&made] { made.reset(); }).join();
    // ... and lists made on a worker from whatever nodes it gets, read and freed here.
    std::vector<std::unique_ptr<CObList>> theirs(20);
    std::thread([&] {
      for (auto& list : theirs) {
        list = std::make_unique<CObList>();
        for (int i = 0; i < 2000; ++i) list->AddHead(items[std::size_t(i)].get());
      }
    }).join();
    for (auto& list : theirs) {
      ASSERT_EQ(list->GetCount(), 2000);
      std::vector<int> expected;
      for (int i = 1999; i >= 0; --i) expected.push_back(i);
      ASSERT_EQ(Forward(*list), expected) << round;
      list.reset();
    }
  }
  EXPECT_EQ(Forward(keeper), kept);
}

}  // namespace
