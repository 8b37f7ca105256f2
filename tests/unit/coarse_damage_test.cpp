// Damage in few rectangles: it covers every changed pixel, in no more rectangles than asked, and
// far less than the bounding box that a compositor would otherwise repaint.
#include <gtest/gtest.h>

#include <vector>

#include "host/wayland/CoarseDamage.h"

namespace {

using Box = cairo_rectangle_int_t;

Region regionOf(const std::vector<Box>& boxes) {
  return Region(cairo_region_create_rectangles(boxes.data(), static_cast<int>(boxes.size())));
}

long areaOf(const cairo_region_t* region) {
  long area = 0;
  for (int i = 0; i < cairo_region_num_rectangles(region); ++i) {
    Box r;
    cairo_region_get_rectangle(region, i, &r);
    area += static_cast<long>(r.width) * r.height;
  }
  return area;
}

// Small changes spread as a saver's are: lines across the whole width, and spots in two corners.
std::vector<Box> spread(int lines, int spots) {
  std::vector<Box> boxes;
  for (int i = 0; i < lines; ++i) boxes.push_back({0, 10 * i, 1920, 1});
  for (int i = 0; i < spots; ++i) {
    boxes.push_back({40 * (i % 8), 700 + 20 * (i / 8), 32, 4});
    boxes.push_back({1500 + 40 * (i % 8), 900 + 20 * (i / 8), 32, 4});
  }
  return boxes;
}

TEST(CoarseDamage, CoversTheChangesInFewRectanglesAndFarLessThanTheirBounds) {
  struct Case {
    const char* name;
    std::vector<Box> changed;
    int most;
  };
  const Case cases[] = {
      {"already few", {{0, 0, 10, 10}, {100, 100, 5, 5}}, 10},
      {"a saver's frame", spread(12, 13), 10},
      {"more than are merged pairwise", spread(30, 60), 10},
      {"down to one", spread(12, 13), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Region changed = regionOf(c.changed);
    const Region covering = coveringRectangles(changed.get(), c.most);
    EXPECT_LE(cairo_region_num_rectangles(covering.get()), c.most);
    const Region left(cairo_region_copy(changed.get()));
    cairo_region_subtract(left.get(), covering.get());
    EXPECT_TRUE(cairo_region_is_empty(left.get())) << "a changed pixel is outside the damage";
    Box bounds;
    cairo_region_get_extents(changed.get(), &bounds);
    const long boundsArea = static_cast<long>(bounds.width) * bounds.height;
    if (cairo_region_num_rectangles(changed.get()) <= c.most) {
      EXPECT_TRUE(cairo_region_equal(covering.get(), changed.get())) << "left as it was";
    } else if (c.most > 1) {
      EXPECT_LT(areaOf(covering.get()), boundsArea / 2);
    }
  }
}

}  // namespace
