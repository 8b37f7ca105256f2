// zof's command line: the Windows modes, xscreensaver's options, and what is left for the
// settings.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "host/zof/ZofCommand.h"

namespace {

// Runs whole command lines through parseZofCommand and compares the resulting mode, window id,
// error text and leftover setting options. parse puts the program's name in front, as a real argv
// has it, so a case lists only the words a user types. joined turns the same words back into one
// line, which SCOPED_TRACE shows when a row fails. The tables cover accepted lines, refused lines
// and options passed on to the settings; the last test checks the usage text instead.
ZofCommand parse(std::initializer_list<const char*> words) {
  std::vector<const char*> argv = {"zof"};
  argv.insert(argv.end(), words);
  return parseZofCommand(static_cast<int>(argv.size()), argv.data());
}

std::string joined(std::initializer_list<const char*> words) {
  std::string text;
  for (const char* word : words) text += std::string(text.empty() ? "" : " ") + word;
  return text;
}

}  // namespace

// A window of 0 in a row means that none was named. A plain /c still differs from an empty command
// line, which configures without an owner. --window-id overrides --root and /s, in either order
// with --root. Help wins over everything beside it, even over words that would be refused alone,
// as in "/x --window-id --help".
TEST(ZofCommandLine, NamesTheModeAndItsWindow) {
  struct Case {
    // The words' backing arrays live as long as the table only because Case is an aggregate
    // initialised with braces. With a constructor taking the list, they would be gone before the
    // loop reads them.
    std::initializer_list<const char*> words;
    ZofMode mode;
    XWindowId window;
  };
  const Case cases[] = {
      {{}, ZofMode::configureWithoutOwner, 0},
      {{"/s"}, ZofMode::fullScreen, 0},
      {{"-S"}, ZofMode::fullScreen, 0},
      {{"/p", "4194305"}, ZofMode::preview, 4194305},
      {{"/p4194305"}, ZofMode::preview, 4194305},
      {{"/p:4194305"}, ZofMode::preview, 4194305},
      {{"/c"}, ZofMode::configure, 0},
      {{"/c:77"}, ZofMode::configure, 77},
      {{"/a"}, ZofMode::passwordChange, 0},
      {{"--root"}, ZofMode::root, 0},
      {{"-root"}, ZofMode::root, 0},
      {{"--window-id", "0x400001"}, ZofMode::window, 0x400001},
      {{"--window-id", "4194305"}, ZofMode::window, 4194305},
      {{"--window-id=0X40000A"}, ZofMode::window, 0x40000a},
      {{"-window-id", "12"}, ZofMode::window, 12},
      {{"--root", "--window-id", "0x400C9C"}, ZofMode::window, 0x400c9c},
      {{"--window-id", "0x400C9C", "--root"}, ZofMode::window, 0x400c9c},
      {{"/s", "--window-id", "77"}, ZofMode::window, 77},
      {{"--root", "--root"}, ZofMode::root, 0},
      {{"--help"}, ZofMode::help, 0},
      {{"/s", "--help"}, ZofMode::help, 0},
      {{"--root", "--root", "--help"}, ZofMode::help, 0},
      {{"/x", "--window-id", "--help"}, ZofMode::help, 0},
      {{"-h"}, ZofMode::help, 0},
      {{"--root", "-h"}, ZofMode::help, 0},
      {{"--version", "-h"}, ZofMode::help, 0},
      {{"--version"}, ZofMode::version, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.words));
    const ZofCommand command = parse(c.words);
    EXPECT_EQ(command.mode, c.mode);
    EXPECT_EQ(command.window, c.window);
    EXPECT_EQ(command.error, "");
    // The words that choose the mode must not leak into the options meant for the settings.
    EXPECT_TRUE(command.settingOptions.empty());
  }
}

// The messages quote the user's own spelling, so '-S' is not reported as '/s', and a mode with a
// separate window id is quoted with it, as '/p 5'. The hint about two dashes appears only for a
// word starting with a single dash: '-lines' gets it, '/sx' and '5' do not.
TEST(ZofCommandLine, RefusesWithOneLineSayingWhy) {
  struct Case {
    std::initializer_list<const char*> words;
    const char* error;
  };
  // A word starting with a dash is not taken as the id, so "--window-id --root" reports a missing
  // id, whereas "--window-id=" supplies an empty one and is refused for its value. The number
  // 18446744073709551616 is 2^64, one more than 64 bits can hold, so it must be caught as too
  // large rather than wrap round to 0.
  const Case cases[] = {
      {{"/x"}, "'/x' is neither a mode nor an option (zof --help lists them)"},
      {{"5"}, "'5' is neither a mode nor an option (zof --help lists them)"},
      {{"--window-id"}, "--window-id needs a window id (0x... or decimal)"},
      {{"--window-id", "--root"}, "--window-id needs a window id (0x... or decimal)"},
      {{"--window-id", "0"}, "--window-id takes a window id (0x... or decimal), not '0'"},
      {{"--window-id", "0x"}, "--window-id takes a window id (0x... or decimal), not '0x'"},
      {{"--window-id", "12abc"}, "--window-id takes a window id (0x... or decimal), not '12abc'"},
      {{"--window-id", "0x100000000"},
       "--window-id takes a window id (0x... or decimal), not '0x100000000'"},
      {{"--window-id="}, "--window-id takes a window id (0x... or decimal), not ''"},
      {{"--root=yes"}, "--root takes no value"},
      {{"/s", "--root"}, "'/s' and '--root' cannot be used together"},
      {{"/p", "5", "--window-id", "5"}, "'/p 5' and '--window-id' cannot be used together"},
      {{"/c", "--root"}, "'/c' and '--root' cannot be used together"},
      {{"--window-id", "5", "--window-id", "6"},
       "'--window-id' and '--window-id' cannot be used together"},
      // The mode comes first, and an id that an X tool prints is no id that Windows passes.
      {{"--root", "/s"}, "the mode '/s' comes first, before the options"},
      {{"--lines", "5", "/s"}, "the mode '/s' comes first, before the options"},
      {{"--lines=5", "-S"}, "the mode '-S' comes first, before the options"},
      {{"--background", "space", "/p", "77"}, "the mode '/p' comes first, before the options"},
      {{"--lines", "5", "/p77"}, "the mode '/p77' comes first, before the options"},
      {{"--root", "/c:12"}, "the mode '/c:12' comes first, before the options"},
      {{"/p", "0x1a"},
       "'/p' takes the parent window's id in decimal, as Windows passes it, not '0x1a'"},
      {{"-l", "0x1a"},
       "'-l' takes the parent window's id in decimal, as Windows passes it, not '0x1a'"},
      {{"/p", "12abc"},
       "'/p' takes the parent window's id in decimal, as Windows passes it, not '12abc'"},
      {{"/a", "0x1a"}, "unexpected argument '0x1a' after the mode '/a'"},
      {{"/s", "/s"}, "unexpected argument '/s' after the mode '/s'"},
      {{"--version", "extra"}, "--version stands alone on the command line"},
      {{"/s", "--version"}, "--version stands alone on the command line"},
      {{"--version=1"}, "--version takes no value"},
      // Windows reads nothing after the mode and its window; here a word there is a mistake.
      {{"/s", "-lines", "300"},
       "unexpected argument '-lines' after the mode '/s' (setting options take two dashes)"},
      {{"/s", "-bogus"},
       "unexpected argument '-bogus' after the mode '/s' (setting options take two dashes)"},
      {{"/s", "5"}, "unexpected argument '5' after the mode '/s'"},
      {{"/c", "77"}, "unexpected argument '77' after the mode '/c'"},
      {{"/p", "5", "6"}, "unexpected argument '6' after the mode '/p 5'"},
      {{"/s", "--lines", "5", "-x"},
       "unexpected argument '-x' after the options (setting options take two dashes)"},
      // A setting option with one dash is no mode, though Windows would read /l in -lines.
      {{"--root", "-lines", "5"},
       "unexpected argument '-lines' after the options (setting options take two dashes)"},
      {{"--root", "/sx"}, "unexpected argument '/sx' after the options"},
      {{"/p", "18446744073709551616"},
       "'/p 18446744073709551616': the window id is too large for any window"},
      {{"/p18446744073709551616"},
       "'/p18446744073709551616': the window id is too large for any window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.words));
    const ZofCommand command = parse(c.words);
    EXPECT_EQ(command.mode, ZofMode::invalid);
    EXPECT_EQ(command.error, c.error);
    // Fails on a line break even if the row's expected text was given one too.
    EXPECT_EQ(command.error.find('\n'), std::string::npos);
  }
}

// Every other option goes, in order and with its value, to the settings, whatever the mode.
TEST(ZofCommandLine, HandsOtherOptionsToTheSettings) {
  // A missing value and an empty one are kept apart: "--lines" at the end or before another option
  // yields nullopt, "--lines=" yields an empty string. In "--lines --root" the second word still
  // sets the mode instead of becoming the value. With "=", a value may begin with a dash, as in
  // "--circles=-3".
  struct Case {
    std::initializer_list<const char*> words;
    ZofMode mode;
    std::vector<NamedValue> options;
  };
  const Case cases[] = {
      {{"--lines", "5"}, ZofMode::configureWithoutOwner, {{"--lines", "5"}}},
      {{"--root", "--lines", "5", "--circles=-3"},
       ZofMode::root,
       {{"--lines", "5"}, {"--circles", "-3"}}},
      {{"/s", "--background", "space"}, ZofMode::fullScreen, {{"--background", "space"}}},
      {{"--lines", "--root"}, ZofMode::root, {{"--lines", std::nullopt}}},
      {{"--window-id", "9", "--lines"}, ZofMode::window, {{"--lines", std::nullopt}}},
      {{"--lines="}, ZofMode::configureWithoutOwner, {{"--lines", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.words));
    const ZofCommand command = parse(c.words);
    EXPECT_EQ(command.mode, c.mode);
    // A setting option without its value is no error at this stage; it is handed on as it stands.
    EXPECT_EQ(command.error, "");
    EXPECT_EQ(command.settingOptions, c.options);
  }
}

// The settings' part of the help is passed in as text and must come out unchanged. The line break
// at the front of the last name checks that it starts on a line of its own. Only presence is
// tested, so the usage text can be reordered freely.
TEST(ZofCommandLine, HelpNamesEveryModeAndOption) {
  const std::string usage = zofUsage("  --some-setting N        what it sets\n");
  for (const char* name : {"/s", "/p WINDOW", "/c", "--root", "--window-id", "--help, -h",
                           "--version", "SIGTERM, SIGINT or SIGHUP", "not the root window",
                           "XSCREENSAVER_WINDOW", "ZOF_CONFIG_DIR", "255",
                           "\n  --some-setting N        what it sets\n"}) {
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  }
}
