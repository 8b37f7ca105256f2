#include "host/wayland/FrameCopies.h"

#include "host/wayland/ChangedRows.h"

namespace {

template <class Each>
void forEachRectangle(const cairo_region_t* region, Each each) {
  for (int i = 0, count = cairo_region_num_rectangles(region); i < count; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region, i, &r);
    each(RECT{r.x, r.y, r.x + r.width, r.y + r.height});
  }
}

void addTo(cairo_region_t* region, const RECT& area) {
  const cairo_rectangle_int_t rectangle = {area.left, area.top, area.right - area.left,
                                           area.bottom - area.top};
  cairo_region_union_rectangle(region, &rectangle);
}

Region whole(int width, int height) {
  const cairo_rectangle_int_t all = {0, 0, width, height};
  return Region(cairo_region_create_rectangle(&all));
}

}  // namespace

FrameCopies::FrameCopies(int width, int height)
    : width(width), height(height), unshown(whole(width, height)) {}

void FrameCopies::add(Picture picture) {
  buffers.push_back({picture, whole(width, height)});
}

void FrameCopies::changed(const RECT& area) {
  if (area.left < area.right && area.top < area.bottom) addTo(unshown.get(), area);
}

Region FrameCopies::bring(std::size_t targetIndex, const PixelRows& frame) {
  Buffer& target = buffers[targetIndex];
  // Told what differs from the target's own older frame, the compositor would miss a pixel that
  // changed and changed back since then, which differs from the frame it shows.
  Region damage(cairo_region_create());
  if (shown) {
    const Picture& last = buffers[*shown].picture;
    forEachRectangle(unshown.get(), [&](const RECT& area) {
      findChangedRows(frame, area, last.pixels, last.stride,
                      [&](const RECT& band) { addTo(damage.get(), band); });
    });
  } else {
    damage = whole(width, height);
  }
  unshown.reset(cairo_region_create());
  for (Buffer& buffer : buffers) cairo_region_union(buffer.behind.get(), damage.get());
  // The target catches up on every frame brought since its own, and on no more.
  forEachRectangle(target.behind.get(), [&](const RECT& behind) {
    copyChangedRows(frame, behind, target.picture.pixels, target.picture.stride,
                    [](const RECT&) {});
  });
  target.behind.reset(cairo_region_create());
  shown = targetIndex;
  return damage;
}
