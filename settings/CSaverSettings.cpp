#include "settings/CSaverSettings.h"

#include <cstdio>

#include "platform/win.h"

namespace {

const char* const fileName = "KivScrSvr.ini";
const char* const sectionName = "KivScrnSvr";

// Load reads each star count before its speed, by index into the keys. Reads leave the file
// alone, so the two orders differ in nothing a user can see.
// LineNum, LineDist, CircleNum, BackType, StarNum, StarSpeed, FireSpeed, GStarNum, GStarSpeed.
const int loadOrder[] = {0, 1, 2, 3, 5, 4, 6, 8, 7};

}  // namespace

// Declaration order, which is also the order of the keys in a file that Save creates.
const CSaverSettings::Key CSaverSettings::keys[9] = {
    {"LineNum", &CSaverSettings::LineNum},     {"LineDist", &CSaverSettings::LineDist},
    {"CircleNum", &CSaverSettings::CircleNum}, {"BackType", &CSaverSettings::BackType},
    {"StarSpeed", &CSaverSettings::StarSpeed}, {"StarNum", &CSaverSettings::StarNum},
    {"FireSpeed", &CSaverSettings::FireSpeed}, {"GStarSpeed", &CSaverSettings::GStarSpeed},
    {"GStarNum", &CSaverSettings::GStarNum},
};

bool CSaverSettings::Load() {
  for (const int index : loadOrder) {
    const Key& setting = keys[index];
    // The profile answers unsigned; a negative value in the file comes back as its 32-bit pattern.
    this->*setting.field = static_cast<int>(
        GetPrivateProfileIntA(sectionName, setting.name, this->*setting.field, fileName));
  }
  return true;
}

bool CSaverSettings::Save() {
  char text[16];  // "%d" of any 32-bit int, sign and terminator included
  bool allWritten = true;
  for (const Key& setting : keys) {
    std::snprintf(text, sizeof text, "%d", this->*setting.field);
    allWritten = WritePrivateProfileStringA(sectionName, setting.name, text, fileName) && allWritten;
  }
  return allWritten;
}
