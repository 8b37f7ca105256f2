// X protocol errors, which Xlib reports to one handler for the whole process and which must not
// end it: windows that others own can vanish while we draw into them.
#pragma once

#include <X11/Xlib.h>

// Installs the process's handler: errors about windows and drawables that no longer exist are
// expected and dropped, any other error is printed.
void installXErrorHandler();

// Counts the errors of one connection's requests from its construction to caught(), silently,
// for a request whose failure has a fallback (attaching shared memory to a remote server).
class XErrorTrap {
 public:
  explicit XErrorTrap(Display* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Waits for the server to answer everything sent so far; true if any of it failed.
  bool caught();

 private:
  Display* display;
};
