#include "settings/CSaverSettings.h"

#include <cstdio>

#include "platform/win.h"
#include "res/resource.h"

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

namespace {

// The texts are code page 932, as the ANSI functions of a Japanese Windows take them; the
// message box shows them through showMessageInCodePage, so they read right on any system.
const UINT japaneseCodePage = 932;
// "Error:%sは%d-%dの間で指定して下さい"
const char* const rangeMessage =
    "Error:%s\x82\xcd%d-%d\x82\xcc\x8a\xd4\x82\xc5\x8e" "w\x92\xe8\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2";
const char* const rangeCaption = "Caution";
// "線の数"
const char* const lineNumLabel = "\x90\xfc\x82\xcc\x90\x94";
// "線の間隔"
const char* const lineDistLabel = "\x90\xfc\x82\xcc\x8a\xd4\x8a" "u";
// "円の数"
const char* const circleNumLabel = "\x89~\x82\xcc\x90\x94";
// "星の数", for both star counts
const char* const starNumLabel = "\x90\xaf\x82\xcc\x90\x94";

void select(HWND dialog, int button) {
  SendMessageA(GetDlgItem(dialog, button), BM_SETCHECK, BST_CHECKED, 0);
}

bool selected(HWND dialog, int button) {
  return SendMessageA(GetDlgItem(dialog, button), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The button of a speed group for 1 and 2; every other value shows as the slowest.
int speedButton(int first, int speed) { return first + (speed == 1 ? 0 : speed == 2 ? 1 : 2); }

int speedRead(HWND dialog, int first) {
  if (selected(dialog, first)) return 1;
  if (selected(dialog, first + 1)) return 2;
  return 3;
}

int number(HWND dialog, int edit) {
  // Whether the text was a number is not asked: anything else reads 0 and meets the range test.
  return static_cast<int>(GetDlgItemInt(dialog, edit, nullptr, TRUE));
}

}  // namespace

bool CSaverSettings::WriteToDialog(HWND dialog) {
  SetDlgItemInt(dialog, IDC_LINE_NUM, static_cast<UINT>(LineNum), TRUE);
  SetDlgItemInt(dialog, IDC_LINE_DIST, static_cast<UINT>(LineDist), TRUE);
  SetDlgItemInt(dialog, IDC_CIRCLE_NUM, static_cast<UINT>(CircleNum), TRUE);
  select(dialog, BackType == 1   ? IDC_BACK_SHORE
                 : BackType == 2 ? IDC_BACK_SPACE
                 : BackType == 3 ? IDC_BACK_EARTH
                                 : IDC_BACK_RANDOM);
  select(dialog, speedButton(IDC_STAR_SPEED_1, StarSpeed));
  SetDlgItemInt(dialog, IDC_STAR_NUM, static_cast<UINT>(StarNum), TRUE);
  select(dialog, speedButton(IDC_FIRE_SPEED_1, FireSpeed));
  select(dialog, speedButton(IDC_GSTAR_SPEED_1, GStarSpeed));
  SetDlgItemInt(dialog, IDC_GSTAR_NUM, static_cast<UINT>(GStarNum), TRUE);
  return true;
}

bool CSaverSettings::ReadFromDialog(HWND dialog) {
  bool valid = true;
  // Each number is tested as soon as it is read, so the messages come in the controls' order.
  const auto check = [&valid](int value, const char* label, int low, int high) {
    if (CheckRange(value, low, high)) return;
    ShowRangeError(label, low, high);
    valid = false;
  };
  LineNum = number(dialog, IDC_LINE_NUM);
  check(LineNum, lineNumLabel, 0, 255);
  LineDist = number(dialog, IDC_LINE_DIST);
  check(LineDist, lineDistLabel, 1, 255);
  CircleNum = number(dialog, IDC_CIRCLE_NUM);
  check(CircleNum, circleNumLabel, 0, 200);
  // The random button itself is not read: it and a group with nothing selected both mean 4.
  BackType = selected(dialog, IDC_BACK_SHORE)   ? 1
             : selected(dialog, IDC_BACK_SPACE) ? 2
             : selected(dialog, IDC_BACK_EARTH) ? 3
                                                : 4;
  StarSpeed = speedRead(dialog, IDC_STAR_SPEED_1);
  StarNum = number(dialog, IDC_STAR_NUM);
  check(StarNum, starNumLabel, 0, 200);
  FireSpeed = speedRead(dialog, IDC_FIRE_SPEED_1);
  GStarSpeed = speedRead(dialog, IDC_GSTAR_SPEED_1);
  GStarNum = number(dialog, IDC_GSTAR_NUM);
  check(GStarNum, starNumLabel, 0, 200);
  return valid;
}

bool CSaverSettings::CheckRange(int value, int low, int high) { return low <= value && value <= high; }

void CSaverSettings::ShowRangeError(const char* label, int low, int high) {
  char text[128];  // the format's 38 bytes, a label of at most 8 and two numbers
  std::snprintf(text, sizeof text, rangeMessage, label, low, high);
  showMessageInCodePage(nullptr, japaneseCodePage, text, rangeCaption, MB_OK);
}
