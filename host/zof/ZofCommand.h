// The command line of zof: a Windows screen saver's modes (/s, /p, /c) beside xscreensaver's
// options (--root, --window-id) and --help. Options of any other name are the settings' to judge.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/zof/WindowId.h"

enum class ZofMode {
  fullScreen,             // /s
  preview,                // /p, then the parent window
  configure,              // /c or /c:window
  configureWithoutOwner,  // no mode at all
  passwordChange,         // /a
  root,                   // --root: the root window, or the virtual root xscreensaver names
  window,                 // --window-id
  help,                   // --help or -h
  version,                // --version, alone
  invalid,                // a command that cannot run; `error` says why
};

// An option that no mode claims, "--name value" or "--name=value", named with two dashes: these
// are handed as a whole to the settings, which know their own names.
struct NamedValue {
  std::string name;
  std::optional<std::string> value;  // none when no value followed the name

  bool operator==(const NamedValue&) const = default;
};

struct ZofCommand {
  ZofMode mode = ZofMode::invalid;
  // The preview's parent, the dialog's owner or the window of --window-id; 0 when none was given.
  XWindowId window = 0;
  std::vector<NamedValue> settingOptions;
  std::string error;  // for invalid: one line, without the program's name
};

// Reads argv[1] onward. The Windows mode, if any, comes first and may take the following words
// (/p 123); options follow in any order, with "--" or, as older xscreensaver lines write them,
// one dash (-root, -window-id). --help or -h anywhere asks for help; --version stands alone.
ZofCommand parseZofCommand(int argc, const char* const* argv);
// The error of a --version beside other words, which the host's own options may be too.
inline constexpr const char* versionStandsAlone = "--version stands alone on the command line";

// The text of --help, around the usage of the setting options that the saver takes.
std::string zofUsage(const char* settingOptions);
