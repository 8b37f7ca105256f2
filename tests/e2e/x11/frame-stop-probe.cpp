// Loaded into zof by zof-screen-frames-test.sh, so that what reaches the screen can be compared
// with zof-render's frames: the calendar time reads ZOF_PROBE_TIME, which seeds both of the
// saver's random sources as zof-render's --seed does, and the process stops itself (SIGSTOP)
// once ZOF_PROBE_FRAMES frames have been sent, right after the XSync or XFlush that ends the
// last, so that the screen holds one whole frame of that connection's window until it is looked
// at. ZOF_PROBE_FRAMES may name several counts (see ended); with ZOF_PROBE_WINDOWS, it waits
// until that many connections have each sent the first.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <vector>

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

// The frame counts that ZOF_PROBE_FRAMES names, in order: "40", or "30 90 150".
const std::vector<long>& stopCounts() {
  static const std::vector<long> counts = [] {
    std::vector<long> read;
    const char* text = std::getenv("ZOF_PROBE_FRAMES");
    while (text && *text) {
      char* end = nullptr;
      const long count = std::strtol(text, &end, 10);
      if (end == text) break;
      read.push_back(count);
      text = end;
    }
    return read;
  }();
  return counts;
}

// The process stops once any one connection has sent the first count, and then, each time it is
// continued, once that same connection has sent the next count: a monitor's picture is followed
// across changes of the others, and a picture begun anew on another connection never stops it.
void ended(Display* display) {
  Counted* slot = nullptr;
  for (Counted& candidate : counted)
    if (candidate.display == display) slot = &candidate;
  if (!slot || !slot->drawn.exchange(false)) return;
  const long frames = ++slot->frames;
  const std::vector<long>& counts = stopCounts();
  static std::atomic<Counted*> followed{nullptr};
  static std::atomic<std::size_t> stops{0};
  std::size_t stop = stops;
  if (stop >= counts.size() || frames < counts[stop]) return;
  if (const char* windows = std::getenv("ZOF_PROBE_WINDOWS")) {
    long done = 0;
    for (const Counted& candidate : counted) done += candidate.frames >= counts[stop];
    if (done < std::atol(windows)) return;
  } else {
    Counted* unfollowed = nullptr;
    if (stop == 0 ? !followed.compare_exchange_strong(unfollowed, slot) : followed != slot) return;
  }
  // Once for each count: after SIGCONT the other connections must not stop it again.
  if (stops.compare_exchange_strong(stop, stop + 1)) raise(SIGSTOP);
}

// The calendar time: the number in ZOF_PROBE_TIME_FILE as it is at the call, so that a test can
// tell the stages started later from those started first, else ZOF_PROBE_TIME.
bool fixedTime(time_t& now) {
  if (const char* file = std::getenv("ZOF_PROBE_TIME_FILE")) {
    std::FILE* opened = std::fopen(file, "r");
    long long read = 0;
    const bool found = opened && std::fscanf(opened, "%lld", &read) == 1;
    if (opened) std::fclose(opened);
    now = static_cast<time_t>(read);
    return found;
  }
  const char* fixed = std::getenv("ZOF_PROBE_TIME");
  if (fixed) now = static_cast<time_t>(std::atoll(fixed));
  return fixed != nullptr;
}

}  // namespace

extern "C" {

time_t time(time_t* result) {
  time_t now;
  if (!fixedTime(now)) {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    now = t.tv_sec;
  }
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
