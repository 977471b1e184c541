// The per-thread linear congruential generator.
#include "appearance/random.h"

namespace {
// Keeps one generator state per thread, so draws need no lock; from state 1 the first draw returns
// 41.
thread_local std::uint32_t t_randomState = 1;
}

int RandomDraw() {
  t_randomState = t_randomState * 214013u + 2531011u;
  return int((t_randomState >> 16) & 0x7FFFu);
}

std::uint32_t GetRandomState() { return t_randomState; }

void SetRandomState(std::uint32_t state) { t_randomState = state; }
