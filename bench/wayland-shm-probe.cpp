// A measurement, not a host: the saver's frames shown on a Wayland compositor through wl_shm
// directly, to set beside the GTK host's cost. One full-screen xdg toplevel, two buffers in one
// shared-memory pool that are used in turn; the render thread copies into the buffer it is about
// to show what it lacks of the frame, and damages the areas that the GDI told changed since the
// frame shown, in as few rectangles as the host, through the host's FrameCopies and damageBuffer.
// With --windowed the window is not made full screen: a compositor may show the buffer of a
// full-screen window of one surface on its output as it is, without drawing it, where the saver,
// which covers panels too, is always drawn. A windowed window is drawn as the saver is.
// Runs until SIGTERM or SIGINT.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "host/HostWindow.h"
#include "host/wayland/DamageBuffer.h"
#include "host/wayland/FrameCopies.h"
#include "platform/scrnsave.h"
#include "platform/soft/screen.h"
#include "xdg-shell-client-protocol.h"

namespace {

// The signal handler writes to end 1 and main's loop polls end 0. Both are -1 until main makes the
// pipe.
int stopPipe[2] = {-1, -1};

// Only write() is called, which POSIX allows in a signal handler. The byte stays in the pipe until
// the loop looks, so a signal between two polls is not lost.
void onSignal(int) {
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(stopPipe[1], &byte, 1);
}

// Filled by the listeners while main dispatches events. Width and height stay 0 until the output
// reports its current mode, and main refuses to go on without them.
struct Client {
  wl_display* display = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* shell = nullptr;
  wl_output* output = nullptr;
  int width = 0;
  int height = 0;
  bool configured = false;
};

// Runs once for each global the compositor announces and binds those matched by interface name.
// Only the first output is kept. Version 4 of wl_compositor is the first whose surfaces take
// damage in buffer coordinates.
void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* client = static_cast<Client*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0)
    client->compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  else if (std::strcmp(interface, wl_shm_interface.name) == 0)
    client->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  else if (std::strcmp(interface, wl_output_interface.name) == 0 && !client->output)
    client->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
  else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
    client->shell =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}

void globalRemoved(void*, wl_registry*, uint32_t) {}

class ShmWindow : public HostWindow {
 public:
  // Needs the client's final width and height, since the surface, both buffers and the copies are
  // sized from them here.
  ShmWindow(Client& client, wl_surface* target)
      : client(client), target(target), copies(client.width, client.height) {
    const int width = client.width;
    const int height = client.height;
    surface.allocate(width, height, 32);
    surface.keepMemoryWritten();
    stride = width * 4;
    // At 1920 x 1080 the stride is 7680 and a buffer takes 8294400 bytes, so the second starts at
    // that offset in a pool of 16588800. The cast makes the multiplication run in size_t rather
    // than int.
    const std::size_t bufferBytes = static_cast<std::size_t>(stride) * height;
    const int file = memfd_create("zof-frames", MFD_CLOEXEC);
    if (file < 0 || ftruncate(file, static_cast<off_t>(bufferBytes * 2)) != 0) return;
    memory = static_cast<unsigned char*>(
        mmap(nullptr, bufferBytes * 2, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0));
    wl_shm_pool* pool = wl_shm_create_pool(client.shm, file, static_cast<int>(bufferBytes * 2));
    for (int i = 0; i < 2; ++i) {
      buffers[i].pixels = memory + bufferBytes * i;
      buffers[i].buffer = wl_shm_pool_create_buffer(pool, static_cast<int>(bufferBytes * i), width,
                                                    height, stride, WL_SHM_FORMAT_XRGB8888);
      wl_buffer_add_listener(buffers[i].buffer, &releaseListener, &buffers[i]);
      // Added in the order of the array, so one index names the same buffer in both buffers and
      // copies.
      copies.add({buffers[i].pixels, stride});
    }
    // The buffers keep the pool's storage alive after this, and the mapping outlasts the closed
    // descriptor.
    wl_shm_pool_destroy(pool);
    close(file);
  }

  void drawn(const ShownChanges& changes) override {
    std::lock_guard lock(presenting);
    copies.changed(changes);
    std::size_t chosen = 0;
    while (chosen < 2 && buffers[chosen].busy) ++chosen;
    // Both held by the compositor: this frame's change waits for the next frame.
    if (chosen == 2) return;
    const Region damage = copies.bring(chosen, surface.rows());
    if (cairo_region_is_empty(damage.get())) return;
    buffers[chosen].busy = true;
    wl_surface_attach(target, buffers[chosen].buffer, 0, 0);
    damageBuffer(target, damage.get());
    wl_surface_commit(target);
    wl_display_flush(client.display);
  }

  void defaultHandling(UINT, WPARAM, LPARAM) override {}

 private:
  struct Buffer {
    wl_buffer* buffer = nullptr;
    unsigned char* pixels = nullptr;
    std::atomic<bool> busy{false};
  };
  // Runs on the thread that dispatches events, without taking the presenting lock, so busy has to
  // be atomic.
  static void released(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
  static constexpr wl_buffer_listener releaseListener = {released};

  Client& client;
  wl_surface* target;
  std::mutex presenting;
  unsigned char* memory = nullptr;
  int stride = 0;
  Buffer buffers[2];
  FrameCopies copies;  // of the two buffers
};

}  // namespace

int main(int argc, char** argv) {
  const bool windowed = argc == 2 && std::strcmp(argv[1], "--windowed") == 0;
  if (argc > 1 && !windowed) {
    std::fprintf(stderr, "usage: zof-wayland-shm-probe [--windowed]\n");
    return 2;
  }
  Client client;
  client.display = wl_display_connect(nullptr);
  if (!client.display) {
    std::fprintf(stderr, "wayland-shm-probe: no Wayland compositor\n");
    return 1;
  }
  static const wl_registry_listener registryListener = {global, globalRemoved};
  wl_registry_add_listener(wl_display_get_registry(client.display), &registryListener, &client);
  wl_display_roundtrip(client.display);
  if (!client.compositor || !client.shm || !client.shell || !client.output) {
    std::fprintf(stderr, "wayland-shm-probe: the compositor lacks wl_shm, xdg_wm_base or an output\n");
    return 1;
  }
  // The window takes the first output's current mode, whether it is full screen or not.
  static const wl_output_listener outputListener = {
      [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
         int32_t) {},
      [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
        auto* c = static_cast<Client*>(data);
        if (flags & WL_OUTPUT_MODE_CURRENT) c->width = width, c->height = height;
      },
      [](void*, wl_output*) {},
      [](void*, wl_output*, int32_t) {},
      [](void*, wl_output*, const char*) {},
      [](void*, wl_output*, const char*) {}};
  wl_output_add_listener(client.output, &outputListener, &client);
  wl_display_roundtrip(client.display);
  static const xdg_wm_base_listener shellListener = {
      [](void*, xdg_wm_base* shell, uint32_t serial) { xdg_wm_base_pong(shell, serial); }};
  xdg_wm_base_add_listener(client.shell, &shellListener, nullptr);
  wl_surface* target = wl_compositor_create_surface(client.compositor);
  xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(client.shell, target);
  static const xdg_surface_listener surfaceListener = {
      [](void* data, xdg_surface* surface, uint32_t serial) {
        xdg_surface_ack_configure(surface, serial);
        static_cast<Client*>(data)->configured = true;
      }};
  xdg_surface_add_listener(shellSurface, &surfaceListener, &client);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
  static const xdg_toplevel_listener toplevelListener = {
      [](void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {},
      [](void*, xdg_toplevel*) {},
      [](void*, xdg_toplevel*, int32_t, int32_t) {},
      [](void*, xdg_toplevel*, wl_array*) {}};
  xdg_toplevel_add_listener(toplevel, &toplevelListener, &client);
  if (!windowed) xdg_toplevel_set_fullscreen(toplevel, nullptr);
  wl_surface_commit(target);
  while (!client.configured && wl_display_dispatch(client.display) >= 0) {
  }
  if (client.width <= 0 || client.height <= 0) {
    std::fprintf(stderr, "wayland-shm-probe: the output tells no size\n");
    return 1;
  }

  if (pipe2(stopPipe, O_CLOEXEC) != 0) return 1;
  std::signal(SIGTERM, onSignal);
  std::signal(SIGINT, onSignal);
  setScreenSize(client.width, client.height);
  {
    ShmWindow window(client, target);
    ScreenSaverProc(window.handle(), WM_CREATE, 0, 0);
    for (;;) {
      while (wl_display_prepare_read(client.display) != 0) wl_display_dispatch_pending(client.display);
      wl_display_flush(client.display);
      pollfd sources[] = {{wl_display_get_fd(client.display), POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
      poll(sources, 2, -1);
      if (sources[0].revents & POLLIN) wl_display_read_events(client.display);
      else wl_display_cancel_read(client.display);
      wl_display_dispatch_pending(client.display);
      if (sources[1].revents & POLLIN) break;
    }
    ScreenSaverProc(window.handle(), WM_DESTROY, 0, 0);
  }
  wl_display_disconnect(client.display);
  return 0;
}
