// The profile reader and writer of this build against Windows': each file of the table is read,
// and rewritten where the case asks, as the reference program did under Wine, and every value
// must be the one that Windows' GetPrivateProfileIntA gave.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/profile_text.h"
#include "platform/win.h"
#include "tests/conformance/profile/profile_cases.h"

namespace {

std::string valuesOf(const std::string& path) {
  std::string line;
  for (const char* key : profileKeys())
    line += " " + std::to_string(GetPrivateProfileIntA(profileSection, key, profileDefault,
                                                        path.c_str()));
  return line;
}

// The reference's lines by their reading's name.
std::map<std::string, std::string> referenceReadings() {
  const char* folder = std::getenv("ZOF_PROFILE_REFERENCE_DIR");
  std::map<std::string, std::string> readings;
  if (!folder) return readings;
  std::ifstream list(std::string(folder) + "/profile.txt", std::ios::binary);
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t space = line.find(' ');
    if (space != std::string::npos) readings[line.substr(0, space)] = line.substr(space);
  }
  return readings;
}

TEST(ProfileConformance, EveryFileReadsAsWindowsReadsIt) {
  const std::map<std::string, std::string> reference = referenceReadings();
  ASSERT_FALSE(reference.empty())
      << "no reference readings: set ZOF_PROFILE_REFERENCE_DIR to the folder of profile.txt "
         "that tests/conformance/run-reference.sh writes";
  std::string pattern = (std::filesystem::temp_directory_path() / "zof-profile-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  int agreed = 0, readings = 0;
  for (const ProfileCase& c : profileCases()) {
    const std::string path = (folder / (std::string(c.name) + ".ini")).string();
    std::ofstream(path, std::ios::binary) << c.bytes;
    const auto compare = [&](const std::string& name) {
      ++readings;
      const auto expected = reference.find(name);
      if (expected == reference.end()) {
        ADD_FAILURE() << name << ": the reference has no reading of this case";
        return;
      }
      const std::string ours = valuesOf(path);
      EXPECT_EQ(ours, expected->second) << name << " (ours, then Windows') in a file of "
                                        << testing::PrintToString(std::string(c.bytes));
      if (ours == expected->second) ++agreed;
    };
    compare(c.name);
    if (!c.rewritten) continue;
    for (const char* key : writtenKeys)
      EXPECT_TRUE(WritePrivateProfileStringA(profileSection, key, writtenText, path.c_str()))
          << c.name;
    compare(std::string(c.name) + "+written");
    // The saver's own rewrite puts the keys where Windows' writer puts them, as Windows' reader
    // and ours see it.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << withProfileEntries(c.bytes, profileSection, writtenEntries());
    compare(std::string(c.name) + "+saved");
    const auto written = reference.find(std::string(c.name) + "+written");
    const auto saved = reference.find(std::string(c.name) + "+saved");
    if (written != reference.end() && saved != reference.end()) {
      EXPECT_EQ(saved->second, written->second)
          << c.name << ": Windows reads the saver's rewrite (first) unlike its own writer's";
    }
  }
  std::filesystem::remove_all(folder);
  std::printf("%d of %d readings agree with the reference\n", agreed, readings);
}

}  // namespace
