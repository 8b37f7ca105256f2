#include "host/zof/ZofCommand.h"

#include <string_view>
#include <utility>

#include "host/CommandLine.h"
#include "host/ExitCode.h"

std::string zofUsage(const char* settingOptions) {
  return std::string(
             "usage: zof [--x11 | --wayland] [/s | /p WINDOW | /c[:WINDOW] | --root\n"
             "           | --window-id WINDOW | --idle SECONDS | --help] [SETTING OPTION]...\n"
             "       zof --version\n"
             "  /s                 full screen until a key, a mouse button or a move of the mouse\n"
             "  /p WINDOW          preview inside the X window WINDOW (decimal id, not the root window)\n"
             "                     until it is destroyed\n"
             "  /c, /c:WINDOW      the configuration dialog, above the X window WINDOW if given\n"
             "  (nothing)          the configuration dialog, or the saver in XSCREENSAVER_WINDOW when\n"
             "                     xscreensaver runs zof\n"
             "  --root             draw on the root window (in XSCREENSAVER_WINDOW when it is set),\n"
             "                     without a window of its own, until SIGTERM, SIGINT or SIGHUP\n"
             "  --window-id ID     draw into the X window ID (0x... or decimal) until SIGTERM, SIGINT\n"
             "                     or SIGHUP; it wins over --root and /s, as xscreensaver-settings'\n"
             "                     preview asks\n"
             "  --idle SECONDS     Wayland: show the saver whenever the seat has been idle that long,\n"
             "                     hide it on input, until SIGTERM, SIGINT or SIGHUP\n"
             "  --help, -h         print this text\n"
             "  --version          print zof's version, alone on the command line\n"
             "zof runs on Wayland when WAYLAND_DISPLAY is set, else on X11; --x11 or --wayland picks\n"
             "one. On Wayland, --root draws on the desktop under every window; /p and --window-id\n"
             "are X11's.\n"
             "With /s, XSCREENSAVER_WINDOW (0x... or decimal) names a window to draw into instead.\n"
             "Setting options: the saver takes them over what KivScrSvr.ini holds, for this run only;\n"
             "the file stays as it is, and the dialog shows the file's settings. The last one wins.\n") +
         settingOptions +
         "Settings: KivScrSvr.ini in $ZOF_CONFIG_DIR, else in $XDG_CONFIG_HOME/zof (~/.config/zof).\n" +
         exitCodesUsage;
}

namespace {

// The option names that one dash introduces as well as two, as xscreensaver's older command
// lines and the X toolkit write them; any other word with one dash is a Windows mode.
bool isOption(std::string_view word) {
  if (word.starts_with("--")) return word.size() > 2;
  return word == "-root" || word == "-window-id" || word == "-help";
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

class Parser {
 public:
  Parser(int argc, const char* const* argv) : argc(argc), argv(argv) {}

  ZofCommand run() {
    // Help is given whatever else the command line holds, mistakes included.
    for (int i = 1; i < argc; ++i) {
      const std::string_view word = argv[i];
      if (word == "--help" || word == "-help" || word == "-h") {
        command.mode = ZofMode::help;
        return command;
      }
    }
    for (int i = 1; i < argc; ++i) {
      const std::string_view word = argv[i];
      if (word != "--version" && !word.starts_with("--version=")) continue;
      if (word != "--version")
        command.error = "--version takes no value";
      else if (argc == 2)
        command.mode = ZofMode::version;
      else
        command.error = versionStandsAlone;
      return command;
    }
    // The Windows mode: its word, and the window number that may follow it as a word of its
    // own, joined as the Windows host sees its command line. Windows reads nothing more, but
    // here a word after them is a mistake, such as a setting option with one dash.
    std::string windowsWords;
    if (next < argc && !isOption(argv[next])) {
      windowsWords = argv[next++];
      if (next < argc && takesWindowWord(windowsWords) && isNumber(argv[next])) {
        windowsWords += std::string(" ") + argv[next++];
      } else if (next < argc && isBarePreview(windowsWords) && !isOption(argv[next])) {
        // Such as an X tool's hexadecimal id, which --window-id takes but Windows never passes.
        fail(quoted(windowsWords) + " takes the parent window's id in decimal, as Windows passes "
             "it, not " + quoted(argv[next]));
      }
      if (command.error.empty()) takeWindowsMode(windowsWords);
    }
    while (next < argc && command.error.empty()) {
      const std::string_view word = argv[next++];
      if (!isOption(word) && optionsSeen && isModeWord(word)) {
        fail("the mode " + quoted(word) + " comes first, before the options");
        break;
      }
      if (!isOption(word)) {
        fail("unexpected argument " + quoted(word) + " after " +
             (windowsWords.empty() || optionsSeen ? "the options"
                                                             : "the mode " + quoted(windowsWords)) +
             (word.starts_with('-') ? " (setting options take two dashes)" : ""));
        break;
      }
      takeOption(word);
      optionsSeen = true;
    }
    if (!command.error.empty()) {
      command.mode = ZofMode::invalid;
    } else if (!modeGiven) {
      command.mode = ZofMode::configureWithoutOwner;
    }
    return command;
  }

 private:
  // A Windows mode as zof's own help writes one: a letter after dashes or slashes, with the
  // window's number where the mode takes one. Strict, so that a setting option with one dash
  // (-lines) is not taken for /l.
  static bool isModeWord(std::string_view word) {
    const std::size_t letter = word.find_first_not_of("-/");
    if (letter == 0 || letter == std::string_view::npos) return false;
    const char mode = static_cast<char>(word[letter] | 0x20);
    const std::string_view rest = word.substr(letter + 1);
    if (rest.empty()) return std::string_view("splca").find(mode) != std::string_view::npos;
    if (mode == 'c') return rest.size() > 1 && rest[0] == ':' && isNumber(rest.substr(1));
    return std::string_view("pla").find(mode) != std::string_view::npos && isNumber(rest);
  }

  // Whether the mode word is a bare /p or /l, whose parent window the next word gives.
  static bool isBarePreview(std::string_view word) {
    return takesWindowWord(word) && (word.back() | 0x20) != 'a';
  }

  void fail(std::string reason) {
    if (command.error.empty()) command.error = std::move(reason);
  }

  // A window named by --window-id is where the saver draws, whatever else says where:
  // xscreensaver-settings runs a line's "zof --root" or "zof /s" with --window-id added for its
  // preview, as it does with every display mode.
  static bool drawsTheSaver(ZofMode mode) {
    return mode == ZofMode::root || mode == ZofMode::fullScreen;
  }

  void setMode(ZofMode mode, XWindowId window, std::string_view spelling) {
    if (modeGiven && mode == command.mode && window == command.window) return;
    if (modeGiven && command.mode == ZofMode::window && drawsTheSaver(mode)) return;
    if (modeGiven && !(mode == ZofMode::window && drawsTheSaver(command.mode))) {
      fail(quoted(modeSpelling) + " and " + quoted(spelling) + " cannot be used together");
      return;
    }
    modeGiven = true;
    modeSpelling = spelling;
    command.mode = mode;
    command.window = window;
  }

  // Whether the mode word is a bare /p, /l or /a, whose window the next word may give.
  static bool takesWindowWord(std::string_view word) {
    const std::size_t letter = word.find_first_not_of("-/");
    return letter != std::string_view::npos && letter + 1 == word.size() &&
           std::string_view("pPlLaA").find(word[letter]) != std::string_view::npos;
  }

  static bool isNumber(std::string_view word) {
    return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
  }

  void takeWindowsMode(const std::string& words) {
    const SaverCommand windows = parseSaverCommand(words.c_str());
    if (windows.windowTooLarge)
      return fail(quoted(words) + ": the window id is too large for any window");
    switch (windows.mode) {
      case SaverMode::fullScreen: return setMode(ZofMode::fullScreen, 0, words);
      case SaverMode::preview: return setMode(ZofMode::preview, windows.window, words);
      case SaverMode::configure: return setMode(ZofMode::configure, windows.window, words);
      case SaverMode::passwordChange: return setMode(ZofMode::passwordChange, 0, words);
      case SaverMode::configureWithoutOwner:
      case SaverMode::invalid: break;
    }
    fail(quoted(words) + " is neither a mode nor an option (zof --help lists them)");
  }

  void takeOption(std::string_view word) {
    const std::string_view spelled = word.substr(word.find_first_not_of('-'));
    const auto equals = spelled.find('=');
    const std::string name(spelled.substr(0, equals));
    std::optional<std::string> inlineValue;
    if (equals != std::string_view::npos) inlineValue = std::string(spelled.substr(equals + 1));

    if (name == "help" || name == "root") {
      if (inlineValue) return fail("--" + name + " takes no value");
      return setMode(ZofMode::root, 0, "--root");
    }
    const std::optional<std::string> value = inlineValue ? inlineValue : followingValue();
    if (name == "window-id") {
      if (!value) return fail("--window-id needs a window id (0x... or decimal)");
      const std::optional<XWindowId> window = parseWindowId(value->c_str());
      if (!window)
        return fail("--window-id takes a window id (0x... or decimal), not " + quoted(*value));
      return setMode(ZofMode::window, *window, "--window-id");
    }
    command.settingOptions.push_back({"--" + name, value});
  }

  // The next word as an option's value, unless it is an option itself.
  std::optional<std::string> followingValue() {
    if (next >= argc || isOption(argv[next])) return std::nullopt;
    return std::string(argv[next++]);
  }

  const int argc;
  const char* const* argv;
  int next = 1;
  ZofCommand command;
  bool modeGiven = false;
  bool optionsSeen = false;
  std::string modeSpelling;
};

}  // namespace

ZofCommand parseZofCommand(int argc, const char* const* argv) { return Parser(argc, argv).run(); }
