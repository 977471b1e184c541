// The INI profile: reading with defaults, integers, case rules, and writing that keeps the rest of the file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "platform/core/profile.h"
#include "tests/common/temp_dir.h"

namespace {

// Checks the INI profile at two levels: CIniFile objects on files in a temporary folder, and the
// program-wide profile functions, whose path comes from environment variables. Text goes in and
// comes out byte for byte, so the tests can compare the whole file and not just the value that
// changed. CIniFile collects its changes in memory until Save, whereas the program-wide writes
// reach the disk with each call. ScopedEnv points the latter at the temporary folder and restores
// the environment afterwards.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Binary like the writer, so line ends are compared as they are stored.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Sets an environment variable (or unsets it) while it lives.
class ScopedEnv {
 public:
  // The old value is copied before the change, because setenv may invalidate the pointer that
  // getenv returned. Only the pointer to the name is kept, so the name must outlive the object; a
  // literal does. A null value unsets the variable.
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = ::getenv(name)) m_old = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old)
      ::setenv(m_name, m_old->c_str(), 1);
    else
      ::unsetenv(m_name);
  }

 private:
  const char* m_name;
  // Empty optional means the variable was not set, which the destructor must restore differently
  // from a variable set to an empty string.
  std::optional<std::string> m_old;
};

// Holds one trap for each rule of reading: blanks after a value, matching and unmatched quotes, a
// key that occurs only in a comment, and a second copy of a section in other case with a different
// TopCount.
const char* const kSample =
    "; settings\n"
    "[WinSnapshot0]\n"
    "Name = Four views  \n"
    "TopCount=2\n"
    "Quoted=\"  padded  \"\n"
    "Single='x'\n"
    "Half=\"open\n"
    "\n"
    "[MainWindow]\n"
    "WindowPos=0,1,-1,-1\n"
    "; TopCount=9\n"
    "[winsnapshot0]\n"
    "TopCount=7\n";

TEST(Profile, ReadsValuesWithoutRegardToCaseAndDefaultsWhenMissing) {
  TempDir dir;
  WriteText(dir / "a.ini", kSample);
  const CIniFile ini(dir / "a.ini");
  struct Case {
    const char* section;
    const char* entry;
    const char* def;
    const char* expected;
  } cases[] = {
      {"WinSnapshot0", "Name", nullptr, "Four views"},
      {"WINSNAPSHOT0", "name", nullptr, "Four views"},
      {"WinSnapshot0", "TopCount", "", "2"},  // the first copy of a section counts
      {"WinSnapshot0", "Quoted", nullptr, "  padded  "},
      {"WinSnapshot0", "Single", nullptr, "x"},
      {"WinSnapshot0", "Half", nullptr, "\"open"},
      {"WinSnapshot0", "WindowPos", "none", "none"},  // a key of another section
      {"MainWindow", "WindowPos", nullptr, "0,1,-1,-1"},
      {"MainWindow", "TopCount", "dflt", "dflt"},  // only in a comment
      {"WinSnapshot1", "Name", "NONE", "NONE"},
      {"WinSnapshot1", "Name", nullptr, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini.GetString(c.section, c.entry, c.def), CString(c.expected)) << c.section << "/" << c.entry;
  // A file that does not exist reads like an empty profile, so the default comes back.
  EXPECT_EQ(CIniFile(dir / "missing.ini").GetString("A", "B", "d"), CString("d"));
}

TEST(Profile, IntegersAreTheLeadingDecimalNumber) {
  TempDir dir;
  WriteText(dir / "a.ini",
            "[N]\nplain=42\nneg= -17 px\nplus=+5\nword=abc\nempty=\nhex=0x10\nwrap=4294967298\nspace=  12 34\n");
  const CIniFile ini(dir / "a.ini");
  // Leading blanks and a sign are accepted and reading stops at the first character that is not a
  // digit, so 0x10 gives 0. Text without a number gives 0, while an empty value or a missing key
  // gives the default 99. Large numbers wrap at 32 bits: 4294967298 is 2^32 + 2 and gives 2.
  struct Case {
    const char* entry;
    int expected;
  } cases[] = {{"plain", 42}, {"neg", -17}, {"plus", 5},  {"word", 0},  {"empty", 99},
               {"hex", 0},    {"wrap", 2},  {"space", 12}, {"absent", 99}};
  // The section is written [N] in the file and asked for as n. The cast to int lets -17 be
  // compared as a signed number.
  for (const Case& c : cases) EXPECT_EQ(int(ini.GetInt("n", c.entry, 99)), c.expected) << c.entry;
}

TEST(Profile, WritingKeepsEveryOtherLineInItsPlace) {
  TempDir dir;
  const std::string path = dir / "a.ini";
  WriteText(path,
            "; top comment\n"
            "[One]\n"
            "Alpha=1\n"
            "; about beta\n"
            "Beta = 2\n"
            "\n"
            "[Two]\n"
            "Gamma=3\n");
  CIniFile ini(path);
  EXPECT_TRUE(ini.WriteString("ONE", "beta", "20"));  // replaced where it is, its spelling kept
  EXPECT_TRUE(ini.WriteString("One", "Delta", "4"));  // after the section's last line, before the blank one
  EXPECT_TRUE(ini.WriteInt("Two", "Epsilon", -5));
  EXPECT_TRUE(ini.WriteString("Three", "Zeta", "six"));
  EXPECT_TRUE(ini.Save());
  // The replaced line keeps the spelling of its key but loses the blanks around the equals sign,
  // and a new section is set off by a blank line.
  EXPECT_EQ(ReadText(path),
            "; top comment\n"
            "[One]\n"
            "Alpha=1\n"
            "; about beta\n"
            "Beta=20\n"
            "Delta=4\n"
            "\n"
            "[Two]\n"
            "Gamma=3\n"
            "Epsilon=-5\n"
            "\n"
            "[Three]\n"
            "Zeta=six\n");
  // A second object reads the saved file again, so these values come from the disk and not from
  // the memory of the first.
  const CIniFile back(path);
  EXPECT_EQ(back.GetString("one", "BETA"), CString("20"));
  EXPECT_EQ(int(back.GetInt("Two", "Epsilon", 0)), -5);
}

TEST(Profile, NullValueDeletesTheKeyAndNullEntryTheSection) {
  TempDir dir;
  const std::string path = dir / "a.ini";
  WriteText(path, "[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nw=4\n");
  CIniFile ini(path);
  EXPECT_TRUE(ini.WriteString("A", "X", nullptr));
  // Deleting a key that is not there counts as success and changes nothing.
  EXPECT_TRUE(ini.WriteString("A", "missing", nullptr));
  EXPECT_EQ(ini.GetText(), "[A]\ny=2\n[B]\nz=3\n[a]\nw=4\n");
  // Deleting a section removes every copy of it whatever the case, here both [A] and [a]. If the
  // second copy stayed, its w=4 would come into view as soon as the first was gone.
  EXPECT_TRUE(ini.WriteString("a", nullptr, nullptr));
  EXPECT_EQ(ini.GetText(), "[B]\nz=3\n");
  EXPECT_EQ(ini.GetString("A", "w", "gone"), CString("gone"));
  EXPECT_TRUE(ini.WriteString("Nowhere", nullptr, nullptr));
  EXPECT_EQ(ini.GetText(), "[B]\nz=3\n");
}

TEST(Profile, NamesThatCannotBeWrittenAreRefusedAndChangeNothing) {
  TempDir dir;
  const std::string path = dir / "a.ini";
  WriteText(path, "[A]\nx=1\n");
  CIniFile ini(path);
  // These names and values could not be read back as written: an equals sign would split the key,
  // a line break would start a new line, a closing bracket would end the header early, and a key
  // starting with a bracket would look like a header.
  EXPECT_FALSE(ini.WriteString(nullptr, "x", "2"));
  EXPECT_FALSE(ini.WriteString("", "x", "2"));
  EXPECT_FALSE(ini.WriteString("A", "x=y", "2"));
  EXPECT_FALSE(ini.WriteString("A", "  ", "2"));
  EXPECT_FALSE(ini.WriteString("A", "x", "two\nlines"));
  EXPECT_FALSE(ini.WriteString("A]B", "x", "2"));
  EXPECT_FALSE(ini.WriteString("A", "[x", "2"));
  EXPECT_EQ(ini.GetText(), "[A]\nx=1\n");
}

TEST(Profile, WindowsLineEndsStayWindowsLineEnds) {
  TempDir dir;
  const std::string path = dir / "a.ini";
  WriteText(path, "[A]\r\nx=1\r\n");
  CIniFile ini(path);
  EXPECT_EQ(ini.GetString("A", "x"), CString("1"));
  // The new line takes over the \r\n of the lines already in the file.
  EXPECT_TRUE(ini.WriteString("A", "y", "2"));
  EXPECT_EQ(ini.GetText(), "[A]\r\nx=1\r\ny=2\r\n");
}

TEST(Profile, ProgramProfileLivesInTheConfigFolder) {
  TempDir dir;
  {
    // Neither of these two folder levels exists yet. Reading must cope with that and return the
    // defaults; the first write creates them.
    ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "config/deeper").c_str());
    EXPECT_EQ(GetProfilePath(), dir / "config/deeper/kestra.ini");
    EXPECT_EQ(GetProfileString("WinSnapshot0", "Name", "NONE"), CString("NONE"));
    EXPECT_EQ(GetProfileInt("WinSnapshot0", "TopCount", 0), 0u);
    EXPECT_TRUE(WriteProfileString("WinSnapshot0", "Name", "Quad"));  // makes the folders
    EXPECT_TRUE(WriteProfileInt("WinSnapshot0", "TopCount", 3));
    EXPECT_TRUE(WriteProfileString("MainWindow", "WindowPos", "1,2"));
    EXPECT_EQ(ReadText(dir / "config/deeper/kestra.ini"),
              "[WinSnapshot0]\nName=Quad\nTopCount=3\n\n[MainWindow]\nWindowPos=1,2\n");
    EXPECT_EQ(GetProfileString("winsnapshot0", "NAME"), CString("Quad"));
    EXPECT_EQ(GetProfileInt("WinSnapshot0", "TopCount", 0), 3u);
    EXPECT_TRUE(WriteProfileString("WinSnapshot0", nullptr, nullptr));
    // The blank line that separated the two sections goes with the deleted one, so the file does
    // not begin with an empty line.
    EXPECT_EQ(ReadText(dir / "config/deeper/kestra.ini"), "[MainWindow]\nWindowPos=1,2\n");
  }
  {
    // Unset or relative: the .config folder of the home folder.
    ScopedEnv home("HOME", dir.path().c_str());
    // The cast gives all list elements the type const char*; a bare nullptr beside string literals
    // would leave the loop without a common type. A relative or empty value is treated like an
    // unset one.
    for (const char* value : {static_cast<const char*>(nullptr), "relative/path", ""}) {
      ScopedEnv xdg("XDG_CONFIG_HOME", value);
      EXPECT_EQ(GetProfilePath(), dir / ".config/kestra.ini") << (value ? value : "(unset)");
    }
  }
}

TEST(Profile, AFailedSaveLeavesTheFileAsItWas) {
  TempDir dir;
  {
    // The folder cannot be made: a plain file stands where it would be.
    WriteText(dir / "blocked", "not a folder");
    // The configured folder is itself a plain file, so neither the folder nor a profile inside it
    // can be created.
    ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "blocked").c_str());
    EXPECT_FALSE(WriteProfileString("A", "x", "1"));
    EXPECT_EQ(ReadText(dir / "blocked"), "not a folder");
  }
  {
    // A read-only profile is not replaced.
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.path().c_str());
    WriteText(dir / "kestra.ini", "[A]\nx=1\n");
    // Mode 0444 protects only the file. The folder stays writable, so a new file could still be
    // renamed over the old one, and the refusal has to respect the permission of the profile
    // itself.
    ASSERT_EQ(::chmod((dir / "kestra.ini").c_str(), 0444), 0);
    EXPECT_FALSE(WriteProfileString("A", "x", "2"));
    EXPECT_EQ(ReadText(dir / "kestra.ini"), "[A]\nx=1\n");
    EXPECT_EQ(GetProfileString("A", "x"), CString("1"));
    // The two entries are blocked from the first half and kestra.ini; a leftover temporary would
    // make three.
    EXPECT_EQ(dir.Entries().size(), 2u) << "no temporary left behind";
  }
}

}  // namespace
