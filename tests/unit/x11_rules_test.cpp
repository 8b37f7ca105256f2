// The X11 host's rules that need no server: events to messages, visuals.
#include <gtest/gtest.h>

#include <cstdint>

#include "host/x11/XRules.h"

namespace {

// Checks rules that turn X events into window messages, pick a visual and pack pixels, using
// hand-built Xlib structures so that no display is opened. The small builders start from a zeroed
// structure and set only the fields a case is about, so whatever a case leaves alone reads as
// zero. The table tests print the row's name when a check fails. An empty optional in a row means
// that the rule must answer with nothing: no message, no pixel format or no visual.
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

// Both fields matter: mode separates an ordinary focus change from one caused by a keyboard grab,
// and detail tells where the focus went relative to the window.
XEvent focusOut(int mode, int detail) {
  XEvent event = eventOf(FocusOut);
  event.xfocus.mode = mode;
  event.xfocus.detail = detail;
  return event;
}

// X counts down the Expose events still to follow, so 0 marks the last of a run.
XEvent expose(int count) {
  XEvent event = eventOf(Expose);
  event.xexpose.count = count;
  return event;
}

}  // namespace

// The "key" row expects wParam 0 because eventOf leaves the keycode zero; its lParam 1 is the
// repeat count of WM_KEYDOWN. Mouse rows carry x in the low word and y in the high word, so (3, 4)
// becomes 0x00040003.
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
    // ASSERT rather than EXPECT, because the lines below dereference both optionals and may do so
    // only when both hold a value.
    ASSERT_EQ(message.has_value(), c.message.has_value()) << c.name;
    if (!message) continue;
    EXPECT_EQ(message->message, *c.message) << c.name;
    EXPECT_EQ(message->wParam, c.wParam) << c.name;
    EXPECT_EQ(message->lParam, c.lParam) << c.name;
  }
}

// The keycode is passed on as X numbers it, without translation to a Windows virtual key.
TEST(X11Events, KeysCarryTheirKeycode) {
  XEvent event = eventOf(KeyPress);
  event.xkey.keycode = 38;
  EXPECT_EQ(messageForEvent(event)->wParam, 38u);
}

// Class and masks both decide: DirectColor is refused with the very masks that pass for TrueColor,
// and swapped masks are refused at an accepted depth.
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

// Unlike holdsSurfacePixels, framePixelsFor also takes 16-bit TrueColor, provided red has the top
// 5 bits, green the middle 6 and blue the low 5. The 555 row fails since its green mask 0x3E0 has
// only 5 bits.
TEST(X11Visuals, FramesArePutAsTheyAreOrPackedInto565) {
  struct Case {
    const char* name;
    int visualClass;
    int depth;
    unsigned long red, green, blue;
    std::optional<FramePixels> pixels;
  };
  const Case cases[] = {
      {"24-bit TrueColor", TrueColor, 24, 0xFF0000, 0xFF00, 0xFF, FramePixels::surface},
      {"32-bit TrueColor", TrueColor, 32, 0xFF0000, 0xFF00, 0xFF, FramePixels::surface},
      {"16-bit 565 TrueColor", TrueColor, 16, 0xF800, 0x7E0, 0x1F, FramePixels::rgb565},
      {"16-bit 565 with blue and red swapped", TrueColor, 16, 0x1F, 0x7E0, 0xF800, std::nullopt},
      {"15-bit 555", TrueColor, 15, 0x7C00, 0x3E0, 0x1F, std::nullopt},
      {"16-bit DirectColor", DirectColor, 16, 0xF800, 0x7E0, 0x1F, std::nullopt},
      {"PseudoColor", PseudoColor, 8, 0, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(framePixelsFor(c.visualClass, c.depth, c.red, c.green, c.blue), c.pixels) << c.name;
  }
}

namespace {

XVisualInfo visual(VisualID id, int visualClass, int depth, unsigned long red, unsigned long green,
                   unsigned long blue) {
  XVisualInfo info{};
  info.visualid = id;
  // Xlib names this field c_class in C++, where class is a keyword.
  info.c_class = visualClass;
  info.depth = depth;
  info.red_mask = red;
  info.green_mask = green;
  info.blue_mask = blue;
  return info;
}

}  // namespace

// Each visual has its own id, so the test can tell which one was picked. The 32-bit default is
// kept although a 24-bit visual is offered; only an unusable default opens the search, and there
// 24 bits win even when listed after 32.
TEST(X11Visuals, AWindowOfOurOwnTakesADefaultThatHoldsOurPixelsElse24Then32Bits) {
  const XVisualInfo true16 = visual(0x21, TrueColor, 16, 0xF800, 0x7E0, 0x1F);
  const XVisualInfo direct24 = visual(0x22, DirectColor, 24, 0xFF0000, 0xFF00, 0xFF);
  const XVisualInfo swapped24 = visual(0x23, TrueColor, 24, 0xFF, 0xFF00, 0xFF0000);
  const XVisualInfo true24 = visual(0x24, TrueColor, 24, 0xFF0000, 0xFF00, 0xFF);
  const XVisualInfo true32 = visual(0x40, TrueColor, 32, 0xFF0000, 0xFF00, 0xFF);
  const XVisualInfo pseudo8 = visual(0x25, PseudoColor, 8, 0, 0, 0);
  struct Case {
    const char* name;
    XVisualInfo defaultVisual;
    std::vector<XVisualInfo> offered;
    std::optional<VisualID> chosen;
  };
  const Case cases[] = {
      {"a 24-bit default", true24, {true32, true24}, 0x24},
      {"a 32-bit default", true32, {true32, true24}, 0x40},
      {"a 16-bit default beside 32 bits", true16, {true16, direct24, true32}, 0x40},
      {"a 16-bit default beside 24 and 32 bits", true16, {true32, swapped24, true24}, 0x24},
      {"only DirectColor and swapped masks", true16, {true16, direct24, swapped24}, std::nullopt},
      {"an 8-bit screen", pseudo8, {pseudo8}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto chosen = surfaceVisual(c.defaultVisual, c.offered);
    // XVisualInfo has no equality operator, so the ids are compared instead.
    EXPECT_EQ(chosen ? std::optional<VisualID>(chosen->visualid) : std::nullopt, c.chosen)
        << c.name;
  }
}

// Low bits are dropped, not rounded: 0x070307 gives 0, while 0x080408 sets the lowest bit of each
// channel, 0x0800 + 0x0020 + 0x0001 = 0x0821. For 0x123456 the channels shrink to 2, 13 and 10,
// giving 0x11AA. The last value shows that the top byte is ignored. Both arrays are read by the
// same index, so they must grow together.
TEST(X11Visuals, Packing565KeepsEachChannelsHighBits) {
  const std::uint32_t source[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF,
                                  0x070307, 0x080408, 0x123456, 0xFFFFFFFF};
  const std::uint16_t expected[] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F,
                                    0x0000, 0x0821, 0x11AA, 0xFFFF};
  std::uint16_t packed[std::size(source)] = {};
  packRgb565(source, packed, static_cast<int>(std::size(source)));
  for (std::size_t i = 0; i < std::size(source); ++i)
    EXPECT_EQ(packed[i], expected[i]) << std::hex << source[i];
}
