#include "host/wayland/WaylandEntry.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "host/HostChoice.h"
#include "host/wayland/WaylandHost.h"

namespace {

constexpr int failedStart = -1;  // what the Windows host returns for a command it cannot carry out

std::string joined(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) {
    if (!text.empty()) text += ' ';
    text += argument;
  }
  return text;
}

}  // namespace

std::optional<int> runWaylandWhenChosen(int& argc, char** argv) {
  const HostChoice choice = chooseHost(std::vector<std::string>(argv + 1, argv + argc),
                                       std::getenv("WAYLAND_DISPLAY") != nullptr,
                                       std::getenv("XSCREENSAVER_WINDOW") != nullptr);
  if (!choice.error.empty()) {
    std::fprintf(stderr, "zof: %s\n", choice.error.c_str());
    return failedStart;
  }
  if (choice.idleSeconds) {
    if (choice.server == DisplayServer::wayland) return runWaylandIdle(*choice.idleSeconds);
    std::fprintf(stderr,
                 "zof: --idle watches a Wayland seat; on X11 xscreensaver starts zof /s instead\n");
    return failedStart;
  }
  if (choice.server == DisplayServer::wayland) {
    switch (parseSaverCommand(joined(choice.arguments).c_str()).mode) {
      case SaverMode::fullScreen:
        return runWaylandFullScreen();
      case SaverMode::preview:
        std::fprintf(stderr,
                     "zof: the preview draws into an X window, which a Wayland session does not "
                     "lend; run zof --x11 /p <X window id> on an X display\n");
        return failedStart;
      default:
        break;
    }
  }
  // The dialog is GTK's on either server: GDK picks the backend unless one was named.
  if (choice.forced) setenv("GDK_BACKEND", choice.server == DisplayServer::x11 ? "x11" : "wayland", 1);
  // What is left is a part of argv in its order, so argv is cut down to it in place.
  int kept = 1;
  std::size_t next = 0;
  for (int i = 1; i < argc; ++i) {
    if (next < choice.arguments.size() && choice.arguments[next] == argv[i]) {
      argv[kept++] = argv[i];
      ++next;
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return std::nullopt;
}
