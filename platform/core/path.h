// Stored file names (backslashes, drive letters, any case) and where they are on this file system.
#pragma once
#include <string>

#include "platform/core/cstring.h"

// TRUE when the name has a drive letter ("C:") or begins with a slash or backslash.
bool IsAbsoluteFileName(const CString& name);

// The file-system path (UTF-8) of a stored name: backslashes become slashes, a drive letter
// is dropped, and a name that does not exist as written is looked up component by component
// without regard to case. A name that matches nothing keeps its spelling.
std::string ResolveFileName(const CString& name);

// Whether anything (file or folder) exists under the stored name, resolved as above.
bool FileExists(const CString& name);

// The current folder, as a stored name.
CString GetCurrentFolder();
// The name made absolute against the current folder (for messages that show a full path).
CString GetFullFileName(const CString& name);
