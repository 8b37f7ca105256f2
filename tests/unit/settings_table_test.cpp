// The settings table's orders, stated here in full as the one place apart from the table, and
// the command-line options read through it.
#include "settings/SettingsTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/CSaverSettings.h"
#include "tests/unit/settings_values.h"

namespace {

using Keys = std::vector<std::string>;

// The key function does the access because the two lists differ: settingsTable() yields Setting
// rows, settingsLoadOrder() yields pointers to them. Keys are copied into std::string so that
// EXPECT_EQ compares text, not addresses.
template <typename Rows, typename Key>
Keys keysOf(const Rows& rows, Key key) {
  Keys keys;
  for (const auto& row : rows) keys.push_back(key(row));
  return keys;
}

TEST(SettingsTable, RowsFollowTheFieldsDeclarationOrder) {
  // Save writes the keys, and the dialog writes and reads its controls, in this order.
  EXPECT_EQ(keysOf(settingsTable(), [](const Setting& s) { return s.key; }),
            (Keys{"LineNum", "LineDist", "CircleNum", "BackType", "StarSpeed", "StarNum",
                  "FireSpeed", "GStarSpeed", "GStarNum"}));
  // The rows' fields lie in one record in the rows' order, so the table cannot list them in
  // any other order than the class declares them.
  const CSaverSettings settings;
  // Holds the address of the member each row points to, all inside this one object. Members
  // declared later lie at higher addresses, so ascending addresses mean declaration order.
  std::vector<const int*> fields;
  for (const Setting& s : settingsTable()) fields.push_back(&(settings.*s.field));
  EXPECT_TRUE(std::is_sorted(fields.begin(), fields.end(), std::less<const int*>()));
}

// Differs from table order in two places: StarNum moves ahead of StarSpeed and GStarNum ahead of
// GStarSpeed, while the other five keys keep their places. Saving still follows the table order.
TEST(SettingsTable, LoadReadsEachStarCountBeforeItsSpeed) {
  EXPECT_EQ(keysOf(settingsLoadOrder(), [](const Setting* s) { return s->key; }),
            (Keys{"LineNum", "LineDist", "CircleNum", "BackType", "StarNum", "StarSpeed",
                  "FireSpeed", "GStarNum", "GStarSpeed"}));
}

TEST(SettingsTable, RangeMessagesComeInTheOrderOfTheFiveNumbers) {
  Keys checked;
  // The filter drops BackType and the three speeds, whose options take fixed words, and keeps
  // table order for the rest.
  for (const Setting& s : settingsTable())
    if (s.isNumber()) checked.push_back(s.key);
  EXPECT_EQ(checked, (Keys{"LineNum", "LineDist", "CircleNum", "StarNum", "GStarNum"}));
}

// The values after one option, from the defaults: the key it sets and the value stored.
struct Stored {
  const char* key;
  int value;
};

// Changes one place in a copy of the defaults. The row's position in the table is the index into
// Values, so both must use the same order. For Stored{"StarNum", 200} the row is at index 5, and
// 10, 10, 5, 4, 2, 10, 2, 2, 10 becomes 10, 10, 5, 4, 2, 200, 2, 2, 10.
Values afterOption(const Stored& stored) {
  Values values = defaults;
  const auto table = settingsTable();
  const auto row = std::find_if(table.begin(), table.end(), [&](const Setting& s) {
    return std::string_view(s.key) == stored.key;
  });
  // A misspelt key reports a failure here but does not stop the function, so the next line must
  // still keep the end iterator from becoming an index.
  EXPECT_NE(row, table.end()) << stored.key;
  if (row != table.end()) values[static_cast<std::size_t>(row - table.begin())] = stored.value;
  return values;
}

TEST(SettingsTable, EachOptionTakesTheDialogsRangeOrItsWords) {
  struct Case {
    const char* option;
    const char* value;
    std::optional<Stored> stored;  // none: refused, with `error`
    // Must be set whenever stored is empty: the loop builds a std::string from it, which is
    // undefined for a null pointer.
    const char* error;
  };
  // Numbers are parsed, so 007 stores 7, while choices match as text: 02 is refused for a speed,
  // and 3 for the background although earth is stored as 3. 4294967306 is 2^32 + 10, so cut to 32
  // bits it would become 10 and slip into the range 0 to 200.
  const Case cases[] = {
      {"--lines", "0", Stored{"LineNum", 0}, nullptr},
      {"--lines", "255", Stored{"LineNum", 255}, nullptr},
      {"--lines", "007", Stored{"LineNum", 7}, nullptr},
      {"--lines", "256", std::nullopt, "--lines takes a number from 0 to 255, not '256'"},
      {"--lines", "-1", std::nullopt, "--lines takes a number from 0 to 255, not '-1'"},
      {"--line-spacing", "1", Stored{"LineDist", 1}, nullptr},
      {"--line-spacing", "255", Stored{"LineDist", 255}, nullptr},
      {"--line-spacing", "0", std::nullopt,
       "--line-spacing takes a number from 1 to 255, not '0'"},
      {"--circles", "0", Stored{"CircleNum", 0}, nullptr},
      {"--circles", "200", Stored{"CircleNum", 200}, nullptr},
      {"--circles", "201", std::nullopt, "--circles takes a number from 0 to 200, not '201'"},
      {"--stars", "0", Stored{"StarNum", 0}, nullptr},
      {"--stars", "200", Stored{"StarNum", 200}, nullptr},
      {"--stars", "201", std::nullopt, "--stars takes a number from 0 to 200, not '201'"},
      {"--earth-stars", "0", Stored{"GStarNum", 0}, nullptr},
      {"--earth-stars", "200", Stored{"GStarNum", 200}, nullptr},
      {"--earth-stars", "-5", std::nullopt,
       "--earth-stars takes a number from 0 to 200, not '-5'"},
      {"--background", "shore", Stored{"BackType", 1}, nullptr},
      {"--background", "space", Stored{"BackType", 2}, nullptr},
      {"--background", "earth", Stored{"BackType", 3}, nullptr},
      {"--background", "random", Stored{"BackType", 4}, nullptr},
      {"--background", "3", std::nullopt,
       "--background takes shore, space, earth or random, not '3'"},
      {"--background", "Earth", std::nullopt,
       "--background takes shore, space, earth or random, not 'Earth'"},
      {"--background", "sea", std::nullopt,
       "--background takes shore, space, earth or random, not 'sea'"},
      {"--star-speed", "1", Stored{"StarSpeed", 1}, nullptr},
      {"--star-speed", "3", Stored{"StarSpeed", 3}, nullptr},
      {"--star-speed", "4", std::nullopt, "--star-speed takes 1, 2 or 3, not '4'"},
      {"--fire-speed", "1", Stored{"FireSpeed", 1}, nullptr},
      {"--fire-speed", "3", Stored{"FireSpeed", 3}, nullptr},
      {"--fire-speed", "0", std::nullopt, "--fire-speed takes 1, 2 or 3, not '0'"},
      {"--fire-speed", "fast", std::nullopt, "--fire-speed takes 1, 2 or 3, not 'fast'"},
      {"--earth-star-speed", "1", Stored{"GStarSpeed", 1}, nullptr},
      {"--earth-star-speed", "3", Stored{"GStarSpeed", 3}, nullptr},
      {"--earth-star-speed", "02", std::nullopt,
       "--earth-star-speed takes 1, 2 or 3, not '02'"},
      // Garbage around a number is refused whole, and so is a number beyond 32 bits.
      {"--lines", "", std::nullopt, "--lines takes a number from 0 to 255, not ''"},
      {"--lines", "ten", std::nullopt, "--lines takes a number from 0 to 255, not 'ten'"},
      {"--lines", "12abc", std::nullopt, "--lines takes a number from 0 to 255, not '12abc'"},
      {"--lines", "+5", std::nullopt, "--lines takes a number from 0 to 255, not '+5'"},
      {"--lines", " 5", std::nullopt, "--lines takes a number from 0 to 255, not ' 5'"},
      {"--lines", "5 ", std::nullopt, "--lines takes a number from 0 to 255, not '5 '"},
      {"--lines", "0x10", std::nullopt, "--lines takes a number from 0 to 255, not '0x10'"},
      {"--stars", "4294967306", std::nullopt,
       "--stars takes a number from 0 to 200, not '4294967306'"},
      // Only the options' own names: not the keys, not without dashes, not in other cases.
      {"--LineNum", "1", std::nullopt, "unknown setting option: --LineNum"},
      {"lines", "1", std::nullopt, "unknown setting option: lines"},
      {"--Lines", "1", std::nullopt, "unknown setting option: --Lines"},
      {"--set", "LineNum=1", std::nullopt, "unknown setting option: --set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " '" + c.value + "'");
    // Fresh for each case, because afterOption counts from the defaults and a value left by an
    // earlier case would break the comparison.
    CSaverSettings settings;
    const std::optional<std::string> error = applySettingOption(c.option, c.value, settings);
    if (c.stored) {
      EXPECT_EQ(error, std::nullopt);
      // Compares all nine values, so an option that writes to the wrong field, or to a second one,
      // fails too.
      EXPECT_EQ(valuesOf(settings), afterOption(*c.stored));
    } else {
      EXPECT_EQ(error, std::optional<std::string>(c.error));
      EXPECT_EQ(valuesOf(settings), defaults) << "a refused value changes nothing";
    }
  }
}

// Starting from the defaults, a kept value looks the same as one reset to its default. Here
// BackType is first set to 3, not its default of 4, so the last check tells them apart.
TEST(SettingsTable, ARefusedValueKeepsTheValueBefore) {
  CSaverSettings settings;
  EXPECT_EQ(applySettingOption("--background", "earth", settings), std::nullopt);
  EXPECT_EQ(applySettingOption("--background", "sea", settings),
            "--background takes shore, space, earth or random, not 'sea'");
  EXPECT_EQ(settings.BackType, 3);
}

}  // namespace
