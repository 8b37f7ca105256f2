// zof: the saver on X11 or Wayland. Reads the command line of a Windows screen saver (/s,
// /p <window>, /c), xscreensaver's options (--root, --window-id) and the saver's setting
// options, chooses the host of the display server that the session has, and hands the command to
// it, which plays the part of the Windows screen-saver host around ScreenSaverProc.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "host/ExitCode.h"
#include "host/wayland/WaylandHost.h"
#include "host/x11/XEntry.h"
#include "host/zof/HostChoice.h"
#include "host/zof/ZofCommand.h"
#include "platform/scrnsave.h"
#include "zof_version.h"

namespace {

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
                                     std::getenv("XSCREENSAVER_WINDOW") != nullptr);
  // The command line without the host's own options, as both hosts read it.
  std::vector<const char*> words{argv[0]};
  for (const std::string& argument : host.arguments) words.push_back(argument.c_str());
  const ZofCommand command = parseZofCommand(static_cast<int>(words.size()), words.data());
  if (command.mode == ZofMode::help) {
    std::fputs(zofUsage(ScreenSaverOptionsUsage()).c_str(), stdout);
    return exitCode::ended;
  }
  // Alone on the whole command line, the host's own options included.
  if (command.mode == ZofMode::version && argc == 2)
    return std::puts("zof " ZOF_VERSION) < 0 ? exitCode::failed : exitCode::ended;
  std::string error = host.error.empty() ? command.error : host.error;
  if (error.empty() && command.mode == ZofMode::version)
    error = versionStandsAlone;
  if (error.empty() && host.idleSeconds && command.mode != ZofMode::configureWithoutOwner)
    error = "--idle shows the saver by itself and takes no mode beside it";
  if (error.empty() && host.idleSeconds && host.server != DisplayServer::wayland)
    error = "--idle watches a Wayland seat; on X11 xscreensaver starts zof /s instead";
  if (error.empty() && command.mode == ZofMode::passwordChange)
    error = "changing the password is a feature of Windows 95 and 98";
  if (!error.empty()) {
    std::fprintf(stderr, "zof: %s\n", error.c_str());
    return exitCode::refused;
  }
  // Every mode takes them, so that a mistake in one is told whatever the mode and the server;
  // only the saver windows made afterwards use them.
  for (const NamedValue& option : command.settingOptions) {
    const char* refusal =
        ScreenSaverSetOption(option.name.c_str(), option.value ? option.value->c_str() : nullptr);
    if (refusal) {
      std::fprintf(stderr, "zof: %s (zof --help lists the options)\n", refusal);
      return exitCode::refused;
    }
  }
  if (host.idleSeconds) return runWaylandIdle(*host.idleSeconds);
  if (const char* missing = host.server == DisplayServer::x11 ? noDisplaySet(host) : nullptr) {
    std::fprintf(stderr, "zof: %s\n", missing);
    return exitCode::refused;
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
    return exitCode::failed;
  }
}
