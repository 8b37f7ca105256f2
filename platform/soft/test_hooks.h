// What tests may see and break of the software layer: live-object counts, the message boxes
// shown, and calls that fail on purpose. The programs never include it.
#pragma once

#include <vector>

#include "platform/soft/screen.h"
#include "platform/soft/user/views.h"

// Objects created and not yet deleted. Stock objects and the desktop are not counted.
struct GdiObjectCounts {
  int dcs = 0;
  int bitmaps = 0;
  int pens = 0;
  int brushes = 0;
  int palettes = 0;
  bool operator==(const GdiObjectCounts&) const = default;
};
GdiObjectCounts countGdiObjects();

// GDI calls that fail on purpose, so that tests can follow the saver's failure paths; all work
// until set.
struct GdiFaults {
  bool createPalette = false;
  bool setDIBitsToDevice = false;
  // No bitmap can be made, as when memory runs out.
  bool createBitmap = false;
};
void setGdiFaults(const GdiFaults& faults);

// AfxBeginThread fails, as when no thread can be made; it works until set.
void setThreadsFail(bool fail);

// Steps of WritePrivateProfileStringA's rewrite that fail on purpose, so that tests can follow
// each way a write goes wrong, also as root, whom permissions do not stop. All work until set.
struct ProfileFaults {
  // No temporary file can be made, as in a read-only folder or on a read-only file system.
  bool createTemporary = false;
  // The temporary file is written in full but cannot be flushed to the disk.
  bool syncTemporary = false;
  // The flushed temporary file cannot take the old file's place.
  bool replace = false;
  // The file system makes no unnamed temporary files (O_TMPFILE), as some cannot, so the
  // rewrite goes through a named one.
  bool unnamedTemporary = false;
};
void setProfileFaults(const ProfileFaults& faults);

// The message boxes shown since the last call, oldest first.
std::vector<ShownMessageBox> takeShownMessageBoxes();
