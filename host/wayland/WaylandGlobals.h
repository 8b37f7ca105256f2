// Globals of the compositor bound on GTK's own connection, so that GTK's main loop delivers their
// events.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

typedef struct _GdkDisplay GdkDisplay;  // as GDK declares it
struct wl_interface;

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
