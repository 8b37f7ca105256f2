// Which Linux host runs zof: the environment decides unless an option does, and --idle is read
// apart from the mode.
#include <gtest/gtest.h>

#include "host/zof/HostChoice.h"

namespace {

using Arguments = std::vector<std::string>;

}  // namespace

// The two environment variables come in as plain booleans, so no row depends on the session that
// runs the test. Together the rows fix the precedence: an option beats WAYLAND_DISPLAY,
// XSCREENSAVER_WINDOW beats it too, and with neither variable set the choice falls to X11.
TEST(HostChoice, TheEnvironmentPicksTheServerUnlessAnOptionNamesIt) {
  struct Case {
    const char* name;
    Arguments arguments;
    bool wayland;               // WAYLAND_DISPLAY is set
    bool xscreensaver;          // XSCREENSAVER_WINDOW is set
    DisplayServer server;
    // True only when an option named the server, even if the environment would have picked the
    // same one.
    bool forced;
    // What remains once the server options are taken out, wherever they stand and however often.
    // The rest keeps its order, so a preview's number still follows its /p.
    Arguments left;
  };
  const Case cases[] = {
      {"a Wayland session", {"/s"}, true, false, DisplayServer::wayland, false, {"/s"}},
      {"an X session", {"/s"}, false, false, DisplayServer::x11, false, {"/s"}},
      {"xscreensaver's window is X's", {"/s"}, true, true, DisplayServer::x11, false, {"/s"}},
      {"--x11 under Wayland", {"--x11", "/s"}, true, false, DisplayServer::x11, true, {"/s"}},
      {"--wayland after the mode", {"/s", "--wayland"}, false, false, DisplayServer::wayland,
       true, {"/s"}},
      {"the same option twice", {"--wayland", "/c", "--wayland"}, false, false,
       DisplayServer::wayland, true, {"/c"}},
      {"the preview's window stays with it", {"/p", "1234"}, true, false,
       DisplayServer::wayland, false, {"/p", "1234"}},
      {"nothing at all", {}, true, false, DisplayServer::wayland, false, {}},
  };
  for (const Case& c : cases) {
    const HostChoice choice = chooseHost(c.arguments, c.wayland, c.xscreensaver);
    EXPECT_EQ(choice.server, c.server) << c.name;
    EXPECT_EQ(choice.forced, c.forced) << c.name;
    EXPECT_EQ(choice.arguments, c.left) << c.name;
    EXPECT_EQ(choice.error, "") << c.name;
    // No row passes --idle, so the optional must be empty, which is not the same as zero seconds.
    EXPECT_FALSE(choice.idleSeconds) << c.name;
  }
}

// Both servers named at once contradict each other, wherever they stand, instead of the last
// one winning.
TEST(HostChoice, RefusesBothServersAtOnce) {
  for (const Arguments& arguments : {Arguments{"--x11", "--wayland"},
                                     Arguments{"--wayland", "/c", "--x11"},
                                     Arguments{"--x11", "--x11", "/s", "--wayland"}}) {
    std::string shown;
    for (const std::string& argument : arguments) shown += " '" + argument + "'";
    // The message names --x11 first even in the row where --wayland came first, so its text does
    // not depend on the order of the arguments.
    EXPECT_EQ(chooseHost(arguments, true, false).error,
              "'--x11' and '--wayland' cannot be used together")
        << shown;
  }
}

// Both ends of the range are accepted: 1 and 86400, which is 24 * 60 * 60, pass, while 0 and 86401
// do not. The value may be the next argument or follow an equals sign. It must be a number to its
// last character, so "5s" is refused, and twenty nines must be refused too instead of wrapping
// into the range.
TEST(HostChoice, IdleTakesSecondsFromOneToADay) {
  struct Case {
    Arguments arguments;
    std::optional<int> seconds;  // none: refused
    Arguments left;              // for the command line, which judges a mode beside --idle
  };
  const Case cases[] = {
      {{"--idle", "300"}, 300, {}},
      {{"--idle", "1"}, 1, {}},
      {{"--idle", "86400"}, 86400, {}},
      {{"--wayland", "--idle", "5"}, 5, {}},
      {{"--idle"}, std::nullopt, {}},
      {{"--idle", "0"}, std::nullopt, {}},
      {{"--idle", "86401"}, std::nullopt, {}},
      {{"--idle", "-5"}, std::nullopt, {}},
      {{"--idle", "5s"}, std::nullopt, {}},
      {{"--idle", ""}, std::nullopt, {}},
      {{"--idle", "99999999999999999999"}, std::nullopt, {}},
      {{"--idle=5"}, 5, {}},
      {{"--idle="}, std::nullopt, {}},
      {{"--idle=0"}, std::nullopt, {}},
      {{"--idle", "5", "/s"}, 5, {"/s"}},
      {{"/c", "--idle", "5"}, 5, {"/c"}},
      {{"--idle", "5", "--lines", "3"}, 5, {"--lines", "3"}},
  };
  for (const Case& c : cases) {
    const HostChoice choice = chooseHost(c.arguments, true, false);
    // The quotes keep an empty argument visible: '--idle' '' and '--idle' alone are different rows
    // and would otherwise print almost alike.
    std::string shown;
    for (const std::string& argument : c.arguments) shown += " '" + argument + "'";
    if (c.seconds) {
      EXPECT_EQ(choice.error, "") << shown;
      EXPECT_EQ(choice.idleSeconds, c.seconds) << shown;
      EXPECT_EQ(choice.arguments, c.left) << shown;
    } else {
      // A refused row asks only for some error. Its wording, the seconds and the arguments left
      // are not compared, so the empty list in such a row promises nothing.
      EXPECT_NE(choice.error, "") << shown;
    }
  }
}
