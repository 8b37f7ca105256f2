/*
 * Walks the arguments once, taking out the host's own options and passing the rest on in their
 * order. The environment gives the first choice of server, which a named one then replaces. The
 * first mistake ends the walk with `error` set, so the other fields may be half filled by then.
 */
#include "host/zof/HostChoice.h"

#include <charconv>

namespace {

std::optional<int> secondsFrom(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  // The whole text must be the number: "60" passes, while "60s", "+60", "" and 86401 are refused,
  // as is one too large for int.
  if (failure != std::errc() || stop != end || value < 1 || value > longestIdleSeconds)
    return std::nullopt;
  return value;
}

}  // namespace

HostChoice chooseHost(const std::vector<std::string>& arguments, bool waylandDisplaySet,
                      bool xscreensaverWindowSet) {
  HostChoice choice;
  choice.server =
      waylandDisplaySet && !xscreensaverWindowSet ? DisplayServer::wayland : DisplayServer::x11;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--x11" || argument == "--wayland") {
      const DisplayServer named = argument == "--x11" ? DisplayServer::x11 : DisplayServer::wayland;
      // Naming the same server twice is no contradiction.
      if (choice.forced && named != choice.server) {
        choice.error = "'--x11' and '--wayland' cannot be used together";
        return choice;
      }
      choice.server = named;
      choice.forced = true;
    } else if (argument == "--idle" || argument.starts_with("--idle=")) {
      const bool inlineValue = argument != "--idle";
      std::optional<int> seconds;
      if (inlineValue) seconds = secondsFrom(argument.substr(argument.find('=') + 1));
      else if (i + 1 < arguments.size()) seconds = secondsFrom(arguments[i + 1]);
      if (!seconds) {
        choice.error = "--idle takes the seconds to wait, from 1 to " +
                       std::to_string(longestIdleSeconds);
        return choice;
      }
      choice.idleSeconds = seconds;
      // Steps over the seconds, so that the 60 of "--idle 60" is not left among the arguments.
      if (!inlineValue) ++i;
    } else {
      choice.arguments.push_back(argument);
    }
  }
  return choice;
}
