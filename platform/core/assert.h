// Assertions for programmer errors that stay on in every build type (NDEBUG does not turn them off).
#pragma once

// Reports "file:line: assertion failed: condition" on standard error and aborts.
[[noreturn]] void KAssertFailed(const char* condition, const char* file, int line);

#define KASSERT(condition) ((condition) ? static_cast<void>(0) : KAssertFailed(#condition, __FILE__, __LINE__))
