// The hosts' shared rules: what the command line asks for, and which input closes the saver.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "host/CloseRule.h"
#include "host/CommandLine.h"
#include "host/MonitorLayout.h"

// Blanks, dashes and slashes are skipped in any mix, then one character in either case picks the
// mode, so "  /-/s trailing" and a bare "s" both mean full screen. When nothing follows them the
// mode is configureWithoutOwner, which stays distinct from "/c" without a number.
TEST(CommandLine, TheCharacterAfterBlanksDashesAndSlashesDecides) {
  struct Case {
    const char* arguments;
    SaverMode mode;
    // Zero when the number is missing, is not a number, is too large or is 0 itself, so this field
    // alone cannot tell these cases apart.
    std::uintptr_t window;
  };
  // For a preview the number may follow a blank, a tab, a colon or a colon and a blank. The value
  // 4294968238 is 2^32 + 942: cut to 32 bits it would become 942, which looks like an ordinary id.
  const Case cases[] = {
      {"/s", SaverMode::fullScreen, 0},
      {"-S", SaverMode::fullScreen, 0},
      {"  /-/s trailing", SaverMode::fullScreen, 0},
      {"/p 1234", SaverMode::preview, 1234},
      {"/P\t 77", SaverMode::preview, 77},
      {"/l 99", SaverMode::preview, 99},
      {"/p:65626", SaverMode::preview, 65626},
      {"/L:5", SaverMode::preview, 5},
      {"/p: 7", SaverMode::preview, 7},
      {"/p:", SaverMode::preview, 0},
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
      {"/a:5", SaverMode::passwordChange, 5},
      {"/x", SaverMode::invalid, 0},
      {"s", SaverMode::fullScreen, 0},
      {"/?", SaverMode::invalid, 0},
  };
  for (const Case& c : cases) {
    const SaverCommand command = parseSaverCommand(c.arguments);
    EXPECT_EQ(command.mode, c.mode) << '"' << c.arguments << '"';
    EXPECT_EQ(command.window, c.window) << '"' << c.arguments << '"';
  }
  // A null pointer is allowed and reads like the empty string in the table.
  EXPECT_EQ(parseSaverCommand(nullptr).mode, SaverMode::configureWithoutOwner);
}

// A number too large for any handle reads as none, as Windows reads it, and says so, so that a
// host can tell it from a missing number.
TEST(SaverCommandLine, TellsANumberTooLargeFromNone) {
  struct Case {
    const char* arguments;
    bool tooLarge;
  };
  // The first two rows sit on either side of the limit for a 64-bit handle: 2^64 - 1 still fits,
  // and one more does not. The last two have no number at all, which must not raise the flag.
  const Case cases[] = {
      {"/p 18446744073709551615", false},
      {"/p 18446744073709551616", true},
      {"/p99999999999999999999999", true},
      {"/c:18446744073709551616", true},
      {"/a 18446744073709551616", true},
      {"/p", false},
      {"/p x1", false},
  };
  for (const Case& c : cases) {
    const SaverCommand command = parseSaverCommand(c.arguments);
    EXPECT_EQ(command.windowTooLarge, c.tooLarge) << '"' << c.arguments << '"';
    // Only a number too large must leave the window at zero here. The row with 2^64 - 1 keeps a
    // real value, so the check cannot cover every row.
    if (c.tooLarge) {
      EXPECT_EQ(command.window, 0u) << '"' << c.arguments << '"';
    }
  }
}

// A move counts as the distance across plus the distance down, without signs, from the starting
// point. From (100, 200), (98, 202) gives 2 + 2 = 4 and stays, while (103, 198) gives 3 + 2 = 5
// and closes. A limit on each axis alone would miss the second, and so would a sum that let +3 and
// -2 cancel.
TEST(CloseRule, FullScreenClosesOnInputAndMovesOfMoreThanFourPixels) {
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    // For mouse messages the low 16 bits hold x and the high 16 bits hold y.
    LPARAM lParam;
    bool closes;
  };
  const POINT start = {100, 200};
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
  // One constant rule serves all the rows, so each move is measured from the start and not from
  // the row before. Small moves that add up to more than four pixels away therefore still close
  // the saver.
  const CloseRule fullScreen(true, start);
  // With false as its first argument the rule must ignore every message of the table, keys and
  // buttons included.
  const CloseRule preview(false, start);
  for (const Case& c : cases) {
    EXPECT_EQ(fullScreen.closes(c.message, c.wParam, c.lParam), c.closes) << c.name;
    EXPECT_FALSE(preview.closes(c.message, c.wParam, c.lParam)) << c.name << " in preview";
  }
  // Coordinates left of or above the window arrive as negative halves.
  EXPECT_TRUE(CloseRule(true, {2, 2}).closes(WM_MOUSEMOVE, 0, MAKELPARAM(-3, 2)));
  // From (2, 2) to (-1, 1) is 3 + 1 = 4, so the saver stays. This is the check that catches halves
  // read as unsigned: -1 would become 65535 and close it, whereas the move to -3 closes either
  // way.
  EXPECT_FALSE(CloseRule(true, {2, 2}).closes(WM_MOUSEMOVE, 0, MAKELPARAM(-1, 1)));
}

// In RECT's own namespace, where the standard algorithms and GoogleTest look for them.
static bool operator==(const RECT& a, const RECT& b) { return sameArea(a, b); }

// GoogleTest prints a RECT through this when a comparison fails; without it the message would show
// raw bytes.
static std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

// Each monitor is cut to the bounds, and those left empty or equal to another are dropped. The
// primary then moves to the front while the others keep their order. If no area is left the bounds
// themselves become the only one, unless they are empty as well, which gives an empty list.
TEST(MonitorLayout, EachMonitorGetsAnAreaThePrimaryFirst) {
  struct Case {
    const char* name;
    // In the order the platform reports them; the flag marks the primary, which may stand anywhere
    // or be absent.
    std::vector<MonitorArea> monitors;
    RECT bounds;
    std::vector<RECT> areas;
  };
  // Exactly the width of a 1920 and a 1280 pixel monitor side by side. A monitor from 1920 to 3300
  // is therefore cut at 3200, and one that starts at 4000 has nothing left.
  const RECT wide{0, 0, 3200, 1080};
  const Case cases[] = {
      {"one monitor", {{{0, 0, 1920, 1080}, true}}, {0, 0, 1920, 1080}, {{0, 0, 1920, 1080}}},
      {"a second monitor to the right, smaller",
       {{{0, 0, 1920, 1080}, true}, {{1920, 0, 3200, 1024}, false}},
       wide,
       {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}}},
      {"the primary named second",
       {{{1280, 0, 3200, 1080}, false}, {{0, 0, 1280, 1024}, true}},
       wide,
       {{0, 0, 1280, 1024}, {1280, 0, 3200, 1080}}},
      // Windows gives monitors left of or above the primary negative origins.
      {"a monitor left of the primary",
       {{{-1280, 0, 0, 1024}, false}, {{0, 0, 1920, 1080}, true}},
       {-1280, 0, 1920, 1080},
       {{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}}},
      {"three monitors keep the platform's order after the primary",
       {{{0, 0, 800, 600}, false}, {{800, 0, 1600, 600}, false}, {{1600, 0, 2400, 600}, true}},
       {0, 0, 2400, 600},
       {{1600, 0, 2400, 600}, {0, 0, 800, 600}, {800, 0, 1600, 600}}},
      {"no primary named", {{{0, 0, 800, 600}, false}}, {0, 0, 800, 600}, {{0, 0, 800, 600}}},
      {"a mirrored monitor shows once",
       {{{0, 0, 1920, 1080}, true}, {{0, 0, 1920, 1080}, false}},
       {0, 0, 1920, 1080},
       {{0, 0, 1920, 1080}}},
      {"a monitor past the screen's edge is cut to it",
       {{{0, 0, 1920, 1080}, true}, {{1920, 0, 3300, 1200}, false}},
       wide,
       {{0, 0, 1920, 1080}, {1920, 0, 3200, 1080}}},
      {"a monitor wholly outside is dropped",
       {{{0, 0, 1920, 1080}, true}, {{4000, 0, 5000, 800}, false}},
       wide,
       {{0, 0, 1920, 1080}}},
      {"an empty monitor is dropped",
       {{{0, 0, 1920, 1080}, true}, {{1920, 0, 1920, 1080}, false}},
       wide,
       {{0, 0, 1920, 1080}}},
      {"no monitors reported: the whole screen", {}, wide, {wide}},
      {"nothing left: the whole screen", {{{5000, 0, 6000, 10}, true}}, wide, {wide}},
      {"an empty screen: nothing", {}, {0, 0, 0, 0}, {}},
  };
  // The lists are compared in order, so a primary that is not first fails even when all the areas
  // are right.
  for (const Case& c : cases) EXPECT_EQ(saverAreas(c.monitors, c.bounds), c.areas) << c.name;
}

// The right and bottom edges lie outside an area, so x = 1919 belongs to the first and x = 1920 to
// the second. A point in no area falls back to index 0, which is the primary because saverAreas
// puts it first.
TEST(MonitorLayout, InputGoesToTheAreaUnderThePointerElseThePrimarys) {
  const std::vector<RECT> areas = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}, {-1280, 0, 0, 1024}};
  struct Case {
    POINT point;
    std::size_t area;
  };
  const Case cases[] = {
      {{0, 0}, 0},       {{1919, 1079}, 0}, {{1920, 0}, 1}, {{3199, 1023}, 1},
      {{2000, 1050}, 0},  // below the smaller monitor, where no picture shows
      {{-1, 5}, 2},      {{-1280, 1023}, 2}, {{5000, 5000}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(areaAt(areas, c.point), c.area) << c.point.x << "," << c.point.y;
  // An empty list gives 0 as well, which is then no valid index, so a caller must check for an
  // empty list before using the result.
  EXPECT_EQ(areaAt({}, {3, 4}), 0u) << "no areas";
}

// When the monitors change, a monitor that stays keeps its window (and so its picture's run),
// one that moved keeps it at its new place, and only those that came or went are opened or
// closed.
TEST(MonitorLayout, MonitorsThatComeAndGoLeaveTheOthersWindowsAsTheyAre) {
  // Stands in shownFrom in place of an index where no window already shown can be used.
  constexpr std::size_t opened = AreaChanges::opened;
  // The two monitors differ in size, 1920 by 1080 and 1280 by 1024, so a window of one can never
  // be matched to the other by size.
  const RECT primary{0, 0, 1920, 1080};
  const RECT right{1920, 0, 3200, 1024};
  struct Case {
    const char* name;
    std::vector<RECT> shown;
    std::vector<RECT> wanted;
    // shownFrom has one entry for each wanted area: the index in shown of the window it takes
    // over, or opened. closed lists the indices in shown that no wanted area took.
    AreaChanges changes;
  };
  // An area that is exactly the same claims its window before a match by size alone is tried. With
  // two 800 by 600 monitors and the first unplugged, the one left at x = 800 must keep window 1.
  // Taking the first window of that size would pick window 0, move it and close the one already in
  // place. A change of size is never a move: the old window closes and a new one opens.
  const Case cases[] = {
      {"nothing changed", {primary, right}, {primary, right}, {{0, 1}, {}}},
      {"a monitor plugged in to the right", {primary}, {primary, right}, {{0, opened}, {}}},
      {"that monitor unplugged", {primary, right}, {primary}, {{0}, {1}}},
      {"the primary unplugged, the other left as it was", {primary, right}, {right}, {{1}, {0}}},
      {"a monitor plugged in to the left moves the primary over",
       {primary},
       {{1280, 0, 3200, 1080}, {0, 0, 1280, 1024}},
       {{0, opened}, {}}},
      {"the second monitor moved from the right to the left",
       {primary, right},
       {{1280, 0, 3200, 1080}, {0, 0, 1280, 1024}},
       {{0, 1}, {}}},
      {"a monitor of a new size gets a new window",
       {primary, right},
       {primary, {1920, 0, 2720, 600}},
       {{0, opened}, {1}}},
      {"the screen's new size for a single screen",
       {primary},
       {{0, 0, 1280, 1024}},
       {{opened}, {0}}},
      // Two monitors of one size: the one that stays keeps its window; the one that moved takes
      // the window of the one that went.
      {"equal monitors, one moved",
       {{0, 0, 800, 600}, {800, 0, 1600, 600}},
       {{0, 0, 800, 600}, {0, 600, 800, 1200}},
       {{0, 1}, {}}},
      {"equal monitors, the first unplugged",
       {{0, 0, 800, 600}, {800, 0, 1600, 600}},
       {{800, 0, 1600, 600}},
       {{1}, {0}}},
      {"the primary's role moved to the other monitor",
       {primary, right},
       {right, primary},
       {{1, 0}, {}}},
      {"nothing shown yet", {}, {primary, right}, {{opened, opened}, {}}},
      {"nothing wanted", {primary, right}, {}, {{}, {0, 1}}},
  };
  for (const Case& c : cases) {
    const AreaChanges changes = areaChanges(c.shown, c.wanted);
    EXPECT_EQ(changes.shownFrom, c.changes.shownFrom) << c.name;
    // The order counts here too: when nothing is wanted, the windows to close come as 0, then 1.
    EXPECT_EQ(changes.closed, c.changes.closed) << c.name;
  }
}
