#include "host/x11/XErrors.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

// The saver's two connections go with their server, and the host's wait sees the loss after
// the handler; so the first loss speaks for the process. Xlib calls the connection's exit
// handler next.
std::atomic<bool> lossReported{false};

int handleLostConnection(Display* display) {
  if (!lossReported.exchange(true))
    std::fprintf(stderr, "zof: lost the connection to the X display '%s'\n",
                 DisplayString(display));
  return 0;
}

}  // namespace

void installXErrorHandler() {
  XSetErrorHandler(handleError);
  XSetIOErrorHandler(handleLostConnection);
}

XConnectionLoss::XConnectionLoss(Display* display, int wake) : wake(wake) {
  XSetIOErrorExitHandler(display, onLoss, this);
}

void XConnectionLoss::onLoss(Display*, void* self) {
  // Returning, where Xlib's own handler exits, marks the connection dead and makes the call
  // under way return. This runs on whichever thread used the connection.
  auto* loss = static_cast<XConnectionLoss*>(self);
  if (loss->lost.exchange(true)) return;
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(loss->wake, &byte, 1);
}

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

std::string shortageOf(int error) {
  if (error != EMFILE && error != ENFILE && error != ENOMEM) return {};
  return std::string(" (") + std::strerror(error) + ")";
}
