/*
 * Reads the argument string in one forward pass: separators are skipped, one letter picks the
 * mode, and the modes that take a window read the digits behind it.
 */
#include "host/CommandLine.h"

#include <cctype>

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// A decimal number after optional blanks; 0 when there is none or it does not fit.
std::uintptr_t decimalWindow(const char* text) {
  while (blank(*text)) ++text;
  std::uintptr_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    const std::uintptr_t next = value * 10 + static_cast<std::uintptr_t>(*text - '0');
    // Unsigned overflow wraps, and then dividing by 10 no longer gives the old value back.
    if (next / 10 != value) return 0;
    value = next;
  }
  return value;
}

}  // namespace

SaverCommand parseSaverCommand(const char* arguments) {
  const char* p = arguments ? arguments : "";
  while (blank(*p) || *p == '-' || *p == '/') ++p;
  switch (std::tolower(static_cast<unsigned char>(*p))) {
    case 's':
      return {SaverMode::fullScreen, 0};
    case 'p':
    case 'l':
      return {SaverMode::preview, decimalWindow(p + 1)};
    case 'c':
      // Only a colon directly behind the letter counts: "c:12" gives 12, "c 12" gives 0.
      return {SaverMode::configure, p[1] == ':' ? decimalWindow(p + 2) : 0};
    case 'a':
      return {SaverMode::passwordChange, decimalWindow(p + 1)};
    case '\0':
      return {SaverMode::configureWithoutOwner, 0};
    default:
      return {SaverMode::invalid, 0};
  }
}
