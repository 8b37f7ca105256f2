// A touch screen for the end-to-end tests on KWin, whose fake-input protocol lets a client touch
// the output: one finger comes down at X, Y of the output's units and goes up again, for each
// line "touch X Y" on standard input. It prints "ready" once KWin has taken the device and
// "done" once KWin has taken each touch. KWin lets only trusted clients have the protocol unless
// it runs with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "fake-input-client-protocol.h"

namespace {

void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
  auto* input = static_cast<org_kde_kwin_fake_input**>(data);
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 2)
    *input = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 2));
}

void globalRemoved(void*, wl_registry*, uint32_t) {}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "fake-touch: cannot connect to the Wayland compositor\n");
    return 1;
  }
  org_kde_kwin_fake_input* input = nullptr;
  static const wl_registry_listener listener = {global, globalRemoved};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &input);
  wl_display_roundtrip(display);
  if (!input) {
    std::fprintf(stderr, "fake-touch: the compositor lacks org_kde_kwin_fake_input version 2\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(input, "zof tests", "a touch screen for the tests");
  if (wl_display_roundtrip(display) < 0) {
    std::fprintf(stderr, "fake-touch: the compositor refused the fake input\n");
    return 1;
  }
  std::cout << "ready" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    double x = 0, y = 0;
    words >> command >> x >> y;
    if (command != "touch" || words.fail()) {
      std::fprintf(stderr, "fake-touch: unknown command '%s'\n", line.c_str());
      return 2;
    }
    org_kde_kwin_fake_input_touch_down(input, 0, wl_fixed_from_double(x), wl_fixed_from_double(y));
    org_kde_kwin_fake_input_touch_frame(input);
    org_kde_kwin_fake_input_touch_up(input, 0);
    org_kde_kwin_fake_input_touch_frame(input);
    if (wl_display_roundtrip(display) < 0) {
      std::fprintf(stderr, "fake-touch: '%s' did not reach the compositor\n", line.c_str());
      return 1;
    }
    std::cout << "done" << std::endl;
  }
  org_kde_kwin_fake_input_destroy(input);
  wl_display_disconnect(display);
  return 0;
}
