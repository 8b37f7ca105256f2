#include "host/x11/XEntry.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "host/ExitCode.h"
#include "host/GtkConfigure.h"
#include "host/x11/XHost.h"
#include "host/x11/XRules.h"

namespace {

// xscreensaver names the window its savers draw into, the one they take for the root window.
// Null when zof was not started by it.
const char* xscreensaverWindow() { return std::getenv("XSCREENSAVER_WINDOW"); }

int runInXScreenSaverWindow(const char* given) {
  const auto window = parseWindowId(given);
  if (!window) {
    std::fprintf(stderr, "zof: XSCREENSAVER_WINDOW is not a window id: '%s'\n", given);
    return exitCode::refused;
  }
  return runInWindow(*window, "XSCREENSAVER_WINDOW");
}

// The modes that draw into the window that xscreensaver names, where it names one: full screen,
// --root, and no arguments at all. A program that xscreensaver runs without arguments is one of
// its savers, and a dialog would only wait unseen behind xscreensaver's window.
bool drawsInXScreenSaverWindow(ZofMode mode) {
  return mode == ZofMode::fullScreen || mode == ZofMode::root ||
         mode == ZofMode::configureWithoutOwner;
}

}  // namespace

int runOnX11(const ZofCommand& command) {
  // The render thread presents frames while this thread waits for events.
  if (!XInitThreads()) {
    std::fprintf(stderr, "zof: Xlib cannot be used from two threads here\n");
    return exitCode::failed;
  }
  if (const char* given = xscreensaverWindow(); given && drawsInXScreenSaverWindow(command.mode))
    return runInXScreenSaverWindow(given);
  switch (command.mode) {
    case ZofMode::fullScreen:
      return runFullScreen();
    case ZofMode::root:
      return runOnRoot();
    case ZofMode::window:
      return runInWindow(command.window, "--window-id");
    case ZofMode::preview: {
      if (command.window == 0) {
        std::fprintf(stderr, "zof: the preview needs the decimal id of its parent window\n");
        return exitCode::refused;
      }
      const std::optional<Window> parent = windowForId(command.window);
      if (!parent) {
        std::fprintf(stderr, "zof: %ju is not an X window id\n",
                     static_cast<std::uintmax_t>(command.window));
        return exitCode::refused;
      }
      return runPreview(*parent);
    }
    case ZofMode::configureWithoutOwner:
      return runGtkConfiguration(0);
    case ZofMode::configure:
      // A number that no X window can have gives no owner, as a handle that names no window does.
      return runGtkConfiguration(windowForId(command.window).value_or(0));
    case ZofMode::passwordChange:
    case ZofMode::help:
    case ZofMode::version:
    case ZofMode::invalid:
      break;
  }
  return exitCode::refused;
}
