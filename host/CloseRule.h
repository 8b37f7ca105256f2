// When a host closes the full-screen saver on user input. Every host, Zof.scr on Windows and zof
// on X11 and on Wayland, feeds it the messages of its saver windows, so that all of them close on
// exactly the same things.
#pragma once

#include "platform/win.h"

class CloseRule {
 public:
  // `cursorAtStart` is where moves are judged from, in the saver window's coordinates, which for
  // a full-screen window start at its monitor's top-left: where the cursor was when the window
  // was created, or on Wayland, which tells no position before, where the pointer came into it.
  CloseRule(bool fullScreen, POINT cursorAtStart) : fullScreen(fullScreen), start(cursorAtStart) {}

  // A key, a left, right or middle button, the cursor more than 4 pixels (horizontal plus
  // vertical) from its start, loss of activation, or a power event; never in preview.
  bool closes(UINT message, WPARAM wParam, LPARAM lParam) const;

 private:
  bool fullScreen;
  POINT start;
};
