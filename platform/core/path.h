// Paths of this machine, stored file names, and how one becomes the other.
//
// A path of this machine (the program folder, a document's path from a file dialog or the
// command line, the current folder, and whatever is joined to them) is UTF-8, byte for byte
// as the file system names it, whatever characters it holds; CString and const char* carry it
// unchanged, and CFile, FileExists and ResolveFileName take it. A stored name (a name as the
// files hold it) is Windows-1252: PathFromStoredName and StoredNameFromPath convert between
// the two, and the file names' full paths and MakeRelative use them.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/cstring.h"

// TRUE when the name has a drive letter ("C:") or begins with a slash or backslash.
bool IsAbsoluteFileName(const CString& name);

// A stored name as a path of this machine (still relative when the name is).
CString PathFromStoredName(const CString& stored);
// The stored name of a path of this machine; FALSE, with stored untouched, when the path holds
// a character that Windows-1252 cannot write.
bool StoredNameFromPath(const CString& path, CString& stored);
// A path as the text of a message (messages are Windows-1252): what the code page cannot show
// becomes "?". For showing only, never for opening the file.
CString PathForMessage(const CString& path);

// Whether two paths name the same entry when case is ignored: UTF-8 letters that Windows-1252
// holds fold as its upper-casing folds them ("É" and "é"); other characters must be equal.
bool SamePathNoCase(std::string_view a, std::string_view b);

// The file-system path of a path of this machine: backslashes become slashes, a drive letter
// is dropped, and a path that does not exist as written is looked up component by component
// without regard to case. A path that matches nothing keeps its spelling.
std::string ResolveFileName(const CString& path);

// Whether anything (file or folder) exists at the path, resolved as above.
bool FileExists(const CString& path);

// The current folder, a path of this machine.
CString GetCurrentFolder();
// The path made absolute against the current folder, as the text of a message.
CString GetFullFileName(const CString& path);
