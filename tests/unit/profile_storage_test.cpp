// The browser page's profile back end over a storage in memory that may fill up: what the page
// reads and keeps of the settings file's text, byte for byte as the files' back end does.
#include "platform/soft/kernel/profile_storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "settings/CSaverSettings.h"
#include "settings/SettingsTable.h"
#include "tests/unit/settings_values.h"

using namespace std::string_literals;

namespace {

// The two names differ by one letter: the section has an n before Svr and the file has none. The
// texts below spell out the section, so the two must not be made to match.
const char* const file = "KivScrSvr.ini";
const char* const section = "KivScrnSvr";

// A page's storage, which holds texts up to so many bytes in all, as a browser's holds a few
// megabytes for a site.
class MemoryStorage : public ProfileStorage {
 public:
  std::optional<std::string> load(const char* name) const override {
    const auto found = texts.find(name);
    if (found == texts.end()) return std::nullopt;
    return found->second;
  }

  // Replacing a text frees the room it took, so only the texts under other names count against the
  // new one. A refused save leaves the map untouched, and a text that fits exactly is accepted.
  bool save(const char* name, std::string_view bytes) override {
    ++saves;
    std::size_t others = 0;
    for (const auto& [otherName, text] : texts)
      if (otherName != name) others += text.size();
    if (others + bytes.size() > room) return false;
    texts[name] = std::string(bytes);
    return true;
  }

  std::map<std::string, std::string> texts;
  std::size_t room = SIZE_MAX;
  // Counts refused saves too, so 0 means that the storage was never asked and 1 that it was asked
  // once, whatever it answered.
  int saves = 0;
};

// The nine keys as a save writes them.
bool save(MemoryStorage& storage, const Values& values) {
  const SettingsEntries saved(withValues(values));
  return rewriteStoredProfile(storage, file, section, saved.entries);
}

// Each of the nine keys as the page reads it, nullopt for one the text lacks.
std::array<std::optional<int>, 9> read(const MemoryStorage& storage) {
  std::array<std::optional<int>, 9> values;
  const std::optional<std::string> text = readStoredProfile(storage, file);
  if (!text) return values;
  // The index follows settingsTable(), whose order the Values lists share: 0 is LineNum and 1 is
  // LineDist, which the limit cases below rely on.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (const auto value = profileInt(*text, section, settingsTable()[i].key))
      values[i] = static_cast<int>(*value);
  }
  return values;
}

// Wrapped in optionals, the expected values match only if every key is present; a missing key
// differs even from 0.
std::array<std::optional<int>, 9> held(const Values& values) {
  std::array<std::optional<int>, 9> held;
  for (std::size_t i = 0; i < values.size(); ++i) held[i] = values[i];
  return held;
}

TEST(ProfileStorage, AMissingTextHoldsNoKeyAndASaveMakesIt) {
  MemoryStorage storage;
  // The same section under another name: a reader that ignored the name would find LineNum 3 here.
  storage.texts["Other.ini"] = "[KivScrnSvr]\nLineNum=3\n";
  EXPECT_EQ(readStoredProfile(storage, file), std::nullopt);
  EXPECT_EQ(read(storage), decltype(read(storage)){});
  ASSERT_TRUE(save(storage, defaults));
  EXPECT_EQ(storage.texts[file],
            "[KivScrnSvr]\nLineNum=10\nLineDist=10\nCircleNum=5\nBackType=4\nStarSpeed=2\n"
            "StarNum=10\nFireSpeed=2\nGStarSpeed=2\nGStarNum=10\n");
  EXPECT_EQ(storage.texts["Other.ini"], "[KivScrnSvr]\nLineNum=3\n") << "another file's text";
}

TEST(ProfileStorage, TheNineKeysReadBackAsSaved) {
  // The sets go one after another into the same storage, so longer and shorter numbers replace
  // each other. The smallest int is written as a subtraction because 2147483648 by itself does not
  // fit an int.
  const Values sets[] = {
      {1, 2, 3, 1, 1, 4, 1, 1, 5},
      {300, 3, 0, 3, 3, 200, 3, 3, 200},
      {-1, 2147483647, -2147483647 - 1, 0, 9, 100000, 7, 8, 9},
  };
  MemoryStorage storage;
  for (const Values& values : sets) {
    ASSERT_TRUE(save(storage, values));
    EXPECT_EQ(read(storage), held(values)) << storage.texts[file];
  }
  // Ten line breaks are the section line and nine keys; a save that appended its keys would leave
  // more after three rounds.
  EXPECT_EQ(std::count(storage.texts[file].begin(), storage.texts[file].end(), '\n'), 10)
      << "each save rewrites the keys in place: " << storage.texts[file];
}

TEST(ProfileStorage, ASaveKeepsEveryOtherByte) {
  struct Case {
    const char* name;
    std::string before, after;
  };
  const std::string all = "LineNum=1\nLineDist=2\nCircleNum=3\nBackType=4\nStarSpeed=5\n"
                          "StarNum=6\nFireSpeed=7\nGStarSpeed=8\nGStarNum=9\n";
  // Keys already there are rewritten where they stand and missing ones follow them, ahead of the
  // section's blank line. An empty after stands for the text before with a whole new section
  // appended.
  const Case cases[] = {
      {"other sections, comments and blank lines",
       "; notes\n\n[Notes]\nLineNum=5\n\n[KivScrnSvr]\nLineNum=99\n\n; end\n[Last]\nx=1",
       "; notes\n\n[Notes]\nLineNum=5\n\n[KivScrnSvr]\nLineNum=1\nLineDist=2\nCircleNum=3\n"
       "BackType=4\nStarSpeed=5\nStarNum=6\nFireSpeed=7\nGStarSpeed=8\nGStarNum=9\n\n; end\n"
       "[Last]\nx=1"},
      {"CR LF, and a last line without a break",
       "[Notes]\r\nx=1", "[Notes]\r\nx=1\r\n[KivScrnSvr]\r\nLineNum=1\r\nLineDist=2\r\n"
       "CircleNum=3\r\nBackType=4\r\nStarSpeed=5\r\nStarNum=6\r\nFireSpeed=7\r\nGStarSpeed=8\r\n"
       "GStarNum=9\r\n"},
      {"every byte value in another section, NUL included",
       [] {
         std::string text = "[Bytes]\nall=";
         // CR and LF are left out because either would end the line and turn the remaining bytes
         // into lines of their own.
         for (int byte = 0; byte < 256; ++byte)
           if (byte != '\n' && byte != '\r') text += static_cast<char>(byte);
         return text + "\n";
       }(),
       ""},
      {"a byte-order mark and the section in other letters",
       "\xEF\xBB\xBF[kivscrnsvr]\n GStarNum = 1 \n[Notes]\n\xE3\x81\x82=\x82\xA0\n",
       "\xEF\xBB\xBF[kivscrnsvr]\nGStarNum=9\nLineNum=1\nLineDist=2\nCircleNum=3\nBackType=4\n"
       "StarSpeed=5\nStarNum=6\nFireSpeed=7\nGStarSpeed=8\n[Notes]\n\xE3\x81\x82=\x82\xA0\n"},
  };
  for (const Case& c : cases) {
    MemoryStorage storage;
    storage.texts[file] = c.before;
    ASSERT_TRUE(save(storage, {1, 2, 3, 4, 5, 6, 7, 8, 9})) << c.name;
    const std::string expected = c.after.empty() ? c.before + "[KivScrnSvr]\n" + all : c.after;
    EXPECT_EQ(storage.texts[file], expected) << c.name;
    EXPECT_EQ(read(storage), held({1, 2, 3, 4, 5, 6, 7, 8, 9})) << c.name;
  }
}

TEST(ProfileStorage, ATextBeyondTheReadableLimitsIsReadUpToThemAndNeverRewritten) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<int> lineNum, lineDist;
  };
  const std::string start = "[KivScrnSvr]\nLineNum=3\n";
  // The start has two line breaks, so this text has profileLineLimit of them and a key appended to
  // it is one line too far. The first case drops one break, which puts its key on the last line
  // allowed.
  const std::string lines = start + std::string(profileLineLimit - 2, '\n');
  // Stops four bytes short of the limit: the line break and "Lin" still fit, and the rest of
  // LineDist=4 falls outside.
  const std::string bytes = start + std::string(profileByteLimit - start.size() - 4, ';');
  const Case cases[] = {
      {"a key on the last line within the line limit", lines.substr(0, lines.size() - 1) +
       "LineDist=4\n", 3, 4},
      {"a key past the line limit", lines + "LineDist=4\n", 3, std::nullopt},
      {"a key that the byte limit cuts", bytes + "\nLineDist=4\n", 3, std::nullopt},
      {"a key past the byte limit, after a lone CR", bytes + "\rLineDist=4\n", 3, std::nullopt},
      {"UTF-16", "\xFF\xFE[\0K\0]\0"s, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    MemoryStorage storage;
    storage.texts[file] = c.text;
    const auto values = read(storage);
    EXPECT_EQ(values[0], c.lineNum) << c.name;
    EXPECT_EQ(values[1], c.lineDist) << c.name;
    const bool rewritable = isProfileRewritable(c.text);
    // The save has to succeed exactly when isProfileRewritable says so, and a refusal has to come
    // before the storage is called.
    EXPECT_EQ(save(storage, defaults), rewritable) << c.name;
    if (!rewritable) {
      EXPECT_EQ(storage.saves, 0) << c.name;
      // Compared inside EXPECT_TRUE so that a failure does not print two texts as long as the
      // limits.
      EXPECT_TRUE(storage.texts[file] == c.text) << c.name << ": the text changed";
    }
  }
}

TEST(ProfileStorage, AFullStorageFailsTheSaveAndKeepsTheText) {
  struct Case {
    const char* name;
    std::optional<std::string> before;
    std::size_t roomAfter;  // beyond the text before
  };
  const Case cases[] = {
      {"no text, no room", std::nullopt, 0},
      {"no text, room for part of it", std::nullopt, 40},
      {"a text, no room for a longer one", "[Notes]\nx=1\n", 0},
      {"a text, room for part of the keys", "[KivScrnSvr]\nLineNum=3\n", 60},
  };
  for (const Case& c : cases) {
    MemoryStorage storage;
    storage.texts["Other.ini"] = std::string(1000, 'x');
    if (c.before) storage.texts[file] = *c.before;
    // For the last case this is 1000 + 23 + 60 = 1083 bytes, which leaves 83 for the file, while
    // the section with these nine values takes 125.
    storage.room = 1000 + c.before.value_or("").size() + c.roomAfter;
    EXPECT_FALSE(save(storage, {100, 100, 100, 3, 3, 100, 3, 3, 100})) << c.name;
    EXPECT_EQ(storage.saves, 1) << c.name;
    // Read through load, since texts[file] would insert an empty text where there was none and
    // hide the difference between the two.
    EXPECT_EQ(storage.load(file), c.before) << c.name;
    // The same save succeeds once there is room, so the lack of it was the only cause of the
    // failure.
    storage.room = SIZE_MAX;
    EXPECT_TRUE(save(storage, {100, 100, 100, 3, 3, 100, 3, 3, 100})) << c.name << ", with room";
  }
}

}  // namespace
