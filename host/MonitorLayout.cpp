/*
 * Turns monitors into distinct, non-empty window rectangles, matches a new list of rectangles
 * against the one shown, and finds the rectangle under a point. The functions are tied by index: a
 * position in one list of areas stands for one window. They keep no state and touch no window, so
 * the caller applies the result.
 */
#include "host/MonitorLayout.h"

#include <algorithm>

bool sameArea(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::vector<RECT> saverAreas(const std::vector<MonitorArea>& monitors, const RECT& bounds) {
  // The primary first, and the others in the order the platform gave them.
  std::vector<MonitorArea> ordered;
  for (const bool primary : {true, false})
    for (const MonitorArea& monitor : monitors)
      if (monitor.primary == primary) ordered.push_back(monitor);
  std::vector<RECT> areas;
  for (const MonitorArea& monitor : ordered) {
    const RECT clipped{std::max(monitor.area.left, bounds.left),
                       std::max(monitor.area.top, bounds.top),
                       std::min(monitor.area.right, bounds.right),
                       std::min(monitor.area.bottom, bounds.bottom)};
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) continue;
    // Compared after clipping, so two monitors that differ only outside `bounds` count as one.
    if (std::ranges::any_of(areas, [&](const RECT& area) { return sameArea(area, clipped); }))
      continue;
    areas.push_back(clipped);
  }
  if (areas.empty() && bounds.left < bounds.right && bounds.top < bounds.bottom)
    areas.push_back(bounds);
  return areas;
}

AreaChanges areaChanges(const std::vector<RECT>& shown, const std::vector<RECT>& wanted) {
  AreaChanges changes{std::vector<std::size_t>(wanted.size(), AreaChanges::opened), {}};
  std::vector<bool> taken(shown.size(), false);
  // Gives a wanted area the first free shown one that fits; `taken` keeps a window from serving
  // two areas.
  const auto take = [&](std::size_t want, auto&& fits) {
    if (changes.shownFrom[want] != AreaChanges::opened) return;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (taken[i] || !fits(shown[i], wanted[want])) continue;
      taken[i] = true;
      changes.shownFrom[want] = i;
      return;
    }
  };
  // Every area that stays first, so that a moved window never takes the place of one that did
  // not move.
  for (std::size_t want = 0; want < wanted.size(); ++want) take(want, sameArea);
  // With a 100 x 100 area shown at x 0, and 50 x 100 at 0 and 100 x 100 at 50 wanted, `shownFrom`
  // becomes {opened, 0}.
  for (std::size_t want = 0; want < wanted.size(); ++want)
    take(want, [](const RECT& a, const RECT& b) {
      return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
    });
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (!taken[i]) changes.closed.push_back(i);
  return changes;
}

std::size_t areaAt(const std::vector<RECT>& areas, POINT point) {
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const RECT& area = areas[i];
    if (point.x >= area.left && point.x < area.right && point.y >= area.top &&
        point.y < area.bottom)
      return i;
  }
  // Also the answer for an empty list, where 0 is no valid index.
  return 0;
}
