#include "host/x11/XErrors.h"

#include <atomic>
#include <cstdio>

namespace {

// Xlib calls the handler on whichever thread read the error, so the trap is shared as atomics.
std::atomic<Display*> trapped{nullptr};
std::atomic<int> trappedErrors{0};

int handleError(Display* display, XErrorEvent* error) {
  if (display == trapped.load()) {
    ++trappedErrors;
    return 0;
  }
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  char text[160];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "zof: X error: %s (request %d.%d)\n", text, error->request_code,
               error->minor_code);
  return 0;
}

}  // namespace

void installXErrorHandler() { XSetErrorHandler(handleError); }

XErrorTrap::XErrorTrap(Display* display) : display(display) {
  // Errors of earlier requests belong to no trap.
  XSync(display, False);
  trappedErrors = 0;
  trapped = display;
}

XErrorTrap::~XErrorTrap() {
  XSync(display, False);
  trapped = nullptr;
}

bool XErrorTrap::caught() {
  XSync(display, False);
  return trappedErrors.load() > 0;
}
