// Private to platform/ui: the one crossing between the model's Windows-1252 bytes and QString, and
// between native paths (the file system's bytes) and QString.
#pragma once
#include <QString>

#include "platform/core/cstring.h"

QString ToQString(const CString& text);
QString ToQString(const char* text);
// Characters Windows-1252 cannot hold become "?".
CString FromQString(const QString& text);

// Paths of this machine: the file system's bytes, whatever characters they hold.
QString NativePathToQString(const CString& path);
CString NativePathFromQString(const QString& path);
