// What the saver needs of the compositor to show its frames in buffers of its own over GTK's
// surface: wl_compositor, wl_subcompositor and wl_shm, bound on GTK's connection.
#pragma once

#include <memory>

#include "host/wayland/WaylandGlobals.h"

struct wl_display;
struct wl_compositor;
struct wl_subcompositor;
struct wl_shm;

class SurfaceGlobals {
 public:
  // Null when the compositor lacks one of them, or has a wl_compositor older than version 4,
  // which cannot be told damage in buffer pixels; then GTK draws the frames.
  static std::unique_ptr<SurfaceGlobals> bind(GdkDisplay* display);
  ~SurfaceGlobals();
  SurfaceGlobals(const SurfaceGlobals&) = delete;
  SurfaceGlobals& operator=(const SurfaceGlobals&) = delete;

  wl_display* const connection;
  wl_compositor* const compositor;
  wl_subcompositor* const subcompositor;
  wl_shm* const shm;

 private:
  SurfaceGlobals(wl_display* connection, wl_compositor* compositor,
                 wl_subcompositor* subcompositor, wl_shm* shm)
      : connection(connection), compositor(compositor), subcompositor(subcompositor), shm(shm) {}
};
