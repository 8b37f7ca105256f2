// The rewrite that both builds save with, on its own: which files it takes, which entries, and
// that the nine keys together leave the bytes that one key at a time leaves.
#include "platform/profile_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

TEST(ProfileText, OnlyAFileThatAReaderTakesWholeIsRewritten) {
  struct Case {
    const char* name;
    std::string bytes;
    bool rewritable;
  };
  // This is the limit's count of breaks with nothing after the last one, so the text sits exactly
  // on the line limit. Appending "LineNum=3" starts one line more, which counts even without a
  // break of its own.
  const std::string lines(profileLineLimit, '\n');
  // The UTF-16 cases need the s suffix: without it the string would end at its first zero byte,
  // leaving only the mark and at most one more byte.
  const Case cases[] = {
      {"an empty file", "", true},
      {"a saved file", "[KivScrnSvr]\r\nLineNum=3\r\n", true},
      {"the byte limit exactly", std::string(profileByteLimit, 'x'), true},
      {"a byte past the byte limit", std::string(profileByteLimit + 1, 'x'), false},
      {"the line limit exactly", lines, true},
      {"a line past the line limit", lines + "LineNum=3", false},
      {"UTF-16, little-endian", "\xFF\xFE[\0K\0]\0"s, false},
      {"UTF-16, big-endian", "\xFE\xFF\0[\0K\0]"s, false},
      {"a UTF-8 byte-order mark", "\xEF\xBB\xBF[KivScrnSvr]\n", true},
  };
  for (const Case& c : cases) EXPECT_EQ(isProfileRewritable(c.bytes), c.rewritable) << c.name;
}

// What the reader of a text held whole (the browser's storage) takes, as the file reader does.
TEST(ProfileText, AReaderTakesTheLinesWithinTheLimits) {
  // The first line is four bytes, so the byte limit falls four bytes before the end of the run of
  // x. That line is dropped whole, not shortened, and a lone \r is enough to end the line before
  // it.
  const std::string crLines = "a=1\r" + std::string(profileByteLimit, 'x');
  EXPECT_EQ(profileReadablePart(crLines), "a=1\r") << "the line that the byte limit cuts";
  const std::string lines(profileLineLimit, '\n');
  EXPECT_EQ(profileReadablePart(lines + "LineNum=3\n"), lines) << "the lines past the line limit";
  EXPECT_EQ(profileReadablePart("[KivScrnSvr]\nLineNum=3"), "[KivScrnSvr]\nLineNum=3");
}

TEST(ProfileText, AnEntryWithALineBreakIsNotWritable) {
  const ProfileEntry plain[] = {{"LineNum", "3"}, {"LineDist", "4"}};
  EXPECT_TRUE(areProfileEntriesWritable("KivScrnSvr", plain));
  EXPECT_FALSE(areProfileEntriesWritable("Kiv\nScrnSvr", plain));
  // Written out as it stands, this text would end its entry at the \r and open a section [X].
  const ProfileEntry brokenText[] = {{"LineNum", "3"}, {"LineDist", "4\r[X]"}};
  EXPECT_FALSE(areProfileEntriesWritable("KivScrnSvr", brokenText));
  const ProfileEntry brokenKey[] = {{"Line\nNum", "3"}};
  EXPECT_FALSE(areProfileEntriesWritable("KivScrnSvr", brokenKey));
}

TEST(ProfileText, EntriesTogetherLeaveTheBytesOfOneAtATime) {
  // The last value is the largest int, so std::stoi below can still read it back.
  const std::vector<ProfileEntry> nine = {
      {"LineNum", "1"},   {"LineDist", "2"},  {"CircleNum", "3"},
      {"BackType", "4"},  {"StarSpeed", "5"}, {"StarNum", "-6"},
      {"FireSpeed", "7"}, {"GStarSpeed", "8"}, {"GStarNum", "2147483647"}};
  const std::string files[] = {
      "",
      "no break at the end",
      "[Other]\r\nx=1\r\n",
      "; notes\n[kivscrnsvr]\n linenum = 99 \nGStarNum=7\n\n[Notes]\nLineNum=5\n",
      "\xEF\xBB\xBF[KivScrnSvr]\rBackType=1\r",
      "[KivScrnSvr]\nLineNum=1\n[KivScrnSvr]\nLineDist=1\n",
  };
  for (const std::string& file : files) {
    std::string oneAtATime = file;
    // Each pass reads the bytes that the one before it left, so where the section is missing the
    // first pass adds it and the other eight must find it.
    for (const ProfileEntry& entry : nine)
      oneAtATime = withProfileEntries(oneAtATime, "KivScrnSvr", {&entry, 1});
    const std::string together = withProfileEntries(file, "KivScrnSvr", nine);
    EXPECT_EQ(together, oneAtATime) << testing::PrintToString(file);
    // Equal bytes alone would also come from two rewrites that both changed nothing, so each value
    // is read back.
    for (const ProfileEntry& entry : nine) {
      const auto value = profileInt(together, "KivScrnSvr", entry.key);
      ASSERT_TRUE(value.has_value()) << entry.key;
      EXPECT_EQ(static_cast<int>(*value), std::stoi(std::string(entry.text))) << entry.key;
    }
  }
  // The unfinished last line gets a break before the new section, which would otherwise run on
  // from "x=1".
  EXPECT_EQ(withProfileEntries("; notes\n[Notes]\nx=1", "KivScrnSvr", {nine.data(), 2}),
            "; notes\n[Notes]\nx=1\n[KivScrnSvr]\nLineNum=1\nLineDist=2\n");
}

}  // namespace
