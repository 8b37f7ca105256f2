// What tests may see of the software USER layer: the message boxes it was asked to show.
#pragma once

#include <string>
#include <vector>

#include "platform/soft/win_types.h"

struct ShownMessageBox {
  HWND owner;
  std::string text;     // the bytes the program passed, in its code page
  std::string caption;
  UINT type;
  std::string shownText;  // UTF-8, as the box shows them
  std::string shownCaption;
};

// The message boxes shown since the last call, oldest first.
std::vector<ShownMessageBox> takeShownMessageBoxes();
