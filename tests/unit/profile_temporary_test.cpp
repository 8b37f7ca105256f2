// Which names in the settings file's folder a save takes for a writer's temporary file, to
// remove once the writer is gone: only names that a writer makes, with a process id that the
// system can hand out, in either build's characters.
#include "platform/profile_temporary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

// The table below spells this name out in each entry, so a change here has to be made in those
// strings too.
const std::string file = "KivScrSvr.ini";
// The largest process ids: a DWORD's on Windows, a pid_t's on Linux (the kernel hands out at
// most 2^22, but the type has 31 bits).
const std::uint32_t windowsLargest = UINT32_MAX, linuxLargest = INT32_MAX;

// Widens byte by byte, which is right for ASCII only: a char above 127 may be negative and would
// become another character. It lets one table of narrow names also exercise the wide overload.
std::wstring wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

TEST(ProfileTemporary, OnlyAWritersNameWithAPossibleProcessIdIsATemporaryFile) {
  struct Case {
    const char* name;
    std::string entry;
    // The process id expected from the name, or empty where the name must not be taken for a
    // temporary file. The two differ only for ids from 2147483648 to 4294967295, which fit a DWORD
    // but not a pid_t.
    std::optional<std::uint32_t> onWindows, onLinux;
  };
  const std::optional<std::uint32_t> none;
  // A number counts only in the form in which a writer prints it. 00000004242 has the value 4242
  // and is still refused, and so is a count of 00. Ten digits are not enough of a check either:
  // 4294967296 has ten, but is 2^32 and would wrap to 0 in 32 bits.
  const Case cases[] = {
      {"a writer's", ".KivScrSvr.ini.4242.0.tmp", 4242, 4242},
      {"a later one of the writer's", ".KivScrSvr.ini.4242.4294967295.tmp", 4242, 4242},
      {"the largest pid Linux hands out", ".KivScrSvr.ini.4194304.17.tmp", 4194304, 4194304},
      {"the largest pid_t", ".KivScrSvr.ini.2147483647.0.tmp", 2147483647, 2147483647},
      {"above a pid_t", ".KivScrSvr.ini.2147483648.0.tmp", 2147483648u, none},
      {"the largest DWORD", ".KivScrSvr.ini.4294967295.0.tmp", 4294967295u, none},
      {"above a DWORD", ".KivScrSvr.ini.4294967296.0.tmp", none, none},
      {"11 digits", ".KivScrSvr.ini.10000000000.0.tmp", none, none},
      {"11 digits of a small id", ".KivScrSvr.ini.00000004242.0.tmp", none, none},
      {"a leading zero", ".KivScrSvr.ini.04242.0.tmp", none, none},
      {"a count with a leading zero", ".KivScrSvr.ini.4242.00.tmp", none, none},
      {"a count of 11 digits", ".KivScrSvr.ini.4242.10000000000.tmp", none, none},
      {"a count above 32 bits", ".KivScrSvr.ini.4242.4294967296.tmp", none, none},
      {"process id 0", ".KivScrSvr.ini.0.0.tmp", none, none},
      {"no process id", ".KivScrSvr.ini..0.tmp", none, none},
      {"no count", ".KivScrSvr.ini.4242..tmp", none, none},
      {"no numbers", ".KivScrSvr.ini.tmp", none, none},
      {"one number", ".KivScrSvr.ini.4242.tmp", none, none},
      {"three numbers", ".KivScrSvr.ini.4242.0.1.tmp", none, none},
      {"a sign", ".KivScrSvr.ini.+4242.0.tmp", none, none},
      {"a letter", ".KivScrSvr.ini.42x2.0.tmp", none, none},
      {"a space", ".KivScrSvr.ini. 4242.0.tmp", none, none},
      {"another file's", ".Other.ini.4242.0.tmp", none, none},
      {"a file whose name ends in the file's", ".MyKivScrSvr.ini.4242.0.tmp", none, none},
      {"the file's name in other letters", ".kivscrsvr.ini.4242.0.tmp", none, none},
      {"not hidden", "KivScrSvr.ini.4242.0.tmp", none, none},
      {"another ending", ".KivScrSvr.ini.4242.0.tmp.old", none, none},
      {"the settings file", "KivScrSvr.ini", none, none},
      {"a backup", ".KivScrSvr.ini.old", none, none},
      {"the folder itself", ".", none, none},
      {"an empty name", "", none, none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(profileTemporaryWriter(c.entry, file, windowsLargest), c.onWindows) << c.name;
    EXPECT_EQ(profileTemporaryWriter(c.entry, file, linuxLargest), c.onLinux) << c.name;
    EXPECT_EQ(profileTemporaryWriter(wide(c.entry), wide(file), windowsLargest), c.onWindows)
        << c.name << ", in wide characters";
  }
}

TEST(ProfileTemporary, AWritersNameNamesTheWriter) {
  // The ends of the range and the limits of both systems. Among the counts, 0 is the one number
  // that may start with a zero, and 9 and 10 lie on either side of a change in length.
  const std::uint32_t writers[] = {1, 4242, 4194304, INT32_MAX, UINT32_MAX};
  const std::uint32_t counts[] = {0, 9, 10, UINT32_MAX};
  for (const std::uint32_t writer : writers) {
    for (const std::uint32_t count : counts) {
      const std::string name = profileTemporaryName(file, writer, count);
      // The format is written out here because the round trip below would still pass if maker and
      // parser changed together, while files left by an earlier build would no longer be
      // recognised.
      EXPECT_EQ(name, "." + file + "." + std::to_string(writer) + "." + std::to_string(count) +
                          ".tmp");
      // Only the Windows limit fits all the writers, as UINT32_MAX is above a pid_t. An empty
      // result fails the comparison as well.
      EXPECT_EQ(profileTemporaryWriter(name, file, windowsLargest), writer) << name;
      EXPECT_EQ(profileTemporaryName(wide(file), writer, count), wide(name));
    }
  }
}

}  // namespace
