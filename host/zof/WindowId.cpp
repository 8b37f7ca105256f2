/*
 * Turns text or a number into a window id, both ending in windowForId's range check.
 */
#include "host/zof/WindowId.h"

std::optional<XWindowId> windowForId(std::uint64_t id) {
  if (id == 0 || id > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<XWindowId>(id);
}

std::optional<XWindowId> parseWindowId(const char* text) {
  if (!text) return std::nullopt;
  unsigned base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text += 2;
  }
  // Refuses the empty text and a bare "0x", which would otherwise read as 0.
  if (*text == '\0') return std::nullopt;
  std::uint64_t value = 0;
  for (; *text; ++text) {
    const char c = *text;
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else return std::nullopt;
    // "0x1F" goes from 1 to 1 * 16 + 15 = 31.
    value = value * base + digit;
    // Past 32 bits no further digit can bring it back, and 64 bits would soon wrap.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  // A zero, as "0" or "0x0", gets this far and is refused here.
  return windowForId(value);
}
