// The program's settings file: an INI file read and written with the class library's profile rules.
#pragma once
#include <string>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/types.h"

// One INI file as lines of text, so writing a key keeps every other line (sections, keys,
// comments, blank lines) where it was. Section and key names compare without regard to ASCII
// case; the first of duplicated sections or keys is the one read and written.
class CIniFile {
 public:
  // Reads the file at the native path; a missing or unreadable file reads as empty.
  explicit CIniFile(std::string path);

  // The value of the key, spaces around it and one pair of enclosing quotes ("..." or '...')
  // taken off; the default (empty for null) when the section or key is missing.
  CString GetString(const char* section, const char* entry, const char* defaultValue = nullptr) const;
  // The leading decimal integer of the value (spaces and a sign allowed before the digits,
  // anything after them ignored, no digits reading as 0, wrapping past 32 bits); the default
  // when the key is missing or its value empty.
  UINT GetInt(const char* section, const char* entry, int defaultValue) const;

  // Sets a key, adding it at the end of its section and the section at the end of the file
  // when missing. A null value deletes the key, a null entry deletes the whole section (every
  // copy of it). FALSE for a null section or a name that cannot be written (empty, or with a
  // line break, "=" in a key, "]" in a section name); nothing is changed then.
  BOOL WriteString(const char* section, const char* entry, const char* value);
  BOOL WriteInt(const char* section, const char* entry, int value);

  // Writes the lines back through a temporary file and a rename, creating the folder when
  // missing; FALSE when that fails (the file on disk is then as it was).
  BOOL Save() const;

  const std::string& GetPath() const { return m_path; }
  // The text as it would be saved.
  std::string GetText() const;

 private:
  // Index of the first line of the section's header, -1 when missing.
  int FindSection(const char* section) const;
  // Index of the key's line within the section starting at header, -1 when missing.
  int FindKey(int header, const char* entry) const;
  // One past the section's last line.
  int SectionEnd(int header) const;

  std::string m_path;
  std::vector<std::string> m_lines;
  bool m_crlf = false;
};

// Where the program's profile lives: "kestra.ini" in $XDG_CONFIG_HOME, or in ~/.config when
// that is unset or not absolute. Asked anew at each use, so tests can point it elsewhere.
std::string GetProfilePath();

// The class library's profile calls on the program's profile. Each reads the file anew; each
// write saves it at once (safely, as documents are saved).
CString GetProfileString(const char* section, const char* entry, const char* defaultValue = nullptr);
UINT GetProfileInt(const char* section, const char* entry, int defaultValue);
BOOL WriteProfileString(const char* section, const char* entry, const char* value);
BOOL WriteProfileInt(const char* section, const char* entry, int value);
