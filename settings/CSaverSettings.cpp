#include "settings/CSaverSettings.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTable.h"

namespace {

const char* const sectionName = "KivScrnSvr";

}  // namespace

CSaverSettings::CSaverSettings() {
  for (const Setting& setting : settingsTable()) this->*setting.field = setting.defaultValue;
}

bool CSaverSettings::Load() {
  for (const Setting* setting : settingsLoadOrder()) {
    // The profile answers unsigned; a negative value in the file comes back as its 32-bit pattern.
    this->*setting->field = static_cast<int>(
        getUserProfileInt(sectionName, setting->key, this->*setting->field, settingsFileName));
  }
  return true;
}

// The nine keys go into the file together, in one replacement of it: a save that fails part of
// the way, on a full disk, would otherwise keep some of the user's changes and lose the rest.
bool CSaverSettings::Save() {
  const SettingsEntries saved(*this);
  return writeUserProfileEntries(sectionName, saved.entries, settingsFileName) != FALSE;
}

namespace {

// "Error:%sは%d-%dの間で指定して下さい"
const char* const rangeMessage =
    "Error:%s\x82\xcd%d-%d\x82\xcc\x8a\xd4\x82\xc5\x8e" "w\x92\xe8\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2";
const char* const rangeCaption = "Caution";

void select(HWND dialog, int button) {
  SendMessageA(GetDlgItem(dialog, button), BM_SETCHECK, BST_CHECKED, 0);
}

bool selected(HWND dialog, int button) {
  return SendMessageA(GetDlgItem(dialog, button), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The button of a value; every value without a button of its own shows as the last one, so
// "ランダム" for a background and the slowest for a speed.
int buttonFor(const Setting& setting, int value) {
  const auto radios = setting.radios();
  const bool ownButton = setting.low <= value && value < setting.high;
  return ownButton ? radios[static_cast<std::size_t>(value - setting.low)].button
                   : radios.back().button;
}

// The last button is not read: it and a group with nothing selected both give the last value.
int chosenValue(HWND dialog, const Setting& setting) {
  const auto radios = setting.radios();
  for (std::size_t i = 0; i + 1 < radios.size(); ++i)
    if (selected(dialog, radios[i].button)) return setting.low + static_cast<int>(i);
  return setting.high;
}

int number(HWND dialog, int edit) {
  // Whether the text was a number is not asked: anything else reads 0 and meets the range test.
  return static_cast<int>(GetDlgItemInt(dialog, edit, nullptr, TRUE));
}

}  // namespace

bool CSaverSettings::WriteToDialog(HWND dialog) {
  for (const Setting& setting : settingsTable()) {
    const int value = this->*setting.field;
    if (setting.isNumber())
      SetDlgItemInt(dialog, setting.edit, static_cast<UINT>(value), TRUE);
    else
      select(dialog, buttonFor(setting, value));
  }
  return true;
}

bool CSaverSettings::ReadFromDialog(HWND dialog) {
  bool valid = true;
  for (const Setting& setting : settingsTable()) {
    int& value = this->*setting.field;
    if (!setting.isNumber()) {
      value = chosenValue(dialog, setting);
      continue;
    }
    // Each number is tested as soon as it is read, so the messages come in the table's order.
    value = number(dialog, setting.edit);
    if (CheckRange(value, setting.low, setting.high)) continue;
    ShowRangeError(setting.label, setting.low, setting.high);
    valid = false;
  }
  return valid;
}

bool CSaverSettings::CheckRange(int value, int low, int high) { return low <= value && value <= high; }

void CSaverSettings::ShowRangeError(const char* label, int low, int high) {
  char text[128];  // the format's 38 bytes, a label of at most 8 and two numbers
  std::snprintf(text, sizeof text, rangeMessage, label, low, high);
  showMessageInCodePage(nullptr, textCodePage, text, rangeCaption, MB_OK);
}
