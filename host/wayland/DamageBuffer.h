// What a commit of a surface must tell the compositor changed, as FrameCopies gives it.
#pragma once

#include <cairo.h>
#include <wayland-client.h>

#include "host/wayland/CoarseDamage.h"

// wlroots repaints the bounding box of damage in more than 20 rectangles; the two left are for
// what other surfaces damage in the same frame of the output, such as a panel's clock.
inline constexpr int mostDamageRectangles = 18;

inline void damageBuffer(wl_surface* surface, const cairo_region_t* damage) {
  const Region covering = coveringRectangles(damage, mostDamageRectangles);
  for (int i = 0, count = cairo_region_num_rectangles(covering.get()); i < count; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(covering.get(), i, &r);
    wl_surface_damage_buffer(surface, r.x, r.y, r.width, r.height);
  }
}
