// Tells when the seat has been idle for a given time and when it is in use again, through the
// compositor's ext-idle-notify-v1 or, where it offers only that, org_kde_kwin_idle, both bound on
// GTK's own connection so that GTK's main loop delivers their events.
#pragma once

#include <functional>
#include <memory>
#include <string>

typedef struct _GdkDisplay GdkDisplay;  // as GDK declares it

class IdleWatch {
 public:
  struct Events {
    std::function<void()> idle;
    std::function<void()> resumed;
  };

  // Null, with the reason in `error`, when the compositor offers neither protocol.
  static std::unique_ptr<IdleWatch> start(GdkDisplay* display, int seconds, Events events,
                                          std::string& error);
  ~IdleWatch();
  IdleWatch(const IdleWatch&) = delete;
  IdleWatch& operator=(const IdleWatch&) = delete;

  // The protocol in use, by its interface's name.
  const char* protocol() const;

 private:
  IdleWatch(Events events) : events(std::move(events)) {}

  Events events;
  struct ext_idle_notifier_v1* notifier = nullptr;
  struct ext_idle_notification_v1* notification = nullptr;
  struct org_kde_kwin_idle* kdeIdle = nullptr;
  struct org_kde_kwin_idle_timeout* kdeTimeout = nullptr;
};
