// Loaded into zof by saver-on-x.sh: writes, to the file that ZOF_FIRST_FRAME_FILE names, when
// the first frame was on the screen, that is when the first XSync or XFlush after the first image
// put returned, in nanoseconds of CLOCK_REALTIME (what `date +%s%N` prints).
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::atomic<bool> put{false};
std::atomic<bool> noted{false};

template <class Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void noteShown() {
  if (!put || noted.exchange(true)) return;
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const char* name = std::getenv("ZOF_FIRST_FRAME_FILE");
  std::FILE* file = name ? std::fopen(name, "w") : nullptr;
  if (!file) return;
  std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  std::fclose(file);
}

}  // namespace

extern "C" {

Bool XShmPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int sourceX,
                  int sourceY, int x, int y, unsigned width, unsigned height, Bool sendEvent) {
  using Function = Bool (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned,
                            unsigned, Bool);
  static const Function next = real<Function>("XShmPutImage");
  put = true;
  return next(display, drawable, gc, image, sourceX, sourceY, x, y, width, height, sendEvent);
}

int XPutImage(Display* display, Drawable drawable, GC gc, XImage* image, int sourceX, int sourceY,
              int x, int y, unsigned width, unsigned height) {
  using Function = int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
  static const Function next = real<Function>("XPutImage");
  put = true;
  return next(display, drawable, gc, image, sourceX, sourceY, x, y, width, height);
}

int XSync(Display* display, Bool discard) {
  static const auto next = real<int (*)(Display*, Bool)>("XSync");
  const int result = next(display, discard);
  noteShown();
  return result;
}

int XFlush(Display* display) {
  static const auto next = real<int (*)(Display*)>("XFlush");
  const int result = next(display);
  noteShown();
  return result;
}

}  // extern "C"
