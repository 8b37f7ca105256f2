#include "host/wayland/PictureSurface.h"

#include <wayland-client.h>

#include <new>

#include "host/wayland/DamageBuffer.h"

namespace {

// The compositor may hold the buffer it shows and the one before until it has drawn the next.
constexpr std::size_t mostBuffers = 3;

}  // namespace

PictureSurface::PictureSurface(const SurfaceGlobals& globals, wl_surface* parent, int width,
                               int height, int scale, GdkDisplay* display,
                               const OutputWindow::Input* input, FramePacing& pacing)
    : globals(globals),
      width(width),
      height(height),
      copies(width, height),
      surface(wl_compositor_create_surface(globals.compositor)),
      subsurface(wl_subcompositor_get_subsurface(globals.subcompositor, surface.get(), parent)),
      pacing(pacing),
      scale_(scale) {
  // Its own commits show its frames, whether GTK commits the parent or not.
  wl_subsurface_set_desync(subsurface.get());
  if (input) {
    pointer = std::make_unique<SurfacePointer>(display, surface.get(), *input);
    // GDK's own pointer and touch screen hear of the client's every surface, and take the
    // window of each from the surface's user data: here the parent's window, where GDK would
    // find none and complain of every touch. GTK's window then hears of the input over this
    // surface too, which it judges as the pointer of our own does.
    wl_surface_set_user_data(surface.get(), wl_surface_get_user_data(parent));
  } else {
    // The pointer goes through to GTK's surface, or to the windows over the desktop.
    wl_region* none = wl_compositor_create_region(globals.compositor);
    wl_surface_set_input_region(surface.get(), none);
    wl_region_destroy(none);
  }
  // Every pixel is opaque; the region is cut to the surface, whatever its scale.
  wl_region* whole = wl_compositor_create_region(globals.compositor);
  wl_region_add(whole, 0, 0, width, height);
  wl_surface_set_opaque_region(surface.get(), whole);
  wl_region_destroy(whole);
  // The first buffer now, so that a picture that could never show is known before it starts;
  // shown black at once, so that the surface is there when GTK's surface first appears. That
  // is when sway looks which surface lies under a pointer that does not move: a surface that
  // comes later gets neither its entry nor its buttons, which go to the window beneath.
  // The compositor holds that buffer until another replaces it, so the first frame needs a
  // second one, made now too: without it the output would stay black.
  if (const std::optional<std::size_t> first = freeBuffer()) {
    attach(*first);
    wl_surface_damage_buffer(surface.get(), 0, 0, width, height);
    wl_surface_commit(surface.get());
    freeBuffer();
  }
}

PictureSurface::~PictureSurface() {
  // On the thread that dispatches the display's events, after the frames have stopped using it.
  if (wl_callback* call = frameCall.exchange(nullptr)) wl_callback_destroy(call);
  pacing.call();
}

void PictureSurface::frameCalled(void* self, wl_callback* call, std::uint32_t) {
  auto* picture = static_cast<PictureSurface*>(self);
  wl_callback_destroy(call);
  picture->frameCall = nullptr;
  picture->pacing.call();
}

void PictureSurface::Destroy::operator()(wl_surface* surface) const { wl_surface_destroy(surface); }
void PictureSurface::Destroy::operator()(wl_subsurface* subsurface) const {
  wl_subsurface_destroy(subsurface);
}

std::optional<std::size_t> PictureSurface::freeBuffer() {
  for (std::size_t i = 0; i < buffers.size(); ++i)
    if (!buffers[i]->held()) return i;
  if (buffers.size() == mostBuffers) return std::nullopt;
  std::unique_ptr<ShmBuffer> made = ShmBuffer::make(globals.shm, width, height);
  if (!made) return std::nullopt;
  try {
    buffers.reserve(mostBuffers);
    copies.add({made->pixels(), made->stride()});
  } catch (const std::bad_alloc&) {
    // Without the memory to follow one more buffer's copies, the frames wait for those there are.
    return std::nullopt;
  }
  buffers.push_back(std::move(made));
  return buffers.size() - 1;
}

void PictureSurface::attach(std::size_t index) {
  wl_surface* s = surface.get();
  // The buffer's size is a whole number of units, or the compositor ends the connection.
  const int wanted = scale_;
  const int scale = wanted > 0 && width % wanted == 0 && height % wanted == 0 ? wanted : 1;
  if (scale != committedScale) wl_surface_set_buffer_scale(s, scale);
  committedScale = scale;
  ShmBuffer& target = *buffers[index];
  target.attached();
  wl_surface_attach(s, target.buffer(), 0, 0);
}

void PictureSurface::show(const PixelRows& frame, const ShownChanges& changes) {
  copies.changed(changes);
  const std::optional<std::size_t> free = freeBuffer();
  if (!free) return;
  const Region damage = copies.bring(*free, frame);
  if (cairo_region_is_empty(damage.get())) return;
  wl_surface* s = surface.get();
  attach(*free);
  damageBuffer(s, damage.get());
  if (!frameCall) {
    static const wl_callback_listener listener = {frameCalled};
    wl_callback* call = wl_surface_frame(s);
    wl_callback_add_listener(call, &listener, this);
    frameCall = call;
  }
  pacing.owe();
  wl_surface_commit(s);
  wl_display_flush(globals.connection);
}
