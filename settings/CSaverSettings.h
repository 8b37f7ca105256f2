// The nine values that shape the animation, their home in KivScrSvr.ini and their controls in
// dialog 2003. Each setting's key, default, control and range are its row of SettingsTable.h.
#pragma once

#include "platform/win.h"

class CSaverSettings {
 public:
  // The defaults.
  CSaverSettings();
  virtual ~CSaverSettings() = default;

  // Overlays what the file holds on the current values; a missing key keeps its value.
  bool Load();
  // Writes all nine keys in one replacement of the file; false, with the file as it was, when
  // anything failed.
  bool Save();

  // Sets every control of the dialog from the values; always true.
  bool WriteToDialog(HWND dialog);
  // Reads every control into the values, showing one message for each number out of range;
  // true only when all five are within range.
  bool ReadFromDialog(HWND dialog);
  // Whether low <= value <= high.
  static bool CheckRange(int value, int low, int high);
  // The range message for the field labelled `label` (code page 932), modal, without owner.
  static void ShowRangeError(const char* label, int low, int high);
  // The code page of the settings' Japanese texts, the table's labels and the dialog's messages
  // alike: the ANSI functions of a Japanese Windows take them so, and showMessageInCodePage
  // shows them right on any system.
  static constexpr UINT textCodePage = 932;

  int LineNum;
  int LineDist;
  int CircleNum;
  int BackType;
  int StarSpeed;
  int StarNum;
  int FireSpeed;
  int GStarSpeed;
  int GStarNum;
};
