// The pointer and the touch screen over the picture's own surface, which GTK does not know: the
// pointer's entries, moves and buttons there, and each finger that comes down there, as the
// saver's messages, with the cursor hidden, from a wl_pointer and a wl_touch of our own on the
// seat, bound on GTK's connection so that GTK's main loop delivers their events. A seat without a
// pointer or a touch screen yet gets one when such a device comes.
#pragma once

#include <wayland-util.h>

#include <cstdint>

#include "host/wayland/OutputWindow.h"

struct wl_pointer;
struct wl_seat;
struct wl_surface;
struct wl_touch;

class SurfacePointer {
 public:
  // Events of the pointer of the display's seat over `surface` go to `input`, in the surface's
  // units; on a compositor without a seat, none come.
  SurfacePointer(GdkDisplay* display, wl_surface* surface, OutputWindow::Input input);
  ~SurfacePointer();
  SurfacePointer(const SurfacePointer&) = delete;
  SurfacePointer& operator=(const SurfacePointer&) = delete;

 private:
  // Asks for the seat's pointer and touch once it has them: asked before, the compositor ends
  // the connection.
  static void capabilities(void* self, wl_seat* seat, uint32_t capabilities);
  static void entered(void* self, wl_pointer* pointer, uint32_t serial, wl_surface* surface,
                      wl_fixed_t x, wl_fixed_t y);
  static void left(void* self, wl_pointer* pointer, uint32_t serial, wl_surface* surface);
  static void moved(void* self, wl_pointer* pointer, uint32_t time, wl_fixed_t x, wl_fixed_t y);
  static void pressed(void* self, wl_pointer* pointer, uint32_t serial, uint32_t time,
                      uint32_t button, uint32_t state);
  static void touched(void* self, wl_touch* touch, uint32_t serial, uint32_t time,
                      wl_surface* surface, int32_t id, wl_fixed_t x, wl_fixed_t y);

  wl_surface* const surface;
  OutputWindow::Input input;
  wl_seat* seat;
  wl_pointer* pointer = nullptr;
  wl_touch* touch = nullptr;
  // Every pointer of the client on the seat hears of every surface of it; GTK handles its own.
  bool over = false;
  POINT last{0, 0};
};
