// Which compositors lay their outputs out in pixels: an output of a scale above 1 whose size in
// the layout is its mode, turned as it lies.
#include <gtest/gtest.h>

#include "host/wayland/LayoutUnits.h"

TEST(LayoutUnits, CountPixelsWhereAScaledOutputIsAsLargeAsItsMode) {
  struct Case {
    const char* name;
    OutputUnits output;
    bool countsPixels;
  };
  // Transforms as wl_output numbers them: 1 a quarter turn, 2 a half, 5 mirrored and a quarter.
  const Case cases[] = {
      {"mutter's layout in pixels, scale 2", {0, 1600, 1200, 2, 1600, 1200}, true},
      {"sway or KWin, scale 2", {0, 1600, 1200, 2, 800, 600}, false},
      {"mutter's layout in pixels, turned a quarter", {1, 1600, 1200, 2, 1200, 1600}, true},
      {"mirrored and turned a quarter", {5, 1600, 1200, 2, 1200, 1600}, true},
      {"in units of the scale, turned a quarter", {1, 1600, 1200, 2, 600, 800}, false},
      {"turned a half, in pixels", {2, 1600, 1200, 2, 1600, 1200}, true},
      {"scale 1, where both ways agree", {0, 1024, 768, 1, 1024, 768}, false},
      {"scale 3, in pixels", {0, 2880, 1800, 3, 2880, 1800}, true},
      {"no layout size told", {0, 1600, 1200, 2, 0, 0}, false},
      {"no current mode told", {0, 0, 0, 2, 0, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(layoutIsMode(c.output), c.countsPixels) << c.name;
}
