/*
 * Asks the compositor to report when the seat has been idle for the given time and when it is used
 * again, and passes both on to the caller's callbacks. ext-idle-notify-v1 is used when offered,
 * else org_kde_kwin_idle. The listeners hold a plain pointer to the watch, so the watch must live
 * as long as its protocol objects, which its destructor ends.
 */
#include "host/wayland/IdleWatch.h"

#include <gdk/gdkwayland.h>
#include <wayland-client.h>

#include <vector>

#include "ext-idle-notify-v1-client-protocol.h"
#include "host/wayland/WaylandGlobals.h"
#include "idle-client-protocol.h"

std::unique_ptr<IdleWatch> IdleWatch::start(GdkDisplay* display, int seconds, Events events,
                                            std::string& error) {
  wl_display* connection = gdk_wayland_display_get_wl_display(display);
  wl_seat* seat = gdk_wayland_seat_get_wl_seat(gdk_display_get_default_seat(display));
  if (!seat) {
    error = "the compositor offers no seat whose idleness could be watched";
    return nullptr;
  }
  const std::vector<void*> bound = bindGlobals(
      display, {{ext_idle_notifier_v1_interface, 1, 1}, {org_kde_kwin_idle_interface, 1, 1}});
  auto* notifier = static_cast<ext_idle_notifier_v1*>(bound[0]);
  auto* kdeIdle = static_cast<org_kde_kwin_idle*>(bound[1]);

  std::unique_ptr<IdleWatch> watch(new IdleWatch(std::move(events)));
  // A day, the most that --idle takes, is 86400000 here, which fits 32 bits.
  const auto milliseconds = static_cast<uint32_t>(seconds) * 1000u;
  if (notifier) {
    static const ext_idle_notification_v1_listener listener = {
        [](void* self, ext_idle_notification_v1*) { static_cast<IdleWatch*>(self)->events.idle(); },
        [](void* self, ext_idle_notification_v1*) {
          static_cast<IdleWatch*>(self)->events.resumed();
        }};
    watch->notifier = notifier;
    watch->notification =
        ext_idle_notifier_v1_get_idle_notification(watch->notifier, milliseconds, seat);
    ext_idle_notification_v1_add_listener(watch->notification, &listener, watch.get());
    // The watch keeps one protocol only, so the other binding is released here or nobody would.
    if (kdeIdle) org_kde_kwin_idle_destroy(kdeIdle);
  } else if (kdeIdle) {
    static const org_kde_kwin_idle_timeout_listener listener = {
        [](void* self, org_kde_kwin_idle_timeout*) { static_cast<IdleWatch*>(self)->events.idle(); },
        [](void* self, org_kde_kwin_idle_timeout*) {
          static_cast<IdleWatch*>(self)->events.resumed();
        }};
    watch->kdeIdle = kdeIdle;
    watch->kdeTimeout = org_kde_kwin_idle_get_idle_timeout(watch->kdeIdle, seat, milliseconds);
    org_kde_kwin_idle_timeout_add_listener(watch->kdeTimeout, &listener, watch.get());
  } else {
    error = "the compositor tells no idle time (it offers neither ext-idle-notify-v1 nor "
            "org_kde_kwin_idle); run zof /s from its own idle hook instead";
    watch.reset();
  }
  // Requests wait in a client-side buffer until flushed, so without this the compositor might not
  // start counting yet.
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
  // Relies on start having set one of the two pairs, as it does for each watch it returns.
  return notification ? ext_idle_notifier_v1_interface.name : org_kde_kwin_idle_interface.name;
}
