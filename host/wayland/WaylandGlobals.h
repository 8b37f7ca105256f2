// Globals of the compositor bound on GTK's own connection, so that GTK's main loop delivers their
// events.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

typedef struct _GdkDisplay GdkDisplay;  // as GDK declares it
struct wl_display;
struct wl_event_queue;
struct wl_interface;
struct wl_registry;
struct wl_registry_listener;

// The compositor's registry on GTK's connection but on an event queue of our own, so that its
// round trips dispatch none of GTK's events behind its back. Objects bound from it stay on that
// queue until moved to GTK's, and must be destroyed or moved before this object goes with the
// registry and the queue.
class PrivateRegistry {
 public:
  explicit PrivateRegistry(GdkDisplay* display);
  ~PrivateRegistry();
  PrivateRegistry(const PrivateRegistry&) = delete;
  PrivateRegistry& operator=(const PrivateRegistry&) = delete;

  // The globals go to `listener`, from the next round trip on.
  void listen(const wl_registry_listener& listener, void* data) const;

  // Waits until the compositor has answered everything asked so far on this queue, and
  // dispatches what it told.
  void roundTrip() const;

 private:
  wl_display* connection;
  wl_event_queue* queue;
  wl_registry* registry;
};

struct WantedGlobal {
  const wl_interface& interface;
  std::uint32_t lowest;   // an older version counts as missing
  std::uint32_t highest;  // the newest that the caller knows
};

// One proxy per wanted global, in the order asked: the first global of that interface at the
// newest version that both sides know, or null where the compositor offers none.
std::vector<void*> bindGlobals(GdkDisplay* display, std::initializer_list<WantedGlobal> wanted);

// True where the compositor offers a global of the interface that `interface` names, whether or
// not this program knows it.
bool offersGlobal(GdkDisplay* display, const char* interface);
