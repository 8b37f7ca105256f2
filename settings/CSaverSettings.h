// The nine values that shape the animation, and their home in KivScrSvr.ini.
#pragma once

class CSaverSettings {
 public:
  virtual ~CSaverSettings() = default;

  // Overlays what the file holds on the current values; a missing key keeps its value.
  bool Load();
  // Writes all nine keys; false when any write failed, though every one is still attempted.
  bool Save();

  int LineNum = 10;
  int LineDist = 10;
  int CircleNum = 5;
  int BackType = 4;
  int StarSpeed = 2;
  int StarNum = 10;
  int FireSpeed = 2;
  int GStarSpeed = 2;
  int GStarNum = 10;

  // Each setting's INI key and field, in declaration order: the one list of the nine settings.
  struct Key {
    const char* name;
    int CSaverSettings::*field;
  };
  static const Key keys[9];
};
