// zof: the saver on X11 or Wayland. Takes the command line of a Windows screen saver (/s,
// /p <window>, /c), xscreensaver's options (--root, --window-id) and the saver's setting
// options, and plays the part of the Windows screen-saver host around ScreenSaverProc on the
// display server that the session has.
#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "host/HostChoice.h"
#include "host/wayland/WaylandHost.h"
#include "host/x11/XCommandLine.h"
#include "host/x11/XHost.h"
#include "host/x11/XRules.h"
#include "platform/scrnsave.h"
#include "platform/soft/gtk/gtk_views.h"
#include "platform/win.h"
#include "zof_version.h"

namespace {

constexpr int failedStart = -1;

// As the Windows host does, with one difference: the window after "/c:" is an X window, which
// no HWND of ours names, so the dialog is made transient for it by its view instead of being
// owned by it; without one (0), or on Wayland, the dialog has no owner. `onceUp`, when given,
// runs once GTK is.
int configure(unsigned long owner, void (*onceUp)() = nullptr) {
  if (!installGtkViews(owner)) return failedStart;
  if (onceUp) onceUp();
  if (!RegisterDialogClasses(hMainInstance)) return 0;
  DialogBoxParamA(hMainInstance, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr,
                  ScreenSaverConfigureDialog, 0);
  return 0;
}

// xscreensaver names the window its savers draw into, the one they take for the root window.
// Null when zof was not started by it.
const char* xscreensaverWindow() { return std::getenv("XSCREENSAVER_WINDOW"); }

int runInXScreenSaverWindow(const char* given) {
  const auto window = parseWindowId(given);
  if (!window) {
    std::fprintf(stderr, "zof: XSCREENSAVER_WINDOW is not a window id: '%s'\n", given);
    return failedStart;
  }
  return runInWindow(*window, "XSCREENSAVER_WINDOW");
}

int runOnX11(const XCommand& command) {
  // The render thread presents frames while this thread waits for events.
  if (!XInitThreads()) {
    std::fprintf(stderr, "zof: Xlib cannot be used from two threads here\n");
    return 1;
  }
  switch (command.mode) {
    case XSaverMode::fullScreen:
      if (const char* given = xscreensaverWindow()) return runInXScreenSaverWindow(given);
      return runFullScreen();
    case XSaverMode::root:
      if (const char* given = xscreensaverWindow()) return runInXScreenSaverWindow(given);
      return runOnRoot();
    case XSaverMode::window:
      return runInWindow(command.window, "--window-id");
    case XSaverMode::preview: {
      if (command.window == 0) {
        std::fprintf(stderr, "zof: the preview needs the decimal id of its parent window\n");
        return failedStart;
      }
      const std::optional<Window> parent = windowForId(command.window);
      if (!parent) {
        std::fprintf(stderr, "zof: %ju is not an X window id\n",
                     static_cast<std::uintmax_t>(command.window));
        return failedStart;
      }
      return runPreview(*parent);
    }
    case XSaverMode::configureWithoutOwner:
      // A program that xscreensaver runs without arguments is one of its savers, and a dialog
      // would only wait unseen behind xscreensaver's window.
      if (const char* given = xscreensaverWindow()) return runInXScreenSaverWindow(given);
      return configure(0);
    case XSaverMode::configure:
      // A number that no X window can have gives no owner, as a handle that names no window does.
      return configure(windowForId(command.window).value_or(0));
    case XSaverMode::passwordChange:
    case XSaverMode::help:
    case XSaverMode::version:
    case XSaverMode::invalid:
      break;
  }
  return failedStart;
}

int runOnWayland(const XCommand& command) {
  switch (command.mode) {
    case XSaverMode::fullScreen:
      return runWaylandFullScreen();
    case XSaverMode::root:
      return runWaylandOnDesktop();
    case XSaverMode::preview:
    case XSaverMode::window:
      std::fprintf(stderr,
                   "zof: %s draws into an X window, which a Wayland session does not lend; "
                   "run it with --x11 on an X display\n",
                   command.mode == XSaverMode::preview ? "the preview" : "--window-id");
      return failedStart;
    case XSaverMode::configureWithoutOwner:
    case XSaverMode::configure:
      sayWhenTheCompositorIsLost();
      // On Wayland no X window is there to stand the dialog above.
      return configure(0, endWhenTheCompositorHangsUp);
    case XSaverMode::passwordChange:
    case XSaverMode::help:
    case XSaverMode::version:
    case XSaverMode::invalid:
      break;
  }
  return failedStart;
}

// Why the X11 host has no display to open, or null when DISPLAY names one: Xlib would only say
// that it cannot open the display "".
const char* noDisplaySet(const HostChoice& host) {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) return nullptr;
  if (!host.forced && !std::getenv("WAYLAND_DISPLAY"))
    return "no display is set: neither DISPLAY nor WAYLAND_DISPLAY names one";
  return "no X display is set: DISPLAY names none";
}

int run(int argc, char** argv) {
  const HostChoice host = chooseHost(std::vector<std::string>(argv + 1, argv + argc),
                                     std::getenv("WAYLAND_DISPLAY") != nullptr,
                                     xscreensaverWindow() != nullptr);
  // The command line without the host's own options, as both hosts read it.
  std::vector<const char*> words{argv[0]};
  for (const std::string& argument : host.arguments) words.push_back(argument.c_str());
  const XCommand command = parseXCommand(static_cast<int>(words.size()), words.data());
  if (command.mode == XSaverMode::help) {
    std::fputs(zofUsage(ScreenSaverOptionsUsage()).c_str(), stdout);
    return 0;
  }
  // Alone on the whole command line, the host's own options included.
  if (command.mode == XSaverMode::version && argc == 2) return std::puts("zof " ZOF_VERSION) < 0;
  std::string error = host.error.empty() ? command.error : host.error;
  if (error.empty() && command.mode == XSaverMode::version)
    error = "--version stands alone on the command line";
  if (error.empty() && host.idleSeconds && command.mode != XSaverMode::configureWithoutOwner)
    error = "--idle shows the saver by itself and takes no mode beside it";
  if (error.empty() && host.idleSeconds && host.server != DisplayServer::wayland)
    error = "--idle watches a Wayland seat; on X11 xscreensaver starts zof /s instead";
  if (error.empty() && command.mode == XSaverMode::passwordChange)
    error = "changing the password is a feature of Windows 95 and 98";
  if (!error.empty()) {
    std::fprintf(stderr, "zof: %s\n", error.c_str());
    return failedStart;
  }
  // Every mode takes them, so that a mistake in one is told whatever the mode and the server;
  // only the saver windows made afterwards use them.
  for (const NamedValue& option : command.settingOptions) {
    const char* refusal =
        ScreenSaverSetOption(option.name.c_str(), option.value ? option.value->c_str() : nullptr);
    if (refusal) {
      std::fprintf(stderr, "zof: %s (zof --help lists the options)\n", refusal);
      return failedStart;
    }
  }
  if (host.idleSeconds) return runWaylandIdle(*host.idleSeconds);
  if (const char* missing = host.server == DisplayServer::x11 ? noDisplaySet(host) : nullptr) {
    std::fprintf(stderr, "zof: %s\n", missing);
    return failedStart;
  }
  // The dialog is GTK's on either server, on the one that the saver modes take by the same rule:
  // left to itself, GDK would fall back to X11 from a WAYLAND_DISPLAY that names no compositor,
  // where /s says that it cannot connect.
  setenv("GDK_BACKEND", host.server == DisplayServer::x11 ? "x11" : "wayland", 1);
  return host.server == DisplayServer::wayland ? runOnWayland(command) : runOnX11(command);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    // What the saver windows need, they say themselves; this is anything else of the host's.
    std::fputs("zof: not enough memory\n", stderr);
    return 1;
  }
}
