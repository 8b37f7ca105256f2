// zof: the saver on X11. Takes the command line of a Windows screen saver (/s, /p <window>,
// /c) and plays the part of the Windows screen-saver host around ScreenSaverProc.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/CommandLine.h"
#include "host/wayland/WaylandEntry.h"
#include "host/x11/XHost.h"
#include "host/x11/XRules.h"
#include "platform/scrnsave.h"
#include "platform/soft/gtk/gtk_views.h"
#include "platform/win.h"

namespace {

constexpr int failedStart = -1;

// As the Windows host does, with one difference: the window after "/c:" is an X window, which
// no HWND of ours names, so the dialog is made transient for it by its view instead of being
// owned by it; without one the dialog has no owner.
int configure(const SaverCommand& command) {
  const unsigned long owner = command.mode == SaverMode::configure ? command.window : 0;
  if (!installGtkViews(owner)) return failedStart;
  if (!RegisterDialogClasses(hMainInstance)) return 0;
  DialogBoxParamA(hMainInstance, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr,
                  ScreenSaverConfigureDialog, 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A Wayland session gets the Wayland host; this one reads only what is left for it.
  if (const auto code = runWaylandWhenChosen(argc, argv)) return *code;
  // The render thread presents frames while this thread waits for events.
  if (!XInitThreads()) {
    std::fprintf(stderr, "zof: Xlib cannot be used from two threads here\n");
    return 1;
  }
  std::string arguments;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) arguments += ' ';
    arguments += argv[i];
  }
  const SaverCommand command = parseSaverCommand(arguments.c_str());
  switch (command.mode) {
    case SaverMode::fullScreen:
      // xscreensaver starts its savers full screen and names the window to draw into.
      if (const char* given = std::getenv("XSCREENSAVER_WINDOW")) {
        const auto window = parseWindowId(given);
        if (!window) {
          std::fprintf(stderr, "zof: XSCREENSAVER_WINDOW is not a window id: '%s'\n", given);
          return failedStart;
        }
        return runInWindow(*window);
      }
      return runFullScreen();
    case SaverMode::preview:
      if (command.window == 0) {
        std::fprintf(stderr, "zof: the preview needs the decimal id of its parent window\n");
        return failedStart;
      }
      return runPreview(static_cast<Window>(command.window));
    case SaverMode::configure:
    case SaverMode::configureWithoutOwner:
      return configure(command);
    case SaverMode::passwordChange:
      std::fprintf(stderr, "zof: changing the password is a feature of Windows 95 and 98\n");
      return failedStart;
    case SaverMode::invalid:
      break;
  }
  std::fprintf(stderr, "usage: zof /s | /p <X window id> | /c\n");
  return failedStart;
}
