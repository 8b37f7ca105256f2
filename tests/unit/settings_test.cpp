/*
 * Checks how the nine settings travel between an object and its ini file, and what happens to the
 * rest of that file. Most tests prepare the file through the fixture, run Load or Save, then
 * compare either the file's exact text or the values as a list in field order. Failed saves are
 * provoked by an unusable folder and by a limit on file size.
 */
#include "settings/CSaverSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "tests/unit/config_folder.h"
#include "tests/unit/settings_values.h"

namespace {

// Reads into a fresh object, so a key absent from the file shows up as its default. Load must
// succeed even when there is no file.
Values loaded() {
  CSaverSettings s;
  EXPECT_TRUE(s.Load());
  return valuesOf(s);
}

using Settings = ConfigFolderTest;

TEST_F(Settings, ConstructionGivesTheDefaults) {
  EXPECT_EQ(valuesOf(CSaverSettings()), defaults);
}

TEST_F(Settings, LoadChangesOnlyTheKeysTheFileHolds) {
  struct Case {
    const char* name;
    const char* contents;  // nullptr: no file
    Values expected;
  };
  const Case cases[] = {
      {"no file", nullptr, defaults},
      {"no section", "[Other]\nLineNum=1\n", defaults},
      {"some keys", "[KivScrnSvr]\nCircleNum=0\nBackType=7\n", {10, 10, 0, 7, 2, 10, 2, 2, 10}},
      {"out-of-range values pass unchecked",
       "[KivScrnSvr]\nLineNum=100000\nStarNum=-3\nFireSpeed=9\nBackType=0\n",
       {100000, 10, 5, 0, 2, -3, 9, 2, 10}},
      {"every key, in any order",
       "[KivScrnSvr]\r\nGStarNum=9\r\nGStarSpeed=8\r\nFireSpeed=7\r\nStarNum=6\r\n"
       "StarSpeed=5\r\nBackType=4\r\nCircleNum=3\r\nLineDist=2\r\nLineNum=1\r\n",
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    // Clears the previous case's file, so that a case with null contents really runs without one.
    std::filesystem::remove(path());
    if (c.contents) writeFile(c.contents);
    EXPECT_EQ(loaded(), c.expected) << c.name;
    const std::optional<std::string> unchanged =
        c.contents ? std::optional<std::string>(c.contents) : std::nullopt;
    EXPECT_EQ(readFile(), unchanged) << c.name << ": Load neither creates nor changes the file";
  }
}

TEST_F(Settings, SaveCreatesTheSectionWithTheNineKeysInFieldOrder) {
  EXPECT_TRUE(CSaverSettings().Save());
  EXPECT_EQ(readFile(),
            "[KivScrnSvr]\nLineNum=10\nLineDist=10\nCircleNum=5\nBackType=4\nStarSpeed=2\n"
            "StarNum=10\nFireSpeed=2\nGStarSpeed=2\nGStarNum=10\n");
}

TEST_F(Settings, SavedValuesLoadBackUnchanged) {
  const Values values = {INT_MIN, INT_MAX, 0, -1, 1, 200, 3, 255, -200};
  EXPECT_TRUE(withValues(values).Save());
  EXPECT_EQ(loaded(), values);
}

TEST_F(Settings, SaveRewritesKeysInPlaceAndAddsMissingOnesToTheSection) {
  // The key linenum matches whatever its case, and its line is rewritten as LineNum=1. The six
  // missing keys go after the section's last key, before the blank line, with the file's own CRLF
  // endings; LineNum under [Other] stays 5.
  writeFile(
      "; machine settings\r\n[Desktop]\r\nWallpaper=none\r\n\r\n"
      "[KivScrnSvr]\r\nBackType=1\r\n; speeds\r\nGStarNum=7\r\nlinenum = 99\r\n\r\n"
      "[Other]\r\nLineNum=5\r\n");
  EXPECT_TRUE(withValues({1, 2, 3, 4, 5, 6, 7, 8, 9}).Save());
  EXPECT_EQ(readFile(),
            "; machine settings\r\n[Desktop]\r\nWallpaper=none\r\n\r\n"
            "[KivScrnSvr]\r\nBackType=4\r\n; speeds\r\nGStarNum=9\r\nLineNum=1\r\n"
            "LineDist=2\r\nCircleNum=3\r\nStarSpeed=5\r\nStarNum=6\r\nFireSpeed=7\r\n"
            "GStarSpeed=8\r\n\r\n"
            "[Other]\r\nLineNum=5\r\n");
}

TEST_F(Settings, SaveWithNowhereToWriteFails) {
  // A plain file stands where a parent folder is needed, so plain/zof cannot be created.
  writeFile("not a folder", "plain");
  setenv("ZOF_CONFIG_DIR", path("plain/zof").c_str(), 1);
  EXPECT_FALSE(CSaverSettings().Save());
}

// Each of the nine keys fits on its own, but not all of them together: the file keeps every old
// value, never some of the new ones.
TEST_F(Settings, SaveThatDoesNotFitLeavesTheOldFileWhole) {
  const std::string before =
      "[KivScrnSvr]\nLineNum=1\nLineDist=1\nCircleNum=1\nBackType=1\nStarSpeed=1\n"
      "StarNum=1\nFireSpeed=1\nGStarSpeed=1\nGStarNum=1\n; notes\n";
  struct Case {
    const char* name;
    Values values;
    rlim_t growthAllowed;
  };
  // INT_MIN takes 11 characters in place of 1, so the first file would grow by 10 bytes with 2
  // allowed. In the second, nine values grow by one digit each, 9 bytes with 8 allowed.
  const Case cases[] = {
      {"one long value among short ones", {INT_MIN, 2, 3, 4, 5, 6, 7, 8, 9}, 2},
      {"every value a digit longer", {11, 12, 13, 14, 15, 16, 17, 18, 19}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(before);
    bool saved = true;
    {
      // The inner block ends the limit before the file is read back and saved again.
      FileSizeLimit limit(before.size() + c.growthAllowed);
      saved = withValues(c.values).Save();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile(), before);
    EXPECT_EQ(folderEntries(), std::set<std::string>{"KivScrSvr.ini"});
    // With the room it needs, the same save keeps every value.
    EXPECT_TRUE(withValues(c.values).Save());
    EXPECT_EQ(loaded(), c.values);
  }
}

}  // namespace
