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

// How the saver windows that show `shown` come to show `wanted` (as saverAreas gives them) when
// the monitors change, so that a monitor that stays keeps its window, its stage and its
// animation: a wanted area that is shown keeps that window; one that is not takes the window of
// a shown area of its size that no monitor still has, moved there (a monitor that moved, as the
// others do when one is plugged in left of them); any other is opened. The shown areas that no
// wanted one took are closed.
struct AreaChanges {
  static constexpr std::size_t opened = static_cast<std::size_t>(-1);
  // For each wanted area, the index of the shown area whose window shows it from now on, or
  // `opened` for a window to open.
  std::vector<std::size_t> shownFrom;
  // The indexes of the shown areas to close, in their order.
  std::vector<std::size_t> closed;
  bool operator==(const AreaChanges&) const = default;
};
AreaChanges areaChanges(const std::vector<RECT>& shown, const std::vector<RECT>& wanted);

// Whether two rectangles are the same area.
bool sameArea(const RECT& a, const RECT& b);

// The index of the first area that holds the point, else 0 (the primary's): the window whose
// picture shows under the pointer gets its input.
std::size_t areaAt(const std::vector<RECT>& areas, POINT point);
