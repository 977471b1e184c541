// The INI profile: reading, editing line by line and saving safely.
#include "platform/core/profile.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/core/safe_save.h"

namespace {

// The result is a view into the caller's text, so it lasts only as long as that text does. Text
// that is all blanks gives an empty view.
std::string_view Trim(std::string_view s) {
  const char* spaces = " \t\r\n\v\f";
  const size_t b = s.find_first_not_of(spaces);
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(spaces);
  return s.substr(b, e - b + 1);
}

// Only b is trimmed here, because the names passed as a come already trimmed from SectionName and
// KeyLine.
bool SameName(std::string_view a, const char* b) { return CString(a).CompareNoCase(CString(Trim(b))) == 0; }

// The section name of a header line "[name]".
bool SectionName(const std::string& line, std::string_view& name) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() != '[') return false;
  const size_t close = t.find(']');
  // Without a closing bracket the rest of the line is the name, so "[Main" and "[ Main ] x" both
  // give "Main".
  name = Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  return true;
}

// The key and the raw value of a line "key=value" (comments and headers are not keys).
bool KeyLine(const std::string& line, std::string_view& key, std::string_view& value) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return false;
  const size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(t.substr(0, eq));
  // The first "=" splits the line, so "a=b=c" has the key "a" and the value "b=c". The value keeps
  // its blanks; GetString trims them.
  value = t.substr(eq + 1);
  return !key.empty();
}

bool HasLineBreak(const char* s) { return std::strpbrk(s, "\r\n") != nullptr; }

std::mutex& ProfileMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

// Holds the file as a list of lines without their endings, so an edit touches single lines while
// comments, blank lines and order survive. A file that cannot be opened gives an empty profile.
CIniFile::CIniFile(std::string path) : m_path(std::move(path)) {
  std::ifstream in(m_path, std::ios::binary);
  if (!in) return;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      // The list is still empty only while the first line is handled, so that line alone decides
      // which ending GetText writes for the whole file.
      if (m_lines.empty()) m_crlf = true;
    }
    m_lines.push_back(std::move(line));
    start = end + 1;
  }
}

int CIniFile::FindSection(const char* section) const {
  if (!section) return -1;
  std::string_view name;
  for (size_t i = 0; i < m_lines.size(); ++i)
    if (SectionName(m_lines[i], name) && SameName(name, section)) return int(i);
  return -1;
}

// Gives the index just past the section: the next header of whatever name, or the line count for
// the last section. The header must be a valid index; name is only scratch space.
int CIniFile::SectionEnd(int header) const {
  std::string_view name;
  size_t i = size_t(header) + 1;
  while (i < m_lines.size() && !SectionName(m_lines[i], name)) ++i;
  return int(i);
}

// Takes the -1 of a failed FindSection, so the two calls can be nested. When a key is repeated the
// first one wins, and only the section starting at this header is searched.
int CIniFile::FindKey(int header, const char* entry) const {
  if (header < 0 || !entry) return -1;
  std::string_view key, value;
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i)
    if (KeyLine(m_lines[size_t(i)], key, value) && SameName(key, entry)) return i;
  return -1;
}

CString CIniFile::GetString(const char* section, const char* entry, const char* defaultValue) const {
  const int line = FindKey(FindSection(section), entry);
  if (line < 0) return CString(defaultValue);
  std::string_view key, value;
  KeyLine(m_lines[size_t(line)], key, value);
  value = Trim(value);
  // One matching pair of quotes is removed after trimming, which lets a value keep blanks at its
  // ends. The size test keeps a lone quote from counting as a pair.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return CString(value);
}

UINT CIniFile::GetInt(const char* section, const char* entry, int defaultValue) const {
  const CString text = GetString(section, entry, "");
  // A missing key and an empty value both give the default, but text without leading digits gives
  // 0, and "12px" gives 12.
  if (text.IsEmpty()) return UINT(defaultValue);
  const std::string& s = text.str();
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  UINT value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) value = value * 10u + UINT(s[i] - '0');
  // Unsigned negation wraps, so "-5" becomes the UINT that converts back to the int -5.
  return negative ? 0u - value : value;
}

// A null entry removes the section, a null value removes the key, and otherwise the key is
// replaced or added. Only the lines in memory change until Save is called, and a refused call
// changes nothing.
BOOL CIniFile::WriteString(const char* section, const char* entry, const char* value) {
  // A "]" or a line break in the name would make the header read back as something else.
  if (!section || !*section || HasLineBreak(section) || std::strchr(section, ']')) return FALSE;
  if (entry) {
    const std::string_view key = Trim(entry);
    if (key.empty() || HasLineBreak(entry) || std::strchr(entry, '=') || key.front() == '[' || key.front() == ';')
      return FALSE;
  }
  if (value && HasLineBreak(value)) return FALSE;

  int header = FindSection(section);
  if (!entry) {
    // Every copy of the section goes, with its lines up to the next section.
    while (header >= 0) {
      m_lines.erase(m_lines.begin() + header, m_lines.begin() + SectionEnd(header));
      // Erasing shifts the later lines, so the search starts again.
      header = FindSection(section);
    }
    return TRUE;
  }
  const int line = FindKey(header, entry);
  if (!value) {
    // Removing a key that isn't there still counts as success.
    if (line >= 0) m_lines.erase(m_lines.begin() + line);
    return TRUE;
  }
  if (line >= 0) {
    std::string_view key, old;
    KeyLine(m_lines[size_t(line)], key, old);
    // The key is a view into the line being replaced, so the new text is built in full before the
    // assignment. The key keeps the spelling it has in the file, not the caller's.
    m_lines[size_t(line)] = std::string(key) + "=" + value;
    return TRUE;
  }
  const std::string newLine = std::string(Trim(entry)) + "=" + value;
  if (header < 0) {
    // Sets the new section off with a blank line, unless the file is empty or already ends with
    // one.
    if (!m_lines.empty() && !Trim(m_lines.back()).empty()) m_lines.emplace_back();
    m_lines.push_back("[" + std::string(Trim(section)) + "]");
    m_lines.push_back(newLine);
    return TRUE;
  }
  // After the section's last line that is not blank, so a blank line before the next section stays.
  int at = SectionEnd(header);
  while (at > header + 1 && Trim(m_lines[size_t(at - 1)]).empty()) --at;
  // With the header at 0, keys at 1 and 2, a blank at 3 and the next header at 4, the position
  // steps back from 4 to 3 and the new key lands before the blank.
  m_lines.insert(m_lines.begin() + at, newLine);
  return TRUE;
}

BOOL CIniFile::WriteInt(const char* section, const char* entry, int value) {
  return WriteString(section, entry, std::to_string(value).c_str());
}

std::string CIniFile::GetText() const {
  std::string text;
  // Each line gets an ending, including a last line that had none when read.
  for (const std::string& line : m_lines) (text += line) += m_crlf ? "\r\n" : "\n";
  return text;
}

BOOL CIniFile::Save() const {
  try {
    const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
    std::error_code ec;
    // This overload reports a file system error in ec instead of throwing, and ec isn't examined,
    // so the result depends on the save steps below.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    const std::string text = GetText();
    CSafeSaveFile file{CString(m_path)};
    file.Write(text.data(), UINT(text.size()));
    file.Commit();
    return TRUE;
  } catch (...) {
    // A folder that cannot be made or written: the profile stays as it was on disk.
  }
  return FALSE;
}

std::string GetProfilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  // Only an absolute path is accepted; an unset or relative one falls back to .config under HOME.
  if (config && config[0] == '/') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::string(home ? home : "") + "/.config";
  }
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/kestra.ini";
}

CString GetProfileString(const char* section, const char* entry, const char* defaultValue) {
  std::lock_guard<std::mutex> lock(ProfileMutex());
  // The file is read afresh on each call, so edits made by other programs are seen.
  return CIniFile(GetProfilePath()).GetString(section, entry, defaultValue);
}

UINT GetProfileInt(const char* section, const char* entry, int defaultValue) {
  std::lock_guard<std::mutex> lock(ProfileMutex());
  return CIniFile(GetProfilePath()).GetInt(section, entry, defaultValue);
}

BOOL WriteProfileString(const char* section, const char* entry, const char* value) {
  // The lock spans reading, editing and saving; otherwise two threads could load the same text and
  // the later save would drop the other's change. It covers this process only.
  std::lock_guard<std::mutex> lock(ProfileMutex());
  CIniFile ini(GetProfilePath());
  // A refused edit stops before Save, so the file is not rewritten.
  return ini.WriteString(section, entry, value) && ini.Save();
}

BOOL WriteProfileInt(const char* section, const char* entry, int value) {
  std::lock_guard<std::mutex> lock(ProfileMutex());
  CIniFile ini(GetProfilePath());
  return ini.WriteInt(section, entry, value) && ini.Save();
}
