// X protocol errors and lost connections, which Xlib reports to handlers for the whole process
// and which must not end it there: windows that others own can vanish while we draw into them,
// and a server that goes away must leave the saver time to stop its render thread.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <string>

// Installs the process's handlers: errors about windows and drawables that no longer exist are
// expected and dropped, any other error is printed; the first lost connection of the process is
// reported in one line, "zof: lost the connection to the X display '<name>'", whichever it is.
// A connection without an XConnectionLoss, one that XOpenDisplay is still setting up, then ends
// the process with 1 as Xlib's own handler does; with one, the host ends the saver.
void installXErrorHandler();

// Keeps the loss of the X server from ending the process inside Xlib, whose own handler calls
// exit(): its clean-up would destroy the stage while the render thread still draws with it.
// Once the connection is lost, happened() turns true and a byte goes to `wake`, so that the host
// leaves its wait and stops the saver as if its window had closed. Every later Xlib call on the
// connection returns at once on the thread that met the loss; Xlib keeps the connection locked
// for that thread, so that a call from any other would wait for ever.
class XConnectionLoss {
 public:
  // From now on, for the life of this object, which must outlast the connection's use.
  XConnectionLoss(Display* display, int wake);
  XConnectionLoss(const XConnectionLoss&) = delete;
  XConnectionLoss& operator=(const XConnectionLoss&) = delete;

  bool happened() const { return lost.load(); }

 private:
  static void onLoss(Display* display, void* self);

  std::atomic<bool> lost{false};
  int wake;
};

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

// What follows "cannot open the X display" when XOpenDisplay failed, with `error` the errno it
// left: " (Too many open files)" and the like where the process ran out of descriptors or
// memory, which no display name explains; else nothing, since Xlib leaves some errno behind
// whatever the cause.
std::string shortageOf(int error);
