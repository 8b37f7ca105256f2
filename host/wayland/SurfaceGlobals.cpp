/*
 * Binds three compositor globals in one call and hands them out only as a complete set, which then
 * owns their proxies.
 */
#include "host/wayland/SurfaceGlobals.h"

#include <gdk/gdkwayland.h>
#include <wayland-client.h>

std::unique_ptr<SurfaceGlobals> SurfaceGlobals::bind(GdkDisplay* display) {
  const std::vector<void*> bound =
      bindGlobals(display, {{wl_compositor_interface, 4, 4},
                            {wl_subcompositor_interface, 1, 1},
                            {wl_shm_interface, 1, 1}});
  // The casts rely on the order of the request list above.
  auto* compositor = static_cast<wl_compositor*>(bound[0]);
  auto* subcompositor = static_cast<wl_subcompositor*>(bound[1]);
  auto* shm = static_cast<wl_shm*>(bound[2]);
  if (compositor && subcompositor && shm)
    return std::unique_ptr<SurfaceGlobals>(new SurfaceGlobals(
        gdk_wayland_display_get_wl_display(display), compositor, subcompositor, shm));
  // No object owns an incomplete set, so whatever was bound is destroyed here.
  if (compositor) wl_compositor_destroy(compositor);
  if (subcompositor) wl_subcompositor_destroy(subcompositor);
  if (shm) wl_shm_destroy(shm);
  return nullptr;
}

SurfaceGlobals::~SurfaceGlobals() {
  wl_compositor_destroy(compositor);
  wl_subcompositor_destroy(subcompositor);
  wl_shm_destroy(shm);
}
