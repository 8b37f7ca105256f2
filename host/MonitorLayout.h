// Where a full-screen saver puts its windows: one a monitor, the primary first, each a picture of
// its monitor's size. Every host finds its monitors by its own means and lays them out here.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/win.h"

struct MonitorArea {
  RECT area;  // in the coordinates of the space that holds every monitor (screen or window)
  bool primary;
};

// The saver windows' areas for `monitors` within `bounds`, the primary monitor's first: each
// monitor clipped to `bounds`, those left empty dropped, a monitor that repeats one before it
// (a mirrored output) dropped. With no monitor left, `bounds` as a whole.
std::vector<RECT> saverAreas(const std::vector<MonitorArea>& monitors, const RECT& bounds);

// Whether two rectangles are the same area.
bool sameArea(const RECT& a, const RECT& b);

// The index of the first area that holds the point, else 0 (the primary's): the window whose
// picture shows under the pointer gets its input.
std::size_t areaAt(const std::vector<RECT>& areas, POINT point);
