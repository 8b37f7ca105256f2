// The X11 screen-saver host: makes or borrows the saver window, turns its events into messages
// for ScreenSaverProc, and ends on input, a signal or the window's end. Returns the exit code.
#pragma once

#include <X11/Xlib.h>

// A window covering the default screen, on top, with the cursor hidden and input grabbed. A
// saver already running full screen is raised instead, and this one ends at once.
int runFullScreen();
// A child window that fills `parent`; input does not close it, the end of the parent does.
int runPreview(Window parent);
// Draws into `window`, which another program (xscreensaver) owns along with the input; ends on
// SIGTERM or SIGINT. `namedBy` says where the id came from, for the message when it names no
// window.
int runInWindow(Window window, const char* namedBy);
// Draws on the default screen's root window, as xscreensaver's --root asks: no window of its own,
// no grab, input left to others; ends on SIGTERM or SIGINT and clears the root.
int runOnRoot();
