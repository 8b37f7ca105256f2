#include "settings/SettingsTable.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "res/resource.h"

namespace {

using S = CSaverSettings;

// The rows follow the fields' declaration order, which Save, the dialog and its range messages
// keep; Load's own order is below. The labels are code page 932, as the range message that
// names them.
constexpr Setting rows[] = {
    {.key = "LineNum", .field = &S::LineNum, .defaultValue = 10, .low = 0, .high = 255,
     .edit = IDC_LINE_NUM, .label = "\x90\xfc\x82\xcc\x90\x94",  // 線の数
     .option = "--lines", .meaning = "lines in the curtain"},
    {.key = "LineDist", .field = &S::LineDist, .defaultValue = 10, .low = 1, .high = 255,
     .edit = IDC_LINE_DIST, .label = "\x90\xfc\x82\xcc\x8a\xd4\x8a" "u",  // 線の間隔
     .option = "--line-spacing", .meaning = "pixels between the curtain's lines"},
    {.key = "CircleNum", .field = &S::CircleNum, .defaultValue = 5, .low = 0, .high = 200,
     .edit = IDC_CIRCLE_NUM, .label = "\x89~\x82\xcc\x90\x94",  // 円の数
     .option = "--circles", .meaning = "pulsing circles"},
    {.key = "BackType", .field = &S::BackType, .defaultValue = 4, .low = 1, .high = 4,
     .label = "\x8e\xed\x97\xde", .box = "\x94w\x8ci",  // 種類 in 背景
     .choices = {{{IDC_BACK_SHORE, "shore"}, {IDC_BACK_SPACE, "space"},
                  {IDC_BACK_EARTH, "earth"}, {IDC_BACK_RANDOM, "random"}}},
     .option = "--background", .meaning = "the background scene"},
    {.key = "StarSpeed", .field = &S::StarSpeed, .defaultValue = 2, .low = 1, .high = 3,
     .label = "\x90\xaf\x82\xcc\x93_\x96\xc5\x91\xac\x93x",  // 星の点滅速度
     .box = "\x89" "F\x92\x88",                                    // in 宇宙
     .choices = {{{IDC_STAR_SPEED_1, "1"}, {IDC_STAR_SPEED_2, "2"}, {IDC_STAR_SPEED_3, "3"}}},
     .option = "--star-speed", .meaning = "twinkle of the stars in space, 1 fastest"},
    {.key = "StarNum", .field = &S::StarNum, .defaultValue = 10, .low = 0, .high = 200,
     .edit = IDC_STAR_NUM, .label = "\x90\xaf\x82\xcc\x90\x94",  // 星の数
     .box = "\x89" "F\x92\x88",                                     // in 宇宙
     .option = "--stars", .meaning = "stars in space"},
    {.key = "FireSpeed", .field = &S::FireSpeed, .defaultValue = 2, .low = 1, .high = 3,
     .label = "\x89\x8a\x82\xcc\x93_\x96\xc5\x91\xac\x93x",  // 炎の点滅速度
     .box = "\x8a" "C",                                               // in 海
     .choices = {{{IDC_FIRE_SPEED_1, "1"}, {IDC_FIRE_SPEED_2, "2"}, {IDC_FIRE_SPEED_3, "3"}}},
     .option = "--fire-speed", .meaning = "flicker of the bonfire, 1 fastest"},
    {.key = "GStarSpeed", .field = &S::GStarSpeed, .defaultValue = 2, .low = 1, .high = 3,
     .label = "\x90\xaf\x82\xcc\x93_\x96\xc5\x91\xac\x93x",  // 星の点滅速度
     .box = "\x91\xe5\x92n",                                        // in 大地
     .choices = {{{IDC_GSTAR_SPEED_1, "1"}, {IDC_GSTAR_SPEED_2, "2"}, {IDC_GSTAR_SPEED_3, "3"}}},
     .option = "--earth-star-speed", .meaning = "twinkle of the stars over the earth, 1 fastest"},
    {.key = "GStarNum", .field = &S::GStarNum, .defaultValue = 10, .low = 0, .high = 200,
     .edit = IDC_GSTAR_NUM, .label = "\x90\xaf\x82\xcc\x90\x94",  // 星の数, as for space's stars
     .box = "\x91\xe5\x92n",                                         // in 大地
     .option = "--earth-stars", .meaning = "stars over the earth"},
};

constexpr const Setting& rowOf(int S::*field) {
  for (const Setting& row : rows)
    if (row.field == field) return row;
  // Every field has its row; in a constant expression this call would not even compile.
  std::abort();
}

// Load reads each star count before its speed. Reads leave the file alone, so this order and
// the table's differ in nothing a user can see.
constexpr const Setting* loadOrder[] = {
    &rowOf(&S::LineNum),   &rowOf(&S::LineDist), &rowOf(&S::CircleNum),
    &rowOf(&S::BackType),  &rowOf(&S::StarNum),  &rowOf(&S::StarSpeed),
    &rowOf(&S::FireSpeed), &rowOf(&S::GStarNum), &rowOf(&S::GStarSpeed),
};

// A radio group has exactly one choice for each value of its range, and a number none.
constexpr bool choicesFitRanges() {
  for (const Setting& row : rows) {
    const auto given = std::count_if(row.choices.begin(), row.choices.end(),
                                     [](const SettingChoice& c) { return c.word; });
    if (given != (row.edit ? 0 : row.high - row.low + 1)) return false;
  }
  return true;
}
static_assert(choicesFitRanges());
static_assert(std::all_of(std::begin(rows), std::end(rows),
                          [](const Setting& row) { return row.label != nullptr; }));
static_assert(std::size(loadOrder) == std::size(rows));

}  // namespace

std::span<const SettingChoice> Setting::radios() const {
  return {choices.data(), isNumber() ? 0 : static_cast<std::size_t>(high - low + 1)};
}

std::span<const Setting> settingsTable() { return rows; }

std::span<const Setting* const> settingsLoadOrder() { return loadOrder; }

const Setting& settingOf(int CSaverSettings::*field) { return rowOf(field); }

const Setting* findSettingOption(std::string_view name) {
  const auto row = std::find_if(std::begin(rows), std::end(rows),
                                [&](const Setting& r) { return r.option == name; });
  return row == std::end(rows) ? nullptr : &*row;
}

std::optional<std::string> applySettingOption(std::string_view name, std::string_view value,
                                              CSaverSettings& settings) {
  const Setting* row = findSettingOption(name);
  if (!row) return "unknown setting option: " + std::string(name);
  const std::string refusal =
      std::string(name) + " takes " + settingOptionValues(*row) + ", not '" + std::string(value) + "'";
  if (row->isNumber()) {
    // The whole text must be the number: from_chars takes no plus sign and no spaces, and
    // refuses what 32 bits cannot hold.
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number < row->low ||
        number > row->high)
      return refusal;
    settings.*row->field = number;
    return std::nullopt;
  }
  const auto radios = row->radios();
  const auto choice = std::find_if(radios.begin(), radios.end(),
                                   [&](const SettingChoice& c) { return c.word == value; });
  if (choice == radios.end()) return refusal;
  settings.*row->field = row->low + static_cast<int>(choice - radios.begin());
  return std::nullopt;
}

std::string settingOptionArgument(const Setting& setting) {
  if (setting.isNumber()) return "N";
  std::string words;
  for (const SettingChoice& choice : setting.radios())
    words += (words.empty() ? "" : "|") + std::string(choice.word);
  return words;
}

std::string settingOptionValues(const Setting& setting) {
  if (setting.isNumber())
    return "a number from " + std::to_string(setting.low) + " to " + std::to_string(setting.high);
  std::string list;
  const auto radios = setting.radios();
  for (std::size_t i = 0; i < radios.size(); ++i) {
    if (i > 0) list += i + 1 == radios.size() ? " or " : ", ";
    list += radios[i].word;
  }
  return list;
}

std::string settingOptionDefault(const Setting& setting) {
  if (setting.isNumber()) return std::to_string(setting.defaultValue);
  return setting.radios()[static_cast<std::size_t>(setting.defaultValue - setting.low)].word;
}

std::string settingOptionsUsage() {
  std::string text;
  for (const Setting& setting : rows) {
    std::string line = std::string("  ") + setting.option + " " + settingOptionArgument(setting);
    // A synopsis too long for the column puts the meaning on a line of its own.
    constexpr std::size_t column = 26;
    line += line.size() < column ? std::string(column - line.size(), ' ')
                                 : "\n" + std::string(column, ' ');
    line += setting.key + std::string(": ") + setting.meaning;
    if (setting.isNumber())
      line += ", " + std::to_string(setting.low) + " to " + std::to_string(setting.high);
    line += " (default " + settingOptionDefault(setting) + ")\n";
    text += line;
  }
  return text;
}

SettingsEntries::SettingsEntries(const CSaverSettings& settings) {
  // Reserved, so that the entries' views into the texts stay where they point.
  texts.reserve(std::size(rows));
  for (const Setting& setting : rows) {
    texts.push_back(std::to_string(settings.*setting.field));
    entries.push_back({setting.key, texts.back()});
  }
}
