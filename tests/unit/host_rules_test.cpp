// The hosts' shared rules: what the command line asks for, and which input closes the saver.
#include <gtest/gtest.h>

#include "host/CloseRule.h"
#include "host/CommandLine.h"

TEST(CommandLine, TheCharacterAfterBlanksDashesAndSlashesDecides) {
  struct Case {
    const char* arguments;
    SaverMode mode;
    // The number read after the mode, or 0 where there is none, where it does not start with a
    // digit or where it is too large.
    std::uintptr_t window;
  };
  // Blanks, dashes and slashes are skipped in any mix, and case does not matter, so "  /-/s
  // trailing" and "-S" both mean full screen. Nothing left after the skipping is
  // configureWithoutOwner, while an unknown character is invalid.
  const Case cases[] = {
      {"/s", SaverMode::fullScreen, 0},
      {"-S", SaverMode::fullScreen, 0},
      {"  /-/s trailing", SaverMode::fullScreen, 0},
      {"/p 1234", SaverMode::preview, 1234},
      {"/P\t 77", SaverMode::preview, 77},
      {"/l 99", SaverMode::preview, 99},
      {"/p", SaverMode::preview, 0},
      {"/p 0", SaverMode::preview, 0},
      {"/p x12", SaverMode::preview, 0},
      {"/p 99999999999999999999999", SaverMode::preview, 0},
      // Kept whole, so that the X11 host can refuse what no X window id can be.
      {"/p 4294968238", SaverMode::preview, 4294968238u},
      {"/c:1234", SaverMode::configure, 1234},
      {"/C", SaverMode::configure, 0},
      {"/c 1234", SaverMode::configure, 0},  // the handle counts only after a colon
      {"", SaverMode::configureWithoutOwner, 0},
      {"  / -", SaverMode::configureWithoutOwner, 0},
      {"/a 5", SaverMode::passwordChange, 5},
      {"/x", SaverMode::invalid, 0},
      {"s", SaverMode::fullScreen, 0},
      {"/?", SaverMode::invalid, 0},
  };
  for (const Case& c : cases) {
    const SaverCommand command = parseSaverCommand(c.arguments);
    EXPECT_EQ(command.mode, c.mode) << '"' << c.arguments << '"';
    EXPECT_EQ(command.window, c.window) << '"' << c.arguments << '"';
  }
  // A null pointer gets the same answer as an empty string. It is checked apart from the table,
  // whose failure messages print the arguments as text.
  EXPECT_EQ(parseSaverCommand(nullptr).mode, SaverMode::configureWithoutOwner);
}

TEST(CloseRule, FullScreenClosesOnInputAndMovesOfMoreThanFourPixels) {
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool closes;
  };
  const POINT start = {100, 200};
  // The distances across and down are added, and the sum must exceed 4. From (100, 200), a move to
  // (98, 202) is 2 + 2 = 4 and stays open, while (103, 198) is 3 + 2 = 5 and closes. The buttons
  // are pressed at the start position, so they close without any movement.
  const Case cases[] = {
      {"key", WM_KEYDOWN, 'A', 0, true},
      {"system key", WM_SYSKEYDOWN, 0x12, 0, true},
      {"left button", WM_LBUTTONDOWN, 0, MAKELPARAM(100, 200), true},
      {"right button", WM_RBUTTONDOWN, 0, MAKELPARAM(100, 200), true},
      {"middle button", WM_MBUTTONDOWN, 0, MAKELPARAM(100, 200), true},
      {"power event", WM_POWERBROADCAST, 0, 0, true},
      {"activation lost", WM_ACTIVATEAPP, FALSE, 0, true},
      {"activation gained", WM_ACTIVATEAPP, TRUE, 0, false},
      {"no move", WM_MOUSEMOVE, 0, MAKELPARAM(100, 200), false},
      {"4 across", WM_MOUSEMOVE, 0, MAKELPARAM(104, 200), false},
      {"2 and 2", WM_MOUSEMOVE, 0, MAKELPARAM(98, 202), false},
      {"4 up", WM_MOUSEMOVE, 0, MAKELPARAM(100, 196), false},
      {"5 across", WM_MOUSEMOVE, 0, MAKELPARAM(95, 200), true},
      {"3 and 2", WM_MOUSEMOVE, 0, MAKELPARAM(103, 198), true},
      {"other message", WM_ERASEBKGND, 0, 0, false},
  };
  const CloseRule fullScreen(true, start);
  // A preview must ignore every message in the table, including those that close the full-screen
  // saver.
  const CloseRule preview(false, start);
  for (const Case& c : cases) {
    EXPECT_EQ(fullScreen.closes(c.message, c.wParam, c.lParam), c.closes) << c.name;
    EXPECT_FALSE(preview.closes(c.message, c.wParam, c.lParam)) << c.name << " in preview";
  }
  // Coordinates left of or above the window arrive as negative halves.
  EXPECT_TRUE(CloseRule(true, {2, 2}).closes(WM_MOUSEMOVE, 0, MAKELPARAM(-3, 2)));
  // From (2, 2) to (-1, 1) is 3 + 1 = 4, so the saver stays open. Read as an unsigned half, -1
  // would be 65535 and would close it.
  EXPECT_FALSE(CloseRule(true, {2, 2}).closes(WM_MOUSEMOVE, 0, MAKELPARAM(-1, 1)));
}
