// When a host closes the full-screen saver on user input. Both hosts feed it the saver window's
// messages, so Windows and X11 close on exactly the same things.
#pragma once

#include "platform/win.h"

class CloseRule {
 public:
  // `cursorAtStart` is where the cursor was when the saver window was created, in the window's
  // coordinates, which are the screen's for a full-screen window.
  CloseRule(bool fullScreen, POINT cursorAtStart) : fullScreen(fullScreen), start(cursorAtStart) {}

  // A key, a left, right or middle button, the cursor more than 4 pixels (horizontal plus
  // vertical) from its start, loss of activation, or a power event; never in preview.
  bool closes(UINT message, WPARAM wParam, LPARAM lParam) const;

 private:
  bool fullScreen;
  POINT start;
};
