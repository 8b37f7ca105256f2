// The X11 host's rules that need no server: events to messages, XSCREENSAVER_WINDOW, visuals.
#include <gtest/gtest.h>

#include <cstdint>

#include "host/x11/XRules.h"

namespace {

XEvent eventOf(int type) {
  XEvent event{};
  event.type = type;
  return event;
}

XEvent button(unsigned number, int x, int y) {
  XEvent event = eventOf(ButtonPress);
  event.xbutton.button = number;
  event.xbutton.x = x;
  event.xbutton.y = y;
  return event;
}

XEvent motion(int x, int y) {
  XEvent event = eventOf(MotionNotify);
  event.xmotion.x = x;
  event.xmotion.y = y;
  return event;
}

XEvent focusOut(int mode, int detail) {
  XEvent event = eventOf(FocusOut);
  event.xfocus.mode = mode;
  event.xfocus.detail = detail;
  return event;
}

XEvent expose(int count) {
  XEvent event = eventOf(Expose);
  event.xexpose.count = count;
  return event;
}

}  // namespace

TEST(X11Events, BecomeTheMessagesTheCloseRuleJudges) {
  struct Case {
    const char* name;
    XEvent event;
    std::optional<UINT> message;
    WPARAM wParam;
    LPARAM lParam;
  };
  const Case cases[] = {
      {"key", eventOf(KeyPress), WM_KEYDOWN, 0, 1},
      {"key release", eventOf(KeyRelease), std::nullopt, 0, 0},
      {"left button", button(Button1, 3, 4), WM_LBUTTONDOWN, 0, MAKELPARAM(3, 4)},
      {"middle button", button(Button2, 3, 4), WM_MBUTTONDOWN, 0, MAKELPARAM(3, 4)},
      {"right button", button(Button3, 3, 4), WM_RBUTTONDOWN, 0, MAKELPARAM(3, 4)},
      {"wheel", button(Button4, 3, 4), std::nullopt, 0, 0},
      {"move", motion(1023, 767), WM_MOUSEMOVE, 0, MAKELPARAM(1023, 767)},
      {"focus taken by another window", focusOut(NotifyNormal, NotifyNonlinear), WM_ACTIVATEAPP,
       FALSE, 0},
      {"focus taken by the parent", focusOut(NotifyNormal, NotifyAncestor), WM_ACTIVATEAPP, FALSE,
       0},
      {"focus taken from the pointer root by us", focusOut(NotifyNormal, NotifyPointer),
       std::nullopt, 0, 0},
      {"focus into a child of ours", focusOut(NotifyNormal, NotifyInferior), std::nullopt, 0, 0},
      {"keyboard grabbed", focusOut(NotifyGrab, NotifyNonlinear), std::nullopt, 0, 0},
      {"keyboard released", focusOut(NotifyUngrab, NotifyNonlinear), std::nullopt, 0, 0},
      {"last exposure", expose(0), WM_ERASEBKGND, 0, 0},
      {"exposure with more to come", expose(2), std::nullopt, 0, 0},
      {"map", eventOf(MapNotify), std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    const auto message = messageForEvent(c.event);
    ASSERT_EQ(message.has_value(), c.message.has_value()) << c.name;
    if (!message) continue;
    EXPECT_EQ(message->message, *c.message) << c.name;
    EXPECT_EQ(message->wParam, c.wParam) << c.name;
    EXPECT_EQ(message->lParam, c.lParam) << c.name;
  }
}

TEST(X11Events, KeysCarryTheirKeycode) {
  XEvent event = eventOf(KeyPress);
  event.xkey.keycode = 38;
  EXPECT_EQ(messageForEvent(event)->wParam, 38u);
}

// The numbers after /p and /c: as XSCREENSAVER_WINDOW, only what fits the 32 bits of an X id.
TEST(X11WindowIds, AreNonzeroAndWithin32Bits) {
  struct Case {
    const char* name;
    std::uint64_t id;
    std::optional<Window> window;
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
    std::optional<Window> window;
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

TEST(X11Visuals, OnlyTrueColorWithTheSurfacesMasksIsAccepted) {
  struct Case {
    const char* name;
    int visualClass;
    int depth;
    unsigned long red, green, blue;
    bool accepted;
  };
  const Case cases[] = {
      {"24-bit TrueColor", TrueColor, 24, 0xFF0000, 0xFF00, 0xFF, true},
      {"32-bit TrueColor", TrueColor, 32, 0xFF0000, 0xFF00, 0xFF, true},
      {"blue and red swapped", TrueColor, 24, 0xFF, 0xFF00, 0xFF0000, false},
      {"16-bit", TrueColor, 16, 0xF800, 0x7E0, 0x1F, false},
      {"DirectColor", DirectColor, 24, 0xFF0000, 0xFF00, 0xFF, false},
      {"PseudoColor", PseudoColor, 8, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(holdsSurfacePixels(c.visualClass, c.depth, c.red, c.green, c.blue), c.accepted)
        << c.name;
  }
}
