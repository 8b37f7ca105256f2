#include "settings/CSaverSettings.h"

#include <cstdio>

#include "platform/win.h"

namespace {

const char* const fileName = "KivScrSvr.ini";
const char* const sectionName = "KivScrnSvr";

struct Setting {
  const char* key;
  int CSaverSettings::*field;
};

// Declaration order, which is also the order of the keys in a file that Save creates.
const Setting savedSettings[] = {
    {"LineNum", &CSaverSettings::LineNum},     {"LineDist", &CSaverSettings::LineDist},
    {"CircleNum", &CSaverSettings::CircleNum}, {"BackType", &CSaverSettings::BackType},
    {"StarSpeed", &CSaverSettings::StarSpeed}, {"StarNum", &CSaverSettings::StarNum},
    {"FireSpeed", &CSaverSettings::FireSpeed}, {"GStarSpeed", &CSaverSettings::GStarSpeed},
    {"GStarNum", &CSaverSettings::GStarNum},
};

// Load reads each star count before its speed. Reads leave the file alone, so the two orders
// differ in nothing a user can see.
const Setting loadedSettings[] = {
    {"LineNum", &CSaverSettings::LineNum},     {"LineDist", &CSaverSettings::LineDist},
    {"CircleNum", &CSaverSettings::CircleNum}, {"BackType", &CSaverSettings::BackType},
    {"StarNum", &CSaverSettings::StarNum},     {"StarSpeed", &CSaverSettings::StarSpeed},
    {"FireSpeed", &CSaverSettings::FireSpeed}, {"GStarNum", &CSaverSettings::GStarNum},
    {"GStarSpeed", &CSaverSettings::GStarSpeed},
};

}  // namespace

bool CSaverSettings::Load() {
  for (const Setting& setting : loadedSettings) {
    // The profile answers unsigned; a negative value in the file comes back as its 32-bit pattern.
    this->*setting.field = static_cast<int>(
        GetPrivateProfileIntA(sectionName, setting.key, this->*setting.field, fileName));
  }
  return true;
}

bool CSaverSettings::Save() {
  char text[16];  // "%d" of any 32-bit int, sign and terminator included
  bool allWritten = true;
  for (const Setting& setting : savedSettings) {
    std::snprintf(text, sizeof text, "%d", this->*setting.field);
    allWritten = WritePrivateProfileStringA(sectionName, setting.key, text, fileName) && allWritten;
  }
  return allWritten;
}
