#include "host/wayland/PictureSurface.h"

#include <wayland-client.h>

#include "host/wayland/ChangedRows.h"

namespace {

constexpr std::size_t mostBuffers = 3;

template <class Each>
void forEachRectangle(const cairo_region_t* region, Each each) {
  for (int i = 0, count = cairo_region_num_rectangles(region); i < count; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region, i, &r);
    each(RECT{r.x, r.y, r.x + r.width, r.y + r.height});
  }
}

void add(cairo_region_t* region, const RECT& area) {
  const cairo_rectangle_int_t rectangle = {area.left, area.top, area.right - area.left,
                                           area.bottom - area.top};
  cairo_region_union_rectangle(region, &rectangle);
}

}  // namespace

PictureSurface::PictureSurface(const SurfaceGlobals& globals, wl_surface* parent, int width,
                               int height, int scale)
    : globals(globals),
      width(width),
      height(height),
      surface(wl_compositor_create_surface(globals.compositor)),
      subsurface(wl_subcompositor_get_subsurface(globals.subcompositor, surface.get(), parent)),
      unshown(cairo_region_create()),
      scale_(scale) {
  // Its own commits show its frames, whether GTK commits the parent or not.
  wl_subsurface_set_desync(subsurface.get());
  // Keys, buttons and the pointer's moves go through to GTK's surface, which hides the pointer.
  wl_region* none = wl_compositor_create_region(globals.compositor);
  wl_surface_set_input_region(surface.get(), none);
  wl_region_destroy(none);
  // Every pixel is opaque; the region is cut to the surface, whatever its scale.
  wl_region* whole = wl_compositor_create_region(globals.compositor);
  wl_region_add(whole, 0, 0, width, height);
  wl_surface_set_opaque_region(surface.get(), whole);
  wl_region_destroy(whole);
  const RECT all = {0, 0, width, height};
  add(unshown.get(), all);
}

PictureSurface::~PictureSurface() = default;

void PictureSurface::Destroy::operator()(wl_surface* surface) const { wl_surface_destroy(surface); }
void PictureSurface::Destroy::operator()(wl_subsurface* subsurface) const {
  wl_subsurface_destroy(subsurface);
}

PictureSurface::Buffer* PictureSurface::freeBuffer() {
  for (Buffer& buffer : buffers)
    if (!buffer.pixels->held()) return &buffer;
  // The compositor may hold the buffer it shows and the one before until it has drawn the next.
  if (buffers.size() == mostBuffers) return nullptr;
  std::unique_ptr<ShmBuffer> made = ShmBuffer::make(globals.shm, width, height);
  if (!made) return nullptr;
  const cairo_rectangle_int_t all = {0, 0, width, height};
  buffers.push_back({std::move(made), Region(cairo_region_create_rectangle(&all))});
  return &buffers.back();
}

void PictureSurface::show(const PixelRows& frame, const RECT& area) {
  if (area.left < area.right && area.top < area.bottom) add(unshown.get(), area);
  if (cairo_region_is_empty(unshown.get())) return;
  Buffer* target = freeBuffer();
  if (!target) return;
  // The compositor is told what differs from the frame it shows, not from the target's own older
  // one: a pixel that changed and changed back since the target's frame differs only from the
  // frame shown.
  Region damage(cairo_region_create());
  if (shown) {
    forEachRectangle(unshown.get(), [&](const RECT& changed) {
      findChangedRows(frame, changed, shown->pixels(), shown->stride(),
                      [&](const RECT& band) { add(damage.get(), band); });
    });
  } else {
    const RECT all = {0, 0, width, height};
    add(damage.get(), all);
  }
  cairo_region_destroy(unshown.release());
  unshown.reset(cairo_region_create());
  if (cairo_region_is_empty(damage.get())) return;
  for (Buffer& buffer : buffers) cairo_region_union(buffer.behind.get(), damage.get());
  // The target catches up on every frame shown since its own, and no more.
  forEachRectangle(target->behind.get(), [&](const RECT& behind) {
    copyChangedRows(frame, behind, target->pixels->pixels(), target->pixels->stride(),
                    [](const RECT&) {});
  });
  target->behind.reset(cairo_region_create());

  wl_surface* s = surface.get();
  // The buffer's size is a whole number of units, or the compositor ends the connection.
  const int wanted = scale_;
  const int scale = wanted > 0 && width % wanted == 0 && height % wanted == 0 ? wanted : 1;
  if (scale != committedScale) wl_surface_set_buffer_scale(s, scale);
  committedScale = scale;
  target->pixels->attached();
  wl_surface_attach(s, target->pixels->buffer(), 0, 0);
  forEachRectangle(damage.get(), [&](const RECT& r) {
    wl_surface_damage_buffer(s, r.left, r.top, r.right - r.left, r.bottom - r.top);
  });
  wl_surface_commit(s);
  shown = target->pixels.get();
  wl_display_flush(globals.connection);
}
