// The program's generator: its sequence from state 1 and its state per thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "appearance/random.h"

namespace {
// The first n draws of a thread that has not drawn before.
std::vector<int> FreshThreadDraws(int n) {
  std::vector<int> draws;
  std::thread([&] {
    for (int i = 0; i < n; ++i) draws.push_back(RandomDraw());
  }).join();
  return draws;
}
}  // namespace

TEST(Random, NewThreadStartsAtStateOne) {
  EXPECT_EQ(FreshThreadDraws(5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST(Random, StateIsPerThread) {
  const std::uint32_t saved = GetRandomState();
  SetRandomState(1);
  EXPECT_EQ(RandomDraw(), 41);
  // Another thread's draws neither see nor move this thread's state.
  EXPECT_EQ(FreshThreadDraws(2), (std::vector<int>{41, 18467}));
  EXPECT_EQ(RandomDraw(), 18467);
  SetRandomState(saved);
}

TEST(Random, DrawsStayInFifteenBitsAcrossTheWrap) {
  const std::uint32_t saved = GetRandomState();
  // The state wraps modulo 2^32 and bit 31 never reaches the result.
  SetRandomState(0xFFFFFFFFu);
  const std::uint32_t next = 0xFFFFFFFFu * 214013u + 2531011u;
  EXPECT_EQ(RandomDraw(), int((next >> 16) & 0x7FFF));
  EXPECT_EQ(GetRandomState(), next);
  SetRandomState(0x80000000u);
  for (int i = 0; i < 1000; ++i) {
    const int r = RandomDraw();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, kRandomMax);
  }
  SetRandomState(saved);
}
