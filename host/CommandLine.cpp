#include "host/CommandLine.h"

#include <cctype>

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// A decimal number after optional blanks into `command.window`: 0 when there is none or it
// does not fit, which `windowTooLarge` then tells.
SaverCommand withDecimalWindow(SaverMode mode, const char* text) {
  SaverCommand command{mode, 0};
  while (blank(*text)) ++text;
  for (; *text >= '0' && *text <= '9'; ++text) {
    const std::uintptr_t next = command.window * 10 + static_cast<std::uintptr_t>(*text - '0');
    if (next / 10 != command.window) return {mode, 0, true};
    command.window = next;
  }
  return command;
}

// The window may follow a colon, as it does for /c: callers write /p:HWND as often as /p HWND.
const char* afterColon(const char* text) { return *text == ':' ? text + 1 : text; }

}  // namespace

SaverCommand parseSaverCommand(const char* arguments) {
  const char* p = arguments ? arguments : "";
  while (blank(*p) || *p == '-' || *p == '/') ++p;
  switch (std::tolower(static_cast<unsigned char>(*p))) {
    case 's':
      return {SaverMode::fullScreen, 0};
    case 'p':
    case 'l':
      return withDecimalWindow(SaverMode::preview, afterColon(p + 1));
    case 'c':
      return p[1] == ':' ? withDecimalWindow(SaverMode::configure, p + 2)
                         : SaverCommand{SaverMode::configure, 0};
    case 'a':
      return withDecimalWindow(SaverMode::passwordChange, afterColon(p + 1));
    case '\0':
      return {SaverMode::configureWithoutOwner, 0};
    default:
      return {SaverMode::invalid, 0};
  }
}
