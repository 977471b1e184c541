// The program folder: where the executable lives, with OBJSTORE and the program's own files beside it.
#pragma once
#include "platform/core/cstring.h"

// The executable's folder with a trailing "/", or the folder set by SetProgramFolder: a path of
// this machine (UTF-8, platform/core/path.h), whatever characters it holds.
// Asked anew at each use, so a change of the setting shows at once; safe from any thread.
CString GetProgramFolder();

// Points the program folder elsewhere (tests, tools); a trailing separator is added when
// missing. An empty folder restores the executable's own.
void SetProgramFolder(const CString& folder);
