#include "host/wayland/FrameCopies.h"

#include <cstring>
#include <utility>

namespace {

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

void FrameCopies::changed(const ShownChanges& changes) {
  // The GDI's areas are few and cell by cell, so they are the damage as they are: comparing
  // pixels to narrow them would read two screens' worth of rows for each frame.
  for (const ShownChanges::Fill& fill : changes.fills) addTo(unshown.get(), fill.area);
  for (const RECT& copy : changes.copies) addTo(unshown.get(), copy);
}

Region FrameCopies::bring(std::size_t targetIndex, const PixelRows& frame) {
  Buffer& target = buffers[targetIndex];
  // Told what differs from the target's own older frame, the compositor would miss a pixel that
  // changed and changed back since then, which differs from the frame it shows; what changed
  // since the frame it shows holds every such pixel.
  Region damage = shownAny ? std::exchange(unshown, Region(cairo_region_create()))
                           : whole(width, height);
  unshown.reset(cairo_region_create());
  shownAny = true;
  for (Buffer& buffer : buffers) cairo_region_union(buffer.behind.get(), damage.get());
  // The target catches up on every frame brought since its own, and on no more.
  for (int i = 0, count = cairo_region_num_rectangles(target.behind.get()); i < count; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(target.behind.get(), i, &r);
    const std::size_t bytes = static_cast<std::size_t>(r.width) * sizeof(Pixel);
    for (int y = r.y; y < r.y + r.height; ++y)
      std::memcpy(target.picture.pixels + y * target.picture.stride + r.x * sizeof(Pixel),
                  frame.read(y) + r.x, bytes);
  }
  target.behind.reset(cairo_region_create());
  return damage;
}
