// A stand-in for the window that hosts a preview or lends itself to a saver, as a control panel
// or xscreensaver would: a white window, 200 x 150 at (40, 30) or where the argument WxH+X+Y
// puts it, whose decimal id goes to standard output. It destroys the window on SIGUSR1, or after
// a minute so that no test leaves it behind. With --input-only the window is an InputOnly one,
// which cannot be drawn in; with --grab the program also holds the keyboard and the pointer,
// as a menu left open does, before it prints the id.
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

volatile sig_atomic_t destroyRequested = 0;

void onDestroyRequest(int) { destroyRequested = 1; }

}  // namespace

int main(int argc, char** argv) {
  int x = 40, y = 30;
  unsigned width = 200, height = 150;
  bool inputOnly = false;
  bool grab = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--input-only") == 0) {
      inputOnly = true;
    } else if (std::strcmp(argv[i], "--grab") == 0) {
      grab = true;
    } else if (std::sscanf(argv[i], "%ux%u+%d+%d", &width, &height, &x, &y) != 4) {
      std::fprintf(stderr, "parent-window: the geometry is WxH+X+Y, not '%s'\n", argv[i]);
      return 2;
    }
  }
  struct sigaction action{};
  action.sa_handler = onDestroyRequest;
  sigemptyset(&action.sa_mask);
  sigaction(SIGUSR1, &action, nullptr);

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "parent-window: cannot open the display '%s'\n", XDisplayName(nullptr));
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  XSetWindowAttributes settings{};
  settings.event_mask = StructureNotifyMask;
  const Window window =
      inputOnly ? XCreateWindow(display, root, x, y, width, height, 0, 0, InputOnly,
                                CopyFromParent, CWEventMask, &settings)
                : XCreateSimpleWindow(display, root, x, y, width, height, 0,
                                      BlackPixel(display, screen), WhitePixel(display, screen));
  XSelectInput(display, window, StructureNotifyMask);
  XMapRaised(display, window);
  for (XEvent event; XNextEvent(display, &event), event.type != MapNotify;) {
  }
  if (grab) {
    const bool keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync,
                                        CurrentTime) == GrabSuccess;
    const bool pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync,
                                      GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    if (!keyboard || !pointer) {
      std::fprintf(stderr, "parent-window: cannot grab the %s\n",
                   keyboard ? "pointer" : "keyboard");
      return 1;
    }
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
