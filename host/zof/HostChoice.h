// Which display server's host runs zof, decided from its arguments and its environment before
// either host reads the command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class DisplayServer { x11, wayland };

struct HostChoice {
  DisplayServer server = DisplayServer::x11;
  // True when --x11 or --wayland named the server, rather than the environment.
  bool forced = false;
  // The arguments left for the command line that both hosts read: all but --x11, --wayland and
  // --idle with its seconds. Whether a mode among them goes with --idle is that command line's
  // to say.
  std::vector<std::string> arguments;
  // The seconds after --idle: zof then waits for the seat to be idle that long, again and again.
  std::optional<int> idleSeconds;
  // Why the arguments cannot be carried out; empty when they can.
  std::string error;
};

// The longest wait --idle takes, a day; the compositor counts it in milliseconds of 32 bits.
constexpr int longestIdleSeconds = 24 * 60 * 60;

// Wayland when WAYLAND_DISPLAY is set and X11 otherwise, unless xscreensaver has named a window
// to draw into (XSCREENSAVER_WINDOW), which only the X11 host can; --x11 or --wayland, wherever
// it stands, decides instead, and the two together are a contradiction. --idle takes its seconds
// after a space or "=", as the other options do.
HostChoice chooseHost(const std::vector<std::string>& arguments, bool waylandDisplaySet,
                      bool xscreensaverWindowSet);
