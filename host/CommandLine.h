// How a screen-saver host reads the command line behind the program name: the mode, and the
// window that comes with it.
#pragma once

#include <cstdint>

enum class SaverMode {
  fullScreen,             // s
  preview,                // p or l, then the parent window, after blanks or a colon
  configure,              // c, with ":window" or else owned by the foreground window
  configureWithoutOwner,  // nothing at all
  passwordChange,         // a: a feature of Windows 95 and 98 only
  invalid,                // anything else
};

struct SaverCommand {
  SaverMode mode = SaverMode::invalid;
  // The decimal window handle that followed the mode's letter; 0 when there was none, which
  // for preview is as invalid as a number that names no window.
  std::uintptr_t window = 0;
  // Digits that followed, but of a number too large for any handle; `window` is then 0.
  bool windowTooLarge = false;
};

// Skips blanks, '-' and '/', and decides by the next character, upper or lower case.
SaverCommand parseSaverCommand(const char* arguments);
