/*
 * Turns pointer and touch events over one surface into mouse messages for the saver. The
 * constructor binds the seat and listens to it; the seat's capabilities make the touch and pointer
 * objects, whose listeners call static handlers that get this object as their data. Enter and
 * leave events keep `over`, and enter and motion events keep `last`, because motion and button
 * events name no surface and buttons carry no position. A touch names its own surface and
 * position, so it uses neither field.
 */
#include "host/wayland/SurfacePointer.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cmath>

#include "host/wayland/WaylandGlobals.h"

namespace {

// Wayland's fixed-point numbers count 1/256 of a unit, and halves round away from zero: 2688 is
// 10.5 and becomes 11.
POINT pointOf(wl_fixed_t x, wl_fixed_t y) {
  return {static_cast<LONG>(std::lround(wl_fixed_to_double(x))),
          static_cast<LONG>(std::lround(wl_fixed_to_double(y)))};
}

}  // namespace

SurfacePointer::SurfacePointer(GdkDisplay* display, wl_surface* surface,
                               OutputWindow::Input input)
    : surface(surface),
      input(std::move(input)),
      seat(static_cast<wl_seat*>(bindGlobals(display, {{wl_seat_interface, 1, 5}})[0])) {
  static const wl_seat_listener listener = {
      .capabilities = capabilities,
      .name = [](void*, wl_seat*, const char*) {},
  };
  if (seat) wl_seat_add_listener(seat, &listener, this);
}

// The objects made from the seat go before it. A release also tells the compositor, but each kind
// knows that request only from some version on: with a version 4 seat the pointer is released,
// while the seat itself is merely destroyed on this side.
SurfacePointer::~SurfacePointer() {
  if (touch) {
    if (wl_touch_get_version(touch) >= WL_TOUCH_RELEASE_SINCE_VERSION) wl_touch_release(touch);
    else wl_touch_destroy(touch);
  }
  if (pointer) {
    if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
      wl_pointer_release(pointer);
    else
      wl_pointer_destroy(pointer);
  }
  if (seat) {
    if (wl_seat_get_version(seat) >= WL_SEAT_RELEASE_SINCE_VERSION) wl_seat_release(seat);
    else wl_seat_destroy(seat);
  }
}

// Sent again whenever the seat's devices change, so the null checks keep it to one touch and one
// pointer.
void SurfacePointer::capabilities(void* self, wl_seat* seat, uint32_t capabilities) {
  auto* us = static_cast<SurfacePointer*>(self);
  if (!us->touch && (capabilities & WL_SEAT_CAPABILITY_TOUCH)) {
    // libwayland keeps the address of the listener, hence static, and aborts when an event finds a
    // null handler, so ignored events get empty ones.
    static const wl_touch_listener listener = {
        .down = touched,
        .up = [](void*, wl_touch*, uint32_t, uint32_t, int32_t) {},
        .motion = [](void*, wl_touch*, uint32_t, int32_t, wl_fixed_t, wl_fixed_t) {},
        .frame = [](void*, wl_touch*) {},
        .cancel = [](void*, wl_touch*) {},
        .shape = [](void*, wl_touch*, int32_t, wl_fixed_t, wl_fixed_t) {},
        .orientation = [](void*, wl_touch*, int32_t, wl_fixed_t) {},
    };
    us->touch = wl_seat_get_touch(seat);
    wl_touch_add_listener(us->touch, &listener, us);
  }
  if (us->pointer || !(capabilities & WL_SEAT_CAPABILITY_POINTER)) return;
  static const wl_pointer_listener listener = {
      .enter = entered,
      .leave = left,
      .motion = moved,
      .button = pressed,
      .axis = [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
      .frame = [](void*, wl_pointer*) {},
      .axis_source = [](void*, wl_pointer*, uint32_t) {},
      .axis_stop = [](void*, wl_pointer*, uint32_t, uint32_t) {},
      .axis_discrete = [](void*, wl_pointer*, uint32_t, int32_t) {},
      .axis_value120 = [](void*, wl_pointer*, uint32_t, int32_t) {},
  };
  us->pointer = wl_seat_get_pointer(seat);
  wl_pointer_add_listener(us->pointer, &listener, us);
}

void SurfacePointer::entered(void* self, wl_pointer* pointer, uint32_t serial,
                             wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
  auto* us = static_cast<SurfacePointer*>(self);
  us->over = surface == us->surface;
  if (!us->over) return;
  // No cursor over the saver; GTK hides it over its own surfaces.
  wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
  // Kept for a click that comes before any motion.
  us->last = pointOf(x, y);
  us->input.entered(us->last);
}

void SurfacePointer::left(void* self, wl_pointer*, uint32_t, wl_surface* surface) {
  auto* us = static_cast<SurfacePointer*>(self);
  if (surface == us->surface) us->over = false;
}

void SurfacePointer::moved(void* self, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  auto* us = static_cast<SurfacePointer*>(self);
  if (!us->over) return;
  us->last = pointOf(x, y);
  // x goes in the low 16 bits and y in the high ones: 300, 200 gives 0x00C8012C.
  us->input.message(WM_MOUSEMOVE, 0, MAKELPARAM(us->last.x, us->last.y));
}

void SurfacePointer::pressed(void* self, wl_pointer*, uint32_t, uint32_t, uint32_t button,
                             uint32_t state) {
  auto* us = static_cast<SurfacePointer*>(self);
  if (!us->over || state != WL_POINTER_BUTTON_STATE_PRESSED) return;
  const LPARAM where = MAKELPARAM(us->last.x, us->last.y);
  switch (button) {
    case BTN_LEFT: us->input.message(WM_LBUTTONDOWN, 0, where); break;
    case BTN_MIDDLE: us->input.message(WM_MBUTTONDOWN, 0, where); break;
    case BTN_RIGHT: us->input.message(WM_RBUTTONDOWN, 0, where); break;
    default: break;  // extra buttons, which Windows sends apart
  }
}

void SurfacePointer::touched(void* self, wl_touch*, uint32_t, uint32_t, wl_surface* surface,
                             int32_t, wl_fixed_t x, wl_fixed_t y) {
  auto* us = static_cast<SurfacePointer*>(self);
  if (surface != us->surface) return;
  // A finger that comes down is a press of the left button where it touches, as Windows makes
  // of a touch: the saver ends as on a click.
  const POINT where = pointOf(x, y);
  us->input.message(WM_LBUTTONDOWN, 0, MAKELPARAM(where.x, where.y));
}
