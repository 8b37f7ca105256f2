// Loaded into zof by zof-screen-frames-test.sh, so that what reaches the screen can be compared
// with zof-render's frames: the calendar time reads ZOF_PROBE_TIME, which seeds both of the
// saver's random sources as zof-render's --seed does, and the process stops itself (SIGSTOP)
// once ZOF_PROBE_FRAMES frames have been sent, right after the XSync or XFlush that ends the
// last, so that the screen holds one whole frame of that connection's window until it is looked
// at. With ZOF_PROBE_WINDOWS, it waits until that many connections have each sent as many.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <ctime>

namespace {

// Each saver window has a connection of its own (one a monitor), and the host's thread syncs and
// flushes its own in between. A connection's frame ends with its first XSync or XFlush after it
// drew; the process stops once any one connection (or ZOF_PROBE_WINDOWS of them) has ended
// ZOF_PROBE_FRAMES frames, so that this one's picture on the screen is whole.
struct Counted {
  std::atomic<Display*> display{nullptr};
  std::atomic<bool> drawn{false};
  std::atomic<long> frames{0};
};
Counted counted[8];

template <class Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

Counted* countedFor(Display* display) {
  for (Counted& slot : counted) {
    Display* expected = nullptr;
    if (slot.display.compare_exchange_strong(expected, display) || expected == display)
      return &slot;
  }
  return nullptr;
}

void drew(Display* display) {
  if (Counted* slot = countedFor(display)) slot->drawn = true;
}

void ended(Display* display) {
  Counted* slot = nullptr;
  for (Counted& candidate : counted)
    if (candidate.display == display) slot = &candidate;
  if (!slot || !slot->drawn.exchange(false)) return;
  const char* limit = std::getenv("ZOF_PROBE_FRAMES");
  if (!limit || ++slot->frames < std::atol(limit)) return;
  const char* windows = std::getenv("ZOF_PROBE_WINDOWS");
  long done = 0;
  for (const Counted& candidate : counted) done += candidate.frames >= std::atol(limit);
  if (done < (windows ? std::atol(windows) : 1)) return;
  // Once for the process: after SIGCONT the other connections must not stop it again.
  static std::atomic<bool> stopped{false};
  if (!stopped.exchange(true)) raise(SIGSTOP);
}

}  // namespace

extern "C" {

time_t time(time_t* result) {
  const char* fixed = std::getenv("ZOF_PROBE_TIME");
  const time_t now = fixed ? static_cast<time_t>(std::atoll(fixed)) : [] {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec;
  }();
  if (result) *result = now;
  return now;
}

Bool XShmPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int sourceX,
                  int sourceY, int x, int y, unsigned width, unsigned height, Bool sendEvent) {
  using Function = Bool (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned,
                            unsigned, Bool);
  static const Function next = real<Function>("XShmPutImage");
  drew(display);
  return next(display, drawable, gc, image, sourceX, sourceY, x, y, width, height, sendEvent);
}

int XPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int sourceX, int sourceY,
              int x, int y, unsigned width, unsigned height) {
  using Function = int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
  static const Function next = real<Function>("XPutImage");
  drew(display);
  return next(display, drawable, gc, image, sourceX, sourceY, x, y, width, height);
}

int XFillRectangles(Display* display, Drawable drawable, GC gc, XRectangle* rectangles,
                    int count) {
  static const auto next =
      real<int (*)(Display*, Drawable, GC, XRectangle*, int)>("XFillRectangles");
  drew(display);
  return next(display, drawable, gc, rectangles, count);
}

int XSync(Display* display, Bool discard) {
  static const auto next = real<int (*)(Display*, Bool)>("XSync");
  const int result = next(display, discard);
  ended(display);
  return result;
}

int XFlush(Display* display) {
  static const auto next = real<int (*)(Display*)>("XFlush");
  const int result = next(display);
  ended(display);
  return result;
}

}  // extern "C"
