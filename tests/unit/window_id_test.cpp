// X window ids as zof's command line and XSCREENSAVER_WINDOW give them, read without Xlib.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "host/zof/WindowId.h"

// The numbers after /p and /c: as XSCREENSAVER_WINDOW, only what fits the 32 bits of an X id.
TEST(X11WindowIds, AreNonzeroAndWithin32Bits) {
  struct Case {
    const char* name;
    std::uint64_t id;
    std::optional<XWindowId> window;
  };
  const Case cases[] = {
      {"a window of Xvfb's first client", 0x200001, 0x200001},
      {"the largest 32-bit id", 0xFFFFFFFF, 0xFFFFFFFF},
      {"none", 0, std::nullopt},
      {"2^32, which Xlib would cut to 0", 0x100000000, std::nullopt},
      {"2^32 plus a root window's id, which Xlib would cut to the root", 0x1000003AE,
       std::nullopt},
      {"the largest 64-bit number", UINT64_MAX, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(windowForId(c.id), c.window) << c.name;
}

TEST(XScreenSaverWindow, IsHexadecimalAfter0xOrDecimal) {
  struct Case {
    const char* text;
    std::optional<XWindowId> window;
  };
  const Case cases[] = {
      {"0x1a00003", 0x1a00003},
      {"0X1A00003", 0x1a00003},
      {"27262979", 27262979},
      {"0xffffffff", 0xffffffff},
      {"010", 10},  // decimal, not octal
      {"0x100000000", std::nullopt},
      {"4294967296", std::nullopt},
      {"0", std::nullopt},
      {"0x0", std::nullopt},
      {"0x", std::nullopt},
      {"", std::nullopt},
      {"12abc", std::nullopt},
      {"0x12g", std::nullopt},
      {" 12", std::nullopt},
      {"-5", std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseWindowId(c.text), c.window) << (c.text ? c.text : "(unset)");
  }
}
