/*
 * Checks reading and writing of INI settings through GetPrivateProfileIntA and
 * WritePrivateProfileStringA on real files in a test's own folder. Most tests put down a file byte
 * for byte, make one or more calls, then compare the result, the file's bytes and the folder's
 * entries, so that a leftover temporary file shows. Faults are injected through process-wide
 * hooks, which InjectedFaults clears again at the end of its scope. Tests that need a killed
 * writer, competing writers or a private mount fork a child, which reports through its exit status
 * or the file it leaves. The later tests also run CSaverSettings::Save, which must be refused
 * wherever a single write is.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/soft/test_hooks.h"
#include "platform/win.h"
#include "settings/CSaverSettings.h"
#include "tests/unit/config_folder.h"

using namespace std::string_literals;

namespace {

const char* const file = "KivScrSvr.ini";
// The section's name has an n that the file's name lacks: KivScrnSvr against KivScrSvr. The
// expected file contents repeat both spellings literally.
const char* const section = "KivScrnSvr";
// Reading this value means that the key was not found, so no file in these tests may hold 99 as a
// value that is read back.
const int fallback = 99;

int readLineNum(const char* fileName = file) {
  // The API returns an unsigned number; the cast brings negative values back, so that 4294967254
  // becomes -42.
  return static_cast<int>(GetPrivateProfileIntA(section, "LineNum", fallback, fileName));
}

BOOL writeLineNum(const char* text, const char* fileName = file) {
  return WritePrivateProfileStringA(section, "LineNum", text, fileName);
}

// While alive, the rewrite fails where told; a failed expectation cannot leave it failing for
// the tests that follow.
class InjectedFaults {
 public:
  explicit InjectedFaults(const ProfileFaults& faults) { setProfileFaults(faults); }
  // Clears all faults rather than restoring those set before, so these objects must not be nested:
  // the end of the inner one would also end the outer one's faults.
  ~InjectedFaults() { setProfileFaults({}); }
  // The destructor of a copy would clear the faults while the original is still meant to hold
  // them.
  InjectedFaults(const InjectedFaults&) = delete;
  InjectedFaults& operator=(const InjectedFaults&) = delete;
};

using ProfileRead = ConfigFolderTest;
using ProfileWrite = ConfigFolderTest;
using ProfileLocation = ConfigFolderTest;

TEST_F(ProfileRead, MissingFileGivesTheDefault) {
  EXPECT_EQ(readLineNum(), fallback);
  // A read must not create the file it looks for, nor anything else in the folder.
  EXPECT_TRUE(folderEntries().empty());
}

TEST_F(ProfileRead, ValueOfEveryShapeOfFile) {
  struct Case {
    const char* name;
    std::string contents;
    int expected;
  };
  // 2^20 characters, far more than a fixed line buffer would hold, to show that a long line
  // neither hides the lines after it nor is taken apart into several.
  const std::string megabyte(1 << 20, 'x');
  // Numbers are taken modulo 2^32 and then read as signed. Twenty nines are 10^20 - 1, which
  // leaves 1661992959; that is below 2^31, so it stays positive. 2147483648 is exactly 2^31 and
  // becomes INT_MIN. In the rows with NUL bytes the s suffix keeps what follows the NUL, where a
  // plain literal would end, and "4\0" stands apart from "2\n" because \02 would be a single octal
  // escape.
  const Case cases[] = {
      {"plain value", "[KivScrnSvr]\nLineNum=42\n", 42},
      {"names in any case", "[kivSCRNsvr]\nlinenum=42\n", 42},
      {"spaces around names and =", "[ KivScrnSvr ]\n\t LineNum \t=  42  \n", 42},
      {"CRLF", "[KivScrnSvr]\r\nLineNum=42\r\n", 42},
      {"no final line break", "[KivScrnSvr]\nLineNum=42", 42},
      {"blank lines and comments", "\n; note\n\n[KivScrnSvr]\n\n;LineNum=1\n\nLineNum=42\n", 42},
      {"byte-order mark", "\xEF\xBB\xBF[KivScrnSvr]\r\nLineNum=42\r\n", 42},
      {"plus sign", "[KivScrnSvr]\nLineNum=+42\n", 42},
      {"minus sign", "[KivScrnSvr]\nLineNum=-42\n", -42},
      {"leading zeros", "[KivScrnSvr]\nLineNum=0042\n", 42},
      {"trailing letters stop the number", "[KivScrnSvr]\nLineNum=12abc\n", 12},
      {"decimal point stops the number", "[KivScrnSvr]\nLineNum=3.9\n", 3},
      {"garbage reads as 0", "[KivScrnSvr]\nLineNum=abc\n", 0},
      {"sign alone reads as 0", "[KivScrnSvr]\nLineNum=-\n", 0},
      {"space after the sign reads as 0", "[KivScrnSvr]\nLineNum=- 5\n", 0},
      {"hexadecimal after 0x", "[KivScrnSvr]\nLineNum=0x1F\n", 31},
      {"0X is no hexadecimal", "[KivScrnSvr]\nLineNum=0X1F\n", 0},
      {"negative hexadecimal", "[KivScrnSvr]\nLineNum=-0x1f\n", -31},
      {"value in double quotes", "[KivScrnSvr]\nLineNum=\"42\"\n", 42},
      {"value in single quotes", "[KivScrnSvr]\nLineNum='42'\n", 42},
      {"unmatched quote reads as 0", "[KivScrnSvr]\nLineNum=\"42\n", 0},
      {"empty quotes give the default", "[KivScrnSvr]\nLineNum=\"\"\n", fallback},
      {"CR alone breaks lines", "[KivScrnSvr]\rLineNum=42\r", 42},
      {"form feed and vertical tab are blanks", "[KivScrnSvr]\n\fLineNum\v=\f42\n", 42},
      {"a header without ']' opens no section", "[KivScrnSvr\nLineNum=42\n", fallback},
      {"a header without ']' ends no section", "[KivScrnSvr]\n[Other\nLineNum=42\n", 42},
      {"empty value gives the default", "[KivScrnSvr]\nLineNum=\n", fallback},
      {"spaces only give the default", "[KivScrnSvr]\nLineNum=   \n", fallback},
      {"largest int", "[KivScrnSvr]\nLineNum=2147483647\n", INT_MAX},
      {"smallest int", "[KivScrnSvr]\nLineNum=-2147483648\n", INT_MIN},
      {"one past the largest wraps", "[KivScrnSvr]\nLineNum=2147483648\n", INT_MIN},
      {"2^32 wraps to 0", "[KivScrnSvr]\nLineNum=4294967296\n", 0},
      {"2^32 + 5 wraps to 5", "[KivScrnSvr]\nLineNum=4294967301\n", 5},
      {"-(2^32 + 1) wraps to -1", "[KivScrnSvr]\nLineNum=-4294967297\n", -1},
      {"twenty nines wrap", "[KivScrnSvr]\nLineNum=99999999999999999999\n", 1661992959},
      {"first of duplicated keys", "[KivScrnSvr]\nLineNum=1\nLineNum=2\n", 1},
      {"first of duplicated sections", "[KivScrnSvr]\nLineDist=1\n[KivScrnSvr]\nLineNum=2\n",
       fallback},
      {"key before any section", "LineNum=5\n[KivScrnSvr]\n", fallback},
      {"key in another section", "[KivScrnSvr]\n[Other]\nLineNum=5\n", fallback},
      {"missing section", "[Other]\nLineNum=5\n", fallback},
      {"missing key", "[KivScrnSvr]\nLineDist=5\n", fallback},
      {"section name as a prefix", "[KivScrnSvr2]\nLineNum=5\n", fallback},
      {"key without =", "[KivScrnSvr]\nLineNum\n", fallback},
      {"empty file", "", fallback},
      {"NUL stops the number", "[KivScrnSvr]\nLineNum=4\0"s "2\n", 4},
      {"NUL in the key name", "[KivScrnSvr]\nLine\0Num=42\n"s, fallback},
      {"NUL bytes on other lines", "\0\0\n[KivScrnSvr]\n\0=\0\nLineNum=42\n"s, 42},
      {"1 MB line before the key", "[KivScrnSvr]\n" + megabyte + "\nLineNum=42\n", 42},
      {"1 MB of leading zeros", "[KivScrnSvr]\nLineNum=" + std::string(1 << 20, '0') + "42", 42},
      {"1 MB section name", "[" + megabyte + "]\nLineNum=5\n[KivScrnSvr]\nLineNum=42\n", 42},
  };
  for (const Case& c : cases) {
    // Replaces the whole file, so no row sees the contents of the row before.
    writeFile(c.contents);
    EXPECT_EQ(readLineNum(), c.expected) << c.name;
  }
}

TEST_F(ProfileRead, UnreadablePlacesGiveTheDefault) {
  // path() without a name is the settings file's own place, so here a folder takes it.
  std::filesystem::create_directory(path());
  writeFile("not a folder", "plain");
  struct Case {
    const char* name;
    std::string fileName;
  };
  // The first row goes through the configuration folder by its bare name, the other two give a
  // full path. None of them may be told from a missing key: the caller gets its default and no
  // error.
  const Case cases[] = {
      {"the file is a folder", file},
      {"the folder is missing", path("missing/KivScrSvr.ini")},
      {"the folder is a file", path("plain/KivScrSvr.ini")},
  };
  for (const Case& c : cases) EXPECT_EQ(readLineNum(c.fileName.c_str()), fallback) << c.name;
}

TEST_F(ProfileWrite, EditsChangeOnlyTheirLine) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file
    std::string after;                  // after setting LineNum to 10
  };
  // A replaced line is written anew as key=value in the caller's spelling, so "linenum = 3"
  // becomes "LineNum=10", but it keeps its own line break. An added key goes after the section's
  // last entry, ahead of blank lines and comments that follow. Its break is that of the file's
  // first line, even where the neighbours use another. After a last line without a break, an added
  // key ends without one too, while an added section ends with one.
  const Case cases[] = {
      {"new file", std::nullopt, "[KivScrnSvr]\nLineNum=10\n"},
      {"empty file", "", "[KivScrnSvr]\nLineNum=10\n"},
      {"replaced in place, CRLF and everything else kept",
       "; top\r\n[A]\r\nx=1\r\n\r\n[KivScrnSvr]\r\n; why\r\nStarNum=3\r\nlinenum = 3\r\n"
       "BackType=1\r\n\r\n[B]\r\ny=2\r\n",
       "; top\r\n[A]\r\nx=1\r\n\r\n[KivScrnSvr]\r\n; why\r\nStarNum=3\r\nLineNum=10\r\n"
       "BackType=1\r\n\r\n[B]\r\ny=2\r\n"},
      {"missing key joins its section, not the file's end",
       "[KivScrnSvr]\nBackType=1\n\n[B]\ny=2\n",
       "[KivScrnSvr]\nBackType=1\nLineNum=10\n\n[B]\ny=2\n"},
      {"missing key goes before a comment that introduces the next section",
       "[KivScrnSvr]\r\nBackType=1\r\n; about B\r\n[B]\r\n",
       "[KivScrnSvr]\r\nBackType=1\r\nLineNum=10\r\n; about B\r\n[B]\r\n"},
      {"empty section", "[KivScrnSvr]\n[B]\n", "[KivScrnSvr]\nLineNum=10\n[B]\n"},
      {"missing section goes at the end", "[A]\r\nx=1\r\n",
       "[A]\r\nx=1\r\n[KivScrnSvr]\r\nLineNum=10\r\n"},
      {"missing section after a last line without break", "[A]\nx=1",
       "[A]\nx=1\n[KivScrnSvr]\nLineNum=10\n"},
      {"key after a last line without break", "[KivScrnSvr]\nx=1", "[KivScrnSvr]\nx=1\nLineNum=10"},
      {"only the first of duplicated keys", "[KivScrnSvr]\nLineNum=1\nLineNum=2\n",
       "[KivScrnSvr]\nLineNum=10\nLineNum=2\n"},
      {"byte-order mark kept", "\xEF\xBB\xBF[KivScrnSvr]\r\nLineNum=3\r\n",
       "\xEF\xBB\xBF[KivScrnSvr]\r\nLineNum=10\r\n"},
      {"NUL bytes elsewhere kept", "\0x\n[KivScrnSvr]\nLineNum=3\n"s,
       "\0x\n[KivScrnSvr]\nLineNum=10\n"s},
      {"mixed line breaks, replaced: every line keeps its own",
       "[A]\r\nx=1\n[KivScrnSvr]\nLineNum=3\r\nBackType=1\n",
       "[A]\r\nx=1\n[KivScrnSvr]\nLineNum=10\r\nBackType=1\n"},
      {"mixed line breaks, added: the new line takes the first line's",
       "[A]\r\nx=1\n[KivScrnSvr]\nBackType=1\n",
       "[A]\r\nx=1\n[KivScrnSvr]\nBackType=1\nLineNum=10\r\n"},
  };
  for (const Case& c : cases) {
    // The file of the row before must go, or the row without a file would edit that one instead of
    // creating its own.
    std::filesystem::remove(path());
    if (c.before) writeFile(*c.before);
    EXPECT_EQ(writeLineNum("10"), TRUE) << c.name;
    EXPECT_EQ(readFile(), c.after) << c.name;
    // Comparing bytes alone would not show that the reader agrees with the writer on where the key
    // now stands.
    EXPECT_EQ(readLineNum(), 10) << c.name;
  }
  EXPECT_EQ(folderEntries(), std::set<std::string>{file}) << "no temporary file is left behind";
}

TEST_F(ProfileWrite, RewriteKeepsTheFileMode) {
  writeFile("[KivScrnSvr]\nLineNum=3\n");
  // The write puts a new file in the old one's place, so the mode has to be carried over by hand.
  // 0640 differs from 0644 and 0600, which new files commonly get, so that a mode left to chance
  // would show.
  std::filesystem::permissions(path(), std::filesystem::perms(0640));
  ASSERT_EQ(writeLineNum("10"), TRUE);
  EXPECT_EQ(std::filesystem::status(path()).permissions(), std::filesystem::perms(0640));
}

TEST_F(ProfileWrite, FailuresReturnZeroAndLeaveTheFileAlone) {
  const std::string before = "[KivScrnSvr]\r\nLineNum=3\r\n";
  writeFile(before);
  writeFile("not a folder", "plain");
  std::filesystem::create_directory(path("folder"));
  struct Case {
    const char* name;
    const char* section;
    const char* key;
    const char* text;
    std::string fileName;
  };
  // On Windows a null text deletes the key and a null key the whole section; here both are
  // refused. A line break is refused because it would add lines of its own: "1\n[X]" would open a
  // section X in the middle of the file and cut off the keys after it.
  const Case cases[] = {
      {"folder in the way of a file", section, "LineNum", "10", path("plain/KivScrSvr.ini")},
      {"file name that is a folder", section, "LineNum", "10", path("folder")},
      {"missing folder of a full path", section, "LineNum", "10", path("missing/KivScrSvr.ini")},
      {"deleting a key is refused", section, "LineNum", nullptr, file},
      {"deleting a section is refused", section, nullptr, nullptr, file},
      {"line break in the text", section, "LineNum", "1\n[X]", file},
      {"line break in the key", section, "Line\rNum", "1", file},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WritePrivateProfileStringA(c.section, c.key, c.text, c.fileName.c_str()), FALSE)
        << c.name;
    // This reads the settings file also in the rows that name another path, so a write that fell
    // back to the usual place would be noticed.
    EXPECT_EQ(readFile(), before) << c.name;
  }
  // Only the configuration folder is created on demand; the folder of a full path has to be there
  // already.
  EXPECT_FALSE(std::filesystem::exists(path("missing")));
}

TEST_F(ProfileWrite, ConfigFolderThatCannotBeCreatedFails) {
  writeFile("not a folder", "plain");
  // A folder below a plain file cannot be made even by root, so this fails whoever runs the tests.
  setenv("ZOF_CONFIG_DIR", path("plain/zof").c_str(), 1);
  EXPECT_EQ(writeLineNum("10"), FALSE);
  EXPECT_EQ(readLineNum(), fallback);
}

TEST_F(ProfileWrite, FullDiskLeavesTheOldFileWhole) {
  const std::string before = "[A]\nx=1\n[KivScrnSvr]\nLineNum=3\n";
  writeFile(before);
  {
    // The old file has 31 bytes, so the limit is 35. Putting 12345678 in place of 3 needs 38 bytes
    // and the new section needs 41, so both writes begin within the limit and run into it partway.
    // The block ends before the checks so that they run without the limit.
    FileSizeLimit limit(before.size() + 4);
    EXPECT_EQ(writeLineNum("12345678"), FALSE);
    EXPECT_EQ(WritePrivateProfileStringA("New", "y", "2", file), FALSE);
  }
  EXPECT_EQ(readFile(), before);
  EXPECT_EQ(folderEntries(), std::set<std::string>{file}) << "no temporary file is left behind";
}

// Root writes into a read-only folder, so the faults are injected rather than made with chmod.
TEST_F(ProfileWrite, FaultsBeforeTheNewFileIsInPlaceLeaveTheOldOneWhole) {
  struct Case {
    const char* name;
    ProfileFaults faults;
  };
  // Each row makes one step of the rewrite fail, in the order in which the steps come: creating
  // the temporary file, flushing it, and moving it into place. Faults that a row does not name
  // keep their defaults.
  const Case cases[] = {
      {"read-only folder: no temporary file", {.createTemporary = true}},
      {"temporary file written but not flushed", {.syncTemporary = true}},
      {"temporary file flushed but not renamed over the old one", {.replace = true}},
  };
  const std::string before = "; kept\r\n[A]\r\nx=1\r\n[KivScrnSvr]\r\nLineNum=3\r\n";
  for (const Case& c : cases) {
    // Without an old file there is nothing to keep, but a failed write must then not leave a new
    // or partial file either.
    for (const bool fileExists : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (fileExists ? ", file there" : ", no file yet"));
      std::filesystem::remove(path());
      if (fileExists) writeFile(before);
      {
        // The scope ends before the checks, so they read the file with the faults cleared. Of the
        // two writes, one changes a line and the other adds a section.
        const InjectedFaults faults(c.faults);
        EXPECT_EQ(writeLineNum("10"), FALSE);
        EXPECT_EQ(WritePrivateProfileStringA("New", "y", "2", file), FALSE);
      }
      if (fileExists) {
        EXPECT_EQ(readFile(), before);
        EXPECT_EQ(readLineNum(), 3);
        EXPECT_EQ(folderEntries(), std::set<std::string>{file}) << "a temporary file is left";
      } else {
        EXPECT_EQ(folderEntries(), std::set<std::string>{}) << "a file is left";
      }
    }
  }
  // The same write goes through once nothing fails.
  EXPECT_EQ(writeLineNum("10"), TRUE);
  EXPECT_EQ(readLineNum(), 10);
}

TEST_F(ProfileLocation, BareNameResolvesInTheFirstConfigFolderGiven) {
  struct Case {
    const char* name;
    std::optional<std::string> configDir, xdgConfigHome, home;  // below the test's folder
    std::string expected;
  };
  const Case cases[] = {
      {"ZOF_CONFIG_DIR first", "own/dir", "xdg", "home", "own/dir/KivScrSvr.ini"},
      {"XDG_CONFIG_HOME next", std::nullopt, "xdg", "home", "xdg/zof/KivScrSvr.ini"},
      {"empty ZOF_CONFIG_DIR is ignored", "", "xdg", "home", "xdg/zof/KivScrSvr.ini"},
      {"HOME last", std::nullopt, std::nullopt, "home", "home/.config/zof/KivScrSvr.ini"},
      {"relative XDG_CONFIG_HOME is ignored", std::nullopt, "relative", "home",
       "home/.config/zof/KivScrSvr.ini"},
  };
  // Points a variable at a folder below the test's own. An absent value unsets it, while an empty
  // or relative one is set as it stands, since those are the values that the lookup has to pass
  // over.
  const auto point = [this](const char* variable, const std::optional<std::string>& below,
                            bool absolute) {
    if (!below) unsetenv(variable);
    else if (below->empty() || !absolute) setenv(variable, below->c_str(), 1);
    else setenv(variable, path(*below).c_str(), 1);
  };
  for (const Case& c : cases) {
    point("ZOF_CONFIG_DIR", c.configDir, true);
    // Only the row with "relative" hands its value on unchanged; "xdg" becomes a full path first.
    point("XDG_CONFIG_HOME", c.xdgConfigHome, c.xdgConfigHome != "relative");
    point("HOME", c.home, true);
    EXPECT_EQ(writeLineNum("7"), TRUE) << c.name;
    EXPECT_EQ(readLineNum(), 7) << c.name;
    // Reading back through the API would also succeed if reader and writer agreed on a wrong
    // folder, so the file is looked up at its expected path. The folders do not exist before the
    // write, which therefore has to create them, as with both levels of own/dir.
    EXPECT_EQ(readFile(c.expected), "[KivScrnSvr]\nLineNum=7\n") << c.name;
    // Several rows lead to the same file, such as the two that expect xdg/zof; a file left there
    // would let a later row pass on an earlier one's write.
    std::filesystem::remove(path(c.expected));
  }
  // A relative folder would be made in the current directory of the test program, not in the
  // test's folder.
  EXPECT_FALSE(std::filesystem::exists("relative")) << "a relative folder is never created";
}

TEST_F(ProfileLocation, WithoutHomeTheHomeOfThePasswordDatabaseIsUsed) {
  // The user's real home must stay as it is: a child of its own mounts a tmpfs over it in a
  // mount namespace that nothing outside the test sees. That takes root, or the right to make
  // namespaces, and a home folder to mount on; without them the test is skipped.
  enum Outcome { passed = 0, cannotMount = 77, noHome, writeFailed, notThere };
  // What the child finds out comes back as its exit status, since a failed expectation in it would
  // not reach the parent's results. It leaves by _exit so that it neither runs the parent's exit
  // handlers nor writes out buffers copied from it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const passwd* entry = getpwuid(getuid());
    if (!entry || !entry->pw_dir || entry->pw_dir[0] != '/') _exit(noHome);
    const std::string home = entry->pw_dir;
    if (!std::filesystem::is_directory(home)) _exit(cannotMount);
    // The order matters. The child first gets its own mount namespace, then makes all mounts in it
    // private, and only then mounts the tmpfs. Without the middle step, a system that shares
    // mounts would pass the tmpfs on to the namespace outside and cover the real home there.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        mount("tmpfs", home.c_str(), "tmpfs", 0, "size=1m") != 0)
      _exit(cannotMount);
    // All three go, as any one left set could decide the place before the password database is
    // asked.
    for (const char* name : {"ZOF_CONFIG_DIR", "XDG_CONFIG_HOME", "HOME"}) unsetenv(name);
    if (!writeLineNum("7")) _exit(writeFailed);
    // The tmpfs starts empty, so .config and zof below it exist only if the write made them.
    std::ifstream in(home + "/.config/zof/KivScrSvr.ini", std::ios::binary);
    if (std::string(std::istreambuf_iterator<char>(in), {}) != "[KivScrnSvr]\nLineNum=7\n" ||
        readLineNum() != 7)
      _exit(notThere);
    _exit(passed);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // This comes before the checks, as a system that allows no mount says nothing about the code. A
  // user without a home in the password database is a failure, not a reason to skip.
  if (WEXITSTATUS(status) == cannotMount) GTEST_SKIP() << "no tmpfs can be mounted here";
  ASSERT_NE(WEXITSTATUS(status), noHome) << "the password database names no home for the user";
  EXPECT_NE(WEXITSTATUS(status), writeFailed) << "the write failed without HOME";
  EXPECT_NE(WEXITSTATUS(status), notThere) << "the file is not in the home's .config/zof";
  EXPECT_EQ(WEXITSTATUS(status), passed);
}

TEST_F(ProfileLocation, NameWithAFolderIsUsedAsGiven) {
  setenv("ZOF_CONFIG_DIR", path("unused").c_str(), 1);
  EXPECT_EQ(writeLineNum("7", path("other.ini").c_str()), TRUE);
  EXPECT_EQ(readFile("other.ini"), "[KivScrnSvr]\nLineNum=7\n");
  EXPECT_EQ(readLineNum(path("other.ini").c_str()), 7);
  // A configuration folder that is not needed must not be created on the way, even though the
  // variable names one.
  EXPECT_FALSE(std::filesystem::exists(path("unused")));
}


// The reader takes at most this much of a file, as profile.h says.
constexpr std::size_t readLimit = std::size_t(4) << 20;
constexpr std::size_t lineLimit = 65536;

// Bytes this process has read through read(2) and its kin so far.
std::uint64_t bytesReadSoFar() {
  // The file holds pairs such as "rchar: 1234", so the loop reads a name and a number at a time.
  // rchar counts what read calls returned, whether or not it came from the disk, so a cached file
  // counts in full.
  std::ifstream io("/proc/self/io");
  std::string field;
  std::uint64_t count = 0;
  while (io >> field >> count)
    if (field == "rchar:") return count;
  ADD_FAILURE() << "/proc/self/io has no rchar";
  return 0;
}

TEST_F(ProfileRead, AFileLargerThanTheLimitIsReadUpToItAndNeverWritten) {
  struct Case {
    const char* name;
    std::string contents;
    std::uintmax_t sparseSize = 0;  // not zero: the contents, then a hole up to this size
    int expected;
    bool writable = false;
  };
  const std::string head = "[KivScrnSvr]\nLineNum=42\n";
  const std::string beyond = std::string(2 * readLimit, '\n');
  // Filler that ends one byte before the limit, so that the next line straddles it.
  const auto upToTheLimit = [&](std::size_t less) {
    std::string filler = "[KivScrnSvr]\n";
    // The text comes to readLimit - less bytes: 13 for the header, the semicolons, and 1 for the
    // break. With less = 10, "LineNum=7\n" ends exactly at the limit; with less = 5, only "LineN"
    // of the next line lies within it. The semicolons make one long comment, so the line limit
    // plays no part.
    filler += std::string(readLimit - filler.size() - less - 1, ';') + "\n";
    return filler;
  };
  const auto keyAfterBlankLines = [](std::size_t blankLines, const std::string& after) {
    // The key is on line blankLines + 2, as the header is the first line.
    return "[KivScrnSvr]\n" + std::string(blankLines, '\n') + "LineNum=7\n" + after;
  };
  const Case cases[] = {
      {"many empty lines after the key", head + beyond, 0, 42},
      {"a key on the last line within the line limit is read",
       keyAfterBlankLines(lineLimit - 2, "\n"), 0, 7},
      {"a key on the line after the line limit is not read",
       keyAfterBlankLines(lineLimit - 1, ""), 0, fallback},
      {"a file of exactly the line limit is read whole and written",
       keyAfterBlankLines(lineLimit - 2, ""), 0, 7, true},
      {"many empty lines before the key", "[KivScrnSvr]\n" + beyond + "LineNum=7\n", 0, fallback},
      {"many short entries after the key", head + [] {
         std::string lines;
         for (std::size_t i = 0; i < 2 * readLimit / 4; ++i) lines += "a=1\n";
         return lines;
       }(), 0, 42},
      {"one long line after the key", head + std::string(2 * readLimit, 'x'), 0, 42},
      {"one long line and nothing else", std::string(2 * readLimit, 'x'), 0, fallback},
      {"a line cut by the limit is not read", upToTheLimit(5) + "LineNum=123456789\n", 0,
       fallback},
      {"a line whose break is the limit's last byte is read",
       upToTheLimit(10) + "LineNum=7\n" + "LineNum=8\n", 0, 7},
      {"a file of exactly the limit is read whole and written", upToTheLimit(10) + "LineNum=7\n",
       0, 7, true},
      {"a sparse file of 64 GiB", head, std::uintmax_t(64) << 30, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(c.contents);
    // The added part is a hole that takes no disk space, so the file claims 64 GiB at almost no
    // cost. It reads as NUL bytes, and a reader without a limit would go through all of them.
    if (c.sparseSize) std::filesystem::resize_file(path(), c.sparseSize);
    const std::uintmax_t size = std::filesystem::file_size(path());

    const std::uint64_t before = bytesReadSoFar();
    EXPECT_EQ(readLineNum(), c.expected);
    // The 4096 bytes allow for the reading of the counter itself, which also adds to rchar.
    EXPECT_LE(bytesReadSoFar() - before, readLimit + 4096) << "the reader stops at the limit";

    // A write builds the new file from what was read, so after a partial read it would drop the
    // rest of the old one. It is therefore refused, even where the key itself was found.
    EXPECT_EQ(writeLineNum("10"), c.writable ? TRUE : FALSE);
    // The file has changed in these rows, so the checks for an untouched one do not apply.
    if (c.writable) continue;
    EXPECT_EQ(std::filesystem::file_size(path()), size);
    // Comparing the sparse file would mean loading 64 GiB; its size and the key read from it have
    // to do.
    if (!c.sparseSize) {
      EXPECT_EQ(readFile(), c.contents);
    }
    EXPECT_EQ(readLineNum(), c.expected);
    EXPECT_EQ(folderEntries(), std::set<std::string>{file}) << "a temporary file is left";
  }
}

// The saver's nine keys, in the order that CSaverSettings::Save writes them.
const char* const nineKeyNames[] = {"LineNum",  "LineDist",  "CircleNum",
                                    "BackType", "StarSpeed", "StarNum",
                                    "FireSpeed", "GStarSpeed", "GStarNum"};

// The nine keys as the profile reads them, with a default no file holds.
std::vector<int> nineKeys() {
  // The values stand in the order of nineKeyNames, so index 0 is LineNum and index 8 is GStarNum.
  // Callers rely on this when they compare by index.
  std::vector<int> values;
  for (const char* key : nineKeyNames)
    values.push_back(static_cast<int>(GetPrivateProfileIntA(section, key, fallback, file)));
  return values;
}

// Writes the nine keys in Save's order, every one also after one has failed; true when all were.
bool writeNineKeys(const std::vector<int>& values) {
  bool written = true;
  // The call stands to the left of &&, so it is made even when written is already false; the other
  // way round, one failure would skip all the keys after it.
  for (std::size_t i = 0; i < values.size(); ++i)
    written = WritePrivateProfileStringA(section, nineKeyNames[i],
                                         std::to_string(values[i]).c_str(), file) && written;
  return written;
}

TEST_F(ProfileWrite, AWriteChangesOnlyItsKeyWhateverTheLineBreaks) {
  // Lines that mean something else when a line break is added after them or taken away.
  const std::vector<std::vector<std::string>> files = {
      {"[KivScrnSvr]", "GStarNum="},
      {"[KivScrnSvr", "StarNum=7"},
      {"[KivScrnSvr]", "StarNum=7", "GStarNum=5"},
      {"[Other]", "x=1", "[KivScrnSvr]", "LineNum=3", "GStarNum="},
      {"GStarNum=1", "[KivScrnSvr", "StarNum=", "; note"},
      {"[KivScrnSvr]", "", "StarNum=2", ""},
      {"[KivScrnSvr]"},
      {"StarNum=4"},
  };
  const std::string breaks[] = {"\n", "\r\n", "\r"};
  const std::string lastBreaks[] = {"", "\n", "\r\n", "\r"};
  // The eight files have 3, 3, 9, 81, 27, 27, 1 and 1 choices of breaks, 152 in all. With four
  // last breaks, each with and without a byte-order mark, that makes 1216 checks.
  int checked = 0;
  for (const std::vector<std::string>& lines : files) {
    // Every choice of break for each line but the last, counted in base 3, then the last's.
    std::size_t choices = 1;
    for (std::size_t i = 1; i < lines.size(); ++i) choices *= 3;
    for (std::size_t choice = 0; choice < choices; ++choice) {
      for (const std::string& lastBreak : lastBreaks) {
        for (const bool byteOrderMark : {false, true}) {
          std::string contents = byteOrderMark ? "\xEF\xBB\xBF" : "";
          // The digits of choice in base 3 pick the breaks, the lowest first. For three lines and
          // choice 5 these are 2 and 1, so the first line ends in CR and the second in CRLF.
          std::size_t digits = choice;
          for (std::size_t i = 0; i + 1 < lines.size(); ++i, digits /= 3)
            contents += lines[i] + breaks[digits % 3];
          contents += lines.back() + lastBreak;
          writeFile(contents);
          // What the file means is asked of the reader, not worked out from the list of lines,
          // because the pieces can merge: a CR, an empty line and an LF together are a single
          // CRLF. The write must then keep that meaning for the eight other keys, including those
          // that read as the default.
          const std::vector<int> before = nineKeys();

          ASSERT_EQ(writeLineNum("42"), TRUE) << testing::PrintToString(contents);
          std::vector<int> expected = before;
          // Index 0 is LineNum, the first of nineKeyNames.
          expected[0] = 42;
          ASSERT_EQ(nineKeys(), expected) << testing::PrintToString(contents) << " became "
                                          << testing::PrintToString(*readFile());
          ++checked;
        }
      }
    }
  }
  // Guards against the loops running through without checking much, for instance after a change to
  // the lists.
  EXPECT_GT(checked, 1000);
  EXPECT_EQ(folderEntries(), std::set<std::string>{file}) << "a temporary file is left";
}

// Names in the folder that are neither the settings file nor any the test made.
std::set<std::string> temporaries(const std::set<std::string>& entries) {
  // Only the ending decides, so this serves for folders in which the test has made no .tmp file
  // itself. An unnamed temporary file has no entry in the folder and cannot show up here.
  std::set<std::string> found;
  for (const std::string& name : entries)
    if (name.ends_with(".tmp")) found.insert(name);
  return found;
}

TEST_F(ProfileWrite, KilledWritersLeaveNoTemporaryFileBehindTheNextWrite) {
  struct Case {
    const char* name;
    ProfileFaults faults;
  };
  const Case cases[] = {
      {"unnamed temporary files", {}},
      {"named temporary files, where the file system has no unnamed ones",
       {.unnamedTemporary = true}},
  };
  // Two sets of values that a killed writer leaves mixed key by key, never torn within a line.
  const std::vector<int> first = {1, 2, 3, 1, 1, 4, 1, 1, 5};
  // At each place this differs from the first set and neither holds the fallback, so a lost key
  // cannot pass for a written one. The numbers also differ in length, so the file's size changes
  // from one save to the next.
  const std::vector<int> second = {200, 100, 150, 3, 3, 190, 3, 3, 180};
  // The seed is fixed, so the delays are the same in every run; where in a save the kill lands
  // still depends on the scheduler.
  std::mt19937 random(20240601);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path());
    ASSERT_TRUE(writeNineKeys(first));
    // The file as nine complete writes into an empty folder leave it, kept for comparison byte for
    // byte after the last kill.
    const std::string firstFile = *readFile();
    int kills = 0, killedWithATemporaryLeft = 0;
    for (int round = 0; round < 100; ++round) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        setProfileFaults(c.faults);
        // The child never leaves this loop and so cannot run on into the parent's code. It starts
        // with the second set, because flip begins as false.
        for (bool flip = false;; flip = !flip) writeNineKeys(flip ? first : second);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
      // SIGKILL cannot be caught, so the writer gets no chance to remove its temporary file. The
      // delay of up to 2999 microseconds spreads the kills over different steps of a save.
      kill(child, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      // A child that ended by itself would have been no killed writer, and the round would prove
      // nothing.
      ASSERT_TRUE(WIFSIGNALED(status));
      ++kills;

      const std::string left = *readFile();
      // The header and nine keys make ten lines. A file cut short, or a key added a second time,
      // changes that number.
      ASSERT_EQ(std::count(left.begin(), left.end(), '\n'), 10) << left;
      const std::vector<int> values = nineKeys();
      for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(values[i] == first[i] || values[i] == second[i])
            << nineKeyNames[i] << " in " << left;
      // Only counted and printed, not required: whether a kill hits the moment in which a named
      // file exists is a matter of chance.
      if (!temporaries(folderEntries()).empty()) ++killedWithATemporaryLeft;
    }
    {
      // The clean-up has to work in the same mode in which the killed writers ran, so the faults
      // are set here as well.
      const InjectedFaults faults(c.faults);
      ASSERT_TRUE(writeNineKeys(first));
    }
    EXPECT_EQ(readFile(), firstFile);
    EXPECT_EQ(folderEntries(), std::set<std::string>{file})
        << "the next write removes what killed writers left";
    std::cout << c.name << ": " << kills << " kills, " << killedWithATemporaryLeft
              << " left a temporary file until the next write\n";
  }
}

// Two processes that save the nine keys at the same instant into a file that lacks them: each
// key's read, change and replacement must not interleave with the other's, or one puts back a
// file without the key the other has just added, and both report success. The values may mix
// key by key, as writes of one key at a time allow, but all nine keys are there.
TEST_F(ProfileWrite, TwoWritersAtOnceLoseNoKey) {
  const std::vector<int> first = {1, 2, 3, 1, 1, 4, 1, 1, 5};
  const std::vector<int> second = {200, 100, 150, 3, 3, 190, 3, 3, 180};
  for (int round = 0; round < 200; ++round) {
    // Without a file both writers have to add every key, and adding is where one can overwrite
    // what the other has just put in.
    std::filesystem::remove(path());
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
      writers[w] = fork();
      ASSERT_GE(writers[w], 0);
      // Both children are started before either is waited for, so that their saves overlap. The
      // exit status says whether the writer itself believed that all nine keys were written.
      if (writers[w] == 0) _exit(writeNineKeys(w == 0 ? first : second) ? 0 : 1);
    }
    for (const pid_t writer : writers) {
      int status = 0;
      ASSERT_EQ(waitpid(writer, &status, 0), writer);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    // A key that got lost reads as 99, which is in neither set, so the check below catches it
    // although both saves reported success.
    const std::vector<int> values = nineKeys();
    for (std::size_t i = 0; i < values.size(); ++i)
      ASSERT_TRUE(values[i] == first[i] || values[i] == second[i])
          << "round " << round << ": " << nineKeyNames[i] << " in " << *readFile();
  }
  EXPECT_EQ(folderEntries(), std::set<std::string>{file});
}

// A temporary file is the next writer's to remove only when it is this file's and its writer is
// gone; pid 999999999 is above any pid Linux hands out.
TEST_F(ProfileWrite, TheNextWriterRemovesOnlyTheTemporaryFilesOfDeadWriters) {
  writeFile("[KivScrnSvr]\nLineNum=3\n");
  // The parent's id belongs to a process that is still running and is not the writer itself, so a
  // file with that id has to be treated as one in use.
  const std::string live = ".KivScrSvr.ini." + std::to_string(getppid()) + ".0.tmp";
  const std::string dead[] = {".KivScrSvr.ini.999999999.0.tmp", ".KivScrSvr.ini.999999999.17.tmp"};
  // Apart from the live writer's, each name misses the pattern in one way: no number for the
  // process id, another file's name, no leading dot, one number instead of two, or a further
  // ending. All of them must survive, even where the id in them is of no process.
  const std::string kept[] = {live, ".KivScrSvr.ini.x.0.tmp", ".Other.ini.999999999.0.tmp",
                              "KivScrSvr.ini.999999999.0.tmp", ".KivScrSvr.ini.999999999.tmp",
                              ".KivScrSvr.ini.999999999.0.tmp.old"};
  for (const std::string& name : dead) writeFile("stale", name);
  for (const std::string& name : kept) writeFile("kept", name);
  // One write that succeeds is enough to remove the stale files; no separate clean-up call is
  // made.
  ASSERT_EQ(writeLineNum("10"), TRUE);
  std::set<std::string> expected(std::begin(kept), std::end(kept));
  expected.insert(file);
  EXPECT_EQ(folderEntries(), expected);
  EXPECT_EQ(readLineNum(), 10);
}

TEST_F(ProfileWrite, AFullFileSystemFailsEveryWriteAndKeepsTheFile) {
  // A real file system that fills up: a 64 KiB tmpfs, mounted in a mount namespace of a child
  // of its own so that nothing outside the test sees it. That takes root, or the right to
  // make namespaces; without it the test is skipped, and FullDiskLeavesTheOldFileWhole checks
  // the same with a file size limit.
  enum Outcome { passed = 0, cannotMount = 77, writeSucceeded, fileChanged, temporaryLeft };
  const std::string before = "[A]\nx=1\n[KivScrnSvr]\nLineNum=3\n";
  const std::string mountPoint = folder.string();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The same three steps as for the home folder: own namespace, private mounts, then the tmpfs.
    // It covers the test's folder for the child alone, so the parent's view of that folder stays
    // as it was.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
      _exit(cannotMount);
    // The unnamed stream closes at the end of the statement, so the settings file has its space
    // before the filler takes up the rest.
    std::ofstream(mountPoint + "/KivScrSvr.ini", std::ios::binary) << before;
    {
      std::ofstream filler(mountPoint + "/filler", std::ios::binary);
      const std::string block(4096, 'f');
      while (filler.write(block.data(), block.size())) filler.flush();
    }
    // Runs with unnamed temporary files first, then with named ones, as a named one that could not
    // be filled has to be removed again. The faults need no clearing, since they go with the
    // child.
    for (const ProfileFaults& faults : {ProfileFaults{}, ProfileFaults{.unnamedTemporary = true}}) {
      setProfileFaults(faults);
      if (WritePrivateProfileStringA(section, "LineNum", "10", file)) _exit(writeSucceeded);
      if (WritePrivateProfileStringA(section, "LineDist", "12345", file)) _exit(writeSucceeded);
      // The saver's own save has to report the failure as well, not only the single writes under
      // it.
      if (CSaverSettings().Save()) _exit(writeSucceeded);
    }
    std::ifstream in(mountPoint + "/KivScrSvr.ini", std::ios::binary);
    if (std::string(std::istreambuf_iterator<char>(in), {}) != before) _exit(fileChanged);
    // A temporary file with any name would show, as everything but the two known files counts as
    // one.
    for (const auto& entry : std::filesystem::directory_iterator(mountPoint))
      if (entry.path().filename() != "KivScrSvr.ini" && entry.path().filename() != "filler")
        _exit(temporaryLeft);
    _exit(passed);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == cannotMount) GTEST_SKIP() << "no tmpfs can be mounted here";
  EXPECT_NE(WEXITSTATUS(status), writeSucceeded) << "a write on the full file system succeeded";
  EXPECT_NE(WEXITSTATUS(status), fileChanged) << "the settings file changed";
  EXPECT_NE(WEXITSTATUS(status), temporaryLeft) << "a temporary file is left";
  EXPECT_EQ(WEXITSTATUS(status), passed);
}

TEST_F(ProfileWrite, AReadOnlyFileIsNeitherWrittenNorReplaced) {
  const std::string before = "[KivScrnSvr]\r\nLineNum=3\r\n";
  // Replacing a file takes rights to the folder, not to the file, and root may open it whatever
  // its mode. The refusal must therefore come from a look at the mode. No mode here has a write
  // bit; 0500 adds the execute bit for the owner.
  for (const auto mode : {0444, 0400, 0500}) {
    // The trace prints the mode in decimal: 0444 shows as 292, 0400 as 256 and 0500 as 320.
    SCOPED_TRACE(mode);
    std::filesystem::remove(path());
    writeFile(before);
    std::filesystem::permissions(path(), std::filesystem::perms(mode));
    EXPECT_EQ(writeLineNum("10"), FALSE);
    EXPECT_EQ(readFile(), before);
    EXPECT_EQ(std::filesystem::status(path()).permissions(), std::filesystem::perms(mode));
    EXPECT_EQ(folderEntries(), std::set<std::string>{file});
  }
}

TEST_F(ProfileWrite, AWriteThroughASymbolicLinkUpdatesTheLinksTarget) {
  struct Case {
    const char* name;
    std::string target;       // what the link in the configuration folder points to
    std::string realFile;     // the file written, below the test's folder; empty: none
    bool targetReadOnly = false;
    bool written = true;
  };
  // A relative target counts from the folder that holds the link, not from the current directory.
  // In the third row the path goes over second-link, so following one link only would end at
  // another link rather than at the file.
  const Case cases[] = {
      {"a link into another folder", path("elsewhere/real.ini"), "elsewhere/real.ini"},
      {"a relative link beside it", "real.ini", "real.ini"},
      {"a link to a link", "second-link", "elsewhere/real.ini"},
      {"a link to a read-only file", path("elsewhere/real.ini"), "elsewhere/real.ini", true,
       false},
      {"a link to nothing", path("elsewhere/missing.ini"), "", false, false},
  };
  const std::string before = "[KivScrnSvr]\nLineNum=3\nStarNum=7\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      std::filesystem::remove_all(entry.path());
    std::filesystem::create_directory(path("elsewhere"));
    // Made for every row, though only the link to a link uses it; in the others it stays an unused
    // entry.
    std::filesystem::create_symlink(path("elsewhere/real.ini"), path("second-link"));
    if (!c.realFile.empty()) {
      writeFile(before, c.realFile);
      if (c.targetReadOnly)
        std::filesystem::permissions(path(c.realFile), std::filesystem::perms(0444));
    }
    std::filesystem::create_symlink(c.target, path());

    EXPECT_EQ(writeLineNum("10"), c.written ? TRUE : FALSE);
    // Renaming a new file over path() would replace the link itself and leave the real file with
    // its old contents, which a read through path() would not reveal.
    EXPECT_TRUE(std::filesystem::is_symlink(path())) << "the link was replaced";
    EXPECT_EQ(std::filesystem::read_symlink(path()), c.target);
    if (!c.realFile.empty()) {
      EXPECT_EQ(readFile(c.realFile), c.written ? "[KivScrnSvr]\nLineNum=10\nStarNum=7\n" : before);
    }
    // 99 for the link that leads nowhere, 10 after a write, and 3 where the read-only target kept
    // its old value.
    EXPECT_EQ(readLineNum(), c.realFile.empty() ? fallback : c.written ? 10 : 3);
    EXPECT_EQ(temporaries(folderEntries()), std::set<std::string>{});
    std::set<std::string> elsewhere;
    for (const auto& entry : std::filesystem::directory_iterator(path("elsewhere")))
      elsewhere.insert(entry.path().filename().string());
    // The new file may be prepared beside the target instead of beside the link, so both folders
    // are searched.
    EXPECT_EQ(temporaries(elsewhere), std::set<std::string>{});
    // A link to nothing is refused; the write must not create the file that it points to.
    EXPECT_FALSE(std::filesystem::exists(path("elsewhere/missing.ini")));
  }
}

// Everything below a folder as a user would see it: each entry's kind, and a file's bytes or a
// link's target. A FIFO or a device is not opened.
std::map<std::string, std::string> snapshot(const std::filesystem::path& root,
                                            const std::filesystem::path& below = {}) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(root / below)) {
    const std::filesystem::path name = below / entry.path().filename();
    // Does not follow links, so a link to a file or folder is recorded as a link and never
    // descended into, which also keeps a link loop from running on without end.
    const std::filesystem::file_status status = entry.symlink_status();
    std::string& seen = entries[name.string()];
    if (std::filesystem::is_symlink(status)) {
      seen = "link to " + std::filesystem::read_symlink(entry.path()).string();
    } else if (std::filesystem::is_regular_file(status)) {
      std::ifstream in(entry.path(), std::ios::binary);
      seen = "file: " + std::string(std::istreambuf_iterator<char>(in), {});
    } else if (std::filesystem::is_directory(status)) {
      seen = "folder";
      // The names in the result all begin with this folder's, so none collides with an entry
      // already there. Merging leaves the reference seen valid, since a map does not move its
      // elements.
      entries.merge(snapshot(root, name));
    } else {
      seen = "special file";
    }
    struct stat info;
    if (lstat(entry.path().c_str(), &info) == 0)
      seen += " of " + std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid) +
              " mode " + std::to_string(info.st_mode & 07777);
  }
  return entries;
}

// A save goes only into a regular file of the user's, in a folder that the user owns and that no
// one else may write; a link is followed only when it and where it leads are the user's. Making
// another user's files takes root, as ./dev test runs the tests.
TEST_F(ProfileWrite, OnlyTheUsersOwnFileInAFolderOfTheUsersIsRewritten) {
  if (geteuid() != 0) GTEST_SKIP() << "making files of another user takes root";
  // The ids need no account on the system, as lchown takes plain numbers.
  const uid_t otherUser = 54321;
  const gid_t otherGroup = 54321;
  const std::string before = "[KivScrnSvr]\nLineNum=3\n";
  const std::string notes = "private notes\n";
  // lchown changes a link itself, where chown would change the file it points to. A failed
  // assertion leaves only this lambda, not the test.
  const auto chownOrFail = [](const std::string& name, uid_t user, gid_t group) {
    ASSERT_EQ(lchown(name.c_str(), user, group), 0) << name;
  };
  struct Case {
    const char* name;
    std::function<void()> make;
    bool saved;
  };
  // Ownership and rights are judged at each place on the way: the folder, the link, the target's
  // folder and the target. Mode 0770 is accepted when the group is the user's own and refused when
  // it is another. The sticky bit does not help a folder that others may write, though it keeps
  // them from removing the user's files.
  const Case cases[] = {
      {"a FIFO in the file's place", [&] { ASSERT_EQ(mkfifo(path().c_str(), 0600), 0); }, false},
      {"a folder in the file's place", [&] { std::filesystem::create_directory(path()); }, false},
      {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path()); }, false},
      {"a link that leads nowhere",
       [&] { std::filesystem::create_symlink(path("missing.ini"), path()); }, false},
      {"a link loop",
       [&] {
         std::filesystem::create_symlink(path("loop"), path());
         std::filesystem::create_symlink(path(), path("loop"));
       },
       false},
      {"a folder of another user's",
       [&] {
         writeFile(before);
         chownOrFail(folder, otherUser, otherGroup);
       },
       false},
      {"a folder that others may write",
       [&] {
         writeFile(before);
         std::filesystem::permissions(folder, std::filesystem::perms(0777));
       },
       false},
      {"a sticky folder that others may write, as /tmp",
       [&] {
         writeFile(before);
         std::filesystem::permissions(folder, std::filesystem::perms(01777));
       },
       false},
      {"a folder that another group may write",
       [&] {
         writeFile(before);
         chownOrFail(folder, 0, otherGroup);
         std::filesystem::permissions(folder, std::filesystem::perms(0770));
       },
       false},
      {"a folder that the user's own group may write",
       [&] {
         writeFile(before);
         std::filesystem::permissions(folder, std::filesystem::perms(0770));
       },
       true},
      {"a file of another user's",
       [&] {
         writeFile(before);
         chownOrFail(path(), otherUser, otherGroup);
       },
       false},
      {"a link of another user's to a file of the user's",
       [&] {
         std::filesystem::create_directory(path("own"));
         writeFile(before, "own/real.ini");
         std::filesystem::create_symlink(path("own/real.ini"), path());
         chownOrFail(path(), otherUser, otherGroup);
       },
       false},
      {"a link to a file of another user's",
       [&] {
         std::filesystem::create_directory(path("victim"));
         writeFile(notes, "victim/notes");
         chownOrFail(path("victim/notes"), otherUser, otherGroup);
         // With 0666 the mode would let anyone write, so only the file's owner can be the reason
         // for the refusal.
         std::filesystem::permissions(path("victim/notes"), std::filesystem::perms(0666));
         std::filesystem::create_symlink(path("victim/notes"), path());
       },
       false},
      {"a link into a folder of another user's",
       [&] {
         std::filesystem::create_directory(path("victim"));
         writeFile(notes, "victim/notes");
         // The file in it remains the user's own; the owner of its folder alone has to stop the
         // save.
         chownOrFail(path("victim"), otherUser, otherGroup);
         std::filesystem::create_symlink(path("victim/notes"), path());
       },
       false},
      {"a link into a folder that others may write",
       [&] {
         std::filesystem::create_directory(path("shared"));
         writeFile(before, "shared/real.ini");
         std::filesystem::permissions(path("shared"), std::filesystem::perms(0777));
         std::filesystem::create_symlink(path("shared/real.ini"), path());
       },
       false},
      {"a link of the user's to a file of the user's",
       [&] {
         std::filesystem::create_directory(path("own"));
         writeFile(before, "own/real.ini");
         std::filesystem::create_symlink(path("own/real.ini"), path());
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row before may have given the folder away or opened it to others, so each row starts
    // from one that is root's alone, with nothing in it.
    chownOrFail(folder, 0, 0);
    std::filesystem::permissions(folder, std::filesystem::perms(0700));
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      std::filesystem::remove_all(entry.path());
    c.make();
    // Taken after the row's files are made and before any save, so that it holds exactly what a
    // refused save has to leave.
    const std::map<std::string, std::string> made = snapshot(folder);
    // The saver's save and a single write are both tried, as they must agree on which places they
    // accept.
    EXPECT_EQ(CSaverSettings().Save(), c.saved);
    EXPECT_EQ(writeLineNum("10"), c.saved ? TRUE : FALSE);
    if (c.saved) {
      EXPECT_EQ(readLineNum(), 10);
      EXPECT_EQ(temporaries(folderEntries()), std::set<std::string>{});
    } else {
      EXPECT_EQ(snapshot(folder), made) << "a refused save changed something";
    }
  }
  chownOrFail(folder, 0, 0);
}

TEST_F(ProfileWrite, AUtf16FileIsReadAsHoldingNoKeysAndLeftAlone) {
  const auto utf16 = [](const std::string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Each ASCII character gets a zero byte, before it in big-endian order and after it in
    // little-endian: "[" becomes 00 5B or 5B 00. The s suffix keeps the zero byte, at which a
    // plain literal would end.
    for (const char c : text) bytes += bigEndian ? "\0"s + c : std::string(1, c) + '\0';
    return bytes;
  };
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    const std::string before = utf16("[KivScrnSvr]\r\nLineNum=3\r\n", bigEndian);
    writeFile(before);
    EXPECT_EQ(readLineNum(), fallback);
    // To the reader this file has no section, and adding one in single bytes would leave a file in
    // two encodings. The write is refused instead, and so is one for a section that the file
    // really lacks.
    EXPECT_EQ(writeLineNum("10"), FALSE);
    EXPECT_EQ(WritePrivateProfileStringA("Other", "x", "1", file), FALSE);
    EXPECT_EQ(readFile(), before);
    EXPECT_EQ(folderEntries(), std::set<std::string>{file});
  }
}

}  // namespace
