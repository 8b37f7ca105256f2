// The nine settings, each stated once: its key in KivScrSvr.ini and its field, its default, how
// dialog 2003 shows it, the range the dialog allows, and its command-line option.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_text.h"
#include "settings/CSaverSettings.h"

// One value of a setting shown as radio buttons: its button in the dialog and its word on the
// command line.
struct SettingChoice {
  int button = 0;
  const char* word = nullptr;
};

// One setting's row.
struct Setting {
  const char* key;  // the INI key, which is also the field's name
  int CSaverSettings::*field;
  int defaultValue;
  // The range the dialog allows, both bounds included.
  int low;
  int high;
  // A number is shown in an edit, and its range message names it by its label.
  int edit = 0;
  // The text beside the setting's controls in the dialog, and the title of the dialog's box that
  // tells it apart from a setting of the same label (null where the label alone names it), both
  // code page 932 as the range message takes them. The xscreensaver entry names the setting by
  // them.
  const char* label = nullptr;
  const char* box = nullptr;
  // Any other setting is a radio group: a choice for each value from low to high, in order; the
  // background has the most, four.
  std::array<SettingChoice, 4> choices = {};
  const char* option;   // e.g. "--lines"
  const char* meaning;  // what the value does, in English, for the options' help

  bool isNumber() const { return edit != 0; }
  // Empty for a number.
  std::span<const SettingChoice> radios() const;
};

// In the fields' declaration order, which is also the order in which Save writes the keys, the
// dialog's controls are written and read, and the range messages come.
std::span<const Setting> settingsTable();
// The same rows in the order in which Load reads the keys.
std::span<const Setting* const> settingsLoadOrder();
// The row of one field.
const Setting& settingOf(int CSaverSettings::*field);
// The row whose option is `name`, e.g. "--lines"; null for any other name.
const Setting* findSettingOption(std::string_view name);

// Sets the setting whose option is `name` from `value`: for a number, decimal digits with an
// optional minus sign within the dialog's range; for a radio group, one of its words. On any
// other name or value nothing changes, and the answer is a one-line message saying why.
std::optional<std::string> applySettingOption(std::string_view name, std::string_view value,
                                              CSaverSettings& settings);

// What an option takes, as its synopsis writes it: "N" for a number, "shore|space|earth|random"
// for a radio group.
std::string settingOptionArgument(const Setting& setting);
// What an option takes, as its messages say it: "a number from 0 to 255", "1, 2 or 3".
std::string settingOptionValues(const Setting& setting);
// The default as the option gives it: "10" for a number, "random" for the background.
std::string settingOptionDefault(const Setting& setting);
// One line for each option, or two where its synopsis is long: the synopsis, then its key, its
// meaning, its range and its default, each line indented by two spaces.
std::string settingOptionsUsage();

// The nine keys with their values as a save writes them ("%d"), in the table's order; the
// entries point into `texts`, so the object is neither copied nor moved.
struct SettingsEntries {
  explicit SettingsEntries(const CSaverSettings& settings);
  SettingsEntries(const SettingsEntries&) = delete;
  SettingsEntries& operator=(const SettingsEntries&) = delete;
  std::vector<std::string> texts;
  std::vector<ProfileEntry> entries;
};
