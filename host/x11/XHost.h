// The X11 screen-saver host: makes or borrows the saver window, turns its events into messages
// for ScreenSaverProc, and ends on input, a signal or the window's end. Returns the exit code.
#pragma once

#include <X11/Xlib.h>

// A window covering the default screen, on top, with the cursor hidden and input grabbed. A
// saver already running full screen is raised instead, and this one ends at once.
int runFullScreen();
// A child window that fills `parent`; input does not close it, the end of the parent does.
int runPreview(Window parent);
// Draws into `window`, which xscreensaver owns along with the input; ends on SIGTERM or SIGINT.
int runInWindow(Window window);
