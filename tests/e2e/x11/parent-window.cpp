// A stand-in for the window that hosts a preview or lends itself to a saver, as a control panel
// or xscreensaver would: a white window, 200 x 150 at (40, 30) or where the one argument WxH+X+Y
// puts it, whose decimal id goes to standard output. It destroys the window on SIGUSR1, or after
// a minute so that no test leaves it behind.
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstdio>

namespace {

volatile sig_atomic_t destroyRequested = 0;

void onDestroyRequest(int) { destroyRequested = 1; }

}  // namespace

int main(int argc, char** argv) {
  int x = 40, y = 30;
  unsigned width = 200, height = 150;
  if (argc > 1 && std::sscanf(argv[1], "%ux%u+%d+%d", &width, &height, &x, &y) != 4) {
    std::fprintf(stderr, "parent-window: the geometry is WxH+X+Y, not '%s'\n", argv[1]);
    return 2;
  }
  struct sigaction action{};
  action.sa_handler = onDestroyRequest;
  sigemptyset(&action.sa_mask);
  sigaction(SIGUSR1, &action, nullptr);

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "parent-window: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), x, y, width, height, 0,
                          BlackPixel(display, screen), WhitePixel(display, screen));
  XSelectInput(display, window, StructureNotifyMask);
  XMapRaised(display, window);
  for (XEvent event; XNextEvent(display, &event), event.type != MapNotify;) {
  }
  std::printf("%lu\n", window);
  std::fflush(stdout);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!destroyRequested && std::chrono::steady_clock::now() < deadline) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
    }
    // The signal interrupts the wait, and the pause bounds it when the signal comes in between.
    pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, 100);
  }
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return 0;
}
