#include "host/wayland/IdleWatch.h"

#include <gdk/gdkwayland.h>
#include <wayland-client.h>

#include <cstring>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"

struct IdleWatch::Globals {
  ext_idle_notifier_v1* notifier = nullptr;
  org_kde_kwin_idle* kdeIdle = nullptr;

  static void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t) {
    auto* found = static_cast<Globals*>(data);
    if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && !found->notifier) {
      found->notifier = static_cast<ext_idle_notifier_v1*>(
          wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0 && !found->kdeIdle) {
      found->kdeIdle = static_cast<org_kde_kwin_idle*>(
          wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    }
  }
  static void globalRemoved(void*, wl_registry*, uint32_t) {}
};

std::unique_ptr<IdleWatch> IdleWatch::start(GdkDisplay* display, int seconds, Events events,
                                            std::string& error) {
  wl_display* connection = gdk_wayland_display_get_wl_display(display);
  wl_seat* seat = gdk_wayland_seat_get_wl_seat(gdk_display_get_default_seat(display));
  if (!seat) {
    error = "the compositor offers no seat whose idleness could be watched";
    return nullptr;
  }
  // The globals are looked up on a queue of our own, so that this round trip dispatches none of
  // GTK's events behind its back.
  wl_event_queue* queue = wl_display_create_queue(connection);
  auto* registry = static_cast<wl_registry*>(wl_proxy_create_wrapper(connection));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(registry), queue);
  wl_registry* globalsRegistry = wl_display_get_registry(reinterpret_cast<wl_display*>(registry));
  wl_proxy_wrapper_destroy(registry);
  static const wl_registry_listener registryListener = {Globals::global, Globals::globalRemoved};
  Globals globals;
  wl_registry_add_listener(globalsRegistry, &registryListener, &globals);
  wl_display_roundtrip_queue(connection, queue);
  wl_registry_destroy(globalsRegistry);

  std::unique_ptr<IdleWatch> watch(new IdleWatch(std::move(events)));
  const auto milliseconds = static_cast<uint32_t>(seconds) * 1000u;
  if (globals.notifier) {
    static const ext_idle_notification_v1_listener listener = {
        [](void* self, ext_idle_notification_v1*) { static_cast<IdleWatch*>(self)->events.idle(); },
        [](void* self, ext_idle_notification_v1*) {
          static_cast<IdleWatch*>(self)->events.resumed();
        }};
    watch->notifier = globals.notifier;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(watch->notifier), nullptr);
    watch->notification =
        ext_idle_notifier_v1_get_idle_notification(watch->notifier, milliseconds, seat);
    ext_idle_notification_v1_add_listener(watch->notification, &listener, watch.get());
    if (globals.kdeIdle) org_kde_kwin_idle_destroy(globals.kdeIdle);
  } else if (globals.kdeIdle) {
    static const org_kde_kwin_idle_timeout_listener listener = {
        [](void* self, org_kde_kwin_idle_timeout*) { static_cast<IdleWatch*>(self)->events.idle(); },
        [](void* self, org_kde_kwin_idle_timeout*) {
          static_cast<IdleWatch*>(self)->events.resumed();
        }};
    watch->kdeIdle = globals.kdeIdle;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(watch->kdeIdle), nullptr);
    watch->kdeTimeout = org_kde_kwin_idle_get_idle_timeout(watch->kdeIdle, seat, milliseconds);
    org_kde_kwin_idle_timeout_add_listener(watch->kdeTimeout, &listener, watch.get());
  } else {
    error = "the compositor tells no idle time (it offers neither ext-idle-notify-v1 nor "
            "org_kde_kwin_idle); run zof /s from its own idle hook instead";
    watch.reset();
  }
  wl_event_queue_destroy(queue);
  wl_display_flush(connection);
  return watch;
}

IdleWatch::~IdleWatch() {
  if (notification) ext_idle_notification_v1_destroy(notification);
  if (notifier) ext_idle_notifier_v1_destroy(notifier);
  if (kdeTimeout) org_kde_kwin_idle_timeout_release(kdeTimeout);
  if (kdeIdle) org_kde_kwin_idle_destroy(kdeIdle);
}

const char* IdleWatch::protocol() const {
  return notification ? ext_idle_notifier_v1_interface.name : org_kde_kwin_idle_interface.name;
}
