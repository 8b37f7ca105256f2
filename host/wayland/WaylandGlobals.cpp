/*
 * Reads the compositor's list of globals once, either to bind the wanted ones or to learn whether
 * one is offered. Both functions keep their result struct on the stack, listen on a private
 * registry and make one round trip, during which the static callbacks fill the struct. The
 * registry and its queue go when the function returns.
 */
#include "host/wayland/WaylandGlobals.h"

#include <gdk/gdkwayland.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace {

struct Search {
  std::initializer_list<WantedGlobal> wanted;
  std::vector<void*> bound;

  static void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t version) {
    auto* search = static_cast<Search*>(data);
    std::size_t i = 0;
    for (const WantedGlobal& wanted : search->wanted) {
      // A filled slot is left alone, so the first fit wins, and an offer that is too old leaves
      // the slot open for a later one. With lowest 1 and highest 5, version 9 is bound at 5 and
      // version 3 at 3.
      if (!search->bound[i] && std::strcmp(interface, wanted.interface.name) == 0 &&
          version >= wanted.lowest)
        search->bound[i] =
            wl_registry_bind(registry, name, &wanted.interface, std::min(version, wanted.highest));
      ++i;
    }
  }
  static void globalRemoved(void*, wl_registry*, uint32_t) {}
};

struct Presence {
  const char* interface;
  bool offered = false;

  static void global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    auto* presence = static_cast<Presence*>(data);
    if (std::strcmp(interface, presence->interface) == 0) presence->offered = true;
  }
};

}  // namespace

PrivateRegistry::PrivateRegistry(GdkDisplay* display)
    : connection(gdk_wayland_display_get_wl_display(display)),
      queue(wl_display_create_queue(connection)) {
  // With the queue set on a wrapper, the registry is born on it. Were the registry moved only
  // afterwards, its first events could already have gone to GTK's queue.
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(connection));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
  registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
}

PrivateRegistry::~PrivateRegistry() {
  // A queue must outlive the proxies on it, so the registry goes first.
  wl_registry_destroy(registry);
  wl_event_queue_destroy(queue);
}

void PrivateRegistry::listen(const wl_registry_listener& listener, void* data) const {
  wl_registry_add_listener(registry, &listener, data);
}

void PrivateRegistry::roundTrip() const { wl_display_roundtrip_queue(connection, queue); }

std::vector<void*> bindGlobals(GdkDisplay* display, std::initializer_list<WantedGlobal> wanted) {
  static const wl_registry_listener listener = {Search::global, Search::globalRemoved};
  Search search{wanted, std::vector<void*>(wanted.size(), nullptr)};
  const PrivateRegistry registry(display);
  registry.listen(listener, &search);
  registry.roundTrip();
  // From here on their events, and those of every object made from them, are GTK's to dispatch.
  for (void* proxy : search.bound)
    if (proxy) wl_proxy_set_queue(static_cast<wl_proxy*>(proxy), nullptr);
  return search.bound;
}

// Binds nothing, so no proxy has to leave the private queue before it goes.
bool offersGlobal(GdkDisplay* display, const char* interface) {
  static const wl_registry_listener listener = {Presence::global, Search::globalRemoved};
  Presence presence{interface};
  const PrivateRegistry registry(display);
  registry.listen(listener, &presence);
  registry.roundTrip();
  return presence.offered;
}
