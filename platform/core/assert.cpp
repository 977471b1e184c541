// The failure end of KASSERT.
#include "platform/core/assert.h"

#include <cstdio>
#include <cstdlib>

// Flushes standard error before aborting, because abort need not write out buffered streams.
void KAssertFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}
