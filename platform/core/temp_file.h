// Unique temporary file names, made and created in a given folder (the render's scratch files).
#pragma once
#include "platform/core/cstring.h"
#include "platform/core/types.h"

// The system's unique temporary file name call. The name is the folder (a separator is added
// when it has none) + the first three characters of the prefix + a number in upper-case hex +
// ".TMP". With unique 0 a number whose name names no file yet is chosen and that file is
// created empty (atomically, so concurrent callers never get the same name); with a nonzero
// unique the name is made from it and nothing is created. Returns the number used, or 0 when
// no file could be created (errno then tells why: a missing folder, no permission, a full
// disk, or every number taken).
UINT GetTempFileName(const char* pathName, const char* prefix, UINT unique, CString& tempFileName);
