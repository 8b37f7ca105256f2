#include "host/wayland/CoarseDamage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using Box = cairo_rectangle_int_t;

std::int64_t areaOf(const Box& box) { return static_cast<std::int64_t>(box.width) * box.height; }

Box boundsOf(const Box& a, const Box& b) {
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

Region regionOf(const std::vector<Box>& boxes) {
  return Region(cairo_region_create_rectangles(boxes.data(), static_cast<int>(boxes.size())));
}

// Beyond this many, the merge below would cost the render thread more than the compositor
// saves; the rectangles are first merged by bands of rows.
constexpr std::size_t mostMergedPairwise = 64;
constexpr int bands = 32;

std::vector<Box> byBands(const std::vector<Box>& boxes, const Box& extents) {
  std::vector<Box> merged(bands, Box{0, 0, 0, 0});
  for (const Box& box : boxes) {
    Box& band = merged[static_cast<std::size_t>((box.y - extents.y) * bands / extents.height)];
    band = areaOf(band) ? boundsOf(band, box) : box;
  }
  std::erase_if(merged, [](const Box& band) { return areaOf(band) == 0; });
  return merged;
}

}  // namespace

Region coveringRectangles(const cairo_region_t* area, int most) {
  Region covering(cairo_region_copy(area));
  const int count = cairo_region_num_rectangles(area);
  if (count <= most) return covering;
  std::vector<Box> boxes(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) cairo_region_get_rectangle(area, i, &boxes[i]);
  if (boxes.size() > mostMergedPairwise) {
    Box extents;
    cairo_region_get_extents(area, &extents);
    boxes = byBands(boxes, extents);
  }
  // The compositor counts the rectangles of the union, in which overlapping boxes split into
  // bands of their own; so the count is taken of the union each time.
  for (covering = regionOf(boxes); cairo_region_num_rectangles(covering.get()) > most;
       covering = regionOf(boxes)) {
    std::size_t first = 0;
    std::size_t second = 1;
    std::int64_t leastAdded = INT64_MAX;
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const std::int64_t added =
            areaOf(boundsOf(boxes[i], boxes[j])) - areaOf(boxes[i]) - areaOf(boxes[j]);
        if (added < leastAdded) {
          leastAdded = added;
          first = i;
          second = j;
        }
      }
    boxes[first] = boundsOf(boxes[first], boxes[second]);
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(second));
  }
  return covering;
}
