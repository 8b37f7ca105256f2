#include "host/x11/XSaverWindow.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "host/x11/XErrors.h"
#include "host/x11/XRules.h"

namespace {

constexpr int nativeByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

}  // namespace

std::unique_ptr<XSaverWindow> XSaverWindow::open(const char* displayName, Window window,
                                                 VisualID visualId, POINT origin, int width,
                                                 int height, CloseRule closeRule, int wake,
                                                 std::string& error) {
  Display* display = XOpenDisplay(displayName);
  if (!display) {
    error = "cannot open a second connection to the X display" + shortageOf(errno);
    return nullptr;
  }
  std::unique_ptr<XSaverWindow> saver(new XSaverWindow(display, window, origin, closeRule, wake));

  XVisualInfo wanted{};
  wanted.visualid = visualId;
  int count = 0;
  XVisualInfo* info = XGetVisualInfo(display, VisualIDMask, &wanted, &count);
  if (!info || count < 1) {
    error = "the window's visual is unknown to the X server";
    if (info) XFree(info);
    return nullptr;
  }
  const XVisualInfo visual = info[0];
  XFree(info);
  const std::optional<FramePixels> packing = framePixelsFor(
      visual.c_class, visual.depth, visual.red_mask, visual.green_mask, visual.blue_mask);
  if (!packing) {
    char text[240];
    std::snprintf(text, sizeof text,
                  "the window's visual (class %d, depth %d, masks %06lx %06lx %06lx) is neither "
                  "24 or 32-bit TrueColor with masks ff0000 00ff00 0000ff nor 16-bit TrueColor "
                  "with masks f800 07e0 001f",
                  visual.c_class, visual.depth, visual.red_mask, visual.green_mask,
                  visual.blue_mask);
    error = text;
    return nullptr;
  }

  width = std::max(width, 1);
  height = std::max(height, 1);
  const int bitsPerPixel = *packing == FramePixels::surface ? 32 : 16;
  if (!saver->createSharedImage(visual.visual, visual.depth, bitsPerPixel, width, height) &&
      !saver->createPlainImage(visual.visual, visual.depth, bitsPerPixel, width, height, error))
    return nullptr;
  saver->gc = XCreateGC(display, window, 0, nullptr);
  if (*packing == FramePixels::surface) {
    saver->surface.attach(reinterpret_cast<Pixel*>(saver->image->data), width, height,
                          saver->image->bytes_per_line / 4);
  } else {
    // Zeros are black, as the image starts.
    saver->apart.assign(static_cast<std::size_t>(width) * height, 0);
    saver->surface.attach(saver->apart.data(), width, height, width);
  }
  return saver;
}

XSaverWindow::XSaverWindow(Display* display, Window window, POINT origin, CloseRule closeRule,
                           int wake)
    : closeRule(closeRule), display(display), loss(display, wake), window(window), origin(origin) {}

bool XSaverWindow::createSharedImage(Visual* visual, int depth, int bitsPerPixel, int width,
                                     int height) {
  // The server reads the segment in our byte order, so only an image in that order can be shared.
  if (!XShmQueryExtension(display) || ImageByteOrder(display) != nativeByteOrder) return false;
  XImage* candidate = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap,
                                      nullptr, &segment, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height));
  if (!candidate) return false;
  if (candidate->bits_per_pixel != bitsPerPixel) {
    XDestroyImage(candidate);
    return false;
  }
  segment.shmid = shmget(IPC_PRIVATE,
                         static_cast<std::size_t>(candidate->bytes_per_line) * candidate->height,
                         IPC_CREAT | 0600);
  if (segment.shmid < 0) {
    XDestroyImage(candidate);
    return false;
  }
  void* memory = shmat(segment.shmid, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(segment.shmid, IPC_RMID, nullptr);
    XDestroyImage(candidate);
    return false;
  }
  segment.shmaddr = candidate->data = static_cast<char*>(memory);
  segment.readOnly = False;
  bool attached;
  {
    // A server on another machine refuses the segment only in an error, not in the return value.
    XErrorTrap trap(display);
    attached = XShmAttach(display, &segment) && !trap.caught();
  }
  // Marked for removal now, so the segment goes with the last of us and the server to detach,
  // even if this process is killed.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    shmdt(segment.shmaddr);
    candidate->data = nullptr;
    XDestroyImage(candidate);
    return false;
  }
  image = candidate;
  shared = true;
  return true;
}

bool XSaverWindow::createPlainImage(Visual* visual, int depth, int bitsPerPixel, int width,
                                    int height, std::string& error) {
  XImage* candidate = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                   nullptr, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 32, 0);
  if (!candidate || candidate->bits_per_pixel != bitsPerPixel) {
    if (candidate) XDestroyImage(candidate);
    error = "the X server offers no " + std::to_string(bitsPerPixel) +
            "-bit image format for the window's depth";
    return false;
  }
  // calloc, since XDestroyImage frees the pixels with free(); zeros are black.
  candidate->data = static_cast<char*>(
      std::calloc(static_cast<std::size_t>(candidate->bytes_per_line) * height, 1));
  if (!candidate->data) {
    XDestroyImage(candidate);
    error = "not enough memory for an image of the window's " + std::to_string(width) + " x " +
            std::to_string(height) + " pixels";
    return false;
  }
  // Our pixels are words in memory order; Xlib converts them if the server's order differs.
  candidate->byte_order = nativeByteOrder;
  image = candidate;
  return true;
}

XSaverWindow::~XSaverWindow() {
  std::lock_guard lock(presenting);
  // Xlib leaves a lost connection locked by the thread that met the loss, mostly the render
  // thread, which has ended by now: a call on it from here could wait for ever. So a lost
  // connection is left to the end of the process, and only what lives on this side is freed.
  const bool lost = loss.happened();
  if (image) {
    if (shared) {
      if (!lost) {
        XShmDetach(display, &segment);
        XSync(display, False);
      }
      shmdt(segment.shmaddr);
      image->data = nullptr;
    }
    XDestroyImage(image);
  }
  if (lost) return;
  if (gc) XFreeGC(display, gc);
  XCloseDisplay(display);
}

void XSaverWindow::moveTo(POINT to) {
  std::lock_guard lock(presenting);
  origin = to;
  showWhole = true;
}

void XSaverWindow::drawn(const ShownChanges& changes) {
  std::lock_guard lock(presenting);
  if (loss.happened()) return;  // nothing can be shown any more
  if (showWhole.exchange(false)) {
    // The image then holds every pixel, the solid cells' too.
    surface.pixels();
    put({0, 0, surface.width(), surface.height()});
  } else {
    // One request per colour: a frame has few colours, but many areas of one.
    fills.assign(changes.fills.begin(), changes.fills.end());
    std::sort(fills.begin(), fills.end(),
              [](const auto& a, const auto& b) { return a.colour < b.colour; });
    for (std::size_t first = 0; first < fills.size();) {
      std::size_t end = first;
      rectangles.clear();
      for (; end < fills.size() && fills[end].colour == fills[first].colour; ++end) {
        const RECT& r = fills[end].area;
        rectangles.push_back({static_cast<short>(r.left + origin.x),
                              static_cast<short>(r.top + origin.y),
                              static_cast<unsigned short>(r.right - r.left),
                              static_cast<unsigned short>(r.bottom - r.top)});
      }
      XSetForeground(display, gc, visualPixel(fills[first].colour));
      XFillRectangles(display, window, gc, rectangles.data(), static_cast<int>(rectangles.size()));
      first = end;
    }
    for (const RECT& area : changes.copies) put(area);
  }
  if (shared) {
    // The next frame overwrites the segment, so the server must have read this one first.
    XSync(display, False);
  } else {
    XFlush(display);
  }
}

void XSaverWindow::put(const RECT& area) {
  const int x = area.left;
  const int y = area.top;
  const auto width = static_cast<unsigned>(area.right - area.left);
  const auto height = static_cast<unsigned>(area.bottom - area.top);
  if (!apart.empty()) pack(area);
  if (shared) {
    XShmPutImage(display, window, gc, image, x, y, x + origin.x, y + origin.y, width, height,
                 False);
  } else {
    XPutImage(display, window, gc, image, x, y, x + origin.x, y + origin.y, width, height);
  }
}

unsigned long XSaverWindow::visualPixel(Pixel pixel) const {
  if (apart.empty()) return pixel;
  std::uint16_t packed = 0;
  packRgb565(&pixel, &packed, 1);
  return packed;
}

void XSaverWindow::pack(const RECT& area) {
  for (int y = area.top; y < area.bottom; ++y) {
    const Pixel* source = apart.data() + static_cast<std::size_t>(y) * surface.width();
    auto* target = reinterpret_cast<std::uint16_t*>(image->data + y * image->bytes_per_line);
    packRgb565(source + area.left, target + area.left, area.right - area.left);
  }
}
