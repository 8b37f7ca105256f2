// Zof in a web page: the page is the screen, one window in memory of the canvas's size is the
// saver window, and the page's frame callbacks ask for each frame, since a page without special
// headers has no threads. The page's glue (zof-page.js) calls these functions; the pixels it
// reads are the host's, in the canvas's order (red, green, blue, alpha), valid until the next
// frame.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "host/CloseRule.h"
#include "platform/scrnsave.h"
#include "platform/soft/screen.h"
#include "platform/soft/user/window.h"

namespace {

// The saver window of the page, which keeps the rows that its frames changed since the page
// last took its picture, so that only those are converted and put on the canvas.
class PageWindow : public SoftWindow {
 public:
  void drawn(const ShownChanges& changes) override {
    const RECT area = boundsOf(changes);
    if (area.top >= area.bottom) return;
    changedTop = std::min(changedTop, static_cast<int>(area.top));
    changedBottom = std::max(changedBottom, static_cast<int>(area.bottom));
  }

  int changedTop = 0;
  int changedBottom = INT_MAX;  // every row, until the first picture is taken
};

// The one saver window of the page, and its picture as the canvas takes it.
struct PageScreen {
  std::unique_ptr<PageWindow> window;
  CloseRule closeRule{false, {0, 0}};
  std::vector<std::uint8_t> rgba;
  // The rows of the last picture taken that changed: [top, bottom).
  int top = 0;
  int bottom = 0;
};

PageScreen& pageScreen() {
  static PageScreen screen;
  return screen;
}

}  // namespace

LRESULT WINAPI DefScreenSaverProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

extern "C" {

// Null when the saver takes the option, else one line saying why not, as for the other hosts.
EMSCRIPTEN_KEEPALIVE const char* zofSetOption(const char* name, const char* value) {
  return ScreenSaverSetOption(name, value);
}

EMSCRIPTEN_KEEPALIVE void zofSeed(unsigned seed) { ScreenSaverSeedRandom(seed); }

// Makes the saver window of the canvas's size; false when memory ran short for its pictures. A
// full-screen saver ends on the input that ends it on every host, the cursor starting at
// (cursorX, cursorY) in the canvas's pixels.
EMSCRIPTEN_KEEPALIVE int zofStart(int width, int height, int fullScreen, int cursorX, int cursorY) {
  PageScreen& screen = pageScreen();
  if (screen.window) return 0;
  screen.closeRule = CloseRule(fullScreen != 0, {cursorX, cursorY});
  ScreenSaverDrawOnHostThread();
  setScreenSize(width, height);
  try {
    screen.window = std::make_unique<PageWindow>();
    screen.window->surface.allocate(width, height, 32);
    screen.window->surface.trackChanges();
    screen.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  } catch (const std::bad_alloc&) {
    screen.window.reset();
    return 0;
  }
  if (ScreenSaverProc(screen.window->handle(), WM_CREATE, 0, 0) == -1) {
    screen.window.reset();
    return 0;
  }
  return 1;
}

// Draws the next frame and returns the milliseconds to wait before the one after; 0 when the
// saver has no more frames.
EMSCRIPTEN_KEEPALIVE int zofFrame() {
  PageScreen& screen = pageScreen();
  return screen.window ? static_cast<int>(ScreenSaverDrawFrame(screen.window->handle())) : 0;
}

// The window's picture in the canvas's byte order, opaque; of its rows, those from zofChangedTop()
// to zofChangedBottom() (exclusive) are new.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zofPixels() {
  PageScreen& screen = pageScreen();
  if (!screen.window) return nullptr;
  PageWindow& window = *screen.window;
  const PixelView view = viewWindow(window.handle());
  screen.top = std::clamp(window.changedTop, 0, view.height);
  screen.bottom = std::clamp(window.changedBottom, screen.top, view.height);
  window.changedTop = INT_MAX;
  window.changedBottom = 0;
  std::uint8_t* out = screen.rgba.data() + static_cast<std::size_t>(screen.top) * view.width * 4;
  for (int y = screen.top; y < screen.bottom; ++y) {
    const std::uint32_t* row = view.pixels + static_cast<std::size_t>(y) * view.stride;
    for (int x = 0; x < view.width; ++x) {
      const std::uint32_t pixel = row[x];
      *out++ = static_cast<std::uint8_t>(pixel >> 16);
      *out++ = static_cast<std::uint8_t>(pixel >> 8);
      *out++ = static_cast<std::uint8_t>(pixel);
      *out++ = 0xFF;
    }
  }
  return screen.rgba.data();
}

// Ends the saver window, so that another may start.
EMSCRIPTEN_KEEPALIVE void zofStop() {
  PageScreen& screen = pageScreen();
  if (!screen.window) return;
  ScreenSaverProc(screen.window->handle(), WM_DESTROY, 0, 0);
  screen.window.reset();
}

// Whether the page's input ends the saver: a key, a button or a touch, the cursor at (x, y) in
// the canvas's pixels, or the page no longer shown.
EMSCRIPTEN_KEEPALIVE int zofKeyEnds() { return pageScreen().closeRule.closes(WM_KEYDOWN, 0, 0); }
EMSCRIPTEN_KEEPALIVE int zofButtonEnds() {
  return pageScreen().closeRule.closes(WM_LBUTTONDOWN, 0, 0);
}
EMSCRIPTEN_KEEPALIVE int zofMoveEnds(int x, int y) {
  return pageScreen().closeRule.closes(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}
EMSCRIPTEN_KEEPALIVE int zofHidingEnds() {
  return pageScreen().closeRule.closes(WM_ACTIVATEAPP, FALSE, 0);
}

EMSCRIPTEN_KEEPALIVE int zofChangedTop() { return pageScreen().top; }
EMSCRIPTEN_KEEPALIVE int zofChangedBottom() { return pageScreen().bottom; }

}  // extern "C"
