// What a commit of a surface must tell the compositor changed, as FrameCopies gives it.
#pragma once

#include <cairo.h>
#include <wayland-client.h>

inline void damageBuffer(wl_surface* surface, const cairo_region_t* damage) {
  for (int i = 0, count = cairo_region_num_rectangles(damage); i < count; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(damage, i, &r);
    wl_surface_damage_buffer(surface, r.x, r.y, r.width, r.height);
  }
}
